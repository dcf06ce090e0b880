// SPDX-License-Identifier: GPL-3.0-or-later
// The RealPlayer engine as a control: IRealAudio over the RealPlayer engine object,
// its events raised through the connection point of _RealAudioEvents.
#include <algorithm>

#include "platform/com/com.h"
#include "platform/engines/real_audio.h"
#include "platform/engines/real_engine.h"
#include "platform/core/text.h"

namespace {

using qcom::DispCall;
using qcom::Variant;

// The same status bits go to the control base and to the class registration below.
constexpr DWORD kMiscStatus = OLEMISC_ACTSLIKELABEL;
// Description carried by the ComError that Play raises when a play call fails through Invoke.
constexpr const char* kNoClip = "There is no clip to play: Source is empty.";

// Converts to VARIANT_TRUE or VARIANT_FALSE; a null out pointer gives E_POINTER and nothing is
// written.
HRESULT Out(VARIANT_BOOL* out, bool value) {
  if (!out) return E_POINTER;
  *out = value ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

// Plain copy for LONG and SHORT results, with the same null check.
template <class T>
HRESULT Out(T* out, T value) {
  if (!out) return E_POINTER;
  *out = value;
  return S_OK;
}

// Converts the text into a new BSTR for the caller.
HRESULT OutText(BSTR* out, const std::string& text) {
  if (!out) return E_POINTER;
  *out = qcom::BstrFromText(text);
  return S_OK;
}

// Forwards every IRealAudio call to one owned RealEngine and turns the engine's four signals into
// _RealAudioEvents calls that carry their arguments in declaration order.
class RealAudio : public qcom::Control<RealAudio, IRealAudio> {
 public:
  // A failing engine start becomes a ComError with E_FAIL and the engine's own message, so
  // creating the object fails.
  RealAudio() : Control(CLSID_RealAudio, DIID__RealAudioEvents, kMiscStatus) {
    QString error;
    engine_ = qmpv::RealEngine::Create(&error);
    if (!engine_) throw qcom::ComError(E_FAIL, qtext::FromQ(error));
    // Hands the engine window to the control base as its widget.
    SetWidget(engine_->window());
    // Both states arrive as I4 values of RealState.
    QObject::connect(engine_.get(), &qmpv::RealEngine::OnStateChange, [this](int old_state, int new_state) {
      Raise(real::kEventStateChange, {Variant::I4(old_state), Variant::I4(new_state)});
    });
    QObject::connect(engine_.get(), &qmpv::RealEngine::OnShowStatus, [this](const QString& text) {
      Raise(real::kEventShowStatus, {Variant::AttachBstr(qcom::BstrFromQ(text))});
    });
    QObject::connect(engine_.get(), &qmpv::RealEngine::OnErrorMessage,
                     [this](int severity, unsigned rma_code, int user_code, const QString& user_string,
                            const QString& more_info_url, const QString& error_string) {
                       // The unsigned reason code travels as LONG, as the event's signature in the
                       // header declares.
                       Raise(real::kEventErrorMessage,
                             {Variant::I4(severity), Variant::I4(LONG(rma_code)), Variant::I4(user_code),
                              Variant::AttachBstr(qcom::BstrFromQ(user_string)),
                              Variant::AttachBstr(qcom::BstrFromQ(more_info_url)),
                              Variant::AttachBstr(qcom::BstrFromQ(error_string))});
                     });
    QObject::connect(engine_.get(), &qmpv::RealEngine::OnNotice, [this](int notice, int attempt, int attempts) {
      Raise(real::kEventNotice, {Variant::I4(notice), Variant::I4(attempt), Variant::I4(attempts)});
    });
  }
  static std::span<const qcom::Member<RealAudio>> Members();

  HRESULT get_Source(BSTR* out) override { return OutText(out, engine_->Source()); }
  HRESULT put_Source(BSTR value) override {
    // The BSTR is copied into the engine's own text, so a later change to the caller's string has
    // no effect.
    engine_->SetSource(qcom::TextFromBstr(value));
    return S_OK;
  }
  HRESULT get_Controls(BSTR* out) override { return OutText(out, engine_->Controls()); }
  HRESULT put_Controls(BSTR value) override {
    // Only stored; in the engine, nothing but the getter reads it back.
    engine_->SetControls(qcom::TextFromBstr(value));
    return S_OK;
  }
  // E_FAIL when Source is empty.
  HRESULT DoPlay() override { return engine_->DoPlay() ? S_OK : E_FAIL; }
  // Fails only when the clip is stopped and Source is empty, since that is the one path into
  // DoPlay.
  HRESULT DoPlayPause() override { return engine_->DoPlayPause() ? S_OK : E_FAIL; }
  HRESULT DoStop() override {
    engine_->DoStop();
    return S_OK;
  }
  HRESULT DoPause() override {
    engine_->DoPause();
    return S_OK;
  }
  HRESULT CanPause(VARIANT_BOOL* out) override { return Out(out, engine_->CanPause()); }
  HRESULT SetMute(VARIANT_BOOL mute) override {
    // Any nonzero VARIANT_BOOL counts as true.
    engine_->SetMute(mute != VARIANT_FALSE);
    return S_OK;
  }
  HRESULT GetMute(VARIANT_BOOL* out) override { return Out(out, engine_->GetMute()); }
  HRESULT SetVolume(SHORT volume) override {
    // Passed on as given; only the Invoke entry below clamps it to 0..100.
    engine_->SetVolume(volume);
    return S_OK;
  }
  // The engine's int volume is narrowed to SHORT.
  HRESULT GetVolume(SHORT* out) override { return Out(out, SHORT(engine_->GetVolume())); }
  HRESULT GetClipWidth(LONG* out) override { return Out(out, LONG(engine_->GetClipWidth())); }
  HRESULT GetClipHeight(LONG* out) override { return Out(out, LONG(engine_->GetClipHeight())); }
  HRESULT SetFullScreen() override {
    engine_->SetFullScreen();
    return S_OK;
  }
  HRESULT GetFullScreen(VARIANT_BOOL* out) override { return Out(out, engine_->GetFullScreen()); }
  HRESULT SetMaintainAspect(VARIANT_BOOL on) override {
    engine_->SetMaintainAspect(on != VARIANT_FALSE);
    return S_OK;
  }
  HRESULT GetMaintainAspect(VARIANT_BOOL* out) override { return Out(out, engine_->GetMaintainAspect()); }
  HRESULT SetCenter(VARIANT_BOOL on) override {
    engine_->SetCenter(on != VARIANT_FALSE);
    return S_OK;
  }
  HRESULT GetCenter(VARIANT_BOOL* out) override { return Out(out, engine_->GetCenter()); }
  HRESULT GetPlayState(LONG* out) override { return Out(out, LONG(engine_->GetPlayState())); }

 private:
  // A host may release the engine from inside an event: it lives to the event's end.
  void Raise(DISPID id, const std::vector<Variant>& args) {
    qcom::ComPtr<RealAudio> keep(this);
    Events().Fire(id, args);
  }

  // Owned by the control and destroyed with it.
  std::unique_ptr<qmpv::RealEngine> engine_;
};

// Members through the vtable slots, so both ways of calling behave alike.
template <HRESULT (RealAudio::*Get)(VARIANT_BOOL*)>
HRESULT GetBool(RealAudio& a, DispCall& c) {
  // Starts false, so a failing getter still returns a defined false.
  VARIANT_BOOL v = VARIANT_FALSE;
  const HRESULT hr = (a.*Get)(&v);
  c.ReturnBool(v != VARIANT_FALSE);
  return hr;
}
template <HRESULT (RealAudio::*Get)(LONG*)>
HRESULT GetLong(RealAudio& a, DispCall& c) {
  // Starts at 0 for the same reason.
  LONG v = 0;
  const HRESULT hr = (a.*Get)(&v);
  c.Return(v);
  return hr;
}
template <HRESULT (RealAudio::*Get)(BSTR*)>
HRESULT GetText(RealAudio& a, DispCall& c) {
  // Null until the getter fills it; the call result is given whatever came back.
  BSTR b = nullptr;
  const HRESULT hr = (a.*Get)(&b);
  c.ReturnBstr(b);
  return hr;
}
template <HRESULT (RealAudio::*Set)(VARIANT_BOOL)>
HRESULT SetBool(RealAudio& a, DispCall& c) {
  // Argument 0 is read as a boolean and passed to the setter as a VARIANT_BOOL.
  return (a.*Set)(c.Bool(0) ? VARIANT_TRUE : VARIANT_FALSE);
}
template <HRESULT (RealAudio::*Do)()>
HRESULT Method(RealAudio& a, DispCall&) {
  return (a.*Do)();
}
// Playing fails only for want of a clip; through Invoke the host gets the reason.
template <HRESULT (RealAudio::*Do)()>
HRESULT Play(RealAudio& a, DispCall&) {
  // Any failure becomes a ComError with the no-clip description; DoPlayPause shares it because it
  // fails only by way of DoPlay.
  const HRESULT hr = (a.*Do)();
  if (FAILED(hr)) throw qcom::ComError(hr, kNoClip);
  return hr;
}

std::span<const qcom::Member<RealAudio>> RealAudio::Members() {
  using namespace real;
  // Source and Controls are properties with a get entry and a put entry under one dispid.
  // Everything else is a method, and the number gives its argument count. SetVolume clamps its
  // LONG argument before narrowing it: 150 becomes 100 and -5 becomes 0.
  static const qcom::Member<RealAudio> kMembers[] = {
      {"Source", kDispSource, DISPATCH_PROPERTYGET, 0, &GetText<&RealAudio::get_Source>},
      {"Source", kDispSource, DISPATCH_PROPERTYPUT, 1, [](RealAudio& a, DispCall& c) { return a.put_Source(c.Bstr(0)); }},
      {"Controls", kDispControls, DISPATCH_PROPERTYGET, 0, &GetText<&RealAudio::get_Controls>},
      {"Controls", kDispControls, DISPATCH_PROPERTYPUT, 1,
       [](RealAudio& a, DispCall& c) { return a.put_Controls(c.Bstr(0)); }},
      {"DoPlay", kDispDoPlay, DISPATCH_METHOD, 0, &Play<&RealAudio::DoPlay>},
      {"DoPlayPause", kDispDoPlayPause, DISPATCH_METHOD, 0, &Play<&RealAudio::DoPlayPause>},
      {"DoStop", kDispDoStop, DISPATCH_METHOD, 0, &Method<&RealAudio::DoStop>},
      {"DoPause", kDispDoPause, DISPATCH_METHOD, 0, &Method<&RealAudio::DoPause>},
      {"CanPause", kDispCanPause, DISPATCH_METHOD, 0, &GetBool<&RealAudio::CanPause>},
      {"SetMute", kDispSetMute, DISPATCH_METHOD, 1, &SetBool<&RealAudio::SetMute>},
      {"GetMute", kDispGetMute, DISPATCH_METHOD, 0, &GetBool<&RealAudio::GetMute>},
      {"SetVolume", kDispSetVolume, DISPATCH_METHOD, 1,
       [](RealAudio& a, DispCall& c) { return a.SetVolume(SHORT(std::clamp<LONG>(c.Long(0), 0, 100))); }},
      {"GetVolume", kDispGetVolume, DISPATCH_METHOD, 0,
       [](RealAudio& a, DispCall& c) {
         // Returned as a SHORT to match the interface's type.
         SHORT v = 0;
         const HRESULT hr = a.GetVolume(&v);
         c.ReturnShort(v);
         return hr;
       }},
      {"GetClipWidth", kDispGetClipWidth, DISPATCH_METHOD, 0, &GetLong<&RealAudio::GetClipWidth>},
      {"GetClipHeight", kDispGetClipHeight, DISPATCH_METHOD, 0, &GetLong<&RealAudio::GetClipHeight>},
      {"SetFullScreen", kDispSetFullScreen, DISPATCH_METHOD, 0, &Method<&RealAudio::SetFullScreen>},
      {"GetFullScreen", kDispGetFullScreen, DISPATCH_METHOD, 0, &GetBool<&RealAudio::GetFullScreen>},
      {"SetMaintainAspect", kDispSetMaintainAspect, DISPATCH_METHOD, 1, &SetBool<&RealAudio::SetMaintainAspect>},
      {"GetMaintainAspect", kDispGetMaintainAspect, DISPATCH_METHOD, 0, &GetBool<&RealAudio::GetMaintainAspect>},
      {"SetCenter", kDispSetCenter, DISPATCH_METHOD, 1, &SetBool<&RealAudio::SetCenter>},
      {"GetCenter", kDispGetCenter, DISPATCH_METHOD, 0, &GetBool<&RealAudio::GetCenter>},
      {"GetPlayState", kDispGetPlayState, DISPATCH_METHOD, 0, &GetLong<&RealAudio::GetPlayState>},
  };
  return kMembers;
}

// Registers the class as a control with its id, factory and program id.
const qcom::ClassInfo kClasses[] = {{
    .clsid = CLSID_RealAudio,
    .create = &qcom::CreateObject<RealAudio>,
    .name = "RealPlayer G2 Control",
    .progId = "rmocx.RealPlayer G2 Control.1",
    .control = true,
    .miscStatus = kMiscStatus,
    .toolboxBitmap = 1,
}};
// Both the dual interface and the event dispinterface are named in the type library.
const qcom::InterfaceInfo kInterfaces[] = {{IRealAudio::kIid, "IRealAudio"}, {DIID__RealAudioEvents, "_RealAudioEvents"}};
// Type library version 1.0 in locale 1033.
const qcom::TypeLibInfo kTypeLib = {LIBID_RealAudio, "1.0", "RealPlayer engine over libmpv", 1033, kInterfaces};

}  // namespace

// Exports the class table and the type library from this module.
QCOM_MODULE(kClasses, &kTypeLib)
