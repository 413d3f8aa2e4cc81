// Job-information values: one code read into its setting or written from it,
// the card-authentication guard, and the self-contained read for a printer.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/model/item-option.h"
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/model/language.h"
#include "core/model/model-query.h"
#include "core/model/module-events.h"
#include "core/model/sys-services.h"
#include "core/settings/jobinfo.h"
#include "core/settings/modules.h"
#include "core/settings/paths.h"
#include "platform/base.h"
#include "platform/module.h"
#include "platform/spooler.h"
#include "tables/build-switches.h"
#include "tables/item-ids.h"

// Moves single values between driver settings and an external store reached through the function
// table of a loaded library. JobInfoGetValue and JobInfoPutValue use the context's link, which
// must already hold an interface and an open store; without them they return 0 and move nothing.
// Both look the code up in JobInfoCodeTable for its item and byte size. JobInfoReadValueForPrinter
// needs no context, since it loads, opens, reads, closes and unloads a link of its own. Buffers
// are zeroed through a volatile pointer so that the compiler cannot drop the writes before a free.
void JobInfoWipe(void* p, size_t n) {
  volatile BYTE* b = static_cast<volatile BYTE*>(p);
  for (size_t i = 0; b && i < n; ++i) b[i] = 0;
}

void JobInfoWipeFree(void* p, size_t n) {
  if (!p) return;
  JobInfoWipe(p, n);
  SysFree(p);
}

bool JobInfoBlock::Allocate(size_t size) {
  // The old block is released while n still holds its size; after a failed allocation p is null
  // and n is 0, so the pair stays consistent.
  JobInfoWipeFree(p, n);
  p = static_cast<BYTE*>(SysAllocZero(static_cast<int64_t>(size)));
  n = p ? size : 0;
  return p != nullptr;
}

namespace {

using Block = JobInfoBlock;

// Decimal text to a number, as _wtoi reads it (leading blanks, sign, digits).
int32_t WideToInt(const WCHAR* s) {
  while (*s == u' ' || *s == u'\t') ++s;
  bool neg = *s == u'-';
  if (*s == u'-' || *s == u'+') ++s;
  int64_t v = 0;
  // Stopping once v reaches 0x80000000 keeps the next multiplication within 64 bits. Text such as
  // "-12x" gives -12, and text without digits gives 0.
  for (; *s >= u'0' && *s <= u'9' && v < 0x80000000LL; ++s) v = v * 10 + (*s - u'0');
  return static_cast<int32_t>(neg ? -v : v);
}

// The count includes the terminator: with chars 4, the value 12345 becomes "123". With chars 0
// nothing is written.
void IntToWide(int32_t value, WCHAR* out, size_t chars) {
  char tmp[16];
  int n = std::snprintf(tmp, sizeof tmp, "%d", value);
  size_t i = 0;
  for (; n > 0 && i + 1 < chars && i < static_cast<size_t>(n); ++i) out[i] = static_cast<WCHAR>(tmp[i]);
  if (chars) out[i] = 0;
}


}  // namespace

uint32_t JobInfoSwitchMode(JobInfoInterface* iface, HANDLE store, uint32_t on, uint32_t off) {
  return iface->switchMode(store, on, off);
}

uint32_t JobInfoGetDword(JobInfoInterface* iface, HANDLE store, uint32_t code, uint32_t* value) {
  uint32_t needed = 0;
  return iface->getValueEx(store, code, 1, 4, value, 4, &needed);
}

// Mode 2 is on just for this read and is switched off again whether the read worked or not. A
// failed read counts as 0, so callers see no bits set.
uint32_t JobInfoGetCardAuthWord(JobInfoInterface* iface, HANDLE store) {
  if (!iface) return 0;
  uint32_t word = 0;
  JobInfoSwitchMode(iface, store, 2, 0);
  if (JobInfoGetDword(iface, store, 9, &word)) word = 0;
  JobInfoSwitchMode(iface, store, 0, 2);
  return word;
}

// Resets the driver's setting only; the store is not touched. Code 7 is numeric and becomes 0, the
// others become empty text.
uint32_t JobInfoClearItem(DriverContext* ctx, uint32_t code) {
  const JobInfoCode* row = JobInfoFindCode(code);
  if (!row || !row->item || code >= 256) return kJobInfoTooSmall;
  if (code >= 9 && !BuildHasFeature(ctx, 0)) return 0;
  ItemRecord* record = ItemFindById(ctx, row->item);
  if (code == 7)
    ItemWriteValue(ctx, record, 0);
  else
    ItemWriteText(ctx, record, u"");
  return 0;
}

// JobInfoGetValue: a value the store does not hold leaves the setting as it was.
uint32_t JobInfoGetValue(DriverContext* ctx, uint32_t code) {
  JobInfoLink* link = JobInfoGetLink(ctx);
  if (!link || !link->store || !link->iface) return 0;
  const JobInfoCode* row = JobInfoFindCode(code);
  if (!row || code >= 256) return kJobInfoTooSmall;
  Block buf(row->bytes);
  if (!buf.p) return 0;
  uint32_t flags = 0;
  uint32_t r = link->iface->getValueFlags(link->store, code, &flags);
  if (r) return r;
  if (!(flags & 1)) return 0;
  uint32_t needed = 0;
  // The null buffer asks for the size alone, so kJobInfoTooSmall is an expected answer here and
  // not a failure.
  r = link->iface->getValue(link->store, code, kJobInfoKindText, nullptr, 0, &needed);
  if ((r != 0 && r != kJobInfoTooSmall) || needed == 0) return r;
  // A value longer than the table size is read whole and then cut. Code 1 has 18 bytes, so a
  // 40-byte value keeps its first 9 characters, and the last of these becomes the terminator.
  if (needed > row->bytes) {
    Block big(needed);
    if (!big.p) return 0;
    r = link->iface->getValue(link->store, code, kJobInfoKindText, big.p, needed, &needed);
    std::memcpy(buf.p, big.p, row->bytes);
  } else {
    r = link->iface->getValue(link->store, code, kJobInfoKindText, buf.p, row->bytes, &needed);
  }
  auto* text = reinterpret_cast<WCHAR*>(buf.p);
  text[row->bytes / 2 - 1] = 0;
  // Empty text leaves the setting alone, just like a failed read.
  if (r == 0 && text[0]) {
    ItemRecord* record = ItemFindById(ctx, row->item);
    if (code == 7)
      ItemWriteValue(ctx, record, static_cast<uint32_t>(WideToInt(text)));
    else
      ItemWriteText(ctx, record, text);
  }
  return r;
}

uint32_t JobInfoPutValue(DriverContext* ctx, uint32_t code, uint32_t op) {
  JobInfoLink* link = JobInfoGetLink(ctx);
  if (!link || !link->store || !link->iface) return 0;
  const JobInfoCode* row = JobInfoFindCode(code);
  if (!row) return kJobInfoTooSmall;
  Block buf(code == 258 ? 4 : row->bytes);
  if (!buf.p) return 0;
  ItemRecord* record = row->item ? ItemFindById(ctx, row->item) : nullptr;
  // The reset comes before the guard below, so the setting stays cleared even when the guard keeps
  // the store from being written.
  if (op == kJobInfoOpClearPut && code <= 11) {
    if (code == 7)
      ItemWriteValue(ctx, record, ModelGetDefault(232, ctx));
    else
      ItemWriteText(ctx, record, u"");
  }
  // Codes 9 and 10 are left unwritten, with result 0, while bit 0x100 of the stored card word is
  // set. The version test comes first, so older interfaces are not asked for the word.
  if ((BuildVariantFlags & kBuildFlagCardAuthGuard) && BuildHasFeature(ctx, 0) && link->version >= 517 &&
      (code == 9 || code == 10) && (JobInfoGetCardAuthWord(link->iface, link->store) & 0x100))
    return 0;
  auto* text = reinterpret_cast<WCHAR*>(buf.p);
  const size_t chars = row->bytes / 2;
  uint32_t langId = 0;
  if (code == 7) {
    IntToWide(static_cast<int32_t>(ItemGetValue(ctx, kItemQdmTelLine)), text, chars);
  } else if (code == 256) {
    VxWideCopy(text, chars, u"VOXT");
  } else if (code == 257) {
    ItemReadText(ctx, record, text, chars);
    // Modules may rewrite the text in place. They are given 16 characters, which matches the 32
    // bytes of code 257, and the terminator is set again afterwards.
    ModuleSlot event[2] = {reinterpret_cast<ModuleSlot>(text), 16};
    CtxBroadcastEvent(ctx, kModEventDriverVersion, event);
    text[chars - 1] = 0;
  } else if (code == 258) {
    uint16_t sub = 0;
    uint8_t primary = ResGetLanguageId(static_cast<int32_t>(ItemGetOptionId(ctx, 169) & 0xFF), &sub);
    // This is the Windows language id layout, with the sublanguage above the low ten bits: primary
    // 9 with sub 1 gives 1033.
    langId = static_cast<uint32_t>(sub) * 1024 + primary;
  } else if (op != kJobInfoOpClearPut) {
    ItemReadText(ctx, record, text, chars);
  }
  if (code == 258) return link->iface->setValue(link->store, code, kJobInfoKindDword, &langId, 4);
  // The full table size is sent, not just the length of the text.
  return link->iface->setValue(link->store, code, kJobInfoKindText, buf.p, row->bytes);
}

// The first call is meant to fail with ERROR_INSUFFICIENT_BUFFER and deliver the size. The caller
// frees the block with SysFree.
void* SysGetPrinterInfoBuffer(HANDLE printer, DWORD level) {
  DWORD needed = 0;
  if (GetPrinterW(printer, level, nullptr, 0, &needed) || GetLastError() != ERROR_INSUFFICIENT_BUFFER || !needed)
    return nullptr;
  void* block = SysAllocZero(needed);
  if (!block) return nullptr;
  if (!GetPrinterW(printer, level, static_cast<LPBYTE>(block), needed, &needed)) {
    SysFree(block);
    return nullptr;
  }
  return block;
}

// Sizes are bytes with the terminator included: 34 holds 16 characters. Unlisted codes get 2, room
// for a terminator alone.
uint32_t JobInfoFixedSize(uint32_t code) {
  switch (code) {
    case 2:
    case 5: return 34;
    case 6: return 130;
    case 1:
    case 3:
    case 4:
    case 7:
    case 8: return 18;
    default: return 2;
  }
}

// JobInfoReadValueForPrinter: the caller's capacity bounds the fixed size, so a
// smaller buffer than the code's is never overrun.
int JobInfoReadValueForPrinter(HANDLE printer, uint32_t code, uint32_t kind, void* buffer, uint32_t capacity) {
  if (!buffer || capacity < 2) return 0;
  auto* info = static_cast<PRINTER_INFO_2W*>(SysGetPrinterInfoBuffer(printer, 2));
  if (!info) return 0;
  int result = 0;
  JobInfoLink link{};
  JobInfoLoadForPrinter(&link, printer);
  // The load result needs no test, because a failed load leaves the interface null.
  if (link.iface && link.iface->open(info->pPrinterName ? info->pPrinterName : u"", &link.store) == 0) {
    // Rounding down to an even count keeps whole characters: a capacity of 15 gives 14 bytes. The
    // capacity test at the top keeps the size at 2 or more, so the terminator index cannot go
    // below 0.
    const uint32_t size = std::min(JobInfoFixedSize(code), capacity & ~1u);
    uint32_t needed = 0;
    uint32_t r = link.iface->getValue(link.store, code, kind, nullptr, 0, &needed);
    if (r != kJobInfoNoValue && needed != 0) {
      if (needed > size) {
        Block big(needed);
        if (big.p && link.iface->getValue(link.store, code, kind, big.p, needed, &needed) == 0) {
          std::memcpy(buffer, big.p, size);
          static_cast<WCHAR*>(buffer)[size / 2 - 1] = 0;
          result = 1;
        }
      } else if (link.iface->getValue(link.store, code, kind, buffer, size, &needed) == 0) {
        result = 1;
      }
    }
    // The store must be closed while the library is still loaded.
    link.iface->close(link.store);
  }
  JobInfoUnload(&link, nullptr);
  SysFree(info);
  return result;
}
