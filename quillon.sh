#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Quillon's one entry point: `run` builds and starts the program from the build tree,
# `test` builds and runs every test. Both install the Debian packages they need first.
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(
  build-essential cmake ninja-build pkg-config clang
  qt6-base-dev libqt6opengl6-dev libgl-dev libmpv-dev libcurl4-openssl-dev libssl-dev libminizip-dev zlib1g-dev
  libexpat1-dev expat
  # Symbols in channel names: the windows' fonts fall back to these (platform/ui/fonts.h).
  fontconfig fonts-dejavu-core fonts-symbola fonts-noto-color-emoji
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
  libcpp-httplib-dev googletest libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth
  # The installation's checks (the desktop entry, the AppStream file), and a session
  # bus of its own with a media-controls client for the tests of MPRIS.
  desktop-file-utils appstream dbus playerctl
  # The real servers of tests/realworld; their system services are not used.
  nginx-light icecast2 vlc-bin vlc-plugin-base ffmpeg
)

BUILD_DIR=${QUILLON_BUILD_DIR:-build}

install_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

configure_and_build() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
  cmake --build "$dir"
}

case "${1:-}" in
  run)
    install_packages
    configure_and_build "$BUILD_DIR"
    if [ ! -x "$BUILD_DIR/bin/zunder" ]; then
      echo "$BUILD_DIR/bin/zunder was not built; see the build output above." >&2
      exit 1
    fi
    export QUILLON_REGISTRY_DIR=${QUILLON_REGISTRY_DIR:-$PWD/$BUILD_DIR/registry}
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
      echo "No display: starting Quillon under Xvfb." >&2
      exec xvfb-run -a -s "-screen 0 1280x800x24" "$BUILD_DIR/bin/zunder"
    fi
    exec "$BUILD_DIR/bin/zunder"
    ;;
  test)
    shift
    install_packages
    # The sanitizers find what a plain run passes over; LeakSanitizer ignores the
    # leaks of the libraries named in the suppressions file.
    export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
    export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
    export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/support/lsan.supp}
    if [ "${1:-}" = "--sanitize" ]; then
      # Every test, built with the sanitizers.
      BUILD_DIR=${QUILLON_BUILD_DIR:-build-asan}
      cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILLON_SANITIZE=ON -DQUILLON_BENCH=OFF
      cmake --build "$BUILD_DIR"
      ctest --test-dir "$BUILD_DIR" --output-on-failure -j2
      exit
    fi
    configure_and_build "$BUILD_DIR" -DQUILLON_SANITIZE=OFF
    ctest --test-dir "$BUILD_DIR" --output-on-failure -j2
    # Then the tests labelled "sanitize" again, built with the sanitizers: the readers
    # of the user's files and of outside bytes (lists, playlists, the language file,
    # the profile and registry stores, the theme files, the live update and its
    # signatures, every fuzz corpus) and the component runtime. Each such test is
    # built by the target of its name.
    # Unoptimised: it builds sooner, and the reports name every line.
    cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILLON_SANITIZE=ON -DQUILLON_BENCH=OFF
    mapfile -t sanitized < <(ctest --test-dir build-asan -N -L sanitize | sed -n 's/^ *Test *#[0-9]*: *//p')
    cmake --build build-asan --target "${sanitized[@]}"
    ctest --test-dir build-asan --output-on-failure -j2 -L sanitize
    ;;
  *)
    echo "usage: $0 run | test [--sanitize]" >&2
    exit 2
    ;;
esac
