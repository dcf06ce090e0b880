// SPDX-License-Identifier: GPL-3.0-or-later
// zunder: creates the application and its main window, and runs until the window closes.
#include <QApplication>
#include <QIcon>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "app/drive.h"
#include "app/frm_about.h"
#include "app/frm_main.h"
#include "app/frm_open.h"
#include "app/own_modules.h"
#include "app/single_instance.h"
#include "platform/core/paths.h"
#include "platform/core/registry.h"
#include "platform/core/user_data.h"
#include "platform/ui/fonts.h"
#include "platform/ui/ui.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // The player windows' media engines refuse to start unless numbers are formatted
  // the C way.
  std::setlocale(LC_NUMERIC, "C");
  qui::SetAppTitle("Quillon");
  // The desktop entry's name, by which a desktop finds the program's icon and entry.
  QGuiApplication::setDesktopFileName("io.github.quillon.Quillon");
  QIcon icon;
  for (const char* size : {"16", "32", "48", "64", "128", "256"}) icon.addFile(QString(":/icon/") + size + ".png");
  QApplication::setWindowIcon(icon);
  qui::UseSymbolFallbacks();
  // The settings say which module each component class loads from: without a folder
  // that is the user's own, the program does not start.
  if (const std::string problem = qreg::StoreProblem(); !problem.empty()) {
    qui::ReportError(problem);
    return 1;
  }
  std::vector<drive::Step> steps;
  if (const char* text = std::getenv("QUILLON_DRIVE")) {
    try {
      steps = drive::ParseSteps(text);
    } catch (const std::invalid_argument& e) {
      std::fprintf(stderr, "%s\n", e.what());
      return 2;
    }
  }
  // A second start brings the running program's main window to the front and ends.
  SingleInstance instance;
  if (instance.Begin() == SingleInstance::Start::kHanded) return 0;
  // Where the program's folder is not its own (an installation), the user's data
  // folder gets what is still missing of the shipped lists, languages and skins, and
  // the user's registry the program's own modules.
  std::vector<std::string> notCopied;
  if (const std::string data = qpaths::DataDir(); !data.empty() && data != qpaths::ExeDir())
    notCopied = quserdata::FillMissing(qpaths::ShippedDataDir(), data);
  const std::vector<std::string> notRegistered = ownmodules::Register(ownmodules::Installed());
  // Closing the main window ends the application, whatever player windows are open.
  app.setQuitOnLastWindowClosed(false);

  int result = 1;
  std::unique_ptr<TfrmMain> window;
  // The dialogs are made once, after the main window, and reused at every showing.
  std::unique_ptr<TfrmAbout> about;
  std::unique_ptr<TfrmOpen> open;
  qui::Guard([&] {
    window = std::make_unique<TfrmMain>();
    about = std::make_unique<TfrmAbout>(window.get());
    open = std::make_unique<TfrmOpen>(window.get());
    QObject::connect(window.get(), &TfrmMain::Closed, &app, &QCoreApplication::quit);
    instance.SetWindow(window.get());
    window->show();
    window->TellSetupFailures(notCopied, notRegistered);
    if (!steps.empty()) (new drive::Driver(*window, std::move(steps)))->Start();
    result = app.exec();
  });
  instance.SetWindow(nullptr);
  qui::Guard([&] {
    open.reset();
    about.reset();
    window.reset();
  });
  return result;
}
