// SPDX-License-Identifier: GPL-3.0-or-later
#include "logos/logo_rules.h"

namespace qlogos {

// Decides which logo addresses are fetched, when a cached logo is next checked, and whether a
// failed address is still blocked; the hour limits are applied as whole seconds.
bool Fetchable(const QUrl& address) {
  if (!address.isValid() || address.host().isEmpty()) return false;
  const QString scheme = address.scheme().toLower();
  return scheme == "http" || scheme == "https";
}

QDateTime NextCheck(const QDateTime& serverExpiry, const QDateTime& checkedAt) {
  const QDateTime earliest = checkedAt.addSecs(std::chrono::seconds(kRecheck).count());
  // An invalid expiry, or one a day after the check, yields a week after checkedAt; an expiry a
  // month ahead is kept.
  return serverExpiry.isValid() && serverExpiry > earliest ? serverExpiry : earliest;
}

void FailureBook::Failed(const QString& address, const QDateTime& at) { failedAt_[address] = at; }

bool FailureBook::Blocked(const QString& address, const QDateTime& now) const {
  const auto it = failedAt_.find(address);
  // Blocked until exactly kRetry after the failure; from that instant on it is free again.
  return it != failedAt_.end() && now < it->second.addSecs(std::chrono::seconds(kRetry).count());
}

}  // namespace qlogos
