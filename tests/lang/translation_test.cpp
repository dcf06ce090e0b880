// SPDX-License-Identifier: GPL-3.0-or-later
#include "lang/translation.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

#include "lang/mlang.h"
#include "platform/core/profile.h"
#include "tests/support/test_dir.h"

namespace {

// A window of its own class, publishing its title and a list as the system's windows do.
class TfrmPass : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QString Caption READ windowTitle WRITE setWindowTitle)
  Q_PROPERTY(QStringList Tabs MEMBER tabs)

 public:
  // The object name frmPass is the prefix of every window key, and this Tahoma 9 font is what the
  // first pass writes as frmPass_FontName and frmPass_FontSize.
  TfrmPass() {
    setObjectName("frmPass");
    setFont(QFont("Tahoma", 9));
  }
  // Published as Tabs, so each line gets its own indexed key, Tabs[0], Tabs[1], and a pass may
  // replace one line while the others stay.
  QStringList tabs;
};

// Publishes Caption and Hint, the two string properties the first test names, so both the text and
// the tooltip get a key.
class Label : public QLabel {
  Q_OBJECT
  Q_PROPERTY(QString Caption READ text WRITE setText)
  Q_PROPERTY(QString Hint READ toolTip WRITE setToolTip)

 public:
  // The object name given here is the key prefix, as in lbl1_Caption.
  Label(const char* name, const QString& caption, QWidget* parent) : QLabel(caption, parent) { setObjectName(name); }
};

// Assigning its lines anew loses the selection, as a replaced list does.
class Combo : public QComboBox {
  Q_OBJECT
  Q_PROPERTY(QStringList Items READ Items WRITE SetItems)

 public:
  Combo(const char* name, const QStringList& items, QWidget* parent) : QComboBox(parent) {
    setObjectName(name);
    addItems(items);
  }
  // Reads the lines back in order, so Items[i] in the file matches line i.
  QStringList Items() const {
    QStringList l;
    for (int i = 0; i < count(); ++i) l << itemText(i);
    return l;
  }
  // clear() leaves the combo with no current index; the combo test checks that the pass puts the
  // old index back after calling this.
  void SetItems(const QStringList& l) {
    clear();
    addItems(l);
  }
};

// A report-style list view that also publishes a caption, which the pass must leave alone.
class ListView : public QTreeWidget {
  Q_OBJECT
  Q_PROPERTY(QString Caption MEMBER caption)

 public:
  // Two columns and two rows, each with one sub-item, sorted ascending on column 0 with sorting
  // left on, so renaming a row can move it: Alpha renamed Zulu ends up after Beta renamed Bravo.
  ListView(const char* name, QWidget* parent) : QTreeWidget(parent) {
    setObjectName(name);
    setRootIsDecorated(false);
    setHeaderLabels({"Name", "Bitrate(bps)"});
    new QTreeWidgetItem(this, QStringList{"Alpha", "alpha-sub"});
    new QTreeWidgetItem(this, QStringList{"Beta", "beta-sub"});
    sortByColumn(0, Qt::AscendingOrder);
    setSortingEnabled(true);
  }
  // Tests expect this to stay List and no lvList_Caption key to be written, whatever the list-view
  // flags are.
  QString caption = "List";
};

// The splitter and timer publish a Caption too; tests check they keep it even when the file has a
// key for them.
class Splitter : public QSplitter {
  Q_OBJECT
  Q_PROPERTY(QString Caption MEMBER caption)

 public:
  using QSplitter::QSplitter;
  QString caption = "split";
};

class Timer : public QTimer {
  Q_OBJECT
  Q_PROPERTY(QString Caption MEMBER caption)

 public:
  using QTimer::QTimer;
  QString caption = "tick";
};

// No font of its own, only font values, as a hosted control's container has.
class FontHolder : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString Caption MEMBER caption)
  Q_PROPERTY(QString fontname MEMBER fontName)
  Q_PROPERTY(int FONTSIZE MEMBER fontSize)
  Q_PROPERTY(int FontCharset MEMBER fontCharset)

 public:
  // A plain QObject whose font values are properties named in three different cases: fontname,
  // FONTSIZE, FontCharset. A test expects the pass to set all three from the window's font values,
  // so these names are matched without regard to case.
  FontHolder(const char* name, QObject* parent) : QObject(parent) { setObjectName(name); }
  // Under a plain QObject owner, the last test expects this and fontName to keep the values set
  // here.
  QString caption = "holder";
  QString fontName = "System";
  int fontSize = 10;
  int fontCharset = 0;
};

// The LangKind class info makes KindOf treat this list widget as a ListView, though a plain
// QListWidget counts as Other.
class DeclaredList : public QListWidget {
  Q_OBJECT
  Q_CLASSINFO("LangKind", "ListView")
};
// Declaring Other turns a tree widget, which would be a TreeView, into Other.
class PlainTree : public QTreeWidget {
  Q_OBJECT
  Q_CLASSINFO("LangKind", "Other")
};
// A label declaring ListView is still Other: that declaration is honoured only on item views.
class NotAView : public QLabel {
  Q_OBJECT
  Q_CLASSINFO("LangKind", "ListView")
};
// A plain widget declaring Splitter counts as a splitter although its class is no QSplitter.
class DrawnSplitter : public QWidget {
  Q_OBJECT
  Q_CLASSINFO("LangKind", "Splitter")
};

// Each test starts from a fresh scratch directory and a new TfrmPass, whose children are the
// components a pass reaches.
class PassTest : public ScratchTest {
 protected:
  // Activate names the file langs/Default.lng, and it is found under the scratch directory's bin
  // folder, which is where this path points.
  std::string lng() const { return dir_ / "bin/langs/Default.lng"; }
  std::string Value(const std::string& key) const {
    return qprofile::GetPrivateProfileString("TfrmPass", key, "<none>", lng());
  }
  // A file of the window's section only.
  void File(const std::string& lines) { TestDir::Write(lng(), "[TfrmPass]\n" + lines); }
  // The language component as the windows carry it, active on the shared file.
  std::unique_ptr<TMLang> Activate(const std::function<void(TMLang&)>& settings = {}) {
    // The form is the owner, so its class name TfrmPass is the file section; the last test shows a
    // plain QObject owner reading the QObject section.
    auto lang = std::make_unique<TMLang>(&form);
    // Settings go in before the file name and activation, because while active nearly every setter
    // starts a pass of its own.
    if (settings) settings(*lang);
    lang->SetLangFileName("langs/Default.lng");
    // Activation runs the first pass: keys the file has are applied, and missing ones are filled
    // from the current values.
    lang->SetActiveNow(true);
    return lang;
  }
  TfrmPass form;
};

}  // namespace

TEST_F(PassTest, TheFirstPassCreatesTheFileAndFillsItWithTheWindowsTextsAndFonts) {
  form.setWindowTitle("Quillon");
  form.tabs = {"Channels", "Favorites"};
  Label lbl1("lbl1", "&Search", &form);
  lbl1.setToolTip("Find a channel");
  Combo cbb("cbbBandwidth", {"All Bandwidth", "Low"}, &form);
  // The file must be absent, so every line checked below comes from filling.
  ASSERT_FALSE(QFile::exists(QString::fromStdString(lng())));
  // Only Caption and Hint are string properties here; Tabs and Items get keys even so, as list
  // properties.
  Activate([](TMLang& l) {
    l.SetStringProperties({"Caption", "Hint"});
    // Message lines go to the file as key=value after all component keys.
    l.SetStrList({"strNoSel=Please select a channel first."});
  });
  // Window font first, then the window's own properties, then each component in creation order,
  // then the messages; lbl1's font is not written, as component fonts are never filled.
  EXPECT_EQ(TestDir::Read(lng()),
            "[TfrmPass]\n"
            "frmPass_FontName=Tahoma\n"
            "frmPass_FontSize=9\n"
            "frmPass_FontCharset=1\n"
            "frmPass_Caption=Quillon\n"
            "frmPass_Tabs[0]=Channels\n"
            "frmPass_Tabs[1]=Favorites\n"
            "lbl1_Caption=&Search\n"
            "lbl1_Hint=Find a channel\n"
            "cbbBandwidth_Items[0]=All Bandwidth\n"
            "cbbBandwidth_Items[1]=Low\n"
            "strNoSel=Please select a channel first.\n");
}

TEST_F(PassTest, TranslationsReachEveryKindOfComponent) {
  form.setWindowTitle("Quillon");
  form.tabs = {"Channels", "Favorites"};
  Label lbl1("lbl1", "&Search", &form);
  ListView lv("lvList", &form);
  QTreeWidget tv(&form);
  tv.setObjectName("tvGroup");
  tv.setHeaderHidden(true);
  // Tree items are numbered depth-first in one sequence: My Favorites 0, Internet TV 1, its child
  // Germany 2, Recent Items 3, so ItemText[2] names the child.
  auto* fav = new QTreeWidgetItem(&tv, QStringList{"My Favorites"});
  auto* net = new QTreeWidgetItem(&tv, QStringList{"Internet TV"});
  auto* de = new QTreeWidgetItem(net, QStringList{"Germany"});
  auto* recent = new QTreeWidgetItem(&tv, QStringList{"Recent Items"});
  // The header view shows a model's sections: its SectionsText keys read and write the model's
  // header data.
  QStandardItemModel sections;
  sections.setHorizontalHeaderLabels({"Name", "Country"});
  QHeaderView hdr(Qt::Horizontal, &form);
  hdr.setObjectName("hdrCols");
  hdr.setModel(&sections);
  // The table's column headers are reached as ColumnsCaption[i].
  QTableWidget grid(0, 2, &form);
  grid.setObjectName("grdData");
  grid.setHorizontalHeaderLabels({"Key", "Value"});
  Splitter spl(&form);
  spl.setObjectName("spl1");
  Timer tmr(&form);
  tmr.setObjectName("tmr1");
  // The file gives only some indexes of each kind, so the others are expected to be filled; the
  // spl1 and tmr1 keys are there to show they are never applied.
  File("frmPass_Caption=Quillon DE\n"
       "frmPass_Tabs[1]=Favoriten\n"
       "lbl1_Caption=&Suchen\n"
       "lvList_ColumnCaption[1]=Bitrate (Bit/s)\n"
       "lvList_ItemCaption[0]=Zulu\n"
       "lvList_SubItem[0]Caption[0]=alpha-sub-de\n"
       "lvList_ItemCaption[1]=Bravo\n"
       "tvGroup_ItemText[0]=Favoriten\n"
       "tvGroup_ItemText[2]=Deutschland\n"
       "hdrCols_SectionsText[1]=Land\n"
       "grdData_ColumnsCaption[0]=Schluessel\n"
       "spl1_Caption=never\n"
       "tmr1_Caption=never\n");
  // List-view head, list-view items and tree items each sit behind their own flag; all three are
  // on here.
  Activate([](TMLang& l) {
    l.SetIncludeListViewHead(true);
    l.SetIncludeListViewItems(true);
    l.SetIncludeTreeViewItems(true);
  });

  EXPECT_EQ(form.windowTitle(), "Quillon DE");
  EXPECT_EQ(form.tabs, QStringList({"Channels", "Favoriten"}));
  EXPECT_EQ(lbl1.text(), "&Suchen");
  // Column 0 has no key, so it keeps its text and that key is filled.
  EXPECT_EQ(lv.headerItem()->text(0), "Name");
  EXPECT_EQ(lv.headerItem()->text(1), "Bitrate (Bit/s)");
  // Item 0 ("Alpha") sorts to the end once renamed: its sub-item goes with it.
  ASSERT_EQ(lv.topLevelItemCount(), 2);
  EXPECT_EQ(lv.topLevelItem(0)->text(0), "Bravo");
  EXPECT_EQ(lv.topLevelItem(0)->text(1), "beta-sub");
  EXPECT_EQ(lv.topLevelItem(1)->text(0), "Zulu");
  EXPECT_EQ(lv.topLevelItem(1)->text(1), "alpha-sub-de");
  // A list view's Caption is skipped even though ListView publishes one.
  EXPECT_EQ(lv.caption, "List");
  EXPECT_EQ(fav->text(0), "Favoriten");
  EXPECT_EQ(net->text(0), "Internet TV");
  EXPECT_EQ(de->text(0), "Deutschland");
  EXPECT_EQ(recent->text(0), "Recent Items");
  // The change lands in the model behind the header view.
  EXPECT_EQ(sections.headerData(1, Qt::Horizontal).toString(), "Land");
  EXPECT_EQ(grid.horizontalHeaderItem(0)->text(), "Schluessel");
  // Splitter and timer captions keep their values though the file holds keys for them.
  EXPECT_EQ(spl.caption, "split");
  EXPECT_EQ(tmr.caption, "tick");
  // What the file lacked is filled under the same keys.
  EXPECT_EQ(Value("lvList_ColumnCaption[0]"), "Name");
  // Index 1 is Beta's position before renaming resorted the rows; its sub-item had no key.
  EXPECT_EQ(Value("lvList_SubItem[1]Caption[0]"), "beta-sub");
  EXPECT_EQ(Value("tvGroup_ItemText[1]"), "Internet TV");
  EXPECT_EQ(Value("tvGroup_ItemText[3]"), "Recent Items");
  EXPECT_EQ(Value("hdrCols_SectionsText[0]"), "Name");
  EXPECT_EQ(Value("grdData_ColumnsCaption[1]"), "Value");
  // No Caption key is written for the list view or for the header view.
  EXPECT_EQ(Value("lvList_Caption"), "<none>");
  EXPECT_EQ(Value("hdrCols_Caption"), "<none>");
}

TEST_F(PassTest, KindsAreRecognisedByClass) {
  QTreeWidget tree, report, bare;
  // Without root decoration a tree widget counts as a report-style list view, unless its header is
  // hidden as well; then it is a tree again.
  report.setRootIsDecorated(false);
  bare.setRootIsDecorated(false);
  bare.setHeaderHidden(true);
  QSplitter splitter;
  // Two panes give the splitter a handle at index 1, which is checked as a splitter too.
  splitter.addWidget(new QWidget);
  splitter.addWidget(new QWidget);
  QHeaderView header(Qt::Vertical);
  QTableWidget table;
  QListWidget list;
  QComboBox combo;
  QTimer timer;
  QLabel label;
  DeclaredList declaredList;
  PlainTree plainTree;
  NotAView notAView;
  DrawnSplitter drawnSplitter;
  const struct {
    const QObject* o;
    qlang::Kind kind;
    const char* what;
  } cases[] = {
      {&tree, qlang::Kind::TreeView, "tree with root decoration"},
      {&report, qlang::Kind::ListView, "tree widget in report style"},
      {&bare, qlang::Kind::TreeView, "tree without header"},
      {&splitter, qlang::Kind::Splitter, "splitter"},
      {splitter.handle(1), qlang::Kind::Splitter, "splitter handle"},
      {&header, qlang::Kind::HeaderControl, "header"},
      {&table, qlang::Kind::DataGrid, "table"},
      {&list, qlang::Kind::Other, "list box"},
      {&combo, qlang::Kind::ComboBox, "combo box"},
      {&timer, qlang::Kind::Timer, "timer"},
      {&label, qlang::Kind::Other, "label"},
      {&declaredList, qlang::Kind::ListView, "declared list view"},
      {&plainTree, qlang::Kind::Other, "declared other"},
      {&notAView, qlang::Kind::Other, "item-view declaration outside item views"},
      {&drawnSplitter, qlang::Kind::Splitter, "declared splitter"},
  };
  for (const auto& c : cases) EXPECT_EQ(qlang::KindOf(*c.o), c.kind) << c.what;
}

TEST_F(PassTest, ComponentsAreNamedDescendantsInCreationOrderOutsideOtherLanguageComponents) {
  QWidget panel(&form);
  panel.setObjectName("pnlTop");
  QLabel inPanel(&panel);
  inPanel.setObjectName("lblA");
  // An unnamed widget is not listed, but its named child lblDeep still is.
  QWidget unnamed(&panel);
  QLabel deep(&unnamed);
  deep.setObjectName("lblDeep");
  // Named qt_inner, this label is left out.
  QLabel inner(&panel);
  inner.setObjectName("qt_inner");
  // The language component itself is not listed.
  TMLang own(&form);
  // fraOwn and lblInFrame are left out because frameLang sits inside the frame.
  QFrame frame(&form);
  frame.setObjectName("fraOwn");
  QLabel inFrame(&frame);
  inFrame.setObjectName("lblInFrame");
  TMLang frameLang(&frame);
  QLabel last(&form);
  last.setObjectName("lblLast");
  // The layout is created last and is not listed.
  QHBoxLayout layout(&panel);
  layout.setObjectName("layTop");
  std::vector<std::string> names;
  for (QObject* c : qlang::Components(form)) names.push_back(c->objectName().toStdString());
  // Parents come before their children, and siblings keep creation order.
  EXPECT_EQ(names, (std::vector<std::string>{"pnlTop", "lblA", "lblDeep", "lblLast"}));
}

TEST_F(PassTest, AddBracketFillsALabelInBracketsAndTheNextPassReadsItBack) {
  Label lbl1("lbl1", "&Search", &form);
  // With AddBracket every filled value is wrapped in angle brackets, the window's font name
  // included.
  auto lang = Activate([](TMLang& l) { l.SetAddBracket(true); });
  EXPECT_EQ(Value("lbl1_Caption"), "<&Search>");
  EXPECT_EQ(Value("frmPass_FontName"), "<Tahoma>");
  // Changing the text shows that the next pass reads the key back with the brackets removed.
  lbl1.setText("changed");
  lang->DoUpdateLangRes();
  EXPECT_EQ(lbl1.text(), "&Search");
  EXPECT_EQ(form.font().family(), "Tahoma");
}

TEST_F(PassTest, IgnoredControlsKeepTheirTextsButTakeTheWindowsFont) {
  // lbl1 matches the label's name exactly; LBL1 does not, so in that round the label is
  // translated.
  for (const std::string entry : {"lbl1", "LBL1"}) {
    SCOPED_TRACE(entry);
    Label lbl1("lbl1", "&Search", &form);
    // An own font unlike the window's, to show that the ignored label still takes the window's
    // font.
    lbl1.setFont(QFont("Courier", 20));
    // The window font is Arial 13 with charset 204, plus a translated caption for the label.
    File("frmPass_FontName=Arial\nfrmPass_FontSize=13\nfrmPass_FontCharset=204\nlbl1_Caption=&Suchen\n");
    Activate([&](TMLang& l) { l.SetIgnoreControls({entry}); });
    EXPECT_EQ(lbl1.text(), entry == "lbl1" ? "&Search" : "&Suchen");  // names compare exactly
    EXPECT_EQ(lbl1.font().family(), "Arial");
    EXPECT_EQ(lbl1.font().pointSize(), 13);
    EXPECT_EQ(qlang::FontCharset(lbl1), 204);
  }
}

TEST_F(PassTest, AComboBoxKeepsItsSelectedIndexWhenItsLinesAreReplaced) {
  Combo cbb("cbbBandwidth", {"All Bandwidth", "Low", "High"}, &form);
  cbb.setCurrentIndex(2);
  File("cbbBandwidth_Items[0]=Alle Bandbreiten\ncbbBandwidth_Items[2]=Hoch\n");
  Activate();
  EXPECT_EQ(cbb.Items(), QStringList({"Alle Bandbreiten", "Low", "Hoch"}));
  EXPECT_EQ(cbb.currentIndex(), 2);
}

TEST_F(PassTest, ListViewFlagsChooseBetweenColumnsAndItems) {
  // All four combinations of the head and items flags.
  const struct {
    bool head, items;
  } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.head) + std::to_string(c.items));
    // The file is rewritten each round, since filling in an earlier round adds keys.
    TestDir::Write(lng(), "[TfrmPass]\nlvList_Caption=Liste\nlvList_ColumnCaption[0]=Titel\nlvList_ItemCaption[1]=Zweiter\n");
    ListView lv("lvList", &form);
    Activate([&](TMLang& l) {
      l.SetIncludeListViewHead(c.head);
      l.SetIncludeListViewItems(c.items);
    });
    // Caption is never applied, whichever flags are set.
    EXPECT_EQ(lv.caption, "List");
    EXPECT_EQ(lv.headerItem()->text(0), c.head ? "Titel" : "Name");
    EXPECT_EQ(lv.topLevelItem(0)->text(0), "Alpha");
    EXPECT_EQ(lv.topLevelItem(1)->text(0), c.items ? "Zweiter" : "Beta");
    // Column 1 is filled only with the head flag, and sub-items only with the items flag.
    EXPECT_EQ(Value("lvList_ColumnCaption[1]"), c.head ? "Bitrate(bps)" : "<none>");
    EXPECT_EQ(Value("lvList_SubItem[0]Caption[0]"), c.items ? "alpha-sub" : "<none>");
  }
}

TEST_F(PassTest, BackslashNStaysTextUnderACaptionKeyAndBreaksTheLineOfAMessage) {
  Label lbl1("lbl1", "one", &form);
  // In the file both values hold a literal backslash followed by n.
  File("lbl1_Caption=first\\nsecond\nstrTwo=first\\nsecond\n");
  auto lang = Activate([](TMLang& l) { l.SetStrList({"strTwo=default"}); });
  // Under a component key the two characters stay as they are.
  EXPECT_EQ(lbl1.text(), "first\\nsecond");
  // A message read through GetResString gets CR LF in their place.
  EXPECT_EQ(lang->GetResString("strTwo"), "first\r\nsecond");
}

TEST_F(PassTest, SaveFontSizeCtrlsKeepTheirOwnSizeUntilTheFileGivesThemOne) {
  Label big("lblBig", "big", &form);
  big.setFont(QFont("Courier", 14));
  Label other("lblOther", "other", &form);
  other.setFont(QFont("Courier", 14));
  File("frmPass_FontSize=9\n");
  // lblBig is listed in SaveFontSizeCtrls, so it keeps its own size 14 and writes it as
  // lblBig_FontSize, while lblOther takes the window's 9 and gets no key.
  auto lang = Activate([](TMLang& l) { l.SetSaveFontSizeCtrls({"lblBig"}); });
  EXPECT_EQ(Value("lblBig_FontSize"), "14");
  EXPECT_EQ(big.font().pointSize(), 14);
  // The family still follows the window; the file names none, so Tahoma stays.
  EXPECT_EQ(big.font().family(), "Tahoma");
  EXPECT_EQ(other.font().pointSize(), 9);
  EXPECT_EQ(Value("lblOther_FontSize"), "<none>");
  // Once the file holds a size for lblBig, the next pass applies it instead of keeping its own.
  ASSERT_TRUE(qprofile::WritePrivateProfileString("TfrmPass", "lblBig_FontSize", "18", lng()));
  lang->DoUpdateLangRes();
  EXPECT_EQ(big.font().pointSize(), 18);
}

TEST_F(PassTest, ComponentFontsComeFromTheirOwnKeysElseTheWindowsAndAreNeverFilled) {
  Label plain("lblPlain", "plain", &form);
  Label own("lblOwn", "own", &form);
  Label odd("lblOdd", "odd", &form);
  odd.setFont(QFont("Courier", 7));
  FontHolder holder("fpHost", &form);
  // lblOwn has all three keys of its own, its name in brackets; lblOdd has a negative size and a
  // charset of 300.
  const std::string file =
      "[TfrmPass]\n"
      "frmPass_FontName=Arial\nfrmPass_FontSize=11\nfrmPass_FontCharset=204\n"
      "lblOwn_FontName=<Courier New>\nlblOwn_FontSize=15\nlblOwn_FontCharset=0\n"
      "lblOdd_FontSize=-4\nlblOdd_FontCharset=300\n";
  TestDir::Write(lng(), file);
  // With no string properties nothing is filled, and the file is expected to stay byte for byte.
  Activate([](TMLang& l) { l.SetStringProperties({}); });
  EXPECT_EQ(TestDir::Read(lng()), file);
  EXPECT_EQ(form.font().family(), "Arial");
  EXPECT_EQ(form.font().pointSize(), 11);
  EXPECT_EQ(qlang::FontCharset(form), 204);
  const struct {
    const QLabel& label;
    const char* face;
    int size, charset;
  } cases[] = {
      {plain, "Arial", 11, 204},
      {own, "Courier New", 15, 0},
      {odd, "Arial", 7, qlang::kDefaultCharset},  // values it cannot use leave it as it was
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label.objectName().toStdString());
    EXPECT_EQ(c.label.font().family(), c.face);
    EXPECT_EQ(c.label.font().pointSize(), c.size);
    EXPECT_EQ(qlang::FontCharset(c.label), c.charset);
  }
  EXPECT_FALSE(plain.testAttribute(Qt::WA_SetFont));  // it still follows the window's font
  // The holder has no font; its font values are set from the window's.
  EXPECT_EQ(holder.fontName, "Arial");
  EXPECT_EQ(holder.fontSize, 11);
  EXPECT_EQ(holder.fontCharset, 204);
}

TEST_F(PassTest, ARefusedFillStopsThePassAtThatKeyAndKeepsWhatWasApplied) {
  form.setWindowTitle("Quillon");
  form.tabs = {"Channels", "Favorites"};
  Label lbl1("lbl1", "&Search", &form);
  File("frmPass_FontName=Arial\nfrmPass_FontSize=9\nfrmPass_FontCharset=1\nfrmPass_Caption=Quillon DE\n"
       "frmPass_Tabs[0]=Sender\nlbl1_Caption=&Suchen\nstrNoSel=Bitte\n");
  // The file can be read but not written, so the first key the pass needs to fill is refused.
  QFile::setPermissions(QString::fromStdString(lng()), QFile::ReadOwner);
  TMLang lang(&form);
  lang.SetStrList({"strNoSel=Please select a channel first."});
  lang.SetLangFileName("langs/Default.lng");
  try {
    // The pass throws at that first refused write, naming the file.
    lang.SetActiveNow(true);
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "Unable to write to " + lng());
  }
  // Keys before the refusal were applied: the title and Tabs[0].
  EXPECT_EQ(form.windowTitle(), "Quillon DE");
  EXPECT_EQ(form.tabs, QStringList({"Sender", "Favorites"}));  // Tabs[1] was refused
  // lbl1 comes after the refused key, so its translation is never reached though the file holds
  // it.
  EXPECT_EQ(lbl1.text(), "&Search");
  // The message list keeps its own value; the file's strNoSel is not read in.
  EXPECT_EQ(lang.StrList()[0], "strNoSel=Please select a channel first.");
  // The component is not left busy after the throw.
  EXPECT_FALSE(lang.Busy());
}

TEST_F(PassTest, EveryPassSettingButAddBracketStartsAPassWhileActive) {
  Label lbl1("lbl1", "&Search", &form);
  File("lbl1_Caption=&Suchen\n");
  auto lang = Activate();
  using Change = std::function<void(TMLang&)>;
  const struct {
    const char* setting;
    Change change;
    bool passes;
  } cases[] = {
      {"LangFileName", [](TMLang& l) { l.SetLangFileName("langs/Default.lng"); }, true},
      {"IgnoreEmptyString", [](TMLang& l) { l.SetIgnoreEmptyString(true); }, true},
      {"AutoCreateMode", [](TMLang& l) { l.SetAutoCreateMode(true); }, true},
      {"AddBracket", [](TMLang& l) { l.SetAddBracket(true); }, false},
      {"StringProperties", [](TMLang& l) { l.SetStringProperties({"Caption"}); }, true},
      {"StringsProperties", [](TMLang& l) { l.SetStringsProperties({"Items"}); }, true},
      {"IgnoreControls", [](TMLang& l) { l.SetIgnoreControls({"other"}); }, true},
      {"SaveFontSizeCtrls", [](TMLang& l) { l.SetSaveFontSizeCtrls({"other"}); }, true},
      {"IgnoreFormCaption", [](TMLang& l) { l.SetIgnoreFormCaption(false); }, true},
      {"IncludeListViewItems", [](TMLang& l) { l.SetIncludeListViewItems(false); }, true},
      {"IncludeListViewHead", [](TMLang& l) { l.SetIncludeListViewHead(false); }, true},
      {"IncludeTreeViewItems", [](TMLang& l) { l.SetIncludeTreeViewItems(false); }, true},
      {"StrList", [](TMLang& l) { l.SetStrList({"strNoSel=x"}); }, true},
      {"ActiveNow", [](TMLang& l) { l.SetActiveNow(true); }, true},
  };
  // Each round resets the label, so a translated caption afterwards means the setter ran a pass.
  for (const auto& c : cases) {
    lbl1.setText("&Search");
    // A value the component already has, as LangFileName and ActiveNow here, still starts a pass.
    c.change(*lang);
    EXPECT_EQ(lbl1.text(), c.passes ? "&Suchen" : "&Search") << c.setting;
  }
  lbl1.setText("&Search");
  // Once inactive, even a new file name starts no pass.
  lang->SetActiveNow(false);
  lang->SetLangFileName("langs/Default.lng");
  EXPECT_EQ(lbl1.text(), "&Search");
}

TEST_F(PassTest, ComponentsCreatedAfterTheLanguageComponentWaitForTheNextFileName) {
  File("lbl1_Caption=&Suchen\nmniStop_Caption=&Stopp\n");
  Label lbl1("lbl1", "&Search", &form);
  auto lang = Activate();
  // Created after activation, this label is not reached by the first pass.
  Label later("mniStop", "&Stop", &form);
  EXPECT_EQ(lbl1.text(), "&Suchen");
  EXPECT_EQ(later.text(), "&Stop");
  // A new file name runs a pass that now finds it.
  lang->SetLangFileName("langs/Default.lng");
  EXPECT_EQ(later.text(), "&Stopp");
}

TEST_F(PassTest, IgnoreFormCaptionSkipsExactlyTheCaptionName) {
  // Ignoring skips only the exact name Caption; listed as caption, the property still reaches the
  // title.
  const struct {
    bool ignore;
    const char* name;
    const char* title;
  } cases[] = {{true, "Caption", "Quillon"}, {true, "caption", "Quillon DE"}, {false, "Caption", "Quillon DE"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    form.setWindowTitle("Quillon");
    File("frmPass_Caption=Quillon DE\n");
    Activate([&](TMLang& l) {
      l.SetIgnoreFormCaption(c.ignore);
      l.SetStringProperties({c.name});
    });
    EXPECT_EQ(form.windowTitle(), c.title);
  }
}

TEST_F(PassTest, NoFileOrADataModuleOwnerChangesNothing) {
  Label lbl1("lbl1", "&Search", &form);
  // No file name is set, so activating changes nothing and creates no file.
  TMLang idle(&form);
  idle.SetActiveNow(true);
  EXPECT_EQ(lbl1.text(), "&Search");
  // Nor is a file created under the bin folder.
  EXPECT_FALSE(QFile::exists(QString::fromStdString(dir_ / "bin/English.ini")));

  // A plain QObject as owner, like a data module; the file's QObject section holds keys for the
  // holder.
  QObject module;
  FontHolder holder("fpHost", &module);
  const std::string file = "[QObject]\nfpHost_Caption=translated\nfpHost_FontName=Arial\n";
  TestDir::Write(lng(), file);
  TMLang lang(&module);
  lang.SetLangFileName("langs/Default.lng");
  lang.SetActiveNow(true);
  // Neither the caption nor the font values are applied, and nothing is filled.
  EXPECT_EQ(holder.caption, "holder");
  EXPECT_EQ(holder.fontName, "System");
  EXPECT_EQ(TestDir::Read(lng()), file);
}

#include "translation_test.moc"
