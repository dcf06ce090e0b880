// SPDX-License-Identifier: GPL-3.0-or-later
// quillon-epg: builds programme guide indexes and asks them what is on.
#include <QDateTime>
#include <QFileInfo>
#include <iostream>
#include <string>

#include "guide/guide_index.h"
#include "guide/index_builder.h"
#include "guide/xmltv_time.h"

namespace {

// Usage also serves as the exit code 2 for every malformed call.
int Usage() {
  std::cerr << "usage: quillon-epg index GUIDE.xml[.gz] OUT\n"
               "       quillon-epg now INDEX CHANNEL-ID [YYYYMMDDhhmmss]\n";
  return 2;
}

// A guide that is not a regular file exits 2 before any build. A failed build exits 1. On success
// it prints the counts and the build time in milliseconds.
int Index(const std::string& guide, const std::string& out) {
  if (!QFileInfo(QString::fromLocal8Bit(guide)).isFile()) {
    std::cerr << "quillon-epg: cannot read " << guide << "\n";
    return 2;
  }
  const qguide::BuildResult r = qguide::BuildIndex(guide, out);
  if (!r.ok) {
    std::cerr << "quillon-epg: " << r.error << "\n";
    return 1;
  }
  std::cout << "channels " << r.channels << "\nprogrammes " << r.programmes << "\nskipped " << r.skipped
            << "\nindex_ms " << r.ms << "\n";
  return 0;
}

// A field of a tab-separated line: "-" when empty, and no tab or line end inside.
std::string Field(std::string_view text) {
  // Empty text becomes "-", so no column is left blank.
  if (text.empty()) return "-";
  std::string field(text);
  for (char& c : field)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return field;
}

// Prints name, start, stop and title, separated by tabs. A missing programme shows "-" in every
// column; an open-ended programme shows "-" for its stop.
void PrintLine(const char* name, const std::optional<qguide::Programme>& p) {
  std::cout << name << '\t' << (p ? qguide::FormatUtc(p->start) : "-") << '\t'
            << (p && p->stop != qguide::kOpenEnd ? qguide::FormatUtc(p->stop) : "-") << '\t'
            << Field(p ? p->title : std::string_view()) << '\n';
}

// Without a time argument it uses the current second. A time that does not parse ends in Usage
// (2), an index that cannot be opened gives 2, and an unknown channel gives 1.
int Now(const std::string& file, const std::string& id, const std::string& time) {
  std::int64_t at = QDateTime::currentSecsSinceEpoch();
  if (!time.empty()) {
    const std::optional<std::int64_t> parsed = qguide::ParseXmltvTime(time);
    if (!parsed) return Usage();
    at = *parsed;
  }
  std::string error;
  const std::unique_ptr<qguide::Index> index = qguide::Index::Open(file, &error);
  if (!index) {
    std::cerr << "quillon-epg: " << error << "\n";
    return 2;
  }
  const std::optional<std::uint32_t> channel = index->FindChannel(id);
  if (!channel) {
    std::cerr << "quillon-epg: the guide has no channel " << id << "\n";
    return 1;
  }
  const qguide::NowNext nn = index->NowAndNext(*channel, at);
  PrintLine("now", nn.now);
  PrintLine("next", nn.next);
  return 0;
}

}  // namespace

// The command and the argument count both have to match; anything else ends in Usage.
int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "index" && argc == 4) return Index(argv[2], argv[3]);
  if (command == "now" && (argc == 4 || argc == 5)) return Now(argv[2], argv[3], argc == 5 ? argv[4] : "");
  return Usage();
}
