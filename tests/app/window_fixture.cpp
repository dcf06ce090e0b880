// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/app/window_fixture.h"

#include <QFile>
#include <QItemSelectionModel>

#include "library/list_mag.h"
#include "platform/core/text.h"
#include "skin/controls.h"

// Without a location the record gets one built from its name, so records with different names
// never share a location; WriteList's failure message on Add points to two records at one
// location.
tagTV_ITEM Channel(const std::string& name, const std::string& bitrate, const std::string& country,
                   const std::string& location) {
  tagTV_ITEM t;
  t.strName = name;
  t.strLocation = location.empty() ? "http://streams.test/" + name : location;
  t.strBitrate = bitrate;
  t.strCountry = country;
  return t;
}

void MainWindowTest::SetUp() {
  ScratchTest::SetUp();
  // The scripted service is made after the base set-up and wraps script, and it has to outlive the
  // window.
  scripted = std::make_unique<qui::ScopedService>(&script);
}

void MainWindowTest::TearDown() {
  // Teardown runs in reverse of set-up. The window goes first while the scripted service still
  // exists, then the service, then the base class.
  window.reset();
  scripted.reset();
  ScratchTest::TearDown();
}

void MainWindowTest::WriteList(const std::string& relative, const std::vector<tagTV_ITEM>& items) {
  // Removing the file first makes Load start from an empty list, so the saved file holds exactly
  // items and nothing from an earlier write.
  QFile::remove(QString::fromStdString(LibPath(relative)));
  ListMag list;
  // This is set before Load, and ReadList sets it the same way, so the file is written and read
  // under one group mode.
  list.nGroupMode = -1;
  list.Load(LibPath(relative));
  // ASSERT inside a void helper returns only from this helper, so a caller keeps running after a
  // failed Add unless it checks for fatal failures.
  for (const auto& i : items) ASSERT_NE(list.Add(i), nullptr) << "two records at " << i.strLocation;
  list.strHeader = "Quillon test library";
  ASSERT_TRUE(list.Save(LibPath(relative)));
}

std::vector<tagTV_ITEM> MainWindowTest::ReadList(const std::string& relative) {
  ListMag list;
  list.nGroupMode = -1;
  list.Load(LibPath(relative));
  std::vector<tagTV_ITEM> items;
  for (int i = 0; i < list.Count(); ++i) items.push_back(*list.Item(i));
  return items;
}

TfrmMain& MainWindowTest::Open() {
  window = std::make_unique<TfrmMain>();
  return *window;
}

// Only direct children of nodeTV are searched, matching their column 0 text, and the first match
// wins.
QTreeWidgetItem* MainWindowTest::Group(const QString& caption) const {
  for (int i = 0; i < window->nodeTV->childCount(); ++i)
    if (window->nodeTV->child(i)->text(0) == caption) return window->nodeTV->child(i);
  return nullptr;
}

std::vector<QString> MainWindowTest::Children(const QTreeWidgetItem* node) const {
  std::vector<QString> c;
  for (int i = 0; i < node->childCount(); ++i) c.push_back(node->child(i)->text(0));
  return c;
}

std::vector<std::string> MainWindowTest::Column(int column) const {
  std::vector<std::string> texts;
  const auto* model = window->ChannelModel();
  // Reads through the window's channel model row by row, so the order is the model's current one.
  for (int r = 0; r < model->rowCount(); ++r) texts.push_back(qtext::FromQ(model->index(r, column).data().toString()));
  return texts;
}

void MainWindowTest::SelectNode(QTreeWidgetItem* node) { window->tvGroup->setCurrentItem(node); }

void MainWindowTest::SelectRow(int row) {
  // Replaces any selection with the whole row, addressed through its column 0 index. The row must
  // exist in the model.
  window->lvTVList->selectionModel()->select(window->ChannelModel()->index(row, 0),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}
