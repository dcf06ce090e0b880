// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/sign/signer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace qsigner {
namespace {

using Pkey = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

// Every error leaves as std::runtime_error carrying the text to show.
[[noreturn]] void Fail(const std::string& strText) { throw std::runtime_error(strText); }

// Reads errno, so it must be called before anything else that can set it.
std::string Why() { return std::strerror(errno); }

}  // namespace

// Owns the OpenSSL key and frees it with EVP_PKEY_free when dropped.
struct PrivateKey::Key {
  explicit Key(EVP_PKEY* p) : pkey(p, EVP_PKEY_free) {}
  Pkey pkey;
};

// An empty variable counts as unset.
std::string DefaultKeyPath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  std::string folder;
  if (config && *config)
    folder = config;
  else if (home && *home)
    folder = std::string(home) + "/.config";
  else
    Fail("Neither XDG_CONFIG_HOME nor HOME is set; name the key file with --key.");
  return folder + "/quillon-sign/maker.key";
}

PrivateKey::PrivateKey(std::unique_ptr<Key> key) : key(std::move(key)) {}
// These are defined here, where Key is complete, since unique_ptr's destructor needs the full
// type.
PrivateKey::PrivateKey(PrivateKey&&) noexcept = default;
PrivateKey& PrivateKey::operator=(PrivateKey&&) noexcept = default;
PrivateKey::~PrivateKey() = default;

PrivateKey PrivateKey::Generate() {
  EVP_PKEY* pkey = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
  if (!pkey) Fail("OpenSSL cannot make an Ed25519 key.");
  return PrivateKey(std::make_unique<Key>(pkey));
}

PrivateKey PrivateKey::Load(const std::string& strPath) {
  std::FILE* f = std::fopen(strPath.c_str(), "rb");
  if (!f) Fail("Cannot read the key " + strPath + ": " + Why() + ".");
  EVP_PKEY* pkey = PEM_read_PrivateKey(f, nullptr, nullptr, nullptr);
  std::fclose(f);
  // The key is wrapped before the check, so a key of another type is freed when Fail throws.
  auto key = std::make_unique<Key>(pkey);
  if (!pkey || EVP_PKEY_get_id(pkey) != EVP_PKEY_ED25519) Fail(strPath + " holds no Ed25519 private key.");
  return PrivateKey(std::move(key));
}

void PrivateKey::Save(const std::string& strPath) const {
  const std::filesystem::path folder = std::filesystem::path(strPath).parent_path();
  std::error_code ec;
  // The mode is set only on a folder made here; an existing folder keeps its own mode.
  if (!folder.empty() && !std::filesystem::exists(folder, ec)) {
    std::filesystem::create_directories(folder, ec);
    if (ec) Fail("Cannot make the folder " + folder.string() + ": " + ec.message() + ".");
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ec);
  }
  // Made for its owner alone from the start: never readable by others, not even briefly.
  const int fd = ::open(strPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0) {
    // O_EXCL makes the open fail with EEXIST when the file is there.
    if (errno == EEXIST) Fail(strPath + " exists already; a key is never written over.");
    Fail("Cannot create the key " + strPath + ": " + Why() + ".");
  }
  std::FILE* f = ::fdopen(fd, "wb");
  // fdopen failed, so the descriptor is still owned here and must be closed.
  if (!f) {
    ::close(fd);
    Fail("Cannot write the key " + strPath + ": " + Why() + ".");
  }
  const bool bWritten = PEM_write_PrivateKey(f, key->pkey.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
  // fclose is checked as well because buffered PEM text may only reach the file then. On any
  // failure the partial file is removed.
  if (std::fclose(f) != 0 || !bWritten) {
    std::remove(strPath.c_str());
    Fail("Cannot write the key " + strPath + ".");
  }
}

qsign::PublicKey PrivateKey::Public() const {
  qsign::PublicKey out{};
  // n goes in as the buffer size and comes back as the key's length; anything but a full PublicKey
  // fails.
  size_t n = out.size();
  if (EVP_PKEY_get_raw_public_key(key->pkey.get(), out.data(), &n) != 1 || n != out.size())
    Fail("OpenSSL cannot give the public key.");
  return out;
}

qsign::SignatureFile PrivateKey::Sign(const qsign::Digest& digest) const {
  // The id comes from the public half, so it matches the .pub written by keygen.
  const std::optional<qsign::KeyId> id = qsign::KeyIdOf(Public());
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  const std::string message = qsign::SignedMessage(digest);
  qsign::SignatureFile file;
  size_t n = file.signature.size();
  // Ed25519 takes no separate digest: Init gets a null message digest, and EVP_DigestSign signs
  // the whole message in one call. What is signed is SignedMessage(digest), not the raw digest.
  if (!id || !ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key->pkey.get()) != 1 ||
      EVP_DigestSign(ctx.get(), file.signature.data(), &n, reinterpret_cast<const unsigned char*>(message.data()),
                     message.size()) != 1 ||
      n != file.signature.size())
    Fail("OpenSSL cannot sign.");
  file.keyId = *id;
  return file;
}

}  // namespace qsigner
