// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/frm_main.h"

#include "app/dialog_layout.h"
#include "app/frm_check.h"
#include "app/guide_refresh.h"
#include "app/guide_shelf.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QHeaderView>
#include <QScreen>
#include <algorithm>
#include <stdexcept>

#include "channels/channel_filter.h"
#include "app/channel_logos.h"
#include "app/channel_model.h"
#include "app/sort_images.h"
#include "app/window_places.h"
#include "app/update/update.h"
#include "lang/mlang.h"
#include "logos/logo_store.h"
#include "platform/core/paths.h"
#include "platform/core/registry.h"
#include "platform/core/text.h"
#include "platform/ui/fonts.h"
#include "skin/controls.h"

// Set by the constructor and cleared by the destructor. Dialogs test it before borrowing the look
// or placing themselves over the main window.
TfrmMain* frmMain = nullptr;

namespace {

constexpr int kClientWidth = 579;
constexpr int kClientHeight = 391;
constexpr int kTreeWidth = 160;
// The style the skinned controls are built with, until the skin of the user applies.
constexpr int kProtein = int(TsuiUIStyle::Protein);

// The main window's messages with their default texts.
const TMLang::Names kBaseMessages = {
    "strFavorites=My Favorites",
    "strRecent=Recent Items",
    "strSearch=Search Result",
    "strTV=Internet TV",
    "strUnknown=Unknown",
    "strWinID1=[Window 1]",
    "strWinID2=[Window 2]",
    "strWinID3=[Window 3]",
    "strWinID4=[Window 4]",
    "strWinID5=[Window 5]",
    "strNoSel=Please select a channel from the list.",
    "strError=Error",
    "strAddSucceed=%s has been added to favorites successfully!",
    "strInFavorites=%s has been in favorites.",
    "strImportAdded=%s channels added, %s already present, %s lines skipped",
    "strImportNone=The playlist holds no channels.",
    "strImportRefused=Entries left out because their location is not allowed: %s",
    "strCannotRead=Quillon could not read %s; it was left as it is.",
    "strNotCopied=Quillon could not copy these files into your data folder and goes on without them:\n%s",
    "strNotRegistered=Quillon could not register one of its parts, so channels may not play:\n%s",
    std::string("strUpdateNotSigned=") + TUpdate::kNotSigned,
    "strCheckChannels=Check Channels ...",
    "strRemoveDead=Remove Dead Channels ...",
    "strNoneDead=No channel here is known to be gone for good.",
    "strRemoveDeadAsk=These %s channels did not answer in a way that can pass, and will be removed:\n%s\nRemove them?",
    "strRemoveDeadMore=... and %s more",
    "strRemovedDead=%s channels removed.",
    "strHealthNotSaved=The check's results could not be saved to %s.",
    "strGuideNow=Now: %s\u2013%s %s",
    "strGuideNowOpen=Now: from %s %s",
    "strGuideNext=Next: %s %s",
    "strGuideLoading=Loading programme guide %s of %s: %s KB ...",
    "strGuideFailed=The programme guide %s could not be loaded: %s",
    "strGuideUnsupported=Only guides on the web (http or https) or on this computer can be loaded.",
    "strGuideUnreadable=The file cannot be read: %s",
    "strGuideTooLarge=The guide is larger than %s MB.",
    "strGuides=Programme Guide ...",
    "strGuide=Guide ...",
    "strGuideNever=not loaded yet",
    "strGuideLoadingNow=loading ...",
    "strGuideLoadFailed=failed: %s",
    "strGuideNotSaved=The list of programme guides could not be saved to %s.",
    "strBuiltInLook=Built-in Look",
};

// The status texts are appended to the base messages, so a single SetStrList registers both.
TMLang::Names Messages() {
  TMLang::Names names = kBaseMessages;
  for (const std::string& status : channels::StatusDefaults()) names.push_back(status);
  return names;
}

// Logos are fetched unless the registry's "ShowLogos" value says "0": a user who wants no
// request to the lists' logo servers turns them off there.
bool LogosShown() {
  // With no key, or any value but "0", logos are shown.
  const auto key = qreg::Key::Open(qreg::Root::LocalMachine, "SOFTWARE\\Quillon\\");
  return !key || key->ReadString("ShowLogos") != "0";
}

}  // namespace

using dlg::Bare;
using dlg::FitToCaption;

// The window is centred on the screen's free area first; places::Restore then applies a stored
// place if there is one. Components are created before the handlers that connect to them, and
// FormCreate, which loads the lists, runs last.
TfrmMain::TfrmMain(QWidget* parent) : QWidget(parent) {
  qui::UseSymbolFallbacks();
  frmMain = this;
  setObjectName("frmMain");
  setWindowTitle("Quillon 2.6");
  setFont(QFont("MS Sans Serif", 8));
  resize(kClientWidth, kClientHeight);
  if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
  places::Restore(*this, places::kMainWindow);

  CreateComponents();
  ConnectHandlers();
  ConnectSlotHandlers();
  ConnectSearchHandlers();
  ConnectHelpHandlers();
  ConnectImportHandlers();
  ConnectHealthHandlers();
  SetUpGuides();
  qui::Guard([this] { FormCreate(); });
}

// Players and a running check are stopped first, then the model is emptied before the lists it
// shows are released. frmMain is cleared only if it still points here.
TfrmMain::~TfrmMain() {
  FormDestroy();
  channelModel->Clear();
  lmTV.Release();
  lmFavorites.Release();
  lmRecent.Release();
  lmSearch.Release();
  if (frmMain == this) frmMain = nullptr;
}

void TfrmMain::CreateComponents() {
  // The window never gets narrower or lower than its controls need, so none is
  // clipped; that is well above the frame's own smallest size of 130 by 50.
  Bare(new QVBoxLayout(this))->setSizeConstraint(QLayout::SetMinimumSize);
  frmSuiMain = new TsuiForm("frmSuiMain", this);
  layout()->addWidget(frmSuiMain);
  auto* frame = Bare(new QVBoxLayout(frmSuiMain));
  auto* body = Bare(new QHBoxLayout);
  // The body takes all the height the status bar leaves.
  frame->addLayout(body, 1);

  tvGroup = new TsuiTreeView("tvGroup", frmSuiMain);
  tvGroup->setFixedWidth(kTreeWidth);
  tvGroup->setIndentation(19);
  tvGroup->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tvGroup->setSelectionMode(QAbstractItemView::SingleSelection);
  body->addWidget(tvGroup);

  // The 4-pixel splitter resizes tvGroup, whose width is otherwise fixed.
  spl1 = new TSplitter("spl1", 4, frmSuiMain);
  spl1->SetControl(tvGroup);
  body->addWidget(spl1);

  pnlList = new TPanel("pnlList", frmSuiMain);
  body->addWidget(pnlList, 1);
  auto* list = Bare(new QVBoxLayout(pnlList));
  CreateFilterBar(list);
  CreateChannelList(list);
  CreateButtonBar(list);

  // The views use these skinned scroll bars in place of their own, so they follow the skin.
  suiScrollBar2 = new TsuiScrollBar("suiScrollBar2", Qt::Horizontal, frmSuiMain);
  suiScrollBar1 = new TsuiScrollBar("suiScrollBar1", Qt::Vertical, frmSuiMain);
  suiStatusBar = new TsuiStatusBar("suiStatusBar", frmSuiMain);
  frame->addWidget(suiStatusBar);
  suiScrollBar4 = new TsuiScrollBar("suiScrollBar4", Qt::Horizontal, frmSuiMain);
  suiScrollBar3 = new TsuiScrollBar("suiScrollBar3", Qt::Vertical, frmSuiMain);
  tvGroup->setHorizontalScrollBar(suiScrollBar2);
  tvGroup->setVerticalScrollBar(suiScrollBar1);
  lvTVList->setHorizontalScrollBar(suiScrollBar4);
  lvTVList->setVerticalScrollBar(suiScrollBar3);

  // Every skinned control starts in the Protein style; InitSkins in FormCreate then applies the
  // user's skin.
  for (SkinSettings* c : std::initializer_list<SkinSettings*>{
           frmSuiMain, tvGroup, cbbSearch, btnSearch, cbbBandwidth, lvTVList, btnPlay, btnFavorite, suiScrollBar2,
           suiScrollBar1, suiStatusBar, suiScrollBar4, suiScrollBar3})
    c->SetUIStyle(kProtein);

  CreateLanguage();
  // Sized after the language pass, which may have given them longer words.
  FitToCaption(btnSearch, 40);
  FitToCaption(btnPlay, 75);
  FitToCaption(btnFavorite, 75);

  // Sort markers: index 0 holds Marker(true) and index 1 holds Marker(false).
  ilSort = new TImageList("ilSort", 16, 16, this);
  ilSort->Add(sortimages::Marker(true, ilSort->Width()));
  ilSort->Add(sortimages::Marker(false, ilSort->Width()));

  // Menus are made after the language pass, so the captions they need translated are read directly
  // through GetResString.
  CreateMenus();
  CreateThemeManager();
}

void TfrmMain::CreateFilterBar(QBoxLayout* list) {
  pnlFilter = new TPanel("pnlFilter", pnlList);
  pnlFilter->setFixedHeight(33);
  list->addWidget(pnlFilter);
  auto* filter = new QHBoxLayout(pnlFilter);
  filter->setContentsMargins(6, 0, 6, 0);
  filter->setSpacing(6);
  lbl1 = new TLabel("lbl1", "&Search", pnlFilter);
  lbl1->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  filter->addWidget(lbl1);
  cbbSearch = new TsuiComboBox("cbbSearch", true, pnlFilter);
  // The search box never narrows below about six characters and takes the filter bar's spare
  // width.
  cbbSearch->setMinimumContentsLength(6);
  cbbSearch->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  lbl1->setBuddy(cbbSearch);
  filter->addWidget(cbbSearch, 1);
  btnSearch = new TsuiButton("btnSearch", "&Go", pnlFilter);
  filter->addWidget(btnSearch);
  filter->addSpacing(10);
  lblBandwidth = new TLabel("lblBandwidth", "&Bandwidth", pnlFilter);
  lblBandwidth->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  filter->addWidget(lblBandwidth);
  cbbBandwidth = new TsuiComboBox("cbbBandwidth", false, pnlFilter);
  cbbBandwidth->addItems({"All Bandwidth", "Broadband", "Modem", "Working Only"});
  cbbBandwidth->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  cbbBandwidth->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  lblBandwidth->setBuddy(cbbBandwidth);
  filter->addWidget(cbbBandwidth);
}

void TfrmMain::CreateChannelList(QBoxLayout* list) {
  lvTVList = new TsuiListView("lvTVList", pnlList);
  channelModel = new TChannelListModel(lvTVList);
  // Headers are set through the model, and the language pass translates them because
  // SetIncludeListViewHead is on.
  channelModel->setHeaderData(channels::kName, Qt::Horizontal, "Name", Qt::EditRole);
  channelModel->setHeaderData(channels::kBitrate, Qt::Horizontal, "Bitrate(bps)", Qt::EditRole);
  channelModel->setHeaderData(channels::kCountry, Qt::Horizontal, "Country", Qt::EditRole);
  channelModel->setHeaderData(channels::kStatus, Qt::Horizontal, "Status", Qt::EditRole);
  lvTVList->setModel(channelModel);
  // The logo store and logo painter are made only when LogosShown allows, so with logos off no
  // logo is ever requested.
  if (LogosShown()) {
    auto* store = new qlogos::LogoStore(qlogos::LogoStore::DefaultFolder(), this);
    channelLogos = new TChannelLogos(lvTVList, channelModel, store);
  }
  lvTVList->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvTVList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lvTVList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Right-click opens pmTVList at the pointer; see ConnectHandlers.
  lvTVList->setContextMenuPolicy(Qt::CustomContextMenu);
  lvTVList->header()->setSectionsClickable(true);
  lvTVList->header()->resizeSection(channels::kName, 200);
  lvTVList->header()->resizeSection(channels::kBitrate, 100);
  lvTVList->header()->resizeSection(channels::kCountry, 110);
  lvTVList->header()->resizeSection(channels::kStatus, 110);
  list->addWidget(lvTVList, 1);
}

void TfrmMain::CreateButtonBar(QBoxLayout* list) {
  pnlCtrl = new TPanel("pnlCtrl", pnlList);
  pnlCtrl->setFixedHeight(36);
  list->addWidget(pnlCtrl);
  auto* ctrl = new QHBoxLayout(pnlCtrl);
  ctrl->setContentsMargins(6, 0, 6, 0);
  ctrl->setSpacing(6);
  btnPlay = new TsuiButton("btnPlay", "&Play", pnlCtrl);
  ctrl->addWidget(btnPlay);
  btnFavorite = new TsuiButton("btnFavorite", "&Add to Favorites", pnlCtrl);
  ctrl->addWidget(btnFavorite);
  // The stretch keeps Play and Add to Favorites at the left.
  ctrl->addStretch(1);
}

void TfrmMain::SetUpLanguage(TMLang& lang) {
  lang.SetLangFileName("langs/Default.lng");
  lang.SetIgnoreEmptyString(false);
  lang.SetAutoCreateMode(true);
  lang.SetAddBracket(false);
  lang.SetStringProperties({"Caption"});
  lang.SetStringsProperties({"Tabs", "Items"});
  // The search history, separators, frames and panels are left out of the pass, so their text or
  // names are not written into the language file.
  lang.SetIgnoreControls({"cbbSearch", "N1", "N2", "N3", "N4", "frmSuiMain", "frmMain", "pnlList", "pnlFilter", "pnlCtrl"});
  lang.SetIgnoreFormCaption(false);
  lang.SetIncludeListViewItems(false);
  lang.SetIncludeListViewHead(true);
  lang.SetIncludeTreeViewItems(false);
}

void TfrmMain::CreateLanguage() {
  MLang = new TMLang(this);
  SetUpLanguage(*MLang);
  MLang->SetStrList(Messages());
  // The one pass covers the controls made so far; the menus made after it keep their
  // built-in captions. A language file that cannot be filled is reported, and the
  // window still opens.
  qui::Guard([this] { MLang->SetActiveNow(true); });
}

void TfrmMain::CreateMenus() {
  mmMain = new TsuiMainMenu("mmMain", this);
  mmMain->SetUIStyle(kProtein);
  frmSuiMain->SetMenu(mmMain, 22);

  mniFile = new TMenuItem("mniFile", "File", mmMain);
  mniOpen = mniFile->Add("mniOpen", "Open ...");
  mniImport = mniFile->Add("mniImport", "Import Playlist ...");
  mniGuides = mniFile->Add("mniGuides", qtext::ToQ(MLang->GetResString("strGuides")));
  mniExit = mniFile->Add("mniExit", "Exit");

  mniPlay = new TMenuItem("mniPlay", "Play", mmMain);
  mniPlayNow = mniPlay->Add("mniPlayNow", "Play In Window 1");
  // X plays in window 1 and V stops it.
  mniPlayNow->setShortcut(QKeySequence(Qt::Key_X));
  mniStop = mniPlay->Add("mniStop", "Stop Window 1");
  mniStop->setShortcut(QKeySequence(Qt::Key_V));
  mniN3 = mniPlay->Add("mniN3", "-");
  mniPlayInNewWindow = mniPlay->Add("mniPlayInNewWindow", "Play In New Window");
  // Index i of each array stands for window i + 1, from 1 to 5.
  for (int i = 0; i < 5; ++i)
    mniInNewWindow[size_t(i)] =
        mniPlayInNewWindow->Add(QString("mniInNewWindow%1").arg(i + 1), QString("Play In Window %1").arg(i + 1));
  mniStopWindow = mniPlay->Add("mniStopWindow", "Stop Window");
  mniStopAll = mniStopWindow->Add("mniStopAll", "Stop All");
  mniN4 = mniStopWindow->Add("mniN4", "-");
  for (int i = 0; i < 5; ++i)
    mniStopWindowN[size_t(i)] =
        mniStopWindow->Add(QString("mniStopWindow%1").arg(i + 1), QString("Stop Window %1").arg(i + 1));
  mniN5 = mniPlay->Add("mniN5", "-");
  mniCheckChannels = mniPlay->Add("mniCheckChannels", qtext::ToQ(MLang->GetResString("strCheckChannels")));

  mniSkins = new TMenuItem("mniSkins", "Skins", mmMain);

  mniHelp = new TMenuItem("mniHelp", "Help", mmMain);
  mniFaq = mniHelp->Add("mniFaq", "Faqs");
  mniHomePage = mniHelp->Add("mniHomePage", "Quillon Home Page");
  mniDownload = mniHelp->Add("mniDownload", "Download Requred Software");
  mniRealPlayer = mniDownload->Add("mniRealPlayer", "Download RealPlayer");
  mniWindowsMediaPlayer = mniDownload->Add("mniWindowsMediaPlayer", "Download Windows Media Player");
  mniN2 = mniHelp->Add("mniN2", "-");
  mniAbout = mniHelp->Add("mniAbout", "About ...");

  mniLiveUpdate = new TMenuItem("mniLiveUpdate", "Live Update", mmMain);
  mniLiveUpdate->setVisible(false);

  pmTVList = new TsuiPopupMenu("pmTVList", this);
  pmTVList->SetUIStyle(kProtein);
  mniPopPlay = new TMenuItem("mniPopPlay", "Play In Window 1", pmTVList);
  mniPopPlay->setShortcut(QKeySequence(Qt::Key_X));
  // The default action is the one the popup shows as its main choice.
  pmTVList->setDefaultAction(mniPopPlay);
  mniPlayInNew = new TMenuItem("mniPlayInNew", "Play In New Window", pmTVList);
  for (int i = 0; i < 5; ++i)
    mniInWindow[size_t(i)] = mniPlayInNew->Add(QString("mniInWindow%1").arg(i + 1), QString("Play In Window &%1").arg(i + 1));
  mniPopGuide = new TMenuItem("mniPopGuide", qtext::ToQ(MLang->GetResString("strGuide")), pmTVList);
  mniAddToFavorite = new TMenuItem("mniAddToFavorite", "Add to Favorites", pmTVList);
  mniDelete = new TMenuItem("mniDelete", "Delete", pmTVList);
  mniDelete->setShortcut(QKeySequence(Qt::Key_Delete));
  // Del works while the list has the focus, as the shortcuts of a control's popup
  // menu do; X stays the main menu's there.
  mniDelete->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  // The action must be added to the list itself for its shortcut to work without opening the
  // popup.
  lvTVList->addAction(mniDelete);
  mniN6 = new TMenuItem("mniN6", "-", pmTVList);
  mniPopCheck = new TMenuItem("mniPopCheck", qtext::ToQ(MLang->GetResString("strCheckChannels")), pmTVList);
  mniRemoveDead = new TMenuItem("mniRemoveDead", qtext::ToQ(MLang->GetResString("strRemoveDead")), pmTVList);
}

void TfrmMain::ConnectHandlers() {
  On(tvGroup, &QTreeWidget::currentItemChanged,
     [this](QTreeWidgetItem* current, QTreeWidgetItem*) { suitemptvGroupChange(current); });
  On(cbbBandwidth, &QComboBox::activated, [this] { suitempcbbBandwidthSelect(); });
  On(lvTVList->header(), &QHeaderView::sectionClicked, [this](int column) { suitemplvTVListColumnClick(column); });
  On(lvTVList, &QWidget::customContextMenuRequested,
     [this](const QPoint& at) { pmTVList->popup(lvTVList->viewport()->mapToGlobal(at)); });
  On(btnFavorite, &QPushButton::clicked, [this] { suitempbtnFavoriteClick(); });
  On(mniAddToFavorite, &QAction::triggered, [this] { mniAddToFavoriteClick(); });
}

QTreeWidgetItem* TfrmMain::AddRoot(const std::string& key) {
  auto* node = new QTreeWidgetItem(tvGroup, QStringList{qtext::ToQ(MLang->GetResString(key))});
  // Root nodes carry 0 in UserRole, as does a first group, so a node's kind follows from its
  // parent and not from this value.
  node->setData(0, Qt::UserRole, 0);
  return node;
}

void TfrmMain::FormCreate() {
  cbbBandwidth->setCurrentIndex(channels::kAllBandwidth);
  InitSkins();

  // The node pointers are nulled before the tree is cleared, so no code run during the rebuild
  // compares against a deleted item.
  nodeFavorites = nodeRecent = nodeSearch = nodeTV = nullptr;
  tvGroup->clear();
  nodeFavorites = AddRoot("strFavorites");
  nodeRecent = AddRoot("strRecent");
  nodeSearch = AddRoot("strSearch");
  nodeTV = AddRoot("strTV");

  // Favorites, Recent and Search never get group nodes; Internet TV keeps its group mode, and its
  // groups become children of nodeTV.
  lmFavorites.nGroupMode = ListMag::kNoGroups;
  lmRecent.nGroupMode = ListMag::kNoGroups;
  lmSearch.nGroupMode = ListMag::kNoGroups;

  LoadChannelList(nodeFavorites, lmFavorites, "libs/favorites.lib");
  LoadChannelList(nodeRecent, lmRecent, "libs/recent.lib");
  LoadChannelList(nodeSearch, lmSearch, "libs/search.lib");
  LoadChannelList(nodeTV, lmTV, "libs/tv.lib");
  nodeTV->setExpanded(true);
  // Without a data folder the health book is not loaded.
  if (const std::string folder = qpaths::DataDir(); !folder.empty())
    health = channels::HealthBook::Load(folder + "libs/health.txt");

  tvGroup->setCurrentItem(nodeFavorites);
  LoadSearchHistory();
  nSortColumn = 0;
  // Guides are refreshed last, after the lists they annotate are loaded.
  RefreshGuides();
}

void TfrmMain::LoadChannelList(QTreeWidgetItem* root, ListMag& list, const std::string& relativePath) {
  // Nothing is loaded without a root, a path or a data folder.
  if (!root || relativePath.empty()) return;
  const std::string folder = qpaths::DataDir();
  if (folder.empty()) return;
  list.Load(folder + relativePath);
  // An unreadable file is reported once, and its groups are still added from what was loaded.
  if (list.ReadFailed()) TellUnreadable(list);
  AddGroupNodes(root, list);
}

void TfrmMain::TellUnreadable(const ListMag& list) {
  qui::WarnOnce(list.strFileName, qtext::FormatText(MLang->GetResString("strCannotRead"), list.strFileName));
}

void TfrmMain::TellSetupFailures(const std::vector<std::string>& notCopied,
                                 const std::vector<std::string>& notRegistered) {
  // One message for them all: a data folder that cannot be written fails every file.
  std::string files;
  // The files are joined by line breaks, so "a.dll" and "b.ocx" become one message,
  // "a.dll\nb.ocx". Each registration error gets its own warning.
  for (const std::string& file : notCopied) files += (files.empty() ? "" : "\n") + file;
  if (!files.empty()) qui::WarnOnce(files, qtext::FormatText(MLang->GetResString("strNotCopied"), files));
  for (const std::string& error : notRegistered)
    qui::WarnOnce(error, qtext::FormatText(MLang->GetResString("strNotRegistered"), error));
}

void TfrmMain::SaveChannelList(ListMag& list) {
  // A list whose file could not be read is never saved, so the file is left as it was rather than
  // overwritten. The user is warned again instead.
  if (list.ReadFailed()) {
    TellUnreadable(list);
    return;
  }
  // A failed save is thrown with the list's error text for the caller to report.
  if (!list.Save()) throw std::runtime_error(list.SaveErrorText());
}

void TfrmMain::AddGroupNodes(QTreeWidgetItem* root, const ListMag& list) {
  if (list.nGroupMode == ListMag::kNoGroups) return;
  const auto& groups = list.Groups();
  for (size_t i = 0; i < groups.size(); ++i) {
    auto* node = new QTreeWidgetItem(root, QStringList{qtext::ToQ(GroupCaption(groups[i]))});
    // Each node keeps the index of its group in Groups().
    node->setData(0, Qt::UserRole, int(i));
  }
}

std::string TfrmMain::GroupCaption(const std::string& group) {
  // A group name is a key the language file may lack. When the file cannot take the
  // missing key (a read-only installation), the group shows its own name rather than
  // the library losing its tree.
  try {
    // A key the language file cannot take raises an exception here; the catch keeps the raw name.
    return MLang->GetResString(group);
  } catch (const std::exception&) {
    return group;
  }
}

void TfrmMain::FormDestroy() {
  // The player windows and a check under way stop and go before the lists are released.
  DestroyPlayWindows();
  delete frmCheck;
  frmCheck = nullptr;
  delete guideRefresh;
  guideRefresh = nullptr;
  // The stored connections are cut so that no handler runs on a window that is being torn down.
  for (const auto& c : handlers) disconnect(c);
  handlers.clear();
}

void TfrmMain::closeEvent(QCloseEvent* event) {
  // The window's place is stored before closing, and Closed is emitted only after the base close
  // handling.
  places::Store(places::kMainWindow, places::PlaceOf(*this));
  QWidget::closeEvent(event);
  emit Closed();
}
