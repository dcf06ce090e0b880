// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One running program per user and settings folder. The first start listens on a
// local socket named after the registry folder (so each test's installation, with a
// folder of its own, is a program of its own): in $XDG_RUNTIME_DIR when that is set
// (and short enough for a socket's path), else in the temporary folder with the user
// id in its name. A later start asks it
// to bring its main window to the front and ends. A socket left by a program that
// crashed answers nobody: it is removed and listened on anew.
#include <QLocalServer>
#include <QObject>
#include <QString>

class QWidget;

class SingleInstance : public QObject {
  Q_OBJECT

 public:
  // The socket's name for the present registry folder and user: a full path in
  // $XDG_RUNTIME_DIR, else a name Qt places in the temporary folder.
  static QString SocketName();

  explicit SingleInstance(QObject* parent = nullptr);

  enum class Start {
    kFirst,   // this program listens for later starts
    kHanded,  // a running program took the request: this start ends
    kAlone,   // the name could not be taken: this program runs on its own
  };
  // Hands over to a running program, or listens for later starts, removing a socket
  // nobody answers on.
  Start Begin();
  // Asks a running program to show its main window; true when one took the request,
  // false when none listens.
  bool HandOver(int waitMs = 3000);
  // The window later starts bring to the front; requests that come before one is
  // set are answered and dropped.
  void SetWindow(QWidget* window) { window_ = window; }

 private:
  void Answer();

  QLocalServer server_;
  QWidget* window_ = nullptr;
};
