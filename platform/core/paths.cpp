// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/paths.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QSaveFile>
#include <QFileInfo>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace qpaths {
namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

std::string WithSlash(std::string dir) {
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir;
}

// <prefix>/ for an executable in <prefix>/bin/.
std::string Prefix() {
  std::string bin = ExeDir();
  if (bin.size() > 1) bin.pop_back();
  return WithSlash(DirPart(bin));
}

}  // namespace

std::string ExePath() {
  std::string p = Env("QUILLON_EXE_PATH");
  if (!p.empty()) return p;
  // Read once: after the live update renames the running executable to ".bak",
  // /proc/self/exe follows the rename, but the program still lives at its old path.
  static const std::string self = [] {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.string();
  }();
  return self;
}

std::string ExeDir() { return DirPart(ExePath()); }

std::string SystemDir() {
  std::string d = Env("QUILLON_SYSTEM_DIR");
  if (!d.empty()) return WithSlash(d);
  const std::string prefix = Prefix();
  if (FileExists(prefix + "CMakeCache.txt")) return prefix + "system/";
  return prefix + "lib/quillon/system/";
}

std::string WindowsDir() {
  std::string d = Env("QUILLON_WINDOWS_DIR");
  if (!d.empty()) return WithSlash(d);
  return Prefix() + "share/quillon/";
}

bool Installed() {
  const std::string prefix = Prefix();
  return !FileExists(prefix + "CMakeCache.txt") && QFileInfo(QString::fromLocal8Bit(prefix + "share/quillon")).isDir();
}

std::string DataDir() {
  const std::string exe = ExeDir();
  // A program that does not know its own place has no data folder.
  if (exe.empty()) return {};
  // A folder still to be made is the program's own; one that exists must take the
  // writes of the user the program runs as.
  const bool writable = !QFileInfo::exists(QString::fromLocal8Bit(exe)) ||
                        faccessat(AT_FDCWD, exe.c_str(), W_OK, AT_EACCESS) == 0;
  if (!Installed() && writable) return exe;
  const std::string xdg = Env("XDG_DATA_HOME");
  // XDG folders are absolute: a relative XDG_DATA_HOME counts as unset.
  if (!xdg.empty() && xdg.front() == '/') return WithSlash(xdg) + "quillon/";
  const std::string home = Env("HOME");
  return home.empty() ? std::string() : WithSlash(home) + ".local/share/quillon/";
}

std::string ShippedDataDir() { return Installed() ? WindowsDir() : ExeDir(); }

std::string ModuleDir() { return Installed() ? Prefix() + "lib/quillon/" : ExeDir(); }

std::string ShippedFile(const std::string& name) {
  const std::string beside = ExeDir() + name;
  if (FileExists(beside)) return beside;
  return WindowsDir() + name;
}

std::string DirPart(const std::string& path) {
  const auto pos = path.rfind('/');
  return pos == std::string::npos ? std::string() : path.substr(0, pos + 1);
}

std::string NamePart(const std::string& path) {
  const auto pos = path.rfind('/');
  return pos == std::string::npos ? path : path.substr(pos + 1);
}

bool FileExists(const std::string& path) {
  return !path.empty() && QFileInfo::exists(QString::fromLocal8Bit(path));
}

bool ForceDirectories(const std::string& dir) {
  return !dir.empty() && QDir().mkpath(QString::fromLocal8Bit(dir));
}

bool ReplaceFile(const std::string& path, std::string_view bytes) {
  return ReplaceFile(path, [bytes](const ByteSink& put) { return put(bytes); });
}

bool ReplaceFile(const std::string& path, const std::function<bool(const ByteSink& put)>& produce) {
  QSaveFile out(QString::fromLocal8Bit(path));
  if (!out.open(QIODevice::WriteOnly)) return false;
  qint64 size = 0;
  const ByteSink put = [&](std::string_view bytes) {
    size += qint64(bytes.size());
    return out.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
  };
  // Qt would commit a sibling whose last write fell short, so its size is checked
  // first.
  if (!produce(put) || !out.flush() || out.size() != size) {
    out.cancelWriting();
    return false;
  }
  return out.commit();
}

}  // namespace qpaths
