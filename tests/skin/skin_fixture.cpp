// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/skin/skin_fixture.h"

#include <sstream>

#include "platform/core/paths.h"
#include "skin/theme_file_writer.h"

// Every SetUIStyle and SetFileTheme below appends to this in call order. TearDown and ClearWrites
// empty it, so each test sees only its own writes.
std::vector<std::string> gSkinWrites;

namespace {

// A null object shows as "none", so clearing a theme is recorded as "X.FileTheme=none".
std::string Name(const QObject* o) { return o ? o->objectName().toStdString() : "none"; }

}  // namespace

TsuiTestControl::TsuiTestControl(const char* name, QWidget* parent) : QWidget(parent) { setObjectName(name); }

void TsuiTestControl::SetUIStyle(int style) {
  uiStyle_ = style;
  gSkinWrites.push_back(Name(this) + ".UIStyle=" + std::to_string(style));
  // Reading again after each write keeps background and fromFile in step with both settings,
  // whichever is written last.
  ReadItems();
}

void TsuiTestControl::SetFileTheme(QObject* theme) {
  fileTheme_ = theme;
  gSkinWrites.push_back(Name(this) + ".FileTheme=" + Name(theme));
  ReadItems();
}

void TsuiTestControl::ReadItems() {
  TsuiUIStyle style;
  // UsingFileTheme says whether the theme file supplies the items. When it does not, it fills
  // style with the built-in style to read instead. In the manager tests, FromThemeFile with no
  // skin loaded reads as DeepBlue.
  fromFile = UsingFileTheme(fileTheme_, TsuiUIStyle(uiStyle_), style);
  // The cast is reached only after UsingFileTheme has said yes for fileTheme_.
  background = fromFile ? qobject_cast<TsuiFileTheme*>(fileTheme_.data())->GetColor(suiitem::FormBackgroundColor)
                        : GetInsideThemeColor(style, suiitem::FormBackgroundColor);
}

TOtherControl::TOtherControl(const char* name, QWidget* parent) : QWidget(parent) { setObjectName(name); }

// This only records the write. No colour is read back, so fromFile and background do not exist
// here.
void TOtherControl::SetFileTheme(QObject* theme) {
  fileTheme_ = theme;
  gSkinWrites.push_back(Name(this) + ".FileTheme=" + Name(theme));
}

void SkinFixture::TearDown() {
  gSkinWrites.clear();
  // Unsets QUILLON_WINDOWS_DIR so a value set by one test does not reach the next.
  unsetenv("QUILLON_WINDOWS_DIR");
  ScratchTest::TearDown();
}

std::string SkinFixture::WriteTheme(const std::string& name, int background, const std::vector<std::string>& more) {
  // A name may contain folders, such as "sub/skin.sui", so the parent folder is created first.
  const std::string path = dir_ / name;
  qpaths::ForceDirectories(qpaths::DirPart(path));
  TsuiThemeFileWriter writer(path);
  writer.AddInteger("FormBackgroundColor", background);
  for (const std::string& line : more) {
    // Each extra line is split on whitespace into exactly three words, so a name or path that
    // contains spaces is cut. A line with an unknown kind adds nothing. For kind int, std::stoi
    // throws on a value that is not a number.
    std::istringstream in(line);
    std::string kind, entry, value;
    in >> kind >> entry >> value;
    if (kind == "int") writer.AddInteger(entry, std::stoi(value));
    // Only the value "1" is true; any other word is false.
    if (kind == "bool") writer.AddBool(entry, value == "1");
    if (kind == "file") writer.AddFile(entry, value);
  }
  // Save writes the file. The returned path is what tests pass to SetThemeFile.
  writer.Save();
  return path;
}
