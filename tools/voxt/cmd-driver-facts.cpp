// `voxt printer-data PRINTER [facts|publish]` and `voxt font-subst PRINTER
// [--set A=B] [--default]`: the driver facts, read values, lock values,
// registry values and paths of the interface library, and the printer's
// font-substitution tables.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "command.h"
#include "core/model/core-variant.h"
#include "core/model/item-buffer.h"
#include "core/model/item.h"
#include "core/model/predicates.h"
#include "core/model/sys-services.h"
#include "core/settings/fonts.h"
#include "core/settings/paths.h"
#include "driver-facts.h"
#include "platform/base.h"
#include "platform/registry.h"
#include "tables/item-ids.h"
#include "tool-util.h"
#include "ui/host/ui-paths.h"
#include "ui/setup/font-tables.h"
#include "ui/setup/printer-data.h"

namespace voxt {
namespace {

// Reports what a printer's stored data, the registry and its model context say about the driver,
// and edits the printer's font substitutions. ShowDriverFacts can run PublishDriverFacts before it
// calls Show, so the report reads the stored values after the writes. FontSubst is a separate
// path: it copies the context's table into a vector, changes the copy, puts it back as a new item
// buffer and saves it. Both paths need an open model context and the printer handle that comes
// with it.
void Line(const char* what, const std::string& value) { std::printf("  %-26s %s\n", what, value.c_str()); }

// A stored REG_SZ value as text; "(none)" when there is none.
std::string StoredText(HANDLE printer, const WCHAR* name) {
  // The buffer has 262 zeroed characters and the read may fill 261, so the last one stays a
  // terminator even if the stored text has none.
  WCHAR text[262] = {};
  if (!SysGetPrinterData(printer, text, 261 * sizeof(WCHAR), name)) return "(none)";
  // A value that exists but is empty shows as "(empty)", which keeps it apart from a missing one.
  return text[0] ? "\"" + Printable(U8(text)) + "\"" : "(empty)";
}

// A stored number of up to 4 bytes; "(none)" when there is none.
std::string StoredNumber(HANDLE printer, const WCHAR* name) {
  // Starting from zero matters for values shorter than 4 bytes: a stored 2-byte 1 fills the low
  // half and still reads as 1.
  uint32_t v = 0;
  return SysGetPrinterData(printer, &v, sizeof v, name) ? std::to_string(v) : "(none)";
}

// The caller says through number how to read the bytes, since the value's registry type is not
// looked at here.
std::string Hklm(const WCHAR* key, const WCHAR* name, bool number) {
  WCHAR text[262] = {};
  if (!SysReadHklmValue(key, name, text, 261 * sizeof(WCHAR))) return "(none)";
  if (number) {
    uint32_t v = 0;
    // The first 4 bytes of the text buffer are taken as the number: 00 04 00 00 gives 1024. A
    // shorter value is padded by the buffer's zeros.
    std::memcpy(&v, text, 4);
    return std::to_string(v);
  }
  return "\"" + Printable(U8(text)) + "\"";
}

// Null and empty both give "(none)", so callers can pass a lookup's result straight in.
std::string Path(const WCHAR* p) { return p && p[0] ? Printable(U8(p)) : "(none)"; }

// Pairs the check made on the context with the name of a value in printer data, so that Show can
// print both side by side.
struct LockShown {
  const char* name;
  int (*locked)(DriverContext* ctx);
  const WCHAR* value;  // the first value of its group
};
constexpr LockShown kLocks[] = {
    {"tray", ItemIsTrayLocked, u"LockTrayData"},
    {"media", ItemIsMediaLocked, u"LockMediaData"},
    {"print type", ItemIsPrintTypeLocked, u"LockPrnMethodData"},
    {"colour", ItemIsColorLocked, u"LockColorData"},
    {"N-up", ItemIsNupLocked, u"LockNUPPOSTKindData"},
    {"duplex", ItemIsDuplexLocked, u"LockDuplexTypeData"},
    {"header and footer", ItemIsHeaderFooterLocked, u"LockHFChoiceDateData"},
};

// One buffer serves several lookups below. That works because Line gets a std::string copy of the
// text before the next lookup overwrites it.
void Show(HANDLE printer, DriverContext* ctx) {
  std::printf("driver facts in printer data:\n");
  for (const WCHAR* name : {u"SPLUserModePrinterDriver", u"DriverIniFileName", u"DriverGRFileName",
                            u"DriverEDFileName", u"VOXTPrinterName", u"DriverName", u"HelpFileName", u"LogFileName"})
    Line(U8(name).c_str(), StoredText(printer, name));
  std::printf("values read:\n");
  uint32_t mode = 0;
  Line("AuthenticationMode", PdReadAuthenticationMode(printer, &mode) ? std::to_string(mode) : "(none)");
  for (uint32_t item : {kItemQdmLock000InfoBitDefault, kItemQdmLock001InfoBitColor}) {
    BYTE bits = 0;
    const bool read = PdReadLockInfoBits(printer, &bits, item);
    char hex[8];
    // The text is built even after a failed read, but is printed only when read is true. "0x" and
    // two digits with the terminator take 5 of the 8 bytes.
    std::snprintf(hex, sizeof hex, "0x%02x", bits);
    Line(item == kItemQdmLock000InfoBitDefault ? "qdmLock000InfoBit" : "qdmLock001InfoBit", read ? hex : "(none)");
  }
  std::printf("administrator locks (values stored after a device page is applied):\n");
  // The word comes from the context and the number from printer data, so the two are independent:
  // "locked  LockTrayData (none)" means the context reports a lock while no number could be read.
  for (const LockShown& l : kLocks)
    Line(l.name, std::string(l.locked(ctx) ? "locked  " : "free    ") + U8(l.value) + " " +
                     StoredNumber(printer, l.value));
  std::printf("registry:\n");
  Line("LogFileDirectory", Hklm(u"Software\\TAVRO\\PrintLog", u"LogFileDirectory", false));
  Line("MaxLogFileSize", Hklm(u"Software\\TAVRO\\PrintLog", u"MaxLogFileSize", true));
  Line("SaveDeviceSetup", SetupIsSaveDeviceSetupOn(ctx) ? "on" : "off");
  std::printf("paths and names:\n");
  WCHAR buf[kPathMax];
  Line("settings ini (shared)", UiPathGetSettingsIniAt(buf, kPathMax, 0, printer, nullptr) ? Path(buf) : "(none)");
  Line("settings ini (per user)", UiPathGetSettingsIniAt(buf, kPathMax, 1, printer, nullptr) ? Path(buf) : "(none)");
  Line("model-list ini", Path(PathGetModelListIni(printer, buf, kPathMax)));
  Line("install ini", Path(PathGetInstallIni(ctx)));
  Line("driver folder", Path(PathGetDriverDir(ctx)));
  Line(UiHelpIsHtml(ctx) ? "help file (HTML Help)" : "help file (WinHelp)", Path(UiGetHelpFilePath(ctx)));
  Line("help language", Path(CtxInitHelpLanguageCode(ctx)));
  const WCHAR* picture = ResGetPictureDllPath(ctx);
  Line("picture library", picture ? Path(picture) : "(none: the model's library has no 8.3 name)");
  Line("printer name", Path(SysQueryPrinterName(printer, buf, kPathMax)));
  // The buffer still holds the printer name here. Clearing it keeps that name from showing up as
  // the driver name if the next call writes nothing.
  buf[0] = 0;
  Line("driver name", Path(SysGetPrinterDriverName(printer, buf, kPathMax)));
}

// A name of at most 31 characters into a 32-character field.
void PutName(WCHAR* field, const std::string& name, const std::string& what) {
  const std::u16string w = VxUtf8ToWide(name);
  // The length is counted in UTF-16 units after conversion, not in the UTF-8 bytes typed. The
  // limit of 31 leaves room for the terminator.
  if (w.empty() || w.size() > 31) Fail("font-subst: the " + what + " '" + Printable(name) + "' needs 1 to 31 characters");
  // Clearing the whole field supplies the terminator and leaves no old characters behind: "Arial"
  // fills 5 units and the other 27 are zero.
  std::memset(field, 0, 32 * sizeof(WCHAR));
  std::memcpy(field, w.data(), w.size() * sizeof(WCHAR));
}

// The context's table (items 10004, 10005) as records.
std::vector<FontTableRecord> ContextTable(DriverContext* ctx) {
  uint32_t size = 0;
  const auto* t = static_cast<const FontTableRecord*>(ItemGetBuffer(ctx, kItemQdmFontTable, &size));
  const uint64_t count = ItemGetValue(ctx, kItemQdmFontTableNum);
  // The count and the buffer are separate items, so they are checked against each other: a count
  // of 3 with a buffer that holds 2 records gives an empty table instead of a read past its end.
  if (!t || count * sizeof(FontTableRecord) > size) return {};
  // The records are copied, so the result outlives the item buffer, which FontSubst frees before
  // it stores the new one.
  return std::vector<FontTableRecord>(t, t + count);
}

void PrintTable(const char* title, const std::vector<FontTableRecord>& t) {
  std::printf("%s: %zu substitution%s\n", title, t.size(), t.size() == 1 ? "" : "s");
  for (size_t i = 0; i < t.size(); ++i)
    std::printf("  %2zu  %-32s -> %s\n", i + 1, Printable(U8(t[i].trueTypeName)).c_str(),
                Printable(U8(t[i].deviceName)).c_str());
}

// The default table is restored first, then the pairs are applied in the order given, and the
// result is saved once. With neither option the current table is not rewritten, only shown.
void FontSubst(const std::string& printer, const std::vector<std::string>& sets, bool restoreDefault) {
  HANDLE h = nullptr;
  DriverContext* ctx =
      OpenModelContext(VxUtf8ToWide(printer), &h, "font-subst: the printer's model could not be loaded");
  const ContextCloser closer{ctx, h};
  // As in the interface library: a table write replaces the previous one whole.
  CoreVariant v = CoreGetVariant();
  v.writeFontTables = UiStoreWriteFontTables;
  // Only one member of the copied variant was changed, so the others keep their values. This has
  // to come before the first store call below.
  CoreSetVariant(&v);
  // A failure here is only reported; the current table can still be shown and changed.
  if (!StoreEnsureDefaultFontTable(h, ctx)) std::printf("the default table could not be written\n");
  bool changed = false;
  if (restoreDefault) {
    if (!StoreLoadDefaultFontTable(h, ctx)) Fail("font-subst: the default table could not be read");
    // Marks the restored table for saving even when no pair follows.
    changed = true;
  }
  // Read after the restore, so that the pairs are applied on top of the default table.
  std::vector<FontTableRecord> table = ContextTable(ctx);
  for (const std::string& s : sets) {
    // The first '=' splits the pair, so a device name may contain one: "Arial=A=B" maps Arial to
    // "A=B". An empty name on either side is turned down by PutName.
    const size_t eq = s.find('=');
    if (eq == std::string::npos) Fail("font-subst: --set needs TRUETYPE=DEVICE, not '" + Printable(s) + "'");
    FontTableRecord r{};
    PutName(r.trueTypeName, s.substr(0, eq), "TrueType font");
    PutName(r.deviceName, s.substr(eq + 1), "device font");
    bool replaced = false;
    // The loop does not stop at the first match, so duplicates of a name are all replaced, each in
    // its place. Of two pairs for the same font the later wins: "Arial=X" and then "arial=Y" leave
    // "arial" mapped to Y.
    for (FontTableRecord& e : table)
      if (VxWideCompareI(e.trueTypeName, r.trueTypeName) == 0) {
        e = r;
        replaced = true;
      }
    if (!replaced) table.push_back(r);
    changed = true;
  }
  if (changed) {
    // The limit of 32767 is the largest count a signed 16-bit number holds, the type used for the
    // default table's count below.
    if (table.size() > 0x7FFF) Fail("font-subst: too many substitutions");
    const uint32_t size = static_cast<uint32_t>(table.size() * sizeof(FontTableRecord));
    // An empty table still asks for one byte, so that a null result can only mean a failed
    // allocation.
    void* block = SysAllocZero(size ? size : 1);
    if (!block) Fail("font-subst: out of memory");
    std::memcpy(block, table.data(), size);
    // The item holds a buffer id, not an address. The old buffer can go because the records being
    // stored live in the vector.
    ItemBufferFree(ctx, static_cast<uint32_t>(ItemGetValue(ctx, kItemQdmFontTable)));
    const uint32_t id = ItemBufferAdd(ctx, block, size);
    if (!id) Fail("font-subst: out of memory");
    // The count and the id must change together before the save, since the table is read through
    // both.
    ItemSetValue(ctx, kItemQdmFontTableNum, table.size());
    ItemSetValue(ctx, kItemQdmFontTable, id);
    if (!StoreSaveFontTables(h, ctx, 0))
      Fail("font-subst: not stored: " + ErrorText(GetLastError()) + " (only a user who may change the printer can)");
    std::printf("stored: the printer's table now has %zu substitution%s\n", table.size(), table.size() == 1 ? "" : "s");
  }
  PrintTable("current table", table);
  int16_t count = 0;
  std::vector<FontTableRecord> def;
  // A missing count, one of another size, or one that is zero or negative leaves the default table
  // empty.
  if (StoreGetPrinterDataExact(h, u"DefFontTableNum", &count, 2) == ERROR_SUCCESS && count > 0) {
    // The vector needs its full size first, because the records are read directly into its
    // storage.
    def.resize(static_cast<size_t>(count));
    if (StoreReadFontTables(h, def.data(), count, kFontTableDefault) != 0) std::printf("(the default table is damaged)\n");
  }
  PrintTable("default table", def);
}

void Register(CLI::App& app) {
  static std::string printer;
  static std::vector<std::string> sets;
  static bool restoreDefault = false;
  auto* c = app.add_subcommand("font-subst", "Show or change the printer's TrueType-to-device font substitutions");
  c->add_option("PRINTER", printer, "Printer name")->required();
  c->add_option("--set", sets, "TRUETYPE=DEVICE: substitute a device font for a TrueType font (repeatable)");
  c->add_flag("--default", restoreDefault, "Put the default table back first");
  c->callback([] { FontSubst(printer, sets, restoreDefault); });
}

CommandRegistrar reg(99, Register);

}  // namespace

// Runs every step even if an earlier one is refused, and returns false if at least one was. With
// show set, each outcome is printed.
bool PublishDriverFacts(HANDLE printer, DriverContext* ctx, bool show) {
  // A driver that names no help file has no help file name to write: that
  // step is left out rather than counted as refused.
  WCHAR help[kPathMax] = {};
  const bool hasHelp = SysGetDriverHelpFileName(ctx, help, kPathMax) != 0;
  struct Step {
    const char* what;
    // Negative means the step was left out, 0 refused, and anything else done. Only 0 makes the
    // overall result false, so a driver without a help file can still succeed.
    int ok;
  } steps[] = {
      {"driver file names", PdWriteDriverFileNames(printer, ctx)},
      {"printer name", PdWritePrinterName(printer)},
      {"driver name", PdWriteDriverName(printer)},
      {"help file name", hasHelp ? PdWriteHelpFileName(ctx) : -1},
      {"log file name and print-log defaults", PdWriteLogFileName(1, ctx)},
      {"default font table", StoreEnsureDefaultFontTable(printer, ctx)},
      {"administrator lock values", CtxIsRemotePrinter(ctx) ? 1 : PdWriteAdminLocks(printer, ctx)},
  };
  bool all = true;
  for (const Step& s : steps) {
    if (show) std::printf("%s %s\n", s.ok < 0 ? "not named by the driver:" : s.ok ? "written:" : "refused:", s.what);
    all = all && s.ok != 0;
  }
  return all;
}

void ShowDriverFacts(const std::string& printer, bool publish) {
  HANDLE h = nullptr;
  DriverContext* ctx =
      OpenModelContext(VxUtf8ToWide(printer), &h, "printer-data: the printer's model could not be loaded");
  const ContextCloser closer{ctx, h};
  // The overall result is not used: each step prints its own outcome, and the report follows even
  // after a refusal.
  if (publish) PublishDriverFacts(h, ctx, true);
  Show(h, ctx);
}

}  // namespace voxt
