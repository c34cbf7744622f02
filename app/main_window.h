#pragma once
// The main window: its template's controls, the two non-drawn components,
// and the program state and dialogs that its handlers work on.

#include <QWidget>

#include "app/program_state.h"
#include "platform/drop_target.h"
#include "platform/file_dialog.h"
#include "platform/user_dialogs.h"
#include "ui_main_window.h"

namespace morvane {

class MainWindow : public QWidget {
  Q_OBJECT

 public:
  MainWindow(ProgramState& state, UserDialogs& dialogs, QWidget* parent = nullptr);

  Ui::MainWindow ui;
  FileDialog 通用对话框1;
  DropTarget 拖放对象1;
  ProgramState& state;
  UserDialogs& dialogs;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void setUpControls();
  void created();
  void clearClicked();
  void aboutClicked();
};

}  // namespace morvane
