#pragma once

class QWidget;

namespace morvane {

// Places a not yet shown top-level window so that its client area is
// centred on the available area (without task bars and docks) of the
// primary screen. The frame is not known before the window manager has
// drawn it, so the client area is what gets centred.
void centreOnScreen(QWidget& window);

}  // namespace morvane
