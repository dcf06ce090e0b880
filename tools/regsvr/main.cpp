// SPDX-License-Identifier: GPL-3.0-or-later
// regsvr MODULE / regsvr -u MODULE: a component module registers or unregisters its
// classes by its own DllRegisterServer / DllUnregisterServer.
#include <QCoreApplication>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/com/registration.h"
#include "platform/core/registry.h"

namespace {

// Exit codes: what went wrong, so scripts can tell.
enum Exit { kOk = 0, kUsage = 1, kLoadFailed = 3, kNoEntryPoint = 4, kCallFailed = 5, kNoStore = 6 };

int Usage() {
  std::fprintf(stderr, "Usage: regsvr [-u] MODULE\n  registers MODULE, or with -u unregisters it\n");
  return kUsage;
}

// Turns a registration result into an exit code. A value that matches no case falls through to
// kCallFailed.
int ExitFor(qcom::Registration::Result result) {
  switch (result) {
    case qcom::Registration::Result::kDone: return kOk;
    case qcom::Registration::Result::kLoadFailed: return kLoadFailed;
    case qcom::Registration::Result::kNoEntryPoint: return kNoEntryPoint;
    case qcom::Registration::Result::kCallFailed: return kCallFailed;
  }
  return kCallFailed;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  bool unregister = false;
  const char* module = nullptr;
  for (int i = 1; i < argc; ++i) {
    // "-u" is taken once, and one operand not starting with '-' is the module. A second -u, a
    // second module or any other option gives usage, as in "regsvr -u -u x".
    if (std::strcmp(argv[i], "-u") == 0 && !unregister)
      unregister = true;
    else if (argv[i][0] != '-' && !module)
      module = argv[i];
    else
      return Usage();
  }
  if (!module) return Usage();
  // The store is checked before RegisterModule runs, so a missing store ends with kNoStore and the
  // module's entry point is never called.
  if (const std::string problem = qreg::StoreProblem(); !problem.empty()) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    return kNoStore;
  }

  const qcom::Registration done = qcom::RegisterModule(module, unregister);
  if (!done.Done()) {
    std::fprintf(stderr, "%s\n", done.error.c_str());
    return ExitFor(done.result);
  }
  // Names the entry point that was called.
  std::printf("%s in %s succeeded.\n", unregister ? "DllUnregisterServer" : "DllRegisterServer", module);
  return kOk;
}
