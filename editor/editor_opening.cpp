#include "editor/editor_opening.h"

#include "context/main_window_context.h"
#include "editor/editor_window.h"
#include "icon/icon_layout.h"
#include "toolkit/user_dialogs.h"

namespace morvane {
namespace {

// The n x n colour table of a pixel block: row 0 is the block's first
// (the image's bottom) row.
ColourTable cellTable(const Bytes& block, int n) {
  ColourTable cells(static_cast<std::size_t>(n), std::vector<Colour>(static_cast<std::size_t>(n), 0));
  const std::size_t stride = static_cast<std::size_t>(icon::bytesPerPixel * n);
  for (std::size_t r = 0; r < cells.size(); ++r) {
    for (std::size_t c = 0; c < cells.size(); ++c) {
      const std::size_t offset = stride * r + icon::bytesPerPixel * c;
      cells[r][c] = fromBgr(&block[offset]);
    }
  }
  return cells;
}

}  // namespace

void editClicked(MainWindowContext& mainWindow) {
  ProgramState& state = mainWindow.state;
  const IconFormat format = mainWindow.selectedFormat();
  const bool with16 = has16(format);
  const bool with32 = has32(format);
  // The format is read now, not at the conversion: a block it names may be
  // missing (32x32 selected after a 16x16 conversion).
  const bool complete =
      (with16 || with32) &&
      (!with16 || state.icon16.size() == std::size_t{icon::pixelBlock16Length}) &&
      (!with32 || state.icon32.size() == std::size_t{icon::pixelBlock32Length});
  if (state.outputIcon.empty() || !complete) {
    mainWindow.dialogs.messageBox(QStringLiteral("还未进行转换！"), MessageFlags::iconExclamation,
                                  QStringLiteral("警告"));
    return;
  }
  if (with16) state.cells16 = cellTable(state.icon16, 16);
  if (with32) state.cells32 = cellTable(state.icon32, 32);
  EditorWindow editor(mainWindow);
  editor.exec();
}

}  // namespace morvane
