// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A player window on the session bus as an MPRIS 2 player: the bus name of its
// session (org.mpris.MediaPlayer2.quillon.window<slot>) on a connection of its own,
// the object /org/mpris/MediaPlayer2 with the interfaces org.mpris.MediaPlayer2 and
// org.mpris.MediaPlayer2.Player. A thin layer: the state is the MediaSession's, and
// the commands are the window's.
//
// The window is on the bus while its session is not stopped; Update joins or leaves
// and announces changed properties with org.freedesktop.DBus.Properties'
// PropertiesChanged. Without a session bus nothing joins and nothing is reported.
#include <QDBusConnection>
#include <QObject>
#include <functional>
#include <optional>

#include "app/media_session.h"

namespace mpris {

// What the bus asks of the window.
struct Commands {
  std::function<void()> play;
  std::function<void()> pause;
  std::function<void()> stop;
  std::function<void(int percent)> setVolume;
  std::function<void()> raise;
};

class MprisBus : public QObject {
  Q_OBJECT

 public:
  MprisBus(const MediaSession& session, Commands commands, QObject* parent = nullptr);
  ~MprisBus() override;

  // Follows the session: on the bus while it plays or is paused, off it when stopped;
  // changed names the Player properties to announce.
  void Update(const QStringList& changed);
  bool OnBus() const { return connection_.has_value(); }

  const MediaSession& session() const { return session_; }
  const Commands& commands() const { return commands_; }

 private:
  // True when the window joined now (its properties need no announcement).
  bool Join();
  void Leave();

  const MediaSession& session_;
  Commands commands_;
  QObject* object_;
  std::optional<QDBusConnection> connection_;
};

}  // namespace mpris
