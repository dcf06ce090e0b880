// SPDX-License-Identifier: GPL-3.0-or-later
#include "logos/logo_queue.h"

#include <QUrl>

namespace qlogos {

// Holds logo addresses waiting and in flight, apart from any network: Want or Add queue addresses,
// Next moves the first one whose host has room into flight, and Done frees its slot. A host has a
// count in perHost_ only while one of its fetches runs.
QString FetchQueue::HostOf(const QString& address) { return QUrl(address).host().toLower(); }

void FetchQueue::Want(const QStringList& addresses) {
  waiting_.clear();
  std::set<QString> seen;
  for (const QString& a : addresses)
    if (!inFlight_.contains(a) && seen.insert(a).second) waiting_ << a;
}

void FetchQueue::Add(const QString& address) {
  if (!inFlight_.contains(address) && !waiting_.contains(address)) waiting_ << address;
}

std::optional<QString> FetchQueue::Next() {
  if (InFlight() >= kMostAtOnce) return std::nullopt;
  for (qsizetype i = 0; i < waiting_.size(); ++i) {
    const QString host = HostOf(waiting_[i]);
    // A host at its limit does not hold back a later address of another host.
    if (perHost_[host] >= kMostPerHost) continue;
    QString address = waiting_.takeAt(i);
    ++perHost_[host];
    inFlight_.insert(address);
    return address;
  }
  return std::nullopt;
}

void FetchQueue::Done(const QString& address) {
  if (inFlight_.erase(address) == 0) return;
  const QString host = HostOf(address);
  // An address Done twice, or never started, is ignored by the erase check above.
  if (--perHost_[host] <= 0) perHost_.erase(host);
}

}  // namespace qlogos
