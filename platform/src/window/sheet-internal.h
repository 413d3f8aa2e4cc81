// What the sheets, message boxes, menus, help and file dialogs keep (private to
// libvoxtplatform): the page handles no sheet has taken yet, the menus, the
// scripts and the logs, under one lock of their own. As in the window model, no
// procedure or callback is called with the lock held.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/sheet-test.h"

namespace vxwin {

// A page record as the sheet keeps it: at least sizeof(PROPSHEETPAGEW) bytes, of
// which the caller's dwSize were copied (the rest zero).
struct PageRec {
  std::vector<BYTE> bytes;
  PROPSHEETPAGEW* Record() { return reinterpret_cast<PROPSHEETPAGEW*>(bytes.data()); }
};

struct SheetScript {
  std::vector<VxSheetStep> steps;
  std::function<void(HWND)> call;
};

struct Sheet;

struct SheetModel {
  std::recursive_mutex lock;
  std::map<uintptr_t, std::unique_ptr<PageRec>> pages;
  uintptr_t nextPage = 0x50010;
  std::map<HWND, Sheet*> sheets;  // frames of the sheets running
  std::deque<SheetScript> sheetScripts;
  std::vector<std::string> sheetLog;
  std::deque<std::function<int(const VxMsgBoxShown&)>> msgBoxScripts;
  std::vector<VxMsgBoxShown> msgBoxLog;
  std::vector<UINT> beeps;
  std::map<uintptr_t, std::vector<VxMenuItem>> menus;
  uintptr_t nextMenu = 0x60010;
  std::deque<std::function<UINT_PTR(const VxMenuShown&)>> menuScripts;
  std::vector<VxMenuShown> menuLog;
  std::vector<VxHelpCall> helpLog;
  std::deque<std::u16string> fileAnswers;
  std::vector<VxFileDialogShown> fileLog;
  uintptr_t nextHost = 0x70010;
  std::map<uintptr_t, std::function<LONG_PTR(UINT, LPARAM, LPARAM)>> hosts;
};

SheetModel& S();
using SheetLock = std::lock_guard<std::recursive_mutex>;

void SheetLogAdd(std::string line);

// Page records: a checked copy (0, or the error for SetLastError), and a record
// released (its PSPCB_RELEASE callback and reference count).
DWORD MakePage(LPCPROPSHEETPAGEW page, std::unique_ptr<PageRec>* out);
void ReleasePage(PageRec& page);
// Takes a page handle out of the table (null for an unknown one).
std::unique_ptr<PageRec> TakePage(HPROPSHEETPAGE page);
bool PageIsLive(HPROPSHEETPAGE page);

// A string a caller passed: a resource number of `module` (MAKEINTRESOURCEW), or
// text read up to its terminator or `max` characters.
std::u16string ResourceOrText(HINSTANCE module, LPCWSTR text, size_t max = 4096);

}  // namespace vxwin
