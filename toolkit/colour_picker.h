#pragma once
// A colour picker: shows its colour; clicking it asks for another one
// through the user-dialog seam.

#include <QPushButton>

#include "core/colour.h"

namespace morvane {

class UserDialogs;

class ColourPicker : public QPushButton {
  Q_OBJECT

 public:
  explicit ColourPicker(QWidget* parent = nullptr);

  void setDialogs(UserDialogs* dialogs) { dialogs_ = dialogs; }
  void setColour(Colour colour);
  Colour colour() const { return colour_; }

 signals:
  void colourChanged(Colour colour);

 protected:
  // The button face with the colour as a swatch inside.
  void paintEvent(QPaintEvent* event) override;

 private:
  void choose();

  Colour colour_ = rgb(255, 255, 255);
  UserDialogs* dialogs_ = nullptr;
};

}  // namespace morvane
