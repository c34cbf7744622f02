#include "app/about_window.h"

#include "app/resources.h"
#include "app/window_placement.h"

namespace morvane {

AboutWindow::AboutWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  registerArtwork();
  ui.setupUi(this);
  ui.图片框1->setPicture(resourceBytes(aboutPicturePath));
  centreOnScreen(*this);
}

}  // namespace morvane
