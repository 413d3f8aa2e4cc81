// The device keys of a settings file (authentication modes, lock bits), item
// ranges read or written one key at a time, and the printer-options file.
#include <string>
#include <vector>

#include "core/model/predicates.h"
#include "core/settings/ini.h"
#include "core/settings/paths.h"
#include "core/settings/setfile-key.h"
#include "core/settings/bidi-state.h"
#include "core/settings/helpers.h"
#include "core/settings/lists.h"
#include "core/settings/setfile.h"
#include "core/settings/store.h"
#include "platform/base.h"
#include "platform/codepage.h"
#include "platform/profile.h"
#include "tables/item-ids.h"

namespace {

// Moves numbered items between a DriverContext and one section of an ini file, one key per item.
// The range walk serves the printer-options file: on a write it gathers the keys in a buffer that
// is then merged into the section, on a read it looks them up in text loaded once. The device-key
// function goes to the file key by key and holds back printer data until every read has succeeded.
// Some items are changed in the context while a walk runs, so their old values must be put back
// after the last key is handled.
constexpr uint32_t kFontItemsFirst = kItemQdmFontTableNum;  // 10004-10009: counts and buffer ids
constexpr uint32_t kFontItemsLast = kItemQdmOptionFont;
constexpr const WCHAR* kPrinterOptionsFile = u"QD00C172.txt";
constexpr const WCHAR* kPrinterOptionsSection = u"VOXTPrnSection";

bool In(uint32_t n, uint32_t first, uint32_t last) { return n >= first && n <= last; }
bool IsUserCode(uint32_t n) { return In(n, kItemQdmServerLogCode, kItemQdmLogCode); }
bool IsAuthMode(uint32_t n) {
  return n == kItemQdmPrnFuncAuthenticationMode || n == kItemQdmPrnFuncAuthenticationSecureMode;
}

// Item 10386 holds the any-lock boolean while it is written; the value is
// given back afterwards.
struct AnyLockScope {
  DriverContext* ctx;
  ItemRecord* record;
  uint64_t saved;
  // A null record turns the whole scope into a no-op, which lets callers declare it for every item
  // and arm it only for the lock item.
  AnyLockScope(DriverContext* c, ItemRecord* r) : ctx(c), record(r), saved(0) {
    if (!record) return;
    saved = ItemReadValue(ctx, record);
    ItemWriteValue(ctx, record, ItemIsAnyLockSet(ctx) ? 1 : 0);
  }
  ~AnyLockScope() {
    if (record) ItemWriteValue(ctx, record, saved);
  }
};

// Case-insensitive key of an entry "key=value".
std::u16string EntryKey(const std::u16string& entry) {
  // An entry without "=" is its own key, because find then returns npos and substr takes the whole
  // text.
  std::u16string key = entry.substr(0, entry.find(u'='));
  for (auto& c : key)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return key;
}

// Splits "key=value" lines (CR LF or NUL separated) into entries.
std::vector<std::u16string> SplitEntries(const WCHAR* text, size_t length) {
  std::vector<std::u16string> out;
  std::u16string line;
  // The loop runs one step past the end and sees a NUL there, which flushes a last line that has
  // no line end. "a=1\r\nb=2" has length 8: index 3 stores "a=1", index 4 finds an empty line and
  // drops it, index 8 stores "b=2".
  for (size_t i = 0; i <= length; ++i) {
    const WCHAR c = i < length ? text[i] : 0;
    if (c == u'\r' || c == u'\n' || c == 0) {
      if (!line.empty()) out.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  return out;
}

// Puts the keys built in `lines` (narrow "key=value" CR LF lines) into the
// section with one rewrite of the file: keys already there keep their place,
// the others follow, every other key of the section stays.
bool MergeIntoSection(const WCHAR* path, const WCHAR* section, const IniSectionBuffer& lines, uint32_t length) {
  WCHAR cleaned[kIniSectionMax + 1];
  if (!IniCleanSectionName(section, cleaned, kIniSectionMax + 1)) return false;
  try {
    // The extra element keeps the buffer non-empty when length is 0; length counts narrow bytes,
    // not keys.
    std::vector<WCHAR> wide(static_cast<size_t>(length) + 1, 0);
    const int n = length ? MultiByteToWideChar(CP_ACP, 0, lines.data, static_cast<int>(length), wide.data(),
                                               static_cast<int>(length))
                         : 0;
    std::vector<std::u16string> ours = SplitEntries(wide.data(), n > 0 ? static_cast<size_t>(n) : 0);
    std::vector<WCHAR> old(4096);
    for (;;) {
      const DWORD got = GetPrivateProfileSectionW(cleaned, old.data(), static_cast<DWORD>(old.size()), path);
      // A buffer that is too small makes the call return its size minus 2. With 4096 characters
      // that is 4094, and 4094 + 2 is not below 4096, so the size doubles and the section is read
      // again.
      if (got + 2 < old.size()) break;
      old.assign(old.size() * 2, 0);
    }
    std::vector<std::u16string> entries;
    // The section arrives as NUL-terminated strings closed by an empty one, which ends the walk.
    for (const WCHAR* p = old.data(); *p; p += std::char_traits<char16_t>::length(p) + 1) entries.emplace_back(p);
    // Each new line is used at most once. Old a=1, b=2 merged with B=5, c=3 gives a=1, B=5, c=3: B
    // takes the place of b with its own spelling, and c is appended.
    std::vector<bool> used(ours.size(), false);
    for (auto& e : entries) {
      const std::u16string key = EntryKey(e);
      for (size_t i = 0; i < ours.size(); ++i)
        if (!used[i] && EntryKey(ours[i]) == key) {
          e = ours[i];
          used[i] = true;
          break;
        }
    }
    for (size_t i = 0; i < ours.size(); ++i)
      if (!used[i]) entries.push_back(ours[i]);
    std::u16string block;
    for (const auto& e : entries) block += e + u'\0';
    block += u'\0';
    // This call replaces the whole section, which is why the old entries had to be read and
    // carried along.
    return WritePrivateProfileSectionW(cleaned, block.c_str(), path) != 0;
  } catch (...) {
    // The write is the last step, so a failed allocation before it leaves the file as it was.
    return false;
  }
}

}  // namespace

// SetFileRwItemRange
void SetFileRwItemRange(const WCHAR* path, uint32_t flags, DriverContext* ctx, const WCHAR* section, uint32_t first,
                        uint32_t last) {
  if (!ctx || !ctx->devmode || !section) return;
  const bool write = flags & kSetFileWrite;
  uint64_t kept[kFontItemsLast - kFontItemsFirst + 1];
  for (uint32_t n = kFontItemsFirst; n <= kFontItemsLast; ++n) {
    // The slot is the distance from the first font item, so 10006 goes to slot 2. The values are
    // kept on a read as well, so the loop at the end undoes whatever the file put there.
    kept[n - kFontItemsFirst] = ItemGetValue(ctx, n);
    if (write) ItemSetValue(ctx, n, 0);
  }
  // Written keys are gathered first and go into the file with one rewrite.
  IniSectionBuffer lines{};
  uint32_t length = 0;
  // When the path is unusable or the buffer cannot be set up, the write loop below does not run at
  // all, but the font items are still given back.
  const bool gather = write && StoreIniPathUsable(path) && IniSectionBufferInit(&lines);
  // Reads come from the file's text loaded once (the file when it cannot be).
  IniText* text = write ? nullptr : IniLoadFileText(path, 0);
  uint32_t cursor = 0;
  for (uint32_t n = first; write ? gather && n <= last : n <= last; ++n) {
    if ((flags & kSetFileDeviceDefaults) && IsUserCode(n)) continue;
    ItemRecord* r = ItemFindById(ctx, n);
    if (!r || !r->info || !r->info->name || !SetFileIsNotSecretItem(r)) continue;
    // Both scopes must live until the key has been handled. They end in reverse order, so the
    // record has its own name back before its value is restored.
    const AnyLockScope lock(ctx, write && n == kItemQdmLockInfoLockInfo ? r : nullptr);
    const ItemKeyScope scope(r, section, r->info->name);
    if (write)
      StoreWriteItemIni(ctx->printer, ctx, r, path, &lines, &length);
    else
      StoreReadItemIni(ctx, r, path, text, text ? &cursor : nullptr);
  }
  IniFreeFileText(text);
  if (gather) MergeIntoSection(path, section, lines, length);
  IniSectionBufferFree(&lines);
  for (uint32_t n = kFontItemsFirst; n <= kFontItemsLast; ++n) ItemSetValue(ctx, n, kept[n - kFontItemsFirst]);
}

// SetFileMergeIntoSection
int SetFileMergeIntoSection(const WCHAR* path, const WCHAR* section, const IniSectionBuffer* lines, uint32_t length) {
  return path && section && lines && StoreIniPathUsable(path) && MergeIntoSection(path, section, *lines, length) ? 1 : 0;
}

// SetFileRwDeviceItems: an import reads every key before it stores any in
// printer data, so a file that lacks one changes nothing there.
int SetFileRwDeviceItems(HANDLE printer, const WCHAR* path, uint32_t flags, DriverContext* ctx, uint32_t first,
                         uint32_t last) {
  if (!ctx || !ctx->devmode || !StoreIniPathUsable(path)) return 0;
  WCHAR section[261];
  if (!SetFileChooseSection(flags, ctx, section, 261)) return 0;
  // Only a bare read or a bare write does any work. A read that also carries kSetFileQuality, for
  // instance, returns 1 here with nothing touched.
  if (flags != kSetFileRead && flags != kSetFileWrite) return 1;
  const bool write = flags == kSetFileWrite;
  int result = 1;
  ItemRecord* read[2] = {};  // the two authentication modes
  int readCount = 0;
  for (uint32_t n = first; n <= last && n <= kItemQdmLockDstResolutionBoth; ++n) {
    // Lock bits are written but not read here. The test for 0 is needed because
    // SetFileIsLockDeviceItem accepts that number.
    bool takes = IsAuthMode(n) || (write && SetFileIsLockDeviceItem(n) && n != 0);
    if (!write && IsAuthMode(n) && !BidiCanWritePrinterData(ctx)) takes = false;
    ItemRecord* r = takes ? ItemFindById(ctx, n) : nullptr;
    if (!r || !r->info || !r->info->name) continue;
    if (write) {
      const AnyLockScope lock(ctx, n == kItemQdmLockInfoLockInfo ? r : nullptr);
      const ItemKeyScope scope(r, section, r->info->name);
      // A failure is remembered, yet the remaining keys are still tried.
      if (!StoreWriteItemIni(printer, ctx, r, path, nullptr, nullptr)) result = 0;
      continue;
    }
    const ItemKeyScope scope(r, section, r->info->name);
    if (!StoreReadItemIni(ctx, r, path, nullptr, nullptr)) {
      result = 0;
      continue;
    }
    if (readCount < 2) read[readCount++] = r;
  }
  if (!write && result)
    for (int i = 0; i < readCount; ++i) StoreWriteItemPrinterData(printer, ctx, read[i]);
  return result;
}

// SetFileRwPrinterOptions
int SetFileRwPrinterOptions(const WCHAR* path, uint32_t flags, DriverContext* ctx) {
  if (!ctx || !ctx->work) return 0;
  WCHAR section[261];
  // The language section is used only when reading device defaults; every write goes to the fixed
  // section.
  const WCHAR* name = (!(flags & kSetFileWrite) && (flags & kSetFileDeviceDefaults)) ? IniGetLanguageSection(ctx)
                                                                                    : kPrinterOptionsSection;
  if (!name || !VxWideCopy(section, 261, VxView(name))) return 0;
  SetFileRwItemRange(path, flags, ctx, section, kItemQdmServerLogCode, kItemQdmLockDstResolutionBoth);
  SetFileRwItemRange(path, flags, ctx, section, kItemWdmPrintPostTray1Name, kItemWdmMedia16NameCharSet);
  // The range walk reports nothing back, so 1 says that the section was chosen and both ranges
  // were walked.
  return 1;
}

// SetFileSavePrinterOptions
int SetFileSavePrinterOptions(const WCHAR* path, uint32_t flags, DriverContext* ctx) {
  WCHAR shared[261] = {};
  // Device defaults replace the caller's path with the file in the shared directory; the buffer is
  // declared outside this block because path still points into it below.
  if (flags & kSetFileDeviceDefaults) {
    if (!PathJoinSharedDir(shared, 261, kPrinterOptionsFile, ctx) || !shared[0]) return 0;
    path = shared;
  }
  return SetFileRwPrinterOptions(path, flags | kSetFileWrite, ctx);
}
