#include "toolkit/label.h"

#include <QApplication>
#include <QMouseEvent>

#include "toolkit/mouse_args.h"
#include "toolkit/qt_colour.h"

namespace morvane {

Label::Label(QWidget* parent) : QLabel(parent) { applyColours(); }

void Label::setTextColour(Colour colour) {
  textColour_ = colour;
  applyColours();
}

void Label::setBackgroundColour(Colour colour) {
  backgroundColour_ = colour;
  applyColours();
}

void Label::applyColours() {
  QPalette colours = palette();
  // The default marker means the platform's usual text colour; as a
  // background it is the button face, like every default-coloured ground.
  colours.setColor(QPalette::WindowText,
                   textColour_ == defaultColour
                       ? QApplication::palette(this).color(QPalette::WindowText)
                       : toQColor(textColour_));
  colours.setColor(QPalette::Window, toQColor(backgroundColour_));
  setPalette(colours);
  setAutoFillBackground(true);
  update();
}

void Label::mousePressEvent(QMouseEvent* event) {
  QLabel::mousePressEvent(event);
  if (event->button() != Qt::LeftButton) return;
  const QPoint at = clientPosition(*this, event->position());
  emit leftPressed(at.x(), at.y(), keyState(event->modifiers()));
}

// Qt's default turns the second press of a double click into another
// press; the label has no double-click event to report, so it goes unheard.
void Label::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

}  // namespace morvane
