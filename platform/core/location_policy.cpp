// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/location_policy.h"

#include <sys/stat.h>

#include <QString>
#include <QUrl>
#include <algorithm>
#include <array>
#include <cstdlib>

#include "platform/core/text.h"

namespace qlocation {
namespace {

constexpr std::array<std::string_view, 13> kNetworkSchemes = {
    "http", "https", "rtmp", "rtmps", "rtmpt", "rtsp", "rtsps", "mms", "mmsh", "mmst", "rtp", "udp", "srt"};

// Sources that make pictures or sound from nothing but their options.
constexpr std::array<std::string_view, 9> kTestSources = {
    "testsrc", "testsrc2", "smptebars", "smptehdbars", "rgbtestsrc", "sine", "mandelbrot", "life", "color"};

constexpr std::string_view kLavfi = "av://lavfi:";

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAlnum(char c) { return IsAlpha(c) || (c >= '0' && c <= '9'); }
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }

template <size_t N>
bool OneOf(const std::array<std::string_view, N>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// One test source with its options and nothing after it: a ',' or ';' would chain
// further filters (which can load libraries and write files), brackets would name
// pads, and quotes or backslashes would hide either from this check.
bool IsSingleTestSource(std::string_view graph) {
  if (graph.find_first_of(",;[]'\"\\") != std::string_view::npos) return false;
  const size_t eq = graph.find('=');
  const std::string_view name = graph.substr(0, eq);
  if (!OneOf(kTestSources, name)) return false;
  if (name != "life" || eq == std::string_view::npos) return true;
  // The game of life reads its first pattern from a file: only named options, and
  // not that one.
  std::string_view options = graph.substr(eq + 1);
  while (!options.empty()) {
    const size_t colon = options.find(':');
    const std::string_view option = options.substr(0, colon);
    const size_t sep = option.find('=');
    if (sep == std::string_view::npos) return false;
    const std::string_view key = option.substr(0, sep);
    if (key == "f" || key == "filename") return false;
    if (colon == std::string_view::npos) break;
    options.remove_prefix(colon + 1);
  }
  return true;
}

// The kernel's folders of devices and process state: nothing in them is media.
bool InSystemFolder(std::string_view path) {
  for (std::string_view folder : {"/dev/", "/proc/", "/sys/"})
    if (path.substr(0, folder.size()) == folder) return true;
  return false;
}

// A regular file, or nothing yet (the engine says it is missing); never a device,
// a pipe, a socket or a folder, however a link leads there.
bool IsRegularOrMissing(const std::string& path) {
  if (InSystemFolder(path)) return false;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return true;
  if (!S_ISREG(st.st_mode)) return false;
  char* real = ::realpath(path.c_str(), nullptr);
  const bool system = real && InSystemFolder(real);
  std::free(real);
  return !system;
}

}  // namespace

std::string SchemeOf(std::string_view location) {
  // The media engine takes "<scheme>://" as a protocol when the scheme starts with a
  // letter and holds only letters, digits, '+', '-' and '.'; anything else is a path.
  const size_t sep = location.find("://");
  if (sep == std::string_view::npos || sep == 0 || !IsAlpha(location[0])) return {};
  std::string scheme;
  scheme.reserve(sep);
  for (size_t i = 0; i < sep; ++i) {
    const char c = location[i];
    if (!IsAlnum(c) && c != '+' && c != '-' && c != '.') return {};
    scheme += Lower(c);
  }
  return scheme;
}

std::string Refusal(std::string_view location, Origin origin) {
  location = AddressOf(location);
  const std::string scheme = SchemeOf(location);
  if (OneOf(kNetworkSchemes, scheme)) return {};
  if (scheme == "av") {
    if (location.substr(0, kLavfi.size()) == kLavfi && IsSingleTestSource(location.substr(kLavfi.size()))) return {};
    return scheme;
  }
  if (scheme == "file") {
    if (origin == Origin::Network) return scheme;
    const QUrl url(qtext::ToQ(location));
    const QString path = url.isLocalFile() ? url.toLocalFile() : QString();
    if (path.isEmpty() || !url.host().isEmpty()) return scheme;
    return IsRegularOrMissing(qtext::FromQ(path)) ? std::string() : scheme;
  }
  if (!scheme.empty()) return scheme;
  // A plain path. "-" would be the engine's standard input.
  const std::string path(location);
  if (origin == Origin::Network || path.empty() || path == "-") return "file";
  return IsRegularOrMissing(path) ? std::string() : "file";
}

Origin OriginOf(std::string_view source) {
  const std::string scheme = SchemeOf(source);
  return scheme.empty() || scheme == "file" ? Origin::Local : Origin::Network;
}

std::string RefusalText(const std::string& scheme) {
  return qtext::FormatText("This location is not allowed: %s", scheme);
}

std::string HostOf(std::string_view location) {
  const std::string_view address = AddressOf(location);
  if (SchemeOf(address).empty()) return {};
  return QUrl(QString::fromUtf8(address.data(), qsizetype(address.size()))).host().toLower().toStdString();
}

}  // namespace qlocation
