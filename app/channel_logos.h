// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The logos of the channel list: when a paint of the view shows other rows (a scroll, a
// resize, a refill) it asks the logo store for the rows shown and a few either side (those about to show), gives
// the model a 16 px logo, or a neutral placeholder until it has come, before each name,
// and draws a row again when its logo comes.
#include <QCache>
#include <QIcon>
#include <QObject>

struct tagTV_ITEM;
class QAbstractItemView;
class QTimer;
class TChannelListModel;

namespace qlogos {
class LogoStore;
}

class TChannelLogos : public QObject {
  Q_OBJECT

 public:
  static constexpr int kSide = 16;
  // Rows beyond each edge of the view that are fetched as well.
  static constexpr int kAhead = 8;

  // Neither the view, the model nor the store is owned; all outlive this.
  TChannelLogos(QAbstractItemView* view, TChannelListModel* model, qlogos::LogoStore* store);

  // The picture before a record's name.
  QIcon Icon(const tagTV_ITEM& record);
  // The placeholder shown until a logo has come, and for a channel without one.
  static QIcon Placeholder();

  // The first and last row asked for: the rows shown and kAhead either side; -1, -1
  // for an empty list.
  std::pair<int, int> WantedRows() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void AskForShownRows();
  void Arrived(const QString& address);

  QAbstractItemView* view_;
  QWidget* viewport_;
  TChannelListModel* model_;
  qlogos::LogoStore* store_;
  // Coalesces the requests of a burst of scroll events into one.
  QTimer* ask_;
  QCache<QString, QIcon> icons_;
  // The rows last asked for.
  std::pair<int, int> asked_{-2, -2};
};
