// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/channel_logos.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QPainter>
#include <QTimer>

#include "app/channel_model.h"
#include "logos/logo_store.h"

namespace {

constexpr int kMostIcons = 2000;

// A logo centred on a square: the names after a tall, a wide and a square logo line up.
QIcon Square(const QImage& logo) {
  QPixmap square(TChannelLogos::kSide, TChannelLogos::kSide);
  square.fill(Qt::transparent);
  QPainter p(&square);
  p.drawImage((square.width() - logo.width()) / 2, (square.height() - logo.height()) / 2, logo);
  return QIcon(square);
}

}  // namespace

TChannelLogos::TChannelLogos(QAbstractItemView* view, TChannelListModel* model, qlogos::LogoStore* store)
    : QObject(view), view_(view), model_(model), store_(store), ask_(new QTimer(this)) {
  icons_.setMaxCost(kMostIcons);
  ask_->setSingleShot(true);
  ask_->setInterval(0);
  connect(ask_, &QTimer::timeout, this, &TChannelLogos::AskForShownRows);
  // New rows under the same range: asked for again at the next paint.
  connect(model_, &QAbstractItemModel::modelReset, this, [this] { asked_ = {-2, -2}; });
  connect(model_, &QAbstractItemModel::layoutChanged, this, [this] { asked_ = {-2, -2}; });
  connect(store_, &qlogos::LogoStore::Arrived, this, &TChannelLogos::Arrived);
  // Kept, not asked of the view: the filter sees the viewport's events while the view
  // is being destroyed too.
  viewport_ = view_->viewport();
  viewport_->installEventFilter(this);
  view_->setIconSize(QSize(kSide, kSide));
  model_->SetDecoration([this](const tagTV_ITEM& record) { return QVariant(Icon(record)); });
}

QIcon TChannelLogos::Placeholder() {
  static const QIcon icon = [] {
    QPixmap pixmap(kSide, kSide);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Mid grey, half see-through: quiet on a light list and on a dark one.
    p.setPen(QPen(QColor(128, 128, 128, 140), 1));
    p.setBrush(QColor(128, 128, 128, 50));
    p.drawRoundedRect(QRectF(1.5, 2.5, kSide - 3, kSide - 5), 2.5, 2.5);
    return QIcon(pixmap);
  }();
  return icon;
}

QIcon TChannelLogos::Icon(const tagTV_ITEM& record) {
  if (record.strText4.empty()) return Placeholder();
  const QString address = QString::fromStdString(record.strText4);
  if (const QIcon* icon = icons_.object(address)) return *icon;
  // A logo not found is not looked for again at every paint: its arrival clears this.
  const QImage logo = store_->Find(address, kSide);
  auto* icon = new QIcon(logo.isNull() ? Placeholder() : Square(logo));
  icons_.insert(address, icon);
  return *icon;
}

std::pair<int, int> TChannelLogos::WantedRows() const {
  const int rows = model_->rowCount();
  if (rows == 0) return {-1, -1};
  const QModelIndex top = view_->indexAt(QPoint(0, 0));
  const QModelIndex bottom = view_->indexAt(QPoint(0, view_->viewport()->height() - 1));
  const int first = top.isValid() ? top.row() : 0;
  const int last = bottom.isValid() ? bottom.row() : rows - 1;
  return {std::max(0, first - kAhead), std::min(rows - 1, last + kAhead)};
}

void TChannelLogos::AskForShownRows() {
  asked_ = WantedRows();
  const auto [first, last] = asked_;
  QStringList addresses;
  for (int row = first; row >= 0 && row <= last; ++row)
    if (const tagTV_ITEM* record = model_->Record(row); record && !record->strText4.empty())
      addresses << QString::fromStdString(record->strText4);
  store_->Want(addresses, kSide);
  // The rows about to show are read from the disk cache now, so they come in decoded.
  for (const QString& address : addresses) store_->Find(address, kSide);
}

void TChannelLogos::Arrived(const QString& address) {
  icons_.remove(address);
  const auto [first, last] = WantedRows();
  const std::string wanted = address.toStdString();
  for (int row = first; row >= 0 && row <= last; ++row)
    if (const tagTV_ITEM* record = model_->Record(row); record && record->strText4 == wanted)
      model_->DecorationChanged(row);
}

bool TChannelLogos::eventFilter(QObject* watched, QEvent* event) {
  // Every scroll, resize and refill paints the viewport; only a new range asks.
  if (event->type() == QEvent::Paint && watched == viewport_ && WantedRows() != asked_) ask_->start();
  return QObject::eventFilter(watched, event);
}
