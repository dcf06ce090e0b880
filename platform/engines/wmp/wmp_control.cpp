// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows Media Player engine as a control: IWMPPlayer2 over the engine object,
// the objects it hands out (controls, settings, currentMedia, network, error and its
// items), and its events raised through the connection point of _WMPOCXEvents.
#include <algorithm>

#include "platform/com/com.h"
#include "platform/engines/wmp_engine.h"
#include "platform/engines/wmp_player.h"
#include "platform/core/text.h"

namespace {

using qcom::ComPtr;
using qcom::DispCall;
using qcom::Variant;

// Shared by the control base and the class registration below.
constexpr DWORD kMiscStatus = OLEMISC_ACTSLIKELABEL;

// Bool results become VARIANT_TRUE or VARIANT_FALSE; a null out pointer gives E_POINTER.
HRESULT Out(VARIANT_BOOL* out, bool value) {
  if (!out) return E_POINTER;
  *out = value ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

// The same null check, for LONG results.
HRESULT Out(LONG* out, LONG value) {
  if (!out) return E_POINTER;
  *out = value;
  return S_OK;
}

// Makes a new BSTR from the text for the caller.
HRESULT OutText(BSTR* out, const QString& text) {
  if (!out) return E_POINTER;
  *out = qcom::BstrFromQ(text);
  return S_OK;
}

// Hands out a new object as interface I.
template <class I, class T, class... Args>
HRESULT Hand(I** out, Args&&... args) {
  // Make builds the object from the forwarded arguments, and Detach passes its reference on to
  // *out for the caller.
  if (!out) return E_POINTER;
  *out = qcom::Make<T>(std::forward<Args>(args)...).Detach();
  return S_OK;
}

// Member-table entries that go through the vtable slots, so both ways of calling
// behave alike.
template <class T, HRESULT (T::*Get)(LONG*)>
HRESULT GetLong(T& t, DispCall& c) {
  // Starts at 0, so a failing getter still yields a defined result.
  LONG v = 0;
  const HRESULT hr = (t.*Get)(&v);
  c.Return(v);
  return hr;
}
template <class T, HRESULT (T::*Get)(VARIANT_BOOL*)>
HRESULT GetBool(T& t, DispCall& c) {
  // Starts false for the same reason.
  VARIANT_BOOL v = VARIANT_FALSE;
  const HRESULT hr = (t.*Get)(&v);
  c.ReturnBool(v != VARIANT_FALSE);
  return hr;
}
template <class T, HRESULT (T::*Get)(BSTR*)>
HRESULT GetText(T& t, DispCall& c) {
  // Null until the getter fills it.
  BSTR b = nullptr;
  const HRESULT hr = (t.*Get)(&b);
  c.ReturnBstr(b);
  return hr;
}
template <class T, class I, HRESULT (T::*Get)(I**)>
HRESULT GetObject(T& t, DispCall& c) {
  // After the pointer is passed to the call result, the reference the getter handed out is
  // released; a null pointer is passed through and not released.
  I* p = nullptr;
  const HRESULT hr = (t.*Get)(&p);
  c.ReturnDispatch(p);
  if (p) p->Release();
  return hr;
}
template <class T, HRESULT (T::*Do)()>
HRESULT Method(T& t, DispCall&) {
  // For parameterless methods; the call's arguments are ignored.
  return (t.*Do)();
}

class Player;

// One error of the queue, as it was when handed out.
class ErrorItem : public qcom::Object<qcom::Dispatch<ErrorItem, IWMPErrorItem>> {
 public:
  // The item is taken by value, so clearing or growing the engine's queue later leaves this object
  // unchanged.
  explicit ErrorItem(qmpv::WmpEngine::ErrorItem item) : item_(std::move(item)) {}
  static std::span<const qcom::Member<ErrorItem>> Members();
  // The engine's error fields come through as they are, and the texts become new BSTRs.
  HRESULT get_errorCode(LONG* out) override { return Out(out, item_.code); }
  HRESULT get_errorDescription(BSTR* out) override { return OutText(out, item_.description); }
  HRESULT get_errorContext(BSTR* out) override { return OutText(out, item_.context); }

 private:
  qmpv::WmpEngine::ErrorItem item_;
};

std::span<const qcom::Member<ErrorItem>> ErrorItem::Members() {
  // Three read-only properties, each read through its vtable getter.
  static const qcom::Member<ErrorItem> kMembers[] = {
      {"errorCode", wmp::kDispErrorCode, DISPATCH_PROPERTYGET, 0, &GetLong<ErrorItem, &ErrorItem::get_errorCode>},
      {"errorDescription", wmp::kDispErrorDescription, DISPATCH_PROPERTYGET, 0,
       &GetText<ErrorItem, &ErrorItem::get_errorDescription>},
      {"errorContext", wmp::kDispErrorContext, DISPATCH_PROPERTYGET, 0,
       &GetText<ErrorItem, &ErrorItem::get_errorContext>},
  };
  return kMembers;
}

// The player as its engine, for the objects it hands out; they keep it alive.
class Player : public qcom::Control<Player, IWMPPlayer2> {
 public:
  // An engine creation failure becomes a ComError carrying the engine's message, so creating the
  // player fails.
  Player() : Control(CLSID_WindowsMediaPlayer, DIID__WMPOCXEvents, kMiscStatus) {
    QString error;
    engine_ = qmpv::WmpEngine::Create(&error);
    if (!engine_) throw qcom::ComError(E_FAIL, qtext::FromQ(error));
    // The engine window becomes the control's widget.
    SetWidget(engine_->window());
    QObject::connect(engine_.get(), &qmpv::WmpEngine::OnPlayStateChange,
                     [this](int state) { Raise(wmp::kEventPlayStateChange, {Variant::I4(state)}); });
    // Passes the engine's start flag as a VARIANT boolean.
    QObject::connect(engine_.get(), &qmpv::WmpEngine::OnBuffering,
                     [this](bool start) { Raise(wmp::kEventBuffering, {Variant::Bool(start)}); });
    // The status and error events carry no arguments; the details are read back through the status
    // property and the error object.
    QObject::connect(engine_.get(), &qmpv::WmpEngine::OnStatusChange, [this] { Raise(wmp::kEventStatusChange, {}); });
    QObject::connect(engine_.get(), &qmpv::WmpEngine::OnError, [this] { Raise(wmp::kEventError, {}); });
    // A notice carries the notice value, with attempt and attempts, as I4 values.
    QObject::connect(engine_.get(), &qmpv::WmpEngine::OnNotice, [this](int notice, int attempt, int attempts) {
      Raise(wmp::kEventNotice, {Variant::I4(notice), Variant::I4(attempt), Variant::I4(attempts)});
    });
  }

  static std::span<const qcom::Member<Player>> Members();
  // Gives the handed-out parts access to the engine; they reach it through their own reference to
  // this player.
  qmpv::WmpEngine& engine() { return *engine_; }

  // IWMPCore
  HRESULT get_URL(BSTR* out) override { return OutText(out, qtext::ToQ(engine_->URL())); }
  // The BSTR is copied into the engine's text.
  HRESULT put_URL(BSTR value) override {
    engine_->SetURL(qcom::TextFromBstr(value));
    return S_OK;
  }
  // The getters for the sub-objects are defined below the part classes they construct.
  HRESULT get_controls(IWMPControls** out) override;
  HRESULT get_settings(IWMPSettings** out) override;
  HRESULT get_currentMedia(IWMPMedia** out) override;
  HRESULT get_network(IWMPNetwork** out) override;
  HRESULT get_error(IWMPError** out) override;
  // The engine's play state number as it stands.
  HRESULT get_playState(LONG* out) override { return Out(out, engine_->playState()); }
  HRESULT get_status(BSTR* out) override { return OutText(out, engine_->Status()); }

  // IWMPPlayer2
  HRESULT get_uiMode(BSTR* out) override { return OutText(out, qtext::ToQ(engine_->UiMode())); }
  // A uiMode the engine refuses gives E_INVALIDARG.
  HRESULT put_uiMode(BSTR value) override {
    return engine_->SetUiMode(qcom::TextFromBstr(value)) ? S_OK : E_INVALIDARG;
  }
  HRESULT get_fullScreen(VARIANT_BOOL* out) override { return Out(out, engine_->FullScreen()); }
  // Gives E_FAIL when the engine refuses the switch; the Invoke entry then reports that media must
  // be playing.
  HRESULT put_fullScreen(VARIANT_BOOL value) override {
    return engine_->SetFullScreen(value != VARIANT_FALSE) ? S_OK : E_FAIL;
  }
  HRESULT get_stretchToFit(VARIANT_BOOL* out) override { return Out(out, engine_->StretchToFit()); }
  // Any nonzero VARIANT_BOOL turns stretching on.
  HRESULT put_stretchToFit(VARIANT_BOOL value) override {
    engine_->SetStretchToFit(value != VARIANT_FALSE);
    return S_OK;
  }

 private:
  // A host may release the engine from inside an event: it lives to the event's end.
  void Raise(DISPID id, const std::vector<Variant>& args) {
    ComPtr<Player> keep(this);
    Events().Fire(id, args);
  }

  // Owned by the player; the parts reach it only through the player.
  std::unique_ptr<qmpv::WmpEngine> engine_;
};

// The base of the objects a player hands out: each holds the player.
class PlayerPart {
 protected:
  // The reference taken here keeps the player, and with it the engine, alive as long as the part
  // exists.
  explicit PlayerPart(Player* player) : player_(player) {}
  // Every call goes to the engine of the player held, so a part always sees the current state.
  qmpv::WmpEngine& engine() const { return player_->engine(); }

 private:
  ComPtr<Player> player_;
};

// Inherits PlayerPart privately, as a class base without an access specifier does.
class Controls : public qcom::Object<qcom::Dispatch<Controls, IWMPControls>>, PlayerPart {
 public:
  explicit Controls(Player* player) : PlayerPart(player) {}
  static std::span<const qcom::Member<Controls>> Members();
  // E_FAIL when URL is empty.
  HRESULT play() override { return engine().Play() ? S_OK : E_FAIL; }
  // Always S_OK, whatever state playback is in.
  HRESULT stop() override {
    engine().StopPlayback();
    return S_OK;
  }
  HRESULT pause() override {
    engine().Pause();
    return S_OK;
  }
  // The name is converted from the BSTR and asked of the engine.
  HRESULT get_isAvailable(BSTR name, VARIANT_BOOL* out) override {
    return Out(out, engine().IsAvailable(qcom::TextFromBstr(name)));
  }
};

std::span<const qcom::Member<Controls>> Controls::Members() {
  // play fails through Invoke with a description; isAvailable is a property that takes one
  // argument, the name.
  static const qcom::Member<Controls> kMembers[] = {
      {"play", wmp::kDispPlay, DISPATCH_METHOD, 0,
       [](Controls& c, DispCall&) -> HRESULT {
         // Through Invoke the host gets the reason.
         if (FAILED(c.play())) throw qcom::ComError(E_FAIL, "There is no media to play: URL is empty.");
         return S_OK;
       }},
      {"stop", wmp::kDispStop, DISPATCH_METHOD, 0, &Method<Controls, &Controls::stop>},
      {"pause", wmp::kDispPause, DISPATCH_METHOD, 0, &Method<Controls, &Controls::pause>},
      {"isAvailable", wmp::kDispIsAvailable, DISPATCH_PROPERTYGET, 1,
       [](Controls& c, DispCall& call) {
         // Starts false, so a failing call still returns a defined false.
         VARIANT_BOOL v = VARIANT_FALSE;
         const HRESULT hr = c.get_isAvailable(call.Bstr(0), &v);
         call.ReturnBool(v != VARIANT_FALSE);
         return hr;
       }},
  };
  return kMembers;
}

class Settings : public qcom::Object<qcom::Dispatch<Settings, IWMPSettings>>, PlayerPart {
 public:
  explicit Settings(Player* player) : PlayerPart(player) {}
  static std::span<const qcom::Member<Settings>> Members();
  HRESULT get_volume(LONG* out) override { return Out(out, engine().GetVolume()); }
  HRESULT put_volume(LONG value) override {
    // Clamped before it reaches the engine: 250 becomes 100 and -3 becomes 0.
    engine().SetVolume(int(std::clamp<LONG>(value, 0, 100)));
    return S_OK;
  }
  HRESULT get_mute(VARIANT_BOOL* out) override { return Out(out, engine().GetMute()); }
  HRESULT put_mute(VARIANT_BOOL value) override {
    engine().SetMute(value != VARIANT_FALSE);
    return S_OK;
  }
};

std::span<const qcom::Member<Settings>> Settings::Members() {
  // Volume and mute each have a get entry and a put entry under one dispid; the puts go through
  // the vtable setters, so Invoke clamps the volume the same way.
  static const qcom::Member<Settings> kMembers[] = {
      {"volume", wmp::kDispVolume, DISPATCH_PROPERTYGET, 0, &GetLong<Settings, &Settings::get_volume>},
      {"volume", wmp::kDispVolume, DISPATCH_PROPERTYPUT, 1,
       [](Settings& s, DispCall& c) { return s.put_volume(c.Long(0)); }},
      {"mute", wmp::kDispMute, DISPATCH_PROPERTYGET, 0, &GetBool<Settings, &Settings::get_mute>},
      {"mute", wmp::kDispMute, DISPATCH_PROPERTYPUT, 1,
       [](Settings& s, DispCall& c) { return s.put_mute(c.Bool(0) ? VARIANT_TRUE : VARIANT_FALSE); }},
  };
  return kMembers;
}

// Unlike ErrorItem, it holds no values of its own: each property reads the engine at the time of
// the call.
class Media : public qcom::Object<qcom::Dispatch<Media, IWMPMedia>>, PlayerPart {
 public:
  explicit Media(Player* player) : PlayerPart(player) {}
  static std::span<const qcom::Member<Media>> Members();
  HRESULT get_imageSourceWidth(LONG* out) override { return Out(out, engine().ImageSourceWidth()); }
  HRESULT get_imageSourceHeight(LONG* out) override { return Out(out, engine().ImageSourceHeight()); }
  // The name is the core's current title.
  HRESULT get_name(BSTR* out) override { return OutText(out, engine().core().Title()); }
};

std::span<const qcom::Member<Media>> Media::Members() {
  static const qcom::Member<Media> kMembers[] = {
      {"imageSourceWidth", wmp::kDispImageSourceWidth, DISPATCH_PROPERTYGET, 0,
       &GetLong<Media, &Media::get_imageSourceWidth>},
      {"imageSourceHeight", wmp::kDispImageSourceHeight, DISPATCH_PROPERTYGET, 0,
       &GetLong<Media, &Media::get_imageSourceHeight>},
      {"name", wmp::kDispMediaName, DISPATCH_PROPERTYGET, 0, &GetText<Media, &Media::get_name>},
  };
  return kMembers;
}

class Network : public qcom::Object<qcom::Dispatch<Network, IWMPNetwork>>, PlayerPart {
 public:
  explicit Network(Player* player) : PlayerPart(player) {}
  static std::span<const qcom::Member<Network>> Members();
  // Progress as the engine reports it at the time of the call.
  HRESULT get_bufferingProgress(LONG* out) override { return Out(out, engine().BufferingProgress()); }
};

std::span<const qcom::Member<Network>> Network::Members() {
  static const qcom::Member<Network> kMembers[] = {
      {"bufferingProgress", wmp::kDispBufferingProgress, DISPATCH_PROPERTYGET, 0,
       &GetLong<Network, &Network::get_bufferingProgress>},
  };
  return kMembers;
}

class Error : public qcom::Object<qcom::Dispatch<Error, IWMPError>>, PlayerPart {
 public:
  explicit Error(Player* player) : PlayerPart(player) {}
  static std::span<const qcom::Member<Error>> Members();
  // Empties the engine's queue; ErrorItem objects handed out before keep their copies.
  HRESULT clearErrorQueue() override {
    engine().ClearErrorQueue();
    return S_OK;
  }
  // The queue's size, narrowed to LONG.
  HRESULT get_errorCount(LONG* out) override { return Out(out, LONG(engine().Errors().size())); }
  HRESULT get_item(LONG index, IWMPErrorItem** out) override {
    // The out pointer is cleared first, so a rejected index leaves it null.
    if (!out) return E_POINTER;
    *out = nullptr;
    const auto& errors = engine().Errors();
    // Valid indexes run from 0 to the count minus 1: with two errors, index 2 or -1 gives
    // E_INVALIDARG.
    if (index < 0 || size_t(index) >= errors.size()) return E_INVALIDARG;
    // Copies the item into a new ErrorItem.
    return Hand<IWMPErrorItem, ErrorItem>(out, errors[size_t(index)]);
  }
};

std::span<const qcom::Member<Error>> Error::Members() {
  static const qcom::Member<Error> kMembers[] = {
      {"clearErrorQueue", wmp::kDispClearErrorQueue, DISPATCH_METHOD, 0, &Method<Error, &Error::clearErrorQueue>},
      {"errorCount", wmp::kDispErrorCount, DISPATCH_PROPERTYGET, 0, &GetLong<Error, &Error::get_errorCount>},
      {"item", wmp::kDispItem, DISPATCH_PROPERTYGET, 1,
       [](Error& e, DispCall& c) {
         // Starts null; when get_item rejects the index, the call returns only that HRESULT and no
         // result.
         IWMPErrorItem* item = nullptr;
         const HRESULT hr = e.get_item(c.Long(0), &item);
         if (item) {
           c.ReturnDispatch(item);
           // Releases the reference get_item handed out once it has been passed to the call.
           item->Release();
         }
         return hr;
       }},
  };
  return kMembers;
}

// Each get makes a new Controls holding this player, so two gets return two distinct objects.
HRESULT Player::get_controls(IWMPControls** out) { return Hand<IWMPControls, Controls>(out, this); }
// Settings, currentMedia, network and error work the same way, each call building a fresh part.
HRESULT Player::get_settings(IWMPSettings** out) { return Hand<IWMPSettings, Settings>(out, this); }
HRESULT Player::get_currentMedia(IWMPMedia** out) { return Hand<IWMPMedia, Media>(out, this); }
HRESULT Player::get_network(IWMPNetwork** out) { return Hand<IWMPNetwork, Network>(out, this); }
HRESULT Player::get_error(IWMPError** out) { return Hand<IWMPError, Error>(out, this); }

std::span<const qcom::Member<Player>> Player::Members() {
  using namespace wmp;
  // The sub-objects are read-only properties returned as IDispatch; URL, uiMode, fullScreen and
  // stretchToFit have a get entry and a put entry under one dispid.
  static const qcom::Member<Player> kMembers[] = {
      {"URL", kDispURL, DISPATCH_PROPERTYGET, 0, &GetText<Player, &Player::get_URL>},
      {"URL", kDispURL, DISPATCH_PROPERTYPUT, 1, [](Player& p, DispCall& c) { return p.put_URL(c.Bstr(0)); }},
      {"controls", kDispControls, DISPATCH_PROPERTYGET, 0, &GetObject<Player, IWMPControls, &Player::get_controls>},
      {"settings", kDispSettings, DISPATCH_PROPERTYGET, 0, &GetObject<Player, IWMPSettings, &Player::get_settings>},
      {"currentMedia", kDispCurrentMedia, DISPATCH_PROPERTYGET, 0,
       &GetObject<Player, IWMPMedia, &Player::get_currentMedia>},
      {"network", kDispNetwork, DISPATCH_PROPERTYGET, 0, &GetObject<Player, IWMPNetwork, &Player::get_network>},
      {"error", kDispError, DISPATCH_PROPERTYGET, 0, &GetObject<Player, IWMPError, &Player::get_error>},
      {"playState", kDispPlayState, DISPATCH_PROPERTYGET, 0, &GetLong<Player, &Player::get_playState>},
      {"status", kDispStatus, DISPATCH_PROPERTYGET, 0, &GetText<Player, &Player::get_status>},
      {"uiMode", kDispUiMode, DISPATCH_PROPERTYGET, 0, &GetText<Player, &Player::get_uiMode>},
      {"uiMode", kDispUiMode, DISPATCH_PROPERTYPUT, 1,
       [](Player& p, DispCall& c) -> HRESULT {
         // A refused mode is reported through Invoke, with a message listing the accepted modes.
         if (FAILED(p.put_uiMode(c.Bstr(0))))
           throw qcom::ComError(E_INVALIDARG, "uiMode is one of \"invisible\", \"none\", \"mini\" and \"full\".");
         return S_OK;
       }},
      {"fullScreen", kDispFullScreen, DISPATCH_PROPERTYGET, 0, &GetBool<Player, &Player::get_fullScreen>},
      {"fullScreen", kDispFullScreen, DISPATCH_PROPERTYPUT, 1,
       [](Player& p, DispCall& c) -> HRESULT {
         // A refused switch is reported with the message that media must be playing.
         if (FAILED(p.put_fullScreen(c.Bool(0) ? VARIANT_TRUE : VARIANT_FALSE)))
           throw qcom::ComError(E_FAIL, "Full screen needs media playing.");
         return S_OK;
       }},
      {"stretchToFit", kDispStretchToFit, DISPATCH_PROPERTYGET, 0, &GetBool<Player, &Player::get_stretchToFit>},
      {"stretchToFit", kDispStretchToFit, DISPATCH_PROPERTYPUT, 1,
       [](Player& p, DispCall& c) { return p.put_stretchToFit(c.Bool(0) ? VARIANT_TRUE : VARIANT_FALSE); }},
  };
  return kMembers;
}

// Registers the player class as a control with its id, factory and program id.
const qcom::ClassInfo kClasses[] = {{
    .clsid = CLSID_WindowsMediaPlayer,
    .create = &qcom::CreateObject<Player>,
    .name = "Windows Media Player",
    .progId = "WMPlayer.OCX.7",
    .control = true,
    .miscStatus = kMiscStatus,
    .toolboxBitmap = 1,
}};
// Every interface this module implements, the event dispinterface included, is named for the type
// library.
const qcom::InterfaceInfo kInterfaces[] = {
    {IWMPCore::kIid, "IWMPCore"},           {IWMPPlayer2::kIid, "IWMPPlayer2"},
    {IWMPControls::kIid, "IWMPControls"},   {IWMPSettings::kIid, "IWMPSettings"},
    {IWMPMedia::kIid, "IWMPMedia"},         {IWMPNetwork::kIid, "IWMPNetwork"},
    {IWMPError::kIid, "IWMPError"},         {IWMPErrorItem::kIid, "IWMPErrorItem"},
    {DIID__WMPOCXEvents, "_WMPOCXEvents"},
};
// Type library version 1.0 in locale 1033.
const qcom::TypeLibInfo kTypeLib = {LIBID_WMPLib, "1.0", "Windows Media Player engine over libmpv", 1033, kInterfaces};

}  // namespace

// Exports the class table and the type library.
QCOM_MODULE(kClasses, &kTypeLib)
