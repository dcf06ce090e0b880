// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a player window shows to media keys and desktop media controls (MPRIS 2), apart
// from the bus: its playback status, volume and the track's metadata, and which of
// those a change touched. MprisBus (app/mpris_bus.h) publishes it.
//
// The track's title is what the user would call "now playing": a radio stream's own
// title (ICY) when it sends one, else the programme on now from the guide, else the
// channel's name; with either of the first two the channel's name is the album.
#include <QDBusObjectPath>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <string>

namespace mpris {

enum class Status { kStopped, kPlaying, kPaused };

// "Playing", "Paused" or "Stopped", as MPRIS names them.
QString StatusName(Status status);
// MPRIS's volume (1.0 is full) as the window's 0..100, rounded and clamped.
int PercentOf(double volume);

class MediaSession {
 public:
  // slot: the player window's slot, 1..5, which names the bus name and track ids.
  explicit MediaSession(int slot);

  // The bus name the window owns while it plays.
  QString BusName() const;

  // Each change answers the names of the Player interface's properties it changed.
  // A new play of a channel: a new track, with no stream title or programme yet.
  QStringList Start(const std::string& channel);
  QStringList SetStatus(Status status);
  QStringList SetVolume(int percent);
  QStringList SetStreamTitle(const std::string& title);
  QStringList SetProgramme(const std::string& title);

  Status status() const { return status_; }
  int volume() const { return volume_; }
  // PlayPause: pause while playing, else play.
  bool PlayPausePauses() const { return status_ == Status::kPlaying; }

  QDBusObjectPath TrackId() const;
  QVariantMap Metadata() const;
  // The named Player property's value: PlaybackStatus, Volume or Metadata.
  QVariant Property(const QString& name) const;

 private:
  QStringList MetadataChange(const QVariantMap& before) const;

  int slot_;
  int track_ = 0;
  Status status_ = Status::kStopped;
  int volume_ = 50;
  std::string channel_;
  std::string streamTitle_;
  std::string programme_;
};

}  // namespace mpris
