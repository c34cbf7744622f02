#pragma once

class QApplication;

namespace morvane {

// Makes the program Chinese all the way: Simplified Chinese as its locale,
// so the standard dialogs write dates, sizes and file types in Chinese, and
// Qt's own Chinese translation, so their buttons and words read in Chinese.
// False when the translation is not installed (the program still runs, with
// those words in English).
bool installChineseLocale(QApplication& app);

// Gives every control a Chinese face where the desktop's default may be a
// Latin one (Linux in a non-Chinese locale): Latin faces set the digits
// wider, and captions such as "32×32" would no longer fit their controls.
// Windows' default GUI font fits them already and is kept.
void installChineseFont();

}  // namespace morvane
