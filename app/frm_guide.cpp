// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/frm_guide.h"

#include <QBoxLayout>
#include <QDateTime>
#include <QHeaderView>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include "app/dialog_layout.h"
#include "app/frm_main.h"
#include "lang/mlang.h"
#include "platform/core/text.h"
#include "platform/ui/ui.h"
#include "skin/controls.h"
#include "skin/file_theme.h"
#include "skin/theme_manager.h"

namespace {

constexpr int kClientWidth = 560;
constexpr int kClientHeight = 440;
constexpr int kButtonWidth = 73;
constexpr int kButtonHeight = 25;
constexpr int kDescHeight = 96;
// A row's programme: its day and its place in the day; days carry -1.
constexpr int kDayRole = Qt::UserRole;
constexpr int kProgrammeRole = Qt::UserRole + 1;

const TMLang::Names kMessages = {
    "strGuideTitle=Guide: %s",
    "strGuideNothing=The programme guides know nothing of this channel yet.",
    "strGuideOpenEnd=from %s",
};

}  // namespace

// The dialog is not modal, so it can stay open beside the main window. The language pass runs
// after the controls exist because it only covers controls made so far. The button is fitted after
// that pass because a translated caption can be longer.
TfrmGuide::TfrmGuide(QWidget* parent) : QDialog(parent) {
  setObjectName("frmGuide");
  setWindowTitle("Guide");
  setFont(QFont("MS Sans Serif", 8));
  setFixedSize(kClientWidth, kClientHeight);
  setModal(false);
  CreateComponents();
  CreateLanguage();
  dlg::FitToCaption(btnClose, kButtonWidth, kButtonHeight);
  // This also fires when ShowChannel sets the first programme as current, which is how the first
  // description appears.
  connect(tvProgrammes, &QTreeWidget::currentItemChanged, this, [this] { ShowDescription(); });
  // Close only hides the window; the next ShowChannel refills it.
  qui::OnCommand(btnClose, &QPushButton::clicked, this, [this] { hide(); });
}

TfrmGuide::~TfrmGuide() = default;

void TfrmGuide::CreateComponents() {
  QVBoxLayout* panel = dlg::MakeFixedFrame(this, frmSui, imgPal1);
  lblChannel = new TLabel("lblChannel", "", imgPal1);
  panel->addWidget(lblChannel);
  panel->addSpacing(4);
  tvProgrammes = new QTreeWidget(imgPal1);
  tvProgrammes->setObjectName("tvProgrammes");
  tvProgrammes->setHeaderLabels({"Time", "Title", "Category"});
  tvProgrammes->setRootIsDecorated(false);
  tvProgrammes->setItemsExpandable(false);
  tvProgrammes->setUniformRowHeights(true);
  // Only the Title column stretches; Time and Category keep the width of their widest text.
  tvProgrammes->header()->setStretchLastSection(false);
  tvProgrammes->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  tvProgrammes->header()->setSectionResizeMode(1, QHeaderView::Stretch);
  tvProgrammes->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
  // The list takes the room the button row's stretch would leave empty.
  panel->addWidget(tvProgrammes, 100);
  panel->addSpacing(6);
  // Descriptions are the guide's bytes: shown as plain text only.
  memDesc = new QPlainTextEdit(imgPal1);
  memDesc->setObjectName("memDesc");
  memDesc->setReadOnly(true);
  memDesc->setFixedHeight(kDescHeight);
  panel->addWidget(memDesc);
  btnClose = new TsuiButton("btnClose", "&Close", imgPal1);
  panel->addSpacing(8);
  dlg::AddButtonRow(panel, {btnClose});
  dlg::MakeLook(this, "suiTMGuide", {"frmSui", "btnClose"}, TsuiUIStyle::DeepBlue, suiTMGuide, suiFileTheme);
}

void TfrmGuide::CreateLanguage() {
  MLang = new TMLang(this);
  MLang->SetLangFileName("langs/Default.lng");
  MLang->SetAutoCreateMode(true);
  MLang->SetIncludeListViewHead(true);
  MLang->SetIncludeListViewItems(false);
  // The channel name and the description are set at run time from guide data, so the language pass
  // must leave them alone.
  MLang->SetIgnoreControls({"imgPal1", "lblChannel", "memDesc"});
  MLang->SetStrList(kMessages);
  qui::Guard([this] { MLang->SetActiveNow(true); });
}

std::string TfrmGuide::Text(const char* key) const { return MLang->GetResString(key); }

void TfrmGuide::ShowChannel(const std::string& name, std::vector<GuideProgramme> programmes, const QTimeZone& zone) {
  // Each showing takes the main window's current skin and language, since either may have changed
  // while the window was closed.
  if (frmMain) frmMain->LendLook(*suiTMGuide, *suiFileTheme, *MLang);
  setWindowTitle(qtext::ToQ(qtext::FormatText(Text("strGuideTitle"), name)));
  lblChannel->setText(qtext::ToQ(name));
  // Rows hold only day and programme indices into days, so days and the rows are rebuilt together;
  // a row from an earlier channel would index the wrong vector.
  days = GroupByDay(std::move(programmes), zone);
  tvProgrammes->clear();
  memDesc->clear();
  // The default locale formats day headers in the user's long date format.
  const QLocale locale;
  QTreeWidgetItem* first = nullptr;
  for (size_t d = 0; d < days.size(); ++d) {
    auto* day = new QTreeWidgetItem(tvProgrammes, {locale.toString(days[d].date, QLocale::LongFormat)});
    day->setFirstColumnSpanned(true);
    // A day row is enabled but not selectable. Day rows can still become current, which is why
    // they carry -1 below.
    day->setFlags(Qt::ItemIsEnabled);
    QFont bold = day->font(0);
    bold.setBold(true);
    day->setFont(0, bold);
    day->setData(0, kDayRole, -1);
    for (size_t p = 0; p < days[d].programmes.size(); ++p) {
      const GuideProgramme& g = days[d].programmes[p];
      const QString start = QDateTime::fromSecsSinceEpoch(g.start, zone).toString("HH:mm");
      // With no known end the cell reads "from 21:00" through strGuideOpenEnd. Otherwise it joins
      // start and stop with an en dash, as in "21:00–22:30", both in the given zone.
      const QString time = g.stop == qguide::kOpenEnd
                               ? qtext::ToQ(qtext::FormatText(Text("strGuideOpenEnd"), qtext::FromQ(start)))
                               : start + QChar(0x2013) + QDateTime::fromSecsSinceEpoch(g.stop, zone).toString("HH:mm");
      QString title = qtext::ToQ(g.title);
      // A subtitle is appended after a colon, e.g. "Film: Part Two".
      if (!g.subTitle.empty()) title += QStringLiteral(": ") + qtext::ToQ(g.subTitle);
      auto* row = new QTreeWidgetItem(day, {time, title, qtext::ToQ(g.category)});
      row->setData(0, kDayRole, int(d));
      row->setData(0, kProgrammeRole, int(p));
      // The first programme of the earliest day is the one selected, whichever day it falls on.
      if (!first) first = row;
    }
    day->setExpanded(true);
  }
  if (first) {
    tvProgrammes->setCurrentItem(first);
  } else {
    memDesc->setPlainText(qtext::ToQ(Text("strGuideNothing")));
  }
  dlg::ShowOver(this, frmMain);
}

void TfrmGuide::ShowDescription() {
  const QTreeWidgetItem* row = tvProgrammes->currentItem();
  // With no current row or a day header, the previous description stays shown.
  if (!row || row->data(0, kDayRole).toInt() < 0) return;
  // The indices are those stored by ShowChannel, valid while days is unchanged.
  const GuideProgramme& p =
      days[size_t(row->data(0, kDayRole).toInt())].programmes[size_t(row->data(0, kProgrammeRole).toInt())];
  memDesc->setPlainText(qtext::ToQ(p.desc));
}
