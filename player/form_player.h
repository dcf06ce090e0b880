// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TFormPlayer: the player control's form. It shows the video area pnlPlayer with the
// engine windows, the logo page imgFlag over the same area while nothing plays (the
// channel's logo and name, or the brand without a channel, in the skin's colours) and
// while a stream without pictures plays (with what it says is playing now), the
// browser strip along the bottom of that area, and the control bar pnlCtrl. Its
// Playback plays the streams; the form passes the commands on, shows what the
// Playback tells it, and tells its host through FormPlayerEvents.
//
// Members that act on an engine may throw the engine's failure (a std::exception with
// the text of what failed); the steps already done stay done and the form stays
// usable. Commands of the form's own buttons and menu, engine events and timer ticks
// never let a failure escape: it goes to the default error report.
#include <QWidget>
#include <memory>
#include <string>

#include "player/playback.h"

class QTimer;
class TMLang;
class TsuiFileTheme;

namespace qanim {
class Animate;
}
namespace qlogos {
class LogoStore;
}
namespace qbrowser {
class WebBrowser;
}

namespace qplayer {
class ImageButton;
class ImagePanel;
class Label;
class LinkLabel;
class MenuItem;
class PopupMenu;
class VolumeBar;
}  // namespace qplayer

// What the form reports to its host; the component raises these as its events.
class FormPlayerEvents {
 public:
  virtual ~FormPlayerEvents() = default;
  virtual void OnChangeMsg(const std::string& msg) = 0;
  virtual void OnError(int errorId, const std::string& errorText) = 0;
  virtual void OnScreenSize(int x, int y) = 0;
  // The title the stream names now (a radio stream's ICY title); "" when none.
  virtual void OnTitleChange(const std::string& title) = 0;
};

class TFormPlayer : public QWidget, private qplayer::PlaybackView {
  Q_OBJECT
  Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)

 public:
  using enum qplayer::Playback::PlayState;
  using enum qplayer::PlaybackView::Engine;
  enum SizeMode { kOriginalSize = 1, kDoubleSize = 2, kFullScreen = 3, kFitWindow = 4 };

  // The engines come from the factory; without one, from the registered engine
  // modules. The form is a window of its own until a host parents it.
  explicit TFormPlayer(std::unique_ptr<qplayer::EngineFactory> engines = nullptr);
  ~TFormPlayer() override;

  // The host's sink; null while none is connected, and then nothing is reported.
  void SetEvents(FormPlayerEvents* events) { events_ = events; }
  FormPlayerEvents* Events() const { return events_; }

  // Run once when the host connects.
  void SetUp();

  void StartPlay(const std::string& source) { playback_->StartPlay(source); }
  // The channel the logo page shows: its name and its logo's address, fetched in the
  // background; an empty name shows the brand.
  void SetChannel(const std::string& name, const std::string& logo);
  const std::string& ChannelName() const { return channelName_; }
  const std::string& ChannelLogo() const { return channelLogo_; }
  // The logo page is up over a stream without pictures.
  bool ShowsRadioPage() const { return radio_; }
  void Stop() { playback_->Stop(); }
  void Pause() { playback_->Pause(); }
  void UnInit() { playback_->UnInit(); }

  void SetSize(int size);
  void ShowCtrBar(bool show);
  bool ShowCtrlBar() const;
  void SetShowCtrlBar(bool show);
  void Mute(bool mute) { playback_->Mute(mute); }
  int Volume() const;
  void SetVolume(int volume) { playback_->SetVolume(volume); }
  void SetUIStyle(int uiStyle, const std::string& themeFile);

  // Posting a status text: lblMsg shows it and the host hears it.
  void PostMsg(const std::string& msg);
  // Reporting an error to the host.
  void ReportError(qplayer::PlayError id, const std::string& errorText) override;

  QString Caption() const { return windowTitle(); }
  void SetCaption(const QString& caption) { setWindowTitle(caption); }

  int PlayStateValue() const { return playback_->PlayStateValue(); }
  int ActiveEngine() const { return playback_->ActiveEngine(); }
  const std::string& Source() const { return playback_->Source(); }
  qplayer::RealPlayer* RealPlayerEngine() const { return playback_->RealPlayerEngine(); }
  qplayer::MediaPlayer* MediaPlayerEngine() const { return playback_->MediaPlayerEngine(); }

  TMLang& MLang() const { return *mlang_; }
  qplayer::LinkLabel& BrandLink() const { return *lblName_; }
  TsuiFileTheme& FileTheme() const { return *suiFileTheme_; }
  // A language text of the form.
  std::string Text(const std::string& key) const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // PlaybackView
  void ShowStatus(const std::string& text) override { PostMsg(text); }
  void ShowTitle(const std::string& title) override;
  void ShowBrand() override;
  void ShowCommands(bool play, bool pause, bool stop) override;
  void DisablePause() override;
  void ShowOpening(bool opening) override;
  void ShowLogoPage() override;
  void ShowPlaying(Engine engine) override;
  void ShowMute(bool muted) override;
  void ShowVolume(int volume) override;
  void EngineMade(Engine engine) override;

  void CreateComponents(std::unique_ptr<qplayer::EngineFactory> engines);
  void CreateControlBar();
  void CreateVideoArea();
  void CreateMenu();
  void CreateLanguage();

  void LayoutForm();
  void PlayerResize();
  void FlagResize();
  // The logo page's colours from the look now in use.
  void ApplyPageColours(int uiStyle);
  void ShowLogo();
  void CtrlResize();
  void PlaceStrip(QWidget& area, int stripTop, int stripHeight);
  void HideStrip();
  void FillEngineWindows();
  // The engines' windows; null without the engine.
  QWidget* RealWindow() const;
  QWidget* MediaWindow() const;
  // The window of an engine that exists; throws when it is gone.
  static QWidget* Required(QWidget* window);
  // Gives the focus to w; throws when it cannot take it (hidden or disabled).
  void Focus(QWidget& w);

  void ApplyCheckedSize();
  void ScreenSize(const QWidget& window);
  // Runs a step of a widget event; a failure goes to the default error report.
  template <class F>
  void Handle(F&& f);

  FormPlayerEvents* events_ = nullptr;

  bool realFills_ = false;
  bool mediaFills_ = false;

  qplayer::ImagePanel* pnlCtrl_ = nullptr;
  qplayer::ImageButton* imgbtnLeft_ = nullptr;
  qplayer::ImageButton* imgbtnPlay_ = nullptr;
  qplayer::ImageButton* imgbtnPause_ = nullptr;
  qplayer::ImageButton* imgbtnStop_ = nullptr;
  qplayer::ImagePanel* imgPalLeft_ = nullptr;
  qplayer::ImagePanel* imgPalMid_ = nullptr;
  qplayer::Label* lblMsg_ = nullptr;
  qplayer::ImagePanel* imgPalRight_ = nullptr;
  qplayer::ImageButton* imgbtnSound_ = nullptr;
  qplayer::ImageButton* imgbtnSound2_ = nullptr;
  qplayer::ImagePanel* imgPalVolume_ = nullptr;
  qplayer::VolumeBar* suiTrackVolume_ = nullptr;
  qplayer::ImageButton* imgbtnRight_ = nullptr;
  QWidget* videoArea_ = nullptr;
  qplayer::ImagePanel* pnlPlayer_ = nullptr;
  qplayer::ImagePanel* imgFlag_ = nullptr;
  qanim::Animate* aniOpening_ = nullptr;
  qplayer::LinkLabel* lblName_ = nullptr;
  qplayer::ImagePanel* imgLogo_ = nullptr;
  qplayer::Label* lblChannel_ = nullptr;
  qplayer::Label* lblNowPlaying_ = nullptr;
  QColor pageTop_, pageBottom_;
  std::string channelName_, channelLogo_;
  // Made with the first logo to show.
  qlogos::LogoStore* logos_ = nullptr;
  bool radio_ = false;
  // While the radio page is up: whether pictures came after all (an engine may report
  // playing before it knows the picture's size).
  QTimer* radioCheck_ = nullptr;
  qbrowser::WebBrowser* webBrowser_ = nullptr;
  qplayer::ImagePanel* imgMask_ = nullptr;
  qplayer::ImageButton* imgbtnClose_ = nullptr;
  qplayer::PopupMenu* pmPlayer_ = nullptr;
  qplayer::MenuItem* mniPlay_ = nullptr;
  qplayer::MenuItem* mniPause_ = nullptr;
  qplayer::MenuItem* mniStop_ = nullptr;
  qplayer::MenuItem* mniFitWin_ = nullptr;
  qplayer::MenuItem* mniOriginalSize_ = nullptr;
  qplayer::MenuItem* mniDoubleSize_ = nullptr;
  qplayer::MenuItem* mniFullScreen_ = nullptr;
  TsuiFileTheme* suiFileTheme_ = nullptr;
  // A child of the form: its timers are found among the form's components.
  std::unique_ptr<qplayer::Playback> playback_;
  TMLang* mlang_ = nullptr;
};
