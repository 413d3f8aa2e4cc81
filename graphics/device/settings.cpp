// The device's settings, copied once from the context's items, its page
// geometry, and the driver folder (which also goes into PATH, so the libraries
// loaded from there find their own).
#include <cstring>
#include <string_view>

#include "core/model/item.h"
#include "core/model/sys-services.h"
#include "core/settings/paths.h"
#include "graphics/device/pdev.h"
#include "graphics/text/narrow.h"
#include "platform/base.h"
#include "tables/item-ids.h"

namespace {

// The longest driver path taken (characters).
constexpr size_t kMaxDriverPath = 240;

// Needs pdev->context, so the context must exist and hold the merged DEVMODE before any setting is
// read.
uint32_t U32(PhysicalDevice* pdev, uint32_t item) { return static_cast<uint32_t>(ItemGetValue(pdev->context, item)); }
// Keeps the low 16 bits and reads them as signed: 0xFFFF becomes -1.
int16_t S16(PhysicalDevice* pdev, uint32_t item) { return static_cast<int16_t>(U32(pdev, item)); }

// A folder without its trailing backslash, for comparing PATH entries.
std::u16string_view Trimmed(std::u16string_view s) {
  while (!s.empty() && s.back() == u'\\') s.remove_suffix(1);
  return s;
}

// 1 when one of PATH's folders is dir (without regard to case).
bool PathHolds(std::u16string_view path, std::u16string_view dir) {
  // The bound is <= so that an empty last entry is also looked at. With "C:\A;D:\B" (9 characters)
  // the entries start at 0 and 5, then start becomes 10 and the loop ends.
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find(u';', start);
    if (end == std::u16string_view::npos) end = path.size();
    // Both sides are trimmed, so "C:\A\" in PATH matches the folder "C:\A".
    if (VxWideCompareI(Trimmed(path.substr(start, end - start)), Trimmed(dir)) == 0) return true;
    start = end + 1;
  }
  return false;
}

// Appends ";" and dir to PATH unless PATH holds it already. The buffer comes from
// the device's pool and goes back to it.
void PutIntoPath(PhysicalDevice* pdev, std::u16string_view dir) {
  // Looking up an unset PATH changes the last error, so the value found here is put back at the
  // end.
  const DWORD saved = GetLastError();
  DWORD have = GetEnvironmentVariableW(u"PATH", nullptr, 0);  // with the terminator; 0 when unset
  // Room for the old text with its terminator, a semicolon, dir and a new terminator. For a PATH
  // of 4 characters and a dir of 6, that is 5 + 1 + 6 + 1 = 13, of which 12 are used.
  const size_t capacity = static_cast<size_t>(have) + 1 + dir.size() + 1;
  auto* buf = static_cast<WCHAR*>(PoolAlloc(pdev->pool, capacity * sizeof(WCHAR)));
  if (!buf) return;
  DWORD len = have ? GetEnvironmentVariableW(u"PATH", buf, have) : 0;
  if (len >= have) len = 0;  // changed meanwhile or unset: start afresh
  // This test keeps PATH from growing when the driver folder is asked for again.
  if (!PathHolds(std::u16string_view(buf, len), dir)) {
    size_t at = len;
    // An empty PATH gets no leading semicolon, which would add an empty entry.
    if (at) buf[at++] = u';';
    std::memcpy(buf + at, dir.data(), dir.size() * sizeof(WCHAR));
    buf[at + dir.size()] = 0;
    SetEnvironmentVariableW(u"PATH", buf);
  }
  PoolFree(pdev->pool, buf);
  SetLastError(saved);
}

// The filter plug-ins of the driver folder.
void ReadFilterPlugins(PhysicalDevice* pdev) {
  WCHAR dir[kPathMax];
  // Asks for the folder alone, because outputLibraryName is not set yet at this point of
  // GrReadSettings. The call also puts the folder into PATH, whether or not plug-ins are found.
  if (!GrDriverDirectory(pdev, pdev->printer, dir, kPathMax, 0)) return;
  char narrow[2 * kPathMax + 1];
  // The source length is given in bytes, two per character. One byte of the buffer is held back
  // for the terminator written at narrow[n].
  uint32_t n = TextToNarrow(narrow, sizeof narrow - 1, dir, static_cast<uint32_t>(VxWideLen(dir) * 2),
                            kTextNarrowMode);
  narrow[n] = 0;
  PluginList* list = PluginEnumCategory(kPluginCategoryFilter, narrow);
  if (!list) return;
  // The device owns the list from here on. It is not pool memory, so GrFreePdev releases it
  // separately.
  pdev->filters.plugins = list;
  pdev->filters.hasPlugins = 1;
  // One plug-in with forceRaw is enough to set the mark for the whole device.
  for (uint32_t i = 0; i < list->count; ++i)
    if (list->entries[i]->forceRaw) pdev->filters.anyForceRaw = 1;
}

}  // namespace

// GrReadPageGeometry: paper and printable area in dots, the area in 0.1 mm.
void GrReadPageGeometry(PhysicalDevice* pdev) {
  pdev->paperWidthDots = U32(pdev, kItemQdmSrcPaperWidthDot);
  pdev->paperLengthDots = U32(pdev, kItemQdmSrcPaperLengthDot);
  pdev->printableWidthDots = static_cast<int32_t>(U32(pdev, kItemQdmSrcPaperPrnWidthDot));
  pdev->printableLengthDots = static_cast<int32_t>(U32(pdev, kItemQdmSrcPaperPrnLengthDot));
  // An inch is 254 tenths of a millimetre: 4800 dots at 600 dpi give 4800 * 254 / 600 = 2032, or
  // 203.2 mm. The product is taken in 64 bits because it would pass the 32-bit range above about
  // 8.4 million dots. A resolution of 0 leaves both fields as they were.
  if (pdev->resolution) {
    pdev->printableWidthTenthMm = static_cast<int32_t>(int64_t{pdev->printableWidthDots} * 254 / pdev->resolution);
    pdev->printableLengthTenthMm = static_cast<int32_t>(int64_t{pdev->printableLengthDots} * 254 / pdev->resolution);
  }
  pdev->offsetX = static_cast<int32_t>(U32(pdev, kItemQdmSrcXOffset));
  pdev->offsetY = static_cast<int32_t>(U32(pdev, kItemQdmSrcYOffset));
}

// GrReadSettings.
void GrReadSettings(PhysicalDevice* pdev) {
  pdev->flags = 0;
  pdev->pageCounter = 0;
  const uint16_t res = static_cast<uint16_t>(U32(pdev, kItemDmPrintQuality));
  // The fallback keeps the resolution from being 0, which GrReadPageGeometry needs to work out the
  // tenths of a millimetre.
  pdev->resolution = res ? res : 600;
  pdev->colourProcess = S16(pdev, kItemQdmColorProcess);
  pdev->rasterBanding = S16(pdev, kItemQdmImagePrint);
  pdev->language = S16(pdev, kItemQdmLanguageID);
  // Only bit 0 counts: a value of 3 turns pass-through on, 2 leaves it off.
  pdev->passThrough = static_cast<int16_t>(U32(pdev, kItemQdmStavelle) & 1);
  // Pass-through overrides raster banding. This must come before the colour process is settled
  // below, which tests rasterBanding.
  if (pdev->passThrough) pdev->rasterBanding = 0;
  pdev->machineColourType = U32(pdev, kItemQdmMachineTypeColor);
  pdev->emfSpooling = U32(pdev, kItemQdmExtOutputEMFSpool);
  pdev->colour = static_cast<uint32_t>(S16(pdev, kItemDmColor));
  pdev->copies = S16(pdev, kItemDmCopies);
  pdev->colourMatching = static_cast<uint8_t>(U32(pdev, kItemQdmColorMatching));
  pdev->icmType = static_cast<uint8_t>(U32(pdev, kItemQdmICMType));
  pdev->printAreaKind = S16(pdev, kItemQdmExtPrintArea);
  pdev->hiddenFunc4 = U32(pdev, kItemQdmHiddenFunc4);
  pdev->hiddenFrontText = (U32(pdev, kItemQdmHiddenFunc15) || (U32(pdev, kItemQdmFrontFunc) & 0x80)) ? 1 : 0;
  pdev->hiddenFunc18 = U32(pdev, kItemQdmHiddenFunc18);
  pdev->hiddenFunc30 = S16(pdev, kItemQdmHiddenFunc30);
  pdev->hiddenFunc5 = S16(pdev, kItemQdmHiddenFunc5);
  // Process 0 becomes 2 only without raster banding, including when pass-through has just cleared
  // it. Any other process is kept.
  if (pdev->rasterBanding == 0 && pdev->colourProcess == 0 && U32(pdev, kItemQdmHidden2Func9)) pdev->colourProcess = 2;
  pdev->hidden2Func11 = U32(pdev, kItemQdmHidden2Func11);
  // The support item decides which item is believed: the quality setting when it is set, otherwise
  // the hidden function.
  const uint32_t textBitmap = U32(pdev, kItemQdmQualityFuncTextBitmapSupport) ? U32(pdev, kItemQdmQualityFuncTextBitmap)
                                                                              : U32(pdev, kItemQdmHiddenFunc26);
  pdev->textAsBitmap = textBitmap ? 1 : 0;
  pdev->printMethod = U32(pdev, kItemQdmPrnMethod);
  pdev->takeOver = U32(pdev, kItemQdmPrnFuncTakeOver) ? 1 : 0;

  // Must follow the resolution, which the conversion uses, and come before the reshaped test,
  // which compares the printable area read here.
  GrReadPageGeometry(pdev);
  pdev->method7 = pdev->printMethod == 7 ? 1 : 0;

  // Images keep the source resolution unless the page is scaled or laid out
  // anew; the job start may still turn it off.
  const bool reshaped =
      pdev->printableLengthDots < static_cast<int32_t>(U32(pdev, kItemQdmDstPaperPrnLengthDot)) ||
      pdev->printableWidthDots < static_cast<int32_t>(U32(pdev, kItemQdmDstPaperPrnWidthDot)) ||
      (U32(pdev, kItemQdmFuncSelectNup) && U32(pdev, kItemQdmNUPPOSTKind) == 9) ||
      U32(pdev, kItemQdmScaleH) > 100 || U32(pdev, kItemQdmScaleV) > 100 || pdev->printMethod == 7;
  // Only an enlargement counts as scaling: 100 percent keeps the source resolution, 101 does not.
  // Print method 5 gives 0 even when the page is not reshaped.
  pdev->sourceResolution = reshaped ? 0 : (pdev->printMethod == 5 ? 0 : 1);

  ReadFilterPlugins(pdev);
  // Only the pointer is kept, so the name must stay valid in the context's constants for as long
  // as the device uses it.
  pdev->outputLibraryName = pdev->context->constants ? pdev->context->constants->outputLibraryName : nullptr;
  pdev->output.device = pdev;
}

// GrDriverDirectory.
int GrDriverDirectory(PhysicalDevice* pdev, HANDLE printer, WCHAR* buffer, size_t capacity, int withName) {
  if (!pdev || !buffer || capacity == 0) return 0;
  // Emptied first, so a failure before the copy leaves an empty string.
  buffer[0] = 0;
  auto* info = static_cast<DRIVER_INFO_2W*>(SysGetDriverInfo(printer, 2));
  if (!info) return 0;
  std::u16string_view path = VxView(info->pDriverPath);
  // The folder ends before the last backslash. For "C:\drv\x.dll" cut is 6, giving "C:\drv", and
  // the buffer needs at least 7 characters with the terminator. A path without a backslash fails.
  size_t cut = path.rfind(u'\\');
  bool ok = path.size() <= kMaxDriverPath && cut != std::u16string_view::npos && cut < capacity;
  if (ok) {
    std::memcpy(buffer, path.data(), cut * sizeof(WCHAR));
    buffer[cut] = 0;
  }
  // path points into info, so the folder has to be copied out before this.
  SysFree(info);
  if (!ok) return 0;
  // Done before the name is looked at, so PATH holds the folder even when appending the name
  // fails.
  PutIntoPath(pdev, std::u16string_view(buffer, cut));
  if (!withName) return 1;
  std::u16string_view name = VxView(pdev->outputLibraryName);
  // Backslash, name and terminator must all fit: with cut 6 and a name of 7 characters, 14 are
  // used before the terminator, so capacity must be at least 15. On failure the folder is wiped
  // too, so it cannot be taken for the full path.
  if (name.empty() || cut + 1 + name.size() >= capacity) {
    buffer[0] = 0;
    return 0;
  }
  // Overwrites the terminator that ended the folder; a new one follows the name.
  buffer[cut] = u'\\';
  std::memcpy(buffer + cut + 1, name.data(), name.size() * sizeof(WCHAR));
  buffer[cut + 1 + name.size()] = 0;
  return 1;
}
