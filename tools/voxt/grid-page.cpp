/*
 * Builds a dialog's page from its grid template with no property sheet around it, filling in the
 * page record a sheet would supply.
 */
#include "grid-page.h"

#include <string>

#include "command.h"
#include "platform/window-test.h"
#include "ui/host/dialog-proc.h"
#include "ui/host/page-template.h"

HWND OpenGridPage(DriverContext* ctx, const DialogRecord* dialog, PROPSHEETPAGEW* psp, const std::string& what) {
  VxDialogTemplate tmpl;
  GridTexts texts;
  texts.ctx = ctx;
  if (!DlgMakeGridTemplate(dialog, WS_POPUP | WS_VISIBLE, &tmpl, texts)) voxt::Fail(what + ": the template could not be made");
  *psp = PROPSHEETPAGEW{};
  psp->dwSize = sizeof *psp;
  psp->pszTemplate = MAKEINTRESOURCEW(dialog->dialogId);
  psp->pfnDlgProc = PageDlgProc;
  psp->lParam = reinterpret_cast<LPARAM>(ctx);
  // The procedure receives psp as its creation parameter, as under a property sheet; the context
  // sits one step further, in psp->lParam.
  HWND page = VxCreateDialogFromTemplate(tmpl, dialog->dialogId, nullptr, PageDlgProc, reinterpret_cast<LPARAM>(psp));
  if (!page) voxt::Fail(what + ": the page could not be made");
  VxWinPump();
  return page;
}
