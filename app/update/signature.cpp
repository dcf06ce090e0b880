// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/update/signature.h"

#include <openssl/evp.h>

#include <algorithm>
#include <fstream>

namespace qsign {
namespace {

// Each character's position is its 6-bit value.
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Four characters for every three bytes, rounding up: a 64-byte signature gives 22 groups and 88
// characters.
constexpr size_t kBase64Size = 4 * ((sizeof(Signature) + 2) / 3);
// Files are hashed in pieces of this size, never read whole.
constexpr size_t kChunk = 64 * 1024;
// The layout ReadSignatureFile takes apart: tag, key id in hex, a space, base64, a newline.
static_assert(kSignatureFileSize == kSignatureFileTag.size() + 2 * sizeof(KeyId) + 1 + kBase64Size + 1);

int Base64Value(char c) {
  // '=' is not among the 64 characters, so padding gives -1 here.
  const char* p = std::find(kBase64, kBase64 + 64, c);
  return p == kBase64 + 64 ? -1 : int(p - kBase64);
}

// A hex digit's value; -1 for anything else, and for an uppercase one unless allowed.
int HexValue(char c, bool bUpperAllowed) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  // ReadSignatureFile disallows uppercase, so a key id has only HexOf's spelling; FromHex32 allows
  // it.
  if (bUpperAllowed && c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Base64Of(const Signature& bytes) {
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t n = std::min<size_t>(3, bytes.size() - i);
    std::uint32_t group = std::uint32_t(bytes[i]) << 16;
    if (n > 1) group |= std::uint32_t(bytes[i + 1]) << 8;
    if (n > 2) group |= bytes[i + 2];
    // A group of n bytes gives n+1 characters and 3-n '='. For example, one last byte gives two
    // characters and "==".
    for (size_t k = 0; k < 4; ++k) out += k <= n ? kBase64[(group >> (18 - 6 * k)) & 63] : '=';
  }
  return out;
}

// Exactly the text Base64Of writes: the padding where it must be and no bits set
// beyond the last byte, so one signature has one spelling.
std::optional<Signature> SignatureFromBase64(std::string_view text) {
  if (text.size() != kBase64Size) return std::nullopt;
  // kPad counts the characters after the last one that carries data: with 64 bytes, 88 - (512+2)/3
  // = 88 - 171... → precisely 88 - 86 = 2.
  constexpr size_t kPad = kBase64Size - (sizeof(Signature) * 4 + 2) / 3;
  if (text.substr(kBase64Size - kPad) != std::string_view("==", kPad)) return std::nullopt;
  Signature out{};
  std::uint32_t bits = 0;
  int nBits = 0;
  size_t n = 0;
  for (const char c : text.substr(0, kBase64Size - kPad)) {
    const int v = Base64Value(c);
    if (v < 0) return std::nullopt;
    // The accumulator keeps fewer than 8 pending bits. Whenever 8 or more gather, the top byte is
    // written and the mask keeps the rest.
    bits = (bits << 6) | std::uint32_t(v);
    nBits += 6;
    if (nBits >= 8) {
      nBits -= 8;
      out[n++] = std::uint8_t(bits >> nBits);
      bits &= (1u << nBits) - 1;
    }
  }
  // With 64 bytes, 86 characters carry 516 bits, that is, 64 bytes plus 4 bits that must be zero.
  if (bits != 0) return std::nullopt;
  return out;
}

// OpenSSL's calls answer 1 for success and anything else for failure.
bool Ok(int rc) { return rc == 1; }

}  // namespace

std::optional<SignatureFile> ReadSignatureFile(std::string_view text) {
  // The fixed length checked here keeps every index and front() below in bounds.
  if (text.size() != kSignatureFileSize || !text.starts_with(kSignatureFileTag) || text.back() != '\n')
    return std::nullopt;
  text.remove_prefix(kSignatureFileTag.size());
  SignatureFile file;
  for (size_t i = 0; i < file.keyId.size(); ++i) {
    const int hi = HexValue(text[2 * i], false);
    const int lo = HexValue(text[2 * i + 1], false);
    if (hi < 0 || lo < 0) return std::nullopt;
    file.keyId[i] = std::uint8_t(hi << 4 | lo);
  }
  text.remove_prefix(2 * file.keyId.size());
  if (text.front() != ' ') return std::nullopt;
  // The base64 ends just before the newline checked above.
  const std::optional<Signature> signature = SignatureFromBase64(text.substr(1, kBase64Size));
  if (!signature) return std::nullopt;
  file.signature = *signature;
  return file;
}

std::string WriteSignatureFile(const SignatureFile& file) {
  return std::string(kSignatureFileTag) + HexOf(file.keyId) + " " + Base64Of(file.signature) + "\n";
}

struct Hasher::Context {
  // bOk records a failed allocation or start; Add and Finish then only carry the failure forward.
  Context() : ctx(EVP_MD_CTX_new()) { bOk = ctx && Ok(EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr)); }
  ~Context() { EVP_MD_CTX_free(ctx); }
  EVP_MD_CTX* ctx;
  bool bOk;
};

Hasher::Hasher() : context(std::make_unique<Context>()) {}

Hasher::~Hasher() = default;

void Hasher::Add(std::string_view bytes) {
  // Once failed, it stays failed, and later bytes are not hashed.
  context->bOk = context->bOk && Ok(EVP_DigestUpdate(context->ctx, bytes.data(), bytes.size()));
}

std::optional<Digest> Hasher::Finish() {
  Digest digest{};
  unsigned int n = 0;
  const bool bOk = context->bOk && Ok(EVP_DigestFinal_ex(context->ctx, digest.data(), &n)) && n == digest.size();
  // Finish works once: any later Add or Finish answers failure.
  context->bOk = false;
  if (!bOk) return std::nullopt;
  return digest;
}

std::optional<Digest> DigestOfFile(const std::string& strPath) {
  std::ifstream in(strPath, std::ios::binary);
  if (!in) return std::nullopt;
  Hasher hasher;
  std::string buffer(kChunk, '\0');
  // The last, partial piece fails the read but still has gcount() bytes, which are hashed; the
  // next read gets none and ends the loop.
  while (in.read(buffer.data(), std::streamsize(buffer.size())) || in.gcount() > 0)
    hasher.Add(std::string_view(buffer.data(), size_t(in.gcount())));
  // bad() tells a read error apart from the plain end of the file, which only sets eof and fail.
  if (in.bad()) return std::nullopt;
  return hasher.Finish();
}

std::string SignedMessage(const Digest& digest) {
  // The signed bytes are the prefix followed by the raw digest bytes, not their hex.
  return std::string(kSignedPrefix) + std::string(reinterpret_cast<const char*>(digest.data()), digest.size());
}

std::optional<KeyId> KeyIdOf(const PublicKey& key) {
  Hasher hasher;
  hasher.Add(std::string_view(reinterpret_cast<const char*>(key.data()), key.size()));
  const std::optional<Digest> digest = hasher.Finish();
  if (!digest) return std::nullopt;
  KeyId id;
  // A key's id is the first id.size() bytes of its SHA-256.
  std::copy_n(digest->begin(), id.size(), id.begin());
  return id;
}

bool Verify(const Digest& digest, const SignatureFile& file, std::span<const PublicKey> keys) {
  const std::string message = SignedMessage(digest);
  for (const PublicKey& key : keys) {
    // Only keys whose id matches are tried; a key whose hash failed gives nullopt, which never
    // equals the file's id.
    if (KeyIdOf(key) != std::optional<KeyId>(file.keyId)) continue;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pkey(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.data(), key.size()), EVP_PKEY_free);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // A key OpenSSL cannot load is skipped, and the next one is tried. Ed25519 takes no digest
    // here and verifies the whole message in one call.
    if (!pkey || !ctx || !Ok(EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()))) continue;
    if (Ok(EVP_DigestVerify(ctx.get(), file.signature.data(), file.signature.size(),
                            reinterpret_cast<const unsigned char*>(message.data()), message.size())))
      return true;
  }
  return false;
}

bool IsSignedFile(const std::string& strPath, std::string_view signatureText, std::span<const PublicKey> keys,
                  Digest* pDigest) {
  const std::optional<Digest> digest = DigestOfFile(strPath);
  if (!digest) return false;
  // The digest is handed out even when the signature does not verify.
  if (pDigest) *pDigest = *digest;
  const std::optional<SignatureFile> file = ReadSignatureFile(signatureText);
  return file && Verify(*digest, *file, keys);
}

std::string HexOf(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (const std::uint8_t b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

std::optional<std::array<std::uint8_t, 32>> FromHex32(std::string_view text) {
  std::array<std::uint8_t, 32> bytes{};
  // 64 hex characters for 32 bytes, in either case.
  if (text.size() != 2 * bytes.size()) return std::nullopt;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const int hi = HexValue(text[2 * i], true);
    const int lo = HexValue(text[2 * i + 1], true);
    if (hi < 0 || lo < 0) return std::nullopt;
    bytes[i] = std::uint8_t(hi << 4 | lo);
  }
  return bytes;
}

}  // namespace qsign
