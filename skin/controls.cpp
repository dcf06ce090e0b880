// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/controls.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QTreeWidgetItemIterator>
#include <QVariant>
#include <algorithm>

#include "skin/skin_style.h"

namespace {

// Gives the submenus of a menu, at any depth, the menu's style and colours.
void RestyleSubmenus(QWidget* menu, TsuiStyle* style) {
  // Walks the menu's actions recursively, so submenus of submenus get the same style and palette;
  // an action whose menu is this menu itself is skipped, since descending into it would never end.
  for (QAction* a : menu->actions()) {
    QMenu* sub = a->menu();
    if (!sub || sub == menu) continue;
    sub->setStyle(style);
    sub->setPalette(style->LookPalette());
    RestyleSubmenus(sub, style);
  }
}

// Starts from SkinSettings::kDefaultStyle, which is what comes back whenever ToUIStyle does not
// write the style.
TsuiUIStyle StyleOf(int value) {
  TsuiUIStyle style = TsuiUIStyle(SkinSettings::kDefaultStyle);
  ToUIStyle(value, style);
  return style;
}

}  // namespace

// ---- the other skinned controls

TsuiButton::TsuiButton(const QString& name, const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
  setObjectName(name);
  ReadItems();
}

// Each skinned control below does all its drawing setup in one Restyle call with itself, done
// again whenever its items are read.
void TsuiButton::ReadItems() { Restyle(this); }

TsuiCheckBox::TsuiCheckBox(const QString& name, const QString& caption, QWidget* parent) : QCheckBox(caption, parent) {
  setObjectName(name);
  ReadItems();
}

void TsuiCheckBox::ReadItems() { Restyle(this); }

TsuiRadioButton::TsuiRadioButton(const QString& name, const QString& caption, QWidget* parent)
    : QRadioButton(caption, parent) {
  setObjectName(name);
  ReadItems();
}

void TsuiRadioButton::ReadItems() { Restyle(this); }

TsuiEdit::TsuiEdit(const QString& name, QWidget* parent) : QLineEdit(parent) {
  setObjectName(name);
  ReadItems();
}

void TsuiEdit::ReadItems() { Restyle(this); }

TsuiComboBox::TsuiComboBox(const QString& name, bool editable, QWidget* parent) : QComboBox(parent) {
  setObjectName(name);
  // setEditable comes first because the insert policy only matters once the combo box has an edit
  // field.
  setEditable(editable);
  // Typed texts are searched or opened, not collected as new lines.
  if (editable) setInsertPolicy(QComboBox::NoInsert);
  ReadItems();
}

void TsuiComboBox::ReadItems() { Restyle(this); }

QStringList TsuiComboBox::Items() const {
  QStringList items;
  for (int i = 0; i < count(); ++i) items << itemText(i);
  return items;
}

void TsuiComboBox::SetItems(const QStringList& items) {
  // Remember the selection and the typed text first: removing or renaming lines, and setting the
  // index, can change both.
  const int selected = currentIndex();
  const QString typed = isEditable() ? currentText() : QString();
  // Lines present in both old and new lists are renamed in place; for example, 3 old lines and 2
  // new ones rename 2 lines, remove the third and add none.
  const int kept = std::min(int(items.size()), count());
  for (int i = 0; i < kept; ++i) setItemText(i, items[i]);
  while (count() > kept) removeItem(count() - 1);
  for (int i = kept; i < items.size(); ++i) addItem(items[i]);
  // An index that no longer names a line becomes -1; for example, 2 selected among 3 lines, with 2
  // new items, gives count 2, so nothing is selected.
  setCurrentIndex(selected < count() ? selected : -1);
  // setCurrentIndex rewrites the edit text of an editable box, so the typed text is put back
  // afterwards.
  if (isEditable()) setEditText(typed);
}

TsuiTreeView::TsuiTreeView(const QString& name, QWidget* parent) : QTreeWidget(parent) {
  setObjectName(name);
  setHeaderHidden(true);
  setColumnCount(1);
  ReadItems();
}

void TsuiTreeView::ReadItems() { Restyle(this); }

int TsuiTreeView::NodeCount() const {
  int n = 0;
  // QTreeWidgetItemIterator needs a non-const tree, hence the const_cast; it visits the items
  // depth-first, so children at any depth are counted.
  for (QTreeWidgetItemIterator it(const_cast<TsuiTreeView*>(this)); *it; ++it) ++n;
  return n;
}

TsuiListView::TsuiListView(const QString& name, QWidget* parent) : QTreeView(parent) {
  setObjectName(name);
  // A QTreeView without root decoration or expansion shows flat rows, like a list.
  setRootIsDecorated(false);
  setItemsExpandable(false);
  // One text line a row: the view can then skip measuring rows it does not show.
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  header()->setSectionsMovable(false);
  // Until the window gives it a model of its own: one whose column captions can be
  // written, so translated captions show.
  setModel(new QStandardItemModel(this));
  ReadItems();
}

void TsuiListView::ReadItems() { Restyle(this); }

TsuiStatusBar::TsuiStatusBar(const QString& name, QWidget* parent) : QStatusBar(parent) {
  setObjectName(name);
  ReadItems();
}

void TsuiStatusBar::ReadItems() { Restyle(this); }

TsuiScrollBar::TsuiScrollBar(const QString& name, Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent) {
  setObjectName(name);
  ReadItems();
}

void TsuiScrollBar::ReadItems() { Restyle(this); }

TsuiTrackBar::TsuiTrackBar(const QString& name, Qt::Orientation orientation, QWidget* parent)
    : QSlider(orientation, parent) {
  setObjectName(name);
  ReadItems();
}

void TsuiTrackBar::ReadItems() { Restyle(this); }

TsuiMainMenu::TsuiMainMenu(const QString& name, QWidget* parent) : QMenuBar(parent) {
  setObjectName(name);
  // Drawn in the skinned frame, never by the desktop's own menu bar.
  setNativeMenuBar(false);
  ReadItems();
}

void TsuiMainMenu::ReadItems() {
  // The menu theme takes the current FileTheme and style before Restyle, so the style Restyle
  // returns already draws from them; that style is then passed down to every submenu.
  menuTheme_.SetFileTheme(FileTheme());
  menuTheme_.SetUIStyle(StyleOf(UIStyle()));
  RestyleSubmenus(this, Restyle(this, &menuTheme_));
}

TsuiPopupMenu::TsuiPopupMenu(const QString& name, QWidget* parent) : QMenu(parent) {
  setObjectName(name);
  ReadItems();
}

void TsuiPopupMenu::ReadItems() {
  menuTheme_.SetFileTheme(FileTheme());
  menuTheme_.SetUIStyle(StyleOf(UIStyle()));
  RestyleSubmenus(this, Restyle(this, &menuTheme_));
}

void TsuiPopupMenu::SetItemHeight(int height) {
  menuTheme_.SetItemHeight(height);
  // Each height change restyles the menu and its submenus, so the new measure takes effect at
  // once; SetSeparatorHeight below does the same.
  RestyleSubmenus(this, Restyle(this, &menuTheme_));
}

void TsuiPopupMenu::SetSeparatorHeight(int height) {
  menuTheme_.SetSeparatorHeight(height);
  RestyleSubmenus(this, Restyle(this, &menuTheme_));
}

TMenuItem::TMenuItem(const QString& name, const QString& caption, QWidget* menu) : QAction(menu) {
  setObjectName(name);
  // The caption is set before the item joins the menu, so the menu first sees it already as a
  // separator or with its text.
  SetCaption(caption);
  menu->addAction(this);
}

void TMenuItem::SetCaption(const QString& caption) {
  const bool separator = caption == QLatin1String("-");
  setSeparator(separator);
  // A separator keeps no text; Caption() gives "-" back from isSeparator(), so reading and writing
  // round-trip.
  setText(separator ? QString() : caption);
}

QMenu* TMenuItem::SubMenu() {
  // The submenu is made on first use, and only the item's parent widget owns it; the style and
  // palette are copied only when that widget draws with a TsuiStyle.
  if (!menu()) {
    // The submenu lives with the menu the item sits in; the action only points at it.
    // It draws as that menu does.
    auto* owner = qobject_cast<QWidget*>(parent());
    auto* sub = new QMenu(owner);
    if (owner && qobject_cast<TsuiStyle*>(owner->style())) {
      sub->setStyle(owner->style());
      sub->setPalette(owner->palette());
    }
    setMenu(sub);
  }
  return menu();
}

// Adding the first subitem is what creates the submenu.
TMenuItem* TMenuItem::Add(const QString& name, const QString& caption) { return new TMenuItem(name, caption, SubMenu()); }

std::vector<TMenuItem*> TMenuItem::Items() const {
  std::vector<TMenuItem*> items;
  // An item without a submenu has no subitems.
  if (!menu()) return items;
  for (QAction* a : menu()->actions())
    if (auto* item = qobject_cast<TMenuItem*>(a)) items.push_back(item);
  return items;
}

void TMenuItem::Clear() {
  // Items() returns a separate vector, so deleting each item, which also takes it out of the menu,
  // does not disturb the loop.
  for (TMenuItem* item : Items()) delete item;
}

TLabel::TLabel(const QString& name, const QString& caption, QWidget* parent) : QLabel(parent) {
  setObjectName(name);
  // Captions come from language files and, in the dialogs, from servers and playlists.
  setTextFormat(Qt::PlainText);
  setText(caption);
}

TPanel::TPanel(const QString& name, QWidget* parent) : QFrame(parent) { setObjectName(name); }

TSplitter::TSplitter(const QString& name, int width, QWidget* parent) : QWidget(parent) {
  setObjectName(name);
  setFixedWidth(width);
  setCursor(Qt::SplitHCursor);
}

int TSplitter::DraggedWidth(int startWidth, int offset) const {
  // For example, start width 200 and offset 50 give 250; with a parent 400 wide, the control at x
  // 10 and this bar 5 wide, the limit is 400 - 10 - 5 - 30 = 355, so 250 stays. An offset of -190
  // gives 10, raised to 30. If the limit itself is below kMinSize, the result is still kMinSize.
  int room = startWidth + offset;
  if (control_ && parentWidget()) {
    const int most = parentWidget()->width() - control_->x() - width() - kMinSize;
    room = std::min(room, most);
  }
  return std::max(room, kMinSize);
}

void TSplitter::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !control_) return;
  // Global coordinates are used because the bar itself moves as the control widens; local ones
  // would shift under the cursor during the drag.
  pressX_ = int(event->globalPosition().x());
  pressWidth_ = control_->width();
}

void TSplitter::mouseMoveEvent(QMouseEvent* event) {
  // pressWidth_ of -1 means no drag is under way.
  if (pressWidth_ < 0 || !control_) return;
  control_->setFixedWidth(DraggedWidth(pressWidth_, int(event->globalPosition().x()) - pressX_));
}

void TSplitter::mouseReleaseEvent(QMouseEvent* event) {
  // Any left release ends the drag, even one started while no control was set.
  if (event->button() == Qt::LeftButton) pressWidth_ = -1;
}

TImageList::TImageList(const QString& name, int width, int height, QObject* owner)
    : QObject(owner), width_(width), height_(height) {
  setObjectName(name);
}

int TImageList::Add(const QPixmap& image) {
  // The image is stored as an icon; its size is not checked against Width() and Height().
  images_.emplace_back(image);
  return int(images_.size()) - 1;
}

QIcon TImageList::Icon(int index) const {
  // Out-of-range indices, negative or too large, give a null icon rather than failing.
  if (index < 0 || index >= Count()) return QIcon();
  return images_[size_t(index)];
}
