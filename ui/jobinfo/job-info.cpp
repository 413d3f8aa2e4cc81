// The interface's job-information link (see job-info.h).
#include "ui/jobinfo/job-info.h"

#include <cstring>

#include "core/model/item-option.h"
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/model/language.h"
#include "core/model/sys-services.h"
#include "core/settings/jobinfo.h"
#include "core/settings/user-code.h"
#include "platform/base.h"
#include "platform/codepage.h"
#include "platform/heap.h"
#include "platform/spooler.h"
#include "tables/build-switches.h"
#include "tables/item-ids.h"
#include "ui/setup/printer-data.h"

namespace {

// The least interface version that reads the card-authentication values.
constexpr uint16_t kJobInfoCardVersion = 517;
// Bit of the card-authentication word (code 9 read as a number): active.
constexpr uint32_t kJobInfoCardActive = 0x100;
// JobInfoIsCardAuthActive reads this code as a number and JobInfoStartDocCardAuth reads it as
// text, so a change here moves both reads.
constexpr uint32_t kJobInfoCodeAuthUser = 9;
// SetOption's option for the interface language.
constexpr uint32_t kJobInfoOptionLanguage = 1;
constexpr size_t kLogCodeChars = 32;
// Printer data "UserCode": 9 bytes of narrow text, at most 8 characters.
constexpr uint32_t kServerCodeBytes = 9;
// One less than kServerCodeBytes, because the ninth byte is the terminator.
constexpr int kServerCodeChars = 8;

}  // namespace

// This wrapper and the five after it differ only in the operation handed to JobInfoRun. Begin, end
// and the flag clearing work on no particular codes and pass mask 0.
uint32_t JobInfoBegin(DriverContext* ctx) { return JobInfoRun(ctx, kJobInfoOpBegin, 0); }
uint32_t JobInfoEnd(DriverContext* ctx) { return JobInfoRun(ctx, kJobInfoOpEnd, 0); }
uint32_t JobInfoGetInSession(DriverContext* ctx, uint32_t mask) { return JobInfoRun(ctx, kJobInfoOpGet, mask); }
uint32_t JobInfoPutInSession(DriverContext* ctx, uint32_t mask) { return JobInfoRun(ctx, kJobInfoOpPut, mask); }
uint32_t JobInfoClearInSession(DriverContext* ctx, uint32_t mask) {
  return JobInfoRun(ctx, kJobInfoOpClearPut, mask);
}
uint32_t JobInfoClearSessionFlags(DriverContext* ctx) { return JobInfoRun(ctx, kJobInfoOpClearFlags, 0); }

// A 0 from a Try form means either success or that the feature is not built in, so a caller that
// must know whether a connection is open cannot tell from the result.
uint32_t JobInfoTryBegin(DriverContext* ctx) { return BuildHasJobInfo() ? JobInfoBegin(ctx) : 0; }
uint32_t JobInfoTryEnd(DriverContext* ctx) { return BuildHasJobInfo() ? JobInfoEnd(ctx) : 0; }
uint32_t JobInfoTryGetInSession(DriverContext* ctx, uint32_t mask) {
  return BuildHasJobInfo() ? JobInfoGetInSession(ctx, mask) : 0;
}
uint32_t JobInfoTryPutInSession(DriverContext* ctx, uint32_t mask) {
  return BuildHasJobInfo() ? JobInfoPutInSession(ctx, mask) : 0;
}
uint32_t JobInfoTryClearInSession(DriverContext* ctx, uint32_t mask) {
  return BuildHasJobInfo() ? JobInfoClearInSession(ctx, mask) : 0;
}
uint32_t JobInfoTryClearSessionFlags(DriverContext* ctx) {
  return BuildHasJobInfo() ? JobInfoClearSessionFlags(ctx) : 0;
}

uint32_t JobInfoClearItems(DriverContext* ctx, uint32_t mask) {
  // A row is cleared when it shares a bit with the mask: 0x9E reaches the rows of codes 2, 3, 4, 5
  // and 8. The answer is 0 whatever the single rows did.
  for (const JobInfoCode& c : JobInfoCodeTable)
    if (mask & c.mask) JobInfoClearItem(ctx, c.code);
  return 0;
}
uint32_t JobInfoTryClearItems(DriverContext* ctx, uint32_t mask) {
  return BuildHasJobInfo() ? JobInfoClearItems(ctx, mask) : 0;
}

// ---- calls on the open connection

namespace {

// The context's link while a connection is open, else null.
JobInfoLink* OpenLink(DriverContext* ctx) {
  JobInfoLink* link = ctx ? JobInfoGetLink(ctx) : nullptr;
  // A link can exist without a connection, so both the store and the interface are tested before a
  // caller may use them.
  return link && link->store && link->iface ? link : nullptr;
}

// An open link whose interface reads the card-authentication values.
JobInfoLink* CardLink(DriverContext* ctx) {
  JobInfoLink* link = OpenLink(ctx);
  // The version test comes after the open test, so callers get null both for a closed connection
  // and for a library older than 517.
  return link && link->version >= kJobInfoCardVersion ? link : nullptr;
}

bool AuthenticationBuilt(DriverContext* ctx) { return BuildHasFeature(ctx, 0) != 0; }

// The printer-data byte `name` (1 byte); 0 when it cannot be read.
BYTE ReadDataByte(HANDLE printer, const WCHAR* name) {
  DWORD type = 0, needed = 0;
  BYTE value = 0;
  // A stored value longer than one byte makes GetPrinterDataW fail with ERROR_MORE_DATA and
  // therefore counts as 0, as a missing value does. The value's type is not looked at.
  return GetPrinterDataW(printer, name, &type, &value, 1, &needed) == ERROR_SUCCESS ? value : 0;
}

}  // namespace

uint32_t JobInfoDeleteValue(DriverContext* ctx, uint32_t code) {
  JobInfoLink* link = OpenLink(ctx);
  // 0 stands for the library's success and also for no open connection.
  return link ? link->iface->deleteValue(link->store, code) : 0;
}

// The block: {8, primary language, sublanguage} in 32 + 16 + 16 bits.
uint32_t JobInfoSetLanguage(DriverContext* ctx, uint32_t option) {
  JobInfoLink* link = OpenLink(ctx);
  if (!link) return 0;
  uint16_t sub = 0;
  // Only the low byte of the option id selects the language; the call returns the primary language
  // and fills the sublanguage through its second argument.
  const uint16_t primary =
      ResGetLanguageId(static_cast<int32_t>(ItemGetOptionId(ctx, kItemQdmLanguageID) & 0xFF), &sub);
  // The fields are copied byte by byte to fixed offsets 0, 4 and 6. With primary language 9 and
  // sublanguage 1 the block is 08 00 00 00 09 00 01 00.
  BYTE block[8] = {};
  const uint32_t size = sizeof block;
  std::memcpy(block, &size, 4);
  std::memcpy(block + 4, &primary, 2);
  std::memcpy(block + 6, &sub, 2);
  return link->iface->setOption(link->store, option, block);
}
uint32_t JobInfoTrySetLanguage(DriverContext* ctx) {
  return BuildHasJobInfo() ? JobInfoSetLanguage(ctx, kJobInfoOptionLanguage) : 0;
}

uint32_t JobInfoSwitchModeInSession(DriverContext* ctx, uint32_t a, uint32_t b) {
  JobInfoLink* link = CardLink(ctx);
  return link ? JobInfoSwitchMode(link->iface, link->store, a, b) : 0;
}
uint32_t JobInfoGetDwordInSession(DriverContext* ctx, uint32_t code, uint32_t* value) {
  JobInfoLink* link = CardLink(ctx);
  // On a closed link, an old library or a null pointer the answer is 0 and *value is not written,
  // so callers must set it beforehand.
  return link && value ? JobInfoGetDword(link->iface, link->store, code, value) : 0;
}

// ---- bound settings and printer data

bool JobInfoIsSecretCode(uint32_t code) {
  // Code 9, the authentication user, is absent on purpose of the copying rule: CopiedItem lets it
  // through while authentication is built in, but stops every code listed here.
  switch (code) {
    case 1:    // user code
    case 3:    // job password
    case 8:    // stored-job password
    case 10:   // authentication password
    case 11:   // authentication network key
      return true;
    default: return false;
  }
}

namespace {

// The bound setting of a code that may be copied (authentication codes only
// while authentication is built in), or 0; *unbound for a code without one.
uint32_t CopiedItem(DriverContext* ctx, uint32_t code, bool* unbound) {
  // Codes from 256 up are the library's own facts and count as unbound even when their row names a
  // setting.
  const JobInfoCode* row = JobInfoFindCode(code);
  *unbound = !row || !row->item || code >= 256;
  if (*unbound) return 0;
  // Code 9 without authentication built in gives 0 with *unbound false, so the caller answers 0
  // and copies nothing. Only an unbound code leads to kJobInfoTooSmall.
  if (code >= 9 && !AuthenticationBuilt(ctx)) return 0;
  return JobInfoIsSecretCode(code) ? 0 : row->item;
}

template <typename Fn>
uint32_t ForMasked(uint32_t mask, Fn fn) {
  // The callback's result is dropped, so an unbound code in the mask does not stop the rows after
  // it.
  for (const JobInfoCode& c : JobInfoCodeTable)
    if (mask & c.mask) fn(c.code);
  return 0;
}

}  // namespace

uint32_t JobInfoItemFromPrinterData(DriverContext* ctx, uint32_t code) {
  bool unbound = false;
  const uint32_t item = CopiedItem(ctx, code, &unbound);
  if (unbound) return kJobInfoTooSmall;
  // Item 0 means the code is bound but may not be copied; that is not an error, and the answer
  // stays 0.
  if (item && ctx) StoreReadItemPrinterDataAlt(ctx->printer, ctx, item);
  return 0;
}
uint32_t JobInfoItemToPrinterData(DriverContext* ctx, uint32_t code) {
  bool unbound = false;
  const uint32_t item = CopiedItem(ctx, code, &unbound);
  if (unbound) return kJobInfoTooSmall;
  if (item && ctx) StoreWriteItemPrinterDataAlt(ctx->printer, ctx, item);
  return 0;
}
uint32_t JobInfoItemsFromPrinterData(DriverContext* ctx, uint32_t mask) {
  // With mask 0x9E codes 3 and 8 are filtered out as secrets, which leaves at most 2, 4 and 5 to
  // be read.
  return ForMasked(mask, [ctx](uint32_t code) { JobInfoItemFromPrinterData(ctx, code); });
}
uint32_t JobInfoItemsToPrinterData(DriverContext* ctx, uint32_t mask) {
  return ForMasked(mask, [ctx](uint32_t code) { JobInfoItemToPrinterData(ctx, code); });
}

// ---- set-up and card authentication

// JobInfoCanOpenStore: a connection the caller already holds is left open,
// with its library loaded.
int JobInfoCanOpenStore(DriverContext* ctx) {
  // Answering 1 here keeps JobInfoSyncAtSetup from taking the fallback user code in a build that
  // has no job information.
  if (!BuildHasJobInfo()) return 1;
  JobInfoLink* link = ctx ? JobInfoGetLink(ctx) : nullptr;
  if (!link) return 0;
  if (link->store) return 1;
  // A nonzero result is a failed load; the link is dropped so that no half-prepared one stays with
  // the context.
  if (JobInfoLoad(link, ctx)) {
    JobInfoDropLink(ctx);
    return 0;
  }
  int answer = 0;
  // The open is only a trial: the connection is closed again at once, and just the outcome is
  // kept.
  if (JobInfoOpen(ctx) == 0) {
    JobInfoClose(ctx);
    answer = 1;
  }
  // The store is cleared first so that OpenLink cannot take the link for an open one. The unload
  // still needs the link, so dropping it comes last.
  link->store = nullptr;
  JobInfoUnload(link, ctx);
  JobInfoDropLink(ctx);
  return answer;
}

int UserCodeReadServerSetting(DriverContext* ctx) {
  if (!ctx || !ctx->work || CtxIsRemotePrinter(ctx)) return 0;
  // A "ServerUse" that is 0, missing or unreadable sends the request to the user-code ini, whose
  // result is then the answer.
  if (!ReadDataByte(ctx->printer, u"ServerUse")) return UserCodeLoadFromIni(ctx);
  // Both values are read before a setting changes.
  const BYTE use = ReadDataByte(ctx->printer, u"UserCodeUse");
  // One byte more than is ever read, and zeroed, so the text ends properly even when all 9 bytes
  // come back filled.
  char narrow[kServerCodeBytes + 1] = {};
  DWORD type = 0, needed = 0;
  if (GetPrinterDataW(ctx->printer, u"UserCode", &type, reinterpret_cast<BYTE*>(narrow), kServerCodeBytes,
                      &needed) != ERROR_SUCCESS)
    narrow[0] = 0;
  WCHAR code[kServerCodeChars + 1] = {};
  const int n = static_cast<int>(strnlen(narrow, kServerCodeChars));
  // The length is passed without a terminator, so the conversion writes none; the zeroed ninth
  // character of `code` ends the text. In a double-byte code page 8 bytes can give fewer than 8
  // characters.
  if (n > 0 && MultiByteToWideChar(CP_ACP, 0, narrow, n, code, kServerCodeChars) <= 0) code[0] = 0;
  code[kServerCodeChars] = 0;
  // The use flag is stored even when no code could be read. The function then still answers 1 and
  // leaves an empty code in the setting.
  ItemSetValue(ctx, kItemQdmLogCodeUse, use);
  if (ItemRecord* r = ItemFindById(ctx, kItemQdmLogCode)) ItemWriteText(ctx, r, code);
  // Both copies of the code are wiped before the stack is given up; a return added above must do
  // the same.
  JobInfoWipe(narrow, sizeof narrow);
  JobInfoWipe(code, sizeof code);
  return 1;
}

int JobInfoPutFallbackUserCode(DriverContext* ctx) {
  // The order matters: the first call may itself change the use setting that the second test
  // reads. Only the low byte of that setting decides.
  if (UserCodeReadServerSetting(ctx) != 1 || (ItemGetValue(ctx, kItemQdmLogCodeUse) & 0xFF) == 0) return 1;
  WCHAR code[kLogCodeChars] = {};
  ItemReadText(ctx, ItemFindById(ctx, kItemQdmLogCode), code, kLogCodeChars);
  // An empty code is not put, so the user code already in the store is not overwritten with
  // nothing.
  if (code[0]) {
    ItemWriteText(ctx, ItemFindById(ctx, kItemQdmUserCode), code);
    JobInfoTryPutValues(ctx, kJobInfoMaskUserCode);
  }
  JobInfoWipe(code, sizeof code);
  return 1;
}

uint32_t JobInfoSyncAtSetup(DriverContext* ctx) {
  // The fallback runs only when the store does not open. The put of the library facts follows in
  // both cases, and its result alone is returned.
  if (!JobInfoCanOpenStore(ctx)) {
    JobInfoTryClearSessionFlags(ctx);
    JobInfoPutFallbackUserCode(ctx);
  }
  return JobInfoTryPutValues(ctx, kJobInfoMaskLibraryFacts);
}

int JobInfoIsCardAuthActive(DriverContext* ctx) {
  if (!BuildHasJobInfo() || !AuthenticationBuilt(ctx)) return 0;
  // The result is not looked at, because CardLink below finds out whether a connection with a
  // recent enough interface came about.
  JobInfoTryBegin(ctx);
  bool active = false;
  if (CardLink(ctx)) {
    uint32_t word = 0;
    // Mode 2 is entered for the read and left again by the mirrored call (0, 2). The second call
    // must also run after a failed read, or the connection stays in that mode.
    JobInfoSwitchModeInSession(ctx, 2, 0);
    // A failed read counts as not active. Otherwise one bit decides: a word of 0x101 gives active,
    // 0x001 does not.
    if (JobInfoGetDwordInSession(ctx, kJobInfoCodeAuthUser, &word)) word = 0;
    JobInfoSwitchModeInSession(ctx, 0, 2);
    active = (word & kJobInfoCardActive) != 0;
  }
  // Runs whether or not the interface was recent enough, to pair with the begin above.
  JobInfoTryEnd(ctx);
  return active ? 1 : 0;
}

void JobInfoStartDocCardAuth(HANDLE printer) {
  if (!BuildHasJobInfo() || !BuildHasFeature(nullptr, 0)) return;
  auto* info = static_cast<PRINTER_INFO_2W*>(SysGetPrinterInfoBuffer(printer, 2));
  if (!info) return;
  // There is no context here, so the link lives on the stack and this function must close and
  // unload it itself.
  JobInfoLink link{};
  // Each test guards the next one, and the open comes last, so the store needs closing only inside
  // this block.
  if (JobInfoLoadForPrinter(&link, printer) == 0 && link.iface && link.version >= kJobInfoCardVersion &&
      link.iface->open(info->pPrinterName ? info->pPrinterName : u"", &link.store) == 0) {
    if (JobInfoGetCardAuthWord(link.iface, link.store) & kJobInfoCardActive) {
      uint32_t needed = 0;
      link.iface->switchMode(link.store, 3, 0);
      // A null buffer of size 0 asks for the text's length only; the result and the length are
      // both discarded. The mode switches around it must stay paired.
      link.iface->getValue(link.store, kJobInfoCodeAuthUser, kJobInfoKindText, nullptr, 0, &needed);
      link.iface->switchMode(link.store, 0, 3);
    }
    link.iface->close(link.store);
  }
  // Reached after a failed load, an old version or a failed open as well, so the library does not
  // stay behind on those paths.
  JobInfoUnload(&link, nullptr);
  SysFree(info);
}
