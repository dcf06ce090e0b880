// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The maker's side of the update's signatures (app/update/signature.h): the private key,
// kept in a PEM file (PKCS#8) that only its owner may read, and the signing of a file.
// Errors are thrown as std::runtime_error with the text to show.
#include <memory>
#include <string>

#include "app/update/signature.h"

namespace qsigner {

// "$XDG_CONFIG_HOME/quillon-sign/maker.key", else "$HOME/.config/quillon-sign/maker.key":
// the maker's own account, never a working copy of the source.
std::string DefaultKeyPath();

class PrivateKey {
 public:
  // A new Ed25519 key from OpenSSL's random source.
  static PrivateKey Generate();
  static PrivateKey Load(const std::string& strPath);

  PrivateKey(PrivateKey&&) noexcept;
  PrivateKey& operator=(PrivateKey&&) noexcept;
  ~PrivateKey();

  // Writes the key to a new file, mode 0600, making its folder (mode 0700) when
  // missing; an existing file is never replaced.
  void Save(const std::string& strPath) const;
  qsign::PublicKey Public() const;
  // The signature of a file of this digest, with this key's id.
  qsign::SignatureFile Sign(const qsign::Digest& digest) const;

 private:
  struct Key;
  explicit PrivateKey(std::unique_ptr<Key> key);
  std::unique_ptr<Key> key;
};

}  // namespace qsigner
