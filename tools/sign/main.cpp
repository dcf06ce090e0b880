// SPDX-License-Identifier: GPL-3.0-or-later
// quillon-sign: the maker's keys and signatures for the live update.
#include <fstream>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/update/signature.h"
#include "tools/sign/signer.h"

namespace {

int Usage() {
  std::cerr << "usage: quillon-sign keygen [--key KEY]\n"
               "       quillon-sign sign FILE [--key KEY]\n"
               "       quillon-sign verify FILE [--public KEY.pub]\n"
               "KEY is the private key, by default $XDG_CONFIG_HOME/quillon-sign/maker.key\n"
               "(else ~/.config/quillon-sign/maker.key); KEY.pub is written beside it.\n";
  // 2 means bad usage, kept apart from 1 for a command that failed.
  return 2;
}

// At most nMax bytes of the file; one more means it is too long for what it should be.
std::string ReadBounded(const std::string& strPath, size_t nMax) {
  std::ifstream in(strPath, std::ios::binary);
  if (!in) throw std::runtime_error("Cannot read " + strPath + ".");
  // There is room for one byte past nMax: with nMax 64, a 70-byte file comes back 65 bytes long,
  // which tells the caller the file is too long.
  std::string bytes(nMax + 1, '\0');
  in.read(bytes.data(), std::streamsize(bytes.size()));
  // Only bad() is an error here; the eof and fail flags set by a short read are expected.
  if (in.bad()) throw std::runtime_error("Cannot read " + strPath + ".");
  bytes.resize(size_t(in.gcount()));
  return bytes;
}

void WriteWhole(const std::string& strPath, const std::string& bytes) {
  // trunc replaces an existing file. The flush is checked too, so a write that fails only when
  // buffered bytes go out still throws.
  std::ofstream out(strPath, std::ios::binary | std::ios::trunc);
  if (!out.write(bytes.data(), std::streamsize(bytes.size())) || !out.flush())
    throw std::runtime_error("Cannot write " + strPath + ".");
}

qsign::PublicKey ReadPublicKey(const std::string& strPath) {
  // The bound is two hex digits per key byte plus one newline. Only a single trailing newline is
  // stripped before decoding.
  std::string text = ReadBounded(strPath, 2 * sizeof(qsign::PublicKey) + 1);
  if (!text.empty() && text.back() == '\n') text.pop_back();
  const std::optional<qsign::PublicKey> bytes = qsign::FromHex32(text);
  if (!bytes) throw std::runtime_error(strPath + " holds no public key (64 hex digits).");
  return *bytes;
}

std::string IdText(const qsign::PublicKey& key) {
  const std::optional<qsign::KeyId> id = qsign::KeyIdOf(key);
  if (!id) throw std::runtime_error("OpenSSL cannot hash the public key.");
  return qsign::HexOf(*id);
}

int Keygen(const std::string& strKey) {
  const qsigner::PrivateKey key = qsigner::PrivateKey::Generate();
  const std::string hex = qsign::HexOf(key.Public());
  // Save throws when the key file already exists, before the .pub is written, so an existing pair
  // is left as it was.
  key.Save(strKey);
  WriteWhole(strKey + ".pub", hex + "\n");
  std::cout << "private key " << strKey << " (yours alone: never into the repository)\n"
            << "public key  " << hex << "\n"
            << "key id      " << IdText(key.Public()) << "\n"
            << "The program trusts the key once it is added to app/update/maker_keys.cpp.\n";
  return 0;
}

int Sign(const std::string& strFile, const std::string& strKey) {
  const qsigner::PrivateKey key = qsigner::PrivateKey::Load(strKey);
  const std::optional<qsign::Digest> digest = qsign::DigestOfFile(strFile);
  if (!digest) throw std::runtime_error("Cannot read " + strFile + ".");
  // The signature goes to FILE.sig beside the file.
  WriteWhole(strFile + ".sig", qsign::WriteSignatureFile(key.Sign(*digest)));
  // The line an update description gives the archive it names.
  std::cout << "SHA256=" << qsign::HexOf(*digest) << "\n";
  return 0;
}

int Verify(const std::string& strFile, const std::optional<std::string>& publicKey) {
  // By default the built-in maker keys are used; --public replaces them with that one key.
  std::vector<qsign::PublicKey> keys(qsign::MakerKeys().begin(), qsign::MakerKeys().end());
  if (publicKey) keys = {ReadPublicKey(*publicKey)};
  const std::string text = ReadBounded(strFile + ".sig", qsign::kSignatureFileSize);
  const std::optional<qsign::SignatureFile> file = qsign::ReadSignatureFile(text);
  if (!file) {
    std::cout << strFile << ".sig is no signature file.\n";
    return 1;
  }
  // The raw .sig text and the file are checked against the chosen keys; the parse above only tells
  // a malformed file apart.
  if (!qsign::IsSignedFile(strFile, text, keys)) {
    std::cout << strFile << " is not signed by " << (publicKey ? "that key" : "the maker") << ".\n";
    return 1;
  }
  std::cout << strFile << " is signed by key " << qsign::HexOf(file->keyId) << ".\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage();
  const std::string& command = args[0];
  std::vector<std::string> operands;
  std::optional<std::string> key, publicKey;
  for (size_t i = 1; i < args.size(); ++i) {
    // Each option takes the next argument, and a repeated option keeps the last value. An option
    // at the end with no value falls to the "--" branch and gives usage.
    if ((args[i] == "--key" || args[i] == "--public") && i + 1 < args.size()) {
      (args[i] == "--key" ? key : publicKey) = args[i + 1];
      ++i;
    } else if (args[i].starts_with("--")) {
      return Usage();
    } else {
      operands.push_back(args[i]);
    }
  }
  try {
    // Each command needs its exact operand count and refuses the other command's option. Any
    // mismatch or unknown command reaches Usage below. Exceptions from the commands give exit 1
    // with their text.
    if (command == "keygen" && operands.empty() && !publicKey) return Keygen(key ? *key : qsigner::DefaultKeyPath());
    if (command == "sign" && operands.size() == 1 && !publicKey)
      return Sign(operands[0], key ? *key : qsigner::DefaultKeyPath());
    if (command == "verify" && operands.size() == 1 && !key) return Verify(operands[0], publicKey);
  } catch (const std::exception& e) {
    std::cerr << "quillon-sign: " << e.what() << "\n";
    return 1;
  }
  return Usage();
}
