// SPDX-License-Identifier: GPL-3.0-or-later
#include "lang/lang_file.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <unistd.h>

namespace qlang {
namespace {

int parses = 0;

}  // namespace

std::shared_ptr<LangFile> LangFile::At(const std::string& path) {
  static std::map<std::string, std::shared_ptr<LangFile>> files;
  auto& file = files[path];
  if (!file) file = std::make_shared<LangFile>(path);
  return file;
}

LangFile::LangFile(std::string path) : path_(std::move(path)) {}

int LangFile::Parses() { return parses; }

LangFile::Stamp LangFile::StampOf(const struct stat& st) {
  return Stamp{st.st_dev, st.st_ino, qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

LangFile::State LangFile::Refresh() {
  struct stat st {};
  if (::stat(path_.c_str(), &st) != 0) {
    // Nothing there is a file still to be made; a path that cannot be looked at is not.
    state_ = (errno == ENOENT || errno == ENOTDIR) ? State::Missing : State::Unreadable;
    snapshot_ = {};
    stamp_.reset();
    stale_ = true;
    return state_;
  }
  if (stale_ || stamp_ != StampOf(st)) Parse();
  return state_;
}

void LangFile::Parse() {
  snapshot_ = {};
  stamp_.reset();
  stale_ = true;
  state_ = State::Unreadable;
  // Not blocking: a pipe in the file's place must not hold the window up.
  const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return;
  QFile f;
  if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return;
  }
  struct stat st {};
  // A folder or a device in the file's place cannot be read as a file.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return;
  const Stamp stamp = StampOf(st);
  if (stamp.size > kMaxBytes) {
    state_ = State::TooLarge;
    stamp_ = stamp;
    stale_ = false;
    return;
  }
  const QByteArray bytes = f.readAll();
  if (f.error() != QFileDevice::NoError || qint64(bytes.size()) != stamp.size) return;
  snapshot_ = qprofile::Snapshot(std::string_view(bytes.constData(), size_t(bytes.size())));
  ++parses;
  state_ = State::Read;
  stamp_ = stamp;
  stale_ = false;
}

void LangFile::Restamp() {
  struct stat st {};
  if (::stat(path_.c_str(), &st) != 0) {
    stale_ = true;
    return;
  }
  state_ = State::Read;
  stamp_ = StampOf(st);
  stale_ = false;
}

std::optional<std::string> LangFile::Read(const std::string& section, const std::string& key) const {
  if (state_ != State::Read) return std::nullopt;
  const std::string* value = snapshot_.Find(section, key);
  return value ? std::optional<std::string>(*value) : std::nullopt;
}

bool LangFile::Write(const std::string& section, const std::string& key, const std::string& value) {
  const State before = Refresh();
  if (before == State::TooLarge || before == State::Unreadable) return false;
  // A key held as it would be written (an empty text, most often) needs no write:
  // each write rewrites the whole file.
  if (Read(section, key) == value) return true;
  if (!qprofile::WritePrivateProfileString(section, key, value, path_)) return false;
  if (snapshot_.Store(section, key, value))
    Restamp();
  else
    stale_ = true;
  return true;
}

bool LangFile::EraseSection(const std::string& section) {
  const State before = Refresh();
  if (before == State::TooLarge || before == State::Unreadable) return false;
  const bool erased = qprofile::ErasePrivateProfileSection(section, path_);
  stale_ = true;
  return erased;
}

std::string LangFile::Problem() const {
  switch (state_) {
    case State::TooLarge: return "The language file " + path_ + " is larger than 8 MB; it was not read.";
    case State::Unreadable: return "Quillon could not read the language file " + path_ + "; it was left as it is.";
    default: return {};
  }
}

}  // namespace qlang
