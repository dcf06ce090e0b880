// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The user's own data folder of an installation, filled from what the program ships.
#include <string>
#include <vector>

namespace quserdata {

// The folders of the shared data folder a user gets a copy of.
inline constexpr const char* kCopiedFolders[] = {"libs", "langs", "skins"};

// Copies every file below `from`'s copied folders that `to` lacks. A file already in
// `to` is never touched, whatever it holds. Each file is written to a sibling and
// renamed into place once whole, so a copy cut short leaves no file and is made again
// next time. Gives the paths in `to` that could not be made; empty when all is there.
std::vector<std::string> FillMissing(const std::string& from, const std::string& to);

}  // namespace quserdata
