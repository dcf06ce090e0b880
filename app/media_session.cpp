// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/media_session.h"

#include <algorithm>
#include <cmath>

namespace mpris {

namespace {

constexpr char kMetadata[] = "Metadata";

// Passes the byte count explicitly, so the whole std::string is read as UTF-8, even past a zero
// byte inside it.
QString Q(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

}  // namespace

QString StatusName(Status status) {
  switch (status) {
    case Status::kPlaying: return "Playing";
    case Status::kPaused: return "Paused";
    // kStopped leaves the switch and reaches the return below, which also answers for any value
    // outside the three.
    case Status::kStopped: break;
  }
  return "Stopped";
}

int PercentOf(double volume) {
  // Keeps NaN and infinities away from lround: +infinity gives 100, while -infinity and NaN (for
  // which volume > 0 is false) give 0.
  if (!std::isfinite(volume)) return volume > 0 ? 100 : 0;
  // Example: 0.456 gives 45.6, which rounds to 46; 1.7 clamps to 1.0 and gives 100; -0.2 gives 0.
  return int(std::lround(std::clamp(volume, 0.0, 1.0) * 100));
}

MediaSession::MediaSession(int slot) : slot_(slot) {}

QString MediaSession::BusName() const { return QString("org.mpris.MediaPlayer2.quillon.window%1").arg(slot_); }

QStringList MediaSession::Start(const std::string& channel) {
  // The snapshot lets MetadataChange compare whole maps. Start always reports Metadata, since the
  // incremented track_ changes the track id even when the channel is the same.
  const QVariantMap before = Metadata();
  ++track_;
  channel_ = channel;
  streamTitle_.clear();
  programme_.clear();
  return MetadataChange(before);
}

QStringList MediaSession::SetStatus(Status status) {
  if (status == status_) return {};
  status_ = status;
  return {"PlaybackStatus"};
}

QStringList MediaSession::SetVolume(int percent) {
  percent = std::clamp(percent, 0, 100);
  if (percent == volume_) return {};
  volume_ = percent;
  return {"Volume"};
}

QStringList MediaSession::SetStreamTitle(const std::string& title) {
  const QVariantMap before = Metadata();
  streamTitle_ = title;
  return MetadataChange(before);
}

QStringList MediaSession::SetProgramme(const std::string& title) {
  const QVariantMap before = Metadata();
  programme_ = title;
  return MetadataChange(before);
}

QStringList MediaSession::MetadataChange(const QVariantMap& before) const {
  return before == Metadata() ? QStringList() : QStringList{kMetadata};
}

QDBusObjectPath MediaSession::TrackId() const {
  return QDBusObjectPath(QString("/org/mpris/MediaPlayer2/quillon/window%1/track%2").arg(slot_).arg(track_));
}

QVariantMap MediaSession::Metadata() const {
  QVariantMap map;
  map["mpris:trackid"] = QVariant::fromValue(TrackId());
  // The stream title wins over the programme. For example, no stream title and programme "News"
  // give title "News" with the channel as album; with neither, the channel is the title and there
  // is no album.
  const std::string& nowPlaying = !streamTitle_.empty() ? streamTitle_ : programme_;
  if (nowPlaying.empty()) {
    map["xesam:title"] = Q(channel_);
  } else {
    map["xesam:title"] = Q(nowPlaying);
    map["xesam:album"] = Q(channel_);
  }
  return map;
}

QVariant MediaSession::Property(const QString& name) const {
  if (name == "PlaybackStatus") return StatusName(status_);
  // The stored 0..100 becomes MPRIS's 0..1: the default 50 reads as 0.5.
  if (name == "Volume") return volume_ / 100.0;
  if (name == kMetadata) return Metadata();
  // An unknown name gives an invalid QVariant.
  return {};
}

}  // namespace mpris
