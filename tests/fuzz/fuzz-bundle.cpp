// Fuzz target: language resource bundles (a bundle is a file of the driver
// folder), checked and searched as bytes, then loaded as a data module and
// read through every lookup the interface makes: each string at several
// buffer sizes, each dialog template made into a dialog and driven, each
// picture loaded and drawn, each cursor and icon loaded and drawn.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz-support.h"
#include "platform/gdi.h"
#include "platform/module.h"
#include "platform/resources.h"
#include "platform/window-test.h"

namespace {

constexpr const WCHAR* kFile = u"C:\\fuzz\\QD41EFZ.dll";
// Resources read from one bundle: a bundle of thousands of tiny strings would
// only spend the time limit.
constexpr uint32_t kMostResources = 48;

uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

// Every (type, id) of a bundle VxBundleCheck accepted: its tables lie inside it.
std::vector<std::pair<uint32_t, uint32_t>> Resources(const uint8_t* data, size_t size) {
  std::vector<std::pair<uint32_t, uint32_t>> all;
  const uint32_t types = Le32(data + 8);
  for (uint32_t t = 0; t < types; ++t) {
    const uint8_t* row = data + kBundleHeaderSize + size_t{t} * kBundleRecordSize;
    const uint32_t type = Le32(row), count = Le32(row + 4), at = Le32(row + 8);
    for (uint32_t e = 0; e < count && all.size() < kMostResources; ++e) {
      if (size_t{at} + (size_t{e} + 1) * kBundleRecordSize > size) __builtin_trap();
      all.emplace_back(type, Le32(data + at + size_t{e} * kBundleRecordSize));
    }
  }
  return all;
}

INT_PTR CALLBACK Proc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

void Strings(HMODULE module, uint32_t id) {
  const WCHAR* inside = nullptr;
  const int whole = LoadStringW(module, id, reinterpret_cast<LPWSTR>(&inside), 0);
  for (int max : {1, 2, 17, whole + 1}) {
    if (max < 1) continue;
    std::vector<WCHAR> buffer(static_cast<size_t>(max));
    const int n = LoadStringW(module, id, buffer.data(), max);
    if (n < 0 || n >= max || buffer[static_cast<size_t>(n)] != 0) __builtin_trap();  // bounded and terminated
  }
  volatile WCHAR sink = 0;
  for (int i = 0; inside && i < whole; ++i) sink = sink ^ inside[i];
}

void Dialog(HMODULE module, uint32_t id) {
  HWND dialog = CreateDialogParamW(module, MAKEINTRESOURCEW(id), nullptr, Proc, 0);
  if (!dialog) return;
  int clicked = 0;
  for (HWND child = GetWindow(dialog, GW_CHILD); child && clicked < 12;
       child = GetWindow(child, GW_HWNDNEXT), ++clicked) {
    const int control = GetDlgCtrlID(child);
    VxWinClick(dialog, control);
    VxWinType(dialog, control, u"a\b1\r");
    VxWinSelect(dialog, control, 0);
  }
  VxWinPump(1000);
  DestroyWindow(dialog);
}

void Draw(HMODULE module, uint32_t type, uint32_t id) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP target = dc ? CreateCompatibleBitmap(dc, 48, 48) : nullptr;
  HGDIOBJ old = target ? SelectObject(dc, target) : nullptr;
  if (type == kResBitmap) {
    if (HBITMAP picture = LoadBitmapW(module, MAKEINTRESOURCEW(id))) {
      BITMAP info{};
      GetObjectW(picture, sizeof info, &info);
      if (HDC source = CreateCompatibleDC(dc)) {
        HGDIOBJ was = SelectObject(source, picture);
        BitBlt(dc, 0, 0, 48, 48, source, 0, 0, SRCCOPY);
        StretchBlt(dc, 0, 0, 20, 30, source, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
        SelectObject(source, was);
        DeleteDC(source);
      }
      DeleteObject(picture);
    }
  } else {
    HICON icon =
        type == kResCursor ? LoadCursorW(module, MAKEINTRESOURCEW(id)) : LoadIconW(module, MAKEINTRESOURCEW(id));
    if (icon && dc) DrawIconEx(dc, 2, 2, icon, 32, 32, 0, nullptr, DI_NORMAL);
  }
  if (old) SelectObject(dc, old);
  if (target) DeleteObject(target);
  if (dc) DeleteDC(dc);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  voxt::fuzz::ScratchRoot();
  const bool ok = VxBundleCheck(data, size);
  for (uint32_t type : {kResCursor, kResBitmap, kResIcon, kResDialog, kResString}) {
    for (uint32_t id : {1u, 2u, 33u, 153u, 13273u, 65535u}) {
      const BYTE* found = nullptr;
      uint32_t bytes = 0;
      if (!VxBundleFind(data, size, type, id, &found, &bytes)) continue;
      // What is found lies inside the input, whether or not the bundle checks.
      if (found < data || static_cast<size_t>(found - data) + bytes > size) __builtin_trap();
      if (ok && type == kResString && bytes % 2 != 0) __builtin_trap();
    }
  }
  if (!ok || !voxt::fuzz::PutFile(kFile, data, size)) return 0;
  HMODULE module = LoadLibraryExW(kFile, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!module) __builtin_trap();  // a bundle that checks loads
  for (const auto& [type, id] : Resources(data, size)) {
    if (type == kResString)
      Strings(module, id);
    else if (type == kResDialog)
      Dialog(module, id);
    else if (type == kResBitmap || type == kResCursor || type == kResIcon)
      Draw(module, type, id);
  }
  FreeLibrary(module);
  VxWinReset();
  return 0;
}
