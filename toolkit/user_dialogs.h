#pragma once
// The one seam for tests: message boxes, file dialogs and the colour dialog
// go through this interface. The program uses QtUserDialogs; a test
// supplies a scripted answerer that also records what was shown.

#include <QString>

#include "core/colour.h"
#include "toolkit/file_dialog.h"

namespace morvane {

// Win32 message-box flags: buttons in the low nibble, icon in the next.
namespace MessageFlags {
inline constexpr int ok = 0, okCancel = 1, abortRetryIgnore = 2, yesNoCancel = 3, yesNo = 4,
                     retryCancel = 5;
inline constexpr int iconStop = 16, iconQuestion = 32, iconExclamation = 48,
                     iconInformation = 64;
}  // namespace MessageFlags

// Results, as the handlers compare them.
enum MessageResult { resultOk = 0, resultCancel = 1, resultAbort = 2, resultRetry = 3,
                     resultIgnore = 4, resultYes = 5, resultNo = 6 };

class UserDialogs {
 public:
  virtual ~UserDialogs() = default;
  // Task-modal; returns one of MessageResult.
  virtual int messageBox(const QString& text, int flags, const QString& title) = 0;
  // True when confirmed, with dialog.fileName set to the chosen full path;
  // on cancel the name is unchanged.
  virtual bool showFileDialog(FileDialog& dialog) = 0;
  // True with *colour set when the user picked one.
  virtual bool chooseColour(Colour* colour) = 0;
};

}  // namespace morvane
