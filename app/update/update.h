// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TUpdate: the live-update thread. It fetches the update description named beside the
// executable, installs every item whose version is newer than the one recorded there,
// and reports "OK" or "FALSE" in a message box that the GUI thread shows for it. The
// thread touches no widget.
//
// Only what the maker signed is installed (app/update/signature.h): the description and
// every archive come with a signature at their address with ".sig" appended, and an
// item's archive must be the one whose SHA-256 the signed description gives it
// ("SHA256=" beside "Ver=" and "Data="), so an older archive, though signed, is not
// taken for a newer one. Once an item is installed whole, its version is recorded in
// the local description, so an older description served again finds nothing newer.
// A description or archive that fails the check ends the run, its box saying kNotSigned
// (or the text set in its place) instead of "FALSE"; nothing of it is unpacked.
//
// The main window's "Live Update" command:
//   auto* pUpdate = new TUpdate(true, this);
//   pUpdate->SetShowMessage(<shows a box with one OK button, no icon>);
//   pUpdate->Start(1);
// and keeps no reference: the thread deletes itself when it ends. When the owner goes
// first, it takes the thread with it: a running transfer is cancelled, an install
// under way is finished, and the thread ends without its box.
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/update/signature.h"
#include "net/http_client.h"

class TUpdate : public QThread {
  Q_OBJECT

 public:
  // The box's text when the run met a description or archive the maker did not sign;
  // the main window gives it in the user's language.
  static constexpr char kNotSigned[] = "The update is not signed by the maker and was not installed.";

  // Shows a message box and returns when it is closed. Called on the GUI thread, so
  // it may use widgets directly; the update thread waits meanwhile.
  using TShowMessage = std::function<void(const std::string& strText, const std::string& strCaption)>;

  // Without an owner the thread has no HTTP client, and every run fails.
  TUpdate(bool bCreateSuspended, QObject* pOwner);
  ~TUpdate() override;

  // Without one, the run ends without a box.
  void SetShowMessage(TShowMessage fnShow);
  // The maker's site that the default addresses are built from.
  void SetMakerSite(const std::string& strSite);
  // Replaces the client's options, its caps included (512 MB and 10 minutes a download).
  void SetHttpOptions(const qnet::THttpOptions& options);
  // The keys whose signatures are accepted; the maker's (qsign::MakerKeys) unless set.
  void SetMakerKeys(std::vector<qsign::PublicKey> keys);
  // The text shown for a run that met something not signed, kNotSigned unless set.
  void SetNotSignedText(const std::string& strText);

  // Stores the job and starts the thread: 1 checks and installs updates, anything
  // else does nothing.
  void Start(int nJob);
  // The thread's body: the run, then its message box, whose closing ends the thread.
  void Execute();
  // The whole check and install; false when no description could be had, a download
  // failed or something was not signed.
  bool RunUpdate();
  // Whether the last run ended at a description or archive without the maker's signature.
  bool NotSigned() const { return bNotSigned; }
  // Installs one downloaded archive into the folder through a staging folder, so that
  // a crash leaves the old or the new program; an executable the archive replaces is
  // kept as "<name>.bak" (see qupdate::InstallArchive).
  bool InstallArchive(const std::string& strZipFile, const std::string& strFolder);

 protected:
  void run() override;

 private:
  struct TShared;

  void Cancel();
  bool Cancelled() const;
  bool Download(const std::string& strUrl, const std::string& strFile);
  // Whether the file downloaded from the address is signed by one of the keys; its
  // digest receives the file's SHA-256.
  bool IsSigned(const std::string& strUrl, const std::string& strFile, qsign::Digest* pDigest = nullptr);
  void ShowResult(bool bResult);

  std::shared_ptr<TShared> pShared;
  std::unique_ptr<qnet::THttpClient> pHttp;
  std::atomic<int> nJob{0};
  // Taken once: replacing the executable renames the running program's file.
  std::string strExePath;
  std::string strMakerSite;
  std::vector<qsign::PublicKey> makerKeys;
  std::string strNotSigned = kNotSigned;
  bool bNotSigned = false;
  TShowMessage fnShowMessage;
};
