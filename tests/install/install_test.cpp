// SPDX-License-Identifier: GPL-3.0-or-later
// The installation as a user meets it: this build installed into a prefix that is then
// made read-only; the desktop entry and the AppStream file validate; an ordinary user
// with a fresh home and no XDG variables starts the installed program under Xvfb, sees
// the demo library, plays a demo channel in window 1 and adds a favorite, which lands in
// ~/.local/share/quillon/ and is there at the second start.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <string>

namespace {

constexpr char kId[] = "io.github.quillon.Quillon";
constexpr uid_t kNobody = 65534;

struct Outcome {
  int exitCode = -1;
  QString out;
  QString err;
};

Outcome RunProgram(const QString& program, const QStringList& args, int timeoutMs = 60000,
               const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(program, args);
  if (!p.waitForFinished(timeoutMs)) {
    p.kill();
    p.waitForFinished();
    return {-1, p.readAllStandardOutput(), "did not end within the time: " + p.readAllStandardError()};
  }
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
          p.readAllStandardError()};
}

QByteArray Bytes(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class InstallTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    prefix_ = QString(QUILLON_TEST_WORK_DIR) + "/prefix";
    RunProgram("chmod", {"-R", "u+w", prefix_});
    QDir(prefix_).removeRecursively();
    const Outcome install = RunProgram(QUILLON_CMAKE, {"--install", QUILLON_BUILD_TREE, "--prefix", prefix_}, 120000);
    installed_ = install.exitCode == 0;
    installLog_ = (install.out + install.err).toStdString();
    // An installation in /usr or /opt: nobody writes to it but the package manager.
    if (installed_) installed_ = RunProgram("chmod", {"-R", "a-w", prefix_}).exitCode == 0;
  }

  void SetUp() override { ASSERT_TRUE(installed_) << installLog_; }

  static QString P(const QString& relative) { return prefix_ + "/" + relative; }

  static QString prefix_;
  static bool installed_;
  static std::string installLog_;
};

QString InstallTest::prefix_;
bool InstallTest::installed_ = false;
std::string InstallTest::installLog_;

TEST_F(InstallTest, LaysOutAWorkingInstallationWithoutTheBuildTree) {
  const QString app = QString(kId);
  const QStringList files = {
      "bin/zunder", "bin/quillon-lists", "bin/quillon-epg", "bin/quillon-skin", "bin/quillon-sign", "bin/regsvr",
      "lib/quillon/corvane.so", "lib/quillon/system/wmp.so", "lib/quillon/system/rmoc3260.so",
      "share/quillon/libs/tv.lib", "share/quillon/langs/Default.lng", "share/quillon/langs/German.lng",
      "share/quillon/skins/Ember.sui", "share/quillon/skins/Jade.sui", "share/quillon/skins/Amethyst.sui",
      "share/quillon/playing.avi", "share/quillon/start.htm", "share/applications/" + app + ".desktop",
      "share/metainfo/" + app + ".metainfo.xml", "share/icons/hicolor/scalable/apps/" + app + ".svg",
      "share/doc/quillon/LICENSE"};
  for (const QString& f : files) EXPECT_TRUE(QFileInfo(P(f)).isFile()) << f.toStdString();
  for (const char* size : {"16", "32", "48", "64", "128", "256"})
    EXPECT_TRUE(QFileInfo(P(QString("share/icons/hicolor/%1x%1/apps/").arg(size) + app + ".png")).isFile()) << size;
  // The shipped language files are the pristine ones, whatever a run from the build
  // tree wrote beside the program.
  EXPECT_EQ(Bytes(P("share/quillon/langs/Default.lng")), Bytes(QUILLON_SOURCE_DIR "/data/langs/Default.lng"));

  // Neither a run path nor any byte, the debug information's included, names the build
  // or the source tree.
  QDirIterator it(prefix_, {"zunder", "quillon-*", "regsvr", "*.so"}, QDir::Files, QDirIterator::Subdirectories);
  int binaries = 0;
  while (it.hasNext()) {
    const QString binary = it.next();
    ++binaries;
    const Outcome dynamic = RunProgram("readelf", {"--dynamic", binary});
    ASSERT_EQ(dynamic.exitCode, 0) << dynamic.err.toStdString();
    EXPECT_FALSE(dynamic.out.contains("RPATH") || dynamic.out.contains("RUNPATH")) << binary.toStdString() << "\n"
                                                                                    << dynamic.out.toStdString();
    const QByteArray bytes = Bytes(binary);
    EXPECT_FALSE(bytes.contains(QUILLON_BUILD_TREE)) << binary.toStdString();
    EXPECT_FALSE(bytes.contains(QUILLON_SOURCE_DIR)) << binary.toStdString();
  }
  EXPECT_EQ(binaries, 9);
}

TEST_F(InstallTest, TheDesktopEntryAndTheAppStreamFileValidate) {
  const Outcome entry = RunProgram("desktop-file-validate", {P(QString("share/applications/") + kId + ".desktop")});
  EXPECT_EQ(entry.exitCode, 0) << (entry.out + entry.err).toStdString();
  EXPECT_EQ(entry.out + entry.err, "") << "desktop-file-validate's hints";
  const Outcome meta = RunProgram("appstreamcli", {"validate", "--no-net", P(QString("share/metainfo/") + kId + ".metainfo.xml")});
  EXPECT_EQ(meta.exitCode, 0) << (meta.out + meta.err).toStdString();
  // The entry it launches is the one installed.
  EXPECT_TRUE(Bytes(P(QString("share/metainfo/") + kId + ".metainfo.xml"))
                  .contains(QByteArray("<launchable type=\"desktop-id\">") + kId + ".desktop</launchable>"));
}

TEST_F(InstallTest, TheDebianPackageNamesWhatTheProgramNeeds) {
  QTemporaryDir out(QString(QUILLON_TEST_WORK_DIR) + "/package-XXXXXX");
  ASSERT_TRUE(out.isValid());
  const Outcome made = RunProgram(QUILLON_CPACK, {"--config", QUILLON_BUILD_TREE "/CPackConfig.cmake", "-B", out.path()}, 300000);
  ASSERT_EQ(made.exitCode, 0) << (made.out + made.err).toStdString();
  const QStringList debs = QDir(out.path()).entryList({"quillon_*.deb"}, QDir::Files);
  ASSERT_EQ(debs.size(), 1) << made.out.toStdString();
  const QString deb = out.filePath(debs.first());
  const Outcome info = RunProgram("dpkg-deb", {"--field", deb, "Depends"});
  // dpkg-shlibdeps found the libraries the program and its modules link; the platform
  // plugins Qt loads at run time are named by hand.
  for (const char* package : {"libmpv2", "libqt6widgets6", "libcurl4", "libexpat1", "libavformat59", "qt6-qpa-plugins"})
    EXPECT_TRUE(info.out.contains(package)) << package << " missing from: " << info.out.toStdString();
  const Outcome contents = RunProgram("dpkg-deb", {"--contents", deb});
  for (const char* file : {"./usr/bin/zunder", "./usr/lib/quillon/corvane.so", "./usr/lib/quillon/system/wmp.so",
                           "./usr/share/quillon/libs/tv.lib", "./usr/share/doc/quillon/copyright",
                           "./usr/share/applications/io.github.quillon.Quillon.desktop"})
    EXPECT_TRUE(contents.out.contains(file)) << file;
}

// An X server of the test's own, on a display number it picks itself.
class Display {
 public:
  Display() {
    server_.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1280x800x24", "-nolisten", "tcp"});
    if (!server_.waitForStarted(10000)) return;
    for (int i = 0; i < 100 && !server_.canReadLine(); ++i) server_.waitForReadyRead(100);
    const QString number = QString::fromLatin1(server_.readLine()).trimmed();
    if (!number.isEmpty()) name_ = ":" + number;
  }
  ~Display() {
    server_.terminate();
    if (!server_.waitForFinished(5000)) server_.kill();
    server_.waitForFinished();
  }
  const QString& name() const { return name_; }

 private:
  QProcess server_;
  QString name_;
};

class InstalledProgramTest : public InstallTest {
 protected:
  void SetUp() override {
    InstallTest::SetUp();
    ASSERT_TRUE(home_.isValid());
    ASSERT_FALSE(display_.name().isEmpty()) << "Xvfb did not start";
    // As root, the program runs as "nobody", in a home of its own.
    if (geteuid() == 0) {
      ASSERT_EQ(::chown(home_.path().toLocal8Bit().constData(), kNobody, kNobody), 0);
    }
  }

  // Starts the installed program as the user, with only what a login gives.
  Outcome Start(const QString& steps) {
    QProcessEnvironment env;
    env.insert("PATH", "/usr/bin:/bin");
    env.insert("HOME", home_.path());
    env.insert("DISPLAY", display_.name());
    env.insert("LC_ALL", "C.UTF-8");
    env.insert("QUILLON_MPV_AO", "null");
    env.insert("QUILLON_DRIVE", steps);
    // A build with the sanitizers reports as the rest of the run asks.
    const QProcessEnvironment own = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
      if (own.contains(name)) env.insert(name, own.value(name));
    if (geteuid() == 0)
      return RunProgram("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", P("bin/zunder")}, 180000, env);
    return RunProgram(P("bin/zunder"), {}, 180000, env);
  }

  QString Home(const QString& relative) const { return home_.filePath(relative); }

  // The user's screenshot, where a reviewer looks for them.
  static void Keep(const QString& picture, const QString& name) {
    QDir().mkpath(QUILLON_SCREENSHOT_DIR);
    const QString target = QString(QUILLON_SCREENSHOT_DIR) + "/" + name;
    QFile::remove(target);
    EXPECT_TRUE(QFile::copy(picture, target)) << picture.toStdString();
  }

  QTemporaryDir home_{"/tmp/quillon-home-XXXXXX"};
  Display display_;
};

TEST_F(InstalledProgramTest, AnOrdinaryUserPlaysADemoChannelAndKeepsAFavorite) {
  const QString shown = Home("shown.png"), playing = Home("playing.png");
  Outcome first = Start("select Test Card HD; shot " + shown + "; play 1; shot " + playing +
                    "; select Berlin Mire; favorite; quit");
  ASSERT_EQ(first.exitCode, 0) << first.out.toStdString() << first.err.toStdString();
  // The window showed with the demo library in it: its channel was found and played.
  for (const char* line : {"ok select Test Card HD", "ok play 1", "ok select Berlin Mire",
                           "favorite: Berlin Mire has been added to favorites successfully!", "ok favorite", "ok quit"})
    EXPECT_TRUE(first.out.contains(line)) << line << "\n" << first.out.toStdString();
  Keep(shown, "install_main_window_as_user.png");
  Keep(playing, "install_playing_as_user.png");

  // The user's data folder holds the lists, languages and skins; the favorite is saved
  // there, by the user.
  const QString data = Home(".local/share/quillon/");
  EXPECT_EQ(Bytes(data + "libs/tv.lib"), Bytes(P("share/quillon/libs/tv.lib")));
  for (const char* file : {"langs/Default.lng", "langs/German.lng", "skins/Ember.sui", "skins/Jade.sui"})
    EXPECT_TRUE(QFileInfo(data + file).isFile()) << file;
  const QFileInfo favorites(data + "libs/favorites.lib");
  ASSERT_TRUE(favorites.isFile());
  if (geteuid() == 0) {
    EXPECT_EQ(favorites.ownerId(), kNobody);
  }
  const Outcome dump = RunProgram(P("bin/quillon-lists"), {"dump", favorites.filePath()});
  EXPECT_TRUE(dump.out.contains("Berlin Mire")) << dump.out.toStdString();
  // The player control and the engines were registered into the user's registry.
  const QByteArray registry = Bytes(Home(".config/quillon/registry/HKEY_CLASSES_ROOT.ini"));
  for (const QString& module : {P("lib/quillon/corvane.so"), P("lib/quillon/system/wmp.so"), P("lib/quillon/system/rmoc3260.so")})
    EXPECT_TRUE(registry.contains(module.toUtf8())) << module.toStdString();

  // The second start finds the favorite; of the shipped files it brings back what the
  // user removed and leaves what the user changed.
  QFile::remove(data + "skins/Jade.sui");
  {
    QFile changed(data + "langs/German.lng");
    ASSERT_TRUE(changed.open(QIODevice::WriteOnly | QIODevice::Truncate));
    changed.write("[Default]\nstrError=Fehler!\n");
  }
  Outcome second = Start("favorites; quit");
  ASSERT_EQ(second.exitCode, 0) << second.out.toStdString() << second.err.toStdString();
  EXPECT_TRUE(second.out.contains("favorites: Berlin Mire\n")) << second.out.toStdString();
  EXPECT_EQ(Bytes(data + "skins/Jade.sui"), Bytes(P("share/quillon/skins/Jade.sui")));
  EXPECT_EQ(Bytes(data + "langs/German.lng"), "[Default]\nstrError=Fehler!\n");
}

}  // namespace
