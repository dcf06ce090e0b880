// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TfrmCheck: the Check Channels dialog. It plays the given channels headless through
// `quillon-lists check --codes`, run as a child process from the executable's folder, so
// a stream that brings a player down takes only the child with it, and Cancel is a kill.
// The child's lines arrive through the event loop: the window never waits for a check.
// The results are told through ChannelsChecked as they come, those read together at
// once; Finished follows the last one, or Cancel.
//
//   dialog->Prepare(channels);  // shows the dialog, idle
//   dialog->btnStartClick();    // what Start does
#include <QDialog>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <string>
#include <vector>

#include "channels/channel_health.h"

class QProgressBar;
class QSpinBox;
class TLabel;
class TMLang;
class TPanel;
class TsuiButton;
class TsuiFileTheme;
class TsuiForm;
class TsuiThemeManager;

class TfrmCheck : public QDialog {
  Q_OBJECT
  Q_PROPERTY(QString Caption READ windowTitle WRITE setWindowTitle)

 public:
  struct Channel {
    std::string name;
    std::string location;
  };

  explicit TfrmCheck(QWidget* parent = nullptr);
  ~TfrmCheck() override;

  // Shows the dialog over the main window for these channels, idle; a check under way
  // goes on and the call does nothing.
  void Prepare(std::vector<Channel> channels);
  bool Running() const { return process.state() != QProcess::NotRunning; }

  // Starts the check with the limits the dialog shows.
  void btnStartClick();
  // Stops a check under way at once, else closes the dialog.
  void btnCancelClick();

  // The counts so far.
  size_t Checked() const { return nChecked; }
  size_t Alive() const { return nAlive; }

  // Components, in the order they are created.
  TsuiForm* frmSui;
  TPanel* imgPal1;
  TLabel* lblJobs;
  QSpinBox* speJobs;
  TLabel* lblPerHost;
  QSpinBox* spePerHost;
  TLabel* lblTimeout;
  QSpinBox* speTimeout;
  QProgressBar* pbCheck;
  TLabel* lblProgress;
  TsuiButton* btnStart;
  TsuiButton* btnCancel;
  TsuiThemeManager* suiTMCheck;
  TsuiFileTheme* suiFileTheme;
  TMLang* MLang;

 signals:
  // Results by location, in the order they came.
  void ChannelsChecked(const std::vector<std::pair<std::string, channels::Health>>& results);
  // completed: every channel has its result; false after Cancel or a failed checker.
  void Finished(bool completed);

 protected:
  // Esc and the title bar's close button act as Cancel.
  void reject() override;

 private:
  void CreateComponents();
  void CreateLanguage();
  void SetRunning(bool running);
  void ReadLines();
  void ProcessEnded();
  void ShowProgress();
  std::string Text(const char* key) const;

  std::vector<Channel> channelsToCheck;
  // The locations in the order the checker's list holds them (one per location).
  std::vector<std::string> checkedLocations;
  QProcess process;
  QTemporaryDir scratch;
  QByteArray pending;  // the part of a line read so far
  QElapsedTimer clock;
  QTimer tmrProgress;
  size_t nChecked = 0, nAlive = 0;
  bool bCancelled = false;
};
