// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engines/core.h"

#include <mpv/client.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QStringDecoder>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>
#include <QtGlobal>
#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "net/stream_probe.h"
#include "platform/core/location_options.h"
#include "platform/core/location_policy.h"
#include "platform/core/text.h"
#include "platform/engines/renderer.h"

namespace qmpv {

namespace {

// Ids of the observed properties, carried in reply_userdata.
enum Observed : uint64_t {
  kPause = 1,
  kPausedForCache,
  kCacheBuffering,
  kWidth,
  kHeight,
  kIcyTitle,
  kDuration,
};

void SetOption(mpv_handle* h, const char* name, const char* value) {
  mpv_set_option_string(h, name, value);
}

// Settings of an embedded player that plays internet streams. Each says why.
void ApplyStreamingOptions(mpv_handle* h, bool headless) {
  // Embedded: no terminal output, no user configuration or scripts that could change
  // how the player behaves, no key bindings or on-screen controller of mpv's own.
  SetOption(h, "terminal", "no");
  SetOption(h, "config", "no");
  SetOption(h, "load-scripts", "no");
  SetOption(h, "osc", "no");
  SetOption(h, "load-stats-overlay", "no");
  SetOption(h, "load-osd-console", "no");
  SetOption(h, "input-default-bindings", "no");
  SetOption(h, "input-vo-keyboard", "no");
  SetOption(h, "osd-level", "0");
  // Stay alive between streams instead of quitting after the first.
  SetOption(h, "idle", "yes");
  // A dead server gives an error after 15 s instead of mpv's 60 s.
  SetOption(h, "network-timeout", "15");
  // Up to five players may run at once; mpv's default of 150 MiB ahead and 50 MiB
  // behind per player would let them hold 1 GiB. Live streams never seek back far.
  SetOption(h, "demuxer-max-bytes", "32MiB");
  SetOption(h, "demuxer-max-back-bytes", "4MiB");
  // Hardware decoding where it is known to work, software everywhere else.
  SetOption(h, "hwdec", "auto-safe");
  // The youtube-dl hook would start an external program for every web address.
  SetOption(h, "ytdl", "no");
  // Servers see who asks.
  SetOption(h, "user-agent", location_options::kPlayerAgent);
  SetOption(h, "audio-client-name", "Quillon");
  // A radio stream's cover art is no video: the clip size of radio stays 0 x 0.
  SetOption(h, "audio-display", "no");
  // The volume scale ends at 100, as both engines' volume does.
  SetOption(h, "volume-max", "100");
  // Video goes through the render API into our own window. Tests without sound or
  // video replace the outputs through the environment.
  if (headless) {
    SetOption(h, "vo", "null");
    SetOption(h, "ao", "null");
    return;
  }
  const char* vo = std::getenv("QUILLON_MPV_VO");
  SetOption(h, "vo", vo && *vo ? vo : "libmpv");
  const char* ao = std::getenv("QUILLON_MPV_AO");
  if (ao && *ao) SetOption(h, "ao", ao);
}

bool UsesRenderApi(bool headless) {
  if (headless) return false;
  const char* vo = std::getenv("QUILLON_MPV_VO");
  return !vo || !*vo || std::strcmp(vo, "libmpv") == 0;
}

// The request headers a location's options ask for, set before each load: libmpv
// keeps them from one load to the next.
void SetHeaders(mpv_handle* h, const location_options::Headers& headers) {
  const char* agent = headers.agent.empty() ? location_options::kPlayerAgent : headers.agent.c_str();
  mpv_set_property_async(h, 0, "user-agent", MPV_FORMAT_STRING, &agent);
  const char* referrer = headers.referrer.c_str();
  mpv_set_property_async(h, 0, "referrer", MPV_FORMAT_STRING, &referrer);
  std::vector<mpv_node> items(headers.others.size());
  for (size_t i = 0; i < items.size(); ++i) {
    items[i].format = MPV_FORMAT_STRING;
    items[i].u.string = const_cast<char*>(headers.others[i].c_str());
  }
  mpv_node_list list{int(items.size()), items.data(), nullptr};
  mpv_node node{};
  node.format = MPV_FORMAT_NODE_ARRAY;
  node.u.list = &list;
  mpv_set_property_async(h, 0, "http-header-fields", MPV_FORMAT_NODE, &node);
}

bool IsRtsp(const std::string& address) {
  const std::string scheme = qlocation::SchemeOf(address);
  return scheme == "rtsp" || scheme == "rtsps";
}

}  // namespace

QString FailureText(const std::string& location, const qfailure::Failure& failure) {
  return QString::fromUtf8(
      qtext::FormatText(qfailure::kCannotPlay.text, {location, qfailure::DefaultSentence(failure)}).c_str());
}

QString MetadataText(const char* bytes) {
  if (!bytes) return {};
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8(QByteArrayView(bytes));
  if (utf8.hasError()) text = QString::fromLatin1(bytes);
  return text;
}

std::unique_ptr<Core> Core::Create(QString* error, bool headless) {
  // libmpv refuses to start unless numbers are formatted the C way; Qt may have set
  // the user's locale.
  std::setlocale(LC_NUMERIC, "C");
  mpv_handle* h = mpv_create();
  if (!h) {
    *error = "The media player library could not be started.";
    return nullptr;
  }
  ApplyStreamingOptions(h, headless);
  const int rc = mpv_initialize(h);
  if (rc < 0) {
    *error = QString("The media player library could not be started: %1.").arg(mpv_error_string(rc));
    mpv_terminate_destroy(h);
    return nullptr;
  }
  std::unique_ptr<Core> core(new Core(h));
  if (UsesRenderApi(headless)) {
    // The render context must exist before anything plays, or video fails to start.
    core->renderer_ = Renderer::Create(h, error);
    if (!core->renderer_) return nullptr;
  }
  return core;
}

Core::Core(mpv_handle* handle)
    : handle_(handle),
      retry_timer_(new QTimer(this)),
      stall_timer_(new QTimer(this)),
      token_(std::make_shared<Core*>(this)) {
  retry_timer_->setSingleShot(true);
  stall_timer_->setSingleShot(true);
  stall_timer_->setInterval(kStallMs);
  connect(stall_timer_, &QTimer::timeout, this, &Core::CheckStall);
  mpv_observe_property(handle_, kPause, "pause", MPV_FORMAT_FLAG);
  mpv_observe_property(handle_, kPausedForCache, "paused-for-cache", MPV_FORMAT_FLAG);
  mpv_observe_property(handle_, kCacheBuffering, "cache-buffering-state", MPV_FORMAT_INT64);
  mpv_observe_property(handle_, kWidth, "dwidth", MPV_FORMAT_INT64);
  mpv_observe_property(handle_, kHeight, "dheight", MPV_FORMAT_INT64);
  mpv_observe_property(handle_, kIcyTitle, "metadata/by-key/icy-title", MPV_FORMAT_STRING);
  mpv_observe_property(handle_, kDuration, "duration", MPV_FORMAT_DOUBLE);
  mpv_set_wakeup_callback(handle_, &Core::Wakeup, this);
}

Core::~Core() {
  token_.reset();
  mpv_set_wakeup_callback(handle_, nullptr, nullptr);
  renderer_.reset();
  mpv_terminate_destroy(handle_);
}

void Core::Wakeup(void* self) {
  // Runs on any libmpv thread, possibly with libmpv's lock held: only post.
  QMetaObject::invokeMethod(static_cast<Core*>(self), &Core::Drain, Qt::QueuedConnection);
}

void Core::Drain() {
  // A listener may stop, replace or destroy this player from inside a signal.
  QPointer<Core> alive(this);
  for (;;) {
    mpv_event* event = mpv_wait_event(handle_, 0);
    if (event->event_id == MPV_EVENT_NONE) break;
    Handle(*event);
    if (!alive) return;
    if (!failure_pending_) Update();
    if (!alive || !TellNotice()) return;
  }
  if (!failure_pending_) {
    Update();
    return;
  }
  if (!reason_known_ && !probing_) FindReason();
  if (reason_known_) ReportFailure();
}

bool Core::TellNotice() {
  if (!notice_) return true;
  const auto [notice, attempt, attempts] = *notice_;
  notice_.reset();
  QPointer<Core> alive(this);
  emit Noticed(notice, attempt, attempts);
  return alive;
}

void Core::ReportFailure() {
  failure_pending_ = false;
  QPointer<Core> alive(this);
  // A refusal names the scheme; the address itself is what may not be shown as playable.
  emit Failed(failure_.reason == qfailure::Reason::kNotAllowed ? qtext::ToQ(qfailure::DefaultSentence(failure_))
                                                               : FailureText(address_, failure_));
  if (alive) Update();
}

void Core::FindReason() {
  using qfailure::Reason;
  const std::string scheme = qlocation::SchemeOf(address_);
  reason_known_ = true;
  if (scheme.empty() || scheme == "file") {
    const QString path = scheme.empty() ? QString::fromLocal8Bit(address_.c_str())
                                        : QUrl(QString::fromStdString(address_)).toLocalFile();
    failure_ = {QFileInfo(path).isFile() ? Reason::kFormat : Reason::kNoFile, {}};
    return;
  }
  if (scheme == "av") {
    failure_ = {Reason::kFormat, {}};
    return;
  }
  // libmpv gave up on a server that never answered: asking again would only wait as long.
  if (!loaded_ && opened_.elapsed() >= (kNetworkTimeoutSec - 1) * 1000) {
    failure_ = {Reason::kNoAnswer, std::to_string(kNetworkTimeoutSec)};
    return;
  }
  reason_known_ = false;
  probing_ = true;
  QThreadPool::globalInstance()->start(
      [token = std::weak_ptr<Core*>(token_), generation = generation_, location = location_] {
        const qfailure::Failure found = qnet::ProbeStream(location, kProbeTimeoutSec);
        // The answer goes to the GUI thread, where the core is found again if it still lives.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [token, generation, found] {
          if (const auto core = token.lock()) (*core)->ReasonFound(generation, found);
        });
      });
}

void Core::ReasonFound(unsigned generation, const qfailure::Failure& failure) {
  if (generation != generation_ || !failure_pending_) return;
  probing_ = false;
  reason_known_ = true;
  failure_ = failure;
  // The server answers as it should, yet the stream that played did not come back.
  using qfailure::Reason;
  if (reconnects_ > 0 && (failure.reason == Reason::kFormat || failure.reason == Reason::kUnknown))
    failure_ = {Reason::kBrokeOff, {}};
  ReportFailure();
}

void Core::Handle(const mpv_event& event) {
  switch (event.event_id) {
    case MPV_EVENT_START_FILE:
      model_.FileStarted(static_cast<mpv_event_start_file*>(event.data)->playlist_entry_id);
      break;
    case MPV_EVENT_FILE_LOADED:
      // The server answered: RTSP over TCP works.
      if (!retry_pending_) retry_timer_->stop();
      model_.FileLoaded();
      break;
    case MPV_EVENT_PLAYBACK_RESTART:
      // The size's property change may still be queued behind this event; whoever
      // hears "playing" asks for the clip size at once, so read it now.
      RefreshVideoSize();
      loaded_ = true;
      live_ = !duration_known_;
      reconnects_ = 0;
      model_.PlaybackRestarted();
      break;
    case MPV_EVENT_END_FILE: {
      const auto* end = static_cast<mpv_event_end_file*>(event.data);
      if (end->reason == MPV_END_FILE_REASON_REDIRECT) break;
      if (!model_.FileEnded(end->playlist_entry_id)) break;
      stall_timer_->stop();
      const bool error = end->reason == MPV_END_FILE_REASON_ERROR;
      // A live stream has no end of its own: its end is a break.
      if ((error || (end->reason == MPV_END_FILE_REASON_EOF && loaded_ && live_)) && Retry()) break;
      if (error || (end->reason == MPV_END_FILE_REASON_EOF && reconnects_ > 0)) {
        failure_pending_ = true;
        reason_known_ = false;
        failure_ = {};
      } else if (end->reason == MPV_END_FILE_REASON_EOF) {
        emit Finished();
      }
      break;
    }
    case MPV_EVENT_PROPERTY_CHANGE:
      HandleProperty(event);
      break;
    default:
      break;
  }
}

bool Core::Retry() {
  if (IsRtsp(address_) && !udp_ && !loaded_) {
    model_.Retrying();
    TryUdp();
    return true;
  }
  if (!(loaded_ && live_) && reconnects_ == 0) return false;
  if (reconnects_ >= kReconnects) return false;
  Reconnect(++reconnects_);
  return true;
}

void Core::TryUdp() {
  udp_ = true;
  retry_timer_->stop();
  Load();
  notice_ = {qfailure::Notice::kTryingUdp, 0, 0};
}

void Core::Reconnect(int attempt) {
  model_.Retrying();
  loaded_ = false;
  retry_pending_ = true;
  retry_timer_->disconnect();
  connect(retry_timer_, &QTimer::timeout, this, [this] {
    retry_pending_ = false;
    Load();
  });
  retry_timer_->start(ReconnectWaitMs(attempt));
  notice_ = {qfailure::Notice::kReconnecting, attempt, kReconnects};
}

void Core::CheckStall() {
  if (!loaded_ || !live_ || phase() != Phase::Buffering) return;
  // The stream that stalled is dropped; its end, arriving later, belongs to no one.
  const char* args[] = {"stop", nullptr};
  mpv_command_async(handle_, 0, args);
  if (!Retry()) return;
  QPointer<Core> alive(this);
  Update();
  if (alive) TellNotice();
}

void Core::HandleProperty(const mpv_event& event) {
  const auto* prop = static_cast<mpv_event_property*>(event.data);
  const bool has = prop->format != MPV_FORMAT_NONE && prop->data;
  switch (event.reply_userdata) {
    case kPause:
      model_.SetPaused(has && *static_cast<int*>(prop->data));
      break;
    case kPausedForCache: {
      const bool waiting = has && *static_cast<int*>(prop->data);
      model_.SetPausedForCache(waiting);
      if (waiting && loaded_ && live_)
        stall_timer_->start();
      else
        stall_timer_->stop();
      break;
    }
    case kDuration:
      duration_known_ = has;
      break;
    case kCacheBuffering: {
      const int percent = has ? int(std::clamp<int64_t>(*static_cast<int64_t*>(prop->data), 0, 100)) : 0;
      if (percent != cache_percent_) {
        cache_percent_ = percent;
        if (phase() == Phase::Buffering) emit BufferingProgressChanged(percent);
      }
      break;
    }
    case kWidth:
    case kHeight: {
      const int value = has ? int(*static_cast<int64_t*>(prop->data)) : 0;
      int& field = event.reply_userdata == kWidth ? video_width_ : video_height_;
      if (value != field) {
        field = value;
        emit VideoSizeChanged(video_width_, video_height_);
      }
      break;
    }
    case kIcyTitle: {
      const QString title = has ? MetadataText(*static_cast<char**>(prop->data)).trimmed() : QString();
      if (title != title_) {
        title_ = title;
        emit TitleChanged(title_);
      }
      break;
    }
    default:
      break;
  }
}

void Core::RefreshVideoSize() {
  int64_t w = 0, h = 0;
  if (mpv_get_property(handle_, "dwidth", MPV_FORMAT_INT64, &w) < 0) w = 0;
  if (mpv_get_property(handle_, "dheight", MPV_FORMAT_INT64, &h) < 0) h = 0;
  if (int(w) == video_width_ && int(h) == video_height_) return;
  video_width_ = int(w);
  video_height_ = int(h);
  emit VideoSizeChanged(video_width_, video_height_);
}

void Core::Update() {
  const Phase now = model_.phase();
  if (now == reported_) return;
  const Phase old = reported_;
  reported_ = now;
  emit PhaseChanged(old, now);
}

void Core::CancelPending() {
  ++generation_;
  failure_pending_ = false;
  reason_known_ = false;
  probing_ = false;
  retry_pending_ = false;
  notice_.reset();
  retry_timer_->stop();
  stall_timer_->stop();
}

void Core::Open(const std::string& location) {
  CancelPending();
  location_ = location;
  // The options after '|' are for the request, not part of what libmpv opens.
  const auto parts = location_options::Split(location);
  address_ = parts.address;
  reconnects_ = 0;
  udp_ = false;
  // Whatever the caller checked, a location that may not play never reaches libmpv:
  // libmpv itself guards only the entries of playlists it reads.
  if (const std::string scheme = qlocation::Refusal(address_); !scheme.empty()) {
    Stop();
    failure_ = {qfailure::Reason::kNotAllowed, scheme};
    failure_pending_ = true;
    reason_known_ = true;
    // Told after the call returns, as every other failure is.
    QMetaObject::invokeMethod(this, &Core::Drain, Qt::QueuedConnection);
    return;
  }
  if (auto headers = location_options::HeadersOf(parts.options); headers != headers_) {
    headers_ = std::move(headers);
    SetHeaders(handle_, headers_);
  }
  // mpv keeps the pause flag from one file to the next. Requests run in order: the
  // flag is cleared before the load starts, without waiting for the player here.
  int no = 0;
  mpv_set_property_async(handle_, 0, "pause", MPV_FORMAT_FLAG, &no);
  Load();
}

void Core::Load() {
  loaded_ = false;
  live_ = false;
  duration_known_ = false;
  const bool rtsp = IsRtsp(address_);
  if (rtsp) {
    const char* transport = udp_ ? "udp" : "tcp";
    mpv_set_property_async(handle_, 0, "rtsp-transport", MPV_FORMAT_STRING, &transport);
  }
  const char* args[] = {"loadfile", address_.c_str(), "replace", nullptr};
  if (mpv_command_async(handle_, 0, args) < 0) return;
  model_.LoadRequested();
  opened_.start();
  if (rtsp && !udp_) {
    // A server that takes TCP answers at once; one that never does is tried over UDP.
    retry_timer_->disconnect();
    connect(retry_timer_, &QTimer::timeout, this, [this] {
      if (loaded_ || udp_ || phase() != Phase::Opening) return;
      TryUdp();
      Drain();
    });
    retry_timer_->start(kRtspTcpWaitMs);
  }
}

void Core::Stop() {
  CancelPending();
  const char* args[] = {"stop", nullptr};
  mpv_command_async(handle_, 0, args);
  model_.StopRequested();
  // A wait between reconnects has no media that could end: the stop is told from here.
  QMetaObject::invokeMethod(this, &Core::Drain, Qt::QueuedConnection);
}

void Core::SetPaused(bool paused) {
  int flag = paused;
  mpv_set_property(handle_, "pause", MPV_FORMAT_FLAG, &flag);
}

void Core::SetMute(bool mute) {
  int flag = mute;
  mpv_set_property(handle_, "mute", MPV_FORMAT_FLAG, &flag);
}

bool Core::Mute() const {
  int flag = 0;
  mpv_get_property(handle_, "mute", MPV_FORMAT_FLAG, &flag);
  return flag;
}

void Core::SetVolume(int volume) {
  double value = std::clamp(volume, 0, 100);
  mpv_set_property(handle_, "volume", MPV_FORMAT_DOUBLE, &value);
}

int Core::Volume() const {
  double value = 0;
  mpv_get_property(handle_, "volume", MPV_FORMAT_DOUBLE, &value);
  return int(value + 0.5);
}

int Core::BufferingProgress() const {
  switch (phase()) {
    case Phase::Playing:
    case Phase::Paused: return 100;
    case Phase::Buffering: return cache_percent_;
    default: return 0;
  }
}

}  // namespace qmpv
