// Dialogs of a context's rows opened as property pages of their grid
// templates and run by the page procedure, as the page tests drive them.
#pragma once

#include <deque>
#include <vector>

#include "platform/sheet.h"
#include "platform/window-test.h"
#include "ui/host/dialog-proc.h"
#include "ui/host/page-template.h"

namespace voxt::test {

struct GridPages {
  // The dialog as a page, settled; null when it cannot be made.
  HWND Open(DriverContext* ctx, DialogRecord* dialog) {
    VxDialogTemplate t;
    GridTexts texts;
    texts.ctx = ctx;
    if (!dialog || !DlgMakeGridTemplate(dialog, WS_POPUP | WS_VISIBLE, &t, texts)) return nullptr;
    PROPSHEETPAGEW& psp = psps.emplace_back();  // the page keeps a pointer to it
    psp.dwSize = sizeof psp;
    psp.pszTemplate = MAKEINTRESOURCEW(dialog->dialogId);
    psp.pfnDlgProc = PageDlgProc;
    psp.lParam = reinterpret_cast<LPARAM>(ctx);
    HWND page = VxCreateDialogFromTemplate(t, dialog->dialogId, nullptr, PageDlgProc, reinterpret_cast<LPARAM>(&psp));
    if (page) pages.push_back(page);
    VxWinPump();
    return page;
  }
  void CloseAll() {
    for (HWND page : pages) DestroyWindow(page);
    pages.clear();
  }

  std::vector<HWND> pages;
  std::deque<PROPSHEETPAGEW> psps;
};

}  // namespace voxt::test
