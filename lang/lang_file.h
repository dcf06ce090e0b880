// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A language file as the language components read it: parsed once, and again only when
// the file on disk changes (another file, size or modification time), and shared by
// every component of this module that names the same path. A file larger than
// kMaxBytes is not read, and a file that is there but cannot be read (no access, a
// folder, a failed read) is an error: neither is ever written, and lookups find
// nothing, so the built-in texts stand.
#include <QtGlobal>
#include <sys/stat.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/core/profile.h"

namespace qlang {

class LangFile {
 public:
  static constexpr qint64 kMaxBytes = 8 * 1024 * 1024;

  enum class State { Missing, Read, TooLarge, Unreadable };

  // The file at path, shared by every caller that names it.
  static std::shared_ptr<LangFile> At(const std::string& path);

  const std::string& Path() const { return path_; }
  // Looks at the file on disk and parses it again when it changed.
  State Refresh();
  State Current() const { return state_; }
  // The value as a profile read gives it, as of the last Refresh; nothing when absent
  // or the file is not read.
  std::optional<std::string> Read(const std::string& section, const std::string& key) const;
  // Writes through the profile writer and keeps the parsed text true to the file; a
  // value the file already holds is not written again.
  // False when refused: always for a file too large or that could not be read.
  bool Write(const std::string& section, const std::string& key, const std::string& value);
  bool EraseSection(const std::string& section);
  // What the user is told about the current state; "" when the file is in use or
  // missing.
  std::string Problem() const;

  // How many times a language file was parsed in this module.
  static int Parses();

  explicit LangFile(std::string path);

 private:
  struct Stamp {
    dev_t device = 0;
    ino_t inode = 0;
    qint64 size = -1;
    qint64 mtimeNs = 0;
    bool operator==(const Stamp&) const = default;
  };
  static Stamp StampOf(const struct stat& st);
  void Parse();
  // Takes in the file as the program's own write left it.
  void Restamp();

  std::string path_;
  State state_ = State::Missing;
  std::optional<Stamp> stamp_;
  // Whether the parsed text no longer matches the file and must be read again.
  bool stale_ = true;
  qprofile::Snapshot snapshot_;
};

}  // namespace qlang
