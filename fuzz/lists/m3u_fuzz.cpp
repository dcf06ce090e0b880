// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the M3U playlist parser, as a download delivers them: in
// pieces whose sizes the first bytes choose. However the bytes are cut, the parser
// must find the same entries and leave out the same ones as from the whole text, and
// every entry it gives must be one the library can take (a location that may play
// from where the playlist came, a name, a country; valid UTF-8 and no line end in any
// of them), and the options after a location's '|' must read back as written.
#include <fuzzer/FuzzedDataProvider.h>

#include <QStringDecoder>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/core/location_options.h"
#include "library/m3u.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

bool Same(const tagTV_ITEM& a, const tagTV_ITEM& b) {
  return a.strName == b.strName && a.strLocation == b.strLocation && a.strCountry == b.strCountry &&
         a.strBitrate == b.strBitrate && a.strText3 == b.strText3 && a.strText4 == b.strText4 &&
         a.strText7 == b.strText7;
}

bool Text(const std::string& s) {
  QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  const QString decoded = utf8.decode(QByteArrayView(s.data(), qsizetype(s.size())));
  return !utf8.hasError() && s.find_first_of("\r\n") == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const size_t pieceA = in.ConsumeIntegralInRange<size_t>(1, 64);
  const size_t pieceB = in.ConsumeIntegralInRange<size_t>(1, 64);
  const char* bases[] = {"", "http://lists.test/tv/all.m3u", "/home/u/lists/all.m3u"};
  const std::string base = bases[in.ConsumeIntegralInRange<size_t>(0, 2)];
  const qlocation::Origin origin = qlocation::OriginOf(base);
  const std::string text = in.ConsumeRemainingBytesAsString();

  const m3u::Playlist whole = m3u::Parse(text, base);
  m3u::Parser parser(base);
  for (size_t at = 0, n = 0; at < text.size(); ++n) {
    const size_t piece = n % 2 ? pieceB : pieceA;
    parser.Feed(std::string_view(text).substr(at, piece));
    at += piece;
  }
  parser.Finish();

  Check(parser.problem() == whole.problem);
  Check(parser.records().size() == whole.records.size());
  Check(parser.refused() == whole.refused);
  Check(parser.skipped() == whole.skipped);
  Check(parser.guides() == whole.guides);
  for (const std::string& guide : whole.guides) Check(!guide.empty() && Text(guide));
  Check(whole.records.size() <= m3u::kMaxEntries);
  for (size_t i = 0; i < whole.records.size(); ++i) {
    Check(Same(parser.records()[i], whole.records[i]));
    Check(!whole.records[i].strLocation.empty());
    Check(qlocation::Allowed(whole.records[i].strLocation, origin));
    const tagTV_ITEM& r = whole.records[i];
    for (const std::string* field : {&r.strName, &r.strLocation, &r.strCountry, &r.strBitrate, &r.strText3,
                                     &r.strText4, &r.strText7})
      Check(Text(*field));
    // The suffix reads back into the options it was written from.
    const location_options::Parts parts = location_options::Split(r.strLocation);
    Check(!parts.address.empty());
    Check(location_options::Format(parts.address, parts.options) == r.strLocation);
    Check(location_options::Split(location_options::Format(parts.address, parts.options)).options == parts.options);
    Check(!whole.records[i].strName.empty());
    Check(!whole.records[i].strCountry.empty());
  }
  if (whole.problem != m3u::Problem::None) Check(whole.records.empty());
  return 0;
}
