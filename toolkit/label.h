#pragma once
// A label whose text and background colours are colour values (the
// default marker included, which reads back as stored) and which reports a
// left-button press.

#include <QLabel>

#include "core/colour.h"

namespace morvane {

class Label : public QLabel {
  Q_OBJECT

 public:
  explicit Label(QWidget* parent = nullptr);

  void setTextColour(Colour colour);
  Colour textColour() const { return textColour_; }
  void setBackgroundColour(Colour colour);
  Colour backgroundColour() const { return backgroundColour_; }

 signals:
  void leftPressed(int x, int y, int keys);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void applyColours();

  Colour textColour_ = 0;
  Colour backgroundColour_ = defaultColour;
};

}  // namespace morvane
