#pragma once
// The face every control is drawn in.

namespace morvane {

// Draws every control in a face that covers Chinese, digits and "×"
// included, where the desktop's default may be a Latin one (Linux in a
// non-Chinese locale): Latin faces set the digits wider, and captions such
// as "32×32" no longer fit their controls. When no installed face covers
// Chinese, says so on standard error, naming the package to install, and
// keeps the default. Windows' default GUI font fits already and is kept.
void installChineseFont();

}  // namespace morvane
