#pragma once
// What assistive technology is told of the controls where Qt's own
// description is wrong or says nothing.

namespace morvane {

// Radio buttons are radio buttons also when their auto-exclusivity is off
// (the main window's format buttons exclude each other by hand, so that
// they are three tab stops, and Qt would report them as check boxes); the
// picture box is a picture and a canvas a canvas, not a bare frame.
// Installed once, before the first window.
void installAccessibleRoles();

}  // namespace morvane
