// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/guide/guide_fixtures.h"

#include <zlib.h>

namespace guidetest {

// Channel ids are put into the attribute as given. Each channel element stands on a line of its
// own, which is what lets a cut-short guide report an exact line.
std::string Guide(const std::vector<std::string>& channelIds, const std::string& programmes) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tv>\n";
  for (const std::string& id : channelIds)
    xml += "<channel id=\"" + id + "\"><display-name>Name of " + id + "</display-name></channel>\n";
  // The programmes are appended exactly as handed in, so a caller can pass raw elements, or "" for
  // a guide with channels but no programmes.
  return xml + programmes + "</tv>\n";
}

std::string Programme(const std::string& start, const std::string& stop, const std::string& title,
                      const std::string& channel) {
  // When stop is empty the attribute is left out entirely, so the index has to take that
  // programme's end from the next start.
  return "<programme start=\"" + start + "\"" + (stop.empty() ? "" : " stop=\"" + stop + "\"") + " channel=\"" +
         channel + "\"><title>" + title + "</title></programme>\n";
}

std::string Gzip(std::string_view bytes) {
  z_stream zs{};
  deflateInit2(&zs, Z_BEST_SPEED, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  // The output is sized by deflateBound, so one deflate call with Z_FINISH completes the stream.
  // 16 + MAX_WBITS selects the gzip wrapper, and the resize to total_out trims the spare room.
  std::string out(deflateBound(&zs, uLong(bytes.size())), '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  zs.avail_in = uInt(bytes.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = uInt(out.size());
  deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

std::string Read(Recorder& into, std::string_view bytes, size_t piece) {
  qguide::XmltvReader reader(into);
  // substr clips the last piece, so a size that does not divide the input still feeds every byte.
  // The first failed Feed stops reading and returns its error without calling Finish.
  for (size_t at = 0; at < bytes.size(); at += piece)
    if (!reader.Feed(bytes.substr(at, piece))) return reader.Error();
  return reader.Finish() ? "" : reader.Error();
}

}  // namespace guidetest
