// `voxt tray-captions PRINTER [DIALOG] [--png DIR]`: opens each dialog that
// holds tray captions (or the one given) as a page headless, paints every
// caption of the tray-caption table it holds and prints what each shows: the
// label, the paper size (and the room it had), the orientation picture and
// the media. With --png DIR each page's picture goes to
// DIR/tray-captions-DIALOG.png.
#include <cstdio>
#include <deque>
#include <string>

#include "command.h"
#include "file-path.h"
#include "grid-page.h"
#include "platform/base.h"
#include "platform/gdi.h"
#include "platform/window-test.h"
#include "tool-util.h"
#include "ui/host/binding.h"
#include "ui/host/page-wiring.h"

namespace voxt {
namespace {

// Opens dialog pages headless one after another, paints their tray captions and prints the parts
// each caption was laid out with. Show picks the dialogs, and PrintCaptions matches a page's
// controls against the caption table, paints each match and then computes its layout again to get
// at the texts. Each page is opened, printed, optionally saved as a picture and destroyed before
// the next one opens, and the picture has to be taken between painting and destroying.
std::string Text(const WCHAR* text) { return "\"" + Printable(VxWideToUtf8(text)) + "\""; }

// The table ends at the row whose controlId is 0, so the loop needs no count, and control 0 itself
// is never found.
const TrayCaptionRow* RowOf(uint16_t controlId) {
  for (const TrayCaptionRow* row = kTrayCaptionTable; row->controlId; ++row)
    if (row->controlId == controlId) return row;
  return nullptr;
}

bool HoldsCaptions(const DialogRecord& d) {
  // A dialog without a control array ends the loop at once and counts as holding no captions.
  for (int i = 0; d.controls && i < d.controlCount; ++i)
    if (RowOf(d.controls[i].controlId)) return true;
  return false;
}

// Paints the captions of one open page and prints them.
void PrintCaptions(DriverContext* ctx, DialogRecord* d, HWND page) {
  ControlRecord* controls = UiControls(d);
  // The page may report no font; the device context then keeps its own and nothing is selected.
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(page, WM_GETFONT, 0, 0));
  for (int i = 0; i < d->controlCount; ++i) {
    ControlRecord& c = controls[i];
    const TrayCaptionRow* row = RowOf(c.controlId);
    if (!row) continue;
    // The painting leaves no texts to read, so the layout is computed a second time below for
    // printing. A caption that was not painted gets no details.
    const int painted = CtlPaintTrayCaptionByTable(ctx, d, &c, WM_PAINT);
    std::printf("  %u (tray %u)%s", c.controlId, row->tray, painted ? "" : " not painted");
    HDC dc = c.window ? GetDC(c.window) : nullptr;
    // The page's font is selected before the layout because text widths depend on it. The previous
    // font goes back in before the context is released.
    HGDIOBJ old = dc && font ? SelectObject(dc, font) : nullptr;
    // Static, so it keeps the last caption's content; its fields are read only after the layout
    // call has succeeded for the current one.
    static TrayCaptionLayout layout;
    if (painted && CtlLayoutTrayCaption(ctx, d, &c, dc, row->tray, kTrayCaptionFull, &layout)) {
      std::printf(": label %s", Text(layout.label).c_str());
      // The width is that of the box the paper text had, not of the text: a box from 20 to 110
      // prints 90 px.
      if (layout.paper[0])
        std::printf(", paper %s in %ld px", Text(layout.paper).c_str(),
                    static_cast<long>(layout.paperBox.right - layout.paperBox.left));
      if (layout.picture) std::printf(", picture %u", layout.picture);
      if (layout.media[0]) std::printf(", media %s", Text(layout.media).c_str());
    }
    std::printf("\n");
    if (old) SelectObject(dc, old);
    if (dc) ReleaseDC(c.window, dc);
  }
}

void Show(const std::string& printer, int dialogId, const std::string& pngDir) {
  HANDLE handle = nullptr;
  DriverContext* ctx = OpenModelContext(VxUtf8ToWide(printer), &handle, "tray-captions: no model for " + printer);
  ContextCloser closer{ctx, handle};
  int count = 0;
  DialogRecord* rows = UiDialogRows(ctx, &count);
  if (!rows) Fail("tray-captions: the context has no dialog rows of its own");
  bool any = false;
  VxWinReset();
  for (int i = 0; i < count; ++i) {
    DialogRecord* d = &rows[i];
    // With a number given, only that dialog passes, even if it holds no caption; its heading then
    // stands alone. With 0, just the dialogs that hold a caption pass.
    if (dialogId ? d->dialogId != dialogId : !HoldsCaptions(*d)) continue;
    any = true;
    // Made anew for each page and still alive when the page is destroyed at the end of the same
    // pass.
    PROPSHEETPAGEW psp{};
    HWND page = OpenGridPage(ctx, d, &psp, "tray-captions");
    std::printf("%u %s:\n", d->dialogId, d->name ? d->name : "?");
    PrintCaptions(ctx, d, page);
    if (!pngDir.empty()) {
      // The dialog number in the name keeps the pictures of several pages apart in one folder.
      const std::string file = pngDir + "/tray-captions-" + std::to_string(d->dialogId) + ".png";
      std::string error;
      if (!VxGdiWritePng(page, file, &error)) Fail("tray-captions: " + error);
      std::printf("picture: %s\n", file.c_str());
    }
    DestroyWindow(page);
  }
  VxWinReset();
  if (!any) Fail("tray-captions: no dialog " + std::to_string(dialogId));
}

void Register(CLI::App& app) {
  static std::string printer, pngDir;
  static int dialog = 0;
  auto* c = app.add_subcommand("tray-captions", "Paint the tray captions of the dialogs that hold them");
  c->add_option("PRINTER", printer, "Printer name")->required();
  c->add_option("DIALOG", dialog, "Only this dialog (1010 the printer set-up dialog)")->check(CLI::Range(1, 0xFFFF));
  c->add_option("--png", pngDir, "Also write each page's picture to DIR/tray-captions-DIALOG.png");
  // The picture folder is checked before Show runs, so a bad --png ends the command before a page
  // is opened.
  c->callback([] { Show(printer, dialog, HostPathOrFail("tray-captions --png", pngDir, PathUse::kFolder)); });
}

CommandRegistrar reg(99, Register);

}  // namespace
}  // namespace voxt
