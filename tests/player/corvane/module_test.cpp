// SPDX-License-Identifier: GPL-3.0-or-later
// corvane.so as a host meets it: registered, created by class id from a scratch
// registry, driven through IFormPlayer's vtable and by dispid, its events received
// through its connection point.
#include <elf.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPaintEvent>
#include <QPalette>
#include <QTest>
#include <algorithm>

#include "platform/core/registry.h"
#include "tests/player/corvane/corvane_fixture.h"

namespace {

using qcom::Variant;

// Registration key of the control under the classes root, as "CLSID\\" followed by the formatted
// class id; the registration test appends subkeys such as "\\InprocServer32" and "\\ProgID" to it.
const std::string kClassKey = "CLSID\\" + qcom::FormatGuid(CLSID_FormPlayer);
// The text that OnError carries with code 3 when StartPlay gets an empty or null location, so a
// report line reads "9 3 " followed by this text.
const char* const kOpenFailed = "Open the media file failed! Please try another.";

// Opens the key under the classes root and reads one string value from it; the default empty name
// reads the key's default value.
std::string ClassesValue(const std::string& key, const std::string& name = "") {
  return qreg::Key::Open(qreg::Root::ClassesRoot, key)->ReadString(name);
}

// The bytes of one section of an ELF file; "" when it has none of that name.
std::string Section(const std::string& file, const std::string& name) {
  // A file that cannot be opened yields "", the same as a file without the section.
  QFile f(QString::fromStdString(file));
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = f.readAll();
  // Anything shorter than a 64-bit ELF header yields "", so the header fields read next lie inside
  // the buffer.
  if (size_t(bytes.size()) < sizeof(Elf64_Ehdr)) return {};
  const auto* header = reinterpret_cast<const Elf64_Ehdr*>(bytes.constData());
  // The section header table starts e_shoff bytes into the file and is read as e_shnum entries.
  const auto* sections = reinterpret_cast<const Elf64_Shdr*>(bytes.constData() + header->e_shoff);
  // Section names are NUL-terminated strings inside the section that e_shstrndx picks, and each
  // header's sh_name is an offset into that block.
  const char* names = bytes.constData() + sections[header->e_shstrndx].sh_offset;
  // The first section whose name matches wins. Its sh_size bytes are copied from sh_offset with an
  // explicit length, so NUL bytes inside the section are kept.
  for (int i = 0; i < header->e_shnum; ++i)
    if (name == names + sections[i].sh_name)
      return std::string(bytes.constData() + sections[i].sh_offset, sections[i].sh_size);
  return {};
}

// What was heard without the paint, activation and focus events that showing brings.
Lines WithoutShowing(const Lines& heard) {
  // Drops the paint line "16" and the activation and focus lines "1" and "7", and keeps every
  // other line in the order it was heard, so a test can compare an exact sequence after the window
  // is shown.
  Lines r;
  for (const std::string& line : heard)
    if (line != "16" && line != "1" && line != "7") r.push_back(line);
  return r;
}

// The reports of the form (OnCreate, OnChangeMsg, OnScreenSize, OnError) among what
// was heard, without the activation, focus and paint events that showing brings.
Lines Reports(const Lines& heard) {
  Lines r;
  for (const std::string& line : heard) {
    // Each heard line starts with the event's number, so stoi reads only that number: "9 3
    // Open..." gives 9 and "4 Angehalten" gives 4.
    const int id = std::stoi(line);
    if (id == 3 || id == 4 || id == 8 || id == 9) r.push_back(line);
  }
  return r;
}

// Checks the entries that registration writes under the classes root and the module's version
// section, then unregisters and expects creation to fail.
TEST_F(CorvaneTest, RegistrationEntersTheControlItsTypeLibraryAndTheVersion) {
  // Read first, because the toolbox bitmap entry and the win32 type library entry must both name
  // this same path.
  const std::string path = ClassesValue(kClassKey + "\\InprocServer32");
  EXPECT_EQ(path, QFileInfo(CORVANE_MODULE).absoluteFilePath().toStdString());
  EXPECT_EQ(ClassesValue(kClassKey), "FormPlayer Control");
  EXPECT_EQ(ClassesValue(kClassKey + "\\InprocServer32", "ThreadingModel"), "Apartment");
  EXPECT_EQ(ClassesValue(kClassKey + "\\ProgID"), "Corvane.FormPlayer");
  EXPECT_EQ(ClassesValue(kClassKey + "\\MiscStatus\\1"), "73728");
  EXPECT_EQ(ClassesValue(kClassKey + "\\ToolboxBitmap32"), path + ",1");
  EXPECT_EQ(ClassesValue(kClassKey + "\\TypeLib"), "{E41DE7E7-B821-4B50-8C2E-3D7B26874D7A}");
  EXPECT_EQ(ClassesValue("TypeLib\\{E41DE7E7-B821-4B50-8C2E-3D7B26874D7A}\\1.0"), "Corvane Library");
  EXPECT_EQ(ClassesValue("TypeLib\\{E41DE7E7-B821-4B50-8C2E-3D7B26874D7A}\\1.0\\409\\win32"), path);
  EXPECT_EQ(ClassesValue("Interface\\{5C6B7719-0346-4572-807A-08B92C17F6DA}"), "IFormPlayer");
  EXPECT_EQ(ClassesValue("Interface\\{FAFA4548-91A1-4DC5-8336-EC640C157AF5}"), "IFormPlayerEvents");

  // The array takes in the literal's own terminating NUL, and sizeof counts it, so the expected
  // bytes are three NUL-ended entries, with "OleSelfRegister=" followed by two NULs.
  const char kVersion[] = "FileVersion=1.3.0.0\0ProductVersion=1.3.0.0\0OleSelfRegister=\0";
  // The whole section must match byte for byte, NUL separators included.
  EXPECT_EQ(Section(CORVANE_MODULE, ".qversion"), std::string(kVersion, sizeof kVersion));

  // Runs last in the test, because after it the class is gone: the module lookup returns "" and
  // CoCreateInstance reports REGDB_E_CLASSNOTREG.
  ASSERT_EQ(CallEntry("DllUnregisterServer"), S_OK);
  EXPECT_EQ(qcom::RegisteredModule(CLSID_FormPlayer), "");
  qcom::ComPtr<IFormPlayer> gone;
  EXPECT_EQ(CoCreateInstance(CLSID_FormPlayer, nullptr, CLSCTX_INPROC_SERVER, IFormPlayer::kIid, gone.put_void()),
            REGDB_E_CLASSNOTREG);
}

// Only the first sink ever advised sees OnCreate and the set-up. A later sink hears only what
// happens after it connects.
TEST_F(CorvaneTest, TheFirstConnectionRaisesOnCreateOnceAndSetsTheFormUp) {
  qcom::ComPtr<IFormPlayer> control;
  ASSERT_EQ(CoCreateInstance(CLSID_FormPlayer, nullptr, CLSCTX_INPROC_SERVER, IFormPlayer::kIid, control.put_void()),
            S_OK);
  qcom::ComPtr<IConnectionPointContainer> points;
  ASSERT_EQ(control.As(&points), S_OK);
  qcom::ComPtr<IConnectionPoint> point;
  ASSERT_EQ(points->FindConnectionPoint(DIID_IFormPlayerEvents, point.put()), S_OK);

  auto first = qcom::Make<RecordingSink>();
  DWORD cookie = 0;
  // The events arrive during Advise itself: when Advise returns, first->heard already holds
  // OnCreate and the set-up's message.
  ASSERT_EQ(point->Advise(static_cast<IDispatch*>(first.get()), &cookie), S_OK);
  // Reports leaves out any activation, focus or paint lines, so only the OnCreate line "3" and the
  // brand message "4 ..." are compared.
  EXPECT_EQ(Reports(first->heard), (Lines{"3", "4 Ferrowin"})) << "OnCreate, then the set-up posts the brand";
  ASSERT_EQ(point->Unadvise(cookie), S_OK);

  // The same cookie variable is reused, because the first connection was already released by
  // Unadvise.
  auto second = qcom::Make<RecordingSink>();
  ASSERT_EQ(point->Advise(static_cast<IDispatch*>(second.get()), &cookie), S_OK);
  EXPECT_EQ(Reports(second->heard), Lines{}) << "later changes of the sink raise nothing";
  // An empty location still returns S_OK; the failure comes only as an OnError event to the
  // connected sink.
  EXPECT_EQ(control->StartPlay(const_cast<char*>("")), S_OK);
  EXPECT_EQ(Reports(second->heard), Lines{std::string("9 3 ") + kOpenFailed});
  // The first sink keeps the two lines it heard before Unadvise.
  EXPECT_EQ(Reports(first->heard).size(), 2u) << "the sink that left hears nothing more";
  ASSERT_EQ(point->Unadvise(cookie), S_OK);
}

// Activates the control in place and plays without ever calling Advise. The set-up's brand message
// then never reaches the status label.
TEST_F(CorvaneTest, AHostThatNeverConnectsHearsNothingAndTheSetUpNeverRuns) {
  qcom::ComPtr<IOleObject> object;
  ASSERT_EQ(CoCreateInstance(CLSID_FormPlayer, nullptr, CLSCTX_INPROC_SERVER, IOleObject::kIid, object.put_void()),
            S_OK);
  // 408 by 287 is the form size that the other tests also use.
  const RECT pos{0, 0, 408, 287};
  // In-place activation parents the form into the fixture's window, which is why the label below
  // is found as that window's child.
  ASSERT_EQ(object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, window.get(), &pos), S_OK);
  qcom::ComPtr<IFormPlayer> control;
  ASSERT_EQ(object.As(&control), S_OK);
  EXPECT_EQ(control->StartPlay(const_cast<char*>("")), S_OK);
  QObject* label = window->findChild<QObject*>("lblMsg");
  ASSERT_NE(label, nullptr);
  // An empty caption shows that the set-up, which would post the brand, did not run without a
  // connection.
  EXPECT_EQ(label->property("Caption").toString(), "") << "no set-up: the brand was never posted";
  // Closed explicitly, so the control leaves the fixture's window without saving.
  object->Close(OLECLOSE_NOSAVE);
}

// heard is cleared after Host() so the connection's OnCreate and brand message drop out; only the
// two failed plays remain.
TEST_F(CorvaneTest, PlayingNothingOnAFreshControlReportsError3AndChangesNothingElse) {
  Host();
  heard.clear();
  EXPECT_EQ(player->StartPlay(const_cast<char*>("")), S_OK);
  EXPECT_EQ(player->StartPlay(nullptr), S_OK) << "a null text is the empty one";
  EXPECT_EQ(Reports(heard), (Lines{std::string("9 3 ") + kOpenFailed, std::string("9 3 ") + kOpenFailed}));
  // The error does not overwrite the status label, which still shows the brand posted by the
  // set-up.
  EXPECT_EQ(Caption("lblMsg"), "Ferrowin");
  QObject* play = Part("imgbtnPlay");
  ASSERT_NE(play, nullptr);
  EXPECT_TRUE(static_cast<QWidget*>(play)->isEnabled()) << "still stopped";
}

// Each row starts from the volume the previous row left, so the order matters. From 50, 101 and -1
// are ignored (50), 0 sets 0, -1 keeps 0, 100 sets 100, 101 keeps 100 and 37 sets 37.
TEST_F(CorvaneTest, VolumeTakesZeroToHundredAndIgnoresOtherValues) {
  Host();
  struct Case {
    LONG put;
    LONG after;
  } cases[] = {{101, 50}, {-1, 50}, {0, 0}, {-1, 0}, {100, 100}, {101, 100}, {37, 37}};
  for (const Case& c : cases) {
    // An out-of-range value through the dispatch interface is ignored silently; it raises no
    // error.
    EXPECT_NO_THROW(host->Put(corvane::kDispVolume, Variant::I4(c.put))) << c.put;
    EXPECT_EQ(host->Get(corvane::kDispVolume).ToLong(), c.after) << c.put;
  }
  // Resets to 50 so the vtable pass replays the table from the same start as the dispatch pass.
  ASSERT_EQ(player->put_Volume(50), S_OK);
  for (const Case& c : cases) {
    EXPECT_EQ(player->put_Volume(c.put), S_OK) << c.put;
    // -5 is outside the range, so a get_Volume that wrote nothing would show up.
    LONG v = -5;
    EXPECT_EQ(player->get_Volume(&v), S_OK);
    EXPECT_EQ(v, c.after) << c.put;
  }
  // The last row left the volume at 37, and the slider follows it.
  EXPECT_EQ(Part("suiTrackVolume")->property("value").toInt(), 37) << "the volume bar shows it";
}

// Setting an empty language file name loads nothing. It re-applies the stored name and link to the
// brand label, but only while both are set.
TEST_F(CorvaneTest, AnEmptyLanguageFileNameStillAppliesTheBrandPair) {
  Host();
  QObject* brand = Part("lblName");
  // Setting the name updates the label at once, before any language file is involved.
  host->Put(corvane::kDispAppName, Variant::Text("Quillon"));
  EXPECT_EQ(Caption("lblName"), "Quillon") << "the name shows at once";
  host->Put(corvane::kDispAppURL, Variant::Text("http://quillon.example/"));
  EXPECT_EQ(brand->property("URL").toString(), "http://quillon.example/");

  // The label is changed directly so the next step shows whether the stored pair is written back.
  brand->setProperty("Caption", "Other");
  brand->setProperty("URL", "http://other.example/");
  heard.clear();
  // The empty name puts back the stored caption and link and raises no report.
  host->Put(corvane::kDispLangFileName, Variant::Text(""));
  EXPECT_EQ(Caption("lblName"), "Quillon");
  EXPECT_EQ(brand->property("URL").toString(), "http://quillon.example/");
  EXPECT_EQ(Reports(heard), Lines{}) << "no file: nothing loaded, nothing posted";
  // An empty name reads back as the default relative path, not as "".
  EXPECT_EQ(host->Get(corvane::kDispLangFileName).ToText(), "langs/Default.lng");

  // Without a link the pair is incomplete, and the label keeps what it shows.
  host->Put(corvane::kDispAppURL, Variant::Text(""));
  // With the stored link now empty, this caption survives the next empty file name.
  brand->setProperty("Caption", "Other");
  host->Put(corvane::kDispLangFileName, Variant::Text(""));
  EXPECT_EQ(Caption("lblName"), "Other");
  // The stored name is kept even though it was not applied.
  EXPECT_EQ(host->Get(corvane::kDispAppName).ToText(), "Quillon");
}

// A loaded language file translates the form and posts its brand caption. Its caption and link go
// to the brand label only while the host has not set its own name and link.
TEST_F(CorvaneTest, ALanguageFileTranslatesPostsTheBrandAndGivesItsLinkUnlessTheHostNamedOne) {
  // The file is written under BinDir(); the relative name set later finds it there.
  TestDir::Write(BinDir() + "langs/Deutsch.lng",
                 "[TFormPlayer]\nlblName_Caption=Ferrowin Deutsch\nstrURL=http://de.example/\nstrStop=Angehalten\n");
  Host();
  QObject* brand = Part("lblName");
  heard.clear();
  host->Put(corvane::kDispLangFileName, Variant::Text("langs/Deutsch.lng"));
  // Loading posts the file's lblName_Caption as one OnChangeMsg.
  EXPECT_EQ(Reports(heard), Lines{"4 Ferrowin Deutsch"});
  EXPECT_EQ(Caption("lblName"), "Ferrowin Deutsch");
  EXPECT_EQ(brand->property("URL").toString(), "http://de.example/");
  EXPECT_EQ(host->Get(corvane::kDispLangFileName).ToText(), "langs/Deutsch.lng");
  heard.clear();
  // Stop now posts the file's strStop text instead of the built-in message.
  EXPECT_EQ(player->Stop(), S_OK);
  EXPECT_EQ(Reports(heard), Lines{"4 Angehalten"}) << "the form's messages come from the file";

  // From here the host has named its own brand and link.
  host->Put(corvane::kDispAppName, Variant::Text("Quillon"));
  host->Put(corvane::kDispAppURL, Variant::Text("http://quillon.example/"));
  heard.clear();
  std::string file = "langs/Deutsch.lng";
  // SetLangFile takes a non-const char*, so a std::string's buffer is passed.
  EXPECT_EQ(player->SetLangFile(file.data()), S_OK);
  // The file's brand caption is still posted, but the label keeps the host's name and link.
  EXPECT_EQ(Reports(heard), Lines{"4 Ferrowin Deutsch"}) << "the file's brand is posted first";
  EXPECT_EQ(Caption("lblName"), "Quillon");
  EXPECT_EQ(brand->property("URL").toString(), "http://quillon.example/");
}

// A read-only language file makes the load fail with an error, and the control's other members
// keep working.
TEST_F(CorvaneTest, ALanguageFileThatRefusesItsEntriesFailsTheMemberAndTheControlStaysUsable) {
  const std::string file = BinDir() + "langs/Locked.lng";
  TestDir::Write(file, "[TFormPlayer]\n");
  // The form writes the entries a file lacks back into it, as the layout test's last case shows,
  // so owner and group read rights alone make that write fail.
  QFile::setPermissions(QString::fromStdString(file), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
  Host();
  try {
    // Through dispatch the failure arrives as a ComError whose text names the file.
    host->Put(corvane::kDispLangFileName, Variant::Text(file));
    FAIL() << "a language file that refused its entries was taken";
  } catch (const qcom::ComError& e) {
    EXPECT_EQ(std::string(e.what()), "Unable to write to " + file);
  }
  std::string name = file;
  // Through the vtable the same failure is a failing HRESULT.
  EXPECT_TRUE(FAILED(player->SetLangFile(name.data())));
  // 50 is the starting volume, unchanged by the failed load.
  EXPECT_EQ(host->Get(corvane::kDispVolume).ToLong(), 50);
  EXPECT_EQ(player->put_Volume(80), S_OK);
  EXPECT_EQ(host->Get(corvane::kDispVolume).ToLong(), 80);
}

TEST_F(CorvaneTest, TheStoredStateReachesTheStandardMembers) {
  // Host() is given stored state as name and value strings, which the control applies to its
  // standard members.
  Host({{"Left", "0"},
        {"Top", "20"},
        {"Width", "408"},
        {"Height", "287"},
        {"Cursor", "-11"},
        {"ActiveControl", "imgbtnRight"},
        {"AxBorderStyle", "0"},
        {"Caption", "FormPlayer"},
        {"Color", "0x8000000F"},
        {"Font.Name", "MS Sans Serif"},
        {"Font.Height", "-11"},
        {"PixelsPerInch", "96"}});
  EXPECT_EQ(host->Get(corvane::kDispCaption).ToText(), "FormPlayer");
  // The stored 0x8000000F reads back as clBtnFace.
  EXPECT_EQ(OLE_COLOR(host->Get(corvane::kDispColor).ToLong()), clBtnFace);
  EXPECT_EQ(host->Get(corvane::kDispCursor).ToLong(), -11);
  EXPECT_EQ(host->Get(corvane::kDispAxBorderStyle).ToLong(), afbNone);
  EXPECT_EQ(host->Get(corvane::kDispPixelsPerInch).ToLong(), 96);
  QWidget* form = host->widget();
  EXPECT_EQ(form->font().family(), "MS Sans Serif");
  // The stored Font.Height of -11 becomes a pixel size of 11.
  EXPECT_EQ(form->font().pixelSize(), 11);
  // With that system color the form's window background matches its button color.
  EXPECT_EQ(form->palette().color(QPalette::Window), form->palette().color(QPalette::Button));
  // The stored ActiveControl becomes the form's focus proxy.
  EXPECT_EQ(static_cast<QObject*>(form->focusProxy()), Part("imgbtnRight"));

  Variant font = host->Get(corvane::kDispFont);
  ASSERT_EQ(font.vt(), VT_DISPATCH);
  // A borrowed pointer, valid only while the font variant holds it.
  IDispatch* f = font.raw().pdispVal;
  Variant v;
  ASSERT_EQ(qcom::GetProperty(f, DISPID_FONT_NAME, &v), S_OK);
  EXPECT_EQ(v.ToText(), "MS Sans Serif");
  ASSERT_EQ(qcom::GetProperty(f, DISPID_FONT_SIZE, &v), S_OK);
  // 11 pixels at 96 pixels per inch is 11 * 72 / 96 = 8.25 points, reported as 8.
  EXPECT_EQ(v.ToLong(), 8) << "11 pixels at 96 pixels per inch";
  ASSERT_EQ(qcom::PutProperty(f, DISPID_FONT_BOLD, Variant::Bool(true)), S_OK);
  // Bold set through the font object shows up in the form's font, so the object acts on the form
  // directly.
  EXPECT_TRUE(form->font().bold()) << "the font object is the form's own";

  qcom::ComPtr<IOleObject> object;
  ASSERT_EQ(player.As(&object), S_OK);
  DWORD misc = 0;
  // Matches the MiscStatus value that registration writes.
  EXPECT_EQ(object->GetMiscStatus(DVASPECT_CONTENT, &misc), S_OK);
  EXPECT_EQ(misc, 73728u);
}

// Round-trips the standard members by dispatch id and checks their effect on the form. It then
// reads a few through the vtable and checks that bad values are refused and change nothing.
TEST_F(CorvaneTest, StandardMembersReadAndWriteTheForm) {
  Host();
  QWidget* form = host->widget();
  struct Case {
    DISPID id;
    Variant value;
  };
  const std::vector<Case> roundTrips = {
      {corvane::kDispAutoScroll, Variant::Bool(true)},    {corvane::kDispAutoSize, Variant::Bool(true)},
      {corvane::kDispAxBorderStyle, Variant::I4(afbRaised)}, {corvane::kDispCaption, Variant::Text("Fenster 1")},
      {corvane::kDispColor, Variant::I4(0x0000FF)},       {corvane::kDispKeyPreview, Variant::Bool(true)},
      {corvane::kDispPixelsPerInch, Variant::I4(120)},    {corvane::kDispPrintScale, Variant::I4(poPrintToFit)},
      {corvane::kDispScaled, Variant::Bool(false)},       {corvane::kDispDropTarget, Variant::Bool(true)},
      {corvane::kDispHelpFile, Variant::Text("player.hlp")}, {corvane::kDispDoubleBuffered, Variant::Bool(true)},
      {corvane::kDispEnabled, Variant::Bool(false)},      {corvane::kDispCursor, Variant::I2(-21)},
      {corvane::kDispHelpType, Variant::I4(htKeyword)},   {corvane::kDispHelpKeyword, Variant::Text("playing")},
      {corvane::kDispVisible, Variant::Bool(false)},
  };
  // Each value is written, then read back. Text members compare as text; booleans and numbers
  // compare through ToLong.
  for (const Case& c : roundTrips) {
    host->Put(c.id, c.value);
    const Variant back = host->Get(c.id);
    if (c.value.vt() == VT_BSTR)
      EXPECT_EQ(back.ToText(), c.value.ToText()) << c.id;
    else
      EXPECT_EQ(back.ToLong(), c.value.ToLong()) << c.id;
  }
  EXPECT_EQ(form->windowTitle(), "Fenster 1");
  // OLE colors keep red in the low byte, so 0x0000FF is pure red.
  EXPECT_EQ(form->palette().color(QPalette::Window), QColor(255, 0, 0));
  EXPECT_FALSE(form->isEnabled());
  // Visible false hides the form, and putting true shows it again below.
  EXPECT_TRUE(form->isHidden());
  host->Put(corvane::kDispVisible, Variant::Bool(true));
  EXPECT_FALSE(form->isHidden());
  // These two members are only read here; they report false and 0.
  EXPECT_FALSE(host->Get(corvane::kDispAlignDisabled).ToBool());
  EXPECT_EQ(host->Get(corvane::kDispVisibleDockClientCount).ToLong(), 0);

  // The vtable reaches the same members.
  VARIANT_BOOL b = 0;
  // The vtable getter sees the false written through dispatch in the loop above.
  EXPECT_EQ(player->get_Enabled(&b), S_OK);
  EXPECT_EQ(b, VARIANT_FALSE);
  EXPECT_EQ(player->put_Enabled(VARIANT_TRUE), S_OK);
  EXPECT_TRUE(form->isEnabled());
  qcom::Bstr caption;
  EXPECT_EQ(player->get_Caption(caption.put()), S_OK);
  EXPECT_EQ(caption.text(), "Fenster 1");
  // Starts at htContext so a getter that wrote nothing would fail the next check.
  TxHelpType helpType = htContext;
  EXPECT_EQ(player->get_HelpType(&helpType), S_OK);
  EXPECT_EQ(helpType, htKeyword);

  const struct {
    DISPID id;
    Variant value;
  } refused[] = {
      {corvane::kDispAxBorderStyle, Variant::I4(4)},   {corvane::kDispPrintScale, Variant::I4(-1)},
      {corvane::kDispHelpType, Variant::I4(2)},        {corvane::kDispPixelsPerInch, Variant::I4(0)},
      {corvane::kDispColor, Variant::I4(0x01000000)},  {corvane::kDispColor, Variant::I4(LONG(0x800000FFu))},
  };
  // Every refused value makes Put throw a ComError with the same text.
  for (const auto& r : refused) {
    try {
      host->Put(r.id, r.value);
      ADD_FAILURE() << r.id << " took " << r.value.ToLong();
    } catch (const qcom::ComError& e) {
      EXPECT_STREQ(e.what(), "Invalid property value") << r.id;
    }
  }
  // Through the vtable an out-of-range border style returns E_INVALIDARG instead of throwing.
  EXPECT_EQ(player->put_AxBorderStyle(TxActiveFormBorderStyle(9)), E_INVALIDARG);
  // afbRaised was the last value the round trips stored; neither refusal changed it.
  EXPECT_EQ(host->Get(corvane::kDispAxBorderStyle).ToLong(), afbRaised) << "a refused value changes nothing";
}

// Pins each member's name to its dispatch id, so the ids used by dispid elsewhere in these tests
// match what the control's type information reports.
TEST_F(CorvaneTest, EveryMemberAnswersToItsNameWithItsDispid) {
  Host();
  const struct {
    const char* name;
    DISPID id;
  } members[] = {
      {"Visible", 1},          {"AutoScroll", 2},     {"AutoSize", 3},       {"AxBorderStyle", 4},
      {"Caption", -518},       {"Color", -501},       {"Font", -512},        {"KeyPreview", 5},
      {"PixelsPerInch", 6},    {"PrintScale", 7},     {"Scaled", 8},         {"Active", 9},
      {"DropTarget", 10},      {"HelpFile", 11},      {"DoubleBuffered", 12}, {"AlignDisabled", 13},
      {"VisibleDockClientCount", 14}, {"Enabled", -514}, {"Cursor", 15},     {"HelpType", 16},
      {"HelpKeyword", 17},     {"StartPlay", 18},     {"Stop", 19},          {"Mute", 20},
      {"Pause", 21},           {"SetSize", 22},       {"ShowCtrBar", 23},    {"SetUIStyle", 24},
      {"UnInit", 25},          {"Volume", 26},        {"SetLangFile", 27},   {"AppName", 28},
      {"ShowCtrlBar", 29},     {"LangFileName", 31},  {"AppURL", 32},
  };
  // Looks each name up through the control's dispatch interface.
  for (const auto& m : members) EXPECT_EQ(qcom::IdOfName(host->dispatch(), m.name), m.id) << m.name;
}

// The vtable methods and dispatch ids of the custom members act on the same form state.
TEST_F(CorvaneTest, CustomMembersMeetTheSameStateThroughTheVtableAndByDispid) {
  Host();
  QWidget* form = host->widget();
  // ShowCtrlBar hides the whole bar; ShowCtrBar further down only collapses it.
  EXPECT_EQ(player->put_ShowCtrlBar(VARIANT_FALSE), S_OK);
  EXPECT_FALSE(host->Get(corvane::kDispShowCtrlBar).ToBool());
  EXPECT_TRUE(static_cast<QWidget*>(Part("pnlCtrl"))->isHidden());
  host->Put(corvane::kDispShowCtrlBar, Variant::Bool(true));
  VARIANT_BOOL shown = 0;
  EXPECT_EQ(player->get_ShowCtrlBar(&shown), S_OK);
  EXPECT_EQ(shown, VARIANT_TRUE);

  // Collapsing leaves a 4-pixel bar, and true brings back the full height of 38.
  EXPECT_EQ(player->ShowCtrBar(VARIANT_FALSE), S_OK);
  EXPECT_EQ(static_cast<QWidget*>(Part("pnlCtrl"))->height(), 4);
  host->Call(corvane::kDispShowCtrBar, {Variant::Bool(true)});
  EXPECT_EQ(static_cast<QWidget*>(Part("pnlCtrl"))->height(), 38);

  // Mute takes a number, and 1 counts as true.
  EXPECT_EQ(player->Mute(1), S_OK) << "1 stands for true";
  EXPECT_TRUE(static_cast<QWidget*>(Part("imgbtnSound"))->isHidden());
  // Muting also disables the volume slider.
  EXPECT_FALSE(static_cast<QWidget*>(Part("suiTrackVolume"))->isEnabled());
  host->Call(corvane::kDispMute, {Variant::Bool(false)});
  EXPECT_FALSE(static_cast<QWidget*>(Part("imgbtnSound"))->isHidden());

  std::string theme;
  // Passes an empty theme text; the style number reaches both the popup menu and the slider.
  EXPECT_EQ(player->SetUIStyle(3, theme.data()), S_OK);
  EXPECT_EQ(Part("pmPlayer")->property("UIStyle").toInt(), 3);
  host->Call(corvane::kDispSetUIStyle, {Variant::I4(4), Variant::Text("")});
  EXPECT_EQ(Part("suiTrackVolume")->property("UIStyle").toInt(), 4);

  EXPECT_EQ(player->put_AppName(qcom::Bstr("Quillon").get()), S_OK);
  EXPECT_EQ(host->Get(corvane::kDispAppName).ToText(), "Quillon");
  host->Put(corvane::kDispAppURL, Variant::Text("http://quillon.example/"));
  qcom::Bstr url;
  EXPECT_EQ(player->get_AppURL(url.put()), S_OK);
  EXPECT_EQ(url.text(), "http://quillon.example/");

  // Of this whole sequence only the failed play and Stop report anything. The two UnInit calls add
  // nothing.
  heard.clear();
  host->Call(corvane::kDispStartPlay, {Variant::Text("")});
  host->Call(corvane::kDispStop);
  EXPECT_EQ(player->Pause(), S_OK);
  EXPECT_EQ(player->SetSize(2), S_OK);
  EXPECT_EQ(player->UnInit(), S_OK);
  host->Call(corvane::kDispUnInit);
  EXPECT_EQ(Reports(heard), (Lines{std::string("9 3 ") + kOpenFailed, "4 Stopped"}))
      << "without an engine Pause and SetSize do nothing";
  // After UnInit the form is still parented to the host's window.
  EXPECT_EQ(form->parentWidget(), window.get());
}

// Paint and key events raise the form's own events, and KeyPreview decides whether the form hears
// a key before the focused part does.
TEST_F(CorvaneTest, TheFormRaisesItsOwnEvents) {
  Host();
  QWidget* form = host->widget();
  window->show();
  // The form's parts cover it, so Qt hardly ever paints the form itself.
  heard.clear();
  // The event is sent straight to the form because its parts cover it.
  QPaintEvent paint(form->rect());
  QCoreApplication::sendEvent(form, &paint);
  EXPECT_EQ(heard, Lines{"16"});

  heard.clear();
  // keyReply is the sink's answer to OnKeyPress. The heard line carries the key the form passed,
  // 97 for 'a', not the answer.
  keyReply = 'x';
  QTest::keyClick(form, Qt::Key_A);
  EXPECT_EQ(WithoutShowing(heard), Lines{"11 97"});
  keyReply = -1;
  heard.clear();
  QTest::keyClick(form, Qt::Key_Left);
  // Key_Left produces no character, so no OnKeyPress line is recorded.
  EXPECT_EQ(WithoutShowing(heard), Lines{}) << "no character, no OnKeyPress";

  // A part that takes its keys: the play button clicks on the space bar.
  QWidget* play = static_cast<QWidget*>(Part("imgbtnPlay"));
  heard.clear();
  QTest::keyClick(play, Qt::Key_Space);
  EXPECT_EQ(Reports(heard), Lines{std::string("9 3 ") + kOpenFailed}) << "the button played";
  // Without KeyPreview the button takes the space itself, and no "11 32" line appears.
  EXPECT_EQ(std::count(heard.begin(), heard.end(), "11 32"), 0) << "without KeyPreview the form never heard it";

  host->Put(corvane::kDispKeyPreview, Variant::Bool(true));
  heard.clear();
  QTest::keyClick(play, Qt::Key_Space);
  // With KeyPreview the form's OnKeyPress comes before the button's play.
  EXPECT_EQ(WithoutShowing(heard).front(), "11 32") << "with KeyPreview the form hears it first";
  EXPECT_EQ(Reports(heard), Lines{std::string("9 3 ") + kOpenFailed}) << "and the button still gets it";
  EXPECT_EQ(std::count(heard.begin(), heard.end(), "11 32"), 1) << "once, not again on its way up";

  // A reply of 0 drops the key, so the button never plays and no error report follows.
  keyReply = 0;
  heard.clear();
  QTest::keyClick(play, Qt::Key_Space);
  EXPECT_EQ(WithoutShowing(heard), Lines{"11 32"}) << "a key the host drops never reaches the button";
}

// Focus moving into the form raises Activate ("1") and sets Active; focus moving out raises
// Deactivate ("7") and clears it.
TEST_F(CorvaneTest, FocusEnteringAndLeavingTheFormRaisesActivateAndDeactivate) {
  Host();
  // A focusable widget in the host window, outside the form, for focus to come from and go back
  // to.
  QWidget* outside = new QWidget(window.get());
  outside->setGeometry(0, 0, 408, 20);
  outside->setFocusPolicy(Qt::StrongFocus);
  window->show();
  window->activateWindow();
  // The window must be active for the later setFocus calls to deliver focus events.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  outside->setFocus();
  heard.clear();
  // Keeps only the "1" and "7" lines, in order.
  auto focusEvents = [this] {
    Lines focus;
    for (const std::string& line : heard)
      if (line == "1" || line == "7") focus.push_back(line);
    return focus;
  };
  static_cast<QWidget*>(Part("imgbtnRight"))->setFocus();
  EXPECT_EQ(focusEvents(), Lines{"1"});
  EXPECT_TRUE(host->Get(corvane::kDispActive).ToBool());
  static_cast<QWidget*>(Part("imgbtnPlay"))->setFocus();
  // Moving focus between two parts of the form raises nothing new.
  EXPECT_EQ(focusEvents(), Lines{"1"}) << "moving inside the form changes nothing";
  outside->setFocus();
  EXPECT_EQ(focusEvents(), (Lines{"1", "7"}));
  EXPECT_FALSE(host->Get(corvane::kDispActive).ToBool());
}

// Releasing the last reference destroys the control and raises OnDestroy ("6") to the sink.
TEST_F(CorvaneTest, TheControlRaisesOnDestroyWhenItGoes) {
  // Created outside the inner scope, so it outlives the control and still holds what it heard.
  auto sink = qcom::Make<RecordingSink>();
  {
    qcom::ComPtr<IFormPlayer> control;
    ASSERT_EQ(CoCreateInstance(CLSID_FormPlayer, nullptr, CLSCTX_INPROC_SERVER, IFormPlayer::kIid, control.put_void()),
              S_OK);
    qcom::ComPtr<IConnectionPointContainer> points;
    ASSERT_EQ(control.As(&points), S_OK);
    qcom::ComPtr<IConnectionPoint> point;
    ASSERT_EQ(points->FindConnectionPoint(DIID_IFormPlayerEvents, point.put()), S_OK);
    DWORD cookie = 0;
    ASSERT_EQ(point->Advise(static_cast<IDispatch*>(sink.get()), &cookie), S_OK);
    // Clears OnCreate and the set-up's report, so only what the destruction raises is left.
    sink->heard.clear();
  }
  // Every reference to the control went away with the scope, which destroyed it.
  EXPECT_EQ(sink->heard, Lines{"6"});
}

// Destroying the host's window takes the form with it. Members that need the form then fail, while
// the control object stays usable.
TEST_F(CorvaneTest, AControlWhoseFormWentWithTheHostsWindowFailsItsMembersAndLivesOn) {
  Host();
  heard.clear();
  // Destroying the window also destroys the form parented to it, which raises OnDestroy ("6").
  window.reset();
  EXPECT_EQ(heard, Lines{"6"}) << "the form said it was destroyed";
  // Vtable members that need the form return E_UNEXPECTED.
  EXPECT_EQ(player->StartPlay(const_cast<char*>("http://host/a.asf")), E_UNEXPECTED);
  LONG v = 0;
  EXPECT_EQ(player->get_Volume(&v), E_UNEXPECTED);
  try {
    // Through dispatch the same failure arrives as a ComError with its own message.
    host->Put(corvane::kDispVolume, Variant::I4(10));
    FAIL() << "a control without its form took a volume";
  } catch (const qcom::ComError& e) {
    EXPECT_STREQ(e.what(), "The player control's window no longer exists.");
  }
  // AppName is stored on the control, so reading it still works and gives "".
  EXPECT_EQ(host->Get(corvane::kDispAppName).ToText(), "") << "what needs no form still answers";
}

}  // namespace
