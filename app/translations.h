#pragma once

class QApplication;

namespace morvane {

// Loads Qt's own Chinese translation so the standard buttons and the file
// dialogs read in Chinese like the rest of the program. False when the
// translation is not installed (the program still runs, in English there).
bool installTranslations(QApplication& app);

}  // namespace morvane
