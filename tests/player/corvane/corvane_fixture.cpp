// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/player/corvane/corvane_fixture.h"

// Formats an event as its dispid followed by each argument after a space. Strings are written as
// text, by-reference shorts by the value they point to, and anything else through args.Long. For
// example, dispid 7 with arguments 2 and "x" gives "7 2 x".
std::string Describe(DISPID id, const qcom::DispArgs& args) {
  std::string line = std::to_string(id);
  for (UINT i = 0; i < args.Count(); ++i) {
    const VARIANT& v = args.At(i);
    line += " ";
    if (v.vt == VT_BSTR)
      line += qcom::TextFromBstr(v.bstrVal);
    else if (v.vt == (VT_BYREF | VT_I2))
      line += std::to_string(*v.piVal);
    else
      line += std::to_string(args.Long(i));
  }
  return line;
}

// Reports no type information; GetTypeInfo and GetIDsOfNames answer E_NOTIMPL, so events arrive
// only through Invoke by dispid.
HRESULT RecordingSink::GetTypeInfoCount(UINT* n) {
  *n = 0;
  return S_OK;
}

HRESULT RecordingSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) {
  const qcom::DispArgs args(params);
  heard.push_back(Describe(id, args));
  // OnKeyPress passes its key as a by-reference short in argument 0. Writing keyReply through that
  // reference is how the sink changes the key, and -1 leaves it as sent.
  if (id == corvane::kEventOnKeyPress && keyReply != -1) *args.ShortRef(0) = SHORT(keyReply);
  return S_OK;
}

// Answers a query for the event interface with this object as IDispatch; any other id gives
// nullptr here.
void* RecordingSink::QueryMore(REFIID iid) {
  return iid == DIID_IFormPlayerEvents ? static_cast<IDispatch*>(this) : nullptr;
}

// Registers the control through its DllRegisterServer entry before each test, failing SetUp if
// that does not return S_OK.
void CorvaneTest::SetUp() {
  ScratchTest::SetUp();
  ASSERT_EQ(CallEntry("DllRegisterServer"), S_OK);
  window = std::make_unique<QWidget>();
  window->resize(408, 335);
}

// The player is released first, then the host, then the window, and only then is
// CoFreeUnusedLibraries called. Any module still loaded after that means some object of the
// control was not released.
void CorvaneTest::TearDown() {
  player.reset();
  host.reset();
  window.reset();
  CoFreeUnusedLibraries();
  EXPECT_TRUE(qcom::LoadedModules().empty()) << "an object of the control was not released";
  ScratchTest::TearDown();
}

HRESULT CorvaneTest::CallEntry(const char* entry) {
  // Opens the module just for this call and closes it again. A library that fails to load also
  // fails the test; a missing library or entry point gives E_UNEXPECTED.
  void* lib = dlopen(CORVANE_MODULE, RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    ADD_FAILURE() << dlerror();
    return E_UNEXPECTED;
  }
  auto fn = reinterpret_cast<HRESULT (*)()>(dlsym(lib, entry));
  const HRESULT hr = fn ? fn() : E_UNEXPECTED;
  dlclose(lib);
  return hr;
}

void CorvaneTest::Host(const qcom::PropertyList& state) {
  // The host's handler records into the fixture's own heard and applies keyReply to OnKeyPress
  // just as RecordingSink does.
  host = std::make_unique<qcom::ControlHost>(CLSID_FormPlayer, DIID_IFormPlayerEvents);
  host->Bind(state, [this](DISPID id, const qcom::DispArgs& args) {
    heard.push_back(Describe(id, args));
    if (id == corvane::kEventOnKeyPress && keyReply != -1) *args.ShortRef(0) = SHORT(keyReply);
  });
  // Placed at (0,20) with size 408x287 inside the 408x335 window.
  host->Activate(window.get(), QRect(0, 20, 408, 287));
  player = host->Query<IFormPlayer>();
  ASSERT_TRUE(player);
}

QObject* CorvaneTest::Part(const char* name) const {
  QObject* part = host->widget() ? host->widget()->findChild<QObject*>(name) : nullptr;
  EXPECT_NE(part, nullptr) << name;
  return part;
}

std::string CorvaneTest::Caption(const char* name) const {
  QObject* part = Part(name);
  return part ? part->property("Caption").toString().toStdString() : std::string("<none>");
}
