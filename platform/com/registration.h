// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Registering a component module: it is loaded and its own DllRegisterServer (or
// DllUnregisterServer) writes (or deletes) its classes' keys. regsvr and the program
// itself, at start in an installation, both register this way.
#include <string>

#include "platform/com/guid.h"

namespace qcom {

struct Registration {
  enum class Result { kDone, kLoadFailed, kNoEntryPoint, kCallFailed };
  Result result = Result::kDone;
  // What went wrong, for the user ("" when done).
  std::string error;
  bool Done() const { return result == Result::kDone; }
};

// Loads module (a path, absolute or from the current folder) and calls its entry point.
Registration RegisterModule(const std::string& module, bool unregister = false);

// Registers module unless clsid, one of the classes it serves, already names it as
// its module; a class that is missing or names another file is registered anew.
Registration EnsureRegistered(const std::string& module, REFCLSID clsid);

}  // namespace qcom
