// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/playback.h"

#include <QTimer>
#include <stdexcept>

#include "platform/core/location_policy.h"
#include "platform/core/stream_failure.h"
#include "platform/core/text.h"
#include "platform/ui/ui.h"
#include "player/engine_choice.h"

namespace qplayer {
namespace {

// Runs an engine event or a timer tick; a failure goes to the default error report.
template <class F>
void Guarded(F&& f) {
  // Catches everything, not only std::exception, so nothing unwinds into the engine's callback or
  // Qt's event dispatch.
  try {
    f();
  } catch (...) {
    qui::ReportException(std::current_exception());
  }
}

}  // namespace

// Only the timers are set up here. No engine exists until StartPlay calls CreateEngines.
Playback::Playback(std::unique_ptr<EngineFactory> engines, QWidget* enginesArea, PlaybackView& view, QObject* parent)
    : QObject(parent),
      factory_(std::move(engines)),
      enginesArea_(enginesArea),
      view_(view),
      tmrTimeOut_(new QTimer(this)),
      tmrBuffering_(new QTimer(this)) {
  tmrTimeOut_->setObjectName("tmrTimeOut");
  tmrTimeOut_->setInterval(kTimeOutMs);
  // Timer ticks go through Guarded just like engine events, so a throw in TimeOut or BufferingTick
  // is reported instead of leaving the event loop.
  connect(tmrTimeOut_, &QTimer::timeout, this, [this] { Guarded([this] { TimeOut(); }); });
  tmrBuffering_->setObjectName("tmrBuffering");
  tmrBuffering_->setInterval(kBufferingMs);
  connect(tmrBuffering_, &QTimer::timeout, this, [this] { Guarded([this] { BufferingTick(); }); });
}

Playback::~Playback() {
  // The timers stop first so no tick runs during destruction. UnInit may rethrow, and a destructor
  // must not let that escape.
  tmrTimeOut_->stop();
  tmrBuffering_->stop();
  try {
    UnInit();
  } catch (...) {
    // The engines are gone either way; nobody is left to tell.
  }
}

// ---- engines

void Playback::CreateEngines() {
  // Engines are made at most once per UnInit. If either exists, both attempts are skipped, so an
  // engine that failed is not retried while the other lives.
  if (realPlayer_ || mediaPlayer_) return;
  try {
    mediaPlayer_ = factory_->CreateMediaPlayer(enginesArea_, this);
    if (!mediaPlayer_) throw std::runtime_error("no engine");
    // EngineMade is inside the try, so a throw from the view drops this engine too, as the view's
    // contract requires.
    view_.EngineMade(kMedia);
    // Each engine made overwrites muted_. With both made, RealPlayer's mute state is the one kept.
    muted_ = mediaPlayer_->GetMute();
    view_.ShowMute(muted_);
  } catch (const std::exception&) {
    mediaPlayer_.reset();
    view_.ReportError(PlayError::kNoMediaPlayer, Text("strNoMedia1") + "\n\n" + Text("strNoReal2"));
  }
  try {
    realPlayer_ = factory_->CreateRealPlayer(enginesArea_, this);
    if (!realPlayer_) throw std::runtime_error("no engine");
    view_.EngineMade(kReal);
    muted_ = realPlayer_->GetMute();
    view_.ShowMute(muted_);
  } catch (const std::exception&) {
    realPlayer_.reset();
    view_.ReportError(PlayError::kNoRealPlayer, Text("strNoReal1") + "\n\n" + Text("strNoReal2"));
  }
}

Playback::Engine Playback::Active() const {
  if (RealActive()) return kReal;
  if (MediaActive()) return kMedia;
  return kNoEngine;
}

QWidget* Playback::Window(Engine engine) const {
  if (engine == kReal) return realPlayer_ ? realPlayer_->Window() : nullptr;
  if (engine == kMedia) return mediaPlayer_ ? mediaPlayer_->Window() : nullptr;
  return nullptr;
}

QSize Playback::ClipSize() {
  if (RealActive()) return {realPlayer_->GetClipWidth(), realPlayer_->GetClipHeight()};
  if (MediaActive()) return {mediaPlayer_->ImageSourceWidth(), mediaPlayer_->ImageSourceHeight()};
  return {};
}

void Playback::SetStretchToFit(bool stretch) {
  if (MediaActive()) mediaPlayer_->SetStretchToFit(stretch);
}

void Playback::FullScreen() {
  if (RealActive())
    realPlayer_->SetFullScreen();
  else if (MediaActive() && mediaPlayer_->PlayState() == kMediaPlaying)
    mediaPlayer_->SetFullScreen(true);
}

// ---- commands

void Playback::StartPlay(const std::string& source) {
  // An empty source replays source_. With both empty there is nothing to open.
  if (source.empty() && source_.empty()) {
    view_.ReportError(PlayError::kOpenFailed, Text("strOpenFailed"));
    return;
  }
  tmrBuffering_->stop();
  failureStatus_.clear();
  // A location from a list is data: what it may not do never reaches an engine.
  if (const std::string scheme = qlocation::Refusal(source.empty() ? source_ : source); !scheme.empty()) {
    if (!source.empty()) source_ = source;
    Stop();
    view_.ReportError(PlayError::kOpenFailed, qtext::FormatText(Text("strNotAllowed"), scheme));
    return;
  }
  CreateEngines();
  if (!source.empty()) source_ = source;
  // Resuming is chosen only from kPaused. The engine then continues without a new source, and the
  // title is kept.
  const bool resume = playState_ == kPaused;
  if (!resume) {
    Stop();
    Title("");
  }

  Status("strOpening");
  view_.ShowOpening(true);
  view_.ShowLogoPage();
  // Cleared so that, when neither engine exists, Active and the event handlers see no engine.
  engine_ = kNoEngine;

  // RealPlayer takes a location IsRealMedia accepts, or any location when Windows Media Player is
  // missing. Otherwise Windows Media Player plays it.
  if (realPlayer_ && (IsRealMedia(source_) || !mediaPlayer_)) {
    engine_ = kReal;
    if (resume) {
      realPlayer_->DoPlayPause();
    } else {
      realPlayer_->SetSource(source_);
      realPlayer_->DoPlay();
    }
  } else if (mediaPlayer_) {
    engine_ = kMedia;
    if (!resume) mediaPlayer_->SetURL(source_);
    mediaPlayer_->Play();
  } else {
    view_.ShowBrand();
    view_.ReportError(PlayError::kNoEngine, "");
    Stop();
    return;
  }

  playState_ = kStarted;
  // The kept mute state and volume are applied again to the engine just chosen.
  Mute(muted_);
  SetVolume(volume_);
  view_.ShowCommands(false, true, true);
  // Runs until a state event from the active engine stops it. After kTimeOutMs (120 s) without
  // one, TimeOut reports the failure and stops.
  tmrTimeOut_->start();
}

void Playback::Stop() {
  tmrTimeOut_->stop();
  tmrBuffering_->stop();
  view_.ShowCommands(true, false, false);
  // A failure's reason stays on the status line in place of the stop text until the next StartPlay
  // clears failureStatus_.
  if (failureStatus_.empty())
    Status("strStop");
  else
    view_.ShowStatus(failureStatus_);
  view_.ShowOpening(false);
  // Only the active engine is told to stop, and Stop works even when no engine exists.
  if (RealActive())
    realPlayer_->DoStop();
  else if (MediaActive())
    mediaPlayer_->Stop();
  view_.ShowLogoPage();
  playState_ = kStopped;
}

// When neither active engine can pause, this returns before any state or view change.
void Playback::Pause() {
  if (RealActive() && realPlayer_->CanPause())
    realPlayer_->DoPause();
  else if (MediaActive() && mediaPlayer_->IsAvailable("Pause"))
    mediaPlayer_->Pause();
  else
    return;
  tmrBuffering_->stop();
  Status("strPaused");
  view_.ShowCommands(true, false, true);
  view_.ShowOpening(false);
  playState_ = kPaused;
}

void Playback::UnInit() {
  // Both engines go even when stopping one fails; the first failure is the result.
  std::exception_ptr failure;
  if (realPlayer_) {
    try {
      realPlayer_->DoStop();
    } catch (...) {
      failure = std::current_exception();
    }
    realPlayer_.reset();
  }
  if (mediaPlayer_) {
    try {
      mediaPlayer_->Stop();
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
    mediaPlayer_.reset();
  }
  if (failure) std::rethrow_exception(failure);
}

void Playback::Mute(bool mute) {
  if (RealActive()) realPlayer_->SetMute(mute);
  if (MediaActive()) {
    mediaPlayer_->SetMute(mute);
    // On unmute, Windows Media Player is given its own current volume again.
    if (!mute) mediaPlayer_->SetVolume(mediaPlayer_->GetVolume());
  }
  muted_ = mute;
  view_.ShowMute(mute);
}

void Playback::SetVolume(int volume) {
  // An out-of-range value changes nothing. A valid one goes to every existing engine, active or
  // not.
  if (volume < 0 || volume > 100) return;
  if (realPlayer_) realPlayer_->SetVolume(volume);
  if (mediaPlayer_) mediaPlayer_->SetVolume(volume);
  volume_ = volume;
  view_.ShowVolume(volume);
}

// ---- engine events

void Playback::CheckPausing() {
  // Nothing here turns Pause back on. Only a later ShowCommands from StartPlay, Stop or Pause does
  // that.
  if ((RealActive() && !realPlayer_->CanPause()) || (MediaActive() && !mediaPlayer_->IsAvailable("Pause")))
    view_.DisablePause();
}

void Playback::PlayingStep(Engine engine) {
  Status("strPlaying");
  view_.ShowPlaying(engine);
}

// Events of the engine that is not the active one are left alone: a stop reported
// late by the engine just left must not stop the one that plays now.

void Playback::OnStateChange(int, int newState) {
  Guarded([&] {
    if (!RealActive()) return;
    // Any state event counts as the engine answering, so the time-out stops here, before the state
    // is handled.
    tmrTimeOut_->stop();
    CheckPausing();
    switch (newState) {
      case kRealStopped: Stop(); break;
      case kRealContacting: Status("strContacting"); break;
      case kRealBuffering: Status("strBuffering"); break;
      case kRealPlaying: PlayingStep(kReal); break;
      // The engine's own pause goes through Pause, which checks CanPause again and updates the
      // view and playState_.
      case kRealPaused: Pause(); break;
    }
  });
}

void Playback::OnShowStatus(const std::string& statusText) {
  Guarded([&] {
    if (!RealActive()) return;
    view_.ShowStatus(statusText);
    // The engine's status lines are the titles the stream names.
    Title(statusText);
  });
}

void Playback::Title(const std::string& title) {
  // A repeated title is not passed on, so a status line repeated by the engine does not show the
  // same title again.
  if (title == title_) return;
  title_ = title;
  view_.ShowTitle(title);
}

void Playback::Failed(PlayError id, long code, const std::string& detail, const std::string& description) {
  const qfailure::Reason reason = qfailure::ReasonOfCode(code);
  // A code that ReasonOfCode cannot map, other than the unknown reason's own code, is reported
  // with the engine's description, or the open-failed text when there is none. failureStatus_ then
  // stays empty.
  if (reason == qfailure::Reason::kUnknown && code != qfailure::CodeOf(reason)) {
    view_.ReportError(id, description.empty() ? Text("strOpenFailed") : description);
    return;
  }
  // The reason's text, filled in with the detail, stays on the status line. It also goes into the
  // report, after the source's address.
  failureStatus_ = qfailure::FillIn(Text(qfailure::TextOf(reason).key), {reason, detail});
  view_.ShowStatus(failureStatus_);
  view_.ReportError(
      id, qtext::FormatText(Text(qfailure::kCannotPlay.key), {qlocation::AddressOf(source_), failureStatus_}));
}

void Playback::OnErrorMessage(long code, const std::string& userString, const std::string& errorString) {
  Guarded([&] {
    if (RealActive()) Failed(PlayError::kRealPlayerError, code, userString, errorString);
  });
}

void Playback::ShowNotice(int notice, int attempt, int attempts) {
  const auto kind = static_cast<qfailure::Notice>(notice);
  // Only the UDP and reconnect notices are shown. Any other value is dropped.
  if (kind != qfailure::Notice::kTryingUdp && kind != qfailure::Notice::kReconnecting) return;
  view_.ShowStatus(qfailure::FillIn(Text(qfailure::TextOf(kind).key), attempt, attempts));
}

void Playback::OnShowNotice(int notice, int attempt, int attempts) {
  Guarded([&] {
    if (RealActive()) ShowNotice(notice, attempt, attempts);
  });
}

void Playback::OnNotice(int notice, int attempt, int attempts) {
  Guarded([&] {
    if (MediaActive()) ShowNotice(notice, attempt, attempts);
  });
}

void Playback::OnPlayStateChange(int newState) {
  Guarded([&] {
    if (!MediaActive()) return;
    tmrTimeOut_->stop();
    CheckPausing();
    switch (newState) {
      case kMediaStopped:
      // Ready counts as stopped, so the view returns to the logo page.
      case kMediaReady: Stop(); break;
      case kMediaBuffering: Status("strBuffering"); break;
      case kMediaWaiting: Status("strWaiting"); break;
      case kMediaPlaying: PlayingStep(kMedia); break;
      case kMediaPaused:
        Pause();
        // Pause returns without acting when Pause is not available, so the paused text is set here
        // either way.
        Status("strPaused");
        break;
    }
  });
}

void Playback::OnBuffering(bool start) {
  Guarded([&] {
    if (!MediaActive()) return;
    if (start) {
      // While buffering, the tick shows the progress every kBufferingMs (100 ms). The end of
      // buffering puts the playing text back.
      tmrBuffering_->start();
    } else {
      tmrBuffering_->stop();
      Status("strPlaying");
    }
  });
}

void Playback::BufferingTick() {
  // A tick arriving after the engine changed stops its own timer.
  if (!MediaActive()) {
    tmrBuffering_->stop();
    return;
  }
  // "%s %d %% ..." with the translated word and the percentage.
  view_.ShowStatus(Text("strBuffering") + " " + std::to_string(mediaPlayer_->BufferingProgress()) + " % ...");
}

void Playback::OnStatusChange() {
  Guarded([&] {
    if (!MediaActive()) return;
    view_.ShowStatus(mediaPlayer_->Status());
    Title(mediaPlayer_->Title());
  });
}

void Playback::OnError() {
  Guarded([&] {
    if (!MediaActive()) return;
    EngineError error;
    // When no error can be read, a default EngineError is reported.
    if (!mediaPlayer_->NewestError(&error)) error = {};
    Failed(PlayError::kMediaPlayerError, error.code, error.context, error.description);
  });
}

void Playback::TimeOut() {
  // The timer stops first so one time-out gives one report, followed by the normal Stop.
  tmrTimeOut_->stop();
  view_.ReportError(PlayError::kTimeOut, Text("strTimeOut1") + "\n\n" + Text("strTimeOut2"));
  Stop();
}

}  // namespace qplayer
