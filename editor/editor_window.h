#pragma once
// The icon editor window: one size of the icon magnified on the grid 画板1,
// both sizes at real size in 画板2 / 画板3, the pen choice, and 确定 / 取消.
// Opened modally by 编辑; its handlers work on the main window's context.

#include <QDialog>
#include <QPoint>

#include "ui_editor_window.h"

namespace morvane {

struct MainWindowContext;
struct ProgramState;
class UserDialogs;

class EditorWindow : public QDialog {
  Q_OBJECT

 public:
  // Builds the window from its template and runs its created handler.
  explicit EditorWindow(MainWindowContext& mainWindow);

  Ui::EditorWindow ui;
  MainWindowContext& mainWindow;
  ProgramState& state;
  UserDialogs& dialogs;
  // Where the stroke under way last reached, on 画板1's drawing surface.
  QPoint strokeAt;

 protected:
  // Only the bare client area reaches this: the controls keep their moves.
  void mouseMoveEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void applyTemplateSettings();
  void created();
  void loadEditImages();
  void label1Pressed();
  void label2Pressed();
  // Highlights the chosen size's label and draws its grid.
  void selectSize(Label& chosen, Label& other, int size);
  void palettePenClicked();
};

}  // namespace morvane
