// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/com_engines.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <stdexcept>

#include "platform/com/com.h"
#include "platform/engines/presence.h"
#include "platform/engines/real_audio.h"
#include "platform/engines/wmp_player.h"

namespace qplayer {
namespace {

using qcom::Variant;

// Calls on one automation object by dispid; a failure throws with the text the user
// sees, the engine's own description when it gives one.
class Automation {
 public:
  explicit Automation(IDispatch* disp) : disp_(disp) {}

  // Get and Call share Run and differ only in the dispatch flag.
  Variant Get(DISPID id, const std::vector<Variant>& args = {}) const { return Run(id, DISPATCH_PROPERTYGET, args); }
  // Goes through PutProperty rather than Run; a failure throws ComError with the HRESULT and the
  // engine's description when it gives one.
  void Put(DISPID id, const Variant& value) const {
    std::string error;
    const HRESULT hr = qcom::PutProperty(disp_.get(), id, value, &error);
    if (FAILED(hr)) throw qcom::ComError(hr, error);
  }
  Variant Call(DISPID id, const std::vector<Variant>& args = {}) const { return Run(id, DISPATCH_METHOD, args); }
  // A property that is an object of its own: controls, settings, currentMedia, ...
  Automation Object(DISPID id, const std::vector<Variant>& args = {}) const {
    // A result that is not VT_DISPATCH, or holds a null object, throws E_NOINTERFACE, so a caller
    // never gets an Automation without an object.
    const Variant v = Get(id, args);
    if (v.vt() != VT_DISPATCH || !v.raw().pdispVal) throw qcom::ComError(E_NOINTERFACE);
    return Automation(v.raw().pdispVal);
  }

 private:
  // Only FAILED codes throw, so success codes such as S_FALSE return the result normally.
  Variant Run(DISPID id, WORD kind, const std::vector<Variant>& args) const {
    Variant result;
    std::string error;
    const HRESULT hr = qcom::Invoke(disp_.get(), id, kind, args, &result, &error);
    if (FAILED(hr)) throw qcom::ComError(hr, error);
    return result;
  }

  qcom::ComPtr<IDispatch> disp_;
};

// One engine control hosted in the video area. An engine may be let go from inside
// one of its own events (the host closes the window from a message box of an error):
// the host then outlives the event and goes from the event loop.
class HostedEngine {
 public:
  using Events = std::function<void(DISPID id, const qcom::DispArgs& args)>;

  HostedEngine(const CLSID& clsid, const IID& eventsIid, QWidget* parent, Events events)
      : host_(std::make_unique<qcom::ControlHost>(clsid, eventsIid)), state_(std::make_shared<State>()) {
    state_->events = std::move(events);
    // The sink captures its own share of State, not this, so it stays usable if the HostedEngine
    // is destroyed during an event; once events is null every later event is ignored.
    host_->Bind({}, [state = state_](DISPID id, const qcom::DispArgs& args) {
      if (!state->events) return;
      // Counts events in progress for the destructor; the guard's destructor lowers the count on
      // every exit, a throw from the handler included.
      struct Depth {
        int& n;
        explicit Depth(int& d) : n(++d) {}
        ~Depth() { --n; }
      } inEvent(state->depth);
      state->events(id, args);
    });
    // Activated over the parent's whole rect, and hidden from the start.
    window_ = host_->Activate(parent, parent->rect());
    window_->hide();
  }

  ~HostedEngine() {
    // Cleared first so that no further event reaches an owner that is being destroyed.
    state_->events = nullptr;
    if (window_) window_->hide();
    // Inside one of its own events (depth above zero) the host is released to a zero-delay timer
    // and deleted from the event loop after the event returns; otherwise unique_ptr deletes it
    // here.
    if (state_->depth > 0) QTimer::singleShot(0, [host = host_.release()] { delete host; });
  }

  QWidget* Window() const { return window_; }
  // A new Automation on each call, over the control's dispatch interface.
  Automation Engine() const { return Automation(host_->dispatch()); }

 private:
  struct State {
    Events events;
    int depth = 0;
  };
  std::unique_ptr<qcom::ControlHost> host_;
  std::shared_ptr<State> state_;
  QPointer<QWidget> window_;
};

bool Bool(const Variant& v) { return v.ToBool(); }
int Int(const Variant& v) { return int(v.ToLong()); }

class ComRealPlayer : public RealPlayer {
 public:
  // Each listed event id goes to the matching RealPlayerEvents method, with arguments taken by
  // position; other ids are ignored. events is held as a raw pointer, so it must outlive the
  // engine.
  ComRealPlayer(QWidget* parent, RealPlayerEvents* events)
      : engine_(CLSID_RealAudio, DIID__RealAudioEvents, parent, [events](DISPID id, const qcom::DispArgs& args) {
          switch (id) {
            case real::kEventStateChange: events->OnStateChange(int(args.Long(0)), int(args.Long(1))); break;
            case real::kEventShowStatus: events->OnShowStatus(args.Text(0)); break;
            case real::kEventErrorMessage: events->OnErrorMessage(args.Long(1), args.Text(3), args.Text(5)); break;
            case real::kEventNotice: events->OnShowNotice(int(args.Long(0)), int(args.Long(1)), int(args.Long(2))); break;
          }
        }) {
    // If any setup call throws, the constructor fails and engine_ is destroyed with it, so no
    // half-set engine remains.
    auto e = engine_.Engine();
    e.Put(real::kDispControls, Variant::Text("ImageWindow"));
    e.Call(real::kDispSetMaintainAspect, {Variant::Bool(true)});
    e.Call(real::kDispSetCenter, {Variant::Bool(true)});
    // Disabled so that Qt sends the engine window no mouse or keyboard input.
    engine_.Window()->setEnabled(false);
  }

  QWidget* Window() const override { return engine_.Window(); }
  void SetSource(const std::string& location) override { E().Put(real::kDispSource, Variant::Text(location)); }
  void DoPlay() override { E().Call(real::kDispDoPlay); }
  void DoPlayPause() override { E().Call(real::kDispDoPlayPause); }
  void DoStop() override { E().Call(real::kDispDoStop); }
  void DoPause() override { E().Call(real::kDispDoPause); }
  bool CanPause() override { return Bool(E().Call(real::kDispCanPause)); }
  void SetMute(bool mute) override { E().Call(real::kDispSetMute, {Variant::Bool(mute)}); }
  bool GetMute() override { return Bool(E().Call(real::kDispGetMute)); }
  // The volume is passed as a 16-bit VT_I2 argument.
  void SetVolume(int volume) override { E().Call(real::kDispSetVolume, {Variant::I2(SHORT(volume))}); }
  int GetClipWidth() override { return Int(E().Call(real::kDispGetClipWidth)); }
  int GetClipHeight() override { return Int(E().Call(real::kDispGetClipHeight)); }
  void SetFullScreen() override { E().Call(real::kDispSetFullScreen); }

 private:
  // Fetched per call, so each method works on the control's dispatch interface as it is at that
  // moment.
  Automation E() const { return engine_.Engine(); }
  HostedEngine engine_;
};

class ComMediaPlayer : public MediaPlayer {
 public:
  // Same dispatch as the RealPlayer one: listed ids go to MediaPlayerEvents, and any other id is
  // ignored.
  ComMediaPlayer(QWidget* parent, MediaPlayerEvents* events)
      : engine_(CLSID_WindowsMediaPlayer, DIID__WMPOCXEvents, parent,
                [events](DISPID id, const qcom::DispArgs& args) {
                  switch (id) {
                    case wmp::kEventPlayStateChange: events->OnPlayStateChange(int(args.Long(0))); break;
                    case wmp::kEventBuffering: events->OnBuffering(args.Bool(0)); break;
                    case wmp::kEventStatusChange: events->OnStatusChange(); break;
                    case wmp::kEventError: events->OnError(); break;
                    case wmp::kEventNotice:
                      events->OnNotice(int(args.Long(0)), int(args.Long(1)), int(args.Long(2)));
                      break;
                  }
                }) {
    // Setting uiMode to "none" keeps the engine from drawing controls of its own.
    E().Put(wmp::kDispUiMode, Variant::Text("none"));
    engine_.Window()->setEnabled(false);
  }

  QWidget* Window() const override { return engine_.Window(); }
  void SetURL(const std::string& location) override { E().Put(wmp::kDispURL, Variant::Text(location)); }
  // Transport calls go through the controls sub-object, fetched anew each time; if it cannot be
  // had, Object throws E_NOINTERFACE.
  void Play() override { Controls().Call(wmp::kDispPlay); }
  void Stop() override { Controls().Call(wmp::kDispStop); }
  void Pause() override { Controls().Call(wmp::kDispPause); }
  bool IsAvailable(const std::string& control) override {
    return Bool(Controls().Get(wmp::kDispIsAvailable, {Variant::Text(control)}));
  }
  bool GetMute() override { return Bool(Settings().Get(wmp::kDispMute)); }
  void SetMute(bool mute) override { Settings().Put(wmp::kDispMute, Variant::Bool(mute)); }
  int GetVolume() override { return Int(Settings().Get(wmp::kDispVolume)); }
  void SetVolume(int volume) override { Settings().Put(wmp::kDispVolume, Variant::I4(volume)); }
  // currentMedia is looked up on each call; when the engine returns no media object, Object throws
  // instead of returning a size.
  int ImageSourceWidth() override { return Int(E().Object(wmp::kDispCurrentMedia).Get(wmp::kDispImageSourceWidth)); }
  int ImageSourceHeight() override {
    return Int(E().Object(wmp::kDispCurrentMedia).Get(wmp::kDispImageSourceHeight));
  }
  void SetStretchToFit(bool stretch) override { E().Put(wmp::kDispStretchToFit, Variant::Bool(stretch)); }
  void SetFullScreen(bool fullScreen) override { E().Put(wmp::kDispFullScreen, Variant::Bool(fullScreen)); }
  int PlayState() override { return Int(E().Get(wmp::kDispPlayState)); }
  int BufferingProgress() override { return Int(E().Object(wmp::kDispNetwork).Get(wmp::kDispBufferingProgress)); }
  std::string Status() override { return E().Get(wmp::kDispStatus).ToText(); }
  std::string Title() override { return E().Object(wmp::kDispCurrentMedia).Get(wmp::kDispMediaName).ToText(); }
  // Reads the newest entry of the error queue: with a count of 3, item(2) is read. An empty queue
  // returns false and leaves *out untouched.
  bool NewestError(EngineError* out) override {
    const Automation error = E().Object(wmp::kDispError);
    const LONG count = error.Get(wmp::kDispErrorCount).ToLong();
    if (count <= 0) return false;
    const Automation item = error.Object(wmp::kDispItem, {Variant::I4(count - 1)});
    out->code = item.Get(wmp::kDispErrorCode).ToLong();
    out->description = item.Get(wmp::kDispErrorDescription).ToText();
    out->context = item.Get(wmp::kDispErrorContext).ToText();
    return true;
  }

 private:
  Automation E() const { return engine_.Engine(); }
  Automation Controls() const { return E().Object(wmp::kDispControls); }
  Automation Settings() const { return E().Object(wmp::kDispSettings); }
  HostedEngine engine_;
};

// Presence is checked first, so a missing engine gives a runtime_error with a text for the user
// before any control is hosted.
class Registered : public EngineFactory {
 public:
  std::unique_ptr<RealPlayer> CreateRealPlayer(QWidget* parent, RealPlayerEvents* events) override {
    if (!engines::RealPlayerPresent()) throw std::runtime_error("The RealPlayer engine is not installed.");
    return std::make_unique<ComRealPlayer>(parent, events);
  }
  std::unique_ptr<MediaPlayer> CreateMediaPlayer(QWidget* parent, MediaPlayerEvents* events) override {
    if (!engines::WindowsMediaPlayerPresent())
      throw std::runtime_error("The Windows Media Player engine is not installed.");
    return std::make_unique<ComMediaPlayer>(parent, events);
  }
};

}  // namespace

// Each call returns a new factory, which holds no state of its own.
std::unique_ptr<EngineFactory> RegisteredEngines() { return std::make_unique<Registered>(); }

}  // namespace qplayer
