#include "editor/editor_window.h"

#include <QMouseEvent>

#include "context/main_window_context.h"
#include "toolkit/window_placement.h"
#include "editor/brush_cursor.h"
#include "editor/commit.h"
#include "editor/grid.h"
#include "editor/painting.h"
#include "icon/icon_file.h"
#include "core/picture/picture.h"

namespace morvane {

namespace {
constexpr Colour plainText = rgb(0, 0, 0);

// The label of the size being edited: white on blue.
void highlight(Label& label) {
  label.setBackgroundColour(rgb(0, 0, 255));
  label.setTextColour(rgb(255, 255, 255));
}

}  // namespace

EditorWindow::EditorWindow(MainWindowContext& mainWindow)
    : QDialog(nullptr), mainWindow(mainWindow), state(mainWindow.state), dialogs(mainWindow.dialogs) {
  ui.setupUi(this);
  applyTemplateSettings();

  connect(ui.标签1, &Label::leftPressed, this, [this] { label1Pressed(); });
  connect(ui.标签2, &Label::leftPressed, this, [this] { label2Pressed(); });
  connect(ui.单选框2, &QRadioButton::clicked, this, [this] { palettePenClicked(); });
  connect(ui.画板1, &Canvas::leftPressed, this, [this](int x, int y) { gridPressed(*this, x, y); });
  connect(ui.画板1, &Canvas::mouseMoved, this, [this](int x, int y) { gridMoved(*this, x, y); });
  connect(ui.画板1, &Canvas::leftReleased, this, [this] { gridReleased(*this); });
  connect(ui.按钮1, &QPushButton::clicked, this, [this] { okClicked(*this); });
  connect(ui.按钮2, &QPushButton::clicked, this, [this] { cancelClicked(*this); });
  // Esc and the close box are QDialog's own: they close at once and write
  // nothing.

  created();
}

// What the template holds beyond what a .ui can say.
void EditorWindow::applyTemplateSettings() {
  // Fixed dialog frame, title bar with system menu and close box only. A
  // window rather than a dialog, so that it has a task-bar button.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(size());
  centreOnScreen(*this);
  // The window's own mouse-moved event fires with no button held too.
  setMouseTracking(true);

  ui.画板1->setPen(Pen{rgb(128, 160, 128), PenStyle::Dot, 1});
  ui.画板1->setBrushColour(rgb(255, 255, 255));
  ui.画板1->setCursor(brushCursor());
  ui.画板1->installEventFilter(this);
  ui.画板3->setBackgroundPlacement(BackgroundPlacement::TopLeft);
  ui.颜色选择器1->setDialogs(&dialogs);
}

void EditorWindow::created() {
  const IconFormat format = mainWindow.selectedFormat();
  state.labelBackColour = ui.标签1->backgroundColour();
  state.gridBackColour = ui.画板1->backgroundColour();
  if (format == IconFormat::Size32) {
    drawGrid(*ui.画板1, state, 2);
    highlight(*ui.标签2);
    state.editSize = 2;
  } else {
    drawGrid(*ui.画板1, state, 1);
    highlight(*ui.标签1);
    state.editSize = 1;
  }
  if (format == IconFormat::Size16) {
    ui.画板3->hide();
    ui.标签2->hide();
  } else if (format == IconFormat::Size32) {
    ui.画板2->hide();
    ui.标签1->hide();
  }
  loadEditImages();
}

// The working icons start from the converted pixels under an all-opaque
// mask, whatever an earlier opening painted.
void EditorWindow::loadEditImages() {
  const IconFormat format = mainWindow.selectedFormat();
  if (has16(format)) {
    state.editIcon16 = icon::iconFile16(state.icon16);
    if (const PictureResult icon16 = decodePicture(state.editIcon16))
      ui.画板2->drawPicture(*icon16, 0, 0);
  }
  if (has32(format)) {
    state.editIcon32 = icon::iconFile32(state.icon32);
    ui.画板3->setBackgroundPicture(state.editIcon32);
  }
}

void EditorWindow::label1Pressed() { selectSize(*ui.标签1, *ui.标签2, 1); }

void EditorWindow::label2Pressed() { selectSize(*ui.标签2, *ui.标签1, 2); }

void EditorWindow::selectSize(Label& chosen, Label& other, int size) {
  highlight(chosen);
  other.setBackgroundColour(state.labelBackColour);
  other.setTextColour(plainText);
  if (mainWindow.selectedFormat() == IconFormat::Both) ui.画板1->clear();
  drawGrid(*ui.画板1, state, size);
  state.editSize = size;
}

void EditorWindow::palettePenClicked() {
  // Nothing hides the picker again while the window is open.
  if (ui.单选框2->isChecked()) ui.颜色选择器1->show();
}

void EditorWindow::mouseMoveEvent(QMouseEvent* event) {
  gridReleased(*this);
  QDialog::mouseMoveEvent(event);
}

bool EditorWindow::eventFilter(QObject* watched, QEvent* event) {
  // A move over the grid with the left button up ends any stroke before the
  // grid reports it, so a release Qt never delivered cannot leave the pen
  // painting.
  if (watched == ui.画板1 && event->type() == QEvent::MouseMove &&
      !(static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton))
    gridReleased(*this);
  return QDialog::eventFilter(watched, event);
}

}  // namespace morvane
