// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/form_player.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QTimer>
#include <algorithm>
#include <stdexcept>

#include "lang/mlang.h"
#include "logos/logo_store.h"
#include "platform/ui/animation.h"
#include "platform/ui/browser.h"
#include "platform/ui/fonts.h"
#include "platform/core/paths.h"
#include "platform/core/text.h"
#include "platform/ui/ui.h"
#include "platform/core/stream_failure.h"
#include "player/com_engines.h"
#include "player/logo_page.h"
#include "player/pictures.h"
#include "player/widgets.h"
#include "skin/file_theme.h"
#include "skin/look.h"
#include "skin/themes.h"

using qplayer::ImageButton;
using qplayer::ImagePanel;
namespace pic = qplayer::pictures;

namespace {

// The form's messages with their default texts; a language file can replace them.
const std::vector<std::string> kMessages = {
    "strNoReal1=Have not installed RealPlayer or version too old. May be can not play the media file.",
    "strNoReal2=Click OK to download the latest version.",
    "strNoMedia1=Have not installed Window Media Player or version too old. May be can not play the media file.",
    "strOpenFailed=Open the media file failed! Please try another.",
    "strTimeOut1=Connect to the media file time out.",
    "strTimeOut2=Please try again after some minutes.",
    "strStop=Stopped",
    "strPaused=Paused",
    "strBuffering=Buffering",
    "strOpening=Opening ...",
    "strPlaying=Playing ...",
    "strWaiting=Waiting ...",
    "strContacting=Contacting ...",
    "strURL=http://www.ferrowin.com/",
};

// Default name on the logo page and the first message that SetUp posts; ShowBrand later posts the
// brand label's caption, which may have replaced it.
constexpr const char* kBrand = "Ferrowin";
constexpr const char* kBrandURL = "http://www.ferrowin.com/";
// Shipped page that the browser strip opens at set-up; when Navigate fails, the strip is hidden
// instead.
constexpr const char* kStartPage = "start.htm";
// Shipped animation shown above the brand while a stream opens; when its file is absent it stays
// closed and FlagResize gives it no room.
constexpr const char* kOpeningAnimation = "playing.avi";
// Height of the collapsed control bar: a thin strip whose mouse moves, caught in eventFilter,
// restore the full bar.
constexpr int kCollapsedBarHeight = 4;
// The logo page: the logo's largest side, the gaps between logo, name and title.
constexpr int kPageLogoSide = 128;
constexpr int kPageGap = 10;
// Room kept free on each side of the page; a label is clipped to the width minus twice this, so a
// 408-wide page leaves 376.
constexpr int kPageMargin = 16;
// Interval at which a stream shown as radio is checked for pictures; once the clip has a size, the
// engine window replaces the page.
constexpr int kRadioCheckMs = 500;

// Gathers the button's four state pictures in the order normal, hover, down, disabled.
ImageButton::Pictures PicturesOf(pic::Button b) {
  return {pic::ButtonPicture(b, pic::State::Normal), pic::ButtonPicture(b, pic::State::Hover),
          pic::ButtonPicture(b, pic::State::Down), pic::ButtonPicture(b, pic::State::Disabled)};
}

// A null hint leaves the button without one; the strip's close button is made that way.
ImageButton* MakeButton(const char* name, pic::Button b, const char* hint, QWidget* parent) {
  auto* button = new ImageButton(name, PicturesOf(b), parent);
  if (hint) button->SetHint(hint);
  return button;
}

// The panel takes its picture's own size, so CtrlResize can place panels one after another by
// their widths.
ImagePanel* MakePanel(const char* name, pic::Panel panel, ImagePanel::Fill fill, QWidget* parent) {
  auto* p = new ImagePanel(name, parent);
  p->SetPicture(pic::PanelPicture(panel), fill);
  p->resize(pic::PanelSize(panel));
  return p;
}

// The focus cannot be given: the control or its host window is hidden or disabled.
class FocusError : public std::runtime_error {
 public:
  // Thrown by Focus and caught by Handle and ShowPlaying, so a hidden or disabled control ends a
  // layout without an error report.
  FocusError() : std::runtime_error("Cannot focus a disabled or invisible window") {}
};

// (outer - inner) / 2 truncated toward zero; a result of 0 or less is 0.
int Centre(int outer, int inner) { return std::max(0, (outer - inner) / 2); }

// Sized in pixels, so label heights and the page layout stay the same at any screen resolution.
QFont TahomaPixels(int pixels, bool bold) {
  QFont f(QStringLiteral("Tahoma"));
  f.setPixelSize(pixels);
  f.setBold(bold);
  return f;
}

}  // namespace

// A layout that cannot give the focus ends there, as nothing is shown to place; any
// other failure goes to the default error report.
template <class F>
void TFormPlayer::Handle(F&& f) {
  try {
    f();
  } catch (const FocusError&) {
  } catch (...) {
    // Reports any other failure and does not rethrow, so the event, timer or signal that called it
    // carries on.
    qui::ReportException(std::current_exception());
  }
}

// A null factory falls back to the registered engines.
TFormPlayer::TFormPlayer(std::unique_ptr<qplayer::EngineFactory> engines) : QWidget(nullptr) {
  // The control may live in a host of its own make: the symbols of names show there too.
  qui::UseSymbolFallbacks();
  setObjectName("FormPlayer");
  SetCaption("FormPlayer");
  // Starting size; LayoutForm splits it between the video area and the control bar.
  resize(408, 287);
  CreateComponents(engines ? std::move(engines) : qplayer::RegisteredEngines());
  // Runs after the components exist, because it reads the control bar's height.
  LayoutForm();
}

// The Playback lets the engines go before their windows' area goes with the widgets.
TFormPlayer::~TFormPlayer() {
  // The sink is cleared first, so reports raised while the engines shut down reach no host.
  events_ = nullptr;
  playback_.reset();
}

// ---- components

void TFormPlayer::CreateComponents(std::unique_ptr<qplayer::EngineFactory> engines) {
  // Order matters: the bar and the video area make the volume bar and the labels that the theme
  // and ApplyPageColours use next.
  CreateControlBar();
  CreateVideoArea();
  CreateMenu();
  suiFileTheme_ = new TsuiFileTheme(this);
  suiFileTheme_->setObjectName("suiFileTheme");
  suiTrackVolume_->SetFileTheme(suiFileTheme_);
  pmPlayer_->SetFileTheme(suiFileTheme_);
  // Page colours follow the menu's current style as the file theme describes it.
  ApplyPageColours(pmPlayer_->UIStyle());

  // The form serves as the Playback's view; the player panel is the area the engine windows go
  // into.
  qplayer::PlaybackView& view = *this;
  playback_ = std::make_unique<qplayer::Playback>(std::move(engines), pnlPlayer_, view, this);

  // Language comes last, so every named widget and menu item exists when a language file is
  // applied.
  CreateLanguage();
}

void TFormPlayer::CreateControlBar() {
  pnlCtrl_ = new ImagePanel("pnlCtrl", this);
  pnlCtrl_->SetColor(pic::BarLine());
  pnlCtrl_->setMouseTracking(true);
  // The filter sees the bar's resizes, which lay it out again, and its mouse moves, which reopen a
  // collapsed bar.
  pnlCtrl_->installEventFilter(this);

  imgbtnLeft_ = MakeButton("imgbtnLeft", pic::Button::Menu, "Menu", pnlCtrl_);
  imgbtnPlay_ = MakeButton("imgbtnPlay", pic::Button::Play, "Play", pnlCtrl_);
  imgbtnPause_ = MakeButton("imgbtnPause", pic::Button::Pause, "Pause", pnlCtrl_);
  // Pause and Stop start disabled; ShowCommands and DisablePause set them as playback changes.
  imgbtnPause_->setEnabled(false);
  imgbtnStop_ = MakeButton("imgbtnStop", pic::Button::Stop, "Stop", pnlCtrl_);
  imgbtnStop_->setEnabled(false);
  imgPalLeft_ = MakePanel("imgPalLeft", pic::Panel::DisplayLeft, ImagePanel::Fill::None, pnlCtrl_);
  imgPalMid_ = MakePanel("imgPalMid", pic::Panel::DisplayMiddle, ImagePanel::Fill::Stretch, pnlCtrl_);
  lblMsg_ = new qplayer::Label("lblMsg", imgPalMid_);
  lblMsg_->setFont(TahomaPixels(11, false));
  lblMsg_->SetColor(pic::DisplayText());
  // Width 0 for now; CtrlResize gives the label the middle display's width.
  lblMsg_->setGeometry(0, 12, 0, 15);
  imgPalRight_ = MakePanel("imgPalRight", pic::Panel::DisplayRight, ImagePanel::Fill::None, pnlCtrl_);
  imgbtnSound_ = MakeButton("imgbtnSound", pic::Button::Sound, "Mute", pnlCtrl_);
  imgbtnSound2_ = MakeButton("imgbtnSound2", pic::Button::SoundMuted, "Unmute", pnlCtrl_);
  // Only one of the two sound buttons shows at a time; ShowMute swaps them.
  imgbtnSound2_->hide();
  imgPalVolume_ = MakePanel("imgPalVolume", pic::Panel::VolumeGround, ImagePanel::Fill::Tile, pnlCtrl_);
  suiTrackVolume_ = new qplayer::VolumeBar("suiTrackVolume", imgPalVolume_);
  suiTrackVolume_->setGeometry(0, 11, 70, 21);
  suiTrackVolume_->setRange(0, 100);
  // Starts at the Playback's start volume, so slider and engine agree before the first change.
  suiTrackVolume_->setValue(qplayer::Playback::kStartVolume);
  suiTrackVolume_->setPageStep(2);
  suiTrackVolume_->setSingleStep(1);
  suiTrackVolume_->setTickPosition(QSlider::NoTicks);
  suiTrackVolume_->setCursor(Qt::PointingHandCursor);
  suiTrackVolume_->SetUIStyle(int(TsuiUIStyle::WinXP));
  imgbtnRight_ = MakeButton("imgbtnRight", pic::Button::HideBar, "Hide Control Bar", pnlCtrl_);
  // Full height is the menu button's height plus the one-pixel top row that CtrlResize leaves
  // above the buttons.
  pnlCtrl_->resize(width(), imgbtnLeft_->height() + 1);

  qui::OnCommand(imgbtnLeft_, &QAbstractButton::clicked, this, [this] {
    // The menu's bottom is put at the button's top-left, so the menu opens upward above the bar.
    const QPoint below = imgbtnLeft_->mapToGlobal(QPoint(0, 0));
    pmPlayer_->popup(below - QPoint(0, pmPlayer_->sizeHint().height()));
  });
  // A right-click on the menu button opens the menu at the click point instead.
  imgbtnLeft_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(imgbtnLeft_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { pmPlayer_->popup(imgbtnLeft_->mapToGlobal(at)); });
  qui::OnCommand(imgbtnPlay_, &QAbstractButton::clicked, this, [this] { StartPlay(""); });
  qui::OnCommand(imgbtnPause_, &QAbstractButton::clicked, this, [this] { Pause(); });
  qui::OnCommand(imgbtnStop_, &QAbstractButton::clicked, this, [this] { Stop(); });
  qui::OnCommand(imgbtnSound_, &QAbstractButton::clicked, this, [this] { Mute(true); });
  qui::OnCommand(imgbtnSound2_, &QAbstractButton::clicked, this, [this] { Mute(false); });
  qui::OnCommand(suiTrackVolume_, &QSlider::valueChanged, this, [this] {
    // Scales the slider value by its range: with the range 0..100 set above, value 40 gives (100 -
    // 0) * 40 / 100 = 40.
    SetVolume((suiTrackVolume_->maximum() - suiTrackVolume_->minimum()) * suiTrackVolume_->value() / 100);
  });
  // The hide button collapses the bar to its thin strip rather than hiding it, so a mouse move
  // brings it back.
  qui::OnCommand(imgbtnRight_, &QAbstractButton::clicked, this, [this] { ShowCtrBar(false); });
}

void TFormPlayer::CreateVideoArea() {
  // The video area holds the engine windows, the logo page and the browser strip, and
  // clips the strip's edges that reach past it.
  videoArea_ = new QWidget(this);
  // Its resizes make the player panel and the logo page both fill it.
  videoArea_->installEventFilter(this);

  pnlPlayer_ = new ImagePanel("pnlPlayer", videoArea_);
  pnlPlayer_->SetColor(Qt::black);
  pnlPlayer_->setCursor(Qt::PointingHandCursor);
  // Filtered for resizes, left double-clicks and context menus.
  pnlPlayer_->installEventFilter(this);

  // The logo page, laid over the player panel: brand, animation, channel, logo and title.
  imgFlag_ = new ImagePanel("imgFlag", videoArea_);
  imgFlag_->installEventFilter(this);
  imgLogo_ = new ImagePanel("imgLogo", imgFlag_);
  // Logo, channel and title start hidden; FlagResize shows them once a channel is set or a radio
  // title arrives.
  imgLogo_->hide();
  lblChannel_ = new qplayer::Label("lblChannel", imgFlag_);
  lblChannel_->setFont(TahomaPixels(22, true));
  lblChannel_->hide();
  lblNowPlaying_ = new qplayer::Label("lblNowPlaying", imgFlag_);
  lblNowPlaying_->setFont(TahomaPixels(15, false));
  lblNowPlaying_->hide();
  radioCheck_ = new QTimer(this);
  radioCheck_->setInterval(kRadioCheckMs);
  connect(radioCheck_, &QTimer::timeout, this, [this] {
    Handle([this] {
      // Waits until a radio stream's clip reports a size; ShowPlaying then decides again and, with
      // pictures, drops the page.
      if (!radio_ || playback_->Active() == kNoEngine || playback_->ClipSize().isEmpty()) return;
      // Stopped first; ShowPlaying starts it again only if the clip is still empty.
      radioCheck_->stop();
      ShowPlaying(playback_->Active());
    });
  });
  aniOpening_ = new qanim::Animate(imgFlag_);
  aniOpening_->setObjectName("aniOpening");
  aniOpening_->resize(140, 160);
  aniOpening_->SetStopFrame(15);
  lblName_ = new qplayer::LinkLabel("lblName", imgFlag_);
  lblName_->setFont(TahomaPixels(24, true));
  lblName_->SetCaption(kBrand);
  lblName_->SetURL(kBrandURL);
  // A new brand caption changes the label's size, so the page is laid out again.
  connect(lblName_, &qplayer::LinkLabel::CaptionChanged, this, [this] { FlagResize(); });

  webBrowser_ = new qbrowser::WebBrowser(videoArea_);
  webBrowser_->setObjectName("WebBrowser");
  QPalette strip = webBrowser_->palette();
  strip.setColor(QPalette::Base, pic::StripGround());
  strip.setColor(QPalette::Text, QColor(0xae, 0xb8, 0xc6));
  webBrowser_->setPalette(strip);
  // A thin black line that PlaceStrip lays over the strip's top edge.
  imgMask_ = new ImagePanel("imgMask", videoArea_);
  imgMask_->SetColor(Qt::black);
  imgbtnClose_ = MakeButton("imgbtnClose", pic::Button::CloseStrip, nullptr, videoArea_);
  // The strip is the user's to dismiss.
  connect(imgbtnClose_, &QAbstractButton::clicked, this, &TFormPlayer::HideStrip);
}

void TFormPlayer::CreateMenu() {
  pmPlayer_ = new qplayer::PopupMenu("pmPlayer", this);
  pmPlayer_->SetUIStyle(int(TsuiUIStyle::WinXP));
  mniPlay_ = new qplayer::MenuItem("mniPlay", "Play", pmPlayer_);
  mniPause_ = new qplayer::MenuItem("mniPause", "Pause", pmPlayer_);
  mniPause_->setEnabled(false);
  mniStop_ = new qplayer::MenuItem("mniStop", "Stop", pmPlayer_);
  mniStop_->setEnabled(false);
  // Separator; it has a name so the language's ignore list can skip it.
  new qplayer::MenuItem("mniN1", "-", pmPlayer_);
  mniFitWin_ = new qplayer::MenuItem("mniFitWin", "Fit Window", pmPlayer_);
  mniOriginalSize_ = new qplayer::MenuItem("mniOriginalSize", "Original Size", pmPlayer_);
  mniDoubleSize_ = new qplayer::MenuItem("mniDoubleSize", "Double Size", pmPlayer_);
  mniFullScreen_ = new qplayer::MenuItem("mniFullScreen", "Full Screen", pmPlayer_);
  // The four size items are exclusive; ApplyCheckedSize reapplies the checked one when playing
  // starts.
  auto* sizes = new QActionGroup(pmPlayer_);
  for (QAction* a : {mniFitWin_, mniOriginalSize_, mniDoubleSize_, mniFullScreen_}) {
    a->setCheckable(true);
    sizes->addAction(a);
  }
  // Original size is the starting choice.
  mniOriginalSize_->setChecked(true);

  qui::OnCommand(mniPlay_, &QAction::triggered, this, [this] { StartPlay(""); });
  qui::OnCommand(mniPause_, &QAction::triggered, this, [this] { Pause(); });
  qui::OnCommand(mniStop_, &QAction::triggered, this, [this] { Stop(); });
  qui::OnCommand(mniFitWin_, &QAction::triggered, this, [this] { SetSize(kFitWindow); });
  qui::OnCommand(mniOriginalSize_, &QAction::triggered, this, [this] { SetSize(kOriginalSize); });
  qui::OnCommand(mniDoubleSize_, &QAction::triggered, this, [this] { SetSize(kDoubleSize); });
  qui::OnCommand(mniFullScreen_, &QAction::triggered, this, [this] { SetSize(kFullScreen); });
}

void TFormPlayer::CreateLanguage() {
  mlang_ = new TMLang(this);
  std::vector<std::string> messages = kMessages;
  // The stream failures' default texts join the form's own, so one language file can translate
  // both.
  for (std::string& line : qfailure::Defaults()) messages.push_back(std::move(line));
  mlang_->SetStrList(messages);
  mlang_->SetStringProperties({"Caption", "Hint"});
  mlang_->SetStringsProperties({"Tabs", "Items"});
  // The channel's name and the stream's title are the list's and the server's texts.
  mlang_->SetIgnoreControls({"pnlCtrl", "imgPalMid", "lblMsg", "imgFlag", "mniN1", "pnlPlayer", "imgbtnClose",
                             "lblChannel", "lblNowPlaying"});
  mlang_->SetSaveFontSizeCtrls({"lblName"});
  mlang_->SetAutoCreateMode(true);
  mlang_->SetIgnoreEmptyString(true);
  try {
    // Default language, by a relative path; the host may name another file later.
    mlang_->SetLangFileName("langs/Default.lng");
    mlang_->SetActiveNow(true);
  } catch (const std::exception&) {
    // A language file that refuses its entries leaves the form in its own texts;
    // the host names the file again once connected, and hears of the failure then.
  }
}

// Looks up a message by its key, such as "strStop", in the language's string list.
std::string TFormPlayer::Text(const std::string& key) const { return mlang_->GetResString(key); }

// ---- reports

void TFormPlayer::PostMsg(const std::string& msg) {
  // Shown in the bar's display and, once a sink is connected, passed to the host as OnChangeMsg.
  lblMsg_->SetCaption(qtext::ToQ(msg));
  if (events_) events_->OnChangeMsg(msg);
}

// Errors reach only the host; without a sink they are dropped.
void TFormPlayer::ReportError(qplayer::PlayError id, const std::string& errorText) {
  if (events_) events_->OnError(int(id), errorText);
}

void TFormPlayer::ShowTitle(const std::string& title) {
  // The radio page shows it under the channel's name, and the host hears of it.
  lblNowPlaying_->SetCaption(qtext::ToQ(title));
  FlagResize();
  if (events_) events_->OnTitleChange(title);
}

// Posts the brand label's caption, which a language file or the host may have replaced.
void TFormPlayer::ShowBrand() { PostMsg(qtext::FromQ(lblName_->Caption())); }

// ---- layout

void TFormPlayer::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayoutForm();
}

void TFormPlayer::LayoutForm() {
  // A hidden bar takes no room, but a collapsed one keeps its 4 pixels; a 287-high form with a
  // 30-high bar gives the video area 257.
  const int bar = pnlCtrl_->isHidden() ? 0 : pnlCtrl_->height();
  // The bar keeps its own height even when hidden, so showing it again restores that height.
  pnlCtrl_->setGeometry(0, height() - bar, width(), pnlCtrl_->height());
  videoArea_->setGeometry(0, 0, width(), std::max(0, height() - bar));
}

bool TFormPlayer::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // Player panel and logo page overlap, both filling the video area.
  if (watched == videoArea_ && type == QEvent::Resize) {
    pnlPlayer_->setGeometry(videoArea_->rect());
    imgFlag_->setGeometry(videoArea_->rect());
  } else if (watched == pnlPlayer_ && type == QEvent::Resize) {
    // The engine windows' layout can fail when a window is gone or the focus cannot be given;
    // Handle takes both.
    Handle([this] {
      FillEngineWindows();
      PlayerResize();
    });
  } else if (watched == imgFlag_ && type == QEvent::Resize) {
    FlagResize();
  } else if (watched == pnlCtrl_ && type == QEvent::Resize) {
    CtrlResize();
  } else if (watched == pnlCtrl_ && type == QEvent::MouseMove) {
    // Only a collapsed bar reopens on a mouse move.
    if (pnlCtrl_->height() == kCollapsedBarHeight) ShowCtrBar(true);
  } else if ((watched == pnlPlayer_ || (watched == imgFlag_ && radio_)) && type == QEvent::MouseButtonDblClick) {
    if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) Handle([this] { SetSize(kFullScreen); });
    return true;
  } else if ((watched == pnlPlayer_ || watched == imgFlag_) && type == QEvent::ContextMenu) {
    // Consumed, so the menu pops up once and the event goes no further.
    pmPlayer_->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TFormPlayer::Focus(QWidget& w) {
  // Refuses a hidden or disabled widget with FocusError instead of giving it the focus.
  if (!w.isVisible() || !w.isEnabled()) throw FocusError();
  w.setFocus();
}

QWidget* TFormPlayer::RealWindow() const { return playback_->Window(kReal); }
QWidget* TFormPlayer::MediaWindow() const { return playback_->Window(kMedia); }

QWidget* TFormPlayer::Required(QWidget* window) {
  // Turns a vanished engine window into an error with text the host can show.
  if (!window) throw std::runtime_error("The engine's window no longer exists.");
  return window;
}

void TFormPlayer::FillEngineWindows() {
  // Only a window in fill mode follows the panel; one at its clip size keeps that size and
  // PlayerResize centres it.
  if (QWidget* w = RealWindow(); w && realFills_) w->setGeometry(pnlPlayer_->rect());
  if (QWidget* w = MediaWindow(); w && mediaFills_) w->setGeometry(pnlPlayer_->rect());
}

void TFormPlayer::PlayerResize() {
  for (QWidget* w : {RealWindow(), MediaWindow()}) {
    if (!w || w->isHidden()) continue;
    // The focus goes to the panel first; a hidden form throws here and the rest of the layout is
    // skipped.
    Focus(*pnlPlayer_);
    w->setEnabled(true);
    // Centred and clamped at 0: a 640-wide window in a 408-wide panel sits at x 0, not -116.
    w->move(Centre(pnlPlayer_->width(), w->width()), Centre(pnlPlayer_->height(), w->height()));
    // Enabled just long enough to take the focus from the panel.
    w->setFocus();
    // Disabled, the engine window leaves clicks, double-clicks and the menu to the area.
    w->setEnabled(false);
  }
  // A 27-high strip whose top is 25 above the panel's bottom, so 2 pixels hang past the edge and
  // the video area clips them.
  PlaceStrip(*pnlPlayer_, pnlPlayer_->height() - 25, 27);
}

void TFormPlayer::FlagResize() {
  const int w = imgFlag_->width(), h = imgFlag_->height();
  // The ground picture is rebuilt on each layout from the page's top and bottom colours.
  imgFlag_->SetPicture(pic::LogoGround(imgFlag_->size(), pageTop_, pageBottom_), ImagePanel::Fill::Stretch);
  const bool channel = !channelName_.empty();
  // A title shows only for a radio stream that has one.
  const bool nowPlaying = radio_ && !lblNowPlaying_->Caption().isEmpty();

  // A label as wide as its text, within the page's margins, centred.
  const int room = std::max(0, w - 2 * kPageMargin);
  auto fit = [&](qplayer::Label& label) {
    const QFontMetrics m(label.font());
    // Two spare pixels beyond the text; a 500-pixel text on a 408-wide page is cut to 376.
    label.resize(std::min(room, m.horizontalAdvance(label.Caption()) + 2), m.height());
  };
  fit(*lblChannel_);
  fit(*lblNowPlaying_);
  // The strip covers the page's bottom: the stack is centred in what it leaves.
  const int stripHeight = webBrowser_->isHidden() ? 0 : 27;
  const int area = std::max(0, h - stripHeight);
  const QWidget& named = channel ? static_cast<const QWidget&>(*lblChannel_) : *lblName_;
  const int texts = named.height() + (nowPlaying ? kPageGap + lblNowPlaying_->height() : 0);
  // A logo shows where the name and title still fit below it; without its file the
  // animation takes no room, and the brand is centred alone.
  const bool logo = channel && !imgLogo_->Picture().isNull() && imgLogo_->height() + kPageGap + texts <= area;
  // Room above the name: the logo with its gap for a channel, the animation's height for the brand
  // once its file has opened, else 0.
  const int top = channel ? (logo ? imgLogo_->height() + kPageGap : 0) : aniOpening_->IsOpen() ? aniOpening_->height() : 0;
  // Centres the stack in the area: 260 - 138 - 55 leaves 67, so y is 33.
  const int y = std::max(0, (area - top - texts) / 2);
  lblName_->setVisible(!channel);
  aniOpening_->setVisible(!channel);
  lblChannel_->setVisible(channel);
  imgLogo_->setVisible(logo);
  lblNowPlaying_->setVisible(nowPlaying);
  if (channel) {
    if (logo) imgLogo_->move(Centre(w, imgLogo_->width()), y);
    lblChannel_->move(Centre(w, lblChannel_->width()), y + top);
  } else {
    aniOpening_->move(Centre(w, aniOpening_->width()), y);
    lblName_->move(Centre(w, lblName_->width()), y + top);
  }
  // The title sits one gap below whichever name shows.
  lblNowPlaying_->move(Centre(w, lblNowPlaying_->width()), y + top + named.height() + kPageGap);
  // On the page the strip is 29 high with its top 27 above the bottom, so here too 2 pixels hang
  // past the edge.
  PlaceStrip(*imgFlag_, h - 27, 29);
}

void TFormPlayer::ApplyPageColours(int uiStyle) {
  // Takes the theme's look for the given style and derives the page's top, bottom and text colours
  // from it.
  const qplayer::LogoPageColours colours = qplayer::LogoPageColoursOf(*suilook::Read(suiFileTheme_, uiStyle));
  pageTop_ = colours.top;
  pageBottom_ = colours.bottom;
  lblName_->SetColors(colours.text, colours.text);
  lblChannel_->SetColor(colours.text);
  lblNowPlaying_->SetColor(colours.text);
  FlagResize();
}

void TFormPlayer::SetChannel(const std::string& name, const std::string& logo) {
  channelName_ = name;
  channelLogo_ = logo;
  lblChannel_->SetCaption(qtext::ToQ(name));
  // The old logo is cleared at once, so a channel without a logo never shows the last one.
  imgLogo_->SetPicture(QImage(), ImagePanel::Fill::None);
  if (!name.empty() && !logo.empty()) {
    // Made on first use; its Arrived signal refreshes the picture only for the current channel's
    // logo.
    if (!logos_) {
      logos_ = new qlogos::LogoStore(qlogos::LogoStore::DefaultFolder(), this);
      connect(logos_, &qlogos::LogoStore::Arrived, this, [this](const QString& address) {
        if (address == qtext::ToQ(channelLogo_)) ShowLogo();
      });
    }
    // Asks for the logo at the page's logo side, then shows whatever the store already holds.
    logos_->Want({qtext::ToQ(logo)}, kPageLogoSide);
    ShowLogo();
  }
  FlagResize();
}

void TFormPlayer::ShowLogo() {
  // A logo that has not arrived yet gives a null image, and FlagResize then leaves no room for it.
  const QImage logo = logos_->Find(qtext::ToQ(channelLogo_), kPageLogoSide);
  imgLogo_->SetPicture(logo, ImagePanel::Fill::Stretch);
  imgLogo_->resize(logo.size());
  FlagResize();
}

void TFormPlayer::PlaceStrip(QWidget& area, int stripTop, int stripHeight) {
  // The strip reaches 2 pixels past both sides; the mask covers its top edge 4 high, and the close
  // button sits one pixel past the area's bottom-right corner.
  webBrowser_->setGeometry(-2, stripTop, area.width() + 4, stripHeight);
  imgMask_->setGeometry(-2, webBrowser_->y() - 2, webBrowser_->width(), 4);
  imgbtnClose_->move(area.width() - imgbtnClose_->width() + 1, area.height() - imgbtnClose_->height());
}

void TFormPlayer::CtrlResize() {
  const int top = 1;
  int x = 0;
  // Buttons are laid from the left and the volume group from the right, all at y 1; the middle
  // display takes the rest, never less than 0.
  for (QWidget* w : std::initializer_list<QWidget*>{imgbtnLeft_, imgbtnPlay_, imgbtnPause_, imgbtnStop_, imgPalLeft_}) {
    w->move(x, top);
    x += w->width();
  }
  const int midLeft = x;
  x = pnlCtrl_->width() - imgbtnRight_->width();
  imgbtnRight_->move(x, top);
  x -= imgPalVolume_->width();
  imgPalVolume_->move(x, top);
  x -= imgbtnSound_->width();
  imgbtnSound_->move(x, top);
  // Both sound buttons share one place, since only one is visible.
  imgbtnSound2_->move(x, top);
  x -= imgPalRight_->width();
  imgPalRight_->move(x, top);
  imgPalMid_->setGeometry(midLeft, top, std::max(0, x - midLeft), imgPalLeft_->height());
  lblMsg_->resize(imgPalMid_->width(), lblMsg_->height());
}

// ---- set-up

void TFormPlayer::SetUp() {
  // Restores the bar's full height before the first message and the layout.
  pnlCtrl_->resize(pnlCtrl_->width(), imgbtnLeft_->height() + 1);
  PostMsg(kBrand);
  LayoutForm();
  const std::string animation = qpaths::ShippedFile(kOpeningAnimation);
  // Opens only when the shipped file exists; once open it stays still until ShowOpening starts it.
  if (qpaths::FileExists(animation)) aniOpening_->Open(animation);
  if (aniOpening_->IsOpen()) aniOpening_->SetActive(false);
  // Without its page the strip would only cover the picture.
  if (!webBrowser_->Navigate(qpaths::ShippedFile(kStartPage))) HideStrip();
}

void TFormPlayer::HideStrip() {
  // Hides the strip, its mask and its close button together; the page's layout then leaves no room
  // for the strip.
  webBrowser_->hide();
  imgMask_->hide();
  imgbtnClose_->hide();
}

// ---- control bar

void TFormPlayer::ShowCtrBar(bool show) {
  // Showing gives the menu button's height plus one; hiding collapses to the 4-pixel strip instead
  // of hiding the bar.
  const int height = show ? imgbtnLeft_->height() + 1 : kCollapsedBarHeight;
  // Collapsed, the whole strip answers the mouse, not the slices of the pictures on it.
  for (QWidget* child : pnlCtrl_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    child->setAttribute(Qt::WA_TransparentForMouseEvents, !show);
  pnlCtrl_->resize(pnlCtrl_->width(), height);
  LayoutForm();
}

// Follows real hiding by SetShowCtrlBar, not the collapsed state that ShowCtrBar sets.
bool TFormPlayer::ShowCtrlBar() const { return !pnlCtrl_->isHidden(); }

void TFormPlayer::SetShowCtrlBar(bool show) {
  pnlCtrl_->setVisible(show);
  LayoutForm();
}

void TFormPlayer::ShowMute(bool muted) {
  // Swaps the two sound buttons and disables the slider while muted.
  imgbtnSound_->setVisible(!muted);
  imgbtnSound2_->setVisible(muted);
  suiTrackVolume_->setEnabled(!muted);
}

int TFormPlayer::Volume() const { return suiTrackVolume_->value(); }

// Setting a different value raises valueChanged, which passes the volume on through SetVolume.
void TFormPlayer::ShowVolume(int volume) { suiTrackVolume_->setValue(volume); }

void TFormPlayer::SetUIStyle(int uiStyle, const std::string& themeFile) {
  suiFileTheme_->SetThemeFile(themeFile);
  TsuiUIStyle style;
  // A style number that ToUIStyle rejects keeps the menu's style; the slider always takes the
  // menu's, so the two stay alike.
  if (ToUIStyle(uiStyle, style)) pmPlayer_->SetUIStyle(int(style));
  suiTrackVolume_->SetUIStyle(pmPlayer_->UIStyle());
  // Page colours are read with the requested number even when the menu kept its style.
  ApplyPageColours(uiStyle);
}

// ---- size

void TFormPlayer::ScreenSize(const QWidget& window) {
  // The bar's height is added: a 320x240 window under a 30-high bar reports 320x270.
  if (events_) events_->OnScreenSize(window.width(), window.height() + pnlCtrl_->height());
}

void TFormPlayer::SetSize(int size) {
  // Without an active engine, only the layout below runs.
  if (const Engine active = playback_->Active(); active != kNoEngine) {
    QWidget* w = Required(playback_->Window(active));
    // Refers to the active engine's own flag, so each engine keeps its own mode.
    bool& fills = active == kReal ? realFills_ : mediaFills_;
    // The Media engine needs the focus on the panel first; FocusError ends the call here.
    if (active == kMedia) Focus(*pnlPlayer_);
    switch (size) {
      case kOriginalSize:
      case kDoubleSize: {
        const int factor = size == kDoubleSize ? 2 : 1;
        playback_->SetStretchToFit(size == kDoubleSize);
        fills = false;
        const QSize clip = playback_->ClipSize();
        // Negative clip sizes count as 0; double size turns 320x240 into 640x480, with stretching
        // on so the picture fills it.
        w->resize(std::max(0, clip.width()) * factor, std::max(0, clip.height()) * factor);
        (size == kDoubleSize ? mniDoubleSize_ : mniOriginalSize_)->setChecked(true);
        break;
      }
      // Full screen changes neither the checked item nor the fill flags.
      case kFullScreen: playback_->FullScreen(); break;
      case kFitWindow:
        fills = true;
        w->setGeometry(pnlPlayer_->rect());
        playback_->SetStretchToFit(true);
        mniFitWin_->setChecked(true);
        break;
    }
    ScreenSize(*w);
  }
  // The layout runs in every case and centres the resized window.
  PlayerResize();
}

// ---- what the Playback shows

void TFormPlayer::ShowCommands(bool play, bool pause, bool stop) {
  // Each command's bar button and menu item are enabled in pairs.
  imgbtnPlay_->setEnabled(play);
  mniPlay_->setEnabled(play);
  imgbtnPause_->setEnabled(pause);
  mniPause_->setEnabled(pause);
  imgbtnStop_->setEnabled(stop);
  mniStop_->setEnabled(stop);
}

void TFormPlayer::DisablePause() {
  imgbtnPause_->setEnabled(false);
  mniPause_->setEnabled(false);
}

void TFormPlayer::ShowOpening(bool opening) {
  // The animation runs only while a stream opens; the wait cursor covers the page and the
  // animation.
  if (aniOpening_->IsOpen()) aniOpening_->SetActive(opening);
  for (QWidget* w : std::initializer_list<QWidget*>{imgFlag_, aniOpening_}) {
    if (opening)
      w->setCursor(Qt::WaitCursor);
    else
      w->unsetCursor();
  }
}

void TFormPlayer::ShowLogoPage() {
  // Leaving radio mode clears the title and stops the check, then brings the page up and hides
  // both engine windows.
  radio_ = false;
  radioCheck_->stop();
  lblNowPlaying_->SetCaption(QString());
  FlagResize();
  imgFlag_->show();
  for (QWidget* w : {RealWindow(), MediaWindow()})
    if (w) w->hide();
}

void TFormPlayer::EngineMade(Engine engine) {
  // RealPlayer's window starts filling the area; Windows Media Player's keeps its size.
  if (engine == kReal) {
    realFills_ = true;
    // Throws when the new engine's window has already gone.
    Required(RealWindow())->setGeometry(pnlPlayer_->rect());
  } else {
    mediaFills_ = false;
  }
}

void TFormPlayer::ShowPlaying(Engine engine) {
  if (aniOpening_->IsOpen()) aniOpening_->SetActive(false);
  imgFlag_->unsetCursor();
  QWidget* shown = Required(playback_->Window(engine));
  shown->show();
  // A stream without pictures keeps the page up, with what it says is playing now.
  radio_ = playback_->ClipSize().isEmpty();
  imgFlag_->setVisible(radio_);
  if (radio_) {
    // Raised above the player panel, so the page covers the engine window while the sound plays.
    imgFlag_->raise();
    FlagResize();
    radioCheck_->start();
  } else {
    radioCheck_->stop();
  }
  // Only the engine that plays keeps its window shown.
  for (QWidget* w : {RealWindow(), MediaWindow()})
    if (w && w != shown) w->hide();
  // A control that cannot take the focus gets its size when it is shown again.
  try {
    ApplyCheckedSize();
  } catch (const FocusError&) {
  }
}

void TFormPlayer::ApplyCheckedSize() {
  // When Full Screen is the checked item, nothing is applied again.
  if (mniFitWin_->isChecked())
    SetSize(kFitWindow);
  else if (mniOriginalSize_->isChecked())
    SetSize(kOriginalSize);
  else if (mniDoubleSize_->isChecked())
    SetSize(kDoubleSize);
}
