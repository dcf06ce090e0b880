// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/file_theme.h"

#include <QFileInfo>
#include <QFrame>
#include <QVariant>
#include <QWidget>
#include <stdexcept>

#include "platform/core/paths.h"
#include "skin/theme_file.h"

namespace {

// An empty path is rejected, and a directory does not count as a file.
bool IsFile(const std::string& path) { return !path.empty() && QFileInfo(QString::fromLocal8Bit(path)).isFile(); }

// Only direct children are checked.
bool OwnsFileTheme(const QObject* o) {
  for (const QObject* child : o->children())
    if (qobject_cast<const TsuiFileTheme*>(child)) return true;
  return false;
}

// Every child is listed, but the walk does not descend into windows or into widgets that own a
// TsuiFileTheme themselves, since their components belong to that other window or theme; QPointer
// lets callers see children deleted meanwhile.
void Collect(QObject* parent, std::vector<QPointer<QObject>>& out) {
  for (QObject* child : parent->children()) {
    out.emplace_back(child);
    const auto* w = qobject_cast<const QWidget*>(child);
    if (w && (w->isWindow() || OwnsFileTheme(w))) continue;
    Collect(child, out);
  }
}

bool HasFileThemeSetting(const QObject* o) { return o->metaObject()->indexOfProperty("FileTheme") >= 0; }

// Null when the property is unset or does not hold an object.
QObject* FileThemeOf(const QObject* o) { return o->property("FileTheme").value<QObject*>(); }

}  // namespace

// ---- TsuiFileThemeMgr

TsuiFileThemeMgr::TsuiFileThemeMgr() = default;
TsuiFileThemeMgr::~TsuiFileThemeMgr() = default;

void TsuiFileThemeMgr::Load(const std::string& path) { reader_ = std::make_unique<TsuiThemeFileReader>(path); }

// On any failure the bitmap is left as it was and false is returned.
bool TsuiFileThemeMgr::GetBitmap(int item, QImage& bitmap) const {
  if (!reader_) return false;
  const std::string name = ThemeItemName(item);
  if (name.empty()) return false;
  const QBuffer* stream = reader_->GetFile(name);
  if (!stream) return false;
  QImage picture;
  if (!picture.loadFromData(stream->data())) return false;
  bitmap = picture;
  return true;
}

int TsuiFileThemeMgr::GetInt(int item) const {
  // No loaded file gives 0 and an item without a name gives -1, so the two cases can be told
  // apart.
  if (!reader_) return 0;
  const std::string name = ThemeItemName(item);
  return name.empty() ? -1 : reader_->GetInteger(name);
}

bool TsuiFileThemeMgr::GetBool(int item) const {
  const std::string name = ThemeItemName(item);
  return reader_ && !name.empty() && reader_->GetBool(name);
}

// ---- TsuiFileTheme

TsuiFileTheme::TsuiFileTheme(QObject* owner) : QObject(owner) {}
TsuiFileTheme::~TsuiFileTheme() = default;

bool TsuiFileTheme::CheckThemeFile(const std::string& path) { return IsSUIThemeFile(path); }

// A name that already names an existing file is used as it stands; otherwise only its name part is
// tried in the data, Windows and system directories, in that order, joined by plain concatenation.
// Not found gives "".
std::string TsuiFileTheme::Find(const std::string& name) const {
  if (IsFile(name)) return name;
  const std::string file = qpaths::NamePart(name);
  if (file.empty()) return "";
  for (const std::string& dir : {qpaths::DataDir(), qpaths::WindowsDir(), qpaths::SystemDir()})
    if (IsFile(dir + file)) return dir + file;
  return "";
}

void TsuiFileTheme::SetThemeFile(const std::string& name) {
  // The comparison is with the stored found path, so a bare name equal to the current file's name
  // part still loads again.
  if (name == themeFile_) return;
  const bool wasEmpty = themeFile_.empty();
  const std::string path = Find(name);
  // A name that cannot be found is ignored, with no error.
  if (path.empty()) return;
  if (!CheckThemeFile(path)) throw std::runtime_error("Invalid skin file!");
  // The new reader must load before anything changes: a damaged file keeps the
  // previous theme in use.
  loaded_.Load(path);
  themeFile_ = path;
  ApplyToOwner(wasEmpty);
}

// The owner's skinned components that use this theme file read their items anew, and
// a skinned window frame using it is redrawn (on the first load it is still being
// built and draws itself).
void TsuiFileTheme::ApplyToOwner(bool wasEmpty) {
  QObject* owner = parent();
  // Only a theme owned by a window spreads its change.
  if (!IsOrdinaryWindow(owner)) return;
  bool frameUsesThis = false;
  for (const QPointer<QObject>& c : OwnedComponents(owner)) {
    if (!c) continue;
    if (c->inherits("TsuiForm") && FileThemeOf(c) == this) frameUsesThis = true;
    // Writing the same theme back makes the component read its items again; only components whose
    // class name starts with "Tsui", that have the setting and use this theme are touched.
    if (QByteArray(c->metaObject()->className()).startsWith("Tsui") && HasFileThemeSetting(c) && FileThemeOf(c) == this)
      c->setProperty("FileTheme", QVariant::fromValue<QObject*>(this));
  }
  // On the first load the frame is still being built, so it is not repainted.
  if (frameUsesThis && !wasEmpty) static_cast<QWidget*>(owner)->repaint();
}

void TsuiFileTheme::GetBitmap(int item, QImage& bitmap) const { loaded_.GetBitmap(item, bitmap); }

void TsuiFileTheme::GetBitmap(int item, QImage& bitmap, int count, int index) const {
  QImage whole;
  // The picture is cut into count frames and frame index is taken; the bitmap is left as it was
  // when loading fails or the frame is null.
  if (!loaded_.GetBitmap(item, whole)) return;
  const QImage frame = ImageFrame(whole, count, index);
  if (!frame.isNull()) bitmap = frame;
}

// ---- free functions

bool UsingFileTheme(const QObject* fileTheme, TsuiUIStyle uiStyle, TsuiUIStyle& style) {
  // style always starts as uiStyle; for FromThemeFile without a usable TsuiFileTheme it falls back
  // to DeepBlue. The result is true only when the theme file is to be used.
  style = uiStyle;
  if (uiStyle != TsuiUIStyle::FromThemeFile) return false;
  const auto* theme = qobject_cast<const TsuiFileTheme*>(fileTheme);
  if (theme && theme->CanUse()) return true;
  style = TsuiUIStyle::DeepBlue;
  return false;
}

std::vector<QPointer<QObject>> OwnedComponents(QObject* owner) {
  std::vector<QPointer<QObject>> out;
  // A null owner gives an empty list.
  if (owner) Collect(owner, out);
  return out;
}

bool IsOrdinaryWindow(const QObject* o) {
  const auto* w = qobject_cast<const QWidget*>(o);
  return w && w->isWindow();
}

// Only an object of exactly QFrame counts; subclasses of QFrame do not.
bool IsFrame(const QObject* o) { return o && o->metaObject() == &QFrame::staticMetaObject; }
