/*
 * A click converts the loaded picture onto the canvases of the chosen format, then shows those
 * canvases and their labels as previews. The built icon stays in window.state.
 */
#include "icon/conversion_handler.h"

#include "app/main_window.h"
#include "icon/conversion.h"

namespace morvane {

void convertClicked(MainWindow& window) {
  auto& ui = window.ui;
  ProgramState& state = window.state;

  // Returning here comes before the hiding, so earlier previews and the earlier icon stay as they
  // were.
  if (ui.图片框1->picture().empty()) {
    window.dialogs.messageBox(QStringLiteral("你还未载入图像文件！"), MessageFlags::iconExclamation,
                              QStringLiteral("警告"));
    return;
  }

  // Both sizes are hidden first, or a preview from an earlier click in another format would stay
  // beside the new one.
  ui.图标画板1->hide();
  ui.图标画板2->hide();
  ui.标签1->hide();
  ui.标签2->hide();

  if (ui.单选框1->isChecked()) {
    icon::convert16(state, ui.图片框1->picture(), ui.图标画板1->surface());
    ui.图标画板1->show();
    ui.标签1->show();
  } else if (ui.单选框2->isChecked()) {
    icon::convert32(state, ui.图片框1->picture(), ui.图标画板2->surface());
    ui.图标画板2->show();
    ui.标签2->show();
  } else if (ui.单选框3->isChecked()) {
    icon::convertBoth(state, ui.图片框1->picture(), ui.位图画板2->backgroundPicture(),
                      ui.图标画板1->surface(), ui.图标画板2->surface());
    ui.图标画板1->show();
    ui.标签1->show();
    ui.图标画板2->show();
    ui.标签2->show();
  }
  // No format selected: the previews stay hidden and nothing is built.
}

}  // namespace morvane
