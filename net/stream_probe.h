// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Asks a server why a stream did not open, the way the player asked: the same address
// and request headers. The media engine only says that loading failed; the answer
// here says whether the server said no, was not there, or served something
// unplayable. Blocks up to the time-out: run it off the GUI thread.
#include <string>

#include "platform/core/stream_failure.h"

namespace qnet {

// location may carry the player's options after '|'. timeout_sec bounds the whole probe;
// a server silent for that long is kNoAnswer with timeout_sec as its detail.
qfailure::Failure ProbeStream(const std::string& location, int timeout_sec);

}  // namespace qnet
