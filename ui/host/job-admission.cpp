// The driver upgrade and the job admission check.
//
// A job is offered with its DEVMODE; the check finds the spooler form it names
// and compares custom and hand-fed forms with the model's papers. Nothing in
// that comparison refuses a job: every job whose DEVMODE can be taken in is
// accepted, and the reason text is left empty.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string_view>
#include <vector>

#include "core/model/caps.h"
#include "core/model/sys-services.h"
#include "platform/base.h"
#include "tables/item-ids.h"
#include "ui/devmode/ui-devmode.h"
#include "ui/host/export-bodies.h"
#include "ui/host/export-internal.h"
#include "ui/setup/printer-data.h"
#include "ui/setup/readiness.h"

using voxt_exports::DevmodeLength;
using voxt_exports::PrinterOpen;

namespace {

constexpr uint32_t kMergeForJob = 0x8000008;
// Distances in micrometres: a form matches the DEVMODE's size within 1 mm,
// and a model paper matches a form within 1 micrometre.
constexpr int32_t kFormTolerance = 1000;
constexpr int32_t kPaperTolerance = 1;
// Form sizes are in thousandths of a millimetre and DEVMODE sizes in tenths, so an A4 width of
// 2100 in a DEVMODE becomes 210000 before the two are compared.
constexpr int32_t kMicronsPerTenthMm = 100;
constexpr int16_t kBinManual = 4, kBinEnvManual = 6;

// The tolerance is inclusive: at 1000, widths of 210000 and 211000 still match, 211001 does not.
bool Near(int32_t a, int32_t b, int32_t tolerance) { return std::abs(a - b) <= tolerance; }

// Frees a SysAllocZero block on every way out.
struct BlockFree {
  void operator()(void* p) const { SysFree(p); }
};

// The job was accepted: no reason to give, within the caller's buffer.
void ClearReason(DEVQUERYPRINT_INFO* info) {
  // Writing the terminator needs a buffer with room for at least one character; the needed length
  // is set to 0 either way.
  if (info->pszErrorStr && info->cchErrorStr) info->pszErrorStr[0] = 0;
  info->cchNeeded = 0;
}

}  // namespace

// The record is read at level 1 only; any other level, or a null record, hands PrinterOpen a null
// name. The result is TRUE only when PdWriteDriverFileNames succeeds on the opened printer.
BOOL UiUpgradePrinter(DWORD level, BYTE* info) {
  const auto* record = reinterpret_cast<const DRIVER_UPGRADE_INFO_1*>(info);
  PrinterOpen printer(level == 1 && record ? record->pPrinterName : nullptr, {PRINTER_ALL_ACCESS});
  if (!printer.get()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (SetupCheckUserOnEntry(printer.get()) != 1) return FALSE;
  DriverContext* ctx = CtxCreate(printer.get(), printer.get(), nullptr, kKindUi);
  if (!ctx) return FALSE;
  const BOOL ok = PdWriteDriverFileNames(printer.get(), ctx) ? TRUE : FALSE;
  CtxRelease(ctx);
  return ok;
}

BOOL UiDevQueryPrintEx(DEVQUERYPRINT_INFO* info) {
  if (!info) return FALSE;
  if (!info->pDevMode) return TRUE;
  if (SetupCheckUserOnEntry(info->hPrinter) != 1) return TRUE;
  DriverContext* ctx = CtxCreate(info->hPrinter, info->hPrinter, nullptr, kKindUi);
  if (!ctx) return FALSE;
  if (!UiDmMergeIntoContext(ctx, reinterpret_cast<const BYTE*>(info->pDevMode), DevmodeLength(info->pDevMode),
                            kMergeForJob)) {
    CtxRelease(ctx);
    return FALSE;
  }
  // The returned code is dropped, so a form that is not found does not change the answer to the
  // spooler.
  UiDevQueryFormCheck(info, reinterpret_cast<DEVMODEW*>(CtxGetDevmode(ctx)->bytes), ctx);
  ClearReason(info);
  CtxRelease(ctx);
  return TRUE;
}

// Returns a block the caller must free with SysFree, or null with the count at 0 when there are no
// forms or a call fails.
FORM_INFO_1W* UiEnumForms(HANDLE printer, DWORD* count) {
  if (count) *count = 0;
  DWORD needed = 0, returned = 0;
  // This call has no buffer and serves only to learn the size, so its own result is ignored and a
  // size of 0 ends the search.
  EnumFormsW(printer, 1, nullptr, 0, &needed, &returned);
  if (!needed) return nullptr;
  // The one block holds the records and the strings their pName fields point to, so names stay
  // valid only until it is freed.
  auto* forms = static_cast<FORM_INFO_1W*>(SysAllocZero(needed));
  if (!forms) return nullptr;
  if (!EnumFormsW(printer, 1, reinterpret_cast<BYTE*>(forms), needed, &needed, &returned) || !returned) {
    SysFree(forms);
    return nullptr;
  }
  if (count) *count = returned;
  return forms;
}

// Picks a form by size first, then by number, then by name; the first branch whose fields are
// usable decides, with no fallback to a later one if its search fails. A null session only skips
// the write-back.
int UiDevQueryFormCheck(DEVQUERYPRINT_INFO* info, DEVMODEW* session, DriverContext* ctx) {
  if (!info || !info->pDevMode) return kFormNoForms;
  DWORD count = 0;
  std::unique_ptr<FORM_INFO_1W, BlockFree> forms(UiEnumForms(info->hPrinter, &count));
  if (!forms) return kFormNoForms;
  const DEVMODEW& job = *info->pDevMode;
  const FORM_INFO_1W* found = nullptr;
  FORM_INFO_1W custom{};
  if ((job.dmFields & DM_PAPERLENGTH) && (job.dmFields & DM_PAPERWIDTH) && job.dmPaperWidth > 0 &&
      job.dmPaperLength > 0) {
    const int32_t width = job.dmPaperWidth * kMicronsPerTenthMm, length = job.dmPaperLength * kMicronsPerTenthMm;
    for (DWORD i = 0; i < count && !found; ++i)
      if (Near(forms.get()[i].Size.cx, width, kFormTolerance) && Near(forms.get()[i].Size.cy, length, kFormTolerance))
        found = &forms.get()[i];
    // With no form close enough, an unnamed one is built from the job's own size.
    if (!found) custom = FORM_INFO_1W{0, nullptr, {width, length}, {0, 0, width, length}};
  } else if ((job.dmFields & DM_PAPERSIZE) && job.dmPaperSize >= 1 && static_cast<DWORD>(job.dmPaperSize) <= count) {
    // The paper number is a one-based position in the enumerated list, so 1 selects element 0; the
    // branch condition keeps it within the count.
    found = &forms.get()[job.dmPaperSize - 1];
  } else if (job.dmFields & DM_FORMNAME) {
    // A form name may fill all of dmFormName without a terminator; the extra zeroed element
    // supplies one.
    WCHAR name[CCHFORMNAME + 1] = {};
    std::memcpy(name, job.dmFormName, sizeof job.dmFormName);
    for (DWORD i = 0; i < count && !found; ++i)
      if (forms.get()[i].pName && std::u16string_view(forms.get()[i].pName) == std::u16string_view(name))
        found = &forms.get()[i];
  } else {
    return kFormCustom;
  }
  if (found) {
    if (session) {
      session->dmPaperWidth = static_cast<int16_t>(found->Size.cx / kMicronsPerTenthMm);
      session->dmPaperLength = static_cast<int16_t>(found->Size.cy / kMicronsPerTenthMm);
      // The distance from the start of the list plus 1 gives the same one-based numbering that the
      // lookup by number uses.
      session->dmPaperSize = static_cast<int16_t>(found - forms.get() + 1);
      session->dmFields |= DM_FORMNAME;
      std::memset(session->dmFormName, 0, sizeof session->dmFormName);
      if (found->pName) VxWideCopy(session->dmFormName, CCHFORMNAME, found->pName);
    }
    const bool handFed = (job.dmFields & DM_DEFAULTSOURCE) &&
                         (job.dmDefaultSource == kBinManual || job.dmDefaultSource == kBinEnvManual);
    if (handFed) UiFormFitsModelPaper(ctx, found);
    return kFormFound;
  }
  // A width of 0 means no custom form was built, which here is a name that matched no form.
  if (!custom.Size.cx) return kFormCustom;
  UiFormFitsModelPaper(ctx, &custom);
  return kFormCustom;
}

// Returns the first paper matching the form in both directions, else the smallest one that covers
// it, else 0. Width is compared with width and length with length, never turned.
uint32_t UiFormFitsModelPaper(DriverContext* ctx, const FORM_INFO_1W* form) {
  if (!ctx || !form) return 0;
  const int32_t n = CapListPapers(ctx, nullptr, 0, kItemDmPaperSize);
  // Both lists are read by the same index below, so their counts must agree.
  if (n <= 0 || CapListPaperSizes(ctx, nullptr, 0, kItemDmPaperSize) != n) return 0;
  std::vector<uint16_t> papers;
  std::vector<CapSize> sizes;
  try {
    papers.resize(static_cast<size_t>(n));
    sizes.resize(static_cast<size_t>(n));
  } catch (...) {
    return 0;
  }
  CapListPapers(ctx, papers.data(), static_cast<uint32_t>(n), kItemDmPaperSize);
  CapListPaperSizes(ctx, sizes.data(), static_cast<uint32_t>(n), kItemDmPaperSize);
  uint32_t best = 0;
  int64_t bestArea = 0;
  for (size_t i = 0; i < papers.size(); ++i) {
    const int32_t w = sizes[i].width * kMicronsPerTenthMm, l = sizes[i].length * kMicronsPerTenthMm;
    if (Near(w, form->Size.cx, kPaperTolerance) && Near(l, form->Size.cy, kPaperTolerance)) return papers[i];
    // The area needs 64 bits: A4 is 210000 * 297000 = 62370000000.
    const int64_t area = int64_t{w} * l;
    // For a 200000 by 280000 form, A4 wins over A3 in either order; between equal areas the
    // earlier paper stays.
    if (w >= form->Size.cx && l >= form->Size.cy && (!best || area < bestArea)) {
      best = papers[i];
      bestArea = area;
    }
  }
  return best;
}
