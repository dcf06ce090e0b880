// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/stream_failure.h"

#include "platform/core/text.h"

namespace qfailure {
namespace {

// Far from the media engines' own codes, so a host never mistakes one for the other.
constexpr long kCodeBase = 0x51240000;

// Maps each reason and notice to its language key and default text, and each reason to and from an
// engine error code. kReasons lists every Reason in enum order; Defaults and ReasonOfCode walk it,
// so a reason added to the enum gets a default line or a code that reads back only once it is
// listed here too. Sentences are built with qtext::FormatText, so a text's "%s" takes the detail
// or the attempt counts.
constexpr Reason kReasons[] = {Reason::kUnknown,  Reason::kHttpStatus, Reason::kForbidden, Reason::kRefused,
                               Reason::kNoSuchHost, Reason::kNoAnswer, Reason::kSecure,    Reason::kFormat,
                               Reason::kNoFile,   Reason::kNotAllowed, Reason::kBrokeOff};

}  // namespace

// Reason::kUnknown, and any value outside the enum, leaves the switch and gets the generic text at
// the end.
Text TextOf(Reason reason) {
  switch (reason) {
    case Reason::kHttpStatus: return {"strReasonStatus", "The server answered %s."};
    case Reason::kForbidden: return {"strReasonForbidden", "The server refused access (%s)."};
    case Reason::kRefused: return {"strReasonRefused", "The connection was refused."};
    case Reason::kNoSuchHost: return {"strReasonNoHost", "The server name could not be found."};
    case Reason::kNoAnswer: return {"strReasonNoAnswer", "The server did not answer within %s seconds."};
    case Reason::kSecure: return {"strReasonSecure", "The secure connection failed: %s."};
    case Reason::kFormat: return {"strReasonFormat", "The stream is not in a format Quillon can play."};
    case Reason::kNoFile: return {"strReasonNoFile", "The file could not be found."};
    case Reason::kNotAllowed: return {"strNotAllowed", "This location is not allowed: %s"};
    case Reason::kBrokeOff: return {"strReasonBrokeOff", "The stream broke off and did not come back."};
    case Reason::kUnknown: break;
  }
  return {"strReasonUnknown", "The stream could not be played."};
}

// Every notice other than kTryingUdp reads as the reconnect text, whose two "%s" take the attempt
// and the number of attempts.
Text TextOf(Notice notice) {
  if (notice == Notice::kTryingUdp) return {"strTryingUdp", "Trying UDP ..."};
  return {"strReconnecting", "Reconnecting (%s of %s) ..."};
}

std::vector<std::string> Defaults() {
  std::vector<std::string> lines;
  for (Reason r : kReasons) lines.push_back(std::string(TextOf(r).key) + "=" + TextOf(r).text);
  for (Notice n : {Notice::kTryingUdp, Notice::kReconnecting})
    lines.push_back(std::string(TextOf(n).key) + "=" + TextOf(n).text);
  // The message frame comes last, after the eleven reasons and both notices.
  lines.push_back(std::string(kCannotPlay.key) + "=" + kCannotPlay.text);
  return lines;
}

std::string FillIn(const std::string& format, const Failure& failure) {
  return qtext::FormatText(format, failure.detail);
}

std::string FillIn(const std::string& format, int attempt, int attempts) {
  return qtext::FormatText(format, {std::to_string(attempt), std::to_string(attempts)});
}

std::string DefaultSentence(const Failure& failure) { return FillIn(TextOf(failure.reason).text, failure); }

// For example, kHttpStatus, value 1, gives 0x51240001, and kUnknown gives the base itself.
long CodeOf(Reason reason) { return kCodeBase + static_cast<long>(reason); }

// A linear scan of kReasons: a code that no listed reason produces comes back as kUnknown, as the
// base does by being kUnknown's own code.
Reason ReasonOfCode(long code) {
  for (Reason r : kReasons)
    if (CodeOf(r) == code) return r;
  return Reason::kUnknown;
}

}  // namespace qfailure
