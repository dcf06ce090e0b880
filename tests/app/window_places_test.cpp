// SPDX-License-Identifier: GPL-3.0-or-later
// Where windows go, apart from the windows: the cascade of the player windows by
// slot, places pulled back onto the screens, and the registry's text of a place.
#include <gtest/gtest.h>

#include "app/window_places.h"

namespace {

// Places are compared as Format text, so a failure prints both places as readable x,y,width,height
// strings.
std::string Text(const QRect& r) { return places::Format(r); }

TEST(WindowPlaces, EachSlotStepsDownFromWindow1AndStaysInsideTheScreen) {
  const QRect screen(0, 0, 1280, 800);
  // A screen right of the first, under a 32 pixel panel.
  const QRect right(1280, 32, 1920, 1048);
  // Each case gives window 1's place, the slot, the step, the available area and the expected
  // place. The expected offset is (slot - 1) * step: slot 5 with step 18 moves 4 * 18 = 72, from
  // 100 to 172.
  const struct {
    const char* why;
    QRect first;
    int slot, step;
    QRect available, place;
  } cases[] = {
      {"window 1 itself", {100, 100, 400, 300}, 1, 24, screen, {100, 100, 400, 300}},
      {"slot 3: two steps", {100, 100, 400, 300}, 3, 24, screen, {148, 148, 400, 300}},
      {"slot 5: four steps", {100, 100, 400, 300}, 5, 18, screen, {172, 172, 400, 300}},
      {"slot 3 just fits", {800, 450, 400, 300}, 3, 24, screen, {848, 498, 400, 300}},
      {"slot 4 would leave the bottom: again from the corner", {800, 450, 400, 300}, 4, 24, screen, {72, 72, 400, 300}},
      {"on the second screen, under its panel", {1300, 40, 400, 300}, 2, 24, right, {1324, 64, 400, 300}},
      {"window 1 off the area: the cascade starts in it", {-500, 40, 400, 300}, 2, 24, right, {1304, 56, 400, 300}},
      {"larger than the screen: shrunk to it", {0, 0, 1600, 1000}, 2, 24, screen, {0, 0, 1280, 800}},
      {"no screen known: the step alone", {10, 10, 400, 300}, 2, 24, QRect(), {34, 34, 400, 300}},
  };
  // When the stepped place would leave the area, the cases expect it to restart from the area's
  // corner. Slot 4 from 800,450 would reach 450 + 72 + 300 = 822, past 800, so it lands at 0 + 72.
  // On the right screen, slot 2 lands at 1280 + 24, 32 + 24.
  for (const auto& c : cases)
    EXPECT_EQ(Text(places::Cascade(c.first, c.slot, c.step, c.available)), Text(c.place)) << c.why;
}

TEST(WindowPlaces, APlaceOffTheScreensComesBackWhollyOntoTheNearestOne) {
  const std::vector<QRect> one = {{0, 0, 1280, 800}};
  // Two screens side by side; the left one has a panel of 32 pixels at its top.
  const std::vector<QRect> two = {{0, 32, 1280, 768}, {1280, 0, 1920, 1080}};
  // The expected places keep their size and move no further than needed. Over the right edge, 1100
  // + 400 passes 1280, so x becomes 1280 - 400 = 880. With two screens, the one holding the larger
  // share wins: 320 of 400 pixels put 1200 onto the second screen at 1280.
  const struct {
    const char* why;
    QRect place;
    std::vector<QRect> screens;
    QRect pulled;
  } cases[] = {
      {"wholly on the screen: left alone", {100, 100, 400, 300}, one, {100, 100, 400, 300}},
      {"partly over the right edge", {1100, 100, 400, 300}, one, {880, 100, 400, 300}},
      {"partly over the top-left corner", {-50, -20, 400, 300}, one, {0, 0, 400, 300}},
      {"its monitor gone, far to the right", {3000, 200, 400, 300}, one, {880, 200, 400, 300}},
      {"its monitor gone, far above and left", {-5000, -5000, 400, 300}, one, {0, 0, 400, 300}},
      {"larger than the screen", {-10, -10, 2000, 900}, one, {0, 0, 1280, 800}},
      {"mostly on the second screen goes wholly onto it", {1200, 100, 400, 300}, two, {1280, 100, 400, 300}},
      {"mostly on the first goes wholly onto it", {1000, 100, 400, 300}, two, {880, 100, 400, 300}},
      {"under the panel", {100, 0, 400, 300}, two, {100, 32, 400, 300}},
      {"below both, nearer the second", {2500, 1500, 400, 300}, two, {2500, 780, 400, 300}},
      {"no screens: left alone", {3000, 200, 400, 300}, {}, {3000, 200, 400, 300}},
  };
  // Below both screens, 2500,1500 is nearer the second, so y becomes 1080 - 300 = 780 while x
  // already fits. An empty screen list leaves the place as it is.
  for (const auto& c : cases) EXPECT_EQ(Text(places::PullIn(c.place, c.screens)), Text(c.pulled)) << c.why;
}

TEST(WindowPlaces, APlaceReadsBackAsWrittenAndAnythingElseReadsAsNone) {
  // Negative origins and a 1 by 1 place must survive a Format and Parse round trip unchanged.
  for (const QRect& place : {QRect(10, 20, 400, 300), QRect(-1280, -32, 579, 391), QRect(0, 0, 1, 1)})
    EXPECT_EQ(places::Parse(places::Format(place)), place) << places::Format(place);
  EXPECT_EQ(places::Format(QRect(-5, 7, 400, 300)), "-5,7,400,300");
  // Spaces around the numbers are accepted.
  EXPECT_EQ(places::Parse(" 1, 2 ,3 ,4"), QRect(1, 2, 3, 4));
  // Each of these gives an empty optional: too few or too many fields, letters, zero or negative
  // width or height, fractions, an empty field, and a number too large for an int.
  for (const char* bad : {"", "1,2,3", "1,2,3,4,5", "a,b,c,d", "1,2,0,300", "1,2,400,-3", "1.5,2,3,4", "1,,3,4",
                          "99999999999,0,10,10"})
    EXPECT_FALSE(places::Parse(bad).has_value()) << bad;
}

}  // namespace
