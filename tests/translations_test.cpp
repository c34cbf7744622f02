// The standard buttons of message boxes and file dialogs read in Chinese.
// The test main has installed the translation as the program does.
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace morvane {
namespace {

// The caption without its keyboard shortcut: "是(&Y)" reads "是".
QString caption(QDialogButtonBox& box, QDialogButtonBox::StandardButton button) {
  return box.button(button)->text().remove(QRegularExpression(QStringLiteral("\\(&.\\)|&")));
}

TEST(TranslationsTest, StandardButtonsReadInChinese) {
  QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Yes | QDialogButtonBox::No |
                       QDialogButtonBox::Cancel);
  EXPECT_EQ(caption(box, QDialogButtonBox::Ok), QStringLiteral("确定"));
  EXPECT_EQ(caption(box, QDialogButtonBox::Yes), QStringLiteral("是"));
  EXPECT_EQ(caption(box, QDialogButtonBox::No), QStringLiteral("否"));
  EXPECT_EQ(caption(box, QDialogButtonBox::Cancel), QStringLiteral("取消"));
  // A string of the file dialog's own.
  EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
}

}  // namespace
}  // namespace morvane
