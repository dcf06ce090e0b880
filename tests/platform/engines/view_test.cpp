// SPDX-License-Identifier: GPL-3.0-or-later
// The engine window: drawn by the software renderer offscreen, hidden and shown as
// the host asks, full screen in a window of its own, left with Esc or a double click.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include "platform/engines/renderer.h"
#include "tests/platform/engines/engine_adapters.h"

namespace {

using adapters::WaitFor;

// A 400x300 host with the engine parented into it, playing a 320x240 testsrc2 source at 25 frames
// per second. SetUp fails the test if the engine does not reach kPlaying within WaitFor's wait.
class ViewTest : public testing::Test {
 protected:
  void SetUp() override {
    host.resize(400, 300);
    e.base().SetParentWidget(&host);
    host.show();
    e.Open("av://lavfi:testsrc2=size=320x240:rate=25");
    ASSERT_TRUE(WaitFor([&] { return e.State() == adapters::Wmp::kPlaying; }));
  }
  qmpv::Renderer& renderer() { return *e.base().core().renderer(); }
  QWidget host;
  adapters::Wmp e;
};

TEST_F(ViewTest, DrawsFramesAtTheWindowSizeAndKeepsTakingThemWhileHidden) {
  QWidget* w = e.base().window();
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->isHidden()) << "the host shows the window";
  ASSERT_EQ(renderer().kind(), qmpv::Renderer::Kind::Software) << "offscreen has no shared OpenGL context";
  // Frame counts are measured against a baseline taken just before waiting, so only progress is
  // required: more than five new frames while the window is hidden.
  const int64_t hidden_frames = renderer().FrameCount();
  ASSERT_TRUE(WaitFor([&] { return renderer().FrameCount() > hidden_frames + 5; })) << "a hidden player must not stall";

  w->setGeometry(40, 30, 320, 240);
  w->show();
  // Showing the window at 320x240 must resize the render target to exactly that. The grab waits
  // for two more frames so it holds a picture drawn at the new size.
  ASSERT_TRUE(WaitFor([&] { return renderer().TargetSize() == QSize(320, 240); }));
  const int64_t shown = renderer().FrameCount();
  ASSERT_TRUE(WaitFor([&] { return renderer().FrameCount() > shown + 2; }));
  const QImage frame = w->grab().toImage();
  ASSERT_EQ(frame.size(), QSize(320, 240));
  // testsrc2 is colourful everywhere: no black picture, and opaque.
  int coloured = 0;
  // One pixel in every 16 each way gives 20 columns by 15 rows, 300 samples on 320x240. More than
  // 150 of them, over half, must have a grey level above 16.
  for (int y = 0; y < frame.height(); y += 16)
    for (int x = 0; x < frame.width(); x += 16) coloured += qGray(frame.pixel(x, y)) > 16;
  EXPECT_GT(coloured, 150);

  w->hide();
  // Hiding the window shrinks the target to 16x16 at once; this is checked without waiting.
  EXPECT_EQ(renderer().TargetSize(), QSize(16, 16)) << "hidden costs almost nothing";
}

// Both ways of leaving run in turn on the same view, so the second case also checks that full
// screen can be entered again after it was left.
TEST_F(ViewTest, FullScreenIsAWindowOfItsOwnLeftWithEscOrDoubleClick) {
  auto* view = static_cast<qmpv::VideoView*>(e.base().window());
  view->setGeometry(0, 0, 320, 240);
  view->show();
  struct Case {
    const char* how;
    std::function<void(QWidget*)> leave;
  };
  const std::vector<Case> cases = {
      {"Esc", [](QWidget* win) { QTest::keyClick(win, Qt::Key_Escape); }},
      {"double click", [](QWidget* win) { QTest::mouseDClick(win->childAt(10, 10) ? win->childAt(10, 10) : win, Qt::LeftButton); }},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(e.engine->SetFullScreen(true)) << c.how;
    EXPECT_TRUE(e.engine->FullScreen());
    QWidget* win = view->FullScreenWindow();
    ASSERT_TRUE(win);
    EXPECT_TRUE(win->isWindow());
    EXPECT_TRUE(win->windowState() & Qt::WindowFullScreen);
    // In full screen the display moves into the separate full-screen window, while the view stays
    // a child of the host.
    EXPECT_EQ(view->display()->window(), win) << "the picture moved into the full-screen window";
    EXPECT_EQ(view->parentWidget(), &host) << "the engine window stays with its host";

    c.leave(win);
    // Leaving is awaited for up to 2000 ms. Afterwards the display must be a child of the view
    // again, filling the view's rect.
    ASSERT_TRUE(WaitFor([&] { return !e.engine->FullScreen(); }, 2000)) << c.how;
    EXPECT_EQ(view->display()->parentWidget(), view) << c.how;
    EXPECT_EQ(view->display()->geometry(), view->rect()) << c.how;
  }
}

// Once the engine is stopped, SetFullScreen returns false and full screen stays off.
TEST_F(ViewTest, FullScreenNeedsSomethingPlaying) {
  e.Stop();
  ASSERT_TRUE(WaitFor([&] { return e.State() == adapters::Wmp::kStopped; }));
  EXPECT_FALSE(e.engine->SetFullScreen(true));
  EXPECT_FALSE(e.engine->FullScreen());
}

}  // namespace
