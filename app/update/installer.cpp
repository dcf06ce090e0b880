// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/update/installer.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <cstdio>
#include <filesystem>
#include <set>
#include <system_error>
#include <vector>

#include "app/update/unzipper.h"
#include "platform/core/paths.h"
#include "platform/core/profile.h"

namespace qupdate {
namespace {

namespace fs = std::filesystem;

// Makes the names just written in a folder last through a power cut.
void SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// A new executable that came without execute permission gets the old one's.
void KeepExecutable(const fs::path& newExe, const fs::path& oldExe) {
  std::error_code ec;
  const fs::file_status now = fs::status(newExe, ec);
  if (ec || (now.permissions() & fs::perms::owner_exec) != fs::perms::none) return;
  const fs::file_status old = fs::status(oldExe, ec);
  if (ec || !fs::is_regular_file(old)) return;
  fs::permissions(newExe, old.permissions(), ec);
}

// The backup is a second name for the old program, so the executable's own name never
// goes missing; a file system without hard links gets a copy.
bool MakeBackup(const fs::path& exe, const fs::path& backup) {
  if (::link(exe.c_str(), backup.c_str()) == 0) return true;
  return QFile::copy(QString::fromLocal8Bit(exe.c_str()), QString::fromLocal8Bit(backup.c_str()));
}

class TInstall {
 public:
  TInstall(const std::string& strFolder, const std::string& strExePath, const TInstallStep& step)
      : folder(fs::path(strFolder).lexically_normal()),
        staging(StagingFolder(strFolder)),
        exe(strExePath.empty() ? fs::path() : fs::path(strExePath).lexically_normal()),
        backup(strExePath + ".bak"),
        step(step) {}

  bool Run(CUnzipper& zip) {
    std::error_code ec;
    fs::remove_all(staging, ec);
    if (ec) return false;
    const bool bStaged = Stage(zip);
    const bool bMoved = MoveIntoPlace();
    fs::remove_all(staging, ec);
    return bStaged && bMoved;
  }

 private:
  // Unpacks the entries into the staging folder, in archive order, up to the first
  // that fails; names collects each file's path below the folder once.
  bool Stage(CUnzipper& zip) {
    if (zip.EntryCount() == 0 || !zip.FirstEntry()) return false;
    do {
      ZipEntryInfo info;
      if (!zip.CurrentEntryInfo(info) || !zip.ExtractCurrentTo(staging.c_str())) return false;
      if (info.bFolder) continue;
      const fs::path name = fs::path(info.szName).lexically_normal();
      if (staged.insert(name).second) names.push_back(name);
      Step();
    } while (zip.NextEntry());
    return true;
  }

  // Renames the staged files into place, in archive order, up to the first that fails.
  bool MoveIntoPlace() {
    // The backup kept is of the program this update replaces, not of an older one.
    if (!exe.empty()) {
      std::remove(backup.c_str());
      Step();
    }
    bool bBackedUp = false;
    bool bExeMoved = false;
    bool ok = true;
    std::set<fs::path> written;
    for (const fs::path& name : names) {
      const fs::path from = staging / name;
      const fs::path to = folder / name;
      const bool bExe = !exe.empty() && to == exe;
      if (!CUnzipper::MakeParentFolder(to.c_str()) || !qprofile::CanWriteFile(to)) {
        ok = false;
        break;
      }
      if (bExe) {
        KeepExecutable(from, exe);
        if (qpaths::FileExists(exe)) {
          if (!MakeBackup(exe, backup)) {
            ok = false;
            break;
          }
          bBackedUp = true;
          SyncFolder(exe.parent_path());
          Step();
        }
      }
      if (std::rename(from.c_str(), to.c_str()) != 0) {
        ok = false;
        break;
      }
      bExeMoved = bExeMoved || bExe;
      written.insert(to.parent_path());
      Step();
    }
    for (const fs::path& dir : written) SyncFolder(dir);
    if (ok || !bBackedUp) return ok;
    // The program goes back to what it was; its backup has no more use.
    if (bExeMoved ? std::rename(backup.c_str(), exe.c_str()) == 0 : std::remove(backup.c_str()) == 0) {
      SyncFolder(exe.parent_path());
      Step();
    }
    return false;
  }

  void Step() {
    if (step) step();
  }

  const fs::path folder;
  const fs::path staging;
  const fs::path exe;
  const std::string backup;
  const TInstallStep& step;
  // The staged files in archive order, and the same as a set.
  std::vector<fs::path> names;
  std::set<fs::path> staged;
};

}  // namespace

std::string StagingFolder(const std::string& strFolder) {
  return (fs::path(strFolder) / "Update" / "staging").lexically_normal().string();
}

bool InstallArchive(const std::string& strZipFile, const std::string& strFolder, const std::string& strExePath,
                    const TInstallStep& step) {
  if (strZipFile.empty() || strFolder.empty()) return false;
  CUnzipper zip(strZipFile.c_str());
  if (!zip.IsOpen()) return false;
  return TInstall(strFolder, strExePath, step).Run(zip);
}

}  // namespace qupdate
