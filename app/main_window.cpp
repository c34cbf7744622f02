#include "app/main_window.h"

#include <QKeyEvent>
#include <array>

#include "app/about_window.h"
#include "assets/resources.h"
#include "toolkit/window_placement.h"
#include "convert/conversion_handler.h"
#include "convert/saving.h"
#include "intake/picture_intake.h"
#include "editor/editor_opening.h"

namespace morvane {

namespace {

// A fixed frame with a close box only: no minimise or maximise box, no
// resizing, and a task-bar button of its own.
constexpr Qt::WindowFlags mainWindowFlags = Qt::Window | Qt::CustomizeWindowHint |
                                            Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                            Qt::WindowCloseButtonHint |
                                            Qt::MSWindowsFixedSizeDialogHint;

}  // namespace

MainWindow::MainWindow(ProgramState& state, UserDialogs& dialogs, QWidget* parent)
    : QWidget(parent, mainWindowFlags),
      拖放对象1(this),
      state(state),
      dialogs(dialogs),
      context(buildControls()) {
  setUpControls();
  centreOnScreen(*this);

  // The handlers, one line per control event.
  connect(ui.清除, &QPushButton::clicked, this, &MainWindow::clearClicked);
  connect(ui.关于软件, &QPushButton::clicked, this, &MainWindow::aboutClicked);
  connect(&拖放对象1, &DropTarget::filesDropped, this, [this](const QString& text) { filesDropped(context, text); });
  connect(ui.选择图片, &QPushButton::clicked, this, [this] { selectPictureClicked(context); });
  connect(ui.转换, &QPushButton::clicked, this, [this] { convertClicked(context); });
  connect(ui.保存, &QPushButton::clicked, this, [this] { saveClicked(context); });
  connect(ui.编辑, &QPushButton::clicked, this, [this] { editClicked(context); });

  created();
}

// The controls from the template, and the features' view of them.
MainWindowContext MainWindow::buildControls() {
  registerArtwork();
  ui.setupUi(this);
  return MainWindowContext{*ui.图片框1, *ui.位图画板2, *ui.图标画板1, *ui.图标画板2, *ui.标签1,
                           *ui.标签2, 通用对话框1, state, dialogs,
                           FormatButtons{*ui.单选框1, *ui.单选框2, *ui.单选框3}};
}

// Settings of the template that a .ui file cannot hold.
void MainWindow::setUpControls() {
  // Named like the controls, so it is found like them.
  拖放对象1.setObjectName(QStringLiteral("拖放对象1"));
  通用对话框1.kind = FileDialogKind::Open;
  通用对话框1.fileName.clear();
  通用对话框1.filter = QStringLiteral("图像文件|*.bmp;*.jpg;*.gif;*.tif;*.pcx;*.ico;*.cur;*.png");
  通用对话框1.defaultExtension.clear();

  ui.图片框1->setPicture(resourceBytes(placeholderPicturePath));
  for (Canvas* canvas : {ui.位图画板2, ui.位图画板1, ui.图标画板1, ui.图标画板2}) {
    canvas->setBackgroundColour(defaultColour);
    canvas->setBackgroundPlacement(BackgroundPlacement::CentredShrunk);
  }

  // Qt lets Tab into an exclusive group only at its checked button; the
  // format buttons are three tab stops, so they exclude each other here
  // instead. A click on the selected one keeps it selected.
  const std::array formats{ui.单选框1, ui.单选框2, ui.单选框3};
  for (QRadioButton* format : formats) {
    connect(format, &QAbstractButton::toggled, this, [formats, format](bool on) {
      if (!on) return;
      for (QRadioButton* other : formats)
        if (other != format) other->setChecked(false);
    });
    connect(format, &QAbstractButton::clicked, this, [format](bool on) {
      if (!on) format->setChecked(true);
    });
  }
}

void MainWindow::openFiles(const QStringList& paths) {
  if (!paths.isEmpty()) filesDropped(context, paths.first());
}

void MainWindow::created() {
  state.outputIcon = Bytes();
  拖放对象1.registerOn(nativeHandle(ui.图片框1));
}

void MainWindow::clearClicked() {
  ui.图片框1->setPicture(Bytes());
  ui.位图画板2->setBackgroundPicture(Bytes());
  ui.图标画板1->setBackgroundPicture(Bytes());
  ui.图标画板1->clear();
  ui.图标画板2->setBackgroundPicture(Bytes());
  ui.图标画板2->clear();
  state.outputIcon = Bytes();
  state.icon16 = Bytes();
  state.icon32 = Bytes();
  ui.标签1->setVisible(false);
  ui.标签2->setVisible(false);
}

void MainWindow::aboutClicked() {
  AboutWindow about;
  about.exec();
}

// Esc must not close the main window, and F1 has no help to show.
void MainWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_F1) {
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace morvane
