// DrvEscape: the escapes the driver answers (see escape.h).
#include "graphics/device/escape.h"

#include <cstring>

#include "core/model/item.h"
#include "core/settings/paths.h"
#include "graphics/device/escape-texts.h"
#include "graphics/output/pcb.h"
#include "graphics/output/records.h"
#include "graphics/text/narrow.h"
#include "platform/base.h"
#include "tables/driver-constants.h"
#include "tables/item-ids.h"

namespace {

// The item each text escape stores its text in.
struct TextEscape {
  ULONG escape;
  uint32_t item;
};
constexpr TextEscape kTextEscapes[] = {
    {kEscUserCode, kItemQdmUserCode},
    {kEscOwnerName, kItemQdmOwnerName},
    {kEscJobPassword, kItemQdmJOBPassword},
    {kEscUserId, kItemQdmUserID},
    {kEscDocumentName, kItemQdmDocumentName},
    {kEscTelNo, kItemQdmTelNo},
    {kEscStoredPassword, kItemQdmStoredPassword},
    {kEscAuthUserName, kItemWdmAuthenticationUserName},
    {kEscAuthNetworkKey, kItemWdmAuthenticationNetworkKey},
    {kEscAuthPassword, kItemWdmAuthenticationPassword},
};

// The largest text item an escape stores (item 1142: 193 bytes).
constexpr size_t kTextItemMax = 256;

uint32_t ItemOf(ULONG escape) {
  for (const TextEscape& t : kTextEscapes)
    if (t.escape == escape) return t.item;
  return 0;
}

// A text escape: the input up to its terminator or its size, cut to leave room
// for the item's terminator, the rest of the item zero. 0 without input.
ULONG StoreText(PhysicalDevice* pdev, uint32_t item, ULONG inSize, const void* input) {
  if (!input || inSize == 0) return 0;
  ItemRecord* record = ItemFindById(pdev->context, item);
  if (!record) return 0;
  const size_t size = ItemGetSize(record);
  if (size == 0 || size > kTextItemMax) return 0;
  char text[kTextItemMax] = {};
  const auto* in = static_cast<const char*>(input);
  for (size_t i = 0; i + 1 < size && i < inSize && in[i]; ++i) text[i] = in[i];
  ItemWriteBytes(pdev->context, record, text);
  return 1;
}

// Escape 117: a decimal number as atoi reads it, within the input.
ULONG StoreNumber(PhysicalDevice* pdev, ULONG inSize, const void* input) {
  if (!input || inSize == 0) return 0;
  const auto* in = static_cast<const char*>(input);
  size_t i = 0;
  while (i < inSize && (in[i] == ' ' || (in[i] >= '\t' && in[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < inSize && (in[i] == '-' || in[i] == '+')) negative = in[i++] == '-';
  int64_t v = 0;
  for (; i < inSize && in[i] >= '0' && in[i] <= '9'; ++i)
    if (v < INT32_MAX) v = v * 10 + (in[i] - '0');
  if (v > INT32_MAX) v = INT32_MAX;
  const auto n = static_cast<int32_t>(negative ? -v : v);
  ItemRecord* record = ItemFindById(pdev->context, kItemQdmTelLine);
  if (record) ItemWriteValue(pdev->context, record, static_cast<uint64_t>(static_cast<uint32_t>(n)));
  return 1;
}

// Escape 17.
ULONG SetCopyCount(PhysicalDevice* pdev, ULONG inSize, const void* input, ULONG outSize, void* output) {
  if (!input || inSize < sizeof(uint32_t)) return kEscFailed;
  uint32_t count;
  std::memcpy(&count, input, sizeof count);
  if (count >= kEscMaxCopies) count = kEscMaxCopies;
  if (count == 0) count = 1;
  pdev->copies = static_cast<int16_t>(count);
  ItemSetValue(pdev->context, kItemDmCopies, count);
  if (output && outSize >= sizeof(int32_t)) {
    const auto applied = static_cast<int32_t>(count);
    std::memcpy(output, &applied, sizeof applied);
  }
  return 1;
}

// Escape 19: a 16-bit count, then that many bytes, all inside the input.
ULONG PassThrough(PhysicalDevice* pdev, ULONG inSize, const void* input) {
  if (!input || inSize < sizeof(uint16_t)) return kEscFailed;
  uint16_t n;
  std::memcpy(&n, input, sizeof n);
  if (n > inSize - sizeof(uint16_t)) return kEscFailed;
  if (!GrPassThroughWrite(pdev, static_cast<const uint8_t*>(input) + sizeof n, n)) return kEscFailed;
  return n;
}

// A fixed narrow text with its terminator; 0 when it does not fit.
ULONG PutText(const char* text, size_t size, ULONG outSize, void* output) {
  if (!output || outSize < size) return 0;
  std::memcpy(output, text, size);
  return 1;
}

// Escape 42.
ULONG DeviceUnits(const PhysicalDevice* pdev, ULONG outSize, void* output) {
  if (!output || outSize < 4 * sizeof(float)) return 0;
  const bool inPage = pdev->flags & kPdevInPage;
  const float units[4] = {static_cast<float>(pdev->printableWidthDots), static_cast<float>(pdev->printableLengthDots),
                          inPage ? static_cast<float>(pdev->offsetX) : 0.0f,
                          inPage ? static_cast<float>(pdev->offsetY) : 0.0f};
  std::memcpy(output, units, sizeof units);
  return 1;
}

// Escapes 119, 120, 126: a 16-bit item value when there is room for it.
ULONG PutItem16(PhysicalDevice* pdev, uint32_t item, ULONG outSize, void* output) {
  if (output && outSize >= sizeof(uint16_t)) {
    const auto v = static_cast<uint16_t>(ItemGetValue(pdev->context, item));
    std::memcpy(output, &v, sizeof v);
  }
  return 1;
}

// Escape 141: the spooler-side library's file name, narrow and terminated.
ULONG LibraryName(const PhysicalDevice* pdev, ULONG outSize, void* output) {
  if (!output || outSize == 0) return 0;
  const DriverConstants* k = pdev->context && pdev->context->constants ? pdev->context->constants : &kDriverConstants;
  const WCHAR* name = k->outputLibraryName ? k->outputLibraryName : u"";
  uint32_t units = 0;
  while (units < kPathMax && name[units]) ++units;
  auto* out = static_cast<char*>(output);
  const uint32_t n = TextToNarrow(out, outSize - 1, name, units * 2, kTextNarrowMode);
  out[n] = 0;
  return 1;
}

bool SamePath(const WCHAR* a, const WCHAR* b) { return a[0] && lstrcmpiW(a, b) == 0; }

// `folder` + '\' + `name` into out (kPathMax units with the terminator); false
// when it does not fit.
bool Join(WCHAR* out, const WCHAR* folder, size_t folderUnits, const WCHAR* name) {
  size_t nameUnits = 0;
  while (name[nameUnits]) ++nameUnits;
  if (!folderUnits || folderUnits + 1 + nameUnits >= kPathMax) return false;
  std::memcpy(out, folder, folderUnits * sizeof(WCHAR));
  out[folderUnits] = u'\\';
  std::memcpy(out + folderUnits + 1, name, (nameUnits + 1) * sizeof(WCHAR));
  return true;
}

// Escape 121: the new settings ini path, taken only when it names the
// settings file in the per-user or the shared settings folder.
ULONG SettingsIniPath(PhysicalDevice* pdev, ULONG inSize, const void* input) {
  DriverContext* ctx = pdev->context;
  if (!input || !ctx || !ctx->work) return 0;
  WCHAR path[kPathMax];
  const size_t units = inSize / sizeof(WCHAR);
  size_t n = 0;
  for (; n < units && n < kPathMax; ++n) {
    std::memcpy(&path[n], static_cast<const uint8_t*>(input) + n * sizeof(WCHAR), sizeof(WCHAR));
    if (!path[n]) break;
  }
  if (n == 0 || n >= kPathMax) return 0;  // empty, or no terminator within 260 characters
  path[n] = 0;
  // The file name the driver uses now.
  const WCHAR* current = IniGetSettingsPath(ctx);
  if (!current || !current[0]) return 0;
  WCHAR name[kPathMax];
  const WCHAR* slash = current;
  for (const WCHAR* p = current; *p; ++p)
    if (*p == u'\\') slash = p + 1;
  size_t k = 0;
  for (; slash[k] && k + 1 < kPathMax; ++k) name[k] = slash[k];
  name[k] = 0;
  if (!PathIsPlainFileName(name)) return 0;
  WCHAR folder[kPathMax + 1], expected[kPathMax];
  bool ok = SamePath(current, path);
  for (int shared = 0; shared < 2 && !ok; ++shared) {
    const int f = shared ? PathGetSharedDir(folder, kPathMax, ctx) : PathGetUserDir(folder, kPathMax, ctx);
    ok = f > 0 && Join(expected, folder, static_cast<size_t>(f), name) && SamePath(expected, path);
  }
  if (!ok) return 0;
  std::memcpy(ctx->work->settingsIniPath, path, (n + 1) * sizeof(WCHAR));
  return 1;
}

// Escape 122: a table of at least as many records as the command-text table;
// a shorter one changes nothing and answers 0.
ULONG CommandTexts(ULONG inSize, const void* input) {
  if (!input) return 1;
  return static_cast<ULONG>(CmdTextFill(input, inSize / sizeof(CommandTextRecord)));
}

}  // namespace

int GrEscapeSupported(const PhysicalDevice* pdev, ULONG escape) {
  switch (escape) {
    case kEscQuerySupport:
    case kEscSetCopyCount:
    case kEscGetTechnology:
    case kEscGetDeviceUnits:
    case kEscLibraryVersion:
    case kEscOutputLibraryName: return 1;
    case kEscPassThrough: return pdev && pdev->passThrough ? 1 : 0;
    default: return escape >= kEscUserCode && escape <= kEscApiUseFlag ? 1 : 0;
  }
}

int GrPassThroughWrite(PhysicalDevice* pdev, const void* bytes, size_t n) {
  if (!PcbFlush(&pdev->output)) return 0;
  return n == 0 || RecWrite(&pdev->output, bytes, n) ? 1 : 0;
}

ULONG GrEscape(SURFOBJ* surface, ULONG escape, ULONG inSize, const void* input, ULONG outSize, void* output) {
  auto* pdev = surface ? reinterpret_cast<PhysicalDevice*>(surface->dhpdev) : nullptr;
  if (!GrIsValidPdev(pdev)) return 0;
  if (!GrEscapeSupported(pdev, escape)) return 0;
  if (const uint32_t item = ItemOf(escape)) return StoreText(pdev, item, inSize, input);
  switch (escape) {
    case kEscQuerySupport: {
      if (!input || inSize < sizeof(uint16_t)) return 0;
      uint16_t asked;
      std::memcpy(&asked, input, sizeof asked);
      return asked == kEscSetCopyCount ? kEscMaxCopies : static_cast<ULONG>(GrEscapeSupported(pdev, asked));
    }
    case kEscSetCopyCount: return SetCopyCount(pdev, inSize, input, outSize, output);
    case kEscPassThrough: return PassThrough(pdev, inSize, input);
    case kEscGetTechnology: return PutText(kEscTechnology, sizeof kEscTechnology, outSize, output);
    case kEscGetDeviceUnits: return DeviceUnits(pdev, outSize, output);
    case kEscTelLine: return StoreNumber(pdev, inSize, input);
    case kEscDefaultSource: return PutItem16(pdev, kItemDmDefaultSource, outSize, output);
    case kEscPrintMethod: return PutItem16(pdev, kItemQdmPrnMethod, outSize, output);
    case kEscApiUseFlag: return PutItem16(pdev, kItemQdmAPIUseFlag, outSize, output);
    case kEscSettingsIniPath: return SettingsIniPath(pdev, inSize, input);
    case kEscCommandTexts: return CommandTexts(inSize, input);
    case kEscLibraryVersion: return PutText(kEscLibraryVersionText, sizeof kEscLibraryVersionText, outSize, output);
    case kEscOutputLibraryName: return LibraryName(pdev, outSize, output);
    default: return 0;
  }
}
