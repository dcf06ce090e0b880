// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the program and its shared folders stand. Every path that names a folder
// ends with '/'. Tests stand in for each with an environment variable.
#include <functional>
#include <string>
#include <string_view>

namespace qpaths {

// The running executable's full path ($QUILLON_EXE_PATH stands in for it).
std::string ExePath();
// The executable's folder, with a trailing '/'.
std::string ExeDir();
// The folder of the media engine modules ($QUILLON_SYSTEM_DIR; in the build tree
// build/system/, else <prefix>/lib/quillon/system/).
std::string SystemDir();
// The shared data folder ($QUILLON_WINDOWS_DIR, else <prefix>/share/quillon/).
std::string WindowsDir();

// Whether the program runs from an installation: <prefix>/share/quillon/ beside
// <prefix>/bin/, and no build tree.
bool Installed();
// The folder the program keeps its data in (libs/, langs/, skins/, the live update's
// Update/ and update.ini): the executable's, as in the build tree, unless the program
// is installed or that folder cannot be written; then the user's own,
// $XDG_DATA_HOME/quillon/, else ~/.local/share/quillon/ ("" without a home, or when
// the executable's folder is not known).
std::string DataDir();
// Where a user's data folder is filled from when it is not the executable's: the
// shared data folder in an installation, else the executable's folder (a copy of its
// own the user may not write to).
std::string ShippedDataDir();
// The folder of the player control's module: the executable's, or
// <prefix>/lib/quillon/ in an installation.
std::string ModuleDir();
// A file that ships with the program (the start page, the opening animation): beside
// the executable, else in the shared data folder.
std::string ShippedFile(const std::string& name);

// The folder part of a path, up to and including its last '/' ("" when none).
std::string DirPart(const std::string& path);
// The path after its last '/'.
std::string NamePart(const std::string& path);

bool FileExists(const std::string& path);
// Creates the folder and its missing parents; true when it exists afterwards.
bool ForceDirectories(const std::string& dir);
// Replaces the file with bytes through a sibling renamed over it once whole, so a
// crash or a full disk never costs the old file; false leaves it as it was.
bool ReplaceFile(const std::string& path, std::string_view bytes);
// Takes a file's bytes piece by piece; false stops the writing.
using ByteSink = std::function<bool(std::string_view)>;
// ReplaceFile for a file too large to hold at once: produce puts the bytes in order.
// False from produce, or a write that fails, leaves the file as it was.
bool ReplaceFile(const std::string& path, const std::function<bool(const ByteSink& put)>& produce);

}  // namespace qpaths
