// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Why a stream did not play, and what a player says while it tries again, in a form
// every layer can carry: the engines find out, the player control says it in the
// user's language, the stream checker in the default one. Each reason and notice is a
// language text with its key; its detail fills the text's "%s".
#include <string>
#include <vector>

namespace qfailure {

enum class Reason : int {
  kUnknown = 0,
  kHttpStatus,  // detail: the status line's code and phrase, "404 Not Found"
  kForbidden,   // detail: "403 Forbidden" or "401 Unauthorized"
  kRefused,
  kNoSuchHost,
  kNoAnswer,    // detail: the seconds waited
  kSecure,      // detail: what the secure connection reported
  kFormat,
  kNoFile,
  kNotAllowed,  // detail: the refused scheme
  kBrokeOff,    // a live stream that did not come back
};

struct Failure {
  Reason reason = Reason::kUnknown;
  std::string detail;
  bool operator==(const Failure&) const = default;
};

enum class Notice : int {
  kTryingUdp = 1,
  kReconnecting,  // attempt n of m
};

// The language key of a reason or notice and its default text.
struct Text {
  const char* key;
  const char* text;
};
Text TextOf(Reason reason);
Text TextOf(Notice notice);
// Every reason's and notice's text as "key=text" lines, for a form's defaults, and the
// frame of the message around a reason ("strCannotPlay").
std::vector<std::string> Defaults();
inline constexpr Text kCannotPlay = {"strCannotPlay", "Cannot play \"%s\": %s"};

// A reason's sentence from its text in the user's language, the detail filled in.
std::string FillIn(const std::string& format, const Failure& failure);
// "Reconnecting (%s of %s) ..." with the attempt and the number of attempts.
std::string FillIn(const std::string& format, int attempt, int attempts);

// The default-language sentence.
std::string DefaultSentence(const Failure& failure);

// The error code engines report a reason by, and back; kUnknown for any other code.
long CodeOf(Reason reason);
Reason ReasonOfCode(long code);

}  // namespace qfailure
