// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/engines/core.h"

#include <gtest/gtest.h>

namespace {

TEST(MetadataText, KeepsUtf8AndReadsAnythingElseAsLatin1) {
  EXPECT_EQ(qmpv::MetadataText("Caf\xc3\xa9"), QString::fromUtf8("Caf\xc3\xa9"));
  EXPECT_EQ(qmpv::MetadataText("Caf\xe9"), QString::fromUtf8("Caf\xc3\xa9"));
  // A lone 0xC3 starts a UTF-8 sequence that never ends, so the whole text is read as Latin-1
  // instead and becomes U+00C3.
  EXPECT_EQ(qmpv::MetadataText("\xc3"), QString::fromUtf8("\xc3\x83")) << "a cut-off sequence is no UTF-8";
  EXPECT_EQ(qmpv::MetadataText(nullptr), QString());
}

}  // namespace
