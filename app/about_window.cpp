#include "app/about_window.h"

#include "assets/resources.h"
#include "toolkit/window_placement.h"

namespace morvane {

// A window rather than a dialog, so that it has a task-bar button of its
// own: desktops leave dialogs, which belong to another window, out.
AboutWindow::AboutWindow(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint) {
  registerArtwork();
  ui.setupUi(this);
  ui.图片框1->setPicture(resourceBytes(aboutPicturePath));
  centreOnScreen(*this);
}

}  // namespace morvane
