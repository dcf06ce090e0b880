// SPDX-License-Identifier: GPL-3.0-or-later
// Text from outside (channel names, radio titles, server answers, language files) is
// shown as written in every window: no label, tip or message box renders it as markup.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTextDocument>
#include <QTimer>

#include "app/frm_about.h"
#include "app/frm_import.h"
#include "app/frm_open.h"
#include "app/frm_play.h"
#include "skin/controls.h"
#include "tests/app/player_fixture.h"
#include "tests/platform/engines/media_fixture.h"

namespace {

// An image that never ends, a link to a local file, and a bold word.
const QString kHostile = R"(<img src="/dev/zero"><a href="file:///etc/passwd">open me</a><b>Radio</b> & "more")";

// What a tool tip shows, as a tool tip decides it.
QString Rendered(const QString& tip) {
  QTextDocument doc;
  if (Qt::mightBeRichText(tip))
    doc.setHtml(tip);
  else
    doc.setPlainText(tip);
  return doc.toPlainText();
}

class PlainTextTest : public PlayerTest {
 protected:
  // Every label of the window is plain text, and every hint, whatever it holds,
  // shows as written and reads back as it was set.
  static void ExpectPlain(QWidget* root) {
    SCOPED_TRACE(root->metaObject()->className());
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    int hints = 0;
    for (QWidget* w : widgets) {
      const std::string name = qPrintable(w->objectName());
      if (auto* label = qobject_cast<QLabel*>(w)) EXPECT_EQ(label->textFormat(), Qt::PlainText) << name;
      if (w->metaObject()->indexOfProperty("Hint") < 0) continue;
      ++hints;
      const QVariant before = w->property("Hint");
      ASSERT_TRUE(w->setProperty("Hint", kHostile)) << name;
      EXPECT_EQ(w->property("Hint").toString(), kHostile) << name;
      EXPECT_EQ(Rendered(w->toolTip()), kHostile) << name;
      w->setProperty("Hint", before);
    }
    EXPECT_GT(hints, 0) << "the windows publish hints to their language files";
  }
};

TEST_F(PlainTextTest, EveryWindowShowsLabelsAndHintsAsWritten) {
  InstallEngines();
  ExpectPlain(&Open());
  TfrmOpen open(window.get());
  ExpectPlain(&open);
  TfrmImport import(window.get());
  ExpectPlain(&import);
  TfrmAbout about(window.get());
  ExpectPlain(&about);
  TfrmPlay play(window.get());
  ExpectPlain(&play);
}

TEST_F(PlainTextTest, AHostileRadioTitleAndChannelNameShowAsWritten) {
  InstallEngines();
  media::Server server;
  server.SetTitle(kHostile.toStdString());
  Open();
  TfrmPlay play(window.get());
  play.strWinID = "[Window 1]";
  tagTV_ITEM radio = Channel(kHostile.toStdString(), "128 Kbps", "Germany", server.Url("/radio"));
  play.PlayItem(&radio);
  EXPECT_EQ(play.windowTitle(), "[Window 1] " + kHostile);
  ASSERT_TRUE(WaitFor([&] { return play.lblMsg->text() == kHostile; })) << qPrintable(play.lblMsg->text());
  EXPECT_EQ(play.lblMsg->textFormat(), Qt::PlainText);
  EXPECT_TRUE(script.messages.empty()) << script.messages.front().text;
}

TEST_F(PlainTextTest, MessageBoxesShowTheirTextAsWritten) {
  qui::ScopedService real(nullptr);
  QString shown;
  Qt::TextFormat format = Qt::AutoText;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    shown = box->text();
    format = box->textFormat();
    box->accept();
  });
  qui::MessageBox(nullptr, kHostile.toStdString(), "Error", qui::Icon::Error);
  EXPECT_EQ(shown, kHostile);
  EXPECT_EQ(format, Qt::PlainText);
}

}  // namespace
