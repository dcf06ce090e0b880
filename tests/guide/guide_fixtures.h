// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small guides for the guide tests: XMLTV text put together from a channel list and
// programme lines, gzip compression, and a reader that records what it hands over.
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "guide/xmltv_reader.h"

namespace guidetest {

// <tv> with a channel element for each id (display name "Name of <id>") and the
// programme elements given, as written.
std::string Guide(const std::vector<std::string>& channelIds, const std::string& programmes);
// A programme element on channel "a"; stop left out when empty.
std::string Programme(const std::string& start, const std::string& stop, const std::string& title,
                      const std::string& channel = "a");
// The bytes as gzip writes them.
std::string Gzip(std::string_view bytes);

// Records what a reader hands over; wants the programmes of the channels it has seen.
struct Recorder : qguide::XmltvHandler {
  void OnChannel(const qguide::XmltvChannel& c) override {
    channels.push_back(c);
    known.insert(c.id);
  }
  bool WantsProgrammesOf(std::string_view id) override { return known.count(std::string(id)) > 0; }
  void OnProgramme(const qguide::XmltvProgramme& p) override { programmes.push_back(p); }

  std::vector<qguide::XmltvChannel> channels;
  std::vector<qguide::XmltvProgramme> programmes;
  std::set<std::string> known;
};

// Reads bytes handed over in pieces of the given size; the reader's error, or "" when
// it read the guide whole.
std::string Read(Recorder& into, std::string_view bytes, size_t piece = 1 << 16);

}  // namespace guidetest
