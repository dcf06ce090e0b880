// SPDX-License-Identifier: GPL-3.0-or-later
// The maker's public keys. To roll a key over, a release carries the new key beside the
// old one; once every installation has that release, the maker signs with the new key
// only, and a later release drops the old one. `quillon-sign keygen` prints a new key.
#include "app/update/signature.h"

namespace qsign {

std::span<const PublicKey> MakerKeys() {
  static constexpr PublicKey kKeys[] = {
      // Key id 295171ad863aa48a.
      KeyFromHex("00c8d366befd6944790ae99f6c8e5d4692bdc99fac6ce1ab506009d21c5095c2"),
  };
  return kKeys;
}

}  // namespace qsign
