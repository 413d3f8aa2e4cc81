// The credential fetch at document start and the password conversion.
#include "graphics/job/credentials.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/model/predicates.h"
#include "core/model/sys-services.h"
#include "core/settings/paths.h"
#include "platform/base.h"
#include "platform/module.h"
#include "platform/spooler.h"
#include "platform/sysinfo.h"
#include "tables/item-ids.h"

// GetJobW runs twice, once for the size and once for the record. Every path that returns false
// leaves `out` as an empty string, provided there is a buffer at all.
bool JobReadInfoText(HANDLE printer, uint32_t jobId, LPWSTR JOB_INFO_1W::*field, WCHAR* out, size_t capacity) {
  if (!out || !capacity) return false;
  out[0] = 0;
  DWORD needed = 0;
  // With a null buffer the call is expected to fail and report a size; a success, or a size below
  // the fixed structure, means there is no record to read.
  if (GetJobW(printer, jobId, 1, nullptr, 0, &needed) || needed < sizeof(JOB_INFO_1W)) return false;
  JobInfoBlock job(needed);
  if (!job.p || !GetJobW(printer, jobId, 1, job.p, needed, &needed)) return false;
  // The record's string pointers lead into the same block, so the text has to be copied out before
  // `job` goes out of scope.
  const WCHAR* text = reinterpret_cast<const JOB_INFO_1W*>(job.p)->*field;
  if (text && *text && VxWideCopy(out, capacity, text)) return true;
  out[0] = 0;
  return false;
}

// Row order matters: with card authentication the fetch skips code 10 until code 9 has been
// stored, so 9 must come first. The mask bits add up to kJiFetchMask (31 + 128 + 2048 + 4096 +
// 8192 = 14495); a new row needs its bit there too.
const JiValue kJiValues[kJiValueCount] = {
    {1, 0x1, 111, 18, kItemQdmUserCode},
    {2, 0x2, 112, 34, kItemQdmOwnerName},
    {3, 0x4, 113, 18, kItemQdmJOBPassword},
    {4, 0x8, 114, 18, kItemQdmUserID},
    {5, 0x10, 115, 34, kItemQdmDocumentName},
    {8, 0x80, 118, 18, kItemQdmStoredPassword},
    {9, 0x800, 123, 258, kItemWdmAuthenticationUserName},
    {10, 0x1000, 125, 386, kItemWdmAuthenticationPassword},
    {11, 0x2000, 124, 66, kItemWdmAuthenticationNetworkKey},
};

namespace {

constexpr uint32_t kNoValue = 0xFFFFFFFF;
constexpr uint32_t kCardAuthActive = 0x100;
constexpr uint32_t kSecureModeBit = 1;
constexpr uint32_t kModeSecure = 2, kModePlain = 4, kModeDevice = 1;
constexpr uint32_t kOptionUserAndKey = 256;
// Wide buffers of JiConvertPassword: codes 9 and 11, then the password.
constexpr uint32_t kNameBytes = 258, kPasswordWideBytes = 512;
// Longest user name or password taken with card authentication (bytes).
constexpr uint32_t kCardValueLimit = 258;
constexpr uint32_t kUserChars = 256;

constexpr std::u16string_view kUnknownUser = u"UNKNOWN";

// The writes go through a volatile pointer because a compiler may drop a plain memset on a buffer
// that is not read again.
void Wipe(void* p, size_t n) {
  volatile BYTE* b = static_cast<volatile BYTE*>(p);
  for (size_t i = 0; i < n; ++i) b[i] = 0;
}

// The process user (the owner of the store the library opens); empty when it
// cannot be read.
void ProcessUser(WCHAR (&name)[kUserChars + 1]) {
  DWORD n = kUserChars + 1;
  if (!GetUserNameW(name, &n)) name[0] = 0;
}

// The job's owner when the job names one (not empty, not "UNKNOWN").
void JobOwner(HANDLE printer, uint32_t jobId, WCHAR (&name)[kUserChars + 1]) {
  // A failed read has already emptied `name`, so only the placeholder owner is left to clear here.
  if (!JobReadInfoText(printer, jobId, &JOB_INFO_1W::pUserName, name, kUserChars + 1) ||
      std::u16string_view(name) == kUnknownUser)
    name[0] = 0;
}

// The job's user must be known, and its store must be the one the library
// opens for this process.
bool OwnerMatches(HANDLE printer, uint32_t jobId) {
  WCHAR owner[kUserChars + 1], user[kUserChars + 1];
  JobOwner(printer, jobId, owner);
  ProcessUser(user);
  if (!user[0]) return false;
  // Windows account names do not differ by case, hence the comparison without case. A job that
  // names no owner passes on the process user alone.
  return !owner[0] || VxWideCompareI(owner, user) == 0;
}

// Transforms `in` through an open conversion handle into a block of the
// reported size + 1; the block holds *outBytes bytes. 0 or the failing result.
uint32_t Transform(JobInfoConversionInterface* conversion, HANDLE handle, const BYTE* in, uint32_t inBytes,
                   JobInfoBlock* out, uint32_t* outBytes) {
  uint32_t size = 0;
  // The null output makes this a size query; a nonzero result ends the work before anything is
  // allocated.
  uint32_t r = conversion->transform(handle, in, inBytes, nullptr, 0, &size);
  if (r) return r;
  if (!out->Allocate(static_cast<size_t>(size) + 1)) return ERROR_NOT_ENOUGH_MEMORY;
  *outBytes = 0;
  // The block has one byte more than the reported size, and the count is then cut back to that
  // size, so the spare byte is not taken for data.
  r = conversion->transform(handle, in, inBytes, out->p, size + 1, outBytes);
  *outBytes = std::min(*outBytes, size);
  return r;
}

// Reads one value (wide, cut to the code's buffer) and gives it as narrow text
// of half the buffer's size. 0 read; 13 or 0 needed: no value.
uint32_t ReadValue(JobInfoInterface* iface, HANDLE h, const JiValue& v, JobInfoBlock* narrow, uint32_t* needed) {
  *needed = 0;
  uint32_t r = iface->getValue(h, v.code, v.request, nullptr, 0, needed);
  // Other results of the size query are not judged here, because the real read below replaces `r`.
  if (r == kJobInfoNoValue || *needed == 0) return kJobInfoNoValue;
  JobInfoBlock wide(v.bytes);
  if (!wide.p) return ERROR_NOT_ENOUGH_MEMORY;
  // A value longer than the code's buffer is read whole into a block of its reported size and then
  // cut: for code 1, a value of 40 bytes keeps its first 18.
  if (*needed > v.bytes) {
    JobInfoBlock big(*needed);
    if (!big.p) return ERROR_NOT_ENOUGH_MEMORY;
    uint32_t got = *needed;
    r = iface->getValue(h, v.code, v.request, big.p, *needed, &got);
    std::memcpy(wide.p, big.p, v.bytes);
  } else {
    uint32_t got = 0;
    r = iface->getValue(h, v.code, v.request, wide.p, v.bytes, &got);
  }
  if (r) return r;
  auto* text = reinterpret_cast<WCHAR*>(wide.p);
  // The last wide character gives way to the terminator: 18 bytes are 9 characters, so at most 8
  // survive.
  text[v.bytes / 2 - 1] = 0;
  if (!narrow->Allocate(v.bytes / 2 + 1)) return ERROR_NOT_ENOUGH_MEMORY;
  SysWideToAnsi(reinterpret_cast<char*>(narrow->p), text, static_cast<int>(v.bytes / 2));
  return 0;
}

void Store(DriverContext* ctx, uint32_t item, const BYTE* text, size_t length) {
  ItemWriteNarrowText(ctx, ItemFindById(ctx, item), reinterpret_cast<const char*>(text), length);
}

}  // namespace

// A null or empty text passes, having no byte to refuse; the caller checks the length separately.
// Every code other than 9 is tested as kind 2.
int JiCheckValueChars(const char* text, uint32_t code) {
  if (!text) return 1;
  const uint32_t kind = code == 9 ? 1 : 2;
  for (; *text; ++text) {
    // Sign-extended as the rule receives it: 0x80 and above fail.
    const auto ch = static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*text)));
    if (!SysIsValidInputChar(ch, kind)) return 0;
  }
  return 1;
}

// Unlike ReadValue, this asks the value's flags first and keeps the text wide. The buffer is
// zeroed before the first query, so an early failure leaves it empty.
uint32_t JiGetWideValue(JobInfoInterface* iface, uint32_t code, uint32_t bytes, WCHAR* buffer, HANDLE handle) {
  if (!iface || !buffer || bytes < sizeof(WCHAR)) return kNoValue;
  std::memset(buffer, 0, bytes);
  uint32_t flags = 0;
  uint32_t r = iface->getValueFlags(handle, code, &flags);
  if (r) return r;
  if (!(flags & 1)) return kNoValue;
  uint32_t needed = 0;
  r = iface->getValue(handle, code, kJobInfoKindText, nullptr, 0, &needed);
  // Both success and "too small" are normal answers to a size query; what counts is that a size
  // came back.
  if ((r != 0 && r != kJobInfoTooSmall) || needed == 0) return kNoValue;
  if (needed > bytes) {
    JobInfoBlock big(needed);
    if (!big.p) return ERROR_NOT_ENOUGH_MEMORY;
    r = iface->getValue(handle, code, kJobInfoKindText, big.p, needed, &needed);
    std::memcpy(buffer, big.p, bytes);
  } else {
    r = iface->getValue(handle, code, kJobInfoKindText, buffer, bytes, &needed);
  }
  // Terminates a cut value, and also whatever a failed read left: with 512 bytes the zero goes to
  // index 255.
  buffer[bytes / 2 - 1] = 0;
  return r;
}

// The password passes through two transforms: the first in the mode the printer's setting selects,
// the second in kModeDevice on the first one's result. `output` is written only at the very end,
// so the caller must hand it in already zeroed.
uint32_t JiConvertPassword(HANDLE printer, char* output, JobInfoConversionInterface* conversion,
                           JobInfoInterface* iface, HANDLE handle) {
  if (!output || !conversion || !iface) return ERROR_INVALID_PARAMETER;
  DWORD secure = 0, type = 0, got = 0;
  if (GetPrinterDataW(printer, u"AuthenticationSecureMode", &type, reinterpret_cast<BYTE*>(&secure), sizeof secure,
                      &got) != ERROR_SUCCESS || got != sizeof secure)
    secure = 0;
  // A setting that cannot be read, or is not exactly four bytes long, counts as 0 and so selects
  // kModePlain.
  const uint32_t mode = (secure & kSecureModeBit) ? kModeSecure : kModePlain;
  HANDLE ch = nullptr;
  uint32_t r = conversion->open(mode, &ch);
  if (r) return r;
  // This mode needs the user name (code 9) and the key (code 11) set on the handle before the
  // transform; if either is missing, the conversion ends here.
  if (mode == kModeSecure) {
    JobInfoBlock user(kNameBytes), key(kNameBytes);
    if (!user.p || !key.p) r = ERROR_NOT_ENOUGH_MEMORY;
    if (!r) r = JiGetWideValue(iface, 9, kNameBytes, reinterpret_cast<WCHAR*>(user.p), handle);
    if (!r) r = JiGetWideValue(iface, 11, kNameBytes, reinterpret_cast<WCHAR*>(key.p), handle);
    if (!r) {
      // The option data is the array of two pointers, not the texts, so `sizeof texts` is 16 in a
      // 64-bit build.
      const WCHAR* texts[2] = {reinterpret_cast<WCHAR*>(user.p), reinterpret_cast<WCHAR*>(key.p)};
      r = conversion->setOption(ch, kOptionUserAndKey, texts, sizeof texts);
    }
    if (r) {
      conversion->close(ch);
      return r;
    }
  }
  JobInfoBlock wide(kPasswordWideBytes), narrow(kPasswordWideBytes / 2 + 1), first, second;
  if (!wide.p || !narrow.p) r = ERROR_NOT_ENOUGH_MEMORY;
  if (!r) r = JiGetWideValue(iface, 10, kPasswordWideBytes, reinterpret_cast<WCHAR*>(wide.p), handle);
  if (r) {
    conversion->close(ch);
    return r;
  }
  SysWideToAnsi(reinterpret_cast<char*>(narrow.p), reinterpret_cast<WCHAR*>(wide.p),
                static_cast<int>(kPasswordWideBytes / 2));
  const auto length = static_cast<uint32_t>(strnlen(reinterpret_cast<char*>(narrow.p), kPasswordWideBytes / 2));
  uint32_t firstBytes = 0, secondBytes = 0;
  r = Transform(conversion, ch, narrow.p, length, &first, &firstBytes);
  conversion->close(ch);
  // An empty first result returns 0 with `output` untouched, so 0 alone does not prove that a
  // password was written.
  if (r || firstBytes == 0) return r;
  // `ch` is reused, which is why the first handle is closed before this point.
  r = conversion->open(kModeDevice, &ch);
  if (r) return kNoValue;
  r = Transform(conversion, ch, first.p, firstBytes, &second, &secondBytes);
  conversion->close(ch);
  if (r) return kNoValue;
  // One byte is kept for the terminator: a result of 300 bytes is cut to 256.
  const size_t n = std::min<size_t>(secondBytes, kJiPasswordBytes - 1);
  std::memcpy(output, second.p, n);
  output[n] = 0;
  return 0;
}

int JiFetchWithInterfaces(DriverContext* ctx, HANDLE printer, uint32_t jobId, uint32_t mask,
                          const WCHAR* printerName, JobInfoInterface* iface, JobInfoConversionInterface* conversion) {
  // The owner check comes before the open, so a refused job never touches the store.
  if (!ctx || !iface || !conversion || !OwnerMatches(printer, jobId)) return 0;
  HANDLE h = nullptr;
  if (iface->open(printerName ? printerName : u"", &h)) return 0;
  bool card = false;
  if (ItemGetValue(ctx, kItemQdmPrnFuncAuthenticationMode) &&
      (JobInfoGetCardAuthWord(iface, h) & kCardAuthActive)) {
    // Old values of 9 and 10 are cleared first, so a refused or absent card value cannot leave
    // them in the job. The mode switched here is switched back after the loop; an early return in
    // between would skip that.
    card = true;
    JobInfoSwitchMode(iface, h, 2, 0);
    JobInfoClearItem(ctx, 9);
    JobInfoClearItem(ctx, 10);
  }
  bool userStored = false;
  for (const JiValue& v : kJiValues) {
    if (!(mask & v.mask)) continue;
    // With a card, a password is taken only after its user name was stored.
    if (card && v.code == 10 && !userStored) continue;
    JobInfoBlock narrow;
    uint32_t needed = 0;
    if (ReadValue(iface, h, v, &narrow, &needed)) continue;
    const char* text = reinterpret_cast<const char*>(narrow.p);
    // `needed` counts wide bytes with the terminator, so two are taken off: 259 passes and 260 is
    // refused. Testing `needed < 2` first keeps the unsigned subtraction from wrapping.
    if (card && (v.code == 9 || v.code == 10) &&
        (!JiCheckValueChars(text, v.code) || needed < 2 || needed - 2 >= kCardValueLimit)) {
      // A refused password withdraws the user name as well, so the job does not carry half a pair.
      if (v.code == 10) JobInfoClearItem(ctx, 9);
      continue;
    }
    if (v.code == 10) {
      char converted[kJiPasswordBytes] = {};
      // The conversion reads code 10 again itself; the narrow text above served only the checks.
      // Its result is not used: on failure `converted` is still all zero and an empty text is
      // stored.
      JiConvertPassword(printer, converted, conversion, iface, h);
      Store(ctx, v.item, reinterpret_cast<const BYTE*>(converted), sizeof converted);
      Wipe(converted, sizeof converted);
    } else {
      Store(ctx, v.item, narrow.p, narrow.n);
      if (v.code == 9) userStored = true;
    }
  }
  if (card) JobInfoSwitchMode(iface, h, 0, 2);
  iface->close(h);
  return 1;
}

int JiFetchCredentialsFor(DriverContext* ctx, HANDLE printer, uint32_t jobId, uint32_t mask) {
  auto* info = static_cast<PRINTER_INFO_2W*>(SysGetPrinterInfoBuffer(printer, 2));
  if (!info) return 0;
  WCHAR dir[kPathMax + 16] = {};
  HMODULE lib = nullptr;
  if (PathGetDriverDirForPrinter(printer, dir, nullptr) && *dir) {
    const size_t n = VxWideLen(dir);
    // The library is loaded by full path from the driver folder, and only when the joined path
    // stays below kPathMax.
    if (n + VxWideLen(kJobInfoLibrary) < kPathMax) {
      VxWideCopy(dir + n, kPathMax + 16 - n, kJobInfoLibrary);
      lib = LoadLibraryW(dir);
    }
  }
  int result = 0;
  if (lib) {
    auto get = reinterpret_cast<uint32_t (*)(uint16_t, void**)>(GetProcAddress(lib, "ZVGetInterface"));
    auto dispose = reinterpret_cast<void (*)(void*)>(GetProcAddress(lib, "ZVDisposeInterface"));
    void* iface = nullptr;
    void* conversion = nullptr;
    if (get && dispose) {
      // The version list ends with 0 and is tried in order until one binds. A nonzero result
      // resets the pointer, so a failed interface is neither used nor disposed.
      for (const uint16_t* v = JobInfoVersions; *v && !iface; ++v)
        if (get(*v, &iface)) iface = nullptr;
      if (iface && get(kJiConversionVersion, &conversion)) conversion = nullptr;
      if (iface && conversion)
        result = JiFetchWithInterfaces(ctx, printer, jobId, mask, info->pPrinterName,
                                       static_cast<JobInfoInterface*>(iface),
                                       static_cast<JobInfoConversionInterface*>(conversion));
      // Both interfaces go before FreeLibrary, because `dispose` is code inside that library.
      if (conversion) dispose(conversion);
      if (iface) dispose(iface);
    }
    FreeLibrary(lib);
  }
  // `info` holds the printer name passed to the fetch, so it is released last.
  SysFree(info);
  return result;
}

int JiFetchCredentials(DriverContext* ctx, HANDLE printer, uint32_t jobId) {
  JiFetchCredentialsFor(ctx, printer, jobId, kJiFetchMask);
  return 1;
}
