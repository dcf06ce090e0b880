// SPDX-License-Identifier: GPL-3.0-or-later
// The channel check: which channels it checks, where its results go, and the removal
// of channels that are surely gone. The rules live in channels/channel_health.h.
#include <QItemSelectionModel>
#include <QTreeWidgetItem>
#include <stdexcept>

#include "app/channel_model.h"
#include "app/frm_check.h"
#include "app/frm_main.h"
#include "channels/channel_filter.h"
#include "lang/mlang.h"
#include "platform/core/paths.h"
#include "platform/core/text.h"
#include "skin/controls.h"

namespace {

// A dead row's texts: readable on the light and the dark skins alike.
const QColor kDeadColor(128, 128, 128);
// The removal question names at most this many channels.
constexpr size_t kNamesListed = 15;

}  // namespace

void TfrmMain::ConnectHealthHandlers() {
  channelModel->SetHealth(&health, [this](const channels::Health& result) { return StatusText(result); }, kDeadColor);
  On(mniCheckChannels, &QAction::triggered, [this] { mniCheckChannelsClick(); });
  On(mniPopCheck, &QAction::triggered, [this] { mniCheckChannelsClick(); });
  On(mniRemoveDead, &QAction::triggered, [this] { mniRemoveDeadClick(); });
}

QString TfrmMain::StatusText(const channels::Health& result) const {
  const channels::StatusText status = channels::StatusOf(result);
  return qtext::ToQ(qtext::FormatText(MLang->GetResString(status.key), status.detail));
}

std::vector<tagTV_ITEM*> TfrmMain::NodeRecords(const QTreeWidgetItem* node) {
  const ListMag* list = ListOfNode(node);
  if (!list) return {};
  return channels::SelectRecords(*list, node->data(0, Qt::UserRole).toInt(), channels::kAllBandwidth, false);
}

std::vector<tagTV_ITEM*> TfrmMain::ChannelsToCheck() {
  const QModelIndexList selected = lvTVList->selectionModel()->selectedRows();
  if (selected.size() < 2) return NodeRecords(SelectedNode());
  std::vector<tagTV_ITEM*> rows;
  for (const QModelIndex& i : selected)
    if (tagTV_ITEM* r = channelModel->Record(i.row())) rows.push_back(r);
  return rows;
}

void TfrmMain::mniCheckChannelsClick() {
  if (!frmCheck) {
    frmCheck = new TfrmCheck(this);
    connect(frmCheck, &TfrmCheck::ChannelsChecked, this,
            [this](const std::vector<std::pair<std::string, channels::Health>>& results) { ChannelsChecked(results); });
    connect(frmCheck, &TfrmCheck::Finished, this, [this] {
      qui::Guard([this] { SaveHealth(); });
      // Working Only hides what the check found dead only now, so rows do not vanish
      // under the pointer while it runs.
      if (cbbBandwidth->currentIndex() == channels::kWorkingOnly) suitempcbbBandwidthSelect();
    });
  }
  if (frmCheck->Running()) {
    frmCheck->raise();
    return;
  }
  std::vector<TfrmCheck::Channel> channels;
  for (const tagTV_ITEM* r : ChannelsToCheck()) channels.push_back({r->strName, r->strLocation});
  frmCheck->Prepare(std::move(channels));
}

void TfrmMain::ChannelsChecked(const std::vector<std::pair<std::string, channels::Health>>& results) {
  for (const auto& [location, result] : results) health.Put(location, result);
  channelModel->HealthChanged();
  if (nSortColumn == channels::kStatus) SortList(nSortColumn, false);
}

void TfrmMain::SaveHealth() {
  const std::string folder = qpaths::DataDir();
  if (folder.empty()) return;
  const std::string path = folder + "libs/health.txt";
  if (!health.Save(path)) throw std::runtime_error(qtext::FormatText(MLang->GetResString("strHealthNotSaved"), path));
}

void TfrmMain::mniRemoveDeadClick() {
  QTreeWidgetItem* node = SelectedNode();
  ListMag* list = ListOfNode(node);
  if (!list) return;
  const std::string caption = qtext::FromQ(windowTitle());
  const std::vector<const tagTV_ITEM*> gone = channels::RemovableDead(NodeRecords(node), health);
  if (gone.empty()) {
    qui::MessageBox(this, MLang->GetResString("strNoneDead"), caption, qui::Icon::Information);
    return;
  }
  std::string names;
  for (size_t i = 0; i < gone.size() && i < kNamesListed; ++i)
    names += gone[i]->strName + " (" + qtext::FromQ(StatusText(*health.Find(gone[i]->strLocation))) + ")\n";
  if (gone.size() > kNamesListed)
    names += qtext::FormatText(MLang->GetResString("strRemoveDeadMore"), std::to_string(gone.size() - kNamesListed)) +
             "\n";
  const std::string question =
      qtext::FormatText(MLang->GetResString("strRemoveDeadAsk"), {std::to_string(gone.size()), names});
  if (qui::MessageBox(this, question, caption, qui::Icon::Question, qui::Buttons::YesNo) != qui::Answer::Yes) return;

  // The rows point at the records: they go first.
  channelModel->Clear();
  std::vector<tagTV_ITEM> copies;
  for (const tagTV_ITEM* r : gone) copies.push_back(*r);
  for (const tagTV_ITEM& r : copies) list->Remove(r);
  // Saved at once and whole, as Delete saves: a removed channel must not come back.
  SaveChannelList(*list);
  if (list == &lmTV) {
    lmTV.RebuildGroups();
    RebuildTVGroups();
  } else {
    suitemptvGroupChange(node);
  }
  qui::MessageBox(this, qtext::FormatText(MLang->GetResString("strRemovedDead"), std::to_string(copies.size())),
                  caption, qui::Icon::Information);
}
