// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/com/registration.h"

#include <dlfcn.h>

#include <QFileInfo>
#include <cstdio>

#include "platform/com/hresult.h"
#include "platform/com/runtime.h"

namespace qcom {
namespace {

// unsigned(hr) keeps a failure code, which is negative as an int32, from printing with a sign. The
// 16 bytes hold "0x", eight uppercase hex digits and the terminator.
std::string HexCode(HRESULT hr) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", unsigned(hr));
  return text;
}

}  // namespace

// The absolute path is used, so dlopen does not search library folders for a bare name. The file
// check comes first, so a missing file gets the module-not-found text instead of the dlerror text.
Registration RegisterModule(const std::string& module, bool unregister) {
  using Result = Registration::Result;
  const QFileInfo info(QString::fromLocal8Bit(module));
  const std::string path = info.absoluteFilePath().toLocal8Bit().toStdString();
  const char* entry = unregister ? "DllUnregisterServer" : "DllRegisterServer";
  const std::string named = "The module \"" + module + "\"";
  if (!info.isFile())
    return {Result::kLoadFailed, named + " failed to load.\n" + ErrorText(HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND))};
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return {Result::kLoadFailed, named + " failed to load.\n" + dlerror()};
  // The handle is closed right after the entry point returns, whatever its result.
  auto call = reinterpret_cast<HRESULT (*)()>(dlsym(handle, entry));
  if (!call) {
    dlclose(handle);
    return {Result::kNoEntryPoint, named + " was loaded, but the entry-point " + entry + " was not found."};
  }
  const HRESULT hr = call();
  dlclose(handle);
  // Only failure codes count. A success code other than S_OK, such as S_FALSE, still yields the
  // default Registration, whose result is kDone.
  if (FAILED(hr))
    return {Result::kCallFailed, named + " was loaded, but the call to " + entry + " failed with error code " +
                                     HexCode(hr) + ".\n" + ErrorText(hr)};
  return {};
}

// Compares the absolute path with the registered value as plain strings. The same file reached
// through a symlink or written another way is therefore registered again.
Registration EnsureRegistered(const std::string& module, REFCLSID clsid) {
  const std::string path = QFileInfo(QString::fromLocal8Bit(module)).absoluteFilePath().toLocal8Bit().toStdString();
  if (RegisteredModule(clsid) == path) return {};
  return RegisterModule(module);
}

}  // namespace qcom
