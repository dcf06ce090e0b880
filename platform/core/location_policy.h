// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which locations may play. A location from a list or a playlist is data: it may name
// a stream on the network, a regular local file, or one of libavfilter's test sources,
// and nothing else. Every door a location passes through asks here: the playlist
// import, the player control, the Open dialog and the engines themselves, so nothing
// refused ever reaches the media engine.
#include <string>
#include <string_view>

namespace qlocation {

// Where a location comes from. A playlist fetched from the network may not name the
// user's local files; the user's own lists, typed locations and local playlists may.
enum class Origin { Local, Network };

// The scheme of a location as the media engine reads it ("http", "av"), lower-cased;
// "" for a plain local path.
std::string SchemeOf(std::string_view location);

// The address of a location: the text before a '|', which starts the options a player
// sends with its request ("http://s/a.m3u8|User-Agent=VLC"). Shown, judged and played
// without them.
inline std::string_view AddressOf(std::string_view location) { return location.substr(0, location.find('|')); }

// The server a location is counted against: the host name of its address, lower-cased;
// "" for a local path.
std::string HostOf(std::string_view location);

// What keeps the location's address from playing: "" when it may play, else the
// scheme the user is told about ("av", "edl", "file", ...).
std::string Refusal(std::string_view location, Origin origin = Origin::Local);

inline bool Allowed(std::string_view location, Origin origin = Origin::Local) {
  return Refusal(location, origin).empty();
}

// The origin of a playlist read from source: an address other than file: is Network.
Origin OriginOf(std::string_view source);

// "This location is not allowed: <scheme>", the text the player shows for a refusal.
std::string RefusalText(const std::string& scheme);

}  // namespace qlocation
