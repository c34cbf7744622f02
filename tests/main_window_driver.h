#pragma once
// A freshly started main window, and the user's ways of driving it, for the
// tests of picture intake, conversion and saving.

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QStringList>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>
#include <vector>

#include "app/main_window.h"
#include "main_window_controls.h"
#include "icon_test_support.h"
#include "scripted_dialogs.h"

namespace morvane::testing {

inline QString fixture(const char* name) { return QString::fromStdString(picturePath(name)); }

// Every refusal and warning has one form: exclamation icon, OK, "警告".
inline ::testing::AssertionResult isWarning(const ShownMessage& m, const QString& text) {
  if (m.text == text && m.flags == 48 && m.title == QStringLiteral("警告"))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "shown: \"" << m.text.toStdString() << "\", " << m.flags
                                       << ", \"" << m.title.toStdString() << "\"";
}

// Scripted dialogs that also keep one log of everything shown, in order.
class LoggedDialogs : public ScriptedDialogs {
 public:
  std::vector<QString> log;  // "message: TEXT" or "dialog: NAME IT OPENED WITH"

  int messageBox(const QString& text, int flags, const QString& title) override {
    log.push_back(QStringLiteral("message: ") + text);
    return ScriptedDialogs::messageBox(text, flags, title);
  }
  bool showFileDialog(FileDialog& dialog) override {
    log.push_back(QStringLiteral("dialog: ") + dialog.fileName);
    return ScriptedDialogs::showFileDialog(dialog);
  }
};

struct StartedWindow {
  ProgramState state;
  LoggedDialogs dialogs;
  MainWindow window{state, dialogs};
  MainControls ui{window};

  StartedWindow() { window.show(); }

  // A mouse click, for the controls the user can see.
  static void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
  // Space on the focused control: the only way to those outside the window.
  static void pressSpace(QAbstractButton* button) {
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);
  }

  // Files dragged from a file manager and dropped on the preview box.
  void drop(const QStringList& paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    const QPoint at = ui.图片框1->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(ui.图片框1, &enter);
    QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(ui.图片框1, &dropped);
  }
  void drop(const QString& path) { drop(QStringList{path}); }

  // Converts as a user does: the 16x16 ("16") and 32x32 ("32") formats
  // from a dropped picture, the two-size one ("16,32") from its two dialogs.
  void convert(const QString& format, const QString& first, const QString& second = {}) {
    if (format == QStringLiteral("16,32")) {
      pressSpace(ui.单选框3);
      dialogs.fileAnswers = {first, second};
      pressSpace(ui.选择图片);
    } else {
      drop(first);
      click(format == QStringLiteral("16") ? ui.单选框1 : ui.单选框2);
    }
    click(ui.转换);
  }
};

// What the user can see of the road of an icon, and what it has built: two
// snapshots compare equal when nothing changed.
struct RoadSnapshot {
  Bytes picture, secondPicture, canvas16, canvas32;
  bool canvas16Visible, canvas32Visible, label16Visible, label32Visible;
  Bytes outputIcon, icon16, icon32;

  explicit RoadSnapshot(const StartedWindow& w)
      : picture(w.ui.图片框1->picture()),
        secondPicture(w.ui.位图画板2->backgroundPicture()),
        canvas16(w.ui.图标画板1->readBack()),
        canvas32(w.ui.图标画板2->readBack()),
        canvas16Visible(w.ui.图标画板1->isVisible()),
        canvas32Visible(w.ui.图标画板2->isVisible()),
        label16Visible(w.ui.标签1->isVisible()),
        label32Visible(w.ui.标签2->isVisible()),
        outputIcon(w.state.outputIcon),
        icon16(w.state.icon16),
        icon32(w.state.icon32) {}

  bool operator==(const RoadSnapshot&) const = default;
};

}  // namespace morvane::testing
