// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Installs an update archive so that the program survives a crash at any moment.
// The archive is first unpacked into a staging folder in the installation's work
// folder (so on the same file system), each file written whole and synced to disk;
// only then are the files renamed into place. A rename replaces a file at once, so
// every name holds either its old or its new file, the executable's included; its
// backup is a second name for the old program, made just before it is replaced.
#include <functional>
#include <string>

namespace qupdate {

// Called after each step that changes the disk: a file staged, an earlier backup
// removed, the backup made, a file moved into place, the executable put back. Crash
// tests stop the program there.
using TInstallStep = std::function<void()>;

// "<folder>/Update/staging": where an archive is unpacked before it is installed.
std::string StagingFolder(const std::string& strFolder);

// Installs the archive's entries below the folder in archive order, up to the first
// that fails: a name that would leave the folder, damaged data, a file that cannot be
// replaced. The entries before it stay installed. Before anything moves, the backup
// "<exe>.bak" of an earlier update is removed; when the archive brings the executable
// (strExePath, may be empty), the old one is kept as "<exe>.bak" and put back should a
// later entry fail. A new executable without execute permission gets the old one's.
// A staging folder left by an install that was killed is removed first. True when
// every entry was installed.
bool InstallArchive(const std::string& strZipFile, const std::string& strFolder, const std::string& strExePath,
                    const TInstallStep& step = {});

}  // namespace qupdate
