// SPDX-License-Identifier: GPL-3.0-or-later
// The Open dialog and its location history: what the registry holds after each way of
// ending the dialog, what the combo box offers, browsing, the main window's language
// file, a registry that cannot be opened, and the dialog's look at its size.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QRect>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "app/frm_main.h"
#include "app/frm_open.h"
#include "channels/url_history.h"
#include "lang/mlang.h"
#include "platform/core/registry.h"
#include "platform/core/text.h"
#include "platform/ui/ui.h"
#include "skin/controls.h"
#include "skin/file_theme.h"
#include "skin/theme_file_writer.h"
#include "skin/theme_manager.h"
#include "tests/support/test_dir.h"

using urlhistory::History;

namespace {

// A distinct location for each number; U(3), for example, ends in /3.
std::string U(int i) { return "http://radio.test/" + std::to_string(i); }

// Builds a history in the given order, one U(i) per number.
History Us(std::initializer_list<int> numbers) {
  History h;
  for (int i : numbers) h.push_back(U(i));
  return h;
}

// Ten empty strings, the history a first run loads when nothing is stored.
const History kTenEmpty(10, "");

class OpenDialogTest : public ScratchTest {
 protected:
  void SetUp() override {
    ScratchTest::SetUp();
    // While scripted lives, message boxes and file pickers are answered from script; the tests
    // read back script.messages and script.fileRequests, and they feed picks through script.files.
    scripted = std::make_unique<qui::ScopedService>(&script);
  }

  void TearDown() override {
    // The dialog is destroyed first, since it was made with the main window passed in; the
    // scripted service is removed only after both widgets are gone.
    dialog.reset();
    window.reset();
    scripted.reset();
    ScratchTest::TearDown();
  }

  TfrmOpen& Dialog() {
    // Created on first use with whatever main window exists then, possibly none, and reused by
    // every later Run, so OpenURL and URLHistory read after a Run come from that same dialog.
    if (!dialog) dialog = std::make_unique<TfrmOpen>(window.get());
    return *dialog;
  }

  // Shows the dialog modally and runs act while it is up; act must end it.
  int Run(const std::function<void(TfrmOpen&)>& act) {
    // ShowModal blocks, so act is queued on a zero-delay timer and runs once the modal loop is
    // turning. If act leaves the dialog up, a failure is recorded and done(-1) ends the loop so
    // the test cannot hang. The references captured stay valid because ShowModal does not return
    // before act has run.
    TfrmOpen& d = Dialog();
    QTimer::singleShot(0, &d, [&] {
      act(d);
      if (d.isVisible()) {
        ADD_FAILURE() << "the dialog stayed open";
        d.done(-1);
      }
    });
    // Returns the dialog's result, which is mrOk or mrCancel in these tests.
    return d.ShowModal();
  }

  // Types text over whatever the combo box shows and presses OK.
  int Confirm(const std::string& text) {
    return Run([&](TfrmOpen& d) {
      // setEditText replaces the text without choosing a line from the list.
      d.cbbFiles->setEditText(qtext::ToQ(text));
      d.btnOK->click();
    });
  }

  static void Store(const History& values) {
    // Writes values[i] to the value named for slot i, only as many as it is given, and leaves
    // later values as they were; a failed open or write stops the test.
    auto key = qreg::Key::Open(qreg::Root::LocalMachine, urlhistory::kKey);
    ASSERT_TRUE(key);
    for (size_t i = 0; i < values.size(); ++i) ASSERT_TRUE(key->WriteString(urlhistory::ValueName(int(i)), values[i]));
  }

  // URL0 .. URL9 as stored; "<none>" for a value that is not there.
  static History Stored() {
    auto key = qreg::Key::Open(qreg::Root::LocalMachine, urlhistory::kKey);
    History values;
    for (int i = 0; i < 10; ++i) {
      const std::string name = urlhistory::ValueName(i);
      values.push_back(key && key->ValueExists(name) ? key->ReadString(name) : "<none>");
    }
    return values;
  }

  // The registry root is kept in this ini file under the test folder; comparing its bytes before
  // and after shows whether anything was written.
  std::string StoreFile() const { return dir_ / "registry/HKEY_LOCAL_MACHINE.ini"; }

  static History Items(const TfrmOpen& d) {
    History items;
    // The lines of the combo box's list, not its edit text.
    for (const QString& i : d.cbbFiles->Items()) items.push_back(qtext::FromQ(i));
    return items;
  }

  qui::ScriptedService script;
  std::unique_ptr<qui::ScopedService> scripted;
  std::unique_ptr<TfrmMain> window;
  std::unique_ptr<TfrmOpen> dialog;
};

}  // namespace

TEST_F(OpenDialogTest, FirstRunLoadsTenEmptyEntriesAndStoresTheFirstLocation) {
  int items = -1;
  std::string shown = "<unread>";
  History loaded;
  // The combo box is read inside the act, while the dialog is showing.
  EXPECT_EQ(Run([&](TfrmOpen& d) {
              items = d.cbbFiles->count();
              shown = qtext::FromQ(d.cbbFiles->currentText());
              loaded = d.URLHistory();
              d.cbbFiles->setEditText("a");
              d.btnOK->click();
            }),
            TfrmOpen::mrOk);
  EXPECT_EQ(items, 0);
  EXPECT_EQ(shown, "");
  EXPECT_EQ(loaded, kTenEmpty);
  EXPECT_EQ(Dialog().OpenURL(), "a");
  // The new location goes to URL0, and the nine empty entries behind it stay empty.
  EXPECT_EQ(Stored(), History({"a", "", "", "", "", "", "", "", "", ""}));
}

TEST_F(OpenDialogTest, ConfirmingALocationReordersTheStoredHistory) {
  const History tenEntries = Us({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  const std::string odd = "http://a.test/?x=1,2;y=\"q\" ";
  // Confirming takes the typed location out of the history if it is there, puts it in front and
  // keeps ten. Entry 3 of 0..9 gives 3,0,1,2,4..9, while a new location pushes U(9) out. Matching
  // is exact, so case and surrounding blanks count.
  const struct {
    const char* what;
    History stored;
    std::string typed;
    History expected;
  } cases[] = {
      {"entry 3 moves to the front", tenEntries, U(3), Us({3, 0, 1, 2, 4, 5, 6, 7, 8, 9})},
      {"entry 0 again keeps the order", tenEntries, U(0), tenEntries},
      {"a location differing only in case is another one", tenEntries, "HTTP://RADIO.TEST/3",
       {"HTTP://RADIO.TEST/3", U(0), U(1), U(2), U(3), U(4), U(5), U(6), U(7), U(8)}},
      {"blanks around a location stay", tenEntries, " a ", {" a ", U(0), U(1), U(2), U(3), U(4), U(5), U(6), U(7), U(8)}},
      {"empty entries keep their places", {"a", "", "b", "", "", "", "c", "", "", ""}, "b",
       {"b", "a", "", "", "", "", "c", "", "", ""}},
      {"commas, quotes and a trailing blank survive the store", kTenEmpty, odd,
       {odd, "", "", "", "", "", "", "", "", ""}},
  };
  // In the empty-entries case, "b" leaves index 2, "a" moves to 1, and the empty entries shift
  // along with their neighbours, so "c" stays at index 6.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The key is deleted before each case so no value from the case before is left; Store then
    // writes all ten.
    ASSERT_TRUE(qreg::DeleteKey(qreg::Root::LocalMachine, urlhistory::kKey));
    Store(c.stored);
    History offered, itemsAfterOk;
    std::string shown;
    EXPECT_EQ(Run([&](TfrmOpen& d) {
                offered = Items(d);
                shown = qtext::FromQ(d.cbbFiles->currentText());
                d.cbbFiles->setEditText(qtext::ToQ(c.typed));
                d.btnOK->click();
                itemsAfterOk = Items(d);
              }),
              TfrmOpen::mrOk);
    // urlhistory::Offered gives the expected lines, so the test follows its filtering instead of
    // restating it; the test on values that are no text shows it drops empty entries.
    EXPECT_EQ(offered, urlhistory::Offered(c.stored));
    // The edit text starts as URL0, even when URL0 is empty.
    EXPECT_EQ(shown, c.stored[0]);
    // The lines are rebuilt at the next showing, not after OK.
    EXPECT_EQ(itemsAfterOk, offered);
    EXPECT_EQ(Dialog().OpenURL(), c.typed);
    EXPECT_EQ(Stored(), c.expected);
  }
}

TEST_F(OpenDialogTest, TheHistoryShowsAddressesAndChoosingOneKeepsItsOptions) {
  // The text after "|" holds options for the location; the list shows only the part before it and
  // skips empty entries.
  const std::string withOptions = "http://radio.test/x|User-Agent=VLC&Referer=http://r.test/";
  Store({withOptions, U(1), "http://radio.test/y|Origin=o", "", "", "", "", "", "", ""});
  History items;
  std::string shown;
  EXPECT_EQ(Run([&](TfrmOpen& d) {
              items = Items(d);
              shown = qtext::FromQ(d.cbbFiles->currentText());
              d.btnOK->click();
            }),
            TfrmOpen::mrOk);
  EXPECT_EQ(items, History({"http://radio.test/x", U(1), "http://radio.test/y"}));
  EXPECT_EQ(shown, "http://radio.test/x");
  // Pressing OK on the shown address returns the stored entry with its options.
  EXPECT_EQ(Dialog().OpenURL(), withOptions);

  // Chosen from the list, and typed with options of its own.
  EXPECT_EQ(Confirm("http://radio.test/y"), TfrmOpen::mrOk);
  // Typing an address that a stored entry has returns that entry, options included; typing options
  // of one's own replaces them, and that form is what goes first in the store.
  EXPECT_EQ(Dialog().OpenURL(), "http://radio.test/y|Origin=o");
  EXPECT_EQ(Confirm("http://radio.test/x|User-Agent=Other"), TfrmOpen::mrOk);
  EXPECT_EQ(Dialog().OpenURL(), "http://radio.test/x|User-Agent=Other");
  EXPECT_EQ(Stored()[0], "http://radio.test/x|User-Agent=Other");
}

TEST_F(OpenDialogTest, ElevenLocationsInARowPushTheOldestOut) {
  // Each Confirm shows the same dialog again, so after eleven the dialog's history holds eleven
  // entries while the store keeps the newest ten.
  for (int i = 0; i <= 10; ++i) ASSERT_EQ(Confirm(U(i)), TfrmOpen::mrOk);
  // Ten loaded plus the new one; only ten are stored.
  EXPECT_EQ(Dialog().URLHistory().size(), 11u);
  EXPECT_EQ(Stored(), Us({10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
  History offered;
  // Cancel is used only to read the list without storing anything.
  Run([&](TfrmOpen& d) {
    offered = Items(d);
    d.btnCancel->click();
  });
  EXPECT_EQ(offered, Us({10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
}

TEST_F(OpenDialogTest, AnEmptyTextClosesWithOkAndTouchesNothing) {
  Store(Us({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  ASSERT_EQ(Confirm(U(5)), TfrmOpen::mrOk);
  const std::string before = TestDir::Read(StoreFile());
  // Both an empty text and one made of blanks end with OK, but neither is stored.
  for (const std::string text : {"", "   "}) {
    EXPECT_EQ(Confirm(text), TfrmOpen::mrOk);
    // Not the text of the OK before: the main window must play nothing.
    EXPECT_EQ(Dialog().OpenURL(), text);
    EXPECT_EQ(TestDir::Read(StoreFile()), before) << "'" << text << "' is no location to offer again";
  }
}

TEST_F(OpenDialogTest, ALocationThatMayNotPlayKeepsTheDialogOpenAndTheHistoryAsItWas) {
  ASSERT_EQ(Confirm("first"), TfrmOpen::mrOk);
  const std::string before = TestDir::Read(StoreFile());
  // Each location is refused with an error message while the dialog stays up; the act then
  // cancels, so Run yields mrCancel.
  for (const std::string text : {"av://lavfi:sine,ametadata=mode=print:file=/tmp/x", " edl://a ", "/dev/zero"}) {
    SCOPED_TRACE(text);
    // Cleared for each case, so the count of one message belongs to this location alone.
    script.messages.clear();
    bool stayed = false;
    EXPECT_EQ(Run([&](TfrmOpen& d) {
                d.cbbFiles->setEditText(qtext::ToQ(text));
                d.btnOK->click();
                stayed = d.isVisible();
                d.btnCancel->click();
              }),
              TfrmOpen::mrCancel);
    EXPECT_TRUE(stayed);
    ASSERT_EQ(script.messages.size(), 1u);
    // The refusal text starts with a fixed prefix, and the location follows it.
    EXPECT_EQ(script.messages[0].text.rfind("This location is not allowed: ", 0), 0u) << script.messages[0].text;
    EXPECT_EQ(script.messages[0].icon, qui::Icon::Error);
    // A refused OK keeps the last accepted text, and the store file stays byte for byte the same.
    EXPECT_EQ(Dialog().OpenURL(), "first");
    EXPECT_EQ(TestDir::Read(StoreFile()), before);
  }
}

TEST_F(OpenDialogTest, CancelEscapeAndTheTitleBarLeaveTextAndHistory) {
  ASSERT_EQ(Confirm("first"), TfrmOpen::mrOk);
  const std::string before = TestDir::Read(StoreFile());
  const struct {
    const char* what;
    // Each way ends the dialog after "other" was typed; all three must give mrCancel and drop that
    // text.
    std::function<void(TfrmOpen&)> end;
  } ways[] = {
      {"Cancel", [](TfrmOpen& d) { d.btnCancel->click(); }},
      {"Esc", [](TfrmOpen& d) { QTest::keyClick(d.cbbFiles->lineEdit(), Qt::Key_Escape); }},
      {"title bar", [](TfrmOpen& d) { d.close(); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.what);
    EXPECT_EQ(Run([&](TfrmOpen& d) {
                d.cbbFiles->setEditText("other");
                way.end(d);
              }),
              TfrmOpen::mrCancel);
    EXPECT_EQ(Dialog().OpenURL(), "first");
    EXPECT_EQ(TestDir::Read(StoreFile()), before);
  }
}

TEST_F(OpenDialogTest, EnterConfirmsWhatWasTypedWithoutCompletingAcrossCase) {
  // Only URL0 is written, so the list holds the one line that a completion ignoring case would
  // turn "ra" into.
  Store({"Radio"});
  EXPECT_EQ(Run([](TfrmOpen& d) {
              QLineEdit* edit = d.cbbFiles->lineEdit();
              edit->clear();
              QTest::keyClicks(edit, "ra");
              // Return confirms because OK is the dialog's default button.
              QTest::keyClick(edit, Qt::Key_Return);
            }),
            TfrmOpen::mrOk);
  EXPECT_EQ(Dialog().OpenURL(), "ra");
  EXPECT_EQ(Stored()[0], "ra");
  // The typed "ra" goes in front and "Radio" moves to second place.
  EXPECT_EQ(Stored()[1], "Radio");
}

TEST_F(OpenDialogTest, BrowsingPutsThePickedFileIntoTheTextAndKeepsTheDialogOpen) {
  // The first browse picks a file; the second gets no file, as if the picker were cancelled.
  script.files = {std::string("/media/clips/news clip.avi"), std::nullopt};
  std::vector<std::string> texts;
  std::vector<bool> open;
  EXPECT_EQ(Run([&](TfrmOpen& d) {
              d.cbbFiles->setEditText("typed");
              for (int i = 0; i < 2; ++i) {
                d.btnBrowser->click();
                // The text and the visibility are read after each browse.
                texts.push_back(qtext::FromQ(d.cbbFiles->currentText()));
                open.push_back(d.isVisible());
              }
              d.btnOK->click();
            }),
            TfrmOpen::mrOk);
  // The second browse was cancelled: the text stays.
  EXPECT_EQ(texts, std::vector<std::string>({"/media/clips/news clip.avi", "/media/clips/news clip.avi"}));
  EXPECT_EQ(open, std::vector<bool>({true, true}));
  EXPECT_EQ(Dialog().OpenURL(), "/media/clips/news clip.avi");
  // Two picks were asked for, each with an empty caption, folder and filter.
  ASSERT_EQ(script.fileRequests.size(), 2u);
  for (const auto& r : script.fileRequests) {
    EXPECT_EQ(r.caption, "");
    EXPECT_EQ(r.folder, "");
    EXPECT_EQ(r.filter, "");
  }
}

TEST_F(OpenDialogTest, ValuesThatAreNoTextReadAsEmpty) {
  {
    // Values are written straight into the ini under the history key's path, so a list and a
    // rectangle can stand where text is expected; the block ends the QSettings object, which
    // writes the file before Load reads it.
    QSettings store(qtext::ToQ(StoreFile()), QSettings::IniFormat);
    store.setValue("SOFTWARE/Quillon/URL/URL0", "kept");
    store.setValue("SOFTWARE/Quillon/URL/URL1", QStringList{"a", "b"});
    store.setValue("SOFTWARE/Quillon/URL/URL2", QRect(1, 2, 3, 4));
    store.setValue("SOFTWARE/Quillon/URL/URL3", "after");
  }
  const History loaded = urlhistory::Load();
  // Values that are not text read as empty and do not stop the values after them from loading.
  EXPECT_EQ(loaded, History({"kept", "", "", "after", "", "", "", "", "", ""}));
  EXPECT_EQ(urlhistory::Offered(loaded), History({"kept", "after"}));
}

TEST_F(OpenDialogTest, SavingAShortHistoryLeavesTheValuesBeyondIt) {
  Store(Us({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  // Save writes only the entries it gets, so URL0 and URL1 change while URL2 to URL9 keep their
  // old values.
  EXPECT_TRUE(urlhistory::Save({"x", ""}));
  EXPECT_EQ(Stored(), History({"x", "", U(2), U(3), U(4), U(5), U(6), U(7), U(8), U(9)}));
}

TEST_F(OpenDialogTest, ARegistryThatCannotBeOpenedGivesNoHistoryAndStillReturnsTheText) {
  Store(Us({0, 1}));
  // A file stands where the registry folder is pointed to, so no key can be opened there.
  TestDir::Write(dir_ / "blocked", "a file where the registry folder should be");
  setenv("QUILLON_REGISTRY_DIR", (dir_ / "blocked").c_str(), 1);
  int items = -1;
  std::string shown = "<unread>";
  bool emptyHistory = false;
  EXPECT_EQ(Run([&](TfrmOpen& d) {
              items = d.cbbFiles->count();
              shown = qtext::FromQ(d.cbbFiles->currentText());
              emptyHistory = d.URLHistory().empty();
              d.cbbFiles->setEditText("x");
              d.btnOK->click();
            }),
            TfrmOpen::mrOk);
  // The dialog behaves as if there were no history: nothing is listed, the text is empty and no
  // message is shown, yet OK still returns the typed text.
  EXPECT_EQ(items, 0);
  EXPECT_EQ(shown, "");
  EXPECT_TRUE(emptyHistory);
  EXPECT_EQ(Dialog().OpenURL(), "x");
  EXPECT_TRUE(script.messages.empty());
  // Saving reports failure and leaves the file in the folder's place untouched.
  EXPECT_FALSE(urlhistory::Save({"y"}));
  EXPECT_EQ(TestDir::Read(dir_ / "blocked"), "a file where the registry folder should be");
}

TEST_F(OpenDialogTest, ShowingTakesTheMainWindowsLanguageFile) {
  // A main window is made here so the dialog takes its language and skin from it when shown.
  window = std::make_unique<TfrmMain>();
  const std::string other = dir_ / "other.lng";
  TestDir::Write(other, "[TfrmOpen]\nbtnOK_Caption=&Vale\n");
  // The file holds only the OK caption; showing the dialog uses that caption and writes the other
  // captions into the file with their defaults.
  window->MLang->SetLangFileName(other);
  QString ok;
  Run([&](TfrmOpen& d) {
    ok = d.btnOK->text();
    d.btnCancel->click();
  });
  // The dialog's own language component ends up with the main window's file name.
  EXPECT_EQ(Dialog().MLang->LangFileName(), other);
  EXPECT_EQ(ok, "&Vale");
  const std::string filled = TestDir::Read(other);
  EXPECT_NE(filled.find("btnCancel_Caption=&Cancel"), std::string::npos) << filled;
  EXPECT_NE(filled.find("lbl1_Caption=Type the address"), std::string::npos) << filled;
  // The panel and the location box are left out of the translation.
  EXPECT_EQ(filled.find("cbbFiles"), std::string::npos) << filled;
  EXPECT_EQ(filled.find("imgPal1"), std::string::npos) << filled;
}

TEST_F(OpenDialogTest, ShowingTakesTheMainWindowsSkin) {
  window = std::make_unique<TfrmMain>();
  const std::string skin = dir_ / "Ocean.sui";
  {
    // The skin file carries one colour; the writer is scoped so that Save runs before the theme
    // reads the file.
    TsuiThemeFileWriter writer(skin);
    writer.AddInteger("FormBackgroundColor", 0x804020);
    writer.Save();
  }
  window->suiTMMain->SetUIStyle(TsuiUIStyle::FromThemeFile);
  window->suiFileTheme->SetThemeFile(skin);
  // Reads a control's style and theme component through its UIStyle and FileTheme properties.
  const auto look = [](const QObject* c) {
    return std::make_pair(c->property("UIStyle").toInt(), c->property("FileTheme").value<QObject*>());
  };
  TfrmOpen& d = Dialog();
  // Before showing, the dialog's controls have the DeepBlue style.
  ASSERT_EQ(look(d.btnOK).first, int(TsuiUIStyle::DeepBlue));
  Run([](TfrmOpen& shown) { shown.btnCancel->click(); });
  // Showing copies the main window's style and theme file into the dialog's own components.
  EXPECT_EQ(d.suiTMOpen->UIStyle(), TsuiUIStyle::FromThemeFile);
  EXPECT_EQ(d.suiFileTheme->ThemeFile(), skin);
  EXPECT_EQ(d.suiFileTheme->GetColor(suiitem::FormBackgroundColor), 0x804020);
  // The dialog's own theme file component, handed to the controls it skins.
  for (const QObject* c : std::initializer_list<const QObject*>{d.frmSui, d.cbbFiles, d.btnBrowser, d.btnOK, d.btnCancel})
    EXPECT_EQ(look(c), std::make_pair(int(TsuiUIStyle::FromThemeFile), static_cast<QObject*>(d.suiFileTheme)))
        << c->objectName().toStdString();

  // A later change to the main window's style reaches the dialog at its next showing.
  window->suiTMMain->SetUIStyle(TsuiUIStyle::WinXP);
  Run([](TfrmOpen& shown) { shown.btnCancel->click(); });
  EXPECT_EQ(look(d.btnOK).first, int(TsuiUIStyle::WinXP));
  EXPECT_EQ(look(d.cbbFiles).first, int(TsuiUIStyle::WinXP));
}

TEST_F(OpenDialogTest, TheDialogIsTidyAtItsSize) {
  window = std::make_unique<TfrmMain>();
  window->move(120, 80);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  Store({"http://radio.test/live/stream.asx", "mms://tv.test/channel"});
  // The screenshot folder is made so the grab below can be saved.
  QDir().mkpath(QUILLON_SCREENSHOT_DIR);
  Run([&](TfrmOpen& d) {
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&d));
    QApplication::processEvents();
    EXPECT_TRUE(d.grab().save(QString(QUILLON_SCREENSHOT_DIR) + "/open-dialog.png"));

    // The dialog keeps a fixed size of 407 by 157 and shows only the close button.
    EXPECT_EQ(d.size(), QSize(407, 157));
    EXPECT_TRUE(d.frmSui->CloseButton()->isVisible());
    EXPECT_FALSE(d.frmSui->MinimizeButton()->isVisible());
    EXPECT_FALSE(d.frmSui->MaximizeButton()->isVisible());
    EXPECT_EQ(d.geometry().center(), window->geometry().center());
    // Nor does a double click on the title bar maximise it.
    QTest::mouseDClick(d.frmSui, Qt::LeftButton, {}, QPoint(d.width() / 2, 6));
    EXPECT_FALSE(d.isMaximized());
    // The panel lies within the frame's contents, and each control lies within the panel.
    EXPECT_TRUE(d.frmSui->contentsRect().contains(d.imgPal1->geometry()));
    for (QWidget* w : std::initializer_list<QWidget*>{d.lbl1, d.cbbFiles, d.btnBrowser, d.btnOK, d.btnCancel}) {
      SCOPED_TRACE(w->objectName().toStdString());
      EXPECT_TRUE(d.imgPal1->rect().contains(w->geometry()));
    }
    // The whole prompt shows, and every caption fits its button.
    EXPECT_GE(d.lbl1->height(), d.lbl1->heightForWidth(d.lbl1->width()));
    for (QPushButton* b : std::initializer_list<QPushButton*>{d.btnOK, d.btnCancel})
      EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text().remove('&')) + 16);
    // Rows that do not overlap, on one left and one right edge.
    EXPECT_LT(d.lbl1->geometry().bottom(), d.cbbFiles->geometry().top());
    EXPECT_LT(d.cbbFiles->geometry().bottom(), d.btnOK->geometry().top());
    // The browse button matches the box's height and lines up on the right with Cancel.
    EXPECT_EQ(d.btnBrowser->geometry().height(), d.cbbFiles->geometry().height());
    EXPECT_EQ(d.lbl1->geometry().left(), d.cbbFiles->geometry().left());
    EXPECT_EQ(d.btnBrowser->geometry().right(), d.btnCancel->geometry().right());
    EXPECT_EQ(d.btnOK->geometry().top(), d.btnCancel->geometry().top());

    // Typing starts in the location box; Enter means OK.
    EXPECT_TRUE(d.focusWidget() == d.cbbFiles || d.focusWidget() == d.cbbFiles->lineEdit());
    EXPECT_TRUE(d.btnOK->isDefault());
    d.btnCancel->click();
  });
  // Shown again over a main window that moved.
  window->move(300, 200);
  // The main window has moved, so the dialog being centred again shows that its position is worked
  // out at each showing.
  Run([&](TfrmOpen& d) {
    EXPECT_EQ(d.geometry().center(), window->geometry().center());
    d.btnCancel->click();
  });
}
