#pragma once
// What the main window's features work on: the controls they touch, the
// program state and the dialogs seam. The main window builds it and keeps
// everything else to itself.

#include <QLabel>
#include <QRadioButton>

#include "core/bytes.h"
#include "icon/program_state.h"
#include "toolkit/canvas.h"
#include "toolkit/file_dialog.h"
#include "toolkit/picture_box.h"
#include "toolkit/user_dialogs.h"

namespace morvane {

enum class IconFormat { None, Size16, Size32, Both };

inline bool has16(IconFormat format) { return format == IconFormat::Size16 || format == IconFormat::Both; }
inline bool has32(IconFormat format) { return format == IconFormat::Size32 || format == IconFormat::Both; }

struct FormatButtons {
  QRadioButton& 单选框1;  // 16x16
  QRadioButton& 单选框2;  // 32x32
  QRadioButton& 单选框3;  // both
};

struct MainWindowContext {
  PictureBox& 图片框1;
  Canvas& 位图画板2;
  Canvas& 图标画板1;
  Canvas& 图标画板2;
  QLabel& 标签1;
  QLabel& 标签2;
  FileDialog& 通用对话框1;
  ProgramState& state;
  UserDialogs& dialogs;
  FormatButtons formatButtons;

  // The format is kept by the three radio buttons, which exclude each other.
  IconFormat selectedFormat() const;
  // The two-size format's second picture is kept as 位图画板2's background
  // picture, which is never shown.
  const Bytes& secondPicture() const { return 位图画板2.backgroundPicture(); }
  void setSecondPicture(const Bytes& bytes) { 位图画板2.setBackgroundPicture(bytes); }
};

}  // namespace morvane
