// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/profile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstdio>
#include <optional>
#include <vector>

namespace qprofile {
namespace {

// The file as lines without their ends, and the one line end WriteAll puts after each line when
// the text is written back.
struct IniText {
  std::vector<std::string> lines;
  std::string eol = "\n";
};

// Splits text into lines at "\r\n", "\r" or "\n", as Parse does.
template <class OnLine>
void ForEachLine(std::string_view data, OnLine onLine) {
  size_t i = 0;
  while (i < data.size()) {
    size_t j = i;
    while (j < data.size() && data[j] != '\r' && data[j] != '\n') ++j;
    onLine(std::string(data.substr(i, j - i)));
    // "\r\n" is one break, a lone '\r' or '\n' another; a final break adds no empty line, so "a\n"
    // gives ["a"] while "a\n\n" gives ["a", ""].
    if (j < data.size() && data[j] == '\r' && j + 1 < data.size() && data[j + 1] == '\n') ++j;
    i = j + 1;
  }
}

IniText Parse(const std::string& data) {
  IniText ini;
  // One "\r\n" anywhere makes every line written back end in "\r\n", so mixed line ends become
  // uniform on the next rewrite.
  if (data.find("\r\n") != std::string::npos) ini.eol = "\r\n";
  ForEachLine(data, [&](std::string line) { ini.lines.push_back(std::move(line)); });
  return ini;
}

// False when the file cannot be opened or a read fails: a rewrite must not replace
// a file that was read only in part.
bool ReadAll(const std::string& file, std::string& out) {
  QFile f(QString::fromLocal8Bit(file));
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QByteArray data = f.readAll();
  // readAll can return part of the file when a read fails, so the device's error decides.
  if (f.error() != QFileDevice::NoError) return false;
  out.assign(data.constData(), size_t(data.size()));
  return true;
}

std::string TrimBlanks(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return s.substr(b, e - b);
}

bool SameAscii(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x + 32);
    if (y >= 'A' && y <= 'Z') y = char(y + 32);
    if (x != y) return false;
  }
  return true;
}

// The section name of a "[name]" line.
std::optional<std::string> SectionOf(const std::string& line) {
  const std::string t = TrimBlanks(line);
  if (t.empty() || t[0] != '[') return std::nullopt;
  const auto close = t.find(']');
  // A missing ']' leaves the rest of the line as the name: "[abc" reads as "abc", and "[a]x" as
  // "a".
  return TrimBlanks(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
}

// Key and value of a "key=value" line.
bool KeyValueOf(const std::string& line, std::string& key, std::string& value) {
  const auto eq = line.find('=');
  if (eq == std::string::npos) return false;
  key = TrimBlanks(line.substr(0, eq));
  value = TrimBlanks(line.substr(eq + 1));
  return true;
}

// A trimmed value as a read returns it: one pair of surrounding quotes stripped, cut
// to the longest value.
std::string AsRead(std::string v) {
  // Quotes go only when both ends hold the same mark: 'x' becomes x, while "x' stays as written.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
  if (v.size() > kMaxValue) v.resize(kMaxValue);
  return v;
}

std::string LowerAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
  return s;
}

// Lines [begin, end) of a section's body; begin == npos when it is missing.
struct Span {
  size_t header = std::string::npos;
  size_t end = 0;
};

Span FindSection(const IniText& ini, const std::string& section) {
  Span s;
  for (size_t i = 0; i < ini.lines.size(); ++i) {
    const auto name = SectionOf(ini.lines[i]);
    if (!name) continue;
    // Any header after the match ends the section, even a repeat of the same name, so only the
    // first occurrence of a section is searched.
    if (s.header != std::string::npos) {
      s.end = i;
      return s;
    }
    if (SameAscii(*name, section)) s.header = i;
  }
  s.end = ini.lines.size();
  return s;
}

std::optional<size_t> FindKey(const IniText& ini, const Span& s, const std::string& key) {
  if (s.header == std::string::npos) return std::nullopt;
  std::string k, v;
  for (size_t i = s.header + 1; i < s.end; ++i)
    if (KeyValueOf(ini.lines[i], k, v) && SameAscii(k, key)) return i;
  return std::nullopt;
}

std::optional<std::string> ReadValue(const std::string& section, const std::string& key, const std::string& file) {
  std::string data;
  // An unreadable file reads like a missing key, so the caller falls back to its default.
  if (!ReadAll(file, data)) return std::nullopt;
  const IniText ini = Parse(data);
  const auto line = FindKey(ini, FindSection(ini, section), key);
  if (!line) return std::nullopt;
  std::string k, v;
  // FindKey matched this line through KeyValueOf, so the call cannot fail here.
  KeyValueOf(ini.lines[*line], k, v);
  return AsRead(std::move(v));
}

bool WriteAll(const std::string& file, const IniText& ini) {
  if (!CanWriteFile(file)) return false;
  std::string out;
  for (const auto& l : ini.lines) out += l + ini.eol;
  // The new text goes to a sibling file renamed over the old one: the program never
  // leaves half a file. No sync to disk per write: a first start fills hundreds of
  // language keys one write each, and waiting for the disk every time costs seconds.
  const QString path = QString::fromLocal8Bit(file);
  // The sibling lies in the same folder so the rename stays on one file system; Qt fills in the
  // XXXXXX, and on any early return below the sibling is removed when tmp goes out of scope.
  QTemporaryFile tmp(path + ".XXXXXX");
  if (!tmp.open()) return false;
  // A full disk can cut the last write short, so the size is checked before the rename.
  const qint64 size = qint64(out.size());
  if (tmp.write(out.data(), size) != size || !tmp.flush() || tmp.size() != size) return false;
  const QFileInfo old(path);
  // The replacement keeps the old file's permissions; a new file gets owner read and write, and
  // read for group and others.
  tmp.setPermissions(old.exists() ? old.permissions()
                                  : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                        QFileDevice::ReadOther);
  tmp.close();
  if (std::rename(QFile::encodeName(tmp.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
    return false;
  // The sibling now is the file, so it must not be removed when tmp goes out of scope.
  tmp.setAutoRemove(false);
  return true;
}

// Reads the file for a rewrite; a missing file is an empty text, an unreadable one
// refuses the write.
bool Load(const std::string& file, IniText& ini) {
  std::string data;
  // A missing file leaves ini empty with "\n" line ends.
  if (!QFileInfo::exists(QString::fromLocal8Bit(file))) return true;
  if (!ReadAll(file, data)) return false;
  ini = Parse(data);
  return true;
}

std::string OneLine(const std::string& value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\r' || value[i] == '\n') {
      // Each break, "\r\n" counted once, becomes a backslash and 'n', so the entry stays one line:
      // "a\r\nb" is stored as a\nb and reads back with the backslash, not a break.
      if (value[i] == '\r' && i + 1 < value.size() && value[i + 1] == '\n') ++i;
      out += "\\n";
    } else {
      out += value[i];
    }
  }
  return out;
}

}  // namespace

bool CanWriteFile(const std::string& file) {
  const QFileInfo info(QString::fromLocal8Bit(file));
  if (!info.exists()) return true;
  if (info.isDir()) return false;
  const auto writeBits = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
  // A file needs a write bit in its mode and write access for the running user; missing either
  // refuses it.
  return (info.permissions() & writeBits) && info.isWritable();
}

std::string GetPrivateProfileString(const std::string& section, const std::string& key, const std::string& def,
                                    const std::string& file) {
  auto v = ReadValue(section, key, file);
  if (v) return *v;
  std::string d = def;
  // The default is cut to kMaxValue as a read value would be.
  if (d.size() > kMaxValue) d.resize(kMaxValue);
  return d;
}

int GetPrivateProfileInt(const std::string& section, const std::string& key, int def, const std::string& file) {
  const auto v = ReadValue(section, key, file);
  if (!v || v->empty()) return def;
  const std::string& s = *v;
  size_t i = 0;
  bool neg = false;
  // One leading sign; i then points past it.
  if (s[i] == '-' || s[i] == '+') neg = s[i++] == '-';
  int base = 10;
  // "0x", "0X" or '$' after the sign selects hexadecimal; at the end of the text compare simply
  // fails.
  if (s.compare(i, 2, "0x") == 0 || s.compare(i, 2, "0X") == 0) {
    base = 16;
    i += 2;
  } else if (i < s.size() && s[i] == '$') {
    base = 16;
    ++i;
  }
  long long n = 0;
  size_t digits = 0;
  // Reading stops at the first character that is no digit of the base, so "12abc" gives 12, while
  // "abc", "-" or a bare "0x" give def.
  for (; i < s.size(); ++i, ++digits) {
    const char c = s[i];
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      break;
    // Each step keeps the low 32 bits, so overflow wraps: "4294967295" and "0xFFFFFFFF" both
    // return -1.
    n = (n * base + d) & 0xFFFFFFFFLL;
  }
  if (digits == 0) return def;
  // Negated as an unsigned number: "-2147483648" has no positive counterpart in int.
  uint32_t u = static_cast<uint32_t>(n);
  // "-1" gives u = 1, then 0xFFFFFFFF, which is -1; "-2147483648" gives 0x80000000, which stays
  // INT_MIN.
  if (neg) u = 0u - u;
  return static_cast<int>(u);
}

bool WritePrivateProfileString(const std::string& section, const std::string& key, const std::string& value,
                               const std::string& file) {
  IniText ini;
  if (!Load(file, ini)) return false;
  const std::string line = key + "=" + OneLine(value);
  const Span s = FindSection(ini, section);
  // An existing key is replaced where it stands, keeping its place and the rest of the section.
  if (const auto at = FindKey(ini, s, key)) {
    ini.lines[*at] = line;
  } else if (s.header != std::string::npos) {
    size_t at = s.end;
    while (at > s.header + 1 && TrimBlanks(ini.lines[at - 1]).empty()) --at;
    ini.lines.insert(ini.lines.begin() + long(at), line);
  } else {
    while (!ini.lines.empty() && TrimBlanks(ini.lines.back()).empty()) ini.lines.pop_back();
    if (!ini.lines.empty()) ini.lines.emplace_back();
    ini.lines.push_back("[" + section + "]");
    ini.lines.push_back(line);
  }
  return WriteAll(file, ini);
}

bool DeletePrivateProfileKey(const std::string& section, const std::string& key, const std::string& file) {
  IniText ini;
  if (!Load(file, ini)) return false;
  const auto at = FindKey(ini, FindSection(ini, section), key);
  // A missing key or section is already the wanted state: true, with nothing written.
  if (!at) return true;
  ini.lines.erase(ini.lines.begin() + long(*at));
  return WriteAll(file, ini);
}

bool ErasePrivateProfileSection(const std::string& section, const std::string& file) {
  IniText ini;
  if (!Load(file, ini)) return false;
  const Span s = FindSection(ini, section);
  if (s.header == std::string::npos) return true;
  // The header goes with every line up to the next header, blank lines and comments included.
  ini.lines.erase(ini.lines.begin() + long(s.header), ini.lines.begin() + long(s.end));
  return WriteAll(file, ini);
}

Snapshot::Snapshot(std::string_view text) {
  Keys* current = nullptr;
  std::string k, v;
  ForEachLine(text, [&](std::string line) {
    if (const auto name = SectionOf(line)) {
      // Only a section's first occurrence is ever read.
      const auto [at, fresh] = sections_.try_emplace(LowerAscii(*name));
      // A repeated section sets current to null, so its keys are ignored, as FindSection reads
      // only the first occurrence.
      current = fresh ? &at->second : nullptr;
    } else if (current && KeyValueOf(line, k, v)) {
      // try_emplace keeps the first value of a repeated key, as FindKey does.
      current->try_emplace(LowerAscii(k), AsRead(v));
    }
  });
}

const std::string* Snapshot::Find(const std::string& section, const std::string& key) const {
  const auto s = sections_.find(LowerAscii(section));
  if (s == sections_.end()) return nullptr;
  const auto k = s->second.find(LowerAscii(key));
  return k == s->second.end() ? nullptr : &k->second;
}

bool Snapshot::Store(const std::string& section, const std::string& key, const std::string& value) {
  const auto plain = [](const std::string& name, const char* refused) {
    // A name with blanks around it or a refused character could not be written and read back
    // unchanged.
    return name == TrimBlanks(name) && name.find_first_of(refused) == std::string::npos;
  };
  // A key starting with '[' would read back as a section header.
  if (!plain(section, "]\r\n") || !plain(key, "=\r\n") || (!key.empty() && key[0] == '[')) return false;
  // The value goes through OneLine, trimming and AsRead, so Find returns what a write followed by
  // a read would: a stored "\"x\"" is found as x.
  sections_[LowerAscii(section)][LowerAscii(key)] = AsRead(TrimBlanks(OneLine(value)));
  return true;
}

}  // namespace qprofile
