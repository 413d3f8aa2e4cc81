// Driving sheets, message boxes, popup menus and file dialogs as a person would,
// and reading back what they showed: for tests and for the command line. Each
// registration serves one showing, first registered first; what was not
// registered gets the default answer of platform/sheet.h, logged in VxWinLog.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/sheet.h"
#include "platform/window-test.h"

// ---- sheets

// One action on a sheet that shows. kPage chooses page `value` (its position) as
// a click on the tab would; kOk, kCancel, kApply and kHelp click the button (a
// hidden or disabled one cannot be clicked); kOnPage does `step` on the page shown.
struct VxSheetStep {
  enum Kind { kPage, kOk, kCancel, kApply, kHelp, kOnPage } kind;
  int value = 0;
  VxWinStep step = {VxWinStep::kEnd};
};
// The name of a common sheet host's reason ("INIT", "GET_INFO_HEADER",
// "DESTROY", "SET_RESULT", "GET_ICON"), or null for any other number.
VXAPI const char* VxSheetReasonName(WORD reason);

VXAPI void VxSheetOnShow(std::vector<VxSheetStep> steps);
VXAPI void VxSheetOnShowCall(std::function<void(HWND sheet)> script);

// Read-back of a sheet window: the pages in order (null for one not yet
// created) and the position of the page shown (-1: none).
VXAPI std::vector<HWND> VxSheetPages(HWND sheet);
VXAPI int VxSheetCurrent(HWND sheet);

// Every notification a sheet sent and what it was answered, oldest first:
// "page 0 PSN_SETACTIVE -> 0". The host adds "host INIT -> 1" lines for its
// callback's reasons and "host SET_RESULT 1" for CPSFUNC_SET_RESULT.
VXAPI std::vector<std::string> VxSheetLog();

// ---- message boxes

struct VxMsgBoxShown {
  HWND owner = nullptr;
  std::u16string text;
  std::u16string caption;
  UINT type = 0;
  int answer = 0;
};
// The answer the next message box gives (an ID* that its buttons offer; any other
// is taken as its default button, logged).
VXAPI void VxMsgBoxAnswer(int answer);
VXAPI void VxMsgBoxAnswerCall(std::function<int(const VxMsgBoxShown& shown)> script);
VXAPI std::vector<VxMsgBoxShown> VxMsgBoxLog();
// Every MessageBeep type, oldest first.
VXAPI std::vector<UINT> VxBeepLog();

// ---- popup menus

struct VxMenuItem {
  UINT flags = 0;
  UINT_PTR id = 0;
  std::u16string text;
};
struct VxMenuShown {
  std::vector<VxMenuItem> items;
  UINT flags = 0;
  int x = 0, y = 0;
  HWND owner = nullptr;
  UINT_PTR chosen = 0;  // 0: dismissed
};
// The item the next tracked menu chooses (0 dismisses it).
VXAPI void VxMenuChoose(UINT_PTR id);
VXAPI void VxMenuChooseCall(std::function<UINT_PTR(const VxMenuShown& shown)> script);
VXAPI std::vector<VxMenuItem> VxMenuItems(HMENU menu);
VXAPI std::vector<VxMenuShown> VxMenuLog();

// ---- help

struct VxHelpCall {
  bool html = false;  // HtmlHelpW, else WinHelpW
  HWND window = nullptr;
  std::u16string file;
  UINT command = 0;
  ULONG_PTR data = 0;
  std::u16string topic;                 // HH_DISPLAY_TOPIC with a topic string
  std::vector<DWORD> pairs;             // HELP_WM_HELP / HELP_CONTEXTMENU pairs
};
VXAPI std::vector<VxHelpCall> VxHelpLog();

// ---- file dialogs

// The file dialog that shows next is given `name` in its file-name edit and OK
// (an empty name cancels it). The template's dialog number serves
// VxWinOnModal for finer scripts; the built-in template's is
// kVxFileDialogDefaultId.
inline constexpr UINT kVxFileDialogDefaultId = 0x7F00;
VXAPI void VxFileDialogAnswer(std::u16string name);
struct VxFileDialogShown {
  bool save = false;
  UINT dialogId = 0;
  DWORD flags = 0;
  std::u16string title;
  std::u16string initialFile;
  std::u16string result;  // empty: cancelled or refused
  DWORD error = 0;
};
VXAPI std::vector<VxFileDialogShown> VxFileDialogLog();

// ---- COM

// The calling thread's CoInitialize count.
VXAPI int VxComInitCount();

// Test-only: forgets the scripts and logs above, the menus, and the calling
// thread's COM count (VxWinReset calls it).
VXAPI void VxSheetReset();
