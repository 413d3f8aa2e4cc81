// The two exclusion exports that work by printer name without a handle: the
// path of the printer's settings ini, and the printer's default DEVMODE in
// narrow form.
#include <cstddef>
#include <cstring>

#include "core/model/cache.h"
#include "core/model/item-text.h"
#include "core/model/sys-services.h"
#include "core/settings/paths.h"
#include "platform/codepage.h"
#include "query/api/devmode-export.h"
#include "query/api/exclusion.h"
#include "query/api/versions.h"
#include "tables/devmode-layout.h"

namespace {

constexpr int kExcNameMax = 261;
constexpr uint32_t kExcPathMax = 260;
constexpr int32_t kExcDevmodeDefaults = 1;

// The narrow public part is the wide one with 32-byte instead of 64-byte
// device and form names: 64 bytes shorter.
constexpr uint32_t kNameShrink = (CCHDEVICENAME + CCHFORMNAME) * (sizeof(WCHAR) - 1);
constexpr size_t kWideFixedStart = offsetof(DEVMODEW, dmSpecVersion);  // 64
constexpr size_t kFixedBytes = offsetof(DEVMODEW, dmFormName) - kWideFixedStart;  // 38: through dmCollate
constexpr size_t kNarrowFixedStart = CCHDEVICENAME;                                 // 32
constexpr size_t kNarrowFormName = kNarrowFixedStart + kFixedBytes;                 // 70
constexpr size_t kWideTail = offsetof(DEVMODEW, dmLogPixels);                       // 166
constexpr size_t kNarrowTail = kNarrowFormName + CCHFORMNAME;                       // 102
constexpr size_t kNarrowSizeAt = kNarrowFixedStart + offsetof(DEVMODEW, dmSize) - kWideFixedStart;
static_assert(kFixedBytes == 38 && kNarrowTail == 102 && kNarrowSizeAt == 36 && kNameShrink == 64);

// Closes what a by-name call opened.
struct PrinterCall {
  HANDLE printer = nullptr;
  DriverContext* ctx = nullptr;
  BYTE* wide = nullptr;
  ~PrinterCall() {
    SysFree(wide);
    if (ctx) {
      CtxRelease(ctx);
      CtxPurgeCache(1);
    }
    if (printer) ClosePrinter(printer);
  }
};

bool OpenByName(const char* printerName, PrinterCall* call) {
  WCHAR name[kExcNameMax];
  if (!ApiWidenName(printerName, name, kExcNameMax)) return false;
  if (!OpenPrinterW(name, &call->printer, nullptr)) {
    call->printer = nullptr;
    return false;
  }
  return true;
}

// A name into a 32-byte field: at most 31 bytes and the NUL, never half
// of a double-byte character.
void WriteName(BYTE* out, const char* name) {
  std::memset(out, 0, CCHDEVICENAME);
  std::memcpy(out, name, AnsiFit(name, CCHDEVICENAME - 1));
}

// The wide DEVMODE (DmGetExternalSize bytes) in narrow form (that size less 64).
void Narrow(const BYTE* wide, const char* printerName, BYTE* out) {
  const uint32_t external = DmGetExternalSize();
  WriteName(out, printerName);
  std::memcpy(out + kNarrowFixedStart, wide + kWideFixedStart, kFixedBytes);
  const uint16_t size = DmRead16(wide, offsetof(DEVMODEW, dmSize));
  DmWrite16(out, kNarrowSizeAt, static_cast<uint16_t>(size > kNameShrink ? size - kNameShrink : 0));
  WCHAR form[CCHFORMNAME + 1] = {};
  std::memcpy(form, wide + offsetof(DEVMODEW, dmFormName), CCHFORMNAME * sizeof(WCHAR));
  std::memset(out + kNarrowFormName, 0, CCHFORMNAME);
  char narrowForm[CCHFORMNAME * 2 + 2] = {};
  WideCharToMultiByte(CP_ACP, 0, form, -1, narrowForm, sizeof narrowForm, nullptr, nullptr);
  WriteName(out + kNarrowFormName, narrowForm);
  std::memcpy(out + kNarrowTail, wide + kWideTail, external - kWideTail);
}

}  // namespace

uint32_t ExcNarrowDevmodeSize() { return DmGetExternalSize() - kNameShrink; }

int ApiExcGetIniFileName(const char* printerName, int bufferSize, char* buffer, int* needed) {
  if (needed) *needed = 0;
  PrinterCall call;
  if (!OpenByName(printerName, &call)) return kExcFailed;
  const uint16_t mode = SysIsTerminalServer(call.printer) ? 1 : 0;
  WCHAR path[kExcPathMax] = {};
  if (!IniGetSettingsPathForApi(path, kExcPathMax, mode, call.printer)) return kExcFailed;
  char narrow[kExcPathMax] = {};
  if (path[0] && WideCharToMultiByte(CP_ACP, 0, path, -1, narrow, sizeof narrow, nullptr, nullptr) <= 0)
    return kExcFailed;
  const size_t length = strnlen(narrow, sizeof narrow - 1);
  return ExcGiveText(narrow, length ? static_cast<int32_t>(length + 1) : 0, bufferSize, buffer, needed);
}

// ExcGetDriverDevmode: the size is reported before anything is checked; the
// DEVMODE is the driver defaults rebuilt on a context of this call, with the
// passwords blank as in every DEVMODE a program is handed.
int ApiExcGetDriverDevmode(const char* printerName, int flags, int bufferSize, void* buffer, int* needed) {
  const uint32_t size = ExcNarrowDevmodeSize();
  if (needed) *needed = static_cast<int>(size);
  if (!buffer || bufferSize < 0 || static_cast<uint32_t>(bufferSize) < size) return kExcTooSmall;
  if (flags != kExcDevmodeDefaults) return kExcFailed;
  PrinterCall call;
  if (!OpenByName(printerName, &call)) return kExcFailed;
  call.ctx = CtxCreate(call.printer, call.printer, nullptr, kKindExc);
  call.wide = static_cast<BYTE*>(SysAllocZero(DmGetExternalSize()));
  if (!call.ctx || !call.wide) return kExcFailed;
  if (ApiGetDevmodeForContext(call.ctx, kExcDevmodeDefaults, call.wide) < 0) return kExcFailed;
  Narrow(call.wide, printerName, static_cast<BYTE*>(buffer));
  return kExcDone;
}
