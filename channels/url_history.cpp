// SPDX-License-Identifier: GPL-3.0-or-later
#include "channels/url_history.h"

#include <algorithm>
#include <iterator>

#include "platform/core/registry.h"

namespace urlhistory {

std::string ValueName(int index) { return "URL" + std::to_string(index); }

History Load() {
  History history;
  const auto key = qreg::Key::Open(qreg::Root::LocalMachine, kKey);
  if (!key) return history;
  // Every one of the ten values is read and pushed, even when missing, so a history from an opened
  // key always holds exactly kStored entries.
  for (int i = 0; i < kStored; ++i) history.push_back(key->ReadString(ValueName(i)));
  return history;
}

bool Save(const History& history) {
  const auto key = qreg::Key::Open(qreg::Root::LocalMachine, kKey);
  if (!key) return false;
  // Confirm can leave eleven entries; only the first ten are written, so the oldest one is dropped
  // here, e.g. 11 entries give count 10.
  const int count = std::min(int(history.size()), kStored);
  for (int i = 0; i < count; ++i)
    if (!key->WriteString(ValueName(i), history[size_t(i)])) return false;
  return true;
}

void Confirm(History& history, const std::string& location) {
  if (location.empty()) return;
  // Erasing before inserting keeps the new front copy: {"a","b"} confirming "b" gives {"b","a"},
  // with no duplicate left behind.
  std::erase(history, location);
  history.insert(history.begin(), location);
}

History Offered(const History& history) {
  History offered;
  std::copy_if(history.begin(), history.end(), std::back_inserter(offered), [](const std::string& e) { return !e.empty(); });
  return offered;
}

}  // namespace urlhistory
