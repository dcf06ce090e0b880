// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One libmpv player as a streaming player needs it: the handle with its settings,
// its events drained on the GUI thread, the play phase worked out from them, the
// video renderer, and the now-playing title of a radio stream. Both engines are
// built on it and only translate it into their own terms.
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <tuple>

#include "platform/core/location_options.h"
#include "platform/core/stream_failure.h"
#include "platform/engines/play_model.h"

struct mpv_handle;
struct mpv_event;
class QTimer;

namespace qmpv {

class Renderer;

// The text a user reads when a location cannot be played: its address and the reason
// in the default language.
QString FailureText(const std::string& location, const qfailure::Failure& failure);

// Stream metadata as text: UTF-8 when it is valid UTF-8, else Latin-1, which is what
// radio servers that send anything else mostly send.
QString MetadataText(const char* bytes);

class Core : public QObject {
  Q_OBJECT

 public:
  // Null with *error set when libmpv cannot be started. A headless player has neither
  // picture nor sound: it only finds out whether a stream plays.
  static std::unique_ptr<Core> Create(QString* error, bool headless = false);
  ~Core() override;

  // How long a server may stay silent, and how long the reason of a failure is asked.
  static constexpr int kNetworkTimeoutSec = 15;
  static constexpr int kProbeTimeoutSec = 5;
  // An RTSP server silent on TCP this long is tried over UDP.
  static constexpr int kRtspTcpWaitMs = 4000;
  // A live stream that broke off is opened again this many times, after growing waits.
  static constexpr int kReconnects = 5;
  static int ReconnectWaitMs(int attempt) { return 2000 * attempt; }
  // A live stream waiting this long for data counts as broken off.
  static constexpr int kStallMs = 10000;

  // Plays the location from its start, replacing whatever plays. Options after '|'
  // become the request's headers.
  void Open(const std::string& location);
  void Stop();
  void SetPaused(bool paused);

  void SetMute(bool mute);
  bool Mute() const;
  // 0..100; values outside are clamped.
  void SetVolume(int volume);
  int Volume() const;

  Phase phase() const { return model_.phase(); }
  bool HasMedia() const { return model_.HasMedia(); }
  // The location of the last Open.
  const std::string& location() const { return location_; }
  // Displayed picture size after aspect correction; 0 x 0 without video.
  int VideoWidth() const { return video_width_; }
  int VideoHeight() const { return video_height_; }
  // Percent of the buffer filled while buffering; 100 while playing.
  int BufferingProgress() const;
  // What the stream says is playing now (ICY title of a radio stream); may be empty.
  const QString& Title() const { return title_; }
  // Why the last media failed, as Failed told it.
  const qfailure::Failure& failure() const { return failure_; }

  // Null when video output was replaced by the environment (tests without video).
  Renderer* renderer() const { return renderer_.get(); }
  mpv_handle* handle() const { return handle_; }

 signals:
  void PhaseChanged(qmpv::Phase old_phase, qmpv::Phase new_phase);
  // The current media failed to load or broke off; the text is for the user and
  // failure() holds its reason. The phase change to Stopped follows.
  void Failed(const QString& text);
  // The player tries again: over UDP, or a reconnect (attempt of attempts).
  void Noticed(qfailure::Notice notice, int attempt, int attempts);
  // The current media played to its end; the phase change to Stopped follows.
  void Finished();
  void TitleChanged(const QString& title);
  void VideoSizeChanged(int width, int height);
  void BufferingProgressChanged(int percent);

 private:
  explicit Core(mpv_handle* handle);
  static void Wakeup(void* self);
  void Drain();
  void Handle(const mpv_event& event);
  void HandleProperty(const mpv_event& event);
  void RefreshVideoSize();
  void Update();  // reports the phase when it changed
  void Load();    // sends the current location to libmpv
  void Ended(int reason);
  bool Retry();   // tries UDP or a reconnect instead of failing; false when neither is left
  void TryUdp();
  // Tells the notice that waited for its phase change; false when a listener destroyed the player.
  bool TellNotice();
  void Reconnect(int attempt);
  void CheckStall();
  void FindReason();
  void ReasonFound(unsigned generation, const qfailure::Failure& failure);
  void ReportFailure();
  void CancelPending();

  mpv_handle* handle_;
  std::unique_ptr<Renderer> renderer_;
  PlayModel model_;
  Phase reported_ = Phase::Stopped;
  std::string location_;
  std::string address_;  // the location without its options
  // A failure waits to be told until its reason is known.
  bool failure_pending_ = false;
  bool reason_known_ = false;
  qfailure::Failure failure_;
  bool probing_ = false;
  bool loaded_ = false;          // the current load got as far as its first frame
  bool duration_known_ = false;  // the current load has a known end
  bool live_ = false;            // it played without a known end
  bool udp_ = false;             // RTSP goes over UDP for this location
  bool retry_pending_ = false;   // waiting to reconnect
  location_options::Headers headers_;
  // What to tell once the phase change it goes with is told.
  std::optional<std::tuple<qfailure::Notice, int, int>> notice_;
  int reconnects_ = 0;    // attempts made since it last played
  unsigned generation_ = 0;  // counts opens and stops; a reason found for an older one is dropped
  QElapsedTimer opened_;
  QTimer* retry_timer_;   // the wait before a reconnect, or for RTSP over TCP
  QTimer* stall_timer_;
  // A probe on a worker thread finds this core through the token while it lives.
  std::shared_ptr<Core*> token_;
  int video_width_ = 0;
  int video_height_ = 0;
  int cache_percent_ = 0;
  QString title_;
};

}  // namespace qmpv
