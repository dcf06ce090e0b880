// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/channel_model.h"

#include <unordered_map>

#include "platform/core/text.h"

TChannelListModel::TChannelListModel(QObject* parent) : QAbstractTableModel(parent) {}

// A valid parent has no children, so views treat the table as a flat list.
int TChannelListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int TChannelListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : channels::kColumnCount;
}

QVariant TChannelListModel::data(const QModelIndex& index, int role) const {
  // Record gives null for a row outside rows_, so an index left over from before a refill yields
  // an empty variant for every role.
  const tagTV_ITEM* item = Record(index.row());
  if (!item) return {};
  // Results are looked up by the record's location; without a book from SetHealth no row has a
  // result.
  const channels::Health* health = book_ ? book_->Find(item->strLocation) : nullptr;
  // The colour is returned for every column of a dead row, and only while deadColor_ is valid, so
  // an invalid QColor turns the greying off.
  if (role == Qt::ForegroundRole && health && !health->alive && deadColor_.isValid()) return deadColor_;
  // Tested before the display check because decoration is its own role; only the name column gets
  // a picture, and only once SetDecoration has given a function.
  if (role == Qt::DecorationRole && index.column() == channels::kName && decoration_) return decoration_(*item);
  if (role != Qt::DisplayRole) return {};
  switch (index.column()) {
    case channels::kName:
      return qtext::ToQ(item->strName);
    case channels::kBitrate:
      return qtext::ToQ(channels::ShownBitrate(*item, unknownText_));
    case channels::kCountry:
      return qtext::ToQ(item->strCountry);
    case channels::kStatus:
      // The status cell stays empty when the row has no result or no format function was set.
      return health && statusFormat_ ? statusFormat_(*health) : QString();
  }
  return {};
}

Qt::ItemFlags TChannelListModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

QVariant TChannelListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Sections outside the column range are refused before either array is indexed.
  if (orientation != Qt::Horizontal || section < 0 || section >= channels::kColumnCount) return {};
  if (role == Qt::DisplayRole || role == Qt::EditRole) return captions_[size_t(section)];
  if (role == Qt::DecorationRole && !images_[size_t(section)].isNull()) return images_[size_t(section)];
  return {};
}

bool TChannelListModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) {
  if (orientation != Qt::Horizontal || section < 0 || section >= channels::kColumnCount) return false;
  // Only captions are stored here; header images go through SetColumnImage.
  if (role != Qt::DisplayRole && role != Qt::EditRole) return false;
  captions_[size_t(section)] = value.toString();
  emit headerDataChanged(orientation, section, section);
  return true;
}

void TChannelListModel::SetRows(std::vector<tagTV_ITEM*> rows) {
  // A reset makes views drop their selection and persistent indexes; TChannelLogos also hears it
  // and asks for logos again at the next paint.
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
}

void TChannelListModel::Clear() { SetRows({}); }

tagTV_ITEM* TChannelListModel::Record(int row) const {
  return (row >= 0 && row < int(rows_.size())) ? rows_[size_t(row)] : nullptr;
}

void TChannelListModel::Reorder(std::vector<tagTV_ITEM*> rows) {
  // Announced before rows_ changes, so the view can save its persistent indexes against the old
  // order.
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  // The view remembers a few rows (the selection, the current row); find where each of
  // their records went.
  const QModelIndexList before = persistentIndexList();
  std::vector<const tagTV_ITEM*> held;
  std::unordered_map<const tagTV_ITEM*, int> newRow;
  // Several persistent indexes of one row, one per column, share a single map entry: emplace keeps
  // the first and does not overwrite it.
  for (const QModelIndex& i : before) {
    held.push_back(Record(i.row()));
    newRow.emplace(held.back(), -1);
  }
  // With nothing persistent the new rows are not walked at all, which spares a pass over a long
  // list.
  if (!newRow.empty())
    for (size_t r = 0; r < rows.size(); ++r)
      if (auto it = newRow.find(rows[r]); it != newRow.end()) it->second = int(r);
  rows_ = std::move(rows);

  QModelIndexList after;
  after.reserve(before.size());
  for (qsizetype k = 0; k < before.size(); ++k) {
    // A record missing from the new rows keeps -1 and gets an invalid index, which drops that
    // persistent index from the view.
    const int r = newRow[held[size_t(k)]];
    after << (r >= 0 ? index(r, before[k].column()) : QModelIndex());
  }
  // The persistent indexes must be moved before layoutChanged, since views read them as soon as it
  // arrives.
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TChannelListModel::SetHealth(const channels::HealthBook* book, StatusFormat format, QColor deadColor) {
  book_ = book;
  statusFormat_ = std::move(format);
  deadColor_ = deadColor;
  HealthChanged();
}

void TChannelListModel::HealthChanged() {
  // An empty table emits nothing; otherwise the whole table is announced with no role list, so
  // every role is read again.
  if (!rows_.empty()) emit dataChanged(index(0, 0), index(int(rows_.size()) - 1, channels::kColumnCount - 1));
}

void TChannelListModel::DecorationChanged(int row) {
  // Rows out of range are ignored; the role list lets views repaint only the picture of the name
  // cell.
  if (row < 0 || row >= int(rows_.size())) return;
  const QModelIndex name = index(row, channels::kName);
  emit dataChanged(name, name, {Qt::DecorationRole});
}

void TChannelListModel::SetColumnImage(int column, const QIcon& image) {
  if (column < 0 || column >= channels::kColumnCount) return;
  images_[size_t(column)] = image;
  emit headerDataChanged(Qt::Horizontal, column, column);
}

QIcon TChannelListModel::ColumnImage(int column) const {
  if (column < 0 || column >= channels::kColumnCount) return QIcon();
  return images_[size_t(column)];
}
