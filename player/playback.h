// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Playback: plays one stream at a time over the RealPlayer and Windows Media Player
// engines, chosen by the location. It makes the engines, keeps the play state, the
// time-out and buffering timers, listens to the engines' events, and tells its view
// what to show: status texts, which commands may run, the opening look, which
// engine's window plays, and the errors the host hears. It draws nothing itself.
//
// Commands may throw the engine's failure (a std::exception with the text of what
// failed); the steps already done stay done. Engine events and timer ticks never let
// a failure escape: it goes to the default error report.
#include <QObject>
#include <QSize>
#include <memory>
#include <string>

#include "player/engines.h"

class QTimer;

namespace qplayer {

// The ids the host's OnError carries; hosts tell the errors apart by these numbers.
enum class PlayError : int {
  kNoRealPlayer = 0,
  kNoMediaPlayer = 1,
  kNoEngine = 2,
  // Nothing to play, or a location that may not play.
  kOpenFailed = 3,
  kTimeOut = 4,
  kRealPlayerError = 5,
  kMediaPlayerError = 6,
};

// What the playback shows; the player form draws it.
class PlaybackView {
 public:
  enum Engine { kNoEngine = -1, kReal = 0, kMedia = 1 };

  virtual ~PlaybackView() = default;
  // A language text of the view, by its key (strOpening, ...).
  virtual std::string Text(const std::string& key) const = 0;
  virtual void ShowStatus(const std::string& text) = 0;
  // The title the stream names now (a radio stream's ICY title); "" when it names
  // none or a new play starts.
  virtual void ShowTitle(const std::string& title) = 0;
  // Nothing could play: the status line names the brand again.
  virtual void ShowBrand() = 0;
  virtual void ShowCommands(bool play, bool pause, bool stop) = 0;
  // The active engine cannot pause; Pause stays off until the commands are shown anew.
  virtual void DisablePause() = 0;
  virtual void ShowOpening(bool opening) = 0;
  // The logo page over the video area, every engine window hidden.
  virtual void ShowLogoPage() = 0;
  // The engine plays: its window takes the place of the logo page.
  virtual void ShowPlaying(Engine engine) = 0;
  virtual void ShowMute(bool muted) = 0;
  virtual void ShowVolume(int volume) = 0;
  // A new engine, whose window the view places; a failure here counts as the
  // engine's, which is then dropped.
  virtual void EngineMade(Engine engine) = 0;
  virtual void ReportError(PlayError id, const std::string& text) = 0;
};

class Playback : public QObject, private RealPlayerEvents, private MediaPlayerEvents {
  Q_OBJECT

 public:
  enum PlayState { kStopped = 0, kPaused = 1, kStarted = 2 };
  using Engine = PlaybackView::Engine;
  static constexpr Engine kNoEngine = PlaybackView::kNoEngine;
  static constexpr Engine kReal = PlaybackView::kReal;
  static constexpr Engine kMedia = PlaybackView::kMedia;
  static constexpr int kTimeOutMs = 120000;
  static constexpr int kBufferingMs = 100;
  static constexpr int kStartVolume = 50;

  // The engines come from the factory and live in enginesArea; the view outlives
  // the playback. The timers tmrTimeOut and tmrBuffering are its children.
  Playback(std::unique_ptr<EngineFactory> engines, QWidget* enginesArea, PlaybackView& view,
           QObject* parent = nullptr);
  ~Playback() override;

  // Plays source, or the last source when it is "", or resumes a pause.
  void StartPlay(const std::string& source);
  void Stop();
  // Does nothing when the active engine cannot pause.
  void Pause();
  // Lets both engines go; the next StartPlay makes them again.
  void UnInit();
  void Mute(bool mute);
  // 0..100; any other value is ignored.
  void SetVolume(int volume);
  bool Muted() const { return muted_; }
  int Volume() const { return volume_; }

  // The engine StartPlay chose last, whether or not it still exists.
  Engine ActiveEngine() const { return engine_; }
  // That engine while it exists, kNoEngine otherwise.
  Engine Active() const;
  // An engine's window; null without the engine.
  QWidget* Window(Engine engine) const;
  // The picture's size as the active engine reports it.
  QSize ClipSize();
  // Windows Media Player stretches its picture to its window or keeps the clip's
  // size; RealPlayer keeps the aspect itself.
  void SetStretchToFit(bool stretch);
  // RealPlayer goes full screen at once, Windows Media Player only while it plays.
  void FullScreen();

  int PlayStateValue() const { return playState_; }
  const std::string& Source() const { return source_; }
  RealPlayer* RealPlayerEngine() const { return realPlayer_.get(); }
  MediaPlayer* MediaPlayerEngine() const { return mediaPlayer_.get(); }

 private:
  // RealPlayerEvents
  void OnStateChange(int oldState, int newState) override;
  void OnShowStatus(const std::string& statusText) override;
  void OnErrorMessage(long code, const std::string& userString, const std::string& errorString) override;
  void OnShowNotice(int notice, int attempt, int attempts) override;
  // MediaPlayerEvents
  void OnPlayStateChange(int newState) override;
  void OnBuffering(bool start) override;
  void OnStatusChange() override;
  void OnError() override;
  void OnNotice(int notice, int attempt, int attempts) override;
  void ShowNotice(int notice, int attempt, int attempts);

  bool RealActive() const { return engine_ == kReal && realPlayer_; }
  bool MediaActive() const { return engine_ == kMedia && mediaPlayer_; }
  std::string Text(const std::string& key) const { return view_.Text(key); }
  void Status(const std::string& key) { view_.ShowStatus(Text(key)); }
  // Tells the view a new title the stream names.
  void Title(const std::string& title);
  // Reports an engine's failure: in the user's language when its code names a reason,
  // else the engine's own text; the status line keeps the reason until the next play.
  void Failed(PlayError id, long code, const std::string& detail, const std::string& description);
  void CreateEngines();
  void CheckPausing();
  void PlayingStep(Engine engine);
  void BufferingTick();
  void TimeOut();

  std::unique_ptr<EngineFactory> factory_;
  QWidget* enginesArea_;
  PlaybackView& view_;
  std::unique_ptr<RealPlayer> realPlayer_;
  std::unique_ptr<MediaPlayer> mediaPlayer_;
  std::string source_;
  int playState_ = kStopped;
  Engine engine_ = kReal;
  std::string failureStatus_;  // the reason of the last failure, shown once stopped
  std::string title_;          // the title the stream names now
  bool muted_ = false;
  int volume_ = kStartVolume;
  QTimer* tmrTimeOut_;
  QTimer* tmrBuffering_;
};

}  // namespace qplayer
