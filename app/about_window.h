#pragma once
// The About window: the usage steps over a picture, borderless; Esc closes
// it. Opened modally, so nothing else reacts while it is up.

#include <QDialog>

#include "ui_about_window.h"

namespace morvane {

class AboutWindow : public QDialog {
  Q_OBJECT

 public:
  explicit AboutWindow(QWidget* parent = nullptr);

  Ui::AboutWindow ui;
};

}  // namespace morvane
