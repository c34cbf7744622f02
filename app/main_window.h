#pragma once
// The main window: its template's controls and the two non-drawn
// components. It wires the features to the controls and hands them a
// context, never itself.

#include <QWidget>

#include "context/main_window_context.h"
#include "icon/program_state.h"
#include "toolkit/drop_target.h"
#include "toolkit/file_dialog.h"
#include "toolkit/user_dialogs.h"
#include "ui_main_window.h"

namespace morvane {

class MainWindow : public QWidget {
  Q_OBJECT

 public:
  MainWindow(ProgramState& state, UserDialogs& dialogs, QWidget* parent = nullptr);

  // The files the program was started with: the first is brought in as if
  // it had been dropped on the preview box; none changes nothing.
  void openFiles(const QStringList& paths);

  // The open and save dialogs' settings, as the handlers left them.
  const FileDialog& fileDialog() const { return 通用对话框1; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  Ui::MainWindow ui;
  FileDialog 通用对话框1;
  DropTarget 拖放对象1;
  ProgramState& state;
  UserDialogs& dialogs;
  // What the features are handed: declared last, as it is built with the
  // controls.
  MainWindowContext context;

  MainWindowContext buildControls();
  void setUpControls();
  void created();
  void clearClicked();
  void aboutClicked();
};

}  // namespace morvane
