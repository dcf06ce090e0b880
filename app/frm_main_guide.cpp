// The programme guides: fetched anew at start-up on a thread of their own when their
// index is missing or old, and read for the selected channel into the status bar.
#include <QDateTime>
#include <QItemSelectionModel>
#include <QTimer>
#include <QTimeZone>

#include "app/channel_model.h"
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

TLabel* StatusLabel(const char* name, QWidget* parent) {
  auto* label = new TLabel(name, "", parent);
  // However long the text, the window keeps its size: the label cuts it short and its
  // hint shows it whole.
  label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  label->setMinimumWidth(0);
  return label;
}

void SetStatusText(TLabel* label, const std::string& text) {
  label->setText(qtext::ToQ(text));
  qui::SetPlainToolTip(label, qtext::ToQ(text));
}

}  // namespace

void TfrmMain::SetUpGuides() {
  lblGuideNow = StatusLabel("lblGuideNow", suiStatusBar);
  lblGuideLoad = StatusLabel("lblGuideLoad", suiStatusBar);
  suiStatusBar->addWidget(lblGuideNow, 3);
  suiStatusBar->addWidget(lblGuideLoad, 2);
  guideRefresh = new TGuideRefresh(this);
  tmrGuide = new QTimer(this);
  tmrGuide->setInterval(kGuideTickMs);
  tmrGuide->start();

  On(tmrGuide, &QTimer::timeout, [this] {
    ShowGuideNow();
    for (TfrmPlay* w : frmPlay)
      if (w) w->ShowProgramme();
  });
  On(lvTVList->selectionModel(), &QItemSelectionModel::selectionChanged, [this] { ShowGuideNow(); });
  On(lvTVList->selectionModel(), &QItemSelectionModel::currentChanged, [this] { ShowGuideNow(); });
  On(channelModel, &QAbstractItemModel::modelReset, [this] { ShowGuideNow(); });
  On(guideRefresh, &TGuideRefresh::Progress, [this](int nth, int count, qint64 received, qint64) {
    SetStatusText(lblGuideLoad, qtext::FormatText(MLang->GetResString("strGuideLoading"),
                                                  {std::to_string(nth + 1), std::to_string(count),
                                                   std::to_string(received / 1024)}));
  });
  On(guideRefresh, &TGuideRefresh::Loaded, [this](const QString& address, bool ok, const QString& reason, qulonglong) {
    if (ok) {
      guides->Reopen(qtext::FromQ(address));
      ShowGuideNow();
      SetStatusText(lblGuideLoad, "");
      return;
    }
    SetStatusText(lblGuideLoad, qtext::FormatText(MLang->GetResString("strGuideFailed"),
                                                  {qtext::FromQ(address), qtext::FromQ(reason)}));
  });
}

void TfrmMain::RefreshGuides() {
  const std::string folder = qpaths::DataDir();
  if (folder.empty()) return;
  guides = std::make_unique<GuideShelf>(folder + "libs/");
  guides->Load();
  ShowGuideNow();
  std::vector<TGuideRefresh::Job> jobs;
  for (const std::string& address : guides->StaleAddresses(GuideClock()))
    jobs.push_back({address, guides->IndexFile(address)});
  if (jobs.empty()) return;
  TGuideRefresh::Texts texts;
  texts.unsupported = MLang->GetResString("strGuideUnsupported");
  texts.unreadable = MLang->GetResString("strGuideUnreadable");
  texts.tooLarge = MLang->GetResString("strGuideTooLarge");
  guideRefresh->Start(std::move(jobs), std::move(texts));
}

std::int64_t TfrmMain::GuideClock() const {
  return nGuideClock != 0 ? nGuideClock : QDateTime::currentSecsSinceEpoch();
}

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
