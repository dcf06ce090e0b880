// SPDX-License-Identifier: GPL-3.0-or-later
// The group tree and the channel list: which records a node shows, and their order.
#include <QHeaderView>
#include <QItemSelectionModel>

#include "channels/channel_filter.h"
#include "app/channel_model.h"
#include "channels/channel_sort.h"
#include "app/frm_main.h"
#include "lang/mlang.h"
#include "skin/controls.h"

// Empties the rows before anything else, so a node without a list, such as the main library's
// root, leaves the channel list blank.
void TfrmMain::suitemptvGroupChange(QTreeWidgetItem* node) {
  channelModel->Clear();
  // While FormCreate builds the tree there is nothing to show yet.
  if (tvGroup->NodeCount() <= 3 || !nodeFavorites || !nodeRecent || !nodeSearch || !nodeTV) return;
  ListMag* list = ListOfNode(node);
  if (!list) return;
  const int group = node->data(0, Qt::UserRole).toInt();
  channelModel->SetUnknownText(MLang->GetResString("strUnknown"));
  // The bandwidth box's current index filters the records, and the health results go along with
  // it.
  channelModel->SetRows(
      channels::SelectRecords(*list, group, cbbBandwidth->currentIndex(), list == &lmRecent, &health));
  // Keeps the current column and direction; the new rows come in unsorted.
  SortList(nSortColumn, false);
}

void TfrmMain::suitempcbbBandwidthSelect() {
  if (QTreeWidgetItem* node = SelectedNode()) suitemptvGroupChange(node);
}

void TfrmMain::suitemplvTVListColumnClick(int column) { SortList(column, true); }

void TfrmMain::SortList(int column, bool toggle) {
  if (column < 0 || column >= channels::kColumnCount) return;
  // Only a header click flips a column's direction, so refills keep the order the user last chose.
  if (toggle) bSortAscending[size_t(column)] = !bSortAscending[size_t(column)];
  for (int c = 0; c < channels::kColumnCount; ++c) channelModel->SetColumnImage(c, QIcon());
  std::vector<tagTV_ITEM*> rows = channelModel->Rows();
  channels::SortRecords(rows, column, bSortAscending[size_t(column)], channelModel->UnknownText(), &health);
  channelModel->Reorder(std::move(rows));
  // Icon 0 marks ascending and icon 1 descending, on the sorted column alone.
  channelModel->SetColumnImage(column, ilSort->Icon(bSortAscending[size_t(column)] ? 0 : 1));
  nSortColumn = column;
}

QTreeWidgetItem* TfrmMain::SelectedNode() const { return tvGroup->currentItem(); }

ListMag* TfrmMain::ListOfNode(const QTreeWidgetItem* node) {
  if (!node) return nullptr;
  // Each group under the main library's root maps to lmTV, but the root itself maps to no list.
  if (nodeTV && node->parent() == nodeTV) return &lmTV;
  if (node == nodeFavorites) return &lmFavorites;
  if (node == nodeRecent) return &lmRecent;
  if (node == nodeSearch) return &lmSearch;
  return nullptr;
}

tagTV_ITEM* TfrmMain::SelectedRecord() const {
  const QItemSelectionModel* selection = lvTVList->selectionModel();
  // The focused row counts only while it is selected; otherwise the first selected row is used,
  // and nullptr when none is selected.
  if (const QModelIndex focused = lvTVList->currentIndex(); focused.isValid() && selection->isRowSelected(focused.row()))
    return channelModel->Record(focused.row());
  const QModelIndexList rows = selection->selectedRows();
  return rows.isEmpty() ? nullptr : channelModel->Record(rows.first().row());
}
