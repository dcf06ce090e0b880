// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TfrmGuides: the Programme Guide dialog. It lists the guides the program loads (the
// addresses of libs/guides.txt, those of imported playlists among them), with when
// each was last loaded and how many programmes it gave, or why its last load failed.
// It only shows and asks: the main window changes guides.txt and loads the guides, and
// tells the dialog anew through SetRows.
//
//   dialog->Show(rows);                      // at opening
//   dialog->SetRows(rows);                   // after each change
//   ... AddAddress("http://...") ... RemoveAddress("http://...") ...
#include <QDialog>
#include <string>
#include <vector>

class QLineEdit;
class QTreeWidget;
class TLabel;
class TMLang;
class TPanel;
class TsuiButton;
class TsuiFileTheme;
class TsuiForm;
class TsuiThemeManager;

class TfrmGuides : public QDialog {
  Q_OBJECT
  Q_PROPERTY(QString Caption READ windowTitle WRITE setWindowTitle)

 public:
  struct Row {
    std::string address;
    std::string loaded;      // when, or what is happening, or why not
    std::string programmes;  // a count, or empty
  };

  explicit TfrmGuides(QWidget* parent = nullptr);
  ~TfrmGuides() override;

  // Fills the list, keeping the selected address selected.
  void SetRows(const std::vector<Row>& rows);
  // Fills the list and shows the dialog in front.
  void Show(const std::vector<Row>& rows);

  // What Add and Remove do.
  void btnAddClick();
  void btnRemoveClick();

  // Components, in the order they are created.
  TsuiForm* frmSui;
  TPanel* imgPal1;
  QTreeWidget* lvGuides;
  TLabel* lblAddress;
  QLineEdit* edtAddress;
  TsuiButton* btnAdd;
  TsuiButton* btnRemove;
  TsuiButton* btnClose;
  TsuiThemeManager* suiTMGuides;
  TsuiFileTheme* suiFileTheme;
  TMLang* MLang;

 signals:
  void AddAddress(const std::string& address);
  void RemoveAddress(const std::string& address);

 private:
  void CreateComponents();
  void CreateLanguage();
};
