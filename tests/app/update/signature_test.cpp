// SPDX-License-Identifier: GPL-3.0-or-later
// The signature file's reader and the check of a signature, below the update.
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "app/update/signature.h"
#include "tests/support/test_dir.h"
#include "tools/sign/signer.h"

namespace {

// Hashes the whole string in one Add before Finish, and unwraps Finish's result with value() so
// that the tests compare plain digests.
qsign::Digest DigestOf(const std::string& bytes) {
  qsign::Hasher hasher;
  hasher.Add(bytes);
  return hasher.Finish().value();
}

// Members are initialised in declaration order, so key and digest exist before text is signed from
// them; each test gets two newly generated keys.
class SignatureTest : public ScratchTest {
 protected:
  qsigner::PrivateKey key = qsigner::PrivateKey::Generate();
  qsigner::PrivateKey other = qsigner::PrivateKey::Generate();
  qsign::Digest digest = DigestOf("an update");
  std::string text = qsign::WriteSignatureFile(key.Sign(digest));
};

TEST_F(SignatureTest, ASignatureFileReadsBackAsWritten) {
  // The file has one fixed size, so each refused spelling below only has to differ from this one
  // text.
  ASSERT_EQ(text.size(), qsign::kSignatureFileSize);
  const std::optional<qsign::SignatureFile> file = qsign::ReadSignatureFile(text);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->keyId, qsign::KeyIdOf(key.Public()));
  // Writing the parsed file again gives back the very same bytes, so reading neither drops nor
  // adds anything.
  EXPECT_EQ(qsign::WriteSignatureFile(*file), text);
  EXPECT_TRUE(qsign::Verify(digest, *file, std::vector<qsign::PublicKey>{key.Public()}));
}

TEST_F(SignatureTest, AnyOtherSpellingIsRefused) {
  // The key id starts right after the tag, and the signature 17 characters later; the character
  // just before the signature is the separator the tab case replaces.
  const size_t id = qsign::kSignatureFileTag.size();
  const size_t sig = id + 17;
  const size_t last = text.size() - 4;  // the last character that carries bits
  struct Case {
    const char* szName;
    std::string text;
  };
  // Copies the text and replaces n characters at the offset with what, so a longer replacement
  // changes the length: the CR LF case puts two bytes where the one line end was.
  const auto with = [&](size_t at, const std::string& what, size_t n = 1) {
    return std::string(text).replace(at, n, what);
  };
  // 'B' leaves bits set beyond the signature's last byte whatever the character held.
  const std::string lastBitsSet = with(last, std::string(1, text[last] == 'B' ? 'C' : 'B'));
  const Case cases[] = {
      {"empty", ""},
      {"without its line end", text.substr(0, text.size() - 1)},
      {"a CR LF line end", with(text.size() - 1, "\r\n")},
      {"one byte more", text + "\n"},
      {"another tag", with(0, "Q")},
      {"an uppercase key id", with(id, "A")},
      {"a tab before the signature", with(sig - 1, "\t")},
      {"a URL-safe base64 character", with(sig, "-")},
      {"no padding", with(text.size() - 3, "AA", 2)},
      {"bits set beyond the last byte", lastBitsSet},
      {"a NUL byte", with(sig + 5, std::string(1, '\0'))},
      {"the signature alone", text.substr(sig)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.szName);
    // Guards against a case that leaves the text as it was, which would make the refusal below
    // pass for the wrong reason.
    EXPECT_NE(c.text, text);
    EXPECT_FALSE(qsign::ReadSignatureFile(c.text));
  }
}

TEST_F(SignatureTest, OnlyACarriedKeySignsOnlyItsDigest) {
  const qsign::SignatureFile file = *qsign::ReadSignatureFile(text);
  struct Case {
    const char* szName;
    std::vector<qsign::PublicKey> keys;
    qsign::Digest digest;
    bool bValid;
  };
  const Case cases[] = {
      {"the key among others, as while a key is rolled over", {other.Public(), key.Public()}, digest, true},
      {"another key only", {other.Public()}, digest, false},
      {"no key", {}, digest, false},
      {"another digest", {key.Public()}, DigestOf("an update!"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.szName);
    EXPECT_EQ(qsign::Verify(c.digest, file, c.keys), c.bValid);
  }
  // The right key id on another key's signature.
  qsign::SignatureFile forged = other.Sign(digest);
  // Signed by the other key but labelled with key's id: Verify must refuse it although the other
  // key's public key is in the list, so a signature is not accepted by a key its id does not name.
  forged.keyId = file.keyId;
  EXPECT_FALSE(qsign::Verify(digest, forged, std::vector<qsign::PublicKey>{key.Public(), other.Public()}));
}

TEST_F(SignatureTest, AFilesDigestIsItsSha256ReadInPieces) {
  // "abc" is the standard SHA-256 test vector, whose digest is the hex string below.
  TestDir::Write(dir_ / "abc", "abc");
  EXPECT_EQ(qsign::HexOf(qsign::DigestOfFile(dir_ / "abc").value()),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // Longer than one piece read, and not a whole number of them.
  std::string big;
  // 200000 bytes cycling through 'a' to 'w'; the digest read from the file must equal the one
  // hashed in memory in one piece.
  for (int i = 0; i < 200000; ++i) big += char('a' + i % 23);
  TestDir::Write(dir_ / "big", big);
  EXPECT_EQ(qsign::DigestOfFile(dir_ / "big"), DigestOf(big));
  // A file that cannot be opened gives an empty result rather than a digest.
  EXPECT_FALSE(qsign::DigestOfFile(dir_ / "missing"));

  TestDir::Write(dir_ / "signed", "an update");
  // Zero-filled, so the check below shows that IsSignedFile wrote the digest it computed; it
  // equals the fixture's because the file holds the same bytes "an update".
  qsign::Digest seen{};
  EXPECT_TRUE(qsign::IsSignedFile(dir_ / "signed", text, std::vector<qsign::PublicKey>{key.Public()}, &seen));
  EXPECT_EQ(seen, digest);
  // The abc file's digest is not the signed one; the last argument may be left out.
  EXPECT_FALSE(qsign::IsSignedFile(dir_ / "abc", text, std::vector<qsign::PublicKey>{key.Public()}));
}

TEST_F(SignatureTest, HexOfThirtyTwoBytesIsExactlySixtyFourDigits) {
  const std::string hex = qsign::HexOf(digest);
  EXPECT_EQ(qsign::FromHex32(hex), digest);
  std::string upper = hex;
  for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(qsign::FromHex32(upper), digest);
  // Refused: 63 digits, 65 digits, a non-hex digit, a leading space and the empty string.
  for (const std::string& bad : {hex.substr(1), hex + "0", "g" + hex.substr(1), " " + hex.substr(1), std::string()})
    EXPECT_FALSE(qsign::FromHex32(bad)) << bad;
}

}  // namespace
