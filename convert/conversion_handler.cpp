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

  // The preview box keeps the icon sizes of a picture that came in; those
  // are what decoding its bytes here would give. A picture put there
  // otherwise is decoded here.
  const PictureBox& box = window.图片框1;
  const Bytes& picture = box.picture();
  const AreaReducer* picture16 = box.reducedTo({16, 16});
  const AreaReducer* picture32 = box.reducedTo({32, 32});
  switch (window.selectedFormat()) {
    case IconFormat::Size16:
      if (picture16)
        icon::convert16(state, picture16, window.图标画板1.surface());
      else
        icon::convert16(state, picture, window.图标画板1.surface());
      break;
    case IconFormat::Size32:
      if (picture32)
        icon::convert32(state, picture32, window.图标画板2.surface());
      else
        icon::convert32(state, picture, window.图标画板2.surface());
      break;
    case IconFormat::Both: {
      const Bytes& second = window.secondPicture();
      if (picture16 && picture32 && second == picture)
        icon::convertBoth(state, picture16, picture32, window.图标画板1.surface(),
                          window.图标画板2.surface());
      else if (picture16)
        icon::convertBoth(state, picture16, second, window.图标画板1.surface(),
                          window.图标画板2.surface());
      else
        icon::convertBoth(state, picture, second, window.图标画板1.surface(),
                          window.图标画板2.surface());
      break;
    }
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
