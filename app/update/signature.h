// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The maker's signatures over the live update's files. Every description and archive
// has a detached Ed25519 signature at its address with ".sig" appended; the program
// carries the maker's public keys and installs nothing that none of them signed.
//
// A signature file is one line of exactly kSignatureFileSize bytes:
//   quillon-ed25519 <key id: 16 lowercase hex digits> <signature: 88 characters of base64>\n
// The key id is the first 8 bytes of the SHA-256 of the 32-byte public key, so the
// reader knows which of the keys to try. What a key signs is not the file itself but
// kSignedPrefix followed by the file's SHA-256: an archive of 512 MB is read once, in
// pieces, and never held whole.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qsign {

using PublicKey = std::array<std::uint8_t, 32>;
using KeyId = std::array<std::uint8_t, 8>;
using Signature = std::array<std::uint8_t, 64>;
using Digest = std::array<std::uint8_t, 32>;

inline constexpr std::string_view kSignatureFileTag = "quillon-ed25519 ";
inline constexpr size_t kSignatureFileSize = kSignatureFileTag.size() + 2 * sizeof(KeyId) + 1 + 88 + 1;
// Ties a signature to this use: a key that signs anything else signs no update with it.
inline constexpr std::string_view kSignedPrefix = "quillon update file v1\n";

struct SignatureFile {
  KeyId keyId{};
  Signature signature{};
};

// The signature file's one form; anything else, a byte more or less included, is
// refused. A file accepted here is written back byte for byte by WriteSignatureFile.
std::optional<SignatureFile> ReadSignatureFile(std::string_view text);
std::string WriteSignatureFile(const SignatureFile& file);

// SHA-256, fed in pieces.
class Hasher {
 public:
  Hasher();
  ~Hasher();
  Hasher(const Hasher&) = delete;
  Hasher& operator=(const Hasher&) = delete;

  void Add(std::string_view bytes);
  // The digest of everything added, missing should OpenSSL have failed; the hasher is
  // spent.
  std::optional<Digest> Finish();

 private:
  struct Context;
  std::unique_ptr<Context> context;
};

// The SHA-256 of a file's bytes; missing when it cannot be read to its end.
std::optional<Digest> DigestOfFile(const std::string& strPath);
// The bytes a key signs for a file of this digest.
std::string SignedMessage(const Digest& digest);
// Missing only should OpenSSL fail.
std::optional<KeyId> KeyIdOf(const PublicKey& key);

// Whether one of the keys with the file's key id signed the digest.
bool Verify(const Digest& digest, const SignatureFile& file, std::span<const PublicKey> keys);
// Whether the signature file's text holds a signature of the file by one of the keys.
// The digest, when given, receives the file's SHA-256 either way it could be read.
bool IsSignedFile(const std::string& strPath, std::string_view signatureText, std::span<const PublicKey> keys,
                  Digest* pDigest = nullptr);

// Lowercase hex, two digits a byte.
std::string HexOf(std::span<const std::uint8_t> bytes);
// 32 bytes (a digest or a public key) from exactly 64 hex digits of either case.
std::optional<std::array<std::uint8_t, 32>> FromHex32(std::string_view text);

// A key written as 64 hex digits, checked when the program is compiled.
consteval PublicKey KeyFromHex(std::string_view hex) {
  if (hex.size() != 2 * sizeof(PublicKey)) throw std::invalid_argument("a public key is 64 hex digits");
  const auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    throw std::invalid_argument("a public key is written in lowercase hex");
  };
  PublicKey key{};
  for (size_t i = 0; i < key.size(); ++i) key[i] = std::uint8_t(digit(hex[2 * i]) << 4 | digit(hex[2 * i + 1]));
  return key;
}

// The maker's public keys, as this program was released with them (maker_keys.cpp).
std::span<const PublicKey> MakerKeys();

}  // namespace qsign
