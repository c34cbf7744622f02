#pragma once

class QApplication;

namespace morvane {

// Loads Qt's own Chinese translation so the standard buttons and the file
// dialogs read in Chinese like the rest of the program. False when the
// translation is not installed (the program still runs, in English there).
bool installTranslations(QApplication& app);

// Gives every control a Chinese face where the desktop's default may be a
// Latin one (Linux in a non-Chinese locale): Latin faces set the digits
// wider, and captions such as "32×32" would no longer fit their controls.
// Windows' default GUI font fits them already and is kept.
void installChineseFont();

}  // namespace morvane
