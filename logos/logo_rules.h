// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a logo address may be, how long a logo stays fresh and when a failed one is
// tried again.
#include <QDateTime>
#include <QString>
#include <QUrl>
#include <chrono>
#include <unordered_map>

namespace qlogos {

// A logo is checked with its server at most this often, whatever its headers say.
inline constexpr std::chrono::hours kRecheck{24 * 7};
// A logo that was missing, broken or no image is not tried again before this.
inline constexpr std::chrono::hours kRetry{24};

// Only http and https addresses with a host are fetched; anything else (a local file,
// ftp, a data address, a typo) shows no logo.
bool Fetchable(const QUrl& address);

// When a cached logo is next checked: its server's expiry, but not before a week after
// it was fetched or checked.
QDateTime NextCheck(const QDateTime& serverExpiry, const QDateTime& checkedAt);

// The addresses that failed and when; each is blocked for kRetry after its failure.
class FailureBook {
 public:
  void Failed(const QString& address, const QDateTime& at);
  bool Blocked(const QString& address, const QDateTime& now) const;
  void Forget(const QString& address) { failedAt_.erase(address); }

 private:
  std::unordered_map<QString, QDateTime> failedAt_;
};

}  // namespace qlogos
