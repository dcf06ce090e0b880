// SPDX-License-Identifier: GPL-3.0-or-later
#include "guide/xmltv_time.h"

#include <QDateTime>
#include <chrono>

namespace qguide {
namespace {

// The number held by text[at, at + digits), or -1 unless all of them are digits.
int Digits(std::string_view text, size_t at, size_t digits) {
  int value = 0;
  for (size_t i = at; i < at + digits; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

}  // namespace

// The year takes four digits and every later part two, so an odd count or fewer than four digits
// is refused; digits past the fourteenth are left in the rest, which then fails the offset check
// below.
std::optional<std::int64_t> ParseXmltvTime(std::string_view text) {
  size_t length = 0;
  while (length < text.size() && length < 14 && text[length] >= '0' && text[length] <= '9') ++length;
  // The year, then whole pairs of month, day, hour, minute and second.
  if (length < 4 || length % 2) return std::nullopt;
  int parts[6] = {Digits(text, 0, 4), 1, 1, 0, 0, 0};
  // Pair i sits at 2 + 2i and is read only while it lies within the digits: with 12 digits i runs
  // to 4, filling month, day, hour and minute, and the second stays 0.
  for (size_t i = 1; 4 + 2 * i <= length; ++i) parts[i] = Digits(text, 2 + 2 * i, 2);
  std::string_view rest = text.substr(length);
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  int offset = 0;
  if (!rest.empty()) {
    // Spaces before the offset are skipped, so anything left must be exactly a sign and four
    // digits.
    if (rest.size() != 5 || (rest[0] != '+' && rest[0] != '-')) return std::nullopt;
    const int hours = Digits(rest, 1, 2), minutes = Digits(rest, 3, 2);
    if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59) return std::nullopt;
    // An offset of +0130 gives (1 * 60 + 30) * 60 = 5400, which is subtracted below to turn the
    // local time into UTC.
    offset = (hours * 60 + minutes) * 60 * (rest[0] == '-' ? -1 : 1);
  }
  using namespace std::chrono;
  const year_month_day day{year(parts[0]), month(unsigned(parts[1])), std::chrono::day(unsigned(parts[2]))};
  // ok() refuses a day past its month's end, such as the 30th of February; hour, minute and second
  // are checked by hand.
  if (!day.ok() || parts[3] > 23 || parts[4] > 59 || parts[5] > 59) return std::nullopt;
  const std::int64_t days = sys_days(day).time_since_epoch().count();
  return days * 86400 + parts[3] * 3600 + parts[4] * 60 + parts[5] - offset;
}

std::string FormatUtc(std::int64_t seconds) {
  return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toString(QStringLiteral("yyyyMMddHHmmss")).toStdString();
}

}  // namespace qguide
