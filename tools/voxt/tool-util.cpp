/*
 * Opens printers and driver contexts for the commands, turns names and numbers typed by the user
 * into items and values, and saves or lists the settings that result. A command usually opens a
 * context, takes a SettingsSnapshot, assigns settings, prints what differs from the snapshot and
 * then saves. Those steps share the context's DEVMODE block: assignments write to it, the listing
 * briefly exchanges it for the snapshot's copy, and the save functions write it out. Failures go
 * through Fail, which ends the command, so code after such a call relies on the checked condition.
 */
#include "tool-util.h"

#include "tool-texts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "command.h"
#include "file-path.h"
#include "core/model/datafile.h"
#include "core/model/item-find.h"
#include "core/model/item-option.h"
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/model/model-records.h"
#include "core/model/sys-services.h"
#include "core/settings/modules-profiles.h"
#include "core/settings/paths.h"
#include "core/settings/public-fields.h"
#include "core/settings/store.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/base.h"
#include "platform/crypt.h"
#include "platform/sheet-test.h"
#include "platform/spooler.h"
#include "tables/item-ids.h"

namespace voxt {

std::string U8(const WCHAR* s, const char* none) { return s && s[0] ? VxWideToUtf8(s) : std::string(none); }

std::string Shown(const char* s) {
  if (!s) return "-";
  std::string out = "\"";
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p; ++p) {
    // The quote and "<" are escaped although they are printable, so neither can be taken for the
    // closing quote or the start of an escape: a<b is shown as "a<3C>b".
    if (*p >= 0x20 && *p < 0x7F && *p != '"' && *p != '<') {
      out += static_cast<char>(*p);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "<%02X>", *p);
      out += hex;
    }
  }
  return out + "\"";
}

std::string SymbolName(int symbol) {
  const SymbolEntry* s = ItemFindSymbolByNumber(symbol);
  return s ? s->name : "symbol " + std::to_string(symbol);
}

namespace {

// The item under whose rows the names of an item's options stand: a list that
// another item shares is named once, under that item.
uint32_t NamingItem(uint32_t item) { return item == kItemWdmChapterTray ? kItemDmDefaultSource : item; }

}  // namespace

std::string OptionName(uint32_t item, uint64_t option) {
  // The item's own row comes first because the same option number can have different names under
  // different items.
  if (const OptionNameEntry* e = ItemFindOptionName(NamingItem(item), static_cast<uint32_t>(option)); e && e->name)
    return e->name;
  // Without a row for the item, the first named row with this number in either table is used,
  // whichever item it belongs to.
  for (const auto* t : {&kOptionNameTable1, &kOptionNameTable2})
    for (int i = 0; i < t->count; ++i)
      if (t->rows[i].option == option && t->rows[i].name) return t->rows[i].name;
  return "option " + std::to_string(option);
}

std::string ValueName(DriverContext* ctx, uint32_t item, uint64_t value) {
  // A stored value need not equal its option number, so it is converted through the item's list
  // before the name is looked up.
  return OptionName(item, ItemValueToOptionId(ctx, ItemFindById(ctx, item), value));
}

std::string KindText(uint16_t kind) {
  std::string s;
  switch (ModelKindMasked(kind)) {
    case kKindPickOne: s = "PickOne"; break;
    case kKindPickMany: s = "PickMany"; break;
    case kKindBoolean: s = "Boolean"; break;
    case kKindNumeric: s = "Numeric"; break;
    case kKindString: s = "String"; break;
    case kKindPickPage: s = "PickPage"; break;
    case kKindPickSlot: s = "PickSlot"; break;
    case kKindFontTbl: s = "FontTbl"; break;
    default: s = "none"; break;
  }
  if (kind & kKindIdentity) s += "|Identity";
  if (kind & kKindTypeUnknown) s += "|TypeUnknown";
  return s;
}

HANDLE OpenPrinterOrFail(const std::u16string& name) {
  HANDLE h = nullptr;
  // The handle is returned only after a successful open; both failures end in Fail.
  if (!OpenPrinterW(name.c_str(), &h, nullptr)) {
    if (GetLastError() == ERROR_INVALID_PRINTER_NAME)
      Fail("no printer named \"" + VxWideToUtf8(name) + "\" (voxt printers lists them)");
    Fail("cannot open the printer \"" + VxWideToUtf8(name) + "\" (error " + std::to_string(GetLastError()) + ")");
  }
  return h;
}

DriverContext* CreateContext(HANDLE printer) {
  DriverContext* ctx = CtxCreate(printer, printer, nullptr, kKindVoxtDrv);
  // The first call asks for the full context. If it gives none, mode 4 gives a context without a
  // model, so callers that need ctx->model must check it or use OpenModelContext.
  return ctx ? ctx : CtxCreateEx(printer, printer, nullptr, 4, kKindVoxtDrv, 0, nullptr);
}

DriverContext* OpenContext(const std::u16string& name, HANDLE* printer) {
  HANDLE h = OpenPrinterOrFail(name);
  DriverContext* ctx = CreateContext(h);
  if (!ctx) {
    // The caller has not been given the handle yet, so it has to be closed here before failing.
    // *printer is set only on success.
    ClosePrinter(h);
    Fail("cannot create a context for \"" + VxWideToUtf8(name) + "\"");
  }
  *printer = h;
  return ctx;
}

DriverContext* OpenBareContext(const std::u16string& name, HANDLE* printer) {
  HANDLE h = OpenPrinterOrFail(name);
  // Asks for mode 4 directly, so the context is bare even for a printer whose model could be
  // loaded.
  DriverContext* ctx = CtxCreateEx(h, h, nullptr, 4, kKindVoxtDrv, 0, nullptr);
  if (!ctx) {
    ClosePrinter(h);
    Fail("cannot create a context for \"" + VxWideToUtf8(name) + "\"");
  }
  *printer = h;
  return ctx;
}

DriverContext* OpenModelContext(const std::u16string& name, HANDLE* printer, const std::string& failure) {
  HANDLE h = OpenPrinterOrFail(name);
  DriverContext* ctx = CtxCreate(h, h, nullptr, kKindVoxtDrv);
  // There is no fall back to a bare context here: a context without a model is a failure as well.
  // CloseContext accepts the null context of the first case and still closes the printer.
  if (!ctx || !ctx->model) {
    CloseContext(ctx, h);
    Fail(failure);
  }
  *printer = h;
  return ctx;
}

void PrintWithContext(const std::string& printer, void (*print)(DriverContext* ctx)) {
  HANDLE h = nullptr;
  DriverContext* ctx = OpenContext(VxUtf8ToWide(printer), &h);
  print(ctx);
  CloseContext(ctx, h);
}

void CloseContext(DriverContext* ctx, HANDLE printer) {
  // The context was created on this printer handle, so it is destroyed while the handle is still
  // open.
  if (ctx) CtxDestroy(ctx, kCtxFreeNow);
  ClosePrinter(printer);
}

std::string ErrorText(DWORD error) {
  const std::string store = VxStoreLastProblem();
  switch (error) {
    case ERROR_ACCESS_DENIED:
      return "access denied (writing printer data needs an administrator: voxt platform set admin 1; a secret also "
             "needs the user's key file in the root's users folder to be the user's own, mode 0600)";
    case ERROR_FILE_NOT_FOUND: return "not found";
    case ERROR_PATH_NOT_FOUND: return "the folder does not exist";
    case ERROR_INVALID_PRINTER_NAME: return "no such printer";
    case ERROR_KEY_DELETED: return "the key was deleted";
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return "out of memory";
    case ERROR_DISK_FULL: return "the disk is full";
    case ERROR_WRITE_FAULT: return "the disk could not be written";
    case ERROR_READ_FAULT: return "the disk could not be read";
    case ERROR_SHARING_VIOLATION: return "the file is in use";
    case ERROR_INVALID_DATA: return "the stored data is damaged";
    case ERROR_CALL_NOT_IMPLEMENTED: return "not implemented yet";
    case ERROR_NO_UNICODE_TRANSLATION: return "the text cannot be converted in this code page";
    case ERROR_CANTOPEN: return "cannot open the store in " + Printable(VxGetRoot());
    case ERROR_CANTREAD: return store.empty() ? "the store could not be read" : store;
    case ERROR_CANTWRITE: return store.empty() ? "the store could not be written" : store;
    case ERROR_BUSY: return store.empty() ? "the store is busy in another process" : store;
    default: return "error " + std::to_string(error) + (store.empty() ? "" : " (" + store + ")");
  }
}

uint64_t ParseNumberOrFail(const std::string& text, uint64_t min, uint64_t max, const std::string& what) {
  uint64_t v = 0;
  // The largest 64-bit value, 18446744073709551615, has 20 digits, so a longer text is refused at
  // once, even if it only has leading zeros.
  bool ok = !text.empty() && text.size() <= 20 && text.find_first_not_of("0123456789") == std::string::npos;
  for (size_t i = 0; ok && i < text.size(); ++i) {
    const uint64_t d = static_cast<uint64_t>(text[i] - '0');
    // Compared before the digit is added. With max 65535, "65536" is refused at its last digit: v
    // is 6553 and (65535 - 6) / 10 is 6552.
    ok = v <= (max - d) / 10;
    v = v * 10 + d;
  }
  if (!ok || v < min || v > max)
    Fail(what + " '" + Printable(text) + "' is not a number from " + std::to_string(min) + " to " +
             std::to_string(max),
         kExitUsage);
  return v;
}

void ShowPageProgress(const char* what, uint64_t page, uint64_t pages) {
  // Tested once and kept for the life of the process, so the later pages of a long job do not ask
  // again.
  static const bool terminal = isatty(STDERR_FILENO) == 1;
  if (terminal)
    std::fprintf(stderr, "voxt: %s page %llu of %llu\n", what, static_cast<unsigned long long>(page),
                 static_cast<unsigned long long>(pages));
}

uint32_t ParseItemOrFail(DriverContext* ctx, const std::string& text) {
  uint32_t item = 0;
  // A text of digits only is taken as an item number and is not tried as a name. Item 0 is
  // refused, which leaves 0 free to mean "not found yet" below.
  if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos)
    item = static_cast<uint32_t>(ParseNumberOrFail(text, 1, 0xFFFF, "item"));
  else if (const SymbolEntry* e = ItemFindSymbolByName(text.c_str())) item = e->item;
  // Runs only while no item is known and stops at the first row whose name matches exactly, case
  // included.
  for (int16_t i = 0; item == 0 && ctx->items.rows && i < ctx->items.count; ++i) {
    const WCHAR* name = ItemGetName(ctx, static_cast<uint32_t>(ctx->items.rows[i].item));
    if (name && VxWideToUtf8(name) == text) item = static_cast<uint32_t>(ctx->items.rows[i].item);
  }
  // A number in range or a known symbol may still name an item this context does not have, so each
  // way of finding it ends with this check.
  if (item == 0 || !ItemFindById(ctx, item))
    Fail("no setting \"" + Printable(text) + "\" (give an item number, item name or symbol name)");
  return item;
}

void AssignSettingOrFail(DriverContext* ctx, const std::string& arg, const char* command) {
  const std::string name = command;
  // The first "=" divides the argument, so the value may contain more of them: "A=b=c" sets A to
  // "b=c".
  const size_t eq = arg.find('=');
  if (eq == std::string::npos || eq == 0) Fail(name + ": \"" + Printable(arg) + "\" is not NAME=VALUE");
  const uint32_t item = ParseItemOrFail(ctx, arg.substr(0, eq));
  ItemRecord* record = ItemFindById(ctx, item);
  if (!record) Fail(name + ": no setting " + Printable(arg.substr(0, eq)));
  const std::string value = arg.substr(eq + 1);
  char* end = nullptr;
  const long long number = std::strtoll(value.c_str(), &end, 10);
  // The value is a number only if strtoll used all of it: "12" is set as a value, while "12 mm"
  // and an empty value are written as text. A minus sign is accepted, and "-1" is passed on as the
  // 64-bit pattern with all bits set.
  if (!value.empty() && end && *end == 0)
    ItemSetValue(ctx, item, static_cast<uint64_t>(number));
  else if (!ItemWriteText(ctx, record, VxUtf8ToWide(value).c_str()))
    Fail(name + ": setting " + Printable(arg.substr(0, eq)) + " takes no text");
}

// Copies the whole block, so later changes to the context do not reach the snapshot. Without a
// context or DEVMODE the pointer stays null, and PrintChangedItems then reports no changes.
SettingsSnapshot::SettingsSnapshot(const DriverContext* ctx)
    : devmode(ctx && ctx->devmode ? std::make_unique<DriverDevmode>(*ctx->devmode) : nullptr) {}

namespace {

// A setting's value: its text, or its number (option name added when shown).
struct ItemShown {
  // Only one of text and value is filled, as isText says; comparisons must look at that one.
  std::string text;
  uint64_t value = 0;
  bool isText = false;
};

ItemShown ReadShown(DriverContext* ctx, const ItemRecord* r) {
  ItemShown s;
  const uint32_t type = ItemGetType(r);
  s.isText = ItemTypeIsNarrowText(type) || ItemTypeIsWideText(type);
  if (s.isText) {
    WCHAR text[1100] = {};
    ItemReadText(ctx, r, text, 1100);
    s.text = VxWideToUtf8(text);
  } else {
    s.value = ItemReadValue(ctx, r);
  }
  return s;
}

// Option names follow the list in force, so they are taken with the settings
// they belong to.
std::string ShownText(DriverContext* ctx, const ItemRecord* r, const ItemShown& s) {
  if (s.isText) return "\"" + s.text + "\"";
  std::string t = std::to_string(s.value);
  if (ItemValueHasOptionId(ctx, r, s.value))
    t += " (" + ValueName(ctx, static_cast<uint32_t>(r->item), s.value) + ")";
  return t;
}

}  // namespace

int32_t ShownCount(int32_t stored, int32_t max, const char* key) {
  if (stored >= 0 && stored <= max) return stored;
  // A negative count becomes 0 and one that is too large becomes max: with max 10, a stored -1
  // shows 0 entries and a stored 300 shows 10.
  const int32_t shown = stored < 0 ? 0 : max;
  std::printf("%s %d is out of range (at most %d); %d shown\n", key, stored, max, shown);
  return shown;
}

int32_t ShownProfileCount(DriverContext* ctx) {
  // The stored maximum is clamped first, because ShownCount takes max as a sound upper bound and
  // could otherwise return a negative or overlong count.
  return ShownCount(CmmReadCount(ctx), std::clamp(CmmReadMax(ctx), 0, kCmmMaxDefault), "CmmCount");
}

bool ReadHostFile(const std::string& path, std::string* bytes, uint64_t limit) {
  bytes->clear();
  // O_NONBLOCK keeps the open itself from waiting on a FIFO that has no writer. The type is then
  // checked on the open descriptor, so the file tested is the file read.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) <= limit;
  // Only the open needed the flag; a regular file is read in the ordinary blocking way.
  if (ok) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  char buf[65536];
  while (ok) {
    const ssize_t n = read(fd, buf, sizeof buf);
    // A read interrupted by a signal is repeated and not taken for an error or the end of the
    // file.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    bytes->append(buf, static_cast<size_t>(n));
    // Checked again after each block because the file can grow after fstat. On failure *bytes may
    // hold the part already read, so callers must go by the result.
    ok = bytes->size() <= limit;
  }
  close(fd);
  return ok;
}

namespace {

// An item's catalogue name, else its symbol's name (the private flags have no
// name of their own), else "?".
std::string ItemShownName(const ItemRecord* r) {
  if (r && r->info && r->info->name) return U8(r->info->name, "?");
  if (r && r->symbol)
    if (const SymbolEntry* s = ItemFindSymbolByNumber(static_cast<int32_t>(r->symbol))) return s->name;
  return "?";
}

}  // namespace

int PrintChangedItems(DriverContext* ctx, const SettingsSnapshot& before) {
  if (!ctx || !ctx->devmode || !before.devmode) return 0;
  int changed = 0;
  for (int16_t i = 0; i < ctx->items.count; ++i) {
    const ItemRecord* r = &ctx->items.rows[i];
    const uint32_t type = ItemGetType(r);
    // The font lists are named by buffer ids, new at every load: an id is no setting.
    if (r->item == kItemQdmFontTable || r->item == kItemQdmDeviceFont || r->item == kItemQdmOptionFont) continue;
    // Items without an area, or of a type ReadShown is not meant for, are passed over. Secret
    // items are let through whatever their type, so that a change to one is still noticed.
    if (!ItemGetArea(r) || !(ItemTypeIsNumber(type) || ItemTypeIsBit(type) || ItemTypeIsNarrowText(type) ||
                             ItemTypeIsWideText(type) || StoreIsSecretItem(r)))
      continue;
    // The same reads over the copy taken before.
    const ItemShown now = ReadShown(ctx, r);
    // ReadShown and ShownText read through ctx->devmode, so the snapshot's block is put in its
    // place for the old value and its text. The snapshot keeps ownership. The context's own
    // pointer must be back before the new text is made and before the context is destroyed.
    DriverDevmode* keep = ctx->devmode;
    ctx->devmode = before.devmode.get();
    const ItemShown was = ReadShown(ctx, r);
    const std::string wasText = ShownText(ctx, r, was);
    ctx->devmode = keep;
    // Compares the stored text or number, not the wording shown. An option whose name changed with
    // its list but whose number did not is therefore not listed.
    if (now.isText ? now.text == was.text : now.value == was.value) continue;
    const std::string name = ItemShownName(r);
    // The private flags record the session (a device answer applied, the
    // caller, the system), never a choice of the user: shown, not counted.
    if (r->item >= kItemQdmBQInstalled && r->item <= kItemQdmBidiFunc) {
      std::printf("  %-6u %-34s %s -> %s (session flag)\n", static_cast<unsigned>(r->item), name.c_str(),
                  wasText.c_str(), ShownText(ctx, r, now).c_str());
      continue;
    }
    // A changed secret is counted like other settings, but neither its old nor its new value is
    // printed.
    if (StoreIsSecretItem(r))
      std::printf("  %-6u %s (secret, not shown)\n", static_cast<unsigned>(r->item), name.c_str());
    else
      std::printf("  %-6u %-34s %s -> %s\n", static_cast<unsigned>(r->item), name.c_str(), wasText.c_str(),
                  ShownText(ctx, r, now).c_str());
    ++changed;
  }
  return changed;
}

void SaveSettingsOrFail(DriverContext* ctx, HANDLE printer, const std::string& command) {
  // A fresh root has no folder for the settings ini yet.
  const std::u16string path = IniGetSettingsPath(ctx);
  const size_t slash = path.rfind(u'\\');
  // In "C:\x.ini" the last backslash is at index 2 and the folder is the drive's root, so there is
  // nothing to make. The result is ignored because the folder usually exists already; if it could
  // not be made, the write below reports the failure.
  if (slash != std::u16string::npos && slash > 2) CreateDirectoryW(path.substr(0, slash).c_str(), nullptr);
  // Clears what earlier calls left behind, since the last error is read after the saves to explain
  // a failure.
  SetLastError(ERROR_SUCCESS);
  VxKeyFileProblemClear();  // a refusal while loading is not this save's cause
  VxProfileWriteProblemClear();
  const int device = StoreSaveArea(printer, ctx, 2, kStoreSaveAll);
  // Taken at once, before the document save can replace the last error with its own.
  DWORD error = device ? ERROR_SUCCESS : GetLastError();
  // The document items are saved even when the device items failed, so one refusal does not hold
  // back the rest. If both fail, the device save's code is the one kept, unless it was
  // ERROR_SUCCESS.
  const int document = StoreSaveDocumentItems(printer, ctx);
  if (document == 0 && error == ERROR_SUCCESS) error = GetLastError();
  // A secret that could not be sealed, or an ini file that could not be
  // written, says why in words: a read-only settings ini is refused with the
  // same code as a missing right, and the last error may be that of whatever
  // value was written after it.
  const std::string key = VxKeyFileProblem(), ini = VxProfileWriteProblem();
  // The results of the two saves decide whether the command fails; the recorded problems only
  // choose the words. A key problem is named first, then an ini problem, then the error code.
  if (!device || !document)
    Fail(command + ": a value could not be written: " +
         (!key.empty() ? "a secret cannot be sealed: " + Printable(key)
                       : !ini.empty() ? Printable(ini) : ErrorText(error)));
  // Nothing needed the key this time, but a key file others may read is never
  // used: say so now rather than at the first secret. Its mode is left for the
  // user to mend (or the key replaced), since others may already hold it.
  if (const std::string bad = VxKeyFileCheck(); !bad.empty())
    std::fprintf(stderr, "voxt: warning: %s; secrets cannot be sealed or opened with it\n", Printable(bad).c_str());
}

std::u16string FileDisplayName(const std::u16string& file) {
  const size_t slash = file.find_last_of(u"\\/");
  std::u16string name = slash == std::u16string::npos ? file : file.substr(slash + 1);
  const size_t dot = name.rfind(u'.');
  // Only the last extension is removed, so "Draft.two.ini" becomes "Draft.two". A name whose only
  // dot is its first character, such as ".ini", is kept whole and does not become empty.
  if (dot != std::u16string::npos && dot > 0) name.resize(dot);
  return name;
}

void PrintMessages(size_t seen) {
  // Starts at the caller's index, so boxes logged before its own work are not repeated; an index
  // at or past the end prints nothing.
  const auto boxes = VxMsgBoxLog();
  for (size_t i = seen; i < boxes.size(); ++i) {
    std::string text = VxWideToUtf8(boxes[i].text);
    for (char& c : text)
      if (c == '\n') c = ' ';
    std::printf("message: %s\n", Printable(text).c_str());
  }
}

namespace {

// Collation as the driver's output DEVMODE carries it: offered where sorting
// can be on, and on exactly when the sort setting is, so a stored default
// agrees with what the next sheet or merge makes of it.
void SetCollateAsOutput(DriverContext* ctx) {
  BYTE* dm = ctx->devmode->bytes;
  const bool available = DmIsCollateAvailable(ctx) != 0;
  // Only the low 16 bits of the sort setting say whether it is on.
  const bool on = (ItemGetValue(ctx, kItemQdmFuncSelectSort) & 0xFFFF) != 0;
  const uint32_t fields = DmReadFields(dm);
  // The DM_COLLATE bit says whether the collate field counts; the other field bits are kept. With
  // collation available and sorting off, the bit is set and the field is 0, which is an explicit
  // "off".
  DmWriteFields(dm, available ? fields | DM_COLLATE : fields & ~static_cast<uint32_t>(DM_COLLATE));
  DmWriteShort(dm, kDmOffCollate, available && on ? 1 : 0);
}

}  // namespace

void SaveAsPrinterDefaultOrFail(DriverContext* ctx, HANDLE printer, const std::string& command) {
  // Must come before both writes, because it changes the DEVMODE that they save.
  SetCollateAsOutput(ctx);
  SaveSettingsOrFail(ctx, printer, command);
  // The document settings travel in the DEVMODE.
  PRINTER_INFO_8W info{reinterpret_cast<DEVMODEW*>(ctx->devmode->bytes)};
  // Level 8 sets the printer's global default DEVMODE, not the one of a single user. It is written
  // last, so a failed settings save leaves the old default in place.
  if (!SetPrinterW(printer, 8, reinterpret_cast<LPBYTE>(&info), 0))
    Fail(command + ": the printer's default DEVMODE could not be written (error " + std::to_string(GetLastError()) + ")");
  std::printf("saved: the printer's default DEVMODE, its printer data and settings ini\n");
}

std::u16string PrinterDataFile(const std::string& printer) {
  HANDLE h = OpenPrinterOrFail(VxUtf8ToWide(printer));
  WCHAR* path = ModelGetDataFilePath(h);
  ClosePrinter(h);
  // The path is copied before its buffer is released with SysFree; only the copy is used
  // afterwards.
  std::u16string out(VxView(path));
  SysFree(path);
  if (out.empty()) Fail("the driver of \"" + printer + "\" names no data file");
  return out;
}

std::string ResolveDataFile(const char* command, const std::string& file, const std::string& printer,
                            std::u16string* rootPath) {
  // The two tests are equal when both arguments are given and when neither is, and both cases are
  // usage errors.
  if (file.empty() == printer.empty())
    Fail(std::string("model ") + command + " needs a PRINTER or --file FILE (one of them)", 2);
  // For a host path *rootPath is left as it was; callers tell the two cases apart by whether the
  // returned string is empty.
  if (!file.empty() && !IsWindowsFormPath(file)) return file;
  *rootPath = printer.empty() ? VxUtf8ToWide(file) : PrinterDataFile(printer);
  return std::string();
}

void PrintParseNotes(const ModelParseReport& r, const std::string& what) {
  // Notes that found no memory are enough to print the report, so a parse that could not record a
  // single note does not look like one without problems.
  if (!r.noteCount && !r.notesLost) return;
  std::printf("notes: %u statement(s) refused, %u malformed, %u entries or fields left out\n", r.refused, r.malformed,
              r.leftOut);
  for (const ModelParseNote* n = r.notes; n; n = n->next)
    std::printf("  %s:%u: *%s: %s\n", what.c_str(), n->line, n->keyword, n->text);
  if (r.notesLost) std::printf("  (%u more notes found no memory)\n", r.notesLost);
}

}  // namespace voxt
