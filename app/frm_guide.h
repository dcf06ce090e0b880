// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TfrmGuide: a channel's programmes from now to the end of its guide, grouped by day:
// time, title and category in a list, and the description of the selected programme
// below it. It shows what it is given and reads no guide itself, so a refresh that
// reopens an index meanwhile changes nothing under it.
//
//   frmGuide->ShowChannel("News One", shelf.ProgrammesFrom(item, now), zone);
#include <QDialog>
#include <QTimeZone>
#include <string>
#include <vector>

#include "app/guide_shelf.h"

class QPlainTextEdit;
class QTreeWidget;
class TLabel;
class TMLang;
class TPanel;
class TsuiButton;
class TsuiFileTheme;
class TsuiForm;
class TsuiThemeManager;

class TfrmGuide : public QDialog {
  Q_OBJECT
  Q_PROPERTY(QString Caption READ windowTitle WRITE setWindowTitle)

 public:
  explicit TfrmGuide(QWidget* parent = nullptr);
  ~TfrmGuide() override;

  // Shows the window over the main window with the channel's programmes, the first
  // selected; without any it says the guide knows nothing of the channel.
  void ShowChannel(const std::string& name, std::vector<GuideProgramme> programmes, const QTimeZone& zone);

  // Components, in the order they are created.
  TsuiForm* frmSui;
  TPanel* imgPal1;
  TLabel* lblChannel;
  QTreeWidget* tvProgrammes;
  QPlainTextEdit* memDesc;
  TsuiButton* btnClose;
  TsuiThemeManager* suiTMGuide;
  TsuiFileTheme* suiFileTheme;
  TMLang* MLang;

 private:
  void CreateComponents();
  void CreateLanguage();
  void ShowDescription();
  std::string Text(const char* key) const;

  // The programmes behind the list's rows.
  std::vector<GuideDay> days;
};
