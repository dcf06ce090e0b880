// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/app/update/test_zip.h"

#include <zip.h>
#include <zlib.h>

uint32_t DosDate(int year, int month, int day, int hour, int minute, int second) {
  // The year counts from 1980 in bits 9 and up, the month in bits 5 to 8, the day in 0 to 4; the
  // time holds hour, minute and seconds halved. DosDate(2021, 6, 15, 10, 30, 20): date
  // (41<<9)|(6<<5)|15 = 21199, time (10<<11)|(30<<5)|10 = 21450.
  const uint32_t date = uint32_t(((year - 1980) << 9) | (month << 5) | day);
  const uint32_t time = uint32_t((hour << 11) | (minute << 5) | (second / 2));
  return (date << 16) | time;
}

bool MakeZip(const std::string& strPath, const std::vector<TestEntry>& entries) {
  zipFile zf = zipOpen(strPath.c_str(), APPEND_STATUS_CREATE);
  if (!zf) return false;
  bool ok = true;
  for (const TestEntry& e : entries) {
    zip_fileinfo fi = {};
    fi.dosDate = e.dwDosDate;
    fi.external_fa = e.dwUnixMode << 16;
    // A non-zero mode marks the entry as made on Unix (host 3, version 2.0), with the mode in the
    // upper 16 bits of the external attributes.
    const uLong madeBy = e.dwUnixMode ? (3u << 8) | 20u : 0u;
    // A bad-CRC entry is written raw and stored, so its bytes go in as they are and the CRC given
    // at close is the real one with its low 16 bits flipped.
    const int raw = e.bBadCrc ? 1 : 0;
    const int method = e.bBadCrc ? 0 : Z_DEFLATED;
    ok = ok && zipOpenNewFileInZip4(zf, e.strName.c_str(), &fi, nullptr, 0, nullptr, 0,
                                    e.strComment.empty() ? nullptr : e.strComment.c_str(), method,
                                    Z_DEFAULT_COMPRESSION, raw, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0,
                                    madeBy, 0) == ZIP_OK;
    ok = ok && zipWriteInFileInZip(zf, e.strData.data(), unsigned(e.strData.size())) == ZIP_OK;
    if (e.bBadCrc) {
      const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(e.strData.data()), uInt(e.strData.size()));
      ok = ok && zipCloseFileInZipRaw(zf, e.strData.size(), crc ^ 0xFFFFu) == ZIP_OK;
    } else {
      ok = ok && zipCloseFileInZip(zf) == ZIP_OK;
    }
  }
  // The archive is closed even after a failed step so that the file is finished; the result is
  // false if any step failed.
  return zipClose(zf, nullptr) == ZIP_OK && ok;
}
