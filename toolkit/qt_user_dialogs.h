#pragma once
// The real dialogs: QMessageBox, QFileDialog and QColorDialog.

#include "toolkit/user_dialogs.h"

namespace morvane {

class QtUserDialogs : public UserDialogs {
 public:
  int messageBox(const QString& text, int flags, const QString& title) override;
  bool showFileDialog(FileDialog& dialog) override;
  bool chooseColour(Colour* colour) override;
};

}  // namespace morvane
