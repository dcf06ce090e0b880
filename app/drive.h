// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Drives a running program from outside, for tests that start the real executable
// (an installed copy, as an ordinary user). Inert unless $QUILLON_DRIVE is set; it
// holds steps separated by ';', run in order once the main window shows (or after
// ten seconds):
//   select NAME     selects the library channel NAME in its group
//   play N          plays the selected channel in window N, as the Play menu does, and
//                   waits up to a minute for "Playing"
//   favorite        adds the selected channel to the favorites as the command does;
//                   its message box is closed and its text printed ("favorite: ...")
//   favorites       prints the favorites' names, '|' between
//   shot FILE       saves a picture of the screen where the windows are, as PNG
//   quit            closes the main window
// Each step prints "ok STEP" (or "failed STEP: why", and the program ends with exit
// code 1) on standard output.
#include <QObject>
#include <string>
#include <vector>

class TfrmMain;

namespace drive {

struct Step {
  std::string verb;
  std::string argument;  // the rest of the step after the verb, trimmed
  int window = 0;        // play's window, from 1
};

// The steps of the text; a step it cannot read is an error naming it.
std::vector<Step> ParseSteps(const std::string& text);

class Driver : public QObject {
 public:
  Driver(TfrmMain& window, std::vector<Step> steps);
  // Starts the steps from the event loop.
  void Start();

 private:
  void WaitShown(int tries);
  void Next();
  void Run(const Step& step);
  void Finish(const Step& step, const std::string& failure);
  std::string Select(const std::string& name);
  void WaitPlaying(const Step& step, int tries);
  std::string Favorite();
  std::string Favorites();
  std::string Shot(const Step& step);

  TfrmMain& window_;
  std::vector<Step> steps_;
  size_t next_ = 0;
};

}  // namespace drive
