// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The XMLTV reader: takes a guide's bytes as they come (from a file or a download,
// plain or gzip-compressed, told apart by the bytes themselves) and hands over each
// channel and each programme as soon as its element ends. It never holds the guide:
// what it keeps is one channel or programme at a time, each text cut to a bound, and
// expat's buffer, which may not hold more than about kMaxPending bytes of one piece of
// markup (a tag, a comment).
//
// Read: <tv> holds <channel id> with <display-name>s, then <programme start stop
// channel> with <title>, <sub-title>, <desc> and <category>; the first of each is
// taken, with entities and CDATA resolved and blanks around it trimmed. Other elements
// are passed over. A programme without a valid start is left out (Skipped()). Texts
// come out as UTF-8 whatever the guide's encoding: UTF-8, UTF-16, or one of one byte a
// character that Qt knows (ISO-8859-*, windows-125*, KOI8-R).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qguide {

// The bounds of what is kept of a guide, in bytes (cut at a character's start).
inline constexpr size_t kMaxIdBytes = 256;  // a longer channel id leaves its channel out
inline constexpr size_t kMaxNameBytes = 256;
inline constexpr size_t kMaxNames = 8;  // display names a channel keeps
inline constexpr size_t kMaxTitleBytes = 512;
inline constexpr size_t kMaxDescBytes = 4096;
inline constexpr size_t kMaxCategoryBytes = 128;
// The most bytes of a single piece of markup (a tag, a comment) the reader waits for.
inline constexpr std::int64_t kMaxPending = std::int64_t(8) << 20;

struct XmltvChannel {
  std::string id;
  std::vector<std::string> names;
};

struct XmltvProgramme {
  std::string channel;
  std::int64_t start = 0;            // seconds since 1970, UTC
  std::optional<std::int64_t> stop;  // none when missing or not a time
  std::string title, subTitle, desc, category;
};

// Where the reader hands what it read. It is called from inside Feed and Finish.
class XmltvHandler {
 public:
  virtual ~XmltvHandler() = default;
  virtual void OnChannel(const XmltvChannel& channel) = 0;
  // Whether the programmes of the channel are wanted; the reader keeps no text of the
  // others and does not hand them over.
  virtual bool WantsProgrammesOf(std::string_view channel) = 0;
  virtual void OnProgramme(const XmltvProgramme& programme) = 0;
};

class XmltvReader {
 public:
  explicit XmltvReader(XmltvHandler& handler);
  ~XmltvReader();
  XmltvReader(const XmltvReader&) = delete;
  XmltvReader& operator=(const XmltvReader&) = delete;

  // Takes the guide's next bytes. False once the guide has failed; Error() says why
  // and later bytes are ignored.
  bool Feed(std::string_view bytes);
  // The guide has ended; false when it is not whole.
  bool Finish();
  // The user's text for why the guide cannot be read ("The guide is cut short ...").
  const std::string& Error() const;
  // Programmes left out for want of a valid start time.
  std::uint64_t Skipped() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace qguide
