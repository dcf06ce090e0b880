// SPDX-License-Identifier: GPL-3.0-or-later
// The fake player control module (see fake_player.h).
#include <QWidget>
#include <string>

#include "tests/app/control/fake_player.h"

namespace {

// g_mode is read by each instance's constructor, g_calls collects the record, and g_live is the
// most recently constructed instance, the one FakeRaise targets.
int g_mode = kFakeNormal;
std::string g_calls;
class FakePlayer;
FakePlayer* g_live = nullptr;

// Each record entry ends with a newline, so FakeCalls returns one line per call.
void Log(const std::string& line) { g_calls += line + "\n"; }
// A null pointer is shown as null; any other text goes between double quotes, with no escaping.
std::string Quoted(const char* text) { return text ? "\"" + std::string(text) + "\"" : "null"; }

// In kFakeNoEvents mode the control advertises this interface id for its events instead of
// DIID_IFormPlayerEvents, so a host looking for the FormPlayer events will not find that
// connection point.
constexpr IID kOtherEvents = qcom::Guid("{3D1F0C55-6E2B-4A8D-9C71-5B0E2F4A6D13}");

class FakePlayer : public qcom::Control<FakePlayer, IFormPlayer> {
 public:
  FakePlayer()
      : Control(CLSID_FormPlayer, g_mode == kFakeNoEvents ? kOtherEvents : DIID_IFormPlayerEvents,
                OLEMISC_ACTSLIKELABEL | OLEMISC_SIMPLEFRAME, 1),
        mode_(g_mode) {
    SetWidget(new QWidget);
    g_live = this;
    // OnCreate fires only when the first sink connects; connected_ is set on any change, even a
    // disconnect with a null sink, so reconnecting never fires it again.
    Events().OnChange([this](IUnknown* sink) {
      if (sink && !connected_) Events().Fire(corvane::kEventOnCreate);
      connected_ = true;
    });
  }
  ~FakePlayer() override {
    // The pointer is cleared only if it still points here, so a newer instance remains reachable
    // through FakeRaise.
    if (g_live == this) g_live = nullptr;
  }
  static std::span<const qcom::Member<FakePlayer>> Members();

  HRESULT QueryInterface(REFIID iid, void** out) override {
    // In this mode only IFormPlayer is refused, with out set to null; every other interface,
    // IDispatch included, goes to Control.
    if (mode_ == kFakeNoFormPlayer && iid == IFormPlayer::kIid) {
      if (out) *out = nullptr;
      return E_NOINTERFACE;
    }
    return Control::QueryInterface(iid, out);
  }

  LONG Raise(DISPID id, LONG n, LONG m, const char* text, int args) {
    using qcom::Variant;
    // Any args of 0 or more overrides the declared argument list: that many I4 zeros are sent
    // whatever the event id, and 0 is returned.
    if (args >= 0) {
      Events().Fire(id, std::vector<Variant>(size_t(args), Variant::I4(0)));
      return 0;
    }
    switch (id) {
      case corvane::kEventOnKeyPress: {
        // The key is cut to SHORT and passed by reference, so a handler can change it; for example
        // n = 65 comes back as whatever the handler stored there.
        SHORT key = SHORT(n);
        Events().Fire(id, {Variant::RefI2(&key)});
        return key;
      }
      case corvane::kEventOnError: Events().Fire(id, {Variant::I4(n), Variant::Text(text)}); break;
      case corvane::kEventOnChangeMsg: Events().Fire(id, {Variant::Text(text)}); break;
      case corvane::kEventOnScreenSize: Events().Fire(id, {Variant::I4(n), Variant::I4(m)}); break;
      // Ids not listed here fire with no arguments.
      default: Events().Fire(id); break;
    }
    return 0;
  }

  // The standard members are not the host's business.
  HRESULT get_Visible(VARIANT_BOOL*) override { return Std(); }
  HRESULT put_Visible(VARIANT_BOOL) override { return Std(); }
  HRESULT get_AutoScroll(VARIANT_BOOL*) override { return Std(); }
  HRESULT put_AutoScroll(VARIANT_BOOL) override { return Std(); }
  HRESULT get_AutoSize(VARIANT_BOOL*) override { return Std(); }
  HRESULT put_AutoSize(VARIANT_BOOL) override { return Std(); }
  HRESULT get_AxBorderStyle(TxActiveFormBorderStyle*) override { return Std(); }
  HRESULT put_AxBorderStyle(TxActiveFormBorderStyle) override { return Std(); }
  HRESULT get_Caption(BSTR*) override { return Std(); }
  HRESULT put_Caption(BSTR) override { return Std(); }
  HRESULT get_Color(OLE_COLOR*) override { return Std(); }
  HRESULT put_Color(OLE_COLOR) override { return Std(); }
  HRESULT get_Font(IFontDisp**) override { return Std(); }
  HRESULT put_Font(IFontDisp*) override { return Std(); }
  HRESULT putref_Font(IFontDisp**) override { return Std(); }
  HRESULT get_KeyPreview(VARIANT_BOOL*) override { return Std(); }
  HRESULT put_KeyPreview(VARIANT_BOOL) override { return Std(); }
  HRESULT get_PixelsPerInch(LONG*) override { return Std(); }
  HRESULT put_PixelsPerInch(LONG) override { return Std(); }
  HRESULT get_PrintScale(TxPrintScale*) override { return Std(); }
  HRESULT put_PrintScale(TxPrintScale) override { return Std(); }
  HRESULT get_Scaled(VARIANT_BOOL*) override { return Std(); }
  HRESULT put_Scaled(VARIANT_BOOL) override { return Std(); }
  HRESULT get_Active(VARIANT_BOOL*) override { return Std(); }
  HRESULT get_DropTarget(VARIANT_BOOL*) override { return Std(); }
  HRESULT put_DropTarget(VARIANT_BOOL) override { return Std(); }
  HRESULT get_HelpFile(BSTR*) override { return Std(); }
  HRESULT put_HelpFile(BSTR) override { return Std(); }
  HRESULT get_DoubleBuffered(VARIANT_BOOL*) override { return Std(); }
  HRESULT put_DoubleBuffered(VARIANT_BOOL) override { return Std(); }
  HRESULT get_AlignDisabled(VARIANT_BOOL*) override { return Std(); }
  HRESULT get_VisibleDockClientCount(LONG*) override { return Std(); }
  HRESULT get_Enabled(VARIANT_BOOL*) override { return Std(); }
  HRESULT put_Enabled(VARIANT_BOOL) override { return Std(); }
  HRESULT get_Cursor(SHORT*) override { return Std(); }
  HRESULT put_Cursor(SHORT) override { return Std(); }
  HRESULT get_HelpType(TxHelpType*) override { return Std(); }
  HRESULT put_HelpType(TxHelpType) override { return Std(); }
  HRESULT get_HelpKeyword(BSTR*) override { return Std(); }
  HRESULT put_HelpKeyword(BSTR) override { return Std(); }

  // Methods log their arguments as they came and fail, so a host that heeded the
  // result would show it.
  HRESULT StartPlay(LPSTR src) override { return Logged("StartPlay " + Quoted(src)); }
  HRESULT Mute(VARIANT_BOOL b) override { return Logged("Mute " + std::to_string(b)); }
  HRESULT SetSize(LONG n) override { return Logged("SetSize " + std::to_string(n)); }
  HRESULT ShowCtrBar(VARIANT_BOOL b) override { return Logged("ShowCtrBar " + std::to_string(b)); }
  HRESULT Stop() override { return Logged("Stop"); }
  HRESULT Pause() override { return Logged("Pause"); }
  // For example, n = 2 with a null file records "SetUIStyle 2 null".
  HRESULT SetUIStyle(LONG n, LPSTR file) override {
    return Logged("SetUIStyle " + std::to_string(n) + " " + Quoted(file));
  }
  HRESULT UnInit() override { return Logged("UnInit"); }
  HRESULT SetLangFile(LPSTR file) override { return Logged("SetLangFile " + Quoted(file)); }
  // Properties reached through the vtable would be the wrong path for the host.
  HRESULT get_Volume(LONG*) override { return Logged("vtable get_Volume"); }
  // These entries are prefixed with vtable so a test can tell them apart from the dispatch entries
  // in Members, which log "get Volume", "put Volume 50" and so on.
  HRESULT put_Volume(LONG) override { return Logged("vtable put_Volume"); }
  HRESULT get_ShowCtrlBar(VARIANT_BOOL*) override { return Logged("vtable get_ShowCtrlBar"); }
  HRESULT put_ShowCtrlBar(VARIANT_BOOL) override { return Logged("vtable put_ShowCtrlBar"); }
  HRESULT get_LangFileName(BSTR*) override { return Logged("vtable get_LangFileName"); }
  HRESULT put_LangFileName(BSTR) override { return Logged("vtable put_LangFileName"); }
  HRESULT get_AppName(BSTR*) override { return Logged("vtable get_AppName"); }
  HRESULT put_AppName(BSTR) override { return Logged("vtable put_AppName"); }
  HRESULT get_AppURL(BSTR*) override { return Logged("vtable get_AppURL"); }
  HRESULT put_AppURL(BSTR) override { return Logged("vtable put_AppURL"); }
  HRESULT get_ChannelName(BSTR*) override { return Logged("vtable get_ChannelName"); }
  HRESULT put_ChannelName(BSTR) override { return Logged("vtable put_ChannelName"); }
  HRESULT get_ChannelLogo(BSTR*) override { return Logged("vtable get_ChannelLogo"); }
  HRESULT put_ChannelLogo(BSTR) override { return Logged("vtable put_ChannelLogo"); }

  // This state is read and written only through the dispatch members; the defaults are what the
  // host sees before it puts anything.
  LONG volume = 50;
  bool ctrlBar = true;
  std::string langFile = "langs/Default.lng";
  std::string appName;
  std::string appURL;

 protected:
  // Every saved property is recorded as "Load Name=Value", in list order, and all are accepted.
  HRESULT LoadState(const qcom::PropertyList& state) override {
    for (const auto& [name, value] : state) Log("Load " + name + "=" + value);
    return S_OK;
  }
  // InitState logs InitNew, which lets a test tell a fresh start from a load.
  HRESULT InitState() override {
    Log("InitNew");
    return S_OK;
  }

 private:
  // The standard members all answer E_NOTIMPL.
  static HRESULT Std() { return E_NOTIMPL; }
  // The call is logged before the E_FAIL is returned, so it appears in the record even though it
  // fails.
  static HRESULT Logged(const std::string& line) {
    Log(line);
    return E_FAIL;
  }

  int mode_;
  // connected_ stays true after the first sink change, so OnCreate is fired at most once per
  // instance.
  bool connected_ = false;
};

// A pointer to member lets one function serve all three text properties: it logs "get NAME" and
// returns the field's current text.
template <std::string FakePlayer::*Field>
HRESULT GetText(FakePlayer& p, qcom::DispCall& c, const char* name) {
  Log(std::string("get ") + name);
  c.ReturnText(p.*Field);
  return S_OK;
}

std::span<const qcom::Member<FakePlayer>> FakePlayer::Members() {
  using Call = qcom::DispCall;
  using P = FakePlayer;
  // The table is built once, on the first call, and each property has a get entry and a put entry
  // under the same dispatch id.
  static const qcom::Member<FakePlayer> kMembers[] = {
      {"Volume", corvane::kDispVolume, DISPATCH_PROPERTYGET, 0,
       [](P& p, Call& c) {
         Log("get Volume");
         c.Return(p.volume);
         return S_OK;
       }},
      {"Volume", corvane::kDispVolume, DISPATCH_PROPERTYPUT, 1,
       [](P& p, Call& c) {
         const LONG v = c.Long(0);
         Log("put Volume " + std::to_string(v));
         // The put is logged before the refusal, so a refused 999 still appears in the record
         // while volume keeps its old value.
         if (v == kFakeRefusedVolume) throw qcom::ComError(E_FAIL, kFakeRefusal);
         p.volume = v;
         return S_OK;
       }},
      {"ShowCtrlBar", corvane::kDispShowCtrlBar, DISPATCH_PROPERTYGET, 0,
       [](P& p, Call& c) {
         Log("get ShowCtrlBar");
         c.ReturnBool(p.ctrlBar);
         return S_OK;
       }},
      {"ShowCtrlBar", corvane::kDispShowCtrlBar, DISPATCH_PROPERTYPUT, 1,
       [](P& p, Call& c) {
         const VARIANT& v = c.At(0);
         // The put is logged with the argument's type as it arrived ("bool" only for VT_BOOL) and
         // its raw boolVal, so VARIANT_TRUE shows as -1; c.Bool then converts it for storage.
         Log("put ShowCtrlBar " + std::string(v.vt == VT_BOOL ? "bool " : "other ") + std::to_string(v.boolVal));
         p.ctrlBar = c.Bool(0);
         return S_OK;
       }},
      {"LangFileName", corvane::kDispLangFileName, DISPATCH_PROPERTYGET, 0,
       [](P& p, Call& c) { return GetText<&P::langFile>(p, c, "LangFileName"); }},
      {"LangFileName", corvane::kDispLangFileName, DISPATCH_PROPERTYPUT, 1,
       [](P& p, Call& c) {
         // The text is stored first and the log line is made from the stored copy.
         p.langFile = c.Text(0);
         Log("put LangFileName " + Quoted(p.langFile.c_str()));
         return S_OK;
       }},
      {"AppName", corvane::kDispAppName, DISPATCH_PROPERTYGET, 0,
       [](P& p, Call& c) { return GetText<&P::appName>(p, c, "AppName"); }},
      {"AppName", corvane::kDispAppName, DISPATCH_PROPERTYPUT, 1,
       [](P& p, Call& c) {
         p.appName = c.Text(0);
         Log("put AppName " + Quoted(p.appName.c_str()));
         return S_OK;
       }},
      {"AppURL", corvane::kDispAppURL, DISPATCH_PROPERTYGET, 0,
       [](P& p, Call& c) { return GetText<&P::appURL>(p, c, "AppURL"); }},
      {"AppURL", corvane::kDispAppURL, DISPATCH_PROPERTYPUT, 1,
       [](P& p, Call& c) {
         p.appURL = c.Text(0);
         Log("put AppURL " + Quoted(p.appURL.c_str()));
         return S_OK;
       }},
  };
  return kMembers;
}

// The single class is registered under FormPlayer's id with the same misc status flags the
// constructor passes to Control.
const qcom::ClassInfo kClasses[] = {{
    .clsid = CLSID_FormPlayer,
    .create = &qcom::CreateObject<FakePlayer>,
    .name = "Fake FormPlayer",
    .control = true,
    .miscStatus = OLEMISC_ACTSLIKELABEL | OLEMISC_SIMPLEFRAME,
}};

}  // namespace

QCOM_EXPORT void FakeStart(int mode) {
  // Sets the mode only for instances created from now on, and empties the record.
  g_mode = mode;
  g_calls.clear();
}
// The pointer is into g_calls, so it is valid only until the next logged call or FakeStart changes
// that string.
QCOM_EXPORT const char* FakeCalls() { return g_calls.c_str(); }
QCOM_EXPORT LONG FakeRaise(DISPID id, LONG n, LONG m, const char* text, int args) {
  // With no live instance nothing fires and 0 is returned.
  return g_live ? g_live->Raise(id, n, m, text, args) : 0;
}

QCOM_MODULE(kClasses, nullptr)
