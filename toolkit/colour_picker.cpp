/*
 * Paints a button with its current colour inside and, on a click, hands the dialogs object a copy
 * of that colour, storing and announcing the result only when the choice is confirmed.
 */
#include "toolkit/colour_picker.h"

#include <QPainter>
#include <QStyleOptionButton>

#include "toolkit/qt_colour.h"
#include "toolkit/user_dialogs.h"

namespace morvane {

ColourPicker::ColourPicker(QWidget* parent) : QPushButton(parent) {
  connect(this, &QPushButton::clicked, this, &ColourPicker::choose);
}

// Emits nothing: colourChanged comes only from a confirmed choice, so a handler may call this
// without looping.
void ColourPicker::setColour(Colour colour) {
  colour_ = colour;
  update();
}

void ColourPicker::choose() {
  if (!dialogs_) return;
  Colour chosen = colour_;
  if (!dialogs_->chooseColour(&chosen)) return;
  setColour(chosen);
  emit colourChanged(chosen);
}

void ColourPicker::paintEvent(QPaintEvent* event) {
  QPushButton::paintEvent(event);
  QStyleOptionButton option;
  initStyleOption(&option);
  const QRect swatch =
      style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).adjusted(2, 2, -2, -2);
  if (swatch.isEmpty()) return;
  QPainter painter(this);
  painter.fillRect(swatch, toQColor(colour_));
  painter.setPen(palette().color(QPalette::Dark));
  painter.drawRect(swatch.adjusted(0, 0, -1, -1));
}

}  // namespace morvane
