// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Large XMLTV guides with the shape of a big provider's: channels with one to three
// display names and an icon, then each channel's programmes over the days in time
// order, with local offsets, titles (some with entities), sub-titles, descriptions,
// credits, categories, episode numbers and ratings. Deterministic for a shape.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace guidegen {

struct Shape {
  int channels = 5000;
  int days = 7;
  // The first programme's day, in seconds since 1970 (UTC midnight).
  std::int64_t from = 1710115200;  // 2024-03-11
  unsigned seed = 1;
};

// The guide's bytes, handed over in pieces of about 1 MB.
void WriteGuide(const Shape& shape, const std::function<void(std::string_view)>& sink);

// The display name the guide gives channel i first ("Nova Prime 17").
std::string ChannelName(int i);
// Its id ("ch17.nova.example").
std::string ChannelId(int i);

}  // namespace guidegen
