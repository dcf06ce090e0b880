// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/own_modules.h"

#include "platform/com/registration.h"
#include "platform/core/paths.h"
#include "platform/engines/real_audio.h"
#include "platform/engines/wmp_player.h"
#include "player/corvane/corvane_tlb.h"

namespace ownmodules {

std::vector<Module> Installed() {
  // Outside an installation nothing is listed, so Register then has nothing to do.
  if (!qpaths::Installed()) return {};
  const std::string system = qpaths::SystemDir();
  return {{qpaths::ModuleDir() + "corvane.so", CLSID_FormPlayer},
          {system + wmp::kModuleName, CLSID_WindowsMediaPlayer},
          {system + real::kModuleName, CLSID_RealAudio}};
}

std::vector<std::string> Register(const std::vector<Module>& modules) {
  std::vector<std::string> failures;
  // A failure does not stop the loop, so every module gets its try. The result holds one text per
  // failed module and is empty when all are registered.
  for (const Module& m : modules)
    if (const qcom::Registration done = qcom::EnsureRegistered(m.path, m.clsid); !done.Done())
      failures.push_back(done.error);
  return failures;
}

}  // namespace ownmodules
