// SPDX-License-Identifier: GPL-3.0-or-later
#include <atomic>

#include "platform/com/object.h"

namespace qcom {
namespace {
// Counts live objects plus server locks; CanUnloadNow reports S_OK only when this is zero.
std::atomic<LONG> g_count{0};
}  // namespace

void ModuleAddRef() { ++g_count; }
void ModuleRelease() { --g_count; }
LONG ModuleCount() { return g_count; }

}  // namespace qcom
