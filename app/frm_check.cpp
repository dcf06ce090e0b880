// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/frm_check.h"

#include <QBoxLayout>
#include <QProgressBar>
#include <QSpinBox>
#include <unistd.h>

#include <ctime>

#include "app/dialog_layout.h"
#include "app/frm_main.h"
#include "lang/mlang.h"
#include "library/list_mag.h"
#include "platform/core/paths.h"
#include "platform/core/text.h"
#include "platform/ui/ui.h"
#include "skin/controls.h"
#include "skin/file_theme.h"
#include "skin/theme_manager.h"

namespace {

// The dialog's fixed client size, and the least size FitToCaption gives each of the two buttons.
constexpr int kClientWidth = 420;
constexpr int kClientHeight = 170;
constexpr int kButtonWidth = 73;
constexpr int kButtonHeight = 25;
// A line of the checker longer than this is no line of its own.
constexpr qsizetype kMaxLine = 64 * 1024;
// Added to the checker's niceness, so it runs at a lower priority than the window.
constexpr int kChildNice = 10;

// Default texts by key for the language object; FormatText fills each %s in order, so
// strCheckProgress takes the checked, total, alive and dead counts.
const TMLang::Names kMessages = {
    "strCheckReady=%s channels to check.",
    "strCheckProgress=Checked %s of %s: %s alive, %s dead",
    "strCheckLeft=about %s left",
    "strCheckEstimating=working out the time left",
    "strCheckDone=Done: %s alive, %s dead.",
    "strCheckCancelled=Cancelled after %s of %s channels.",
    "strCheckNoTool=The channel checker could not be started: %s",
    "strCheckFailed=The channel checker stopped: %s",
};

// A spin box bounded to low..high and starting at value, named so the language file can ignore it.
QSpinBox* Limit(const char* name, int low, int high, int value, QWidget* parent) {
  auto* box = new QSpinBox(parent);
  box->setObjectName(name);
  box->setRange(low, high);
  box->setValue(value);
  return box;
}

// Minutes and two-digit seconds: 125 gives "2:05", 600 gives "10:00".
std::string Clock(qint64 seconds) {
  return std::to_string(seconds / 60) + ":" + (seconds % 60 < 10 ? "0" : "") + std::to_string(seconds % 60);
}

}  // namespace

TfrmCheck::TfrmCheck(QWidget* parent) : QDialog(parent) {
  setObjectName("frmCheck");
  setWindowTitle("Check Channels");
  setFont(QFont("MS Sans Serif", 8));
  setFixedSize(kClientWidth, kClientHeight);
  // The main window stays in use; only one check runs at a time.
  setModal(false);

  CreateComponents();
  CreateLanguage();
  dlg::FitToCaption(btnStart, kButtonWidth, kButtonHeight);
  dlg::FitToCaption(btnCancel, kButtonWidth, kButtonHeight);

  tmrProgress.setInterval(1000);
  connect(&tmrProgress, &QTimer::timeout, this, [this] { ShowProgress(); });
  connect(&process, &QProcess::readyReadStandardOutput, this, [this] { qui::Guard([this] { ReadLines(); }); });
  connect(&process, &QProcess::finished, this, [this] { qui::Guard([this] { ProcessEnded(); }); });
  // Only a failed start is handled here, as Qt then emits no finished; every other ending goes
  // through ProcessEnded.
  connect(&process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
    if (error != QProcess::FailedToStart) return;
    SetRunning(false);
    qui::MessageBox(this, qtext::FormatText(Text("strCheckNoTool"), qtext::FromQ(process.errorString())),
                    qtext::FromQ(windowTitle()), qui::Icon::Error);
    emit Finished(false);
  });
  // Eight players decoding at once must not take the processor from the window.
  process.setChildProcessModifier([] { (void)nice(kChildNice); });
  // The modifier above runs in the child before the checker starts, so only the child is lowered;
  // the result of nice is ignored.
  qui::OnCommand(btnStart, &QPushButton::clicked, this, [this] { btnStartClick(); });
  qui::OnCommand(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
}

// Disconnects first, so killing the child calls no handler of a dialog being destroyed, then waits
// up to a second for it to end.
TfrmCheck::~TfrmCheck() {
  process.disconnect(this);
  if (Running()) {
    process.kill();
    process.waitForFinished(1000);
  }
}

void TfrmCheck::CreateComponents() {
  QVBoxLayout* panel = dlg::MakeFixedFrame(this, frmSui, imgPal1);
  auto* limits = dlg::Bare(new QHBoxLayout);
  limits->setSpacing(6);
  panel->addLayout(limits);
  lblJobs = new TLabel("lblJobs", "At &once", imgPal1);
  // Up to 64 at once (8 by default), 16 per server (2), and a time-out of up to 120 seconds (10);
  // each is passed to the checker at start.
  speJobs = Limit("speJobs", 1, 64, 8, imgPal1);
  lblPerHost = new TLabel("lblPerHost", "Per &server", imgPal1);
  spePerHost = Limit("spePerHost", 1, 16, 2, imgPal1);
  lblTimeout = new TLabel("lblTimeout", "&Time-out (s)", imgPal1);
  speTimeout = Limit("speTimeout", 1, 120, 10, imgPal1);
  // Each label is its box's buddy, so its '&' key moves the focus there.
  for (auto [label, box] : {std::pair{lblJobs, speJobs}, {lblPerHost, spePerHost}, {lblTimeout, speTimeout}}) {
    label->setBuddy(box);
    limits->addWidget(label);
    limits->addWidget(box);
    limits->addSpacing(6);
  }
  limits->addStretch(1);

  panel->addSpacing(12);
  pbCheck = new QProgressBar(imgPal1);
  pbCheck->setObjectName("pbCheck");
  pbCheck->setTextVisible(false);
  pbCheck->setFixedHeight(12);
  panel->addWidget(pbCheck);
  panel->addSpacing(4);
  lblProgress = new TLabel("lblProgress", "", imgPal1);
  panel->addWidget(lblProgress);

  btnStart = new TsuiButton("btnStart", "&Start", imgPal1);
  btnCancel = new TsuiButton("btnCancel", "&Cancel", imgPal1);
  dlg::AddButtonRow(panel, {btnStart, btnCancel});
  dlg::MakeLook(this, "suiTMCheck", {"frmSui", "btnStart", "btnCancel"}, TsuiUIStyle::DeepBlue, suiTMCheck,
                suiFileTheme);
}

void TfrmCheck::CreateLanguage() {
  MLang = new TMLang(this);
  MLang->SetLangFileName("langs/Default.lng");
  MLang->SetAutoCreateMode(true);
  // Controls whose text is set at run time or which have none stay out of the language file.
  MLang->SetIgnoreControls({"imgPal1", "lblProgress", "speJobs", "spePerHost", "speTimeout", "pbCheck"});
  MLang->SetStrList(kMessages);
  qui::Guard([this] { MLang->SetActiveNow(true); });
}

std::string TfrmCheck::Text(const char* key) const { return MLang->GetResString(key); }

// While a check runs, only raises the dialog and drops the new list. The range is at least 1,
// since 0..0 makes a QProgressBar show a busy indicator, and Start stays off for an empty list.
void TfrmCheck::Prepare(std::vector<Channel> channels) {
  if (Running()) {
    raise();
    return;
  }
  if (frmMain) frmMain->LendLook(*suiTMCheck, *suiFileTheme, *MLang);
  channelsToCheck = std::move(channels);
  nChecked = nAlive = 0;
  bCancelled = false;
  SetRunning(false);
  pbCheck->setRange(0, int(std::max<size_t>(channelsToCheck.size(), 1)));
  pbCheck->setValue(0);
  lblProgress->setText(qtext::ToQ(qtext::FormatText(Text("strCheckReady"), std::to_string(channelsToCheck.size()))));
  btnStart->setEnabled(!channelsToCheck.empty());
  dlg::ShowOver(this, frmMain);
}

// Writes the channels to a list file in the scratch directory and starts the checker on it; a
// scratch directory that is not valid or a failed save throws.
void TfrmCheck::btnStartClick() {
  if (Running() || channelsToCheck.empty()) return;
  if (!scratch.isValid()) throw std::runtime_error(qtext::FromQ(scratch.errorString()));
  // The checker reads a list file; one record a location, so a line's place names it.
  const std::string file = qtext::FromQ(scratch.filePath("check.lib"));
  // Removed first so that Load starts from an empty list.
  QFile::remove(qtext::ToQ(file));
  ListMag list;
  list.nGroupMode = ListMag::kNoGroups;
  list.Load(file);
  checkedLocations.clear();
  for (const Channel& c : channelsToCheck) {
    tagTV_ITEM item;
    item.strName = c.name;
    item.strLocation = c.location;
    // Only channels the list takes get a place, so the checker's record i maps to
    // checkedLocations[i], and the total can be less than channelsToCheck.
    if (list.Add(item)) checkedLocations.push_back(c.location);
  }
  if (!list.Save(file)) throw std::runtime_error(list.SaveErrorText());

  nChecked = nAlive = 0;
  bCancelled = false;
  pending.clear();
  pbCheck->setRange(0, int(checkedLocations.size()));
  pbCheck->setValue(0);
  SetRunning(true);
  clock.start();
  ShowProgress();
  // The checker is quillon-lists beside the executable, given the file, --codes and the three
  // limits.
  process.start(qtext::ToQ(qpaths::ExeDir() + "quillon-lists"),
                {"check", qtext::ToQ(file), "--codes", "--jobs", QString::number(speJobs->value()), "--per-host",
                 QString::number(spePerHost->value()), "--timeout", QString::number(speTimeout->value())});
}

// When idle, it hides the dialog; while a check runs, it only kills the child, and ProcessEnded
// then reports the cancel.
void TfrmCheck::btnCancelClick() {
  if (!Running()) {
    hide();
    return;
  }
  // Every check plays inside the one child: ending it ends them all at once.
  bCancelled = true;
  process.kill();
}

// Esc and the frame's close go through Cancel, so a first Esc stops a check and a second hides the
// dialog.
void TfrmCheck::reject() { btnCancelClick(); }

// The limits are locked while a check runs, as the checker already has them; the timer redraws the
// time left each second.
void TfrmCheck::SetRunning(bool running) {
  speJobs->setEnabled(!running);
  spePerHost->setEnabled(!running);
  speTimeout->setEnabled(!running);
  btnStart->setEnabled(!running);
  if (running)
    tmrProgress.start();
  else
    tmrProgress.stop();
}

// Appends what arrived and handles each complete line; the tail after the last '\n' waits for the
// rest. Lines that fail to parse or name an index past checkedLocations are skipped. Each result
// is stamped with the time it arrived, and all of them go out in one ChannelsChecked.
void TfrmCheck::ReadLines() {
  pending += process.readAllStandardOutput();
  std::vector<std::pair<std::string, channels::Health>> results;
  qsizetype start = 0;
  for (qsizetype end; (end = pending.indexOf('\n', start)) >= 0; start = end + 1) {
    const auto line = channels::ParseCheckLine(std::string_view(pending.constData() + start, size_t(end - start)));
    if (!line || line->first >= checkedLocations.size()) continue;
    channels::Health health = line->second;
    health.when = std::time(nullptr);
    ++nChecked;
    if (health.alive) ++nAlive;
    results.emplace_back(checkedLocations[line->first], health);
  }
  pending.remove(0, start);
  // A tail over 64 KiB with no newline is dropped rather than left to grow.
  if (pending.size() > kMaxLine) pending.clear();
  if (!results.empty()) emit ChannelsChecked(results);
  pbCheck->setValue(int(nChecked));
  ShowProgress();
}

// The time left scales the elapsed time by those left over those checked: 30000 ms for 20 of 100
// gives 30000 * 80 / 20 / 1000 = 120 s, "2:00". Before any result it says it is estimating, and
// once all are in, no time is added.
void TfrmCheck::ShowProgress() {
  const size_t total = checkedLocations.size();
  std::string text = qtext::FormatText(Text("strCheckProgress"), {std::to_string(nChecked), std::to_string(total),
                                                                   std::to_string(nAlive),
                                                                   std::to_string(nChecked - nAlive)});
  if (nChecked == 0) {
    text += ", " + Text("strCheckEstimating");
  } else if (nChecked < total) {
    const qint64 left = clock.elapsed() * qint64(total - nChecked) / qint64(nChecked) / 1000;
    text += ", " + qtext::FormatText(Text("strCheckLeft"), Clock(left));
  }
  lblProgress->setText(qtext::ToQ(text));
}

void TfrmCheck::ProcessEnded() {
  // Takes what was left in the pipe first, so the counts are complete.
  ReadLines();
  SetRunning(false);
  const size_t total = checkedLocations.size();
  const std::string alive = std::to_string(nAlive), dead = std::to_string(nChecked - nAlive);
  if (bCancelled) {
    lblProgress->setText(qtext::ToQ(
        qtext::FormatText(Text("strCheckCancelled"), {std::to_string(nChecked), std::to_string(total)})));
  } else if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 || nChecked < total) {
    // A crash, a non-zero exit code or fewer results than locations is a failure; the first 4096
    // bytes of the checker's error output, trimmed, say why, or else the process's own error text.
    const std::string why = qtext::Trim(process.readAllStandardError().left(4096).toStdString());
    lblProgress->setText({});
    qui::MessageBox(this, qtext::FormatText(Text("strCheckFailed"), why.empty() ? qtext::FromQ(process.errorString()) : why),
                    qtext::FromQ(windowTitle()), qui::Icon::Error);
  } else {
    lblProgress->setText(qtext::ToQ(qtext::FormatText(Text("strCheckDone"), {alive, dead})));
  }
  // True only when the check was not cancelled and every location was reported.
  emit Finished(!bCancelled && nChecked == total);
}
