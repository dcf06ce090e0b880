// SPDX-License-Identifier: GPL-3.0-or-later
#include "guide/xmltv_reader.h"

#include <expat.h>
#include <zlib.h>

#include <QStringDecoder>
#include <algorithm>
#include <climits>
#include <cstring>

#include "guide/xmltv_time.h"

namespace qguide {
namespace {

// What the element at depth 2 is.
enum class Kind { Other, Channel, Programme };

const char* Attribute(const char** atts, const char* name) {
  for (; *atts; atts += 2)
    if (!std::strcmp(atts[0], name)) return atts[1];
  return nullptr;
}

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// After a cut at a byte count: drops a character whose last bytes were cut off.
void CutToCharacter(std::string& s) {
  size_t start = s.size();
  while (start > 0 && s.size() - start < 3 && (static_cast<unsigned char>(s[start - 1]) & 0xC0) == 0x80) --start;
  if (start == 0) return s.clear();
  const auto lead = static_cast<unsigned char>(s[start - 1]);
  const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  if (s.size() - (start - 1) < length) s.resize(start - 1);
}

void TrimEnd(std::string& s) {
  while (!s.empty() && Blank(s.back())) s.pop_back();
}

}  // namespace

struct XmltvReader::Impl {
  explicit Impl(XmltvHandler& h) : handler(h), parser(XML_ParserCreate(nullptr)) {
    XML_SetUserData(parser, this);
    XML_SetElementHandler(parser, &Impl::Start, &Impl::End);
    XML_SetCharacterDataHandler(parser, &Impl::Text);
    XML_SetUnknownEncodingHandler(parser, &Impl::SingleByteEncoding, nullptr);
  }
  ~Impl() {
    XML_ParserFree(parser);
    if (gzipOpen) inflateEnd(&zs);
  }

  // Expat knows UTF-8, UTF-16, ISO-8859-1 and US-ASCII; a guide in another encoding of
  // one byte a character (windows-1252, ISO-8859-15, KOI8-R) is read through the table
  // of its characters that Qt's converters give. A byte that is no character alone is
  // refused where it stands.
  static int SingleByteEncoding(void*, const XML_Char* name, XML_Encoding* info) {
    QStringDecoder decoder(name, QStringConverter::Flag::Stateless);
    if (!decoder.isValid()) return XML_STATUS_ERROR;
    for (int b = 0; b < 256; ++b) {
      const char byte = char(b);
      const QString text = decoder.decode(QByteArrayView(&byte, 1));
      info->map[b] =
          text.size() == 1 && !text[0].isSurrogate() && text[0] != QChar::ReplacementCharacter ? text[0].unicode() : -1;
    }
    info->data = nullptr;
    info->convert = nullptr;
    info->release = nullptr;
    return XML_STATUS_OK;
  }

  void Fail(std::string text) {
    if (failed) return;
    failed = true;
    error = std::move(text);
  }

  // Texts are taken only while an element of interest is open.
  void Capture(std::string* into, size_t bound) {
    into->clear();
    capture = into;
    captureBound = bound;
    captureCut = false;
  }

  void EndCapture() {
    if (captureCut) CutToCharacter(*capture);
    TrimEnd(*capture);
    if (kind == Kind::Channel && capture->empty()) channel.names.pop_back();
    capture = nullptr;
  }

  static void Text(void* data, const char* s, int length) {
    auto& r = *static_cast<Impl*>(data);
    ++r.events;
    if (!r.capture) return;
    std::string& into = *r.capture;
    std::string_view text(s, size_t(length));
    if (into.empty())
      while (!text.empty() && Blank(text.front())) text.remove_prefix(1);
    const size_t room = r.captureBound - into.size();
    if (text.size() > room) {
      text = text.substr(0, room);
      r.captureCut = true;
    }
    into.append(text);
  }

  static void Start(void* data, const char* name, const char** atts) {
    auto& r = *static_cast<Impl*>(data);
    ++r.events;
    ++r.depth;
    if (r.depth == 1) {
      r.rootSeen = true;
      if (std::strcmp(name, "tv") != 0) {
        r.Fail(std::string("The file is not an XMLTV guide: it starts with <") + name + ">, not <tv>.");
        XML_StopParser(r.parser, XML_FALSE);
      }
    } else if (r.depth == 2) {
      r.StartItem(name, atts);
    } else if (r.depth == 3 && r.kind == Kind::Channel) {
      if (!std::strcmp(name, "display-name") && r.channel.names.size() < kMaxNames) {
        r.channel.names.emplace_back();
        r.Capture(&r.channel.names.back(), kMaxNameBytes);
      }
    } else if (r.depth == 3 && r.kind == Kind::Programme) {
      r.StartField(name);
    }
  }

  void StartItem(const char* name, const char** atts) {
    kind = Kind::Other;
    if (!std::strcmp(name, "channel")) {
      const char* id = Attribute(atts, "id");
      if (!id || !*id || std::strlen(id) > kMaxIdBytes) return;
      kind = Kind::Channel;
      channel.id = id;
      channel.names.clear();
    } else if (!std::strcmp(name, "programme")) {
      const char* id = Attribute(atts, "channel");
      if (!id || !handler.WantsProgrammesOf(id)) return;
      const char* start = Attribute(atts, "start");
      const std::optional<std::int64_t> at = ParseXmltvTime(start ? start : "");
      if (!at) {
        ++skipped;
        return;
      }
      const char* stop = Attribute(atts, "stop");
      kind = Kind::Programme;
      programme.channel = id;
      programme.start = *at;
      programme.stop = stop ? ParseXmltvTime(stop) : std::nullopt;
      for (std::string* field : {&programme.title, &programme.subTitle, &programme.desc, &programme.category})
        field->clear();
      std::fill(std::begin(seen), std::end(seen), false);
    }
  }

  // The first of each text element is taken.
  void StartField(const char* name) {
    static const struct {
      const char* name;
      std::string XmltvProgramme::*field;
      size_t bound;
    } kFields[] = {{"title", &XmltvProgramme::title, kMaxTitleBytes},
                   {"sub-title", &XmltvProgramme::subTitle, kMaxTitleBytes},
                   {"desc", &XmltvProgramme::desc, kMaxDescBytes},
                   {"category", &XmltvProgramme::category, kMaxCategoryBytes}};
    for (size_t i = 0; i < std::size(kFields); ++i) {
      if (std::strcmp(name, kFields[i].name) != 0) continue;
      if (!seen[i]) {
        seen[i] = true;
        Capture(&(programme.*kFields[i].field), kFields[i].bound);
      }
      return;
    }
  }

  static void End(void* data, const char*) {
    auto& r = *static_cast<Impl*>(data);
    ++r.events;
    if (r.depth == 3 && r.capture) r.EndCapture();
    if (r.depth == 2) {
      if (r.kind == Kind::Channel) r.handler.OnChannel(r.channel);
      if (r.kind == Kind::Programme) r.handler.OnProgramme(r.programme);
      r.kind = Kind::Other;
    }
    --r.depth;
  }

  // Expat tells the text's encoding by its first bytes, up to four; it is given no
  // fewer at first, so its reading does not hang on how the first bytes came.
  void Parse(const char* bytes, size_t size) {
    if (!opened) {
      const size_t take = std::min(size, 4 - opening.size());
      opening.append(bytes, take);
      if (opening.size() < 4) return;
      opened = true;
      ParsePieces(opening.data(), opening.size());
      bytes += take;
      size -= take;
      if (failed || size == 0) return;
    }
    ParsePieces(bytes, size);
  }

  void ParsePieces(const char* bytes, size_t size) {
    do {
      const int piece = int(std::min<size_t>(size, INT_MAX));
      const std::uint64_t eventsBefore = events;
      fed += piece;
      if (XML_Parse(parser, bytes, piece, XML_FALSE) != XML_STATUS_OK) return ParseFailed(false);
      // Expat holds an unfinished piece of markup until its end comes: bytes that
      // brought no event at all are what it holds.
      quiet = events == eventsBefore ? quiet + piece : 0;
      if (quiet > kMaxPending)
        return Fail("The guide holds a piece of markup larger than 8 MB; it cannot be read as a guide.");
      bytes += piece;
      size -= size_t(piece);
    } while (size > 0);
  }

  static bool Unfinished(XML_Error code) {
    return code == XML_ERROR_NO_ELEMENTS || code == XML_ERROR_UNCLOSED_TOKEN || code == XML_ERROR_PARTIAL_CHAR ||
           code == XML_ERROR_UNCLOSED_CDATA_SECTION;
  }

  // The text has ended, whole or where its compression failed: expat reads what it
  // still holds (it may wait for more before it reads a long piece of markup), so a
  // fault in the text goes before what is wrong with the compression around it,
  // however the bytes came.
  void End(const char* compression) {
    if (!opened && !opening.empty()) ParsePieces(opening.data(), opening.size());
    if (failed) return;
    if (XML_Parse(parser, nullptr, 0, XML_TRUE) == XML_STATUS_OK) {
      if (compression) Fail(compression);
    } else if (compression && !failed && Unfinished(XML_GetErrorCode(parser))) {
      Fail(compression);
    } else {
      ParseFailed(true);
    }
  }

  void ParseFailed(bool final) {
    if (failed) return;  // stopped by a handler, which said why
    const XML_Error code = XML_GetErrorCode(parser);
    const std::string line = std::to_string(XML_GetCurrentLineNumber(parser));
    if (final && Unfinished(code) && fed == 0)
      Fail("The guide is empty.");
    else if (final && Unfinished(code))
      Fail("The guide is cut short: it ends at line " + line + " before its elements are closed.");
    else
      Fail("The guide is not valid XML: " + std::string(XML_ErrorString(code)) + " at line " + line + ", column " +
           std::to_string(XML_GetCurrentColumnNumber(parser) + 1) + ".");
  }

  // Compressed bytes, inflated as they come; one member after another.
  void Inflate(const char* bytes, size_t size) {
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes));
    zs.avail_in = uInt(size);
    do {
      if (memberEnded) {
        inflateReset(&zs);
        memberEnded = false;
      }
      zs.next_out = reinterpret_cast<Bytef*>(out.data());
      zs.avail_out = uInt(out.size());
      const int rc = inflate(&zs, Z_NO_FLUSH);
      // What came out before any damage is read first, as it would have been had the
      // bytes come in smaller pieces.
      Parse(out.data(), out.size() - zs.avail_out);
      if (failed) return;
      if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) return End("The guide's compressed data is damaged.");
      memberEnded = rc == Z_STREAM_END;
    } while (zs.avail_in > 0 || zs.avail_out == 0);
  }

  void Take(const char* bytes, size_t size) {
    if (gzip)
      Inflate(bytes, size);
    else
      Parse(bytes, size);
  }

  XmltvHandler& handler;
  XML_Parser parser;
  std::string error;
  bool failed = false;
  bool rootSeen = false;
  int depth = 0;
  Kind kind = Kind::Other;
  XmltvChannel channel;
  XmltvProgramme programme;
  bool seen[4] = {};
  std::string* capture = nullptr;
  size_t captureBound = 0;
  bool captureCut = false;
  std::uint64_t skipped = 0;
  std::int64_t fed = 0;
  // Events (elements and text) so far, and the bytes read since the last one.
  std::uint64_t events = 0;
  std::int64_t quiet = 0;
  // The first bytes, until they tell whether the guide is compressed; the text's first
  // bytes, until there are enough to tell its encoding.
  std::string head;
  std::string opening;
  bool opened = false;
  bool formatKnown = false;
  bool gzip = false;
  bool gzipOpen = false;
  bool memberEnded = false;
  z_stream zs{};
  std::string out = std::string(size_t(1) << 18, '\0');
};

XmltvReader::XmltvReader(XmltvHandler& handler) : impl_(std::make_unique<Impl>(handler)) {}
XmltvReader::~XmltvReader() = default;

bool XmltvReader::Feed(std::string_view bytes) {
  Impl& r = *impl_;
  if (r.failed) return false;
  // The first two bytes tell a gzip stream from plain text.
  if (!r.formatKnown) {
    const size_t take = std::min(bytes.size(), size_t(2) - r.head.size());
    r.head.append(bytes.substr(0, take));
    bytes.remove_prefix(take);
    if (r.head.size() < 2) return true;
    r.formatKnown = true;
    r.gzip = r.head == "\x1f\x8b";
    if (r.gzip) {
      if (inflateInit2(&r.zs, 16 + MAX_WBITS) != Z_OK) {
        r.Fail("There is not enough memory to read the guide.");
        return false;
      }
      r.gzipOpen = true;
    }
    r.Take(r.head.data(), r.head.size());
  }
  while (!bytes.empty() && !r.failed) {
    // zlib counts its input in 32 bits.
    const size_t piece = std::min<size_t>(bytes.size(), size_t(1) << 30);
    r.Take(bytes.data(), piece);
    bytes.remove_prefix(piece);
  }
  return !r.failed;
}

bool XmltvReader::Finish() {
  Impl& r = *impl_;
  if (r.failed) return false;
  if (!r.formatKnown) {
    r.formatKnown = true;
    r.Parse(r.head.data(), r.head.size());
  }
  if (!r.failed) r.End(r.gzip && !r.memberEnded ? "The guide's compressed data is cut short." : nullptr);
  return !r.failed;
}

const std::string& XmltvReader::Error() const { return impl_->error; }
std::uint64_t XmltvReader::Skipped() const { return impl_->skipped; }

}  // namespace qguide
