// SPDX-License-Identifier: GPL-3.0-or-later
#include "channels/playlist_reader.h"

#include <QFile>
#include <QMetaObject>
#include <QUrl>
#include <algorithm>
#include <future>

#include "net/http_client.h"
#include "library/m3u.h"
#include "platform/core/paths.h"
#include "platform/core/text.h"

namespace {

// Files are read 1 MB at a time, so cancel and the size bound are looked at between chunks.
constexpr qint64 kChunk = 1 << 20;
// ReadFile, Download and Run all report a cancel with this one text.
const char kCancelled[] = "The import was cancelled.";

struct Outcome {
  bool ok = false;
  std::string error;
};

// The bound is shown in whole MB, rounded down: 256 << 20 gives "256", and a bound under 1 MB
// gives "0".
std::string TooLarge(std::int64_t maxBytes) {
  return qtext::FormatText("The playlist is larger than %s MB; it was not imported.", std::to_string(maxBytes >> 20));
}

Outcome ReadFile(const std::string& path, m3u::Parser& parser, const std::atomic<bool>& cancel,
                 std::atomic<std::int64_t>& received, std::atomic<std::int64_t>& total, std::int64_t maxBytes) {
  QFile f(qtext::ToQ(path));
  if (!f.open(QIODevice::ReadOnly)) return {false, qtext::FormatText("Cannot open the playlist %s.", path)};
  total = f.size();
  QByteArray chunk;
  // read returns an empty array both at the end and on an error; f.error() below tells them apart.
  while (!(chunk = f.read(kChunk)).isEmpty()) {
    // A cancel is seen only after a chunk is read and before it is parsed, so at most one more
    // chunk is read after it.
    if (cancel) return {false, kCancelled};
    // Counted as read, not as the file says: a device or a pipe has no size.
    if (received + chunk.size() > maxBytes) return {false, TooLarge(maxBytes)};
    parser.Feed(std::string_view(chunk.constData(), size_t(chunk.size())));
    received += chunk.size();
    // Reading stops at the parser's first problem but reports ok, so Run's problem check reports
    // the parser's own text rather than a read error.
    if (parser.problem() != m3u::Problem::None) return {true, {}};
  }
  if (f.error() != QFileDevice::NoError)
    return {false, qtext::FormatText("Cannot read the playlist %s.", path)};
  return {true, {}};
}

Outcome Download(const std::string& address, m3u::Parser& parser, const std::atomic<bool>& cancel,
                 std::atomic<std::int64_t>& received, std::atomic<std::int64_t>& total, std::int64_t maxBytes) {
  qnet::THttpOptions options;
  options.bFollowRedirects = true;
  options.strAgent = "Quillon";
  options.nMaxBytes = maxBytes;
  qnet::THttpClient client(&cancel, options);
  // Bytes after a problem would only be thrown away, so the transfer ends there.
  const auto sink = [&](std::string_view bytes) {
    parser.Feed(bytes);
    return parser.problem() == m3u::Problem::None;
  };
  // The transfer writes these atomics; the window reads them through Received and Total while the
  // thread runs.
  const auto progress = [&](std::int64_t now, std::int64_t whole) {
    received = now;
    total = whole;
  };
  if (client.Get(address, sink, progress)) return {true, {}};
  // A cancel wins over everything else. A parser problem turns the client's failure, which comes
  // from the stopped transfer, into ok, so Run reports the parse problem instead.
  if (cancel) return {false, kCancelled};
  if (parser.problem() != m3u::Problem::None) return {true, {}};
  return {false, "The playlist cannot be downloaded from " + address + ": " + client.LastError()};
}

// The library read from its file; null when it cannot be read.
std::unique_ptr<ListMag> LoadLibrary(const std::string& libraryFile) {
  auto library = std::make_unique<ListMag>();
  return library->Load(libraryFile) ? std::move(library) : nullptr;
}

// The programme guides of the playlists imported into a library, one address a line,
// in guides.txt beside it; an address already there is not added again. A file that
// cannot be read is not written over.
Outcome KeepGuides(const std::vector<std::string>& guides, const std::string& libraryFile) {
  // With no guides nothing is read or written.
  if (guides.empty()) return {true, {}};
  const std::string path = qpaths::DirPart(libraryFile) + "guides.txt";
  std::vector<std::string> kept;
  QFile in(qtext::ToQ(path));
  // A missing file starts an empty list; one that exists but cannot be opened fails the import, so
  // it is not overwritten with only the new guides.
  if (in.exists()) {
    if (!in.open(QIODevice::ReadOnly)) return {false, qtext::FormatText("Cannot read file %s", path)};
    while (!in.atEnd()) {
      const std::string line = qtext::Trim(in.readLine().toStdString());
      // Lines already in the file are trimmed, and blank and repeated ones are dropped, so a
      // rewrite also tidies them.
      if (!line.empty() && std::find(kept.begin(), kept.end(), line) == kept.end()) kept.push_back(line);
    }
  }
  const size_t before = kept.size();
  for (const std::string& guide : guides)
    if (std::find(kept.begin(), kept.end(), guide) == kept.end()) kept.push_back(guide);
  // Nothing new leaves the file untouched.
  if (kept.size() == before) return {true, {}};
  std::string text;
  for (const std::string& guide : kept) text += guide + "\n";
  if (!qpaths::ReplaceFile(path, text)) return {false, qtext::FormatText("Cannot write file %s", path)};
  return {true, {}};
}

// Merges into the library read from its file and saves it. The library file is
// replaced only once the new one is whole.
Outcome Merge(std::vector<tagTV_ITEM> records, std::unique_ptr<ListMag> library, const std::string& libraryFile,
              TImported& imported) {
  imported.nEntries = records.size();
  // An empty playlist succeeds without needing a readable library.
  if (records.empty()) return {true, {}};
  if (!library)
    return {false, qtext::FormatText("The channel library %s cannot be read; nothing was imported.", libraryFile)};
  imported.nAdded = m3u::Merge(std::move(records), *library);
  // With nothing new there is no rebuild and no save, and pLibrary stays null.
  if (imported.nAdded == 0) return {true, {}};
  library->RebuildGroups();
  if (!library->Save()) return {false, library->SaveErrorText()};
  // The library is handed over only once it has been saved.
  imported.pLibrary = std::move(library);
  return {true, {}};
}

}  // namespace

TPlaylistReader::TPlaylistReader(QObject* parent) : QObject(parent) {}

TPlaylistReader::~TPlaylistReader() {
  // Setting cancel_ first lets the thread stop at its next check, so the join does not wait for
  // the whole list.
  cancel_ = true;
  Join();
}

bool TPlaylistReader::IsWebAddress(const std::string& source) {
  const std::string lower = qtext::LowerCase(qtext::Trim(source));
  return lower.starts_with("http://") || lower.starts_with("https://");
}

void TPlaylistReader::Start(const std::string& source, const std::string& libraryFile) {
  // The previous thread is stopped and joined; its queued Done may still arrive but carries an
  // older generation and is dropped.
  cancel_ = true;
  Join();
  cancel_ = false;
  received_ = 0;
  total_ = 0;
  records_.clear();
  imported_ = {};
  running_ = true;
  // The trimmed source and maxBytes are copied now, so a later SetMaxBytes affects only later
  // reads; the incremented generation marks this read's result.
  thread_ = std::thread([this, source = qtext::Trim(source), libraryFile, maxBytes = maxBytes_,
                          generation = ++generation_] { Run(source, libraryFile, maxBytes, generation); });
}

void TPlaylistReader::Cancel() { cancel_ = true; }

void TPlaylistReader::Run(std::string source, std::string libraryFile, std::int64_t maxBytes, int generation) {
  // The library is read while the playlist comes in.
  std::future<std::unique_ptr<ListMag>> library;
  // The future is valid only when a library file was named, and library.valid() below stands for
  // that.
  if (!libraryFile.empty()) library = std::async(std::launch::async, LoadLibrary, libraryFile);
  const bool fileAddress = qtext::LowerCase(source).starts_with("file:");
  // A file: URL becomes a local path; any other source is used as it is.
  const std::string path = fileAddress ? qtext::FromQ(QUrl(qtext::ToQ(source)).toLocalFile()) : source;
  m3u::Parser parser(path);
  Outcome outcome;
  // http and https are fetched first; any other "://" source is refused; a plain path or a file:
  // URL is read from disk.
  if (IsWebAddress(source))
    outcome = Download(source, parser, cancel_, received_, total_, maxBytes);
  else if (!fileAddress && source.find("://") != std::string::npos)
    outcome = {false, "Only playlists on the web (http or https) or on this computer can be imported."};
  else
    outcome = ReadFile(path, parser, cancel_, received_, total_, maxBytes);

  std::vector<tagTV_ITEM> records;
  TImported imported;
  if (outcome.ok) {
    parser.Finish();
    if (parser.problem() != m3u::Problem::None)
      outcome = {false, m3u::ProblemText(parser.problem())};
    else
      records = parser.TakeRecords();
  }
  // The counts and guides are taken even from a failed read; Done clears them when ok is false.
  imported.nRefused = parser.refused();
  imported.nSkipped = parser.skipped();
  imported.guides = parser.TakeGuides();
  // A cancel that arrives after the read has ended still fails the import, so a cancelled import
  // neither writes guides nor merges.
  if (cancel_ && outcome.ok) outcome = {false, kCancelled};
  // Guides are kept before the merge; if they cannot be written, the merge is not run and the
  // library file stays as it was.
  if (outcome.ok && library.valid()) outcome = KeepGuides(imported.guides, libraryFile);
  if (outcome.ok && library.valid()) {
    // get() waits for the load started at the top. The records are cleared so that an import into
    // a library leaves TakeRecords empty.
    outcome = Merge(std::move(records), library.get(), libraryFile, imported);
    records.clear();
  }
  // Reported on the owner's thread; a reader destroyed before then never hears of it.
  QMetaObject::invokeMethod(
      this,
      [this, generation, ok = outcome.ok, error = qtext::ToQ(outcome.error), records = std::move(records),
       imported = std::move(imported)]() mutable {
        if (!ok) imported = {};
        Done(generation, ok, error, std::move(records), std::move(imported));
      },
      Qt::QueuedConnection);
}

void TPlaylistReader::Done(int generation, bool ok, const QString& error, std::vector<tagTV_ITEM> records,
                           TImported imported) {
  // A result from a read that Start has replaced is dropped; Start already joined its thread.
  if (generation != generation_) return;
  // Posting this was the thread's last step, so the join waits at most for Run to return.
  Join();
  running_ = false;
  records_ = std::move(records);
  imported_ = std::move(imported);
  // All state is set before the signal, so a slot can call TakeRecords or TakeImported at once.
  emit Finished(ok, error);
}

void TPlaylistReader::Join() {
  // After a join, or before any Start, the thread is not joinable, so repeated calls do nothing.
  if (thread_.joinable()) thread_.join();
}
