#pragma once

class QApplication;

namespace morvane {

// Makes the program Chinese all the way: Simplified Chinese as its locale,
// so the standard dialogs write dates, sizes and file types in Chinese, and
// Qt's own Chinese translation, so their buttons and words read in Chinese.
// False when the translation is not installed (the program still runs, with
// those words in English).
bool installChineseLocale(QApplication& app);

}  // namespace morvane
