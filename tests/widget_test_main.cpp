// Widget tests run in a real QApplication started as the program starts, on
// the offscreen platform unless the caller chose another one.
#include <QApplication>
#include <gtest/gtest.h>

#include "app/start_up.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  morvane::startUp(app);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
