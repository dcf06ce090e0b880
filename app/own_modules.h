// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's own component modules in an installation: the player control and the
// two media engines. The build registers them into the build's registry; an installed
// copy registers them into the user's at start, where they are missing or name other
// files, with the same registration regsvr does.
#include <string>
#include <vector>

#include "platform/com/guid.h"

namespace ownmodules {

struct Module {
  std::string path;
  CLSID clsid;  // one class the module serves
};

// The modules of the installation the program runs from; none from the build tree.
std::vector<Module> Installed();
// Registers each module that needs it; gives the failures' texts.
std::vector<std::string> Register(const std::vector<Module>& modules);

}  // namespace ownmodules
