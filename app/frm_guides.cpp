// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/frm_guides.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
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
constexpr int kClientHeight = 300;
constexpr int kButtonWidth = 73;
constexpr int kButtonHeight = 25;

}  // namespace

// The dialog is not modal; the main window keeps working while it is open.
TfrmGuides::TfrmGuides(QWidget* parent) : QDialog(parent) {
  setObjectName("frmGuides");
  setWindowTitle("Programme Guide");
  setFont(QFont("MS Sans Serif", 8));
  setFixedSize(kClientWidth, kClientHeight);
  setModal(false);
  CreateComponents();
  CreateLanguage();
  for (TsuiButton* b : {btnAdd, btnRemove, btnClose}) dlg::FitToCaption(b, kButtonWidth, kButtonHeight);
  // Add is enabled only when the address holds more than spaces, and Remove only when a row is
  // current. The lambda runs on each change and once below, to set the state at start.
  const auto enable = [this] {
    btnAdd->setEnabled(!edtAddress->text().trimmed().isEmpty());
    btnRemove->setEnabled(lvGuides->currentItem() != nullptr);
  };
  connect(edtAddress, &QLineEdit::textChanged, this, enable);
  connect(lvGuides, &QTreeWidget::currentItemChanged, this, enable);
  enable();
  qui::OnCommand(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
  // Enter in the address field adds as Add does. That path bypasses the button's disabled state,
  // so btnAddClick checks for a blank address itself.
  qui::OnCommand(edtAddress, &QLineEdit::returnPressed, this, [this] { btnAddClick(); });
  qui::OnCommand(btnRemove, &QPushButton::clicked, this, [this] { btnRemoveClick(); });
  qui::OnCommand(btnClose, &QPushButton::clicked, this, [this] { hide(); });
}

TfrmGuides::~TfrmGuides() = default;

void TfrmGuides::CreateComponents() {
  QVBoxLayout* panel = dlg::MakeFixedFrame(this, frmSui, imgPal1);
  lvGuides = new QTreeWidget(imgPal1);
  lvGuides->setObjectName("lvGuides");
  lvGuides->setHeaderLabels({"Address", "Last loaded", "Programmes"});
  lvGuides->setRootIsDecorated(false);
  lvGuides->setUniformRowHeights(true);
  lvGuides->header()->setStretchLastSection(false);
  // The Address column stretches, Last loaded starts at 190 pixels and can be dragged, and the
  // count fits its text.
  lvGuides->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  lvGuides->header()->setSectionResizeMode(1, QHeaderView::Interactive);
  lvGuides->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
  lvGuides->header()->resizeSection(1, 190);
  // The list takes the room the button row's stretch would leave empty.
  panel->addWidget(lvGuides, 100);
  panel->addSpacing(8);
  auto* add = dlg::Bare(new QHBoxLayout);
  add->setSpacing(6);
  lblAddress = new TLabel("lblAddress", "&Guide", imgPal1);
  edtAddress = new QLineEdit(imgPal1);
  edtAddress->setObjectName("edtAddress");
  edtAddress->setPlaceholderText("https://.../guide.xml.gz");
  lblAddress->setBuddy(edtAddress);
  add->addWidget(lblAddress);
  add->addWidget(edtAddress, 1);
  panel->addLayout(add);
  btnAdd = new TsuiButton("btnAdd", "&Add", imgPal1);
  btnRemove = new TsuiButton("btnRemove", "&Remove", imgPal1);
  btnClose = new TsuiButton("btnClose", "&Close", imgPal1);
  panel->addSpacing(8);
  dlg::AddButtonRow(panel, {btnAdd, btnRemove, btnClose});
  dlg::MakeLook(this, "suiTMGuides", {"frmSui", "btnAdd", "btnRemove", "btnClose"}, TsuiUIStyle::DeepBlue,
                suiTMGuides, suiFileTheme);
}

void TfrmGuides::CreateLanguage() {
  MLang = new TMLang(this);
  MLang->SetLangFileName("langs/Default.lng");
  MLang->SetAutoCreateMode(true);
  MLang->SetIncludeListViewHead(true);
  MLang->SetIncludeListViewItems(false);
  // The typed address must not be touched by the language pass.
  MLang->SetIgnoreControls({"imgPal1", "edtAddress"});
  qui::Guard([this] { MLang->SetActiveNow(true); });
}

void TfrmGuides::SetRows(const std::vector<Row>& rows) {
  // The selection is remembered by address text, since the rows are rebuilt from scratch.
  const QString selected = lvGuides->currentItem() ? lvGuides->currentItem()->text(0) : QString();
  lvGuides->clear();
  for (const Row& r : rows) {
    auto* item = new QTreeWidgetItem(lvGuides, {qtext::ToQ(r.address), qtext::ToQ(r.loaded), qtext::ToQ(r.programmes)});
    item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    // Reasons and addresses can be long: the tip shows them whole, as plain text.
    for (int c = 0; c < 2; ++c) item->setToolTip(c, qui::PlainTip(qtext::ToQ(c == 0 ? r.address : r.loaded)));
    // When two rows share the remembered address, the later one ends up current.
    if (item->text(0) == selected) lvGuides->setCurrentItem(item);
  }
}

void TfrmGuides::Show(const std::vector<Row>& rows) {
  SetRows(rows);
  // The look is borrowed only when the dialog opens, so a Show on an open dialog just refreshes
  // the rows.
  if (!isVisible() && frmMain) frmMain->LendLook(*suiTMGuides, *suiFileTheme, *MLang);
  dlg::ShowOver(this, frmMain);
}

void TfrmGuides::btnAddClick() {
  const std::string address = qtext::Trim(qtext::FromQ(edtAddress->text()));
  if (address.empty()) return;
  // The field is emptied but no row is added here. The list changes only when the main window
  // answers with SetRows.
  edtAddress->clear();
  emit AddAddress(address);
}

void TfrmGuides::btnRemoveClick() {
  // The address is read back from column 0 of the current row; with no row, nothing is sent.
  if (const QTreeWidgetItem* row = lvGuides->currentItem()) emit RemoveAddress(qtext::FromQ(row->text(0)));
}
