// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QThread>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <thread>

#include "app/update/installer.h"
#include "app/update/signature.h"
#include "app/update/update.h"
#include "net/maker_site.h"
#include "platform/core/profile.h"
#include "tests/app/update/test_zip.h"
#include "tests/support/test_dir.h"
#include "tests/support/test_server.h"
#include "tools/sign/signer.h"

namespace {

namespace fs = std::filesystem;

bool Exists(const std::string& p) { return QFileInfo::exists(QString::fromStdString(p)); }

// Runs the GUI thread's events until the condition holds (false after a minute).
bool SpinUntil(const std::function<bool()>& done) {
  // Checks the condition before each round of events, so it returns at once when the condition
  // already holds; each round handles events for up to 10 ms, then sleeps 2 ms.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// The maker's key of the tests, and a key the program does not know. Both are made for
// the run and never kept.
const qsigner::PrivateKey& MakerKey() {
  // Built once on first use and shared by every test in the process; a function-local static is
  // initialised only once, even across threads.
  static const qsigner::PrivateKey key = qsigner::PrivateKey::Generate();
  return key;
}

const qsigner::PrivateKey& OtherKey() {
  static const qsigner::PrivateKey key = qsigner::PrivateKey::Generate();
  return key;
}

qsign::Digest DigestOf(const std::string& bytes) {
  qsign::Hasher hasher;
  hasher.Add(bytes);
  return hasher.Finish().value();
}

// The signature file the key makes for the bytes.
std::string SignatureOf(const std::string& bytes, const qsigner::PrivateKey& key = MakerKey()) {
  // The signature covers the SHA-256 digest of the bytes, not the bytes themselves.
  return qsign::WriteSignatureFile(key.Sign(DigestOf(bytes)));
}

// The line a description gives the archive of these bytes.
std::string ShaLine(const std::string& zip) { return "SHA256=" + qsign::HexOf(DigestOf(zip)) + "\r\n"; }

// One call of the message box: its text and caption, whether it ran on the GUI thread and whether
// the update thread was still running at that moment.
struct Shown {
  std::string strText;
  std::string strCaption;
  bool bOnGuiThread = false;
  bool bThreadRunning = false;
};

class UpdateTest : public ScratchTest {
 protected:
  // Each test starts with an executable holding "old exe" with mode 0755, so the tests can tell
  // whether it was replaced or restored and whether its permissions were kept.
  void SetUp() override {
    ScratchTest::SetUp();
    TestDir::Write(exe, "old exe");
    fs::permissions(exe, fs::perms(0755));
  }

  // A thread owned by the test's owner, with the maker's site on the test server and
  // the tests' maker key.
  TUpdate* Make(QObject* pOwner) {
    // The owner is the Qt parent, so deleting the owner deletes the object; each object gets the
    // test server's maker address and only the tests' maker key.
    auto* p = new TUpdate(true, pOwner);
    p->SetMakerSite(server.Url("/maker/"));
    p->SetMakerKeys({MakerKey().Public()});
    return p;
  }
  // A new object for each run, with RunUpdate called directly on the test's own thread.
  bool Run() { return Make(&owner)->RunUpdate(); }

  // Serves the bytes and, at the address with ".sig" appended, the key's signature.
  void ServeSigned(const std::string& path, const std::string& bytes) {
    server.Serve(path, bytes);
    server.Serve(path + ".sig", SignatureOf(bytes));
  }
  void Remote(const std::string& ini) { ServeSigned("/maker/update/update.ini", ini); }
  // The local file serves both as a local description and as the record of installed versions that
  // InstalledVersion reads.
  void Local(const std::string& ini) { TestDir::Write(folder + "/update.ini", ini); }
  std::string ZipOf(const std::vector<TestEntry>& entries) {
    const std::string path = dir_ / "made.zip";
    // Every archive is built at the same path, so each call overwrites the one before; only the
    // returned bytes are kept.
    EXPECT_TRUE(MakeZip(path, entries));
    return TestDir::Read(path);
  }
  // A signed archive; descriptions written after it name it by its SHA-256 (Sha).
  void Archive(const std::string& path, const std::vector<TestEntry>& entries) {
    const std::string zip = ZipOf(entries);
    ServeSigned(path, zip);
    // Kept by path, so a Data or Sha written after this call carries the archive's digest, while a
    // description written before it names none.
    shaLines[path] = ShaLine(zip);
  }
  // An item whose archive at /files/<name>.zip brings <name>.txt.
  void Item(const std::string& name) { Archive("/files/" + name + ".zip", {{name + ".txt", name}}); }
  std::string Installed(const std::string& name) { return TestDir::Read(folder + "/" + name + ".txt"); }
  // The SHA256 line of the archive served at the path; none for one not made.
  std::string Sha(const std::string& path) { return shaLines.count(path) ? shaLines[path] : ""; }
  std::string Data(const std::string& name) {
    // For example, Data("a") gives "Data=" plus the server's address of /files/a.zip, a line end,
    // and then a.zip's SHA256 line if its archive was made.
    return "Data=" + server.Url("/files/" + name + ".zip") + "\r\n" + Sha("/files/" + name + ".zip");
  }
  // The version of the item recorded as installed; 0 for none.
  int InstalledVersion(const std::string& item) {
    // Reads the item's Ver from the local update.ini beside the executable, with 0 when it is
    // absent.
    return qprofile::GetPrivateProfileInt(item, "Ver", 0, folder + "/update.ini");
  }

  TestServer server;
  // Owns every object that Make creates for Run, so they are deleted along with the fixture.
  QObject owner;
  std::string folder = dir_ / "bin";
  std::string exe = dir_ / "bin/zunder";
  std::map<std::string, std::string> shaLines;
};

TEST_F(UpdateTest, WithoutLocalDescriptionTheMakersAddressesAreUsed) {
  Item("player");
  Item("old");
  Archive("/maker/update/update.zip", {{"skins.txt", "skins"}});
  // Skins has no Data line and takes the maker's archive at /maker/update/update.zip; Old has
  // version 0, which is not newer than the 0 read for an item never installed, so its archive is
  // never fetched.
  Remote("[UpdateInfo]\r\nUpdateItemCount=3\r\nUpdateItem[0]=Player\r\nUpdateItem[1]=Skins\r\n"
         "UpdateItem[2]=Old\r\n"
         "[Player]\r\nVer=1\r\n" + Data("player") +
         "[Skins]\r\nVer=2\r\n" + Sha("/maker/update/update.zip") +
         "[Old]\r\nVer=0\r\n" + Data("old"));

  EXPECT_TRUE(Run());
  // The description and its signature come first, then each archive to install is followed by its
  // own signature, in item order.
  EXPECT_EQ(server.Paths(), (std::vector<std::string>{"/maker/update/update.ini", "/maker/update/update.ini.sig",
                                                      "/files/player.zip", "/files/player.zip.sig",
                                                      "/maker/update/update.zip", "/maker/update/update.zip.sig"}));
  EXPECT_EQ(Installed("player"), "player");
  EXPECT_EQ(Installed("skins"), "skins");
  EXPECT_FALSE(Exists(folder + "/old.txt"));
  EXPECT_TRUE(TestDir::Read(folder + "/Update/update.ini").starts_with("[UpdateInfo]"));
  // Beside the executable: the versions installed, not the description.
  EXPECT_EQ(InstalledVersion("Player"), 1);
  EXPECT_EQ(InstalledVersion("Skins"), 2);
  EXPECT_EQ(InstalledVersion("Old"), 0);
  // The local file keeps only the items' versions; the description's UpdateInfo section is not
  // copied into it.
  EXPECT_EQ(qprofile::GetPrivateProfileString("UpdateInfo", "UpdateItemCount", "none", folder + "/update.ini"), "none");
}

TEST_F(UpdateTest, TheMakersDefaultAddressesAreSecure) {
  for (std::string_view path : {qmaker::kUpdateIniPath, qmaker::kUpdateZipPath}) {
    const std::string url = std::string(qmaker::kSite) + std::string(path);
    EXPECT_TRUE(url.starts_with("https://")) << url;
  }
}

class ItemCountTest : public UpdateTest, public testing::WithParamInterface<const char*> {};

TEST_P(ItemCountTest, NoItemsEndsWithFalseAfterTheDescription) {
  Item("a");
  // A count of 0, none at all, a negative count or one that is not a number leaves no items, so
  // item A is never read.
  Remote(std::string("[UpdateInfo]\r\n") + GetParam() + "UpdateItem[0]=A\r\n[A]\r\nVer=1\r\n" + Data("a"));
  EXPECT_FALSE(Run());
  EXPECT_EQ(server.Paths(), (std::vector<std::string>{"/maker/update/update.ini", "/maker/update/update.ini.sig"}));
  EXPECT_FALSE(Exists(folder + "/Update/update.zip"));
}

INSTANTIATE_TEST_SUITE_P(Counts, ItemCountTest,
                         testing::Values("UpdateItemCount=0\r\n", "", "UpdateItemCount=-2\r\n",
                                         "UpdateItemCount=some\r\n"));

TEST_F(UpdateTest, EmptyItemKeysAndEmptyDataAreSkipped) {
  for (const char* name : {"a", "c", "beyond"}) Item(name);
  // UpdateItem[1] is empty, NoData has an empty Data value and Beyond sits at index 4, past the
  // count of 4; none of them causes a request, and unlike a missing Data line, an empty one does
  // not fall back to the maker's archive.
  Remote("[UpdateInfo]\r\nUpdateItemCount=4\r\nUpdateItem[0]=A\r\nUpdateItem[1]=\r\nUpdateItem[2]=C\r\n"
         "UpdateItem[3]=NoData\r\nUpdateItem[4]=Beyond\r\n"
         "[A]\r\nVer=1\r\n" + Data("a") + "[C]\r\nVer=1\r\n" + Data("c") +
         "[NoData]\r\nVer=1\r\nData=\r\n[Beyond]\r\nVer=1\r\n" + Data("beyond"));
  EXPECT_TRUE(Run());
  EXPECT_EQ(server.Paths(),
            (std::vector<std::string>{"/maker/update/update.ini", "/maker/update/update.ini.sig", "/files/a.zip",
                                      "/files/a.zip.sig", "/files/c.zip", "/files/c.zip.sig"}));
  EXPECT_EQ(Installed("a"), "a");
  EXPECT_EQ(Installed("c"), "c");
}

struct VersionCase {
  const char* szLocal;
  const char* szRemote;
  bool bInstalled;
};

void PrintTo(const VersionCase& c, std::ostream* os) { *os << "local " << c.szLocal << ", remote " << c.szRemote; }

class VersionTest : public UpdateTest, public testing::WithParamInterface<VersionCase> {};

TEST_P(VersionTest, OnlyANewerVersionIsInstalled) {
  Local(std::string("[A]\r\nVer=") + GetParam().szLocal + "\r\n");
  Item("a");
  Remote(std::string("[UpdateInfo]\r\nUpdateItemCount=1\r\nUpdateItem[0]=A\r\n[A]\r\nVer=") + GetParam().szRemote +
         "\r\n" + Data("a"));
  EXPECT_TRUE(Run());
  EXPECT_EQ(Exists(folder + "/a.txt"), GetParam().bInstalled);
  // The description and its signature, then the archive and its own.
  EXPECT_EQ(server.Paths().size(), GetParam().bInstalled ? 4u : 2u);
}

// "0x10" is read as 16: newer than 5, and no newer than a remote "16"; "six" is not taken as a
// version above 5.
INSTANTIATE_TEST_SUITE_P(Versions, VersionTest,
                         testing::Values(VersionCase{"5", "5", false}, VersionCase{"5", "6", true},
                                         VersionCase{"5", "0x10", true}, VersionCase{"0x10", "16", false},
                                         VersionCase{"7", "6", false}, VersionCase{"5", "six", false}));

TEST_F(UpdateTest, LocalDescriptionNamesTheRemoteOne) {
  // The local description sends the run to another address, which the server does not serve; the
  // run fails there without asking for a signature.
  Local("[UpdateInfo]\r\nUpdateINI=" + server.Url("/elsewhere/list.ini") + "\r\n");
  EXPECT_FALSE(Run());
  EXPECT_EQ(server.Paths(), std::vector<std::string>{"/elsewhere/list.ini"});
  // The error page stays where the description would have gone.
  EXPECT_EQ(TestDir::Read(folder + "/Update/update.ini"), "no such page");

  // With UpdateINI present but empty, the run fails too and the server's list of paths holds one
  // entry afterwards.
  Local("[UpdateInfo]\r\nUpdateINI=\r\n");
  EXPECT_FALSE(Run());
  EXPECT_EQ(server.Paths().size(), 1u);
}

TEST_F(UpdateTest, FailedArchiveDownloadEndsTheRun) {
  Item("a");
  Item("c");
  // Gone's archive is not served: A is installed before it, the error page is saved as the
  // archive, and C is never tried.
  Remote("[UpdateInfo]\r\nUpdateItemCount=3\r\nUpdateItem[0]=A\r\nUpdateItem[1]=Gone\r\nUpdateItem[2]=C\r\n"
         "[A]\r\nVer=1\r\n" + Data("a") + "[Gone]\r\nVer=1\r\n" + Data("gone") + "[C]\r\nVer=1\r\n" + Data("c"));
  EXPECT_FALSE(Run());
  EXPECT_EQ(Installed("a"), "a");
  EXPECT_FALSE(Exists(folder + "/c.txt"));
  EXPECT_EQ(TestDir::Read(folder + "/Update/update.zip"), "no such page");
  // The failed archive's signature is not asked for.
  EXPECT_EQ(server.Paths().back(), "/files/gone.zip");
}

TEST_F(UpdateTest, ArchiveDeclaredOverTheCapIsRefusedUnread) {
  Remote("[UpdateInfo]\r\nUpdateItemCount=1\r\nUpdateItem[0]=A\r\n[A]\r\nVer=1\r\n" + Data("a"));
  // Both replies end after their first bytes; only an archive within 512 MB is read.
  struct Case {
    std::int64_t nDeclared;
    const char* szKept;
  };
  // 512 << 20 is 536870912 bytes. One byte more is refused before anything is read, leaving the
  // work file empty; at exactly the cap the two bytes "PK" are read before the short reply fails.
  for (const Case& c : {Case{(std::int64_t(512) << 20) + 1, ""}, Case{std::int64_t(512) << 20, "PK"}}) {
    SCOPED_TRACE(c.nDeclared);
    server.ServeShort("/files/a.zip", c.nDeclared, "PK");
    EXPECT_FALSE(Run());
    EXPECT_EQ(TestDir::Read(folder + "/Update/update.zip"), c.szKept);
  }
}

TEST_F(UpdateTest, EndlessArchiveEndsTheRun) {
  Remote("[UpdateInfo]\r\nUpdateItemCount=1\r\nUpdateItem[0]=A\r\n[A]\r\nVer=1\r\n" + Data("a"));
  server.ServeEndless("/files/a.zip", std::chrono::milliseconds(0));
  TUpdate* p = Make(&owner);
  qnet::THttpOptions options;
  // Caps the download at 64 KiB, so an answer that never ends stops there; the work file stays
  // within the cap and the executable is untouched.
  options.nMaxBytes = 64 * 1024;
  options.nTotalTimeoutSec = 30;
  p->SetHttpOptions(options);
  EXPECT_FALSE(p->RunUpdate());
  EXPECT_LE(fs::file_size(folder + "/Update/update.zip"), 64u * 1024u);
  EXPECT_EQ(TestDir::Read(exe), "old exe");
}

TEST_F(UpdateTest, RedirectedDescriptionEndsTheRun) {
  server.Serve("/real.ini", "[UpdateInfo]\r\nUpdateItemCount=1\r\nUpdateItem[0]=A\r\n[A]\r\nVer=1\r\n" + Data("a"));
  // The redirect is not followed: the run fails with only the first path requested, and the
  // redirect's body is what is saved.
  server.Redirect("/maker/update/update.ini", server.Url("/real.ini"), "moved");
  EXPECT_FALSE(Run());
  EXPECT_EQ(server.Paths(), std::vector<std::string>{"/maker/update/update.ini"});
  EXPECT_EQ(TestDir::Read(folder + "/Update/update.ini"), "moved");
}

TEST_F(UpdateTest, RunNeedsAnExecutableFolderAndAClient) {
  Remote("[UpdateInfo]\r\nUpdateItemCount=1\r\nUpdateItem[0]=A\r\n[A]\r\nVer=1\r\n" + Data("a"));
  Item("a");
  {
    // Without an owner, and without maker keys, the run fails.
    TUpdate orphan(true, nullptr);
    orphan.SetMakerSite(server.Url("/maker/"));
    EXPECT_FALSE(orphan.RunUpdate());
  }
  // With the executable path given as the bare name "zunder", the run fails; neither run makes a
  // single request.
  setenv("QUILLON_EXE_PATH", "zunder", 1);
  EXPECT_FALSE(Run());
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(UpdateTest, UnwritableWorkFolderEndsTheRun) {
  // A plain file where the Update work folder belongs stops the run before any download.
  TestDir::Write(folder + "/Update", "a plain file where the work folder goes");
  Remote("[UpdateInfo]\r\nUpdateItemCount=1\r\nUpdateItem[0]=A\r\n[A]\r\nVer=1\r\n" + Data("a"));
  EXPECT_FALSE(Run());
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(UpdateTest, ArchiveCarryingTheExecutableKeepsTheBackup) {
  const std::string zip = dir_ / "new.zip";
  ASSERT_TRUE(MakeZip(zip, {{"zunder", "new exe"}, {"readme.txt", "read me"}}));
  TUpdate* p = Make(&owner);
  // InstallArchive is called directly on a local archive, skipping download and signatures.
  EXPECT_TRUE(p->InstallArchive(zip, folder));
  EXPECT_EQ(TestDir::Read(exe), "new exe");
  EXPECT_EQ(TestDir::Read(exe + ".bak"), "old exe");
  EXPECT_EQ(TestDir::Read(folder + "/readme.txt"), "read me");
  // The archive said nothing of permissions: the new program still starts.
  EXPECT_EQ(fs::status(exe).permissions(), fs::perms(0755));
}

TEST_F(UpdateTest, ArchiveWithoutTheExecutableRestoresIt) {
  // A stale backup that this archive does not need is removed, and the executable is left as it
  // was.
  TestDir::Write(exe + ".bak", "a backup from before");
  const std::string zip = dir_ / "new.zip";
  ASSERT_TRUE(MakeZip(zip, {{"skins/blue.sui", "blue"}}));
  EXPECT_TRUE(Make(&owner)->InstallArchive(zip, folder));
  EXPECT_EQ(TestDir::Read(exe), "old exe");
  EXPECT_FALSE(Exists(exe + ".bak"));
  EXPECT_EQ(TestDir::Read(folder + "/skins/blue.sui"), "blue");

  // An empty archive path, an empty folder and a missing archive all fail, and none of them
  // touches the executable.
  EXPECT_FALSE(Make(&owner)->InstallArchive("", folder));
  EXPECT_FALSE(Make(&owner)->InstallArchive(zip, ""));
  EXPECT_FALSE(Make(&owner)->InstallArchive(dir_ / "missing.zip", folder));
  EXPECT_EQ(TestDir::Read(exe), "old exe");
}

TEST_F(UpdateTest, EntryThatCannotBeWrittenStopsOnlyItsItem) {
  // A folder where third.txt must go makes A's third entry fail after the first two are written.
  fs::create_directories(folder + "/third.txt");
  Archive("/files/a.zip", {{"one.txt", "1"}, {"two.txt", "2"}, {"third.txt", "3"}, {"four.txt", "4"}});
  Item("b");
  Remote("[UpdateInfo]\r\nUpdateItemCount=2\r\nUpdateItem[0]=A\r\nUpdateItem[1]=B\r\n"
         "[A]\r\nVer=1\r\n" + Data("a") + "[B]\r\nVer=1\r\n" + Data("b"));
  // The run still reports success: A stops at the entry it cannot write and B installs as usual.
  EXPECT_TRUE(Run());
  EXPECT_EQ(TestDir::Read(folder + "/one.txt"), "1");
  EXPECT_EQ(TestDir::Read(folder + "/two.txt"), "2");
  EXPECT_FALSE(Exists(folder + "/four.txt"));
  EXPECT_EQ(TestDir::Read(exe), "old exe");
  EXPECT_EQ(Installed("b"), "b");
  // The item installed in part is tried again by the next run.
  EXPECT_EQ(InstalledVersion("A"), 0);
  EXPECT_EQ(InstalledVersion("B"), 1);
}

TEST_F(UpdateTest, EntryClimbingOutOfTheFolderIsRefused) {
  const std::string zip = dir_ / "evil.zip";
  // The entry that climbs out stops the install before the executable entry is reached, so the
  // executable is never replaced and no backup is made.
  ASSERT_TRUE(MakeZip(zip, {{"good.txt", "good"}, {"../evil", "evil"}, {"zunder", "evil exe"}}));
  EXPECT_FALSE(Make(&owner)->InstallArchive(zip, folder));
  EXPECT_FALSE(Exists(dir_ / "evil"));
  EXPECT_EQ(TestDir::Read(folder + "/good.txt"), "good");
  EXPECT_EQ(TestDir::Read(exe), "old exe");
  EXPECT_FALSE(Exists(exe + ".bak"));
}

TEST_F(UpdateTest, SubFolderEntryIsCreatedWithTheArchivesTime) {
  // The folder entry comes first and the file lies one level deeper, in a folder no entry names.
  Archive("/files/a.zip", {{"sub/", ""}, {"sub/dir/file.txt", "deep", DosDate(2018, 7, 8, 9, 10, 12)}});
  Remote("[UpdateInfo]\r\nUpdateItemCount=1\r\nUpdateItem[0]=A\r\n[A]\r\nVer=1\r\n" + Data("a"));
  EXPECT_TRUE(Run());
  const QFileInfo info(QString::fromStdString(folder + "/sub/dir/file.txt"));
  EXPECT_EQ(TestDir::Read(folder + "/sub/dir/file.txt"), "deep");
  EXPECT_EQ(info.fileTime(QFileDevice::FileModificationTime), QDateTime(QDate(2018, 7, 8), QTime(9, 10, 12)));
}

// What an update server offers: a description, an archive and their signatures; a
// missing one is answered 404.
struct Offer {
  // Each part left empty is answered 404 with the body "no such page".
  std::optional<std::string> ini, iniSig, zip, zipSig;
};

// The installation before an update: version 5 of item A, with the backup of the
// program an earlier update replaced. The good update brings version 6 of A and a new
// program; version 4, as the maker once signed it, is what an attacker would serve again.
class SignedUpdateTest : public UpdateTest {
 public:
  void SetUp() override {
    UpdateTest::SetUp();
    // An older backup and version 5 of A, so a refused update can be seen to leave both untouched.
    TestDir::Write(exe + ".bak", "older exe");
    TestDir::Write(folder + "/a.txt", "a 5");
    Local("[A]\r\nVer=5\r\n");
    // ZipOf reuses one path, but the bytes of zip6 are already held when zip4 overwrites the file.
    zip6 = ZipOf({{"zunder", "exe 6"}, {"a.txt", "a 6"}});
    zip4 = ZipOf({{"zunder", "exe 4"}, {"a.txt", "a 4"}});
  }

  std::string Description(int nVer, const std::string& sha) {
    // The description points A's Data at /files/a.zip and appends the given SHA256 line, which may
    // be empty.
    return "[UpdateInfo]\r\nUpdateItemCount=1\r\nUpdateItem[0]=A\r\n[A]\r\nVer=" + std::to_string(nVer) +
           "\r\nData=" + server.Url("/files/a.zip") + "\r\n" + sha;
  }
  Offer Signed(int nVer, const std::string& zip) {
    const std::string ini = Description(nVer, ShaLine(zip));
    // The description carries the archive's digest, and both files are signed with the maker's
    // key.
    return {ini, SignatureOf(ini), zip, SignatureOf(zip)};
  }
  Offer Good() { return Signed(6, zip6); }

  void Serve(const Offer& offer) {
    const auto serve = [this](const std::string& path, const std::optional<std::string>& bytes) {
      if (bytes)
        server.Serve(path, *bytes);
      else
        server.Serve(path, "no such page", 404);
    };
    serve("/maker/update/update.ini", offer.ini);
    serve("/maker/update/update.ini.sig", offer.iniSig);
    serve("/files/a.zip", offer.zip);
    serve("/files/a.zip.sig", offer.zipSig);
  }

  // Every file of the installation with its bytes and permissions, the update's work
  // folder aside.
  std::map<std::string, std::string> Installation() const {
    std::map<std::string, std::string> files;
    // Walks the whole installation; folders are recorded by their permissions only, regular files
    // by their permissions and bytes.
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
      // The work folder is skipped, and nothing below it is visited.
      if (it->path() == fs::path(folder) / "Update") {
        it.disable_recursion_pending();
        continue;
      }
      const std::string perms = std::to_string(int(it->status().permissions()));
      files[it->path().string()] = it->is_regular_file() ? perms + ":" + TestDir::Read(it->path()) : perms;
    }
    return files;
  }

  std::string zip6, zip4;
};

// One byte of the archive changed where the archive stays whole: the time of its first
// entry, in the central directory. Unzipping would take it; only the signature tells.
std::string Tampered(std::string zip) {
  // The first central directory header belongs to the first entry, and offset 12 in it is the low
  // byte of that entry's DOS time. With the default 10:30:20 the time is 21450, low byte 0xCA; XOR
  // 0x02 gives 0xC8, so the seconds field goes from 10 to 8 and the time reads 10:30:16.
  const size_t central = zip.find(std::string("PK\x01\x02", 4));
  EXPECT_NE(central, std::string::npos);
  zip[central + 12] ^= 0x02;
  return zip;
}

TEST_F(SignedUpdateTest, AGoodSignedUpdateInstallsAndRecordsItsVersion) {
  Serve(Good());
  TUpdate* p = Make(&owner);
  EXPECT_TRUE(p->RunUpdate());
  EXPECT_FALSE(p->NotSigned());
  EXPECT_EQ(TestDir::Read(exe), "exe 6");
  // The backup now holds the program this update replaced; the older backup is gone.
  EXPECT_EQ(TestDir::Read(exe + ".bak"), "old exe");
  EXPECT_EQ(TestDir::Read(folder + "/a.txt"), "a 6");
  EXPECT_EQ(InstalledVersion("A"), 6);

  // Version 4 served again, description and archive as the maker once signed them.
  const auto installed = Installation();
  // Version 4 is signed, but it is not newer than the 6 now recorded, so the run succeeds, changes
  // nothing and stops after the description's signature.
  Serve(Signed(4, zip4));
  EXPECT_TRUE(Run());
  EXPECT_EQ(Installation(), installed);
  EXPECT_EQ(server.Paths().back(), "/maker/update/update.ini.sig");
}

struct AttackCase {
  const char* szName;
  // Turns the good update into the attacker's.
  std::function<void(Offer&, SignedUpdateTest&)> attack;
  // False: the run found nothing newer than what is installed and said "OK".
  bool bNotSigned;
};

void PrintTo(const AttackCase& c, std::ostream* os) { *os << c.szName; }

class UpdateAttackTest : public SignedUpdateTest, public testing::WithParamInterface<AttackCase> {};

// Each case changes one part of the good offer; the run must leave the installation byte for byte
// and permission for permission as it was, with no staging folder left behind.
TEST_P(UpdateAttackTest, IsRefusedWithNothingChanged) {
  Offer offer = Good();
  GetParam().attack(offer, *this);
  Serve(offer);
  const auto before = Installation();
  TUpdate* p = Make(&owner);
  // RunUpdate returns false exactly when the run ends as not signed; the one case that finds
  // nothing newer returns true.
  EXPECT_EQ(p->RunUpdate(), !GetParam().bNotSigned);
  EXPECT_EQ(p->NotSigned(), GetParam().bNotSigned);
  EXPECT_EQ(Installation(), before);
  EXPECT_FALSE(Exists(qupdate::StagingFolder(folder)));
}

const AttackCase kAttacks[] = {
    {"archive with one byte changed", [](Offer& o, SignedUpdateTest&) { o.zip = Tampered(*o.zip); }, true},
    {"signed description naming an unsigned archive", [](Offer& o, SignedUpdateTest&) { o.zipSig.reset(); }, true},
    {"description without its signature", [](Offer& o, SignedUpdateTest&) { o.iniSig.reset(); }, true},
    {"description signed by another key",
     [](Offer& o, SignedUpdateTest&) { o.iniSig = SignatureOf(*o.ini, OtherKey()); }, true},
    {"archive signed by another key", [](Offer& o, SignedUpdateTest&) { o.zipSig = SignatureOf(*o.zip, OtherKey()); },
     true},
    {"another key's signature under the maker's key id",
     [](Offer& o, SignedUpdateTest&) {
       // The other key's signature of the archive, relabelled with the maker key's id.
       qsign::SignatureFile file = *qsign::ReadSignatureFile(SignatureOf(*o.zip, OtherKey()));
       file.keyId = *qsign::KeyIdOf(MakerKey().Public());
       o.zipSig = qsign::WriteSignatureFile(file);
     },
     true},
    {"the maker's signature of another file", [](Offer& o, SignedUpdateTest&) { o.zipSig = o.iniSig; }, true},
    {"description changed after signing",
     [](Offer& o, SignedUpdateTest& t) { o.ini = t.Description(7, ShaLine(*o.zip)); }, true},
    {"signed description that names no digest for its archive",
     [](Offer& o, SignedUpdateTest& t) {
       // Signed by the maker, yet it names no SHA256 for the archive, so the archive has no digest
       // to be checked against.
       o.ini = t.Description(6, "");
       o.iniSig = SignatureOf(*o.ini);
     },
     true},
    {"older signed archive under the newer description",
     [](Offer& o, SignedUpdateTest& t) {
       // The archive is signed, but its digest is not the one the description names.
       o.zip = t.zip4;
       o.zipSig = SignatureOf(t.zip4);
     },
     true},
    {"older signed description with its archive", [](Offer& o, SignedUpdateTest& t) { o = t.Signed(4, t.zip4); },
     false},
    {"garbage signature file", [](Offer& o, SignedUpdateTest&) { o.zipSig = std::string(122, '\xff'); }, true},
    {"empty signature file", [](Offer& o, SignedUpdateTest&) { o.iniSig = ""; }, true},
    {"signature file with a byte more", [](Offer& o, SignedUpdateTest&) { *o.zipSig += "\n"; }, true},
    {"signature reply of a megabyte", [](Offer& o, SignedUpdateTest&) { o.zipSig = std::string(1 << 20, 'q'); }, true},
};

// Turns each case name into a test name by capitalising the letter that starts each run of letters
// and digits and dropping everything else: "archive with one byte changed" becomes
// ArchiveWithOneByteChanged, and "another key's" becomes AnotherKeyS.
INSTANTIATE_TEST_SUITE_P(Attacks, UpdateAttackTest, testing::ValuesIn(kAttacks),
                         [](const testing::TestParamInfo<AttackCase>& info) {
                           std::string name;
                           bool bUpper = true;
                           for (const char c : std::string(info.param.szName)) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) {
                               bUpper = true;
                               continue;
                             }
                             name += bUpper ? char(std::toupper(static_cast<unsigned char>(c))) : c;
                             bUpper = false;
                           }
                           return name;
                         });

// Runs the program with its arguments; its wait status, what it printed in out, and -1
// when it cannot be started at all.
int Spawn(const std::vector<std::string>& args, std::string& out) {
  out.clear();
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return -1;
  // posix_spawn takes non-const char pointers, so the arguments are copied into strings this
  // function may hand out.
  std::vector<std::string> copies = args;
  std::vector<char*> argv;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // In the child, the pipe's write end becomes standard output and the read end is closed.
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  pid_t pid = 0;
  // argv[0] is used as a path without a PATH search; on failure no child exists, and the pipe is
  // closed and -1 returned.
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the write end must be closed, or the read below would never see end of
  // file.
  close(pipeFds[1]);
  char buffer[256];
  ssize_t n;
  while (rc == 0 && (n = read(pipeFds[0], buffer, sizeof buffer)) > 0) out.append(buffer, size_t(n));
  close(pipeFds[0]);
  int status = -1;
  if (rc == 0) waitpid(pid, &status, 0);
  return status;
}

// The live update killed (SIGKILL) after each step of its install, one run per step:
// every kill leaves an executable that starts and is the old or the new program, the
// other files old or new but whole, and the next update completes over what was left.
class UpdateKillTest : public UpdateTest {
 protected:
  // Shell scripts, so that starting the executable shows which program is in place, and one that
  // was cut short does not start.
  static constexpr char kOld[] = "#!/bin/sh\necho old\n";
  static constexpr char kNew[] = "#!/bin/sh\necho new\n";

  // The installation before the update, with the backup of an older update.
  void Fresh(bool bBlocked) {
    // Removes the whole folder, so each step's run begins from exactly the same installation.
    fs::remove_all(folder);
    TestDir::Write(exe, kOld);
    fs::permissions(exe, fs::perms(0755));
    TestDir::Write(exe + ".bak", "#!/bin/sh\necho older\n");
    fs::permissions(exe + ".bak", fs::perms(0755));
    TestDir::Write(folder + "/a.txt", "a old");
    if (bBlocked) fs::create_directories(folder + "/c.txt");
  }
  // What the executable prints when started: "old\n", "new\n", or "" when it does not start.
  static std::string Started(const std::string& path) {
    std::string out;
    // Any status but a normal exit with 0 counts as not starting.
    return Spawn({path}, out) == 0 ? out : "";
  }
  void ExpectWhole() {
    const std::string ran = Started(exe);
    ASSERT_TRUE(ran == "old\n" || ran == "new\n") << "the program does not start: \"" << ran << '"';
    // A new program always has the one it replaced beside it.
    if (ran == "new\n") {
      EXPECT_EQ(Started(exe + ".bak"), "old\n");
    }
    EXPECT_TRUE(Installed("a") == "a old" || Installed("a") == "a new") << Installed("a");
    // Installed gives "<missing>" for a file that does not exist.
    EXPECT_TRUE(Installed("sub/b") == "<missing>" || Installed("sub/b") == "b new") << Installed("sub/b");
  }
};

struct KillCase {
  const char* szName;
  std::vector<TestEntry> entries;
  // c.txt is a folder in the installation, so that entry cannot be replaced.
  bool bBlocked;
  // The program once the install has run to its end; null: the one it found.
  const char* szExe;
  // What sub/b.txt holds then.
  const char* szB;
};

TEST_F(UpdateKillTest, KillAtEveryStepLeavesAProgramThatStarts) {
  // The blocked case puts c.txt after the executable, so a failure there comes after the
  // executable has been replaced.
  const TestEntry newExe("zunder", kNew), a("a.txt", "a new"), b("sub/b.txt", "b new"), c("c.txt", "c new");
  const KillCase cases[] = {
      {"executable first", {newExe, a, b}, false, "new\n", "b new"},
      {"executable last", {a, b, newExe}, false, "new\n", "b new"},
      {"entry after the executable cannot be replaced", {a, newExe, c, b}, true, nullptr, "<missing>"},
      {"no executable", {a, b}, false, nullptr, "b new"},
  };
  const std::string zip = dir_ / "update.zip";
  for (const KillCase& k : cases) {
    SCOPED_TRACE(k.szName);
    ASSERT_TRUE(MakeZip(zip, k.entries));
    const bool bBringsExe =
        std::any_of(k.entries.begin(), k.entries.end(), [](const TestEntry& e) { return e.strName == "zunder"; });
    std::set<std::string> seen;
    int nKills = 0, nLeftovers = 0;
    // Kills the child after step 1, then step 2, and so on, until a run has fewer steps than the
    // number asked and exits by itself.
    for (int nStep = 1;; ++nStep) {
      SCOPED_TRACE("killed after step " + std::to_string(nStep));
      Fresh(k.bBlocked);
      std::string out;
      const int status = Spawn({QUILLON_UPDATE_CHILD, zip, folder, exe, std::to_string(nStep)}, out);
      ASSERT_NE(status, -1) << "cannot start " << QUILLON_UPDATE_CHILD;
      ASSERT_NO_FATAL_FAILURE(ExpectWhole());
      if (WIFEXITED(status)) {
        // The run that was not killed: the backup is of the program it replaced.
        EXPECT_EQ(WEXITSTATUS(status), k.bBlocked ? 1 : 0);
        EXPECT_EQ(Started(exe), k.szExe ? k.szExe : "old\n");
        // When the archive brings no program, the backup is removed, so the backup does not start.
        EXPECT_EQ(Started(exe + ".bak"), k.szExe ? "old\n" : "");
        break;
      }
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
      ++nKills;
      const std::string found = Started(exe);
      seen.insert(found);
      // Counts the kills that left a staging folder behind, which the next install must clear.
      nLeftovers += Exists(qupdate::StagingFolder(folder)) ? 1 : 0;

      // A second install over what the kill left must end as an uninterrupted one would: the
      // blocked case fails again and keeps whichever program the kill left.
      EXPECT_EQ(Make(&owner)->InstallArchive(zip, folder), !k.bBlocked);
      EXPECT_EQ(Started(exe), k.szExe ? k.szExe : found);
      EXPECT_EQ(Installed("a"), "a new");
      EXPECT_EQ(Installed("sub/b"), k.szB);
      EXPECT_FALSE(Exists(qupdate::StagingFolder(folder)));
    }
    // Every entry staged and moved is a step, and the kills fell on both sides of the
    // executable's replacement.
    EXPECT_GE(nKills, 2 * int(k.entries.size()));
    const std::set<std::string> programs = bBringsExe ? std::set<std::string>{"old\n", "new\n"}
                                                      : std::set<std::string>{"old\n"};
    // When the archive brings a program, some kills must leave the old one and others the new;
    // without one, only the old.
    EXPECT_EQ(seen, programs);
    // At least one kill must leave a staging folder, so that clearing it is exercised.
    EXPECT_GT(nLeftovers, 0);
  }
}

// The thread's message box: asked of the GUI thread, while the thread waits for it.
class UpdateThreadTest : public UpdateTest {
 protected:
  TUpdate* Started(int nJob, QObject* pOwner) {
    TUpdate* p = Make(pOwner);
    // Records each message with the thread it ran on and whether the update thread was still
    // running, then calls the test's hook if one is set.
    p->SetShowMessage([this, p](const std::string& strText, const std::string& strCaption) {
      shown.push_back({strText, strCaption, QThread::currentThread() == qApp->thread(), p->isRunning()});
      if (onShow) onShow();
    });
    p->Start(nJob);
    return p;
  }

  std::vector<Shown> shown;
  std::function<void()> onShow;
};

TEST_F(UpdateThreadTest, RunEndsWithItsMessageBoxAndTheThreadGoes) {
  enum class Served { kNothing, kUnsigned, kSigned };
  struct Case {
    Served served;
    const char* szText;
  };
  Item("a");
  const std::string ini = "[UpdateInfo]\r\nUpdateItemCount=1\r\nUpdateItem[0]=A\r\n[A]\r\nVer=1\r\n" + Data("a");
  // Nothing served ends with "FALSE", an unsigned description with the not-signed text and a
  // signed one with "OK".
  for (const Case& c :
       {Case{Served::kNothing, "FALSE"}, Case{Served::kUnsigned, TUpdate::kNotSigned}, Case{Served::kSigned, "OK"}}) {
    SCOPED_TRACE(c.szText);
    shown.clear();
    if (c.served == Served::kUnsigned) server.Serve("/maker/update/update.ini", ini);
    if (c.served == Served::kSigned) Remote(ini);
    QPointer<TUpdate> p = Started(1, &owner);
    // The thread object deletes itself once its run ends, which nulls the QPointer.
    ASSERT_TRUE(SpinUntil([&] { return p.isNull(); }));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].strText, c.szText);
    EXPECT_EQ(shown[0].strCaption, "dazozodev");
    EXPECT_TRUE(shown[0].bOnGuiThread);
    // The message is shown exactly once, on the GUI thread, while the update thread is still
    // running and waiting for it.
    EXPECT_TRUE(shown[0].bThreadRunning);
    EXPECT_EQ(Exists(folder + "/a.txt"), c.served == Served::kSigned);
  }
}

TEST_F(UpdateThreadTest, OtherJobsDoNothing) {
  Remote("[UpdateInfo]\r\nUpdateItemCount=1\r\nUpdateItem[0]=A\r\n[A]\r\nVer=1\r\n" + Data("a"));
  // Job 0 ends without a request and without a message.
  QPointer<TUpdate> p = Started(0, &owner);
  ASSERT_TRUE(SpinUntil([&] { return p.isNull(); }));
  EXPECT_TRUE(shown.empty());
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(UpdateThreadTest, OwnersEndCancelsARunningTransfer) {
  // Keeps the description's request waiting, so the owner is deleted in the middle of a transfer.
  server.Hold("/maker/update/update.ini");
  auto* pOwner = new QObject;
  QPointer<TUpdate> p = Started(1, pOwner);
  server.WaitForHeld();
  // Deleting the owner deletes the thread object at once, and no message follows, even after
  // pending events are handled.
  delete pOwner;
  EXPECT_TRUE(p.isNull());
  QCoreApplication::processEvents();
  EXPECT_TRUE(shown.empty());
}

TEST_F(UpdateThreadTest, OwnersEndWhileTheBoxIsOpen) {
  Item("a");
  Remote("[UpdateInfo]\r\nUpdateItemCount=1\r\nUpdateItem[0]=A\r\n[A]\r\nVer=1\r\n" + Data("a"));
  auto* pOwner = new QObject;
  QPointer<TUpdate> p = Started(1, pOwner);
  // Deletes the owner from inside the message box call, while the update thread is still waiting
  // on it.
  onShow = [&] { delete pOwner; };
  ASSERT_TRUE(SpinUntil([&] { return !shown.empty(); }));
  EXPECT_TRUE(p.isNull());
  QCoreApplication::processEvents();
  EXPECT_EQ(shown.size(), 1u);
}

}  // namespace
