#pragma once
// What the program sets up before its first window. The widget tests and
// the benchmarks start the same way, so they see the windows as a user
// does.

class QApplication;

namespace morvane {

void startUp(QApplication& app);

}  // namespace morvane
