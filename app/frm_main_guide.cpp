// SPDX-License-Identifier: GPL-3.0-or-later
// The programme guides: fetched anew at start-up on a thread of their own when their
// index is missing or old, read for the selected channel into the status bar, listed
// in the Programme Guide dialog, and shown a channel at a time in the Guide window.
#include <QDateTime>
#include <QLocale>
#include <QItemSelectionModel>
#include <QTimer>
#include <QTimeZone>
#include <algorithm>
#include <stdexcept>

#include "app/channel_model.h"
#include "app/frm_guide.h"
#include "app/frm_guides.h"
#include "app/frm_main.h"
#include "app/frm_play.h"
#include "app/guide_refresh.h"
#include "app/guide_shelf.h"
#include "lang/mlang.h"
#include "platform/core/paths.h"
#include "platform/core/text.h"
#include "platform/ui/ui.h"
#include "skin/controls.h"

namespace {

// Now and next move on at a programme's end; a check this often keeps them close.
constexpr int kGuideTickMs = 30 * 1000;

// A status bar label named name that starts with no text.
TLabel* StatusLabel(const char* name, QWidget* parent) {
  auto* label = new TLabel(name, "", parent);
  // However long the text, the window keeps its size: the label cuts it short and its
  // hint shows it whole.
  label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  label->setMinimumWidth(0);
  return label;
}

// The same text goes to the label and to its plain tooltip, so a text the label cuts short can
// still be read whole by hovering; an empty text is passed to both.
void SetStatusText(TLabel* label, const std::string& text) {
  label->setText(qtext::ToQ(text));
  qui::SetPlainToolTip(label, qtext::ToQ(text));
}

}  // namespace

// The two labels share the status bar with stretch 3 and 2. The timer starts here and runs every
// 30 seconds for the window's life. Every handler is connected through On, so it runs inside the
// error guard and FormDestroy detaches it.
void TfrmMain::SetUpGuides() {
  lblGuideNow = StatusLabel("lblGuideNow", suiStatusBar);
  lblGuideLoad = StatusLabel("lblGuideLoad", suiStatusBar);
  suiStatusBar->addWidget(lblGuideNow, 3);
  suiStatusBar->addWidget(lblGuideLoad, 2);
  guideRefresh = new TGuideRefresh(this);
  tmrGuide = new QTimer(this);
  tmrGuide->setInterval(kGuideTickMs);
  tmrGuide->start();

  // Each tick redraws now/next in the status bar and in each player window made so far; empty
  // slots are null and skipped.
  On(tmrGuide, &QTimer::timeout, [this] {
    ShowGuideNow();
    for (TfrmPlay* w : frmPlay)
      if (w) w->ShowProgramme();
  });
  // A new selection, a new focused row and a refilled list can each change SelectedRecord, so each
  // one redraws now/next.
  On(lvTVList->selectionModel(), &QItemSelectionModel::selectionChanged, [this] { ShowGuideNow(); });
  On(lvTVList->selectionModel(), &QItemSelectionModel::currentChanged, [this] { ShowGuideNow(); });
  On(channelModel, &QAbstractItemModel::modelReset, [this] { ShowGuideNow(); });
  On(mniGuides, &QAction::triggered, [this] { mniGuidesClick(); });
  On(mniPopGuide, &QAction::triggered, [this] {
    if (const tagTV_ITEM* item = SelectedRecord()) ShowGuide(*item);
  });
  // nth is the job's index in guideJobs, counted from 0. The dialog's rows are rebuilt only when a
  // new job starts, not for every chunk received. For example, nth 0, count 3 and received 2048000
  // give "1", "3" and "2000" (KiB). The fourth argument is not used.
  On(guideRefresh, &TGuideRefresh::Progress, [this](int nth, int count, qint64 received, qint64) {
    if (nth != nGuideJob) {
      nGuideJob = nth;
      ShowGuideRows();
    }
    SetStatusText(lblGuideLoad, qtext::FormatText(MLang->GetResString("strGuideLoading"),
                                                  {std::to_string(nth + 1), std::to_string(count),
                                                   std::to_string(received / 1024)}));
  });
  // On success the failure is forgotten and the guide's index is reopened, so now/next reads the
  // new data. On failure the reason is kept by address for the dialog's rows and stays in the
  // status bar.
  On(guideRefresh, &TGuideRefresh::Loaded, [this](const QString& address, bool ok, const QString& reason, qulonglong) {
    const std::string where = qtext::FromQ(address);
    if (ok) {
      guideFailures.erase(where);
      guides->Reopen(where);
      ShowGuideNow();
      SetStatusText(lblGuideLoad, "");
    } else {
      guideFailures[where] = qtext::FromQ(reason);
      SetStatusText(lblGuideLoad,
                    qtext::FormatText(MLang->GetResString("strGuideFailed"), {where, qtext::FromQ(reason)}));
    }
    ShowGuideRows();
  });
  // No job is loading any more, so no row says it is being loaded.
  On(guideRefresh, &TGuideRefresh::Finished, [this] {
    guideJobs.clear();
    nGuideJob = -1;
    ShowGuideRows();
  });
}

// Without a data folder, guides stays null, and every guide command then shows nothing. The shelf
// is made anew on each call, and the indexes already on disk are read before any fetch.
void TfrmMain::RefreshGuides() {
  const std::string folder = qpaths::DataDir();
  if (folder.empty()) return;
  guides = std::make_unique<GuideShelf>(folder + "libs/");
  guides->Load();
  ShowGuideNow();
  FetchStaleGuides();
}

// guideJobs is set before the empty check, so it is emptied when nothing is stale. nGuideJob goes
// back to -1, so no row says loading until the first Progress. Each job pairs an address with its
// index file; the texts give the refresh's errors in the user's language.
void TfrmMain::FetchStaleGuides() {
  std::vector<TGuideRefresh::Job> jobs;
  guideJobs = guides->StaleAddresses(GuideClock());
  nGuideJob = -1;
  for (const std::string& address : guideJobs) jobs.push_back({address, guides->IndexFile(address)});
  if (jobs.empty()) return;
  TGuideRefresh::Texts texts;
  texts.unsupported = MLang->GetResString("strGuideUnsupported");
  texts.unreadable = MLang->GetResString("strGuideUnreadable");
  texts.tooLarge = MLang->GetResString("strGuideTooLarge");
  guideRefresh->Start(std::move(jobs), std::move(texts));
}

// A zero nGuideClock means no test time is set.
std::int64_t TfrmMain::GuideClock() const {
  return nGuideClock != 0 ? nGuideClock : QDateTime::currentSecsSinceEpoch();
}

// The label is null before SetUpGuides and guides is null before RefreshGuides; with no selection
// or no guides the line is cleared.
void TfrmMain::ShowGuideNow() {
  const tagTV_ITEM* item = SelectedRecord();
  if (!lblGuideNow) return;
  if (!item || !guides) {
    SetStatusText(lblGuideNow, "");
    return;
  }
  GuideTexts texts;
  texts.now = MLang->GetResString("strGuideNow");
  texts.nowOpen = MLang->GetResString("strGuideNowOpen");
  texts.next = MLang->GetResString("strGuideNext");
  SetStatusText(lblGuideNow, guides->NowNextText(*item, GuideClock(), texts, QTimeZone::systemTimeZone()));
}

std::string TfrmMain::ProgrammeNow(const tagTV_ITEM& item) const {
  if (!guides) return {};
  const qguide::NowNext nn = guides->NowAndNext(item, GuideClock());
  return nn.now ? std::string(nn.now->title) : std::string();
}

// Every address gets a row that says "never" until its index has a status; then the row shows the
// build time in the locale's short format and the programme count. The row at position nGuideJob
// of guideJobs says loading instead; otherwise a recorded failure replaces the time.
std::vector<TfrmGuides::Row> TfrmMain::GuideRows() const {
  std::vector<TfrmGuides::Row> rows;
  if (!guides) return rows;
  const QLocale locale;
  for (const std::string& address : guides->Addresses()) {
    TfrmGuides::Row row{address, MLang->GetResString("strGuideNever"), ""};
    if (const auto status = guides->Status(address)) {
      row.loaded = qtext::FromQ(locale.toString(QDateTime::fromSecsSinceEpoch(status->builtAt), QLocale::ShortFormat));
      row.programmes = qtext::FromQ(locale.toString(qulonglong(status->programmes)));
    }
    const auto job = std::find(guideJobs.begin(), guideJobs.end(), address);
    if (job != guideJobs.end() && job - guideJobs.begin() == nGuideJob)
      row.loaded = MLang->GetResString("strGuideLoadingNow");
    else if (const auto failed = guideFailures.find(address); failed != guideFailures.end())
      row.loaded = qtext::FormatText(MLang->GetResString("strGuideLoadFailed"), failed->second);
    rows.push_back(std::move(row));
  }
  return rows;
}

// A hidden dialog is left alone; mniGuidesClick fills it with fresh rows when it shows it.
void TfrmMain::ShowGuideRows() {
  if (frmGuides && frmGuides->isVisible()) frmGuides->SetRows(GuideRows());
}

// The add and remove signals are connected once, when the dialog is made, and each runs inside
// qui::Guard, so a change that fails ends in a message box.
void TfrmMain::mniGuidesClick() {
  if (!guides) RefreshGuides();
  if (!frmGuides) {
    frmGuides = new TfrmGuides(this);
    connect(frmGuides, &TfrmGuides::AddAddress, this,
            [this](const std::string& address) { qui::Guard([&] { ChangeGuides(address, true); }); });
    connect(frmGuides, &TfrmGuides::RemoveAddress, this,
            [this](const std::string& address) { qui::Guard([&] { ChangeGuides(address, false); }); });
  }
  frmGuides->Show(GuideRows());
}

// When the guides list cannot be written, the error names the file and nothing else changes.
void TfrmMain::ChangeGuides(const std::string& address, bool add) {
  if (!guides) return;
  if (!(add ? guides->Add(address) : guides->Remove(address)))
    throw std::runtime_error(qtext::FormatText(MLang->GetResString("strGuideNotSaved"), qpaths::DataDir() + "libs/guides.txt"));
  guideFailures.erase(address);
  // A new guide is fetched at once; a fetch of a removed one must not bring its index back.
  if (add || std::find(guideJobs.begin(), guideJobs.end(), address) != guideJobs.end()) FetchStaleGuides();
  ShowGuideNow();
  ShowGuideRows();
}

// When the guides still cannot be loaded, the window shows the channel with no programmes.
void TfrmMain::ShowGuide(const tagTV_ITEM& item) {
  if (!guides) RefreshGuides();
  if (!frmGuide) frmGuide = new TfrmGuide(this);
  frmGuide->ShowChannel(item.strName, guides ? guides->ProgrammesFrom(item, GuideClock()) : std::vector<GuideProgramme>{},
                        QTimeZone::systemTimeZone());
}
