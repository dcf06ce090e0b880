// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/update/update.h"

#include <QCoreApplication>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "app/update/installer.h"
#include "net/maker_site.h"
#include "platform/core/paths.h"
#include "platform/core/profile.h"

namespace {

constexpr char kCaption[] = "dazozodev";
constexpr char kInfo[] = "UpdateInfo";
constexpr char kSignatureSuffix[] = ".sig";

// The archive and its description are bounded: a host that never stops sending can
// neither fill the disk nor hold the update for ever.
qnet::THttpOptions DownloadOptions() {
  qnet::THttpOptions options;
  options.nMaxBytes = std::int64_t(512) << 20;
  options.nTotalTimeoutSec = 10 * 60;
  return options;
}

}  // namespace

// What the thread and the GUI thread share. It outlives the TUpdate, so a message box
// still open when the owner goes has something to report its closing to.
struct TUpdate::TShared {
  std::mutex mutex;
  std::condition_variable changed;
  std::atomic<bool> bCancelled{false};
  bool bShown = false;
};

TUpdate::TUpdate(bool bCreateSuspended, QObject* pOwner)
    : QThread(pOwner),
      pShared(std::make_shared<TShared>()),
      strExePath(qpaths::ExePath()),
      strMakerSite(qmaker::kSite),
      makerKeys(qsign::MakerKeys().begin(), qsign::MakerKeys().end()) {
  if (pOwner) pHttp = std::make_unique<qnet::THttpClient>(&pShared->bCancelled, DownloadOptions());
  connect(this, &QThread::finished, this, &QObject::deleteLater);
  if (!bCreateSuspended) start();
}

TUpdate::~TUpdate() {
  Cancel();
  wait();
}

void TUpdate::SetShowMessage(TShowMessage fnShow) { fnShowMessage = std::move(fnShow); }

void TUpdate::SetMakerSite(const std::string& strSite) { strMakerSite = strSite; }

void TUpdate::SetHttpOptions(const qnet::THttpOptions& options) {
  if (pHttp) pHttp->options = options;
}

void TUpdate::SetMakerKeys(std::vector<qsign::PublicKey> keys) { makerKeys = std::move(keys); }

void TUpdate::SetNotSignedText(const std::string& strText) { strNotSigned = strText; }

void TUpdate::Start(int nJob) {
  this->nJob = nJob;
  start();
}

void TUpdate::run() { Execute(); }

void TUpdate::Execute() {
  if (nJob != 1) return;
  const bool bResult = RunUpdate();
  if (!Cancelled()) ShowResult(bResult);
}

void TUpdate::Cancel() {
  {
    std::lock_guard<std::mutex> lock(pShared->mutex);
    pShared->bCancelled = true;
  }
  pShared->changed.notify_all();
}

bool TUpdate::Cancelled() const { return pShared->bCancelled; }

bool TUpdate::Download(const std::string& strUrl, const std::string& strFile) {
  return pHttp && !Cancelled() && pHttp->GetToFile(strUrl, strFile);
}

bool TUpdate::IsSigned(const std::string& strUrl, const std::string& strFile, qsign::Digest* pDigest) {
  // The signature is read into memory, and a reply longer than a signature file is cut
  // off there: the reader refuses it whatever follows.
  std::string strSignature;
  const bool bFetched = pHttp && !Cancelled() && pHttp->Get(strUrl + kSignatureSuffix, [&](std::string_view bytes) {
    if (strSignature.size() + bytes.size() > qsign::kSignatureFileSize) return false;
    strSignature.append(bytes);
    return true;
  });
  return bFetched && qsign::IsSignedFile(strFile, strSignature, makerKeys, pDigest);
}

void TUpdate::ShowResult(bool bResult) {
  if (!fnShowMessage) return;
  const std::string strText = bNotSigned ? strNotSigned : bResult ? "OK" : "FALSE";
  QCoreApplication* pApp = QCoreApplication::instance();
  if (!pApp || QThread::currentThread() == pApp->thread()) {
    fnShowMessage(strText, kCaption);
    return;
  }
  std::shared_ptr<TShared> shared = pShared;
  QMetaObject::invokeMethod(
      pApp,
      [shared, fnShow = fnShowMessage, strText] {
        if (!shared->bCancelled) fnShow(strText, kCaption);
        {
          std::lock_guard<std::mutex> lock(shared->mutex);
          shared->bShown = true;
        }
        shared->changed.notify_all();
      },
      Qt::QueuedConnection);
  std::unique_lock<std::mutex> lock(shared->mutex);
  shared->changed.wait(lock, [&] { return shared->bShown || shared->bCancelled; });
}

bool TUpdate::RunUpdate() {
  bNotSigned = false;
  // The program's data folder: beside the executable, or the user's own in an
  // installation, where the package manager, not the update, replaces the program.
  std::string strFolder = qpaths::DataDir();
  if (strFolder.empty()) return false;
  strFolder.pop_back();
  const std::string strLocal = strFolder + "/update.ini";
  const std::string strRemote = strFolder + "/Update/update.ini";
  const std::string strZip = strFolder + "/Update/update.zip";
  qpaths::ForceDirectories(strFolder + "/Update");

  const std::string strIniUrl = qprofile::GetPrivateProfileString(
      kInfo, "UpdateINI", strMakerSite + std::string(qmaker::kUpdateIniPath), strLocal);
  if (strIniUrl.empty() || !Download(strIniUrl, strRemote)) return false;
  // Nothing of a description is read before its signature holds.
  if (!IsSigned(strIniUrl, strRemote)) {
    bNotSigned = !Cancelled();
    return false;
  }

  const int nCount = qprofile::GetPrivateProfileInt(kInfo, "UpdateItemCount", 0, strRemote);
  if (nCount <= 0) return false;
  std::vector<std::string> items;
  for (int j = 0; j < nCount; ++j) {
    if (Cancelled()) return false;
    std::string strItem =
        qprofile::GetPrivateProfileString(kInfo, "UpdateItem[" + std::to_string(j) + "]", "", strRemote);
    if (!strItem.empty()) items.push_back(std::move(strItem));
  }

  const std::string strDefaultZip = strMakerSite + std::string(qmaker::kUpdateZipPath);
  for (const std::string& strItem : items) {
    const int nRemote = qprofile::GetPrivateProfileInt(strItem, "Ver", 0, strRemote);
    const int nLocal = qprofile::GetPrivateProfileInt(strItem, "Ver", 0, strLocal);
    if (nLocal >= nRemote) continue;
    const std::string strData = qprofile::GetPrivateProfileString(strItem, "Data", strDefaultZip, strRemote);
    if (strData.empty()) continue;
    if (!Download(strData, strZip)) return false;
    // The archive must be signed and be the very one the signed description names.
    const std::optional<qsign::Digest> named =
        qsign::FromHex32(qprofile::GetPrivateProfileString(strItem, "SHA256", "", strRemote));
    qsign::Digest digest{};
    if (!IsSigned(strData, strZip, &digest) || !named || digest != *named) {
      bNotSigned = !Cancelled();
      return false;
    }
    // One item that fails to install does not stop the others; one installed whole is
    // not installed again, nor an older one over it.
    if (InstallArchive(strZip, strFolder))
      qprofile::WritePrivateProfileString(strItem, "Ver", std::to_string(nRemote), strLocal);
  }
  return true;
}

bool TUpdate::InstallArchive(const std::string& strZipFile, const std::string& strFolder) {
  const bool bExeInFolder = qpaths::DirPart(strExePath) == strFolder + "/";
  return qupdate::InstallArchive(strZipFile, strFolder, bExeInFolder ? strExePath : std::string());
}
