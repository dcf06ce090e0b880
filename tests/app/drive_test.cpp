// SPDX-License-Identifier: GPL-3.0-or-later
// The steps a test drives the running program with: a step it cannot read stops the
// program before it starts, rather than a drive doing something else.
#include <gtest/gtest.h>

#include <stdexcept>

#include "app/drive.h"

namespace {

TEST(DriveSteps, ReadsEachStepAndItsArgument) {
  const auto steps = drive::ParseSteps(" select  Test Card HD ;play 5;;favorite; favorites ;shot /tmp/a b.png;quit ");
  ASSERT_EQ(steps.size(), 6u);
  EXPECT_EQ(steps[0].verb, "select");
  EXPECT_EQ(steps[0].argument, "Test Card HD");
  EXPECT_EQ(steps[1].verb, "play");
  EXPECT_EQ(steps[1].window, 5);
  EXPECT_EQ(steps[2].verb, "favorite");
  EXPECT_EQ(steps[3].verb, "favorites");
  EXPECT_EQ(steps[4].argument, "/tmp/a b.png");
  EXPECT_EQ(steps[5].verb, "quit");
}

TEST(DriveSteps, RefusesWhatItCannotRead) {
  const struct {
    const char* steps;
    const char* says;
  } cases[] = {
      {"play", "needs a window from 1 to 5"},      {"play 0", "needs a window from 1 to 5"},
      {"play 6", "needs a window from 1 to 5"},    {"play 12", "needs a window from 1 to 5"},
      {"select", "needs a name"},                  {"shot", "needs a name"},
      {"quit now", "takes nothing more"},          {"favorite Test Card HD", "takes nothing more"},
      {"select Berlin Mire; stop", "is not known"},
  };
  for (const auto& c : cases) {
    try {
      drive::ParseSteps(c.steps);
      ADD_FAILURE() << c.steps << " was read";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.steps << ": " << e.what();
    }
  }
}

}  // namespace
