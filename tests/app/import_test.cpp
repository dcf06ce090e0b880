// SPDX-License-Identifier: GPL-3.0-or-later
// Importing playlists: the reader over files and a loopback server, the Import dialog,
// and the main window's merge into the library.
#include <gtest/gtest.h>

#include <QFile>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "app/frm_import.h"
#include "channels/playlist_reader.h"
#include "skin/controls.h"
#include "tests/app/window_fixture.h"
#include "tests/support/test_server.h"

namespace {

// Three entries with CRLF line ends. The second entry's location differs from the stored Zulu News
// location only in letter case, so a merge counts it as already present. The first entry carries
// tvg-country=DE, which the reader turns into the country "Germany".
const char kPlaylist[] =
    "#EXTM3U\r\n"
    "#EXTINF:-1 tvg-country=DE group-title=News,Tagesblick\r\n"
    "http://streams.test/tagesblick\r\n"
    "#EXTINF:-1 tvg-country=US,Zulu News Again\r\n"
    "HTTP://STREAMS.TEST/ZULU\r\n"
    "#EXTINF:-1 tvg-country=US,Bravo\r\n"
    "http://streams.test/bravo\r\n";

// When finished is false, the Finished signal never came within the wait and the other fields keep
// their defaults.
struct ReadResult {
  bool finished = false;
  bool ok = false;
  std::string error;
  std::vector<tagTV_ITEM> records;
};

ReadResult Read(TPlaylistReader& reader, const std::string& source) {
  // The spy is attached before Start so that it records the Finished this Start produces.
  QSignalSpy spy(&reader, &TPlaylistReader::Finished);
  reader.Start(source);
  ReadResult r;
  // Waits up to 20 s. On a timeout the result returns unfinished, and the caller's ASSERT stops
  // the case.
  r.finished = spy.wait(20000);
  if (!r.finished) return r;
  // Finished carries the outcome as its first argument and the error text as its second.
  r.ok = spy[0][0].toBool();
  r.error = spy[0][1].toString().toStdString();
  // Records are taken only once Finished has come.
  r.records = reader.TakeRecords();
  return r;
}

// Keeps record order, so comparing names also checks the order of the playlist or library.
std::vector<std::string> Names(const std::vector<tagTV_ITEM>& records) {
  std::vector<std::string> names;
  for (const auto& r : records) names.push_back(r.strName);
  return names;
}

// Every test starts with a library of two channels and a favorites list of one channel. One
// library channel has a location that kPlaylist repeats in other letter case, and the other has no
// location. Merges must leave the favorites list alone.
class ImportTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    WriteList("libs/tv.lib", {Channel("Zulu News", "300 kbps", "USA", "http://streams.test/Zulu"),
                              Channel("Kilo", "56k", "USA")});
    WriteList("libs/favorites.lib", {Channel("Alpha", "64k", "France")});
  }
  // Opens the window and imports source as a user does: File, Import Playlist ...,
  // the source typed, Import.
  void ImportThroughFileMenu(const std::string& source) {
    Open();
    // The lambda runs at a later event-loop pass. Queuing it before trigger lets it run inside the
    // loop the command starts while the dialog is up, so it can fill in the source and press
    // Import. The ASSERT ends only the lambda, not the test.
    QTimer::singleShot(0, [&] {
      ASSERT_NE(window->frmImport, nullptr);
      window->frmImport->edtSource->setText(QString::fromStdString(source));
      window->frmImport->btnImport->click();
    });
    window->mniImport->trigger();
  }
  // Always writes to the same list.m3u in the test directory, so each call replaces the previous
  // playlist.
  std::string PlaylistFile(const std::string& text) {
    const std::string path = dir_ / "list.m3u";
    TestDir::Write(path, text);
    return path;
  }

  // Loopback server whose paths each test sets up before reading.
  TestServer server;
};

}  // namespace

TEST_F(ImportTest, TheReaderTakesFilesAndAddressesAndNamesEachFailure) {
  server.Serve("/tv.m3u", kPlaylist);
  // /moved.m3u answers with a redirect to /tv.m3u.
  server.Redirect("/moved.m3u", "/tv.m3u", "");
  server.Serve("/page.html", "<html><body>Channels</body></html>");
  server.Serve("/empty.m3u", "#EXTM3U\n");
  // Sends the playlist plus 4000 filler bytes but cuts the transfer short. The reader must report
  // a failed download and return no records.
  server.ServeCut("/cut.m3u", std::string(kPlaylist) + std::string(4000, '#'));
  const std::string file = PlaylistFile(kPlaylist);

  struct Case {
    const char* what;
    std::string source;
    bool ok;
    std::string error;  // the text, or its start where libcurl words the rest
    size_t records;
  };
  const Case cases[] = {
      {"a file", file, true, "", 3},
      {"a file as a file: address", "file://" + file, true, "", 3},
      {"an address", server.Url("/tv.m3u"), true, "", 3},
      {"a redirect is followed", server.Url("/moved.m3u"), true, "", 3},
      {"no entries", server.Url("/empty.m3u"), true, "", 0},
      {"404", server.Url("/gone.m3u"), false,
       "The playlist cannot be downloaded from " + server.Url("/gone.m3u") + ": HTTP/1.1 404 Not Found", 0},
      {"a download cut short", server.Url("/cut.m3u"), false,
       "The playlist cannot be downloaded from " + server.Url("/cut.m3u") + ": ", 0},
      {"a web page", server.Url("/page.html"), false, "This is not an M3U playlist.", 0},
      {"a missing file", dir_ / "none.m3u", false, "Cannot open the playlist " + (dir_ / "none.m3u") + ".", 0},
      {"another protocol", "ftp://127.0.0.1/tv.m3u", false,
       "Only playlists on the web (http or https) or on this computer can be imported.", 0},
  };
  // One reader serves every case in turn. It must therefore be startable again once it has
  // finished, and Running must be false after each Finished.
  TPlaylistReader reader;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ReadResult r = Read(reader, c.source);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.ok, c.ok);
    // Only the start of the error is compared, because libcurl words the rest. With an empty
    // expected error, as in the successful cases, the comparison holds for any text.
    EXPECT_EQ(r.error.substr(0, c.error.size()), c.error) << r.error;
    EXPECT_EQ(r.records.size(), c.records);
    EXPECT_FALSE(reader.Running());
  }
  // The second entry's country and the names, in playlist order.
  const ReadResult r = Read(reader, file);
  // Read again from the file after all the failing cases, on the same reader, to check names in
  // playlist order.
  EXPECT_EQ(Names(r.records), (std::vector<std::string>{"Tagesblick", "Zulu News Again", "Bravo"}));
  // The first entry's tvg-country=DE arrives as the full country name.
  EXPECT_EQ(r.records[0].strCountry, "Germany");
}

TEST_F(ImportTest, APlaylistThatNeverEndsStopsAtTheBound) {
  // Good entries for ever from a server, and a file of good entries over the bound.
  std::string entries;
  while (entries.size() < 64 * 1024) entries += "#EXTINF:-1,Loop\nhttp://streams.test/loop\n";
  // With 0 ms between repeats, the server sends entries as fast as the reader takes them and never
  // ends.
  server.ServeEndless("/endless.m3u", std::chrono::milliseconds(0), entries);
  // 1 MiB (1048576 bytes), the limit both cases run into.
  const std::int64_t bound = std::int64_t(1) << 20;
  // entries is 1599 entries of 41 bytes, 65559 bytes in all. After the 8-byte header, 15 copies
  // make 983393 bytes, not over the bound. 16 copies make 1048952 bytes, 376 over it, where the
  // loop stops.
  std::string large = "#EXTM3U\n";
  while (large.size() <= size_t(bound)) large += entries;
  const struct {
    const char* what;
    std::string source;
    std::string error;
  } cases[] = {
      {"an endless download", server.Url("/endless.m3u"),
       "The playlist cannot be downloaded from " + server.Url("/endless.m3u") + ": The download is larger than 1 MB."},
      {"a large file", PlaylistFile(large), "The playlist is larger than 1 MB; it was not imported."},
  };
  TPlaylistReader reader;
  // Lowers the limit from the default kMaxBytes, checked at the end, so the test needs only about
  // 1 MB of data.
  reader.SetMaxBytes(bound);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ReadResult r = Read(reader, c.source);
    ASSERT_TRUE(r.finished);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, c.error);
    // Allows the reader to run up to 1 MiB past the bound (2097152 bytes in all) before it
    // notices, but no further.
    EXPECT_LE(reader.Received(), bound + (std::int64_t(1) << 20)) << "reading stopped near the bound";
    EXPECT_TRUE(r.records.empty());
  }
  // The default limit is 256 MiB.
  EXPECT_EQ(TPlaylistReader::kMaxBytes, std::int64_t(256) << 20);
}

TEST_F(ImportTest, CancelStopsATransferThatIsWaitingForTheServer) {
  // The request to /slow.m3u is kept open without an answer.
  server.Hold("/slow.m3u");
  TPlaylistReader reader;
  QSignalSpy spy(&reader, &TPlaylistReader::Finished);
  reader.Start(server.Url("/slow.m3u"));
  // Waits until the request has reached the server, so Cancel meets a transfer that is waiting for
  // data rather than one not yet begun.
  server.WaitForHeld();
  reader.Cancel();
  ASSERT_TRUE(spy.wait(10000));
  // A cancel ends as a failure with its own text and no records.
  EXPECT_FALSE(spy[0][0].toBool());
  EXPECT_EQ(spy[0][1].toString(), "The import was cancelled.");
  EXPECT_TRUE(reader.TakeRecords().empty());
}

TEST_F(ImportTest, MergingKeepsStoredChannelsAndFavoritesAndShowsTheNewCountry) {
  // Taken before Open, so the test can show the merge leaves the favorites file byte for byte as
  // it was.
  const std::string favoritesBefore = TestDir::Read(LibPath("libs/favorites.lib"));
  Open();
  // A group is selected so the test can check that the selection survives the refill.
  SelectNode(Group("USA"));
  TPlaylistReader reader;
  QSignalSpy spy(&reader, &TPlaylistReader::Finished);
  // With the library path as its second argument, the reader also merges into that library and
  // saves it before Finished.
  reader.Start(PlaylistFile(kPlaylist), window->lmTV.strFileName);
  ASSERT_TRUE(spy.wait(20000));
  ASSERT_TRUE(spy[0][0].toBool()) << spy[0][1].toString().toStdString();

  // Saved by the reader's thread, before the window has taken anything: the stored
  // channels first and as they were, the duplicate location (in other letter case)
  // left out.
  const auto saved = ReadList("libs/tv.lib");
  EXPECT_EQ(Names(saved), (std::vector<std::string>{"Zulu News", "Kilo", "Tagesblick", "Bravo"}));
  // The stored record keeps its own bitrate rather than taking anything from the matching playlist
  // entry.
  EXPECT_EQ(saved[0].strBitrate, "300 kbps");
  EXPECT_EQ(TestDir::Read(LibPath("libs/favorites.lib")), favoritesBefore);
  // Until TakeImported is called, the tree shows only the groups it had.
  EXPECT_EQ(Children(window->nodeTV), (std::vector<QString>{"USA", "Others"}));

  // Returns the number of channels added (2 here) and shows the one summary message checked below.
  EXPECT_EQ(window->TakeImported(reader.TakeImported()), 2);
  ASSERT_EQ(script.messages.size(), 1u);
  EXPECT_EQ(script.messages[0].text, "2 channels added, 1 already present, 0 lines skipped");
  EXPECT_EQ(script.messages[0].icon, qui::Icon::Information);
  // Two stored channels plus two added.
  EXPECT_EQ(window->lmTV.Count(), 4);

  // The tree: the new country among the groups, the selected group still selected
  // and refilled.
  EXPECT_EQ(Children(window->nodeTV), (std::vector<QString>{"Germany", "USA", "Others"}));
  EXPECT_EQ(window->SelectedNode(), Group("USA"));
  // Germany now stands ahead of USA with Others last. USA holds the imported Bravo
  // (tvg-country=US) among its channels, listed by name.
  EXPECT_EQ(Column(0), (std::vector<std::string>{"Bravo", "Kilo", "Zulu News"}));
  SelectNode(Group("Germany"));
  EXPECT_EQ(Column(0), (std::vector<std::string>{"Tagesblick"}));
}

TEST_F(ImportTest, EntriesThatMayNotPlayAreLeftOutAndTheMessageCountsThem) {
  // One good entry, one line that is no entry, and three entries whose locations the reader
  // refuses.
  server.Serve("/tv.m3u",
               "#EXTM3U\n"
               "#EXTINF:-1 tvg-country=DE,Good\nhttp://streams.test/good\n"
               "=====sudan=====\n"
               "#EXTINF:-1 tvg-country=DE,Writer\n"
               "av://lavfi:sine,ametadata=mode=add:key=x:value=y,ametadata=mode=print:file=/tmp/quillon-x\n"
               "#EXTINF:-1 tvg-country=DE,Camera\nav://v4l2:/dev/video0\n"
               "#EXTINF:-1 tvg-country=DE,Local\nfile:///etc/passwd\n");
  ImportThroughFileMenu(server.Url("/tv.m3u"));

  ASSERT_EQ(script.messages.size(), 1u);
  // The line that is no entry counts as skipped. The three refused entries are counted on their
  // own second line, not among the skipped lines.
  EXPECT_EQ(script.messages[0].text,
            "1 channels added, 0 already present, 1 lines skipped\n"
            "Entries left out because their location is not allowed: 3");
  const auto saved = ReadList("libs/tv.lib");
  // Only the good entry is appended after the two stored channels.
  EXPECT_EQ(Names(saved), (std::vector<std::string>{"Zulu News", "Kilo", "Good"}));
}

TEST_F(ImportTest, APlaylistWithoutNewChannelsOrWithoutAnyChangesNothing) {
  // The library's bytes before any import; neither case may change them.
  const std::string before = TestDir::Read(LibPath("libs/tv.lib"));
  Open();
  // The first playlist has no entries and gets its own message. The second has one entry whose
  // location matches the stored Zulu News one apart from letter case, so nothing is new.
  const struct {
    const char* text;
    const char* message;
  } cases[] = {{"#EXTM3U\n", "The playlist holds no channels."},
               {"#EXTM3U\n#EXTINF:-1,Zulu\nhttp://streams.test/zulu\n", "0 channels added, 1 already present, 0 lines skipped"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Messages are cleared for each case so each one is checked alone.
    script.messages.clear();
    TPlaylistReader reader;
    QSignalSpy spy(&reader, &TPlaylistReader::Finished);
    reader.Start(PlaylistFile(c.text), window->lmTV.strFileName);
    ASSERT_TRUE(spy.wait(20000));
    EXPECT_TRUE(spy[0][0].toBool());
    // No channel is added in either case.
    EXPECT_EQ(window->TakeImported(reader.TakeImported()), 0);
    ASSERT_EQ(script.messages.size(), 1u);
    EXPECT_EQ(script.messages[0].text, c.message);
    // The library file keeps its exact bytes.
    EXPECT_EQ(TestDir::Read(LibPath("libs/tv.lib")), before);
    EXPECT_EQ(Children(window->nodeTV), (std::vector<QString>{"USA", "Others"}));
  }
}

TEST_F(ImportTest, ALibraryThatCannotBeReadOrWrittenFailsTheImportAndKeepsItsFile) {
  const std::string tv = LibPath("libs/tv.lib");
  const std::string playlist = PlaylistFile(kPlaylist);
  // The main library is left readable by owner and group only, so the merge cannot save it.
  ASSERT_TRUE(QFile::setPermissions(QString::fromStdString(tv), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
  // A zero-byte file, which the reader cannot load as a library.
  const std::string empty = dir_ / "empty.lib";
  TestDir::Write(empty, "");
  const struct {
    std::string library, error;
  } cases[] = {{tv, "Cannot write file " + tv},
               {empty, "The channel library " + empty + " cannot be read; nothing was imported."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.library);
    // Each library's bytes before the import; a failed import must leave them unchanged.
    const std::string before = TestDir::Read(c.library);
    TPlaylistReader reader;
    QSignalSpy spy(&reader, &TPlaylistReader::Finished);
    reader.Start(playlist, c.library);
    ASSERT_TRUE(spy.wait(20000));
    EXPECT_FALSE(spy[0][0].toBool());
    EXPECT_EQ(spy[0][1].toString().toStdString(), c.error);
    // A failed import hands over no library.
    EXPECT_EQ(reader.TakeImported().pLibrary, nullptr);
    EXPECT_EQ(TestDir::Read(c.library), before);
  }
}

TEST_F(ImportTest, AFailedDownloadIsReportedAndTheDialogStaysForAnotherTry) {
  const std::string before = TestDir::Read(LibPath("libs/tv.lib"));
  Open();
  TfrmImport dialog(window.get());
  dialog.show();
  QSignalSpy finished(&dialog, &QDialog::finished);
  dialog.edtSource->setText(QString::fromStdString(server.Url("/gone.m3u")));
  dialog.btnImport->click();
  // Right after the click, reading has begun: Import is disabled and the progress bar shows until
  // the reader finishes.
  EXPECT_TRUE(dialog.Reading());
  EXPECT_FALSE(dialog.btnImport->isEnabled());
  EXPECT_TRUE(dialog.pbRead->isVisible());
  // Polls until the dialog no longer reads, for up to 20 s.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.Reading(); }, 20000));

  ASSERT_EQ(script.messages.size(), 1u);
  EXPECT_EQ(script.messages[0].text,
            "The playlist cannot be downloaded from " + server.Url("/gone.m3u") + ": HTTP/1.1 404 Not Found");
  EXPECT_EQ(script.messages[0].icon, qui::Icon::Error);
  // The dialog did not finish, so the user can correct the source and press Import again, which is
  // enabled once more.
  EXPECT_TRUE(finished.isEmpty());
  EXPECT_TRUE(dialog.isVisible());
  // The dialog shows a close button but no maximize button.
  EXPECT_TRUE(dialog.frmSui->CloseButton()->isVisible());
  EXPECT_FALSE(dialog.frmSui->MaximizeButton()->isVisible());
  EXPECT_TRUE(dialog.btnImport->isEnabled());
  EXPECT_FALSE(dialog.pbRead->isVisible());
  // Nothing is left to take after a failure.
  EXPECT_EQ(dialog.TakeImported().nEntries, 0u);
  EXPECT_EQ(TestDir::Read(LibPath("libs/tv.lib")), before);
}

TEST_F(ImportTest, CancelDuringADownloadClosesTheDialogOnceTheTransferHasStopped) {
  server.Hold("/slow.m3u");
  Open();
  TfrmImport dialog(window.get());
  dialog.show();
  dialog.edtSource->setText(QString::fromStdString(server.Url("/slow.m3u")));
  dialog.btnImport->click();
  // Cancel is pressed only once the request is waiting at the server.
  server.WaitForHeld();
  dialog.btnCancel->click();
  // Cancel is disabled at once, so it cannot be pressed again while the transfer stops.
  EXPECT_FALSE(dialog.btnCancel->isEnabled());
  // The dialog closes only after the transfer has stopped, with the cancel result and without a
  // message.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 10000));
  EXPECT_EQ(dialog.result(), TfrmImport::mrCancel);
  EXPECT_TRUE(script.messages.empty());
}

TEST_F(ImportTest, GuideAddressesAreKeptBesideTheLibraryOnceEach) {
  // The guide addresses are kept in guides.txt next to the library.
  const std::string guides = LibPath("libs/guides.txt");
  // The cases share that file and run in order. The first names no guide, so the file is never
  // made. The second adds two addresses split at the comma. The third names b again plus c, and
  // only c is appended.
  const struct {
    const char* header;
    const char* kept;
  } cases[] = {
      {"#EXTM3U\n", nullptr},
      {"#EXTM3U url-tvg=\"http://g/a.xml,http://g/b.xml\"\n", "http://g/a.xml\nhttp://g/b.xml\n"},
      {"#EXTM3U x-tvg-url=\"http://g/b.xml\" url-tvg=\"http://g/c.xml\"\n",
       "http://g/a.xml\nhttp://g/b.xml\nhttp://g/c.xml\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header);
    TPlaylistReader reader;
    QSignalSpy spy(&reader, &TPlaylistReader::Finished);
    // A header and a single location line, with no #EXTINF line.
    reader.Start(PlaylistFile(std::string(c.header) + "http://streams.test/g\n"), LibPath("libs/tv.lib"));
    ASSERT_TRUE(spy.wait(20000));
    ASSERT_TRUE(spy[0][0].toBool()) << spy[0][1].toString().toStdString();
    // True only when the header names at least one guide.
    EXPECT_EQ(reader.GuideNamed(), c.kept != nullptr);
    if (c.kept)
      EXPECT_EQ(TestDir::Read(guides), c.kept);
    else
      EXPECT_FALSE(QFile::exists(QString::fromStdString(guides)));
  }
}

TEST_F(ImportTest, TheDialogSaysWhenAPlaylistNamesAGuide) {
  const std::string file = PlaylistFile("#EXTM3U x-tvg-url=\"http://g/a.xml\"\n#EXTINF:-1,Guided\nhttp://streams.test/guided\n");
  ImportThroughFileMenu(file);

  // The guide message comes before the summary.
  ASSERT_EQ(script.messages.size(), 2u);
  EXPECT_EQ(script.messages[0].text, "This playlist names a programme guide.");
  EXPECT_EQ(script.messages[0].icon, qui::Icon::Information);
  EXPECT_EQ(script.messages[1].text, "1 channels added, 0 already present, 0 lines skipped");
  // The guide address is stored when importing through the dialog as well.
  EXPECT_EQ(TestDir::Read(LibPath("libs/guides.txt")), "http://g/a.xml\n");
}

TEST_F(ImportTest, TheFileMenuCommandImportsThroughTheDialog) {
  const std::string file = PlaylistFile(kPlaylist);
  // The same path a user takes, through the menu and the dialog.
  ImportThroughFileMenu(file);

  ASSERT_EQ(script.messages.size(), 1u);
  // Tagesblick and Bravo are added; Zulu News Again is already present.
  EXPECT_EQ(script.messages[0].text, "2 channels added, 1 already present, 0 lines skipped");
  EXPECT_EQ(ReadList("libs/tv.lib").size(), 4u);
  EXPECT_NE(Group("Germany"), nullptr);
}
