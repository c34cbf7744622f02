/*
 * Finds the main window's child widgets by object name and hands them to tests as typed pointers.
 * MainControls does its lookups once, in its constructor, so the window's children must exist by
 * then. The pointers own nothing and are valid only while the window lives.
 */
#pragma once
// The main window's controls as a user and assistive technology find them:
// by the names their template gives them. The window keeps its members to
// itself.

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include "toolkit/canvas.h"
#include "toolkit/drop_target.h"
#include "toolkit/picture_box.h"

namespace morvane::testing {

template <typename T>
T* named(const QWidget& window, const char* name) {
  // findChild searches the whole tree below the window, not just its direct children. It gives
  // null when no child has both this name and type T, so a renamed control shows up as a null
  // pointer in the test.
  return window.findChild<T*>(QString::fromUtf8(name));
}

struct MainControls {
  explicit MainControls(const QWidget& w)
      : 分组框1(named<QGroupBox>(w, "分组框1")),
        分组框2(named<QGroupBox>(w, "分组框2")),
        分组框3(named<QGroupBox>(w, "分组框3")),
        图片框1(named<PictureBox>(w, "图片框1")),
        位图画板1(named<Canvas>(w, "位图画板1")),
        位图画板2(named<Canvas>(w, "位图画板2")),
        图标画板1(named<Canvas>(w, "图标画板1")),
        图标画板2(named<Canvas>(w, "图标画板2")),
        标签1(named<QLabel>(w, "标签1")),
        标签2(named<QLabel>(w, "标签2")),
        单选框1(named<QRadioButton>(w, "单选框1")),
        单选框2(named<QRadioButton>(w, "单选框2")),
        单选框3(named<QRadioButton>(w, "单选框3")),
        转换(named<QPushButton>(w, "转换")),
        保存(named<QPushButton>(w, "保存")),
        关于软件(named<QPushButton>(w, "关于软件")),
        选择图片(named<QPushButton>(w, "选择图片")),
        清除(named<QPushButton>(w, "清除")),
        编辑(named<QPushButton>(w, "编辑")),
        拖放对象1(w.findChild<DropTarget*>(QStringLiteral("拖放对象1"))) {}

  QGroupBox *分组框1, *分组框2, *分组框3;
  PictureBox* 图片框1;
  Canvas *位图画板1, *位图画板2, *图标画板1, *图标画板2;
  QLabel *标签1, *标签2;
  QRadioButton *单选框1, *单选框2, *单选框3;
  QPushButton *转换, *保存, *关于软件, *选择图片, *清除, *编辑;
  DropTarget* 拖放对象1;
};

}  // namespace morvane::testing
