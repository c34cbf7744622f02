/*
 * Reads the format choice straight from the radio buttons, storing nothing.
 */
#include "context/main_window_context.h"

namespace morvane {

IconFormat MainWindowContext::selectedFormat() const {
  if (formatButtons.单选框1.isChecked()) return IconFormat::Size16;
  if (formatButtons.单选框2.isChecked()) return IconFormat::Size32;
  if (formatButtons.单选框3.isChecked()) return IconFormat::Both;
  // With no button checked, convertClicked stops after hiding the previews.
  return IconFormat::None;
}

}  // namespace morvane
