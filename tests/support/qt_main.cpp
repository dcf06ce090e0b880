// SPDX-License-Identifier: GPL-3.0-or-later
// Test main: a QApplication (offscreen under CTest) around GoogleTest.
#include <gtest/gtest.h>

#include <QApplication>
#include <clocale>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  // libmpv refuses to start unless numbers are formatted the C way.
  std::setlocale(LC_NUMERIC, "C");
  return RUN_ALL_TESTS();
}
