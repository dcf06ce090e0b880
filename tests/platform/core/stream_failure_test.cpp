// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/stream_failure.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using qfailure::Reason;

TEST(StreamFailure, EveryReasonComesBackFromItsCodeAndNoOtherCodeNamesOne) {
  std::set<long> codes;
  for (int r = int(Reason::kUnknown); r <= int(Reason::kBrokeOff); ++r) {
    const long code = qfailure::CodeOf(Reason(r));
    EXPECT_EQ(qfailure::ReasonOfCode(code), Reason(r));
    EXPECT_TRUE(codes.insert(code).second) << "two reasons share " << code;
  }
  // Engines of other makes report codes of their own: none reads as a reason.
  for (long foreign : {0L, long(0x80004005u), long(0xC00D1197u), qfailure::CodeOf(Reason::kBrokeOff) + 1})
    EXPECT_EQ(qfailure::ReasonOfCode(foreign), Reason::kUnknown) << foreign;
}

TEST(StreamFailure, SentencesTakeTheirDetailAndEveryKeyIsDefinedOnce) {
  EXPECT_EQ(qfailure::DefaultSentence({Reason::kHttpStatus, "404 Not Found"}), "The server answered 404 Not Found.");
  EXPECT_EQ(qfailure::DefaultSentence({Reason::kNoAnswer, "15"}), "The server did not answer within 15 seconds.");
  // A detail from a server is text, never a format of its own.
  EXPECT_EQ(qfailure::DefaultSentence({Reason::kForbidden, "403 %s%%"}), "The server refused access (403 %s%%).");
  EXPECT_EQ(qfailure::FillIn("Reconnecting (%s of %s) ...", 2, 5), "Reconnecting (2 of 5) ...");
  std::set<std::string> keys;
  for (const std::string& line : qfailure::Defaults()) {
    const std::string key = line.substr(0, line.find('='));
    EXPECT_TRUE(keys.insert(key).second) << key;
    EXPECT_EQ(key.rfind("str", 0), 0u) << line;
  }
}

}  // namespace
