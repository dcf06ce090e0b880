// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstring>

#include "platform/com/com.h"

namespace {

// qcom::Guid is evaluated at compile time here (constexpr). The first three groups fill Data1 to
// Data3 as numbers, and the last two groups fill Data4 byte by byte in text order, so "8771" gives
// Data4[0] = 0x87 and the final "D8" gives Data4[7].
TEST(GuidTest, BracedFormParsesInEitherCaseAndFormatsInUpperCase) {
  constexpr GUID kPlayer = qcom::Guid("{18E6ED0D-08D1-4ED5-8771-E72B4E6EFFD8}");
  EXPECT_EQ(kPlayer.Data1, 0x18E6ED0Du);
  EXPECT_EQ(kPlayer.Data2, 0x08D1);
  EXPECT_EQ(kPlayer.Data3, 0x4ED5);
  EXPECT_EQ(kPlayer.Data4[0], 0x87);
  EXPECT_EQ(kPlayer.Data4[7], 0xD8);
  // ParseGuid accepts lower-case hex and yields the same GUID, while FormatGuid writes upper case
  // inside braces, zero-padded to full width as GUID_NULL shows.
  EXPECT_EQ(qcom::ParseGuid("{18e6ed0d-08d1-4ed5-8771-e72b4e6effd8}"), kPlayer);
  EXPECT_EQ(qcom::FormatGuid(kPlayer), "{18E6ED0D-08D1-4ED5-8771-E72B4E6EFFD8}");
  EXPECT_EQ(qcom::FormatGuid(GUID_NULL), "{00000000-0000-0000-0000-000000000000}");
}

TEST(GuidTest, AnythingButTheBracedFormIsRefused) {
  // Each text breaks the braced form in a single way: it is empty, lacks braces, lacks the closing
  // brace, has a leading or trailing space, has a hyphen moved, has a non-hex digit, has an
  // underscore for a hyphen, or uses parentheses for braces. ParseGuid must give a false result
  // for all of them.
  for (const char* text : {
           "",
           "18E6ED0D-08D1-4ED5-8771-E72B4E6EFFD8",
           "{18E6ED0D-08D1-4ED5-8771-E72B4E6EFFD8",
           " {18E6ED0D-08D1-4ED5-8771-E72B4E6EFFD8}",
           "{18E6ED0D-08D1-4ED5-8771-E72B4E6EFFD8} ",
           "{18E6ED0D08D1-4ED5-8771-E72B4E6EFFD8-}",
           "{18E6ED0D-08D1-4ED5-8771-E72B4E6EFFDG}",
           "{18E6ED0D-08D1-4ED5-8771_E72B4E6EFFD8}",
           "(18E6ED0D-08D1-4ED5-8771-E72B4E6EFFD8)",
       })
    EXPECT_FALSE(qcom::ParseGuid(text)) << text;
}

// The expected texts pin the exact wording, including the full stop that some messages carry and
// others lack. A code with no known message falls back to "Unspecified error" followed by the code
// in eight upper-case hex digits.
TEST(ErrorTextTest, FailureCodesReadAsTheSystemWritesThem) {
  struct Case {
    HRESULT hr;
    const char* text;
  } cases[] = {
      {REGDB_E_CLASSNOTREG, "Class not registered"},
      {E_NOINTERFACE, "No such interface supported"},
      {DISP_E_MEMBERNOTFOUND, "Member not found."},
      {DISP_E_BADPARAMCOUNT, "Invalid number of parameters."},
      {DISP_E_TYPEMISMATCH, "Type mismatch."},
      {CLASS_E_NOAGGREGATION, "Class does not support aggregation (or class object is remote)"},
      {HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND), "The specified module could not be found."},
      {E_FAIL, "Unspecified error"},
      {HRESULT(0x8004ABCDu), "Unspecified error (0x8004ABCD)"},
  };
  for (const Case& c : cases) EXPECT_EQ(qcom::ErrorText(c.hr), c.text);
  // ComError takes its what() text from ErrorText unless a message is given, which then replaces
  // that text entirely.
  EXPECT_STREQ(qcom::ComError(REGDB_E_CLASSNOTREG).what(), "Class not registered");
  EXPECT_STREQ(qcom::ComError(E_FAIL, "Own words").what(), "Own words");
}

TEST(BstrTest, LengthComesFromThePrefixAndTextSurvivesTheRoundTrip) {
  const OLECHAR withZero[] = {u'a', 0, u'b'};
  // The embedded zero proves that the length is read from the stored count, not found by scanning
  // for a terminator. Attach takes over the string just allocated.
  qcom::Bstr b = qcom::Bstr::Attach(SysAllocStringLen(withZero, 3));
  EXPECT_EQ(b.length(), 3u);
  std::uint32_t prefix = 0;
  // The four bytes before the text hold the length in bytes, not characters: 3 UTF-16 units times
  // 2 gives 6.
  std::memcpy(&prefix, reinterpret_cast<const char*>(b.get()) - 4, 4);
  EXPECT_EQ(prefix, 6u);
  EXPECT_EQ(b.get()[3], 0) << "a BSTR is also 0-terminated";

  const std::string text = "Grüße aus Köln \xE2\x9C\x93";
  qcom::Bstr wide(text);
  // The text has 16 characters but 21 UTF-8 bytes (three two-byte letters and one three-byte
  // sign). Each character fits in one UTF-16 unit, so the length is 16.
  EXPECT_EQ(wide.length(), 16u) << "UTF-16 code units, not bytes";
  EXPECT_EQ(wide.text(), text);
  // Null behaves as an empty BSTR throughout: converting it gives an empty string, its length is
  // 0, allocating from null gives null, and freeing null is allowed.
  EXPECT_EQ(qcom::TextFromBstr(nullptr), "");
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  SysFreeString(nullptr);

  qcom::Bstr copy = wide;
  EXPECT_NE(copy.get(), wide.get()) << "a copy owns its own text";
  EXPECT_EQ(copy.text(), text);
}

// VariantToLong accepts the 2-byte and 4-byte integers and a boolean, which reads as VARIANT_TRUE
// (-1). It also follows a reference to a 2-byte integer to read 13. A text holding a number is
// refused rather than converted, and so is an empty variant.
TEST(VariantTest, ReadersTakeTheIntegerFormsAndRefuseTheRest) {
  SHORT key = 13;
  struct Case {
    qcom::Variant v;
    HRESULT asLong;
    LONG value;
  } cases[] = {
      {qcom::Variant::I2(-7), S_OK, -7},
      {qcom::Variant::I4(100000), S_OK, 100000},
      {qcom::Variant::Bool(true), S_OK, VARIANT_TRUE},
      {qcom::Variant::RefI2(&key), S_OK, 13},
      {qcom::Variant::Text("5"), DISP_E_TYPEMISMATCH, 0},
      {qcom::Variant(), DISP_E_TYPEMISMATCH, 0},
  };
  for (const Case& c : cases) {
    LONG n = 0;
    EXPECT_EQ(qcom::VariantToLong(c.v.raw(), &n), c.asLong) << c.v.vt();
    // The value is checked only for successful reads, so the value column of the refused cases is
    // never read.
    if (SUCCEEDED(c.asLong)) {
      EXPECT_EQ(n, c.value);
    }
  }
  EXPECT_EQ(qcom::Variant::Bool(true).raw().boolVal, -1);
  EXPECT_EQ(qcom::Variant().ToText(), "") << "an empty value reads as an empty text";
  // ToText converts nothing: an integer variant throws ComError instead of becoming "1".
  EXPECT_THROW(qcom::Variant::I4(1).ToText(), qcom::ComError);
}

TEST(VariantTest, CopiesOwnTheirTextAndReferences) {
  qcom::Variant text = qcom::Variant::Text("news");
  qcom::Variant copy = text;
  // The copy gets its own BSTR, so reassigning the original, which frees the original's text,
  // leaves the copy readable.
  EXPECT_NE(copy.raw().bstrVal, text.raw().bstrVal);
  text = qcom::Variant::I4(1);
  EXPECT_EQ(copy.ToText(), "news");

  auto stream = qcom::Make<qcom::MemoryStream>();
  {
    // A variant holding an interface takes a reference of its own, and copying that variant takes
    // another.
    qcom::Variant held = qcom::Variant::Unknown(stream.get());
    qcom::Variant again = held;
    EXPECT_EQ(stream->AddRef(), 4u) << "ours, two variants' and this one";
    stream->Release();
  }
  // Leaving the block destroys both variants, and each releases its reference. Only Make's pointer
  // still holds one, so AddRef returns 2.
  EXPECT_EQ(stream->AddRef(), 2u);
  stream->Release();
}

// PropertyText serialises the list into the stream's initial content, and ReadProperties parses it
// back. The lists compare equal only if the order, the embedded newline, the backslashes and the
// empty value all survive.
TEST(StreamTest, StoredStateKeepsOrderAndAwkwardValues) {
  const qcom::PropertyList state = {
      {"Caption", "FormPlayer"}, {"Lines", "one\ntwo"}, {"Path", "C:\\x\\n"}, {"Empty", ""}};
  auto stream = qcom::Make<qcom::MemoryStream>(qcom::PropertyText(state));
  qcom::PropertyList back;
  ASSERT_EQ(qcom::ReadProperties(stream.get(), &back), S_OK);
  EXPECT_EQ(back, state);
}

}  // namespace
