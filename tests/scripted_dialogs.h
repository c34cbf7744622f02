#pragma once
// The test side of the user-dialog seam: answers from a script, and a record
// of everything that was shown.

#include <QString>
#include <deque>
#include <optional>
#include <vector>

#include "toolkit/user_dialogs.h"

namespace morvane::testing {

struct ShownMessage {
  QString text;
  int flags;
  QString title;
};

struct ShownFileDialog {
  FileDialog settings;  // as the handler had set it when shown
};

class ScriptedDialogs : public UserDialogs {
 public:
  // Answers, consumed in order. A message box with no scripted answer gets
  // OK (0); a file dialog with none is cancelled; a colour dialog with none
  // is cancelled.
  std::deque<int> messageAnswers;
  std::deque<std::optional<QString>> fileAnswers;  // nullopt = cancel
  std::deque<std::optional<Colour>> colourAnswers;

  std::vector<ShownMessage> messages;
  std::vector<ShownFileDialog> fileDialogs;
  int colourDialogs = 0;

  int messageBox(const QString& text, int flags, const QString& title) override {
    messages.push_back({text, flags, title});
    if (messageAnswers.empty()) return resultOk;
    const int answer = messageAnswers.front();
    messageAnswers.pop_front();
    return answer;
  }

  bool showFileDialog(FileDialog& dialog) override {
    fileDialogs.push_back({dialog});
    if (fileAnswers.empty()) return false;
    const std::optional<QString> answer = fileAnswers.front();
    fileAnswers.pop_front();
    if (!answer) return false;
    dialog.fileName = withDefaultExtension(*answer, dialog.defaultExtension);
    return true;
  }

  bool chooseColour(Colour* colour) override {
    ++colourDialogs;
    if (colourAnswers.empty()) return false;
    const std::optional<Colour> answer = colourAnswers.front();
    colourAnswers.pop_front();
    if (!answer) return false;
    *colour = *answer;
    return true;
  }
};

}  // namespace morvane::testing
