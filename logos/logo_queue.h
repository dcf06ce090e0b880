// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The order and limits of logo fetches, apart from the network: the addresses waiting
// (only those the list shows now, in the order given), those in flight, at most
// kMostAtOnce in all and kMostPerHost to one host.
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <set>

namespace qlogos {

class FetchQueue {
 public:
  static constexpr int kMostAtOnce = 4;
  static constexpr int kMostPerHost = 2;

  // The addresses wanted now replace those waiting: one no longer wanted before its
  // fetch started is dropped; one in flight is not queued twice.
  void Want(const QStringList& addresses);
  // One more address waits, after those waiting, unless it waits or runs already.
  void Add(const QString& address);
  // The next address a fetch may start for, now counted in flight; nothing while the
  // limits are reached or nothing waits.
  std::optional<QString> Next();
  // The fetch of an address has ended, whatever its outcome.
  void Done(const QString& address);

  int InFlight() const { return int(inFlight_.size()); }
  int Waiting() const { return int(waiting_.size()); }
  bool IsInFlight(const QString& address) const { return inFlight_.contains(address); }
  bool IsWaiting(const QString& address) const { return waiting_.contains(address); }

  // The host an address counts against; its name as given, in lower case.
  static QString HostOf(const QString& address);

 private:
  QStringList waiting_;
  std::set<QString> inFlight_;
  std::map<QString, int> perHost_;
};

}  // namespace qlogos
