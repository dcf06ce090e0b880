// SPDX-License-Identifier: GPL-3.0-or-later
// quillon-lists: reads, writes and inspects channel list files.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <iostream>
#include <string>

#include "library/comma_text.h"
#include "library/list_mag.h"
#include "library/m3u.h"
#include "stream_checker.h"

namespace {

// Saves the list to out; false with the reason on standard error.
bool SaveTo(ListMag& list, const std::string& out) {
  // A CannotCreate failure is reported with the list's own error text; any other failure gets a
  // generic "cannot write".
  if (list.Save(out)) return true;
  std::cerr << "quillon-lists: "
            << (list.LastSaveFailure() == ListMag::SaveFailure::CannotCreate ? list.SaveErrorText()
                                                                              : "cannot write " + out)
            << "\n";
  return false;
}

int Usage() {
  std::cerr << "usage: quillon-lists decode FILE\n"
               "       quillon-lists encode IN OUT\n"
               "       quillon-lists dump FILE\n"
               "       quillon-lists pack IN.txt OUT.lib\n"
               "       quillon-lists stats FILE\n"
               "       quillon-lists import-m3u IN.m3u OUT.lib [--merge]\n"
               "       quillon-lists check FILE.lib [--jobs N] [--per-host N] [--timeout S] [--pause S] [--codes]\n";
  return 2;
}

// Reads the whole file. On failure it reports the path and leaves out untouched.
bool ReadFile(const std::string& path, std::string& out) {
  QFile f(QString::fromLocal8Bit(path));
  if (!f.open(QIODevice::ReadOnly)) {
    std::cerr << "quillon-lists: cannot read " << path << "\n";
    return false;
  }
  const QByteArray d = f.readAll();
  out.assign(d.constData(), size_t(d.size()));
  return true;
}

// A short write fails just as a failed open does.
bool WriteFile(const std::string& path, const std::string& data) {
  QFile f(QString::fromLocal8Bit(path));
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      f.write(data.data(), qint64(data.size())) != qint64(data.size())) {
    std::cerr << "quillon-lists: cannot write " << path << "\n";
    return false;
  }
  return true;
}

// Unscrambles the whole buffer in place and writes the raw bytes to standard output, adding
// nothing.
int Decode(const std::string& in) {
  std::string bytes;
  if (!ReadFile(in, bytes)) return 1;
  UnscrambleBuffer(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size());
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  return 0;
}

// Scrambles in place and writes out; the tests show decode gives back the exact input.
int Encode(const std::string& in, const std::string& out) {
  std::string bytes;
  if (!ReadFile(in, bytes)) return 1;
  ScrambleBuffer(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size());
  return WriteFile(out, bytes) ? 0 : 1;
}

// Header, records and groups are printed even when Load fails, and the exit code then becomes 1.
// An empty file gives 1 this way.
int Dump(const std::string& file) {
  ListMag list;
  const bool ok = list.Load(file);
  std::cout << list.strHeader << "\n";
  for (int i = 0; i < list.Count(); ++i) std::cout << commatext::Join(RecordFields(*list.Item(i), false)) << "\n";
  std::cout << "--\n";
  for (const auto& g : list.Groups()) std::cout << g << "\n";
  return ok ? 0 : 1;
}

// Scrambling is off while the plain text is parsed and back on before Save. Groups are not built
// from the text.
int Pack(const std::string& in, const std::string& out) {
  std::string text;
  if (!ReadFile(in, text)) return 1;
  ListMag list;
  list.nGroupMode = ListMag::kNoGroups;
  list.bScramble = false;
  list.LoadFromBytes(text);
  list.bScramble = true;
  if (!SaveTo(list, out)) return 1;
  return 0;
}

// One line a channel, in list order: alive|dead, milliseconds, reason, name. Tabs and
// line ends inside a field would break the line format; they become spaces.
std::string Field(std::string text) {
  for (char& c : text)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return text;
}

// Each of --jobs, --per-host, --timeout and --pause takes an integer from 1 to 10000. For example,
// "--jobs 0", "--timeout -1", "--per-host two" and a trailing "--jobs" with no value all end in
// Usage; --codes takes no value.
int Check(QCoreApplication& app, const std::vector<std::string>& args) {
  if (args.empty()) return Usage();
  StreamChecker::Settings settings;
  bool codes = false;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--codes") {
      codes = true;
      continue;
    }
    int* target = args[i] == "--jobs"       ? &settings.jobs
                  : args[i] == "--per-host" ? &settings.per_host
                  : args[i] == "--timeout"  ? &settings.timeout_sec
                  : args[i] == "--pause"    ? &settings.pause_sec
                                            : nullptr;
    if (!target || ++i >= args.size()) return Usage();
    bool ok = false;
    *target = QString::fromStdString(args[i]).toInt(&ok);
    if (!ok || *target < 1 || *target > 10000) return Usage();
  }
  ListMag list;
  // A missing file loads as an empty list; here it is a list that cannot be read.
  if (!QFileInfo(QString::fromLocal8Bit(args[0])).isFile() || !list.Load(args[0])) {
    std::cerr << "quillon-lists: cannot read " << args[0] << "\n";
    return 2;
  }
  // The two vectors share the list's indices, which is how the callback finds the name for result
  // i.
  std::vector<std::string> locations, names;
  for (int i = 0; i < list.Count(); ++i) {
    locations.push_back(list.Item(i)->strLocation);
    names.push_back(list.Item(i)->strName);
  }
  // A program reading the lines wants each result as soon as it is known, with what it
  // needs to tell the reasons apart: the reason's code, its detail and the channel's place.
  settings.in_order = !codes;
  // std::endl flushes each line, so a reader sees it as soon as it is printed. With --codes, the
  // reason's code, its detail and the channel's index are appended.
  StreamChecker checker(std::move(locations), settings, [&](size_t i, const CheckResult& r) {
    std::cout << (r.alive ? "alive" : "dead") << '\t' << r.ms << '\t' << Field(r.reason) << '\t' << Field(names[i]);
    if (codes) std::cout << '\t' << int(r.failure.reason) << '\t' << Field(r.failure.detail) << '\t' << i;
    std::cout << std::endl;
  });
  // The event loop runs the checker and quits when it reports Finished. The exit code is 0 however
  // many channels are dead.
  QObject::connect(&checker, &StreamChecker::Finished, &app, &QCoreApplication::quit);
  QString error;
  if (!checker.Start(&error)) {
    std::cerr << "quillon-lists: " << error.toStdString() << "\n";
    return 2;
  }
  app.exec();
  return 0;
}

// The result of Load is ignored, so a missing or unreadable file reports 0 records and still exits
// 0. The time is nanoseconds divided down to milliseconds.
int Stats(const std::string& file) {
  ListMag list;
  QElapsedTimer t;
  t.start();
  list.Load(file);
  const double ms = double(t.nsecsElapsed()) / 1e6;
  std::cout << "records " << list.Count() << "\ngroups " << list.Groups().size() << "\nload_ms " << ms << "\n";
  return 0;
}

// The playlist is parsed along with its own absolute path, and any parse problem exits 1 before
// the library is touched. Without --merge the library starts empty and replaces whatever is at
// out.
int ImportM3u(const std::string& in, const std::string& out, bool merge) {
  std::string bytes;
  if (!ReadFile(in, bytes)) return 1;
  const QString inPath = QFileInfo(QString::fromLocal8Bit(in)).absoluteFilePath();
  const m3u::Playlist playlist = m3u::Parse(bytes, inPath.toLocal8Bit().toStdString());
  if (playlist.problem != m3u::Problem::None) {
    std::cerr << "quillon-lists: " << in << ": " << m3u::ProblemText(playlist.problem) << "\n";
    return 1;
  }

  ListMag list;
  if (merge) {
    // A library that is there but cannot be read must not be replaced by the
    // playlist alone.
    QFile existing(QString::fromLocal8Bit(out));
    if (existing.exists() && !existing.open(QIODevice::ReadOnly)) {
      std::cerr << "quillon-lists: cannot read " << out << "\n";
      return 1;
    }
    existing.close();
    // QFile::size works on a closed file. A missing or zero-length library may fail to load and
    // the import still goes on from an empty list; a non-empty one that fails aborts.
    if (!list.Load(out) && existing.size() > 0) {
      std::cerr << "quillon-lists: cannot read " << out << "\n";
      return 1;
    }
  } else {
    list.LoadFromBytes({});
  }
  // Merge returns how many records it added; the rest count as already present. For example, 10
  // records with 7 added prints "3 already present".
  const int added = m3u::Merge(playlist.records, list);
  if (!SaveTo(list, out)) return 1;
  std::cout << added << " channels added, " << playlist.records.size() - size_t(added) << " already present, "
            << playlist.skipped << " lines skipped; " << out << " holds " << list.Count() << "\n";
  if (playlist.refused > 0)
    std::cout << "left out " << playlist.refused << " entries whose location is not allowed\n";
  return 0;
}

}  // namespace

// The application object is created first so that check can run an event loop. check passes all
// remaining arguments, and its own parser rejects bad ones.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 3) return Usage();
  const std::string cmd = argv[1];
  if (cmd == "decode" && argc == 3) return Decode(argv[2]);
  if (cmd == "check") return Check(app, std::vector<std::string>(argv + 2, argv + argc));
  if (cmd == "encode" && argc == 4) return Encode(argv[2], argv[3]);
  if (cmd == "dump" && argc == 3) return Dump(argv[2]);
  if (cmd == "pack" && argc == 4) return Pack(argv[2], argv[3]);
  if (cmd == "stats" && argc == 3) return Stats(argv[2]);
  if (cmd == "import-m3u" && argc == 4) return ImportM3u(argv[2], argv[3], false);
  if (cmd == "import-m3u" && argc == 5 && std::string(argv[4]) == "--merge") return ImportM3u(argv[2], argv[3], true);
  return Usage();
}
