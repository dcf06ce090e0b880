// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/drive.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QTreeWidgetItem>
#include <QWindow>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "app/channel_model.h"
#include "app/frm_main.h"
#include "app/frm_play.h"
#include "platform/core/text.h"
#include "skin/controls.h"

namespace drive {
namespace {

// The drive's polling interval in milliseconds; the tries below are counts of it.
constexpr int kPollMs = 250;
// 60 * 1000 / 250 = 240 polls, a minute for a player window to report that it plays.
constexpr int kPlayTries = 60 * 1000 / kPollMs;
// 40 polls, ten seconds for the main window to be exposed before the steps start anyway.
constexpr int kShowTries = 10 * 1000 / kPollMs;

// Strips spaces and tabs from both ends, and a blank text gives an empty one: "  ab " has its
// first at 2 and its last at 3, so it keeps 2 characters, "ab".
std::string Trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// The step as the "ok" and "failed" lines print it: "play 2", or just "quit".
std::string Told(const Step& step) { return step.argument.empty() ? step.verb : step.verb + " " + step.argument; }

}  // namespace

// Splits at ';', trims each part and drops the empty ones, so "select News;; play 2;" gives two
// steps and an empty text gives none. The first word is the verb and the trimmed rest the
// argument. The first part it cannot read throws std::invalid_argument quoting that part.
std::vector<Step> ParseSteps(const std::string& text) {
  std::vector<Step> steps;
  size_t from = 0;
  // The "<=" lets the part after the last ';' be read, or the whole text when there is none; from
  // passes the size only after it.
  while (from <= text.size()) {
    const size_t end = std::min(text.find(';', from), text.size());
    const std::string part = Trim(text.substr(from, end - from));
    from = end + 1;
    if (part.empty()) continue;
    const size_t space = part.find(' ');
    Step step{part.substr(0, space), space == std::string::npos ? "" : Trim(part.substr(space))};
    const bool bare = step.verb == "favorite" || step.verb == "favorites" || step.verb == "quit";
    const bool named = step.verb == "select" || step.verb == "shot";
    if (step.verb == "play") {
      const std::string& n = step.argument;
      // A single character only, from '1' to the digit of TfrmMain::kPlayWindows, so "12" and "0"
      // both fail; the window is kept counted from 1.
      if (n.size() != 1 || n[0] < '1' || n[0] > '0' + TfrmMain::kPlayWindows)
        throw std::invalid_argument("The step \"" + part + "\" needs a window from 1 to 5.");
      step.window = n[0] - '0';
    } else if (bare && !step.argument.empty()) {
      throw std::invalid_argument("The step \"" + part + "\" takes nothing more.");
    } else if (named && step.argument.empty()) {
      throw std::invalid_argument("The step \"" + part + "\" needs a name.");
    } else if (!bare && !named) {
      throw std::invalid_argument("The step \"" + part + "\" is not known.");
    }
    steps.push_back(std::move(step));
  }
  return steps;
}

// Parented to the main window, so it goes with it; every timer below takes this as its context and
// does not fire once the driver is gone.
Driver::Driver(TfrmMain& window, std::vector<Step> steps) : QObject(&window), window_(window), steps_(std::move(steps)) {}

void Driver::Start() { WaitShown(kShowTries); }

// Polls every kPollMs until the window is exposed or the tries run out, then waits one poll more
// before the first step.
void Driver::WaitShown(int tries) {
  const QWindow* handle = window_.windowHandle();
  // A moment more once shown, for the first paint to reach the screen.
  if ((handle && handle->isExposed()) || tries <= 0)
    QTimer::singleShot(kPollMs, this, [this] { Next(); });
  else
    QTimer::singleShot(kPollMs, this, [this, tries] { WaitShown(tries - 1); });
}

// next_ moves on before the step runs, so the call Finish queues takes the following one; past the
// end nothing more is scheduled.
void Driver::Next() {
  if (next_ >= steps_.size()) return;
  const Step& step = steps_[next_++];
  // A command's error ends the drive with its text; none may cross the event loop.
  try {
    Run(step);
  } catch (const std::exception& e) {
    Finish(step, e.what());
  }
}

// A play only starts here and finishes later in WaitPlaying; every other verb finishes at once.
// The last branch is shot, as ParseSteps lets no other verb through.
void Driver::Run(const Step& step) {
  if (step.verb == "play") {
    window_.PlayInSlot(step.window);
    WaitPlaying(step, kPlayTries);
  } else if (step.verb == "quit") {
    // Reported before the window closes; no following step is scheduled.
    Finish(step, "");
    window_.close();
  } else if (step.verb == "select") {
    Finish(step, Select(step.argument));
  } else if (step.verb == "favorite") {
    Finish(step, Favorite());
  } else if (step.verb == "favorites") {
    Finish(step, Favorites());
  } else {
    Finish(step, Shot(step));
  }
}

// Flushes so a test reading the pipe sees each line at once. A failure ends the event loop with
// code 1 and schedules nothing more. Success queues the next step instead of calling it, so the
// stack unwinds and pending events run between steps.
void Driver::Finish(const Step& step, const std::string& failure) {
  if (failure.empty())
    std::printf("ok %s\n", Told(step).c_str());
  else
    std::printf("failed %s: %s\n", Told(step).c_str(), failure.c_str());
  std::fflush(stdout);
  if (!failure.empty()) {
    QApplication::exit(1);
    return;
  }
  if (step.verb != "quit") QTimer::singleShot(0, this, [this] { Next(); });
}

// Makes each group of nodeTV current in turn and searches the model fetched after it for an exact
// match in column 0; the first match becomes current. With no match, the last group stays
// selected.
std::string Driver::Select(const std::string& name) {
  for (int g = 0; g < window_.nodeTV->childCount(); ++g) {
    window_.tvGroup->setCurrentItem(window_.nodeTV->child(g));
    const TChannelListModel* model = window_.ChannelModel();
    for (int r = 0; r < model->rowCount(); ++r) {
      if (qtext::FromQ(model->index(r, 0).data().toString()) != name) continue;
      window_.lvTVList->setCurrentIndex(model->index(r, 0));
      return "";
    }
  }
  return "no channel of that name in the library";
}

// Reads the status label of play window N, at index N-1, each poll. Success is a text starting
// "Playing"; after the last try the failure quotes the status, empty when that window does not
// exist.
void Driver::WaitPlaying(const Step& step, int tries) {
  const TfrmPlay* player = window_.frmPlay[size_t(step.window - 1)];
  const QString status = player ? player->lblMsg->text() : QString();
  if (status.startsWith("Playing")) return Finish(step, "");
  if (tries <= 0) return Finish(step, "the window says \"" + qtext::FromQ(status) + "\"");
  QTimer::singleShot(kPollMs, this, [this, step, tries] { WaitPlaying(step, tries - 1); });
}

std::string Driver::Favorite() {
  // The command tells its outcome in a message box: closed once it shows, and its text
  // told.
  auto told = std::make_shared<std::string>();
  // The zero timer fires inside the message box's own event loop, which the trigger below enters;
  // if no modal box shows then, told stays empty.
  QTimer::singleShot(0, this, [told] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    *told = qtext::FromQ(box->text());
    box->close();
  });
  // The outcome is judged by the favorites count growing; the box's text is only printed.
  const int before = window_.lmFavorites.Count();
  window_.mniAddToFavorite->trigger();
  std::printf("favorite: %s\n", told->c_str());
  return window_.lmFavorites.Count() > before ? "" : "the favorites did not grow";
}

// Joins the names with '|', as "A|B"; with none it prints "favorites: ". It never fails.
std::string Driver::Favorites() {
  std::string names;
  for (int i = 0; i < window_.lmFavorites.Count(); ++i)
    names += (i ? "|" : "") + window_.lmFavorites.Item(i)->strName;
  std::printf("favorites: %s\n", names.c_str());
  return "";
}

std::string Driver::Shot(const Step& step) {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return "no screen";
  // The part of the screen the program's windows cover, each painted now so the
  // picture shows every step before it.
  QRect covered;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) {
      w->repaint();
      covered |= w->frameGeometry();
    }
  // The part of any window that lies off the primary screen is left out.
  covered &= screen->geometry();
  if (covered.isEmpty()) return "no window shows";
  // Window 0 is the screen itself, so whatever lies over that area is in the picture.
  const QPixmap picture = screen->grabWindow(0, covered.x(), covered.y(), covered.width(), covered.height());
  if (picture.isNull()) return "the screen could not be taken";
  return picture.save(QString::fromStdString(step.argument), "PNG") ? "" : "the picture could not be saved";
}

}  // namespace drive
