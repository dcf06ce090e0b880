// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rows of the channel list: a table over pointers to records of the main window's
// lists, so a refill or a sort of 200,000 channels moves pointers, not widgets. Texts
// are made only for the rows the view draws. The status column and the grey of a dead
// row come from the channel check's results, the picture before a name from whoever
// keeps the logos.
#include <QAbstractTableModel>
#include <QIcon>
#include <QColor>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "channels/channel_health.h"
#include "channels/channel_sort.h"
#include "library/tv_item.h"

class TChannelListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit TChannelListModel(QObject* parent);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // Column captions (display and edit role) and the sort marker (decoration role).
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) override;

  // Replaces every row.
  void SetRows(std::vector<tagTV_ITEM*> rows);
  void Clear();
  const std::vector<tagTV_ITEM*>& Rows() const { return rows_; }
  // The record a row points at; null outside the rows.
  tagTV_ITEM* Record(int row) const;

  // Takes the same rows in a new order; selected rows stay selected where their
  // records moved to.
  void Reorder(std::vector<tagTV_ITEM*> rows);

  // The text shown for a record without bitrate.
  void SetUnknownText(const std::string& text) { unknownText_ = text; }
  const std::string& UnknownText() const { return unknownText_; }

  // The results the status column shows, the text of a result, and the colour of a dead
  // row's texts. The book is not owned.
  using StatusFormat = std::function<QString(const channels::Health&)>;
  void SetHealth(const channels::HealthBook* book, StatusFormat format, QColor deadColor);
  // The book holds new results: every shown row is drawn again.
  void HealthChanged();

  // The picture before a record's name (a logo or its placeholder); none without one.
  using Decoration = std::function<QVariant(const tagTV_ITEM&)>;
  void SetDecoration(Decoration decoration) { decoration_ = std::move(decoration); }
  // The picture of a row's name changed.
  void DecorationChanged(int row);

  // The header image of a column; a null icon for none.
  void SetColumnImage(int column, const QIcon& image);
  QIcon ColumnImage(int column) const;

 private:
  std::vector<tagTV_ITEM*> rows_;
  std::string unknownText_;
  const channels::HealthBook* book_ = nullptr;
  StatusFormat statusFormat_;
  Decoration decoration_;
  QColor deadColor_;
  std::array<QString, channels::kColumnCount> captions_;
  std::array<QIcon, channels::kColumnCount> images_;
};
