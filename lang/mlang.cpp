// SPDX-License-Identifier: GPL-3.0-or-later
#include "lang/mlang.h"

#include <QFrame>
#include <QWidget>
#include <stdexcept>

#include "lang/lang_file.h"
#include "lang/translation.h"
#include "platform/core/paths.h"
#include "platform/core/text.h"
#include "platform/ui/ui.h"

namespace {

bool IsWindow(const QObject* o) {
  const auto* w = qobject_cast<const QWidget*>(o);
  return w && w->isWindow();
}

// Only an exact QFrame passes, because the meta-object is compared, not inherited.
bool IsFrame(const QObject* o) { return o && o->metaObject() == &QFrame::staticMetaObject; }

// Any object that is not a widget counts as a data module.
bool IsDataModule(const QObject* o) { return o && !o->isWidgetType(); }

// Without '=' this is the whole line.
std::string BeforeEq(const std::string& line) { return line.substr(0, line.find('=')); }

}  // namespace

TMLang::TMLang(QObject* owner) : QObject(owner), owner_(owner) {
  // A null owner fails all three checks and also throws.
  if (!IsWindow(owner) && !IsFrame(owner) && !IsDataModule(owner)) throw std::runtime_error("Owner Error!");
  setObjectName("MLang");
  UpdateLangRes();
}

TMLang::~TMLang() = default;

void TMLang::SetLangFileName(const std::string& name) {
  langFileName_ = name;
  // A name that starts with '/' is used as it is; any other name is joined to the data folder,
  // whose folders are made before the shared file is taken.
  const std::string path = (!name.empty() && name[0] == '/') ? name : qpaths::DataDir() + name;
  const std::string dir = qpaths::DirPart(path);
  if (!dir.empty()) qpaths::ForceDirectories(dir);
  filePath_ = path;
  file_ = qlang::LangFile::At(path);
  UpdateLangRes();
}

void TMLang::SetIgnoreEmptyString(bool v) {
  ignoreEmptyString_ = v;
  UpdateLangRes();
}
void TMLang::SetAutoCreateMode(bool v) {
  autoCreateMode_ = v;
  UpdateLangRes();
}
void TMLang::SetStrList(const Names& lines) {
  strList_ = lines;
  // While DoUpdateLangRes runs, a new list is only stored, so no update starts inside the running
  // one.
  if (!busy_) UpdateLangRes();
}
void TMLang::SetStringProperties(const Names& v) {
  stringProperties_ = v;
  UpdateLangRes();
}
void TMLang::SetStringsProperties(const Names& v) {
  stringsProperties_ = v;
  UpdateLangRes();
}
void TMLang::SetIgnoreControls(const Names& v) {
  ignoreControls_ = v;
  UpdateLangRes();
}
void TMLang::SetSaveFontSizeCtrls(const Names& v) {
  saveFontSizeCtrls_ = v;
  UpdateLangRes();
}
void TMLang::SetIgnoreFormCaption(bool v) {
  ignoreFormCaption_ = v;
  UpdateLangRes();
}
void TMLang::SetIncludeListViewItems(bool v) {
  includeListViewItems_ = v;
  UpdateLangRes();
}
void TMLang::SetIncludeListViewHead(bool v) {
  includeListViewHead_ = v;
  UpdateLangRes();
}
void TMLang::SetIncludeTreeViewItems(bool v) {
  includeTreeViewItems_ = v;
  UpdateLangRes();
}
void TMLang::SetActiveNow(bool v) {
  activeNow_ = v;
  UpdateLangRes();
}

// Each owner class reads and writes its own section, named after the class.
std::string TMLang::Section() const { return owner_ ? owner_->metaObject()->className() : std::string(); }

bool TMLang::OwnerIsVisual() const { return owner_ && !IsDataModule(owner_); }

std::string TMLang::StripBrackets(const std::string& v) {
  // "<Open>" gives "Open"; a lone "<" or text bracketed on one side only stays as it is.
  if (v.size() >= 2 && v.front() == '<' && v.back() == '>') return v.substr(1, v.size() - 2);
  return v;
}

std::string TMLang::MessageText(std::string v) {
  // A literal backslash and n become CR and LF in place, keeping the length, and ++i steps over
  // the written LF.
  for (size_t i = 0; i + 1 < v.size(); ++i)
    if (v[i] == '\\' && v[i + 1] == 'n') {
      v[i] = '\r';
      v[i + 1] = '\n';
      ++i;
    }
  return v;
}

// The file is looked at again on each use. A too-large or unreadable file is reported once per
// path and is not used. A missing file is still returned: reads find nothing and writes may create
// it.
qlang::LangFile* TMLang::UsableFile() const {
  if (!file_) return nullptr;
  file_->Refresh();
  if (const std::string problem = file_->Problem(); !problem.empty()) {
    qui::WarnOnce(file_->Path(), problem);
    return nullptr;
  }
  return file_.get();
}

std::string TMLang::ReadRaw(const std::string& section, const std::string& key) const {
  const qlang::LangFile* file = UsableFile();
  return file ? file->Read(section, key).value_or(std::string()) : std::string();
}

void TMLang::WriteValue(const std::string& key, const std::string& value, bool bracket) {
  qlang::LangFile* file = UsableFile();
  if (!file) return;
  const std::string v = bracket ? "<" + value + ">" : value;
  // Only a file that Write refuses throws here; an unusable file was already skipped above.
  if (!file->Write(Section(), key, v)) throw std::runtime_error("Unable to write to " + file->Path());
}

std::string TMLang::KeyRule(const std::string& key, const std::string& current) {
  if (!filePath_) return {};
  const std::string value = ReadRaw(Section(), key);
  // An empty stored value counts as absent. With auto-create on, the caller's text is written as
  // the key's value, unless it is empty and ignoreEmptyString_ is set. The empty result tells the
  // caller to keep its own text.
  if (!value.empty()) return StripBrackets(value);
  if ((!current.empty() || !ignoreEmptyString_) && autoCreateMode_) WriteValue(key, current, addBracket_);
  return {};
}

std::string TMLang::ReadValue(const std::string& key) const { return StripBrackets(ReadRaw(Section(), key)); }

std::optional<int> TMLang::ReadInt(const std::string& key) const {
  const std::string v = ReadValue(key);
  if (v.empty()) return std::nullopt;
  int base = 10;
  size_t i = 0;
  bool neg = false;
  if (v[0] == '-' || v[0] == '+') neg = v[i++] == '-';
  // At least one digit must follow "0x"; a bare "0x" stays base 10 and fails at the 'x'.
  if (v.size() > i + 2 && v[i] == '0' && (v[i + 1] == 'x' || v[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // A sign with no digits is refused.
  if (i >= v.size()) return std::nullopt;
  long long n = 0;
  for (; i < v.size(); ++i) {
    const char c = v[i];
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    if (d < 0) return std::nullopt;
    n = n * base + d;
    // n is checked after each digit, so "-2147483648" is refused as well.
    if (n > 0x7FFFFFFFLL) return std::nullopt;
  }
  return int(neg ? -n : n);
}

std::string TMLang::GetResString(const std::string& key) {
  if (key.empty()) return {};
  std::string v;
  for (const auto& line : strList_) {
    // Keys match without regard to case, and the first matching line wins.
    if (qtext::SameText(BeforeEq(line), key)) {
      const auto eq = line.find('=');
      v = eq == std::string::npos ? std::string() : line.substr(eq + 1);
      break;
    }
  }
  // The key doubles as the default text, so auto-create writes the key itself as its value.
  if (v.empty()) v = KeyRule(key, key);
  if (v.empty()) v = key;
  return MessageText(v);
}

std::string TMLang::GetResString(const std::string& key, const std::string& section) {
  if (key.empty() || section.empty()) return {};
  // Without a file name the key comes back unchanged, with no CR-LF conversion.
  if (!filePath_) return key;
  std::string v = StripBrackets(ReadRaw(section, key));
  if (v.empty()) v = key;
  return MessageText(v);
}

std::string TMLang::GetResString(int index) const {
  if (index < 0 || index >= int(strList_.size())) return {};
  const std::string& line = strList_[size_t(index)];
  const auto eq = line.find('=');
  // Unlike a lookup by key, a line without '=' is returned whole.
  return eq == std::string::npos ? line : line.substr(eq + 1);
}

// An existing value is kept; the text is written only when the key is absent and auto-create is
// on.
void TMLang::AddResString(const std::string& key, const std::string& text) { KeyRule(key, text); }

void TMLang::UnRegister(const std::string& section) {
  if (qlang::LangFile* file = UsableFile()) file->EraseSection(section);
}

void TMLang::UpdateLangRes() {
  if (activeNow_) DoUpdateLangRes();
}

void TMLang::DoUpdateLangRes() {
  // Non-visual owners are never translated. The window goes first, then each "key=text" line of
  // strList_ takes the file's value; a line without '=' is left alone.
  if (!OwnerIsVisual()) return;
  qlang::TranslateWindow(*this);
  busy_ = true;
  try {
    for (auto& line : strList_) {
      const auto eq = line.find('=');
      if (eq == std::string::npos) continue;
      const std::string key = line.substr(0, eq);
      const std::string text = KeyRule(key, line.substr(eq + 1));
      if (!text.empty()) line = key + "=" + text;
    }
  } catch (...) {
    // busy_ is cleared before rethrowing so that a failed write does not block later list updates.
    busy_ = false;
    throw;
  }
  busy_ = false;
}
