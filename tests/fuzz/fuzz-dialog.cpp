// Fuzz target: dialog templates as a bundle carries them, decoded, made into a
// dialog of the window model, driven and destroyed (a template is a file of the
// driver folder).
#include <algorithm>
#include <cstdint>

#include "platform/window-test.h"

namespace {

INT_PTR CALLBACK Proc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  VxDialogTemplate t;
  if (!VxDialogTemplateDecode(data, size, &t)) {
    if (!t.controls.empty() || !t.caption.empty()) __builtin_trap();
    return 0;
  }
  // What decodes encodes back to the same bytes.
  std::vector<BYTE> again;
  if (!VxDialogTemplateEncode(t, &again) || again.size() != size || !std::equal(again.begin(), again.end(), data))
    __builtin_trap();
  HWND dialog = VxCreateDialogFromTemplate(t, 1, nullptr, Proc, 0);
  if (dialog) {
    // The first controls are enough to reach every kind; a group of a thousand
    // radio buttons clicked one by one would only spend the time limit.
    for (size_t i = 0; i < t.controls.size() && i < 16; ++i) {
      int id = static_cast<int>(t.controls[i].id);
      VxWinClick(dialog, id);
      VxWinType(dialog, id, u"a\b1\r");
      VxWinSelect(dialog, id, 0);
    }
    VxWinPump(1000);
    DestroyWindow(dialog);
  }
  VxWinReset();
  return 0;
}
