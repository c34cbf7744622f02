// The windows as assistive technology reads them: Qt's accessibility
// interfaces, which its AT-SPI bridge hands to screen readers. Every
// control's role and name, names told apart within a window, descriptions
// where the name alone does not say what a control is for, and the format
// buttons radio buttons that stay three tab stops.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QMetaEnum>
#include <QTest>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

#include "app/about_window.h"
#include "editor_fixture.h"

namespace morvane {
namespace {

using R = QAccessible::Role;

struct Node {
  std::string control;
  R role;
  std::string name;
};

std::string roleName(R role) { return QMetaEnum::fromType<QAccessible::Role>().valueToKey(role); }

// "control  Role  name", one line per control, for readable failures.
std::vector<std::string> lines(const std::vector<Node>& nodes) {
  std::vector<std::string> out;
  for (const Node& n : nodes) out.push_back(n.control + "  " + roleName(n.role) + "  " + n.name);
  return out;
}

void collect(QAccessibleInterface* node, std::vector<Node>& nodes, std::set<std::string>& described) {
  for (int i = 0; i < node->childCount(); ++i) {
    QAccessibleInterface* child = node->child(i);
    const std::string control = child->object() ? child->object()->objectName().toStdString() : "";
    nodes.push_back({control, child->role(), child->text(QAccessible::Name).toStdString()});
    if (!child->text(QAccessible::Description).isEmpty()) described.insert(control);
    collect(child, nodes, described);
  }
}

// The controls under the window are `expected`, depth first in the order
// the tree gives, no two with one name, and those of `described` have a
// description.
void expectControls(QWidget& window, const std::vector<Node>& expected,
                    std::initializer_list<const char*> described) {
  std::vector<Node> tree;
  std::set<std::string> withDescription, names, twice;
  collect(QAccessible::queryAccessibleInterface(&window), tree, withDescription);
  EXPECT_EQ(lines(tree), lines(expected));
  for (const Node& n : tree)
    if (!names.insert(n.name).second) twice.insert(n.name);
  EXPECT_TRUE(twice.empty()) << *twice.begin();
  for (const char* control : described) EXPECT_TRUE(withDescription.count(control)) << control;
}

class AccessibleWindows : public testing::EditorTest {};

TEST_F(AccessibleWindows, MainWindowControlsHaveTheirRolesAndNames) {
  // The previews, the formats and every button say what they are for; the
  // hidden ones that only Tab reaches.
  expectControls(window, {
      {"分组框2", R::Grouping, "图像文件预览"},
      {"位图画板2", R::Canvas, "第二张图片"},
      {"位图画板1", R::Canvas, "备用画板"},
      {"图片框1", R::Graphic, "预览框"},
      {"分组框3", R::Grouping, "图标效果"},
      {"图标画板1", R::Canvas, "16×16 图标预览"},
      {"标签1", R::StaticText, "16×16 图标尺寸"},
      {"图标画板2", R::Canvas, "32×32 图标预览"},
      {"标签2", R::StaticText, "32×32 图标尺寸"},
      {"分组框1", R::Grouping, "图标格式"},
      {"单选框1", R::RadioButton, "16×16"},
      {"单选框2", R::RadioButton, "32×32"},
      {"单选框3", R::RadioButton, "16×16,32×32"},
      {"转换", R::Button, "转换"},
      {"保存", R::Button, "保存图标"},
      {"关于软件", R::Button, "关于软件"},
      {"选择图片", R::Button, "选择图片"},
      {"清除", R::Button, "清除"},
      {"编辑", R::Button, "编辑"},
  }, {"图片框1", "位图画板2", "图标画板1", "图标画板2", "单选框1", "单选框2", "单选框3", "转换", "保存",
      "关于软件", "选择图片", "清除", "编辑"});
}

TEST_F(AccessibleWindows, AboutWindowControlsHaveTheirRolesAndNames) {
  AboutWindow about;
  expectControls(about, {
      {"图片框1", R::Graphic, "关于软件的图片"},
      {"透明标签1", R::StaticText,
       "使用方法：\n\n1、选择生成ICO图标的大小；\n\n2、将要转换的图片拖入到预览框内；\n\n"
       "3、点击转换按钮开始转换；\n\n4、点击保存按钮保存生成好的ICO图标；"},
      {"透明标签2", R::StaticText, "ESC关闭本窗口"},
  }, {});
  // Borderless and without a title: the window names itself.
  EXPECT_EQ(QAccessible::queryAccessibleInterface(&about)->text(QAccessible::Name), QStringLiteral("关于软件"));
}

TEST_F(AccessibleWindows, EditorControlsHaveTheirRolesAndNames) {
  convert(testing::formatBoth);
  ASSERT_TRUE(edit([](EditorWindow& editor) {
    expectControls(editor, {
        {"画板1", R::Canvas, "像素网格"},
        {"外形框1", R::Border, "实际大小预览"},
        {"外形框2", R::Border, "分隔线"},
        {"画板2", R::Canvas, "16×16 实际大小"},
        {"标签1", R::StaticText, "16x16 true"},
        {"画板3", R::Canvas, "32×32 实际大小"},
        {"标签2", R::StaticText, "32x32 true"},
        {"分组框1", R::Grouping, "画笔颜色"},
        {"单选框1", R::RadioButton, "透明色"},
        {"单选框2", R::RadioButton, "调色板"},
        {"颜色选择器1", R::Button, "颜色选择器"},
        {"按钮1", R::Button, "确定"},
        {"按钮2", R::Button, "取消"},
    }, {"画板1", "画板2", "画板3", "标签1", "标签2", "单选框1", "单选框2", "颜色选择器1"});
  }));
}

TEST_F(AccessibleWindows, FormatButtonsAreRadioButtonsAndThreeTabStops) {
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QRadioButton* formats[] = {mainUi.单选框1, mainUi.单选框2, mainUi.单选框3};
  const auto checked = [&] {
    std::vector<bool> on;
    for (QRadioButton* format : formats) {
      QAccessibleInterface* button = QAccessible::queryAccessibleInterface(format);
      EXPECT_EQ(button->role(), R::RadioButton);
      EXPECT_TRUE(button->state().checkable);
      on.push_back(button->state().checked);
    }
    return on;
  };
  EXPECT_EQ(checked(), (std::vector<bool>{false, false, false}));

  // Tab goes through all three, whichever is selected.
  QTest::mouseClick(mainUi.单选框2, Qt::LeftButton);
  EXPECT_EQ(checked(), (std::vector<bool>{false, true, false}));
  mainUi.单选框1->setFocus();
  for (QRadioButton* next : {mainUi.单选框2, mainUi.单选框3}) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
  }

  // A screen reader selects one as a click does; selecting the selected
  // one keeps it.
  QAccessibleActionInterface* third = QAccessible::queryAccessibleInterface(mainUi.单选框3)->actionInterface();
  ASSERT_NE(third, nullptr);
  ASSERT_TRUE(third->actionNames().contains(QAccessibleActionInterface::toggleAction()));
  third->doAction(QAccessibleActionInterface::toggleAction());
  EXPECT_EQ(checked(), (std::vector<bool>{false, false, true}));
  third->doAction(QAccessibleActionInterface::toggleAction());
  EXPECT_EQ(checked(), (std::vector<bool>{false, false, true}));
}

}  // namespace
}  // namespace morvane
