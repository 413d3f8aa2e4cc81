// Value checks of the status handlers.
#include "query/api/value-checks.h"

#include <cstring>

#include "core/model/devmode-private.h"
#include "core/model/dialog-find.h"
#include "core/model/item-find.h"
#include "core/model/item.h"
#include "core/model/model-query.h"
#include "core/model/caps.h"
#include "core/model/context-modules.h"
#include "core/model/image.h"
#include "core/model/res-strings.h"
#include "core/model/rule-engine.h"
#include "core/settings/ini.h"
#include "core/settings/jobinfo.h"
#include "core/settings/paper-geometry.h"
#include "core/settings/paths.h"
#include "core/settings/store.h"
#include "platform/base.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/lfile.h"
#include "platform/window.h"
#include "query/api/shared-tables.h"
#include "tables/item-ids.h"

namespace {

// Model node kind of a pick-one list.
constexpr uint16_t kNodeKindPickOne = 1;

// Lead bytes are those of the system ANSI code page, the same one ApiNarrowToWide converts with,
// so both split a text into characters alike.
bool IsLead(char c) { return IsDBCSLeadByte(static_cast<BYTE>(c)) != 0; }

// Whether a single-byte character of `text` satisfies `match`; both bytes of a
// double-byte character are passed over, and a lead byte at the end ends the
// walk.
template <class Match>
bool AnySingleByteChar(const char* text, Match match) {
  // A trail byte can have the value of an ASCII character: in code page 932 the pair 0x83 0x5C
  // ends in the code of a backslash. Testing it alone would refuse a valid name.
  for (const char* p = text; *p; ++p) {
    if (IsLead(*p)) {
      // Stepping over a missing trail byte would land on the terminator, and the loop's own
      // increment would then carry the walk past the end of the text.
      if (!p[1]) break;
      ++p;
      continue;
    }
    if (match(*p)) return true;
  }
  return false;
}

// `c` must not be 0, because strchr also finds the terminator of its list; AnySingleByteChar stops
// before passing one.
bool IsForbiddenPathChar(char c, int backslashAllowed) {
  if (c == '\\') return !backslashAllowed;
  return std::strchr("/:;,*?\"<>|", c) != nullptr;
}

// Fixed ASCII ranges keep the answer independent of the locale; a byte of 0x80 or more is refused.
bool IsAsciiAlnum(char c) {
  auto b = static_cast<unsigned char>(c);
  return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}

// `a` is counted and needs no terminator, `b` is terminated. Only A to Z are folded, so "QPO" with
// n = 3 equals "qpo".
bool EqualsNoCase(const char* a, uint32_t n, const char* b) {
  if (std::strlen(b) != n) return false;
  for (uint32_t i = 0; i < n; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

bool EqualsNoCaseW(const WCHAR* a, uint32_t n, const char16_t* b) {
  uint32_t i = 0;
  for (; i < n && b[i]; ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x - u'A' + u'a');
    if (y >= u'A' && y <= u'Z') y = static_cast<char16_t>(y - u'A' + u'a');
    if (x != y) return false;
  }
  // Both ends must be reached together: "qp" stops with 'o' left in `b`, and "qpox" stops at i = 3
  // with n = 4, so neither equals "qpo".
  return i == n && !b[i];
}

// Whether some dialog (or the one given) has a control for the node's symbol.
bool HasControlFor(DriverContext* ctx, int16_t symbol, const DialogRecord* only) {
  // A given dialog limits the search to itself; there is no fallback to the others.
  if (only) return CtxFindControlBySymbol(ctx, only, symbol) != nullptr;
  for (int i = 0; i < ctx->dialogs.count; ++i)
    if (CtxFindControlBySymbol(ctx, &ctx->dialogs.rows[i], symbol)) return true;
  return false;
}

int ItemShown(DriverContext* ctx, uint32_t item, const DialogRecord* only) {
  // A larger id would be cut by the 16-bit cast below and name another item: 0x10005 would become
  // 5.
  if (!ctx || item > 0xFFFF) return 0;
  const ModelNode* node = ModelFindNode(static_cast<uint16_t>(item), ctx);
  if (!node) return 0;
  ModelNode n = ModelReadNode(node);
  if (!HasControlFor(ctx, n.symbol, only)) return 0;
  // The rules are asked about option 0, and any non-zero answer counts as hidden.
  return RuleIsOptionHidden(node, 0, ctx) ? 0 : 1;
}

// The caller must close the handle before deleting the file, since the share mode does not allow
// deletion while it is open.
HANDLE CreateProbe(const WCHAR* path) {
  // Made only when nothing is there, so a file that appears meanwhile is
  // never truncated and only what this call made is deleted.
  return CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

}  // namespace

// `capacity` counts WCHARs with the terminator. A text that does not fit fails as a whole and
// leaves `out` empty, never cut short. An empty text succeeds, so a caller that needs content
// tests out[0] itself, as ApiProbeOutputFile does.
int ApiNarrowToWide(const char* text, WCHAR* out, int capacity) {
  if (!text || !out || capacity < 1) return 0;
  if (!*text) {
    out[0] = 0;
    return 1;
  }
  int n = MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, text, -1, out, capacity);
  if (n <= 0) {
    out[0] = 0;
    return 0;
  }
  return 1;
}

// An empty text passes, null does not.
int ApiIsAlphanumeric(const char* text) {
  if (!text) return 0;
  for (; *text; ++text)
    if (!IsAsciiAlnum(*text)) return 0;
  return 1;
}

int ApiIsValidPathText(const char* text, int backslashAllowed) {
  if (!text) return 0;
  return AnySingleByteChar(text, [&](char c) { return IsForbiddenPathChar(c, backslashAllowed); }) ? 0 : 1;
}

int ApiIsValidFileName(const char* text) { return ApiIsValidPathText(text, 0); }

int ApiIsValidPath(const char* text) {
  if (!text) return 0;
  // The drive's colon would fail the character test, so "C:\jobs" is checked as "\jobs"; a further
  // colon is still refused.
  if (text[0] && text[1] == ':') text += 2;
  return ApiIsValidPathText(text, 1);
}

// The result points into the caller's text. A path ending in a backslash gives an empty name, not
// null.
const char* ApiFindFileName(const char* path) {
  if (!path) return nullptr;
  const char* slash = std::strrchr(path, '\\');
  return slash ? slash + 1 : path;
}

// With no extension the result is `path` itself and the length 0, so callers must go by the
// length. Only a dot after the last backslash counts: "C:\v1.2\job" has no extension, and neither
// has a bare "job.qpo", which holds no backslash.
const char* ApiFindExtension(const char* path, uint32_t* length) {
  if (length) *length = 0;
  if (!path) return nullptr;
  const char* slash = std::strrchr(path, '\\');
  if (!slash || !slash[1]) return path;
  const char* dot = std::strrchr(slash + 1, '.');
  if (!dot) return path;
  if (length) *length = static_cast<uint32_t>(std::strlen(dot + 1));
  return dot + 1;
}

int ApiIsOutputFilePath(const char* path) {
  if (!ApiIsValidPath(path)) return 0;
  // ApiIsValidPath has already refused null. A backslash is required, so "C:\out\a.qpo" passes
  // while "a.qpo" alone does not.
  const char* slash = std::strrchr(path, '\\');
  if (!slash || !ApiIsValidFileName(slash + 1)) return 0;
  uint32_t n = 0;
  const char* ext = ApiFindExtension(path, &n);
  return n > 0 && EqualsNoCase(ext, n, "qpo") ? 1 : 0;
}

int ApiHasChar(const char* text, char byte) {
  if (!text) return 0;
  return AnySingleByteChar(text, [&](char c) { return c == byte; }) ? 1 : 0;
}

int ApiIsPlainDuplexType(uint32_t bindingType) { return bindingType >= 1 && bindingType <= 3 ? 1 : 0; }

int ApiIsTerminalServer(const DriverContext* ctx) { return ctx && CtxGetDmTSE(ctx) ? 1 : 0; }

int ApiIsTerminalServerUser(const DriverContext* ctx) {
  // The first test also covers a null context, so CtxGetDmAdmin is not reached with one.
  return ApiIsTerminalServer(ctx) && !CtxGetDmAdmin(ctx) ? 1 : 0;
}

int ApiIsItemShown(DriverContext* ctx, uint32_t item) { return ItemShown(ctx, item, nullptr); }

int ApiIsItemShownInDialog(DriverContext* ctx, uint32_t item, int32_t dialogId) {
  const DialogRecord* dialog = ctx ? CtxFindDialog(ctx, dialogId) : nullptr;
  // An unknown dialog must end here: passing null on to ItemShown would search all dialogs
  // instead.
  return dialog ? ItemShown(ctx, item, dialog) : 0;
}

// ApiIsControlUsable: a symbol without rules (-1) counts as hidden and
// disabled, as any non-zero answer does.
int ApiIsControlUsable(DriverContext* ctx, int32_t dialogId, int32_t controlId, uint32_t flags) {
  const DialogRecord* dialog = ctx ? CtxFindDialog(ctx, dialogId) : nullptr;
  const ControlRecord* control = dialog ? CtxFindControlById(ctx, dialog, controlId) : nullptr;
  // A control without a symbol counts as not usable, whatever the flags ask.
  if (!control || !control->symbol) return 0;
  auto symbol = static_cast<uint16_t>(control->symbol);
  if ((flags & kUsableNotHidden) && RuleIsHiddenBySymbol(symbol, 0, ctx)) return 0;
  if ((flags & kUsableNotDisabled) && RuleIsDisabledBySymbol(symbol, 0, ctx)) return 0;
  return 1;
}

int ApiIsOptionUsable(DriverContext* ctx, uint32_t item, uint16_t option, uint32_t flags) {
  if (!ctx || item > 0xFFFF || !CapIsItemAvailable(ctx, 0, static_cast<uint16_t>(item))) return 0;
  const ModelNode* node = ApiFindItemNode(item, ctx);
  if (!node) return 0;
  // Only an answer of exactly 1 rules the option out, unlike in ApiIsControlUsable, where any
  // non-zero answer does.
  if ((flags & kUsableNotHidden) && RuleIsOptionHidden(node, option, ctx) == 1) return 0;
  if ((flags & kUsableNotDisabled) && RuleIsOptionDisabled(node, option, ctx) == 1) return 0;
  return 1;
}

// Walks the item's options and compares each one's named value with `value`. The result is the
// option's number, not its place in the list, and 0 stands for no match.
uint16_t ApiFindOptionByValue(DriverContext* ctx, uint32_t item, uint32_t value) {
  if (!ctx || item > 0xFFFF || !ApiFindItemNode(item, ctx)) return 0;
  auto id = static_cast<uint16_t>(item);
  uint16_t kind = ModelGetNodeKind(id, ctx);
  int32_t count = ModelCountOptions(id, ctx);
  auto* o = static_cast<const ModelOption*>(ModelGetOptions(id, ctx, nullptr));
  if (kind != kNodeKindPickOne || count <= 0 || !o) return 0;
  for (int32_t i = 0; i < count && o; ++i) {
    ModelOption option = ModelReadOption(o, kind);
    const OptionNameEntry* entry = ItemFindOptionName(item, static_cast<uint32_t>(option.number));
    // An option without a name entry ends the search; the options after it are not tried.
    if (!entry) return 0;
    if (entry->valueFlag && entry->value == value) return static_cast<uint16_t>(option.number);
    o = option.next;
  }
  return 0;
}

// Kinds 2 and 3 are the image and overlay watermarks of status 16; any other kind is refused. The
// path must be absolute and fit kApiPathMax characters.
int ApiCheckWatermarkFile(DriverContext*, uint32_t kind, const char* path) {
  WCHAR wide[kApiPathMax + 1];
  if (!ApiNarrowToWide(path, wide, kApiPathMax + 1) || !PathIsAbsolute(wide)) return 0;
  if (kind == 2) {
    // Preset so that a handle is closed only if the opener stored one.
    HFILE file = HFILE_ERROR;
    if (!SysOpenBitmapFile(wide, &file)) return 0;
    if (file != HFILE_ERROR) _lclose(file);
    return 1;
  }
  if (kind == 3) {
    if (!FileExists(wide)) return 0;
    uint32_t n = 0;
    const WCHAR* ext = PathFindExtension(wide, &n);
    // With n = 0 the comparison fails, so a file without an extension is refused too.
    return ext && EqualsNoCaseW(ext, n, u"qpo") ? 1 : 0;
  }
  return 0;
}

// ApiProbeOutputFile: one missing folder level is made for the probe and
// removed again.
int ApiProbeOutputFile(const char* path, char* fullPath) {
  WCHAR wide[kApiPathMax + 1];
  if (!path || !ApiNarrowToWide(path, wide, kApiPathMax + 1) || !wide[0]) return 0;
  // A path that already exists is accepted without being opened; the probe runs only when the
  // attributes cannot be read.
  if (GetFileAttributesW(wide) == INVALID_FILE_ATTRIBUTES) {
    HANDLE h = CreateProbe(wide);
    if (h != INVALID_HANDLE_VALUE) {
      CloseHandle(h);
      DeleteFileW(wide);
    } else {
      // The error must be read before any other system call can replace it. Only a missing file or
      // folder leads on to making the folder; a refusal such as access denied ends the probe.
      DWORD e = GetLastError();
      if (e != ERROR_FILE_NOT_FOUND && e != ERROR_PATH_NOT_FOUND) return 0;
      WCHAR folder[kApiPathMax + 1];
      // The cut is made in a copy, because `wide` is needed whole for the second probe and the
      // result.
      std::memcpy(folder, wide, sizeof folder);
      const WCHAR* name = PathFindFileName(folder);
      // A name at the very start means there is no folder part, and the index below would fall
      // before the buffer.
      if (!name || name == folder) return 0;
      // For "C:\a\b.qpo" the name starts at 5, so the backslash at 4 is overwritten and "C:\a"
      // remains.
      folder[name - folder - 1] = 0;
      if (!CreateDirectoryW(folder, nullptr)) return 0;
      h = CreateProbe(wide);
      if (h == INVALID_HANDLE_VALUE) {
        RemoveDirectoryW(folder);
        return 0;
      }
      // The order matters: the handle is closed so the file can be deleted, and the folder can be
      // removed only once it is empty.
      CloseHandle(h);
      DeleteFileW(wide);
      RemoveDirectoryW(folder);
    }
  }
  // `fullPath` must hold kApiPathMax bytes. It receives the path as given, converted back to
  // narrow text; if that fails it is left empty and the call still returns 1.
  if (fullPath) {
    fullPath[0] = 0;
    int n = WideCharToMultiByte(CP_ACP, 0, wide, -1, fullPath, kApiPathMax, nullptr, nullptr);
    if (n <= 0) fullPath[0] = 0;
  }
  return 1;
}

uint32_t ApiLoadCredentials(DriverContext* ctx, uint32_t mask) { return ctx ? JobInfoTryGetValues(ctx, mask) : 0; }
uint32_t ApiStoreCredential(DriverContext* ctx, uint32_t bit) { return ctx ? JobInfoTryPutValues(ctx, bit) : 0; }

int ApiRecomputePaperGeometry(DriverContext* ctx) {
  DriverDevmode* dm = CtxGetDevmode(ctx);
  if (!dm) return 0;
  DmSyncPrintQualityFromResolution(dm, ctx);
  DWORD fields = 0;
  std::memcpy(&fields, dm->bytes + offsetof(DEVMODEW, dmFields), sizeof fields);
  // Both bits are needed for a custom size; with only the length or only the width set, the
  // geometry comes from dmPaperSize.
  if ((fields & (DM_PAPERLENGTH | DM_PAPERWIDTH)) == (DM_PAPERLENGTH | DM_PAPERWIDTH)) {
    DmComputeCustomPaperGeometry(dm, ctx);
  } else {
    SHORT paper = 0;
    std::memcpy(&paper, dm->bytes + offsetof(DEVMODEW, dmPaperSize), sizeof paper);
    DmComputeSrcPaperGeometry(static_cast<uint16_t>(paper), kItemDmPaperSize, ctx, dm);
  }
  DmComputeOutPaperGeometry(static_cast<uint16_t>(ItemGetValue(ctx, kItemQdmOutPaperSize)), kItemQdmOutPaperSize, ctx,
                            dm);
  return 0;
}

// Lends the record another key and a 16-bit type, with its size and area kept, just for the one
// store call. Nothing else may use the record meanwhile.
void ApiSaveActionWord(HANDLE printer, DriverContext* ctx, ItemRecord* record, const WCHAR* iniPath) {
  if (!record) return;
  const WCHAR* key = record->key;
  const uint64_t layout = record->layout;
  record->key = kApiActionWordKey;
  record->layout = ItemLayout(ItemGetSize(record), kItemU16, ItemGetArea(record));
  StoreWriteItem(printer, ctx, record, iniPath);
  // The record outlives this call, so its own key and layout must come back before returning.
  record->key = key;
  record->layout = layout;
}

namespace {

// Whether the node's own alert list holds an alert with the message key.
bool NodeHasAlert(const ModelNode* node, uint16_t key) {
  const RuleSet* rules = ModelReadNode(node).rules;
  if (!rules) return false;
  const auto* a = reinterpret_cast<const AlertEntry*>(ImageLoad<RuleSet>(rules).alertRef);
  for (; a; a = ImageLoad<AlertEntry>(a).next)
    if (ImageLoad<AlertEntry>(a).message == key) return true;
  return false;
}

}  // namespace

// Mode 1 tests the alert as if the item held `value`; other modes test the item's present value
// and ignore `value`.
int ApiProbeAlert(DriverContext* ctx, uint32_t item, uint32_t stringId, uint64_t value, int32_t mode) {
  if (!ctx || item > 0xFFFF) return 0;
  uint64_t kept = 0;
  if (mode == 1) {
    kept = ItemGetValue(ctx, item);
    ItemSetValue(ctx, item, value);
  }
  int found = 0;
  if (const ModelNode* node = ModelFindNode(static_cast<uint16_t>(item), ctx)) {
    // The active alert is read while the trial value is still in place. It counts only if it is in
    // the node's own list and its message has the wanted string id.
    uint16_t key = RuleGetActiveAlert(node, ctx);
    const MessageEntry* message = key ? ResFindMessage(ctx, key) : nullptr;
    found = key && NodeHasAlert(node, key) && message && message->stringId == stringId ? 1 : 0;
  }
  // No path returns between the trial write and this line, so the item always gets its value back.
  if (mode == 1) ItemSetValue(ctx, item, kept);
  return found;
}

void ApiPaperSyncOrDispatch(DriverContext* ctx, uint32_t command) {
  if (!ctx) return;
  if (command == 1)
    PaperSyncAfterChange(ctx, 1);
  else
    CtxDispatchCommand(ctx, static_cast<int16_t>(command));
}

namespace {

// What one font test looks for and whether it was found: the callback's data,
// so two threads testing fonts never see each other's answer.
struct FontSearch {
  // Borrowed from the caller; the enumeration finishes before ApiIsFontInstalled returns, so the
  // pointer stays valid.
  const char* faceName;
  int found;
};

// ApiFontEnumProc: TrueType families only, no vertical forms; the narrow name
// widened into a face-name buffer (a longer name never matches).
int CALLBACK ApiFontEnumProc(const LOGFONTW* font, const TEXTMETRICW*, DWORD fontType, LPARAM data) {
  auto* search = reinterpret_cast<FontSearch*>(data);
  // Returning 1 goes on to the next family, 0 stops the enumeration.
  if (!(fontType & TRUETYPE_FONTTYPE) || font->lfFaceName[0] == u'@') return 1;
  WCHAR wanted[LF_FACESIZE];
  if (!ApiNarrowToWide(search->faceName, wanted, LF_FACESIZE)) return 1;
  if (VxView(font->lfFaceName) != VxView(wanted)) return 1;
  search->found = 1;
  return 0;
}

}  // namespace

int ApiIsFontInstalled(DriverContext*, const char* faceName) {
  if (!faceName) return 0;
  HDC dc = GetDC(nullptr);
  if (!dc) return 0;
  FontSearch search{faceName, 0};
  // With no family name given, one font of each installed family is passed to the callback. The
  // answer is taken from `search`, not from the return value.
  EnumFontFamiliesW(dc, nullptr, ApiFontEnumProc, reinterpret_cast<LPARAM>(&search));
  ReleaseDC(nullptr, dc);
  return search.found;
}
