// `voxt picture PRINTER DIALOG CONTROL [--picture N] [--png FILE]`: opens the
// dialog as a page headless and draws into the picture control the pictures
// of its setting's options (or picture N) as the page shows them, printing
// where each was placed and which library holds it.
//
// `voxt preview PRINTER [NAME=VALUE...] [--copy-guard printed|copied]
// [--png FILE]`: sets the settings given (numbers, or texts such as a stamp's
// characters), then draws the page picture of the orientation into the
// preview control with the stamp preview on it, or into a copy-guard preview
// control with the copy-guard pattern, and prints what was drawn.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "command.h"
#include "file-path.h"
#include "core/model/dialog-find.h"
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "grid-page.h"
#include "platform/base.h"
#include "platform/gdi.h"
#include "platform/window-test.h"
#include "tables/item-ids.h"
#include "tool-util.h"
#include "ui/host/binding.h"
#include "ui/host/control-handlers.h"
#include "ui/host/pictures.h"
#include "ui/host/previews.h"

namespace voxt {
namespace {

constexpr uint16_t kPreviewDialog = 1002, kPreviewControl = 2039;
constexpr uint16_t kPortraitPage = 6001, kLandscapePage = 6002;
constexpr int kPortraitW = 50, kPortraitH = 69, kLandscapeW = 68, kLandscapeH = 50;
constexpr uint16_t kCopyGuardPrinted = 2931, kCopyGuardCopied = 2943;
constexpr uint64_t kLandscape = 2;
constexpr int kPageWidth = 108, kPageHeight = 91;  // the page pictures

// The dialog of the context's own rows holding the control (the given dialog
// when not 0).
DialogRecord* DialogOf(DriverContext* ctx, int dialogId, int controlId, ControlRecord** control) {
  int count = 0;
  DialogRecord* rows = UiDialogRows(ctx, &count);
  for (int i = 0; rows && i < count; ++i) {
    if (dialogId && rows[i].dialogId != dialogId) continue;
    ControlRecord* controls = UiControls(&rows[i]);
    for (int j = 0; j < rows[i].controlCount; ++j)
      if (controls[j].controlId == controlId) {
        *control = &controls[j];
        return &rows[i];
      }
  }
  return nullptr;
}

// Gives the control at least the size of the pictures it shows (the grid
// templates make pictures one text line high).
void FitControl(HWND control, int width, int height) {
  RECT r{};
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
  MoveWindow(control, r.left, r.top, std::max<int>(width, r.right - r.left), std::max<int>(height, r.bottom - r.top),
             TRUE);
}

void WritePng(HWND window, const std::string& png, const char* command) {
  if (png.empty()) return;
  std::string error;
  if (!VxGdiWritePng(window, png, &error)) Fail(std::string(command) + ": " + error);
  std::printf("picture: %s\n", png.c_str());
}

// Prints where picture `number` comes from; false when no library holds it.
bool DescribePicture(DriverContext* ctx, uint16_t number) {
  DWORD size = 0;
  const BITMAPINFOHEADER* dib = PicFindBitmapResource(ctx, number, &size);
  std::printf("  picture %u", number);
  if (!dib) {
    std::printf(": no bitmap in the libraries\n");
    return false;
  }
  BITMAPINFOHEADER h{};
  std::memcpy(&h, dib, sizeof h);
  std::printf(": %ld x %ld, %u bits", static_cast<long>(h.biWidth), static_cast<long>(h.biHeight), h.biBitCount);
  if (const PictureLayoutRow* row = PicFindLayoutRow(number)) {
    std::printf(", layout offset (%d, %d) flags 0x%X", row->dx, row->dy, static_cast<unsigned>(row->flags));
    if (row->width) std::printf(", area %u x %u", row->width, row->height);
  }
  std::printf("\n");
  return true;
}

void ShowPicture(const std::string& printer, int dialogId, int controlId, int picture, const std::string& png) {
  HANDLE handle = nullptr;
  DriverContext* ctx = OpenModelContext(VxUtf8ToWide(printer), &handle, "picture: no model for " + printer);
  ContextCloser closer{ctx, handle};
  ControlRecord* control = nullptr;
  DialogRecord* d = DialogOf(ctx, dialogId, controlId, &control);
  if (!d) Fail("picture: dialog " + std::to_string(dialogId) + " has no control " + std::to_string(controlId));
  VxWinReset();
  PROPSHEETPAGEW psp{};
  HWND page = OpenGridPage(ctx, d, &psp, "picture");
  std::printf("%u %s, control %u:\n", d->dialogId, d->name ? d->name : "?", control->controlId);
  if (!control->window) Fail("picture: the control has no window on the page");
  std::vector<uint16_t> pictures;
  FitControl(control->window, kPageWidth, kPageHeight);
  if (picture) {
    pictures.push_back(static_cast<uint16_t>(picture));
    PicDrawPicture(ctx, d, control, nullptr, nullptr, pictures[0], 0, 0);
  } else if (control->node) {
    CtlForEachOption(ctx, control->node, [&](const CtlOption& o) {
      if (!o.hidden) pictures.push_back(o.id);
      return true;
    });
    PreviewPaintControl(ctx, d, control, nullptr, nullptr);
  }
  int found = 0;
  for (uint16_t p : pictures) found += DescribePicture(ctx, p) ? 1 : 0;
  // Without a picture the control shows only its own text: nothing to draw.
  if (!found) {
    DestroyWindow(page);
    VxWinReset();
    Fail("picture: control " + std::to_string(controlId) +
         (pictures.empty() ? " has no pictures: its setting has no options (give --picture N)"
                           : " shows no picture: none of its pictures is in the libraries"));
  }
  WritePng(control->window, png, "picture");
  DestroyWindow(page);
  VxWinReset();
}

void ShowPreview(const std::string& printer, const std::vector<std::string>& sets, const std::string& guard,
                 const std::string& png) {
  HANDLE handle = nullptr;
  DriverContext* ctx = OpenModelContext(VxUtf8ToWide(printer), &handle, "preview: no model for " + printer);
  ContextCloser closer{ctx, handle};
  const int controlId = guard.empty() ? kPreviewControl : guard == "printed" ? kCopyGuardPrinted : kCopyGuardCopied;
  ControlRecord* control = nullptr;
  DialogRecord* d = DialogOf(ctx, guard.empty() ? kPreviewDialog : 0, controlId, &control);
  if (!d) Fail("preview: no dialog holds control " + std::to_string(controlId));
  VxWinReset();
  PROPSHEETPAGEW psp{};
  HWND page = OpenGridPage(ctx, d, &psp, "preview");
  for (const std::string& s : sets) AssignSettingOrFail(ctx, s, "preview");  // after the page's own initialisation
  if (!control->window) Fail("preview: the control has no window on the page");
  FitControl(control->window, kPageWidth, kPageHeight);
  const bool landscape = ItemGetOptionId(ctx, kItemDmOrientation) == kLandscape;
  const uint16_t picture = landscape ? kLandscapePage : kPortraitPage;
  const int w = landscape ? kLandscapeW : kPortraitW, h = landscape ? kLandscapeH : kPortraitH;
  RECT client{};
  GetClientRect(control->window, &client);
  PicBeginComposition(ctx);
  PicDrawPicture(ctx, d, control, nullptr, nullptr, picture, 0, 0);
  if (guard.empty())
    PreviewDrawStamp(ctx, control, w, h, nullptr, &client);
  else
    PreviewDrawCopyGuard(ctx, control, w, h, nullptr, &client);
  PicEndComposition(ctx, control->window, nullptr);
  std::printf("%u %s, control %u: page picture %u (%s, page area %d x %d)\n", d->dialogId, d->name ? d->name : "?",
              control->controlId, picture, landscape ? "landscape" : "portrait", w - 2, h - 2);
  if (guard.empty())
    std::printf("  stamp: %s\n", ItemGetValue(ctx, kItemQdmFuncSelectWaterMark) ? "on" : "off");
  else
    std::printf("  copy guard: %s\n", ItemGetValue(ctx, kItemQdmFuncSelectCopyProtect) ? "on" : "off");
  WritePng(control->window, png, "preview");
  DestroyWindow(page);
  VxWinReset();
}

void Register(CLI::App& app) {
  static std::string printer, png, guard;
  static int dialog = 0, control = 0, picture = 0;
  static std::vector<std::string> sets;
  auto* p = app.add_subcommand("picture", "Draw the pictures of a picture control as its page shows them");
  p->add_option("PRINTER", printer, "Printer name")->required();
  p->add_option("DIALOG", dialog, "Dialog identifier")->required()->check(CLI::Range(1, 0xFFFF));
  p->add_option("CONTROL", control, "Control identifier")->required()->check(CLI::Range(1, 0xFFFF));
  p->add_option("--picture", picture, "Draw this picture number instead of the setting's")
      ->check(CLI::Range(1, 0xFFFF));
  p->add_option("--png", png, "Write the page's picture to FILE");
  p->callback([] { ShowPicture(printer, dialog, control, picture, HostPathOrFail("picture --png", png, PathUse::kWrite)); });

  auto* v = app.add_subcommand("preview", "Draw the page preview with the stamp or copy-guard pattern on it");
  v->add_option("PRINTER", printer, "Printer name")->required();
  v->add_option("NAME=VALUE", sets, "Settings to set first (a number, or a text)");
  v->add_option("--copy-guard", guard, "Draw the copy-guard preview of the printed or the copied page")
      ->check(CLI::IsMember({"printed", "copied"}));
  v->add_option("--png", png, "Write the page's picture to FILE");
  v->callback([] { ShowPreview(printer, sets, guard, HostPathOrFail("preview --png", png, PathUse::kWrite)); });
}

CommandRegistrar reg(102, Register);

}  // namespace
}  // namespace voxt
