#include "toolkit/qt_user_dialogs.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <utility>
#include <vector>

#include "toolkit/file_dialog_columns.h"
#include "toolkit/qt_colour.h"

namespace morvane {
namespace {

QMessageBox::Icon iconOf(int flags) {
  switch (flags & 0xF0) {
    case MessageFlags::iconStop: return QMessageBox::Critical;
    case MessageFlags::iconQuestion: return QMessageBox::Question;
    case MessageFlags::iconExclamation: return QMessageBox::Warning;
    case MessageFlags::iconInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

using Choice = std::pair<QMessageBox::StandardButton, MessageResult>;

// The buttons of the low nibble, in Windows' order, with their results.
std::vector<Choice> buttonsOf(int flags) {
  using B = QMessageBox;
  switch (flags & 0x0F) {
    case MessageFlags::okCancel: return {{B::Ok, resultOk}, {B::Cancel, resultCancel}};
    case MessageFlags::abortRetryIgnore:
      return {{B::Abort, resultAbort}, {B::Retry, resultRetry}, {B::Ignore, resultIgnore}};
    case MessageFlags::yesNoCancel:
      return {{B::Yes, resultYes}, {B::No, resultNo}, {B::Cancel, resultCancel}};
    case MessageFlags::yesNo: return {{B::Yes, resultYes}, {B::No, resultNo}};
    case MessageFlags::retryCancel: return {{B::Retry, resultRetry}, {B::Cancel, resultCancel}};
    default: return {{B::Ok, resultOk}};
  }
}

// What Esc and the close box answer: Cancel when there is one; otherwise
// the answer that does the least (No, Abort, or the only button).
QMessageBox::StandardButton escapeOf(const std::vector<Choice>& choices) {
  for (QMessageBox::StandardButton wanted : {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Abort})
    for (const Choice& choice : choices)
      if (choice.first == wanted) return wanted;
  return choices.front().first;
}

}  // namespace

int QtUserDialogs::messageBox(const QString& text, int flags, const QString& title) {
  const std::vector<Choice> choices = buttonsOf(flags);
  QMessageBox::StandardButtons buttons;
  for (const Choice& choice : choices) buttons |= choice.first;

  // No owner and application-modal: the whole program waits, as a
  // task-modal box makes it.
  QMessageBox box(iconOf(flags), title, text, buttons);
  box.setWindowModality(Qt::ApplicationModal);
  // A file name may hold '<' or '&': the text is shown as written.
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(choices.front().first);
  const QMessageBox::StandardButton escape = escapeOf(choices);
  box.setEscapeButton(escape);
  box.exec();

  QMessageBox::StandardButton clicked = box.standardButton(box.clickedButton());
  if (clicked == QMessageBox::NoButton) clicked = escape;
  for (const Choice& choice : choices)
    if (choice.first == clicked) return choice.second;
  return resultCancel;
}

bool QtUserDialogs::showFileDialog(FileDialog& settings) {
  // Qt's own dialog, not the desktop's: it is translated with the rest of
  // the program and behaves the same on every platform.
  QFileDialog dialog;
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setWindowModality(Qt::ApplicationModal);
  useLocaleColumns(dialog);
  if (settings.kind == FileDialogKind::Save) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !settings.confirmReplace);
  } else {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(settings.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  }
  const QStringList filters = qtNameFilters(settings.filter);
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  // The descriptions carry their patterns already ("所有文件(*.*)").
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setDefaultSuffix(settings.defaultExtension);

  if (!settings.fileName.isEmpty()) {
    const QString initial = QDir::fromNativeSeparators(settings.fileName);
    const QFileInfo info(initial);
    if (initial.contains(u'/')) dialog.setDirectory(info.absolutePath());
    dialog.selectFile(info.fileName());
  }

  if (dialog.exec() != QDialog::Accepted) return false;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty() || chosen.front().isEmpty()) return false;
  settings.fileName =
      QDir::toNativeSeparators(withDefaultExtension(chosen.front(), settings.defaultExtension));
  return true;
}

bool QtUserDialogs::chooseColour(Colour* colour) {
  QColorDialog dialog;
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.setCurrentColor(toQColor(*colour));
  if (dialog.exec() != QDialog::Accepted) return false;
  const QColor picked = dialog.selectedColor();
  if (!picked.isValid()) return false;
  *colour = fromQColor(picked);
  return true;
}

}  // namespace morvane
