// Widget tests run in a real QApplication, on the offscreen platform unless
// the caller chose another one.
#include <QApplication>
#include <gtest/gtest.h>

#include "app/translations.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  morvane::installTranslations(app);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
