#include "convert/conversion_handler.h"

#include "context/main_window_context.h"
#include "icon/conversion.h"

namespace morvane {

void convertClicked(MainWindowContext& window) {
  ProgramState& state = window.state;

  if (window.图片框1.picture().empty()) {
    window.dialogs.messageBox(QStringLiteral("你还未载入图像文件！"), MessageFlags::iconExclamation,
                              QStringLiteral("警告"));
    return;
  }

  window.图标画板1.hide();
  window.图标画板2.hide();
  window.标签1.hide();
  window.标签2.hide();

  switch (window.selectedFormat()) {
    case IconFormat::Size16:
      icon::convert16(state, window.图片框1.picture(), window.图标画板1.surface());
      break;
    case IconFormat::Size32:
      icon::convert32(state, window.图片框1.picture(), window.图标画板2.surface());
      break;
    case IconFormat::Both:
      icon::convertBoth(state, window.图片框1.picture(), window.secondPicture(),
                        window.图标画板1.surface(), window.图标画板2.surface());
      break;
    case IconFormat::None:
      // The previews stay hidden and nothing is built.
      return;
  }
  if (has16(window.selectedFormat())) {
    window.图标画板1.show();
    window.标签1.show();
  }
  if (has32(window.selectedFormat())) {
    window.图标画板2.show();
    window.标签2.show();
  }
}

}  // namespace morvane
