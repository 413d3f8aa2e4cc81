// The colour-matching module of the interface: the per-object bindings of the
// user-quality pages, the profile list's commands and dialogs, the profile
// file check and the profile open dialog's hook.
#include "ui/pages/colour-profiles.h"

#include <iterator>

#include "core/model/context-modules.h"
#include "core/model/dialog-find.h"
#include "core/model/item-option.h"
#include "core/model/item-find.h"
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/model/change-flags.h"
#include "core/model/model-query.h"
#include "core/model/module-events.h"
#include "core/model/sys-services.h"
#include "core/settings/helpers.h"
#include "core/settings/modules-profiles.h"
#include "platform/base.h"
#include "platform/files.h"
#include "platform/sheet.h"
#include "platform/sysinfo.h"
#include "tables/control-extra.h"
#include "tables/item-ids.h"
#include "ui/host/control-dispatch.h"
#include "ui/host/control-extra.h"
#include "ui/host/control-handlers.h"
#include "ui/host/dialog-proc-internal.h"
#include "ui/host/dialog-proc.h"
#include "ui/host/message-box.h"
#include "ui/host/sheet-state.h"
#include "ui/host/sub-dialog.h"
#include "ui/host/value-change.h"
#include "ui/pages/user-qualities.h"

namespace {

using dlg::FindControl;
using dlg::FindDialog;

// Dialogs and controls of the module.
constexpr uint16_t kDlgUserQualityColour = 1021;
constexpr uint16_t kDlgBalance = 1038;
constexpr uint16_t kDlgColourMatching = 4010;
constexpr uint16_t kDlgProfileAdd = 4011;
constexpr uint16_t kDlgProfileModify = 4012;
constexpr uint16_t kDlgFileRefer = 4003;
constexpr uint16_t kDlgDensity = 4024;
constexpr uint16_t kCtlMatchingChoice = 2256;
constexpr uint16_t kCtlIntent = 2574;
constexpr uint16_t kCtlBalancePicture = 2249;
constexpr uint16_t kCtlColourSetting = 2632;
constexpr uint16_t kCtlDensityType = 3029;
constexpr uint16_t kCtlProfileName = 2823;
constexpr uint16_t kCtlProfileFile = 2825;
constexpr uint16_t kCtlBrowse = 2826;

// The file-dialog kinds of the reference dialog: bitmaps, or profiles while
// the browse button of a profile dialog runs.
constexpr uint16_t kFileReferKind = kDlgKindBitmapFile;
constexpr uint16_t kFileReferProfileKind = kDlgKindProfileFile | kDlgKindBitmapFile;

// The pseudo-message of a control's initialisation.
constexpr UINT kMsgControlInit = WM_INITDIALOG;
// The change bit that empties the profile dialogs' name and file.
constexpr uint32_t kChangeClearProfileFields = 0x10000000u;
// Option numbers of the profiles in the choice: 565 + n.
constexpr uint32_t kProfileOptionFirst = 565;

// Which settings a binding uses.
enum Variant : int { kText = 0, kLine = 1, kImage = 2, kWholePage = 3 };

// One control of the per-object binding: its whole-page setting and its text
// setting; line art and image follow the text setting unless given.
struct BindingRow {
  uint16_t dialog;
  uint16_t control;
  uint16_t whole;
  uint16_t text, line, image;
};
constexpr BindingRow kBindings[] = {
    {kDlgUserQualityColour, 2258, kItemQdmDitherType, 987, 988, 989},
    {kDlgUserQualityColour, kCtlMatchingChoice, kItemQdmColorMatchingMode, 981, 982, 983},
    {kDlgUserQualityColour, 2260, kItemQdmColorMode, 984, 985, 986},
    {kDlgUserQualityColour, kCtlIntent, kItemQdmICMIntent, 978, 979, 980},
    {kDlgUserQualityColour, 2820, kItemQdmQualityFuncColorRevision, kItemWdmQualityFuncTextColorRevision,
     kItemWdmQualityFuncLineColorRevision, kItemWdmQualityFuncImageColorRevision},
    {kDlgBalance, 2264, 138, 990, 991, 992},
    {kDlgBalance, 2263, 138, 990, 991, 992},
    {kDlgBalance, 2267, 139, 993, 994, 995},
    {kDlgBalance, 2266, 139, 993, 994, 995},
    {kDlgBalance, 2270, 140, 996, 997, 998},
    {kDlgBalance, 2269, 140, 996, 997, 998},
    {kDlgBalance, 2273, 141, 999, 1000, 1001},
    {kDlgBalance, 2272, 141, 999, 1000, 1001},
    {kDlgBalance, 2275, 142, 1002, 1003, 1004},
    {kDlgBalance, 2274, 142, 1002, 1003, 1004},
    {kDlgBalance, 2277, 143, 1005, 1006, 1007},
    {kDlgBalance, 2276, 143, 1005, 1006, 1007},
    {kDlgBalance, kCtlBalancePicture, 0, 0, 0, 0},
    {kDlgColourMatching, kCtlMatchingChoice, kItemQdmColorMatchingMode, 981, 982, 983},
    {kDlgColourMatching, kCtlIntent, kItemQdmICMIntent, 978, 979, 980},
};
static_assert(std::size(kBindings) == 20);

uint16_t SettingOf(const BindingRow& row, Variant v) {
  switch (v) {
    case kText: return row.text;
    case kLine: return row.line;
    case kImage: return row.image;
    default: return row.whole;
  }
}

// The balance picture's dependency block per variant: the picture's own block
// with its six settings (brightness, contrast, saturation, red, green, blue)
// replaced. Made once for the process from the static rows, then constant.
struct BalanceExtras {
  ExtraPictureDeps block[4]{};
  bool ready = false;
};
const BalanceExtras& Balance() {
  static const BalanceExtras extras = [] {
    BalanceExtras out;
    const DriverContext* statics = CtxGetTemplate();
    const auto* own = CtlGetExtraAs<ExtraPictureDeps>(
        CtxFindControlById(statics, CtxFindDialog(statics, kDlgBalance), kCtlBalancePicture), kExtraPictureDeps);
    if (!own) return out;
    for (int v = 0; v < 4; ++v) {
      out.block[v] = *own;
      for (int k = 0; k < 6; ++k) {
        // Rows 5, 7, ... of the table hold the scroll bars in the settings' order.
        const BindingRow& row = kBindings[5 + 2 * k];
        out.block[v].words[2 + k] = SettingOf(row, static_cast<Variant>(v));
      }
    }
    out.ready = true;
    return out;
  }();
  return extras;
}

void MarkChanged(ItemRecord* r) {
  if (r) r->flags = (r->flags & ~kItemChangeMask) | 1;
}

// The control takes `setting` and its model node; the setting is marked
// changed so the next refresh shows it.
void BindControl(DriverContext* ctx, ControlRecord* c, uint16_t setting) {
  ItemRecord* r = ItemFindById(ctx, setting);
  c->item = r;
  c->node = ctx->model ? ModelFindNode(setting, ctx) : nullptr;
  MarkChanged(r);
}

// Commands 101-103 and 107.
void BindVariant(DriverContext* ctx, Variant v) {
  const BalanceExtras& balance = Balance();
  for (const BindingRow& row : kBindings) {
    ControlRecord* c = FindControl(FindDialog(ctx, row.dialog), row.control);
    if (!c) continue;
    if (row.whole) {
      BindControl(ctx, c, SettingOf(row, v));
    } else if (balance.ready && CtlGetExtra(c, kExtraPictureDeps)) {
      c->extra = AsControlExtra(&balance.block[v]);
    }
  }
}

Variant ObjectVariant(DriverContext* ctx) {
  const uint64_t object = ItemGetValue(ctx, kItemQdmAdjustObject);
  return object == 1 ? kLine : object == 2 ? kImage : kText;
}

// Commands 100 and 308: the choice shows no row and its setting holds -1.
void ClearChoice(DriverContext* ctx, uint16_t dialog, uint16_t control) {
  ControlRecord* c = FindControl(FindDialog(ctx, dialog), control);
  if (!c) return;
  if (c->item) ItemWriteOptionId(ctx, c->item, 0xFFFFFFFFu);
  if (c->window) SendMessageW(c->window, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

// Command 110: the intent choice follows the colour-matching type.
void BindIntent(DriverContext* ctx) {
  UiRaiseUpdate(ctx, 100);
  if (ItemGetValue(ctx, kItemQdmAdjustMode) == 0) return;
  const uint64_t type = ItemGetValue(ctx, kItemQdmICMType);
  uint16_t setting = 0;
  if (type == 0) setting = kItemQdmICMIntent;
  else if (type == 1 || type == 2) setting = static_cast<uint16_t>(kItemWdmICMIntentText + ObjectVariant(ctx));
  if (!setting) return;
  for (uint16_t dialog : {kDlgUserQualityColour, kDlgColourMatching})
    if (ControlRecord* c = FindControl(FindDialog(ctx, dialog), kCtlIntent)) BindControl(ctx, c, setting);
}

void RefreshCurrent(DriverContext* ctx) {
  if (DialogRecord* d = FindDialog(ctx, static_cast<uint32_t>(ctx->dialogId))) PageRefreshControls(ctx, d, 0);
}

// Command 111: a new last profile from the add dialog's name and file.
void AddProfile(DriverContext* ctx) {
  const int32_t count = CmmReadCount(ctx);
  if (count >= CmmReadMax(ctx)) {
    UiWarnOk(ctx, nullptr, kUiMsgProfileListFull);
    return;
  }
  CmmWriteCount(ctx, count + 1);
  CmmSaveProfile(ctx, count);
}

// Command 112: the selected profile goes; a choice left past the list's end
// takes the first row.
void DeleteProfile(DriverContext* ctx) {
  const int32_t n = CmmGetSelectedProfileIndex(ctx);
  CmmDeleteProfile(ctx, n);
  if (n >= CmmReadCount(ctx)) CmmSetChoiceToProfile(ctx, -1);
  CmmSaveSelection(ctx);
  CtxBroadcastEvent(ctx, kModEventCmmRecheck, nullptr);
  RefreshCurrent(ctx);
}

ControlRecord* ChoiceControl(DriverContext* ctx) {
  return FindControl(FindDialog(ctx, kDlgColourMatching), kCtlMatchingChoice);
}

// Dialog 4010's choice at its initialisation: the model's options that the
// rules show and the profiles of the list, by name.
LRESULT FillChoice(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control) {
  if (!control->item) return 0;
  const int32_t count = CmmReadCount(ctx);
  const int32_t max = CmmReadMax(ctx);
  HWND combo = control->window;
  if (combo) SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  WCHAR text[kCtlTextChars];
  WCHAR file[kCmmTextMax + 1];
  CtlForEachOption(ctx, control->node, [&](const CtlOption& o) {
    const int32_t profile = static_cast<int32_t>(o.id) - static_cast<int32_t>(kProfileOptionFirst);
    const bool isProfile = profile >= 0 && profile < max;
    if (!isProfile && o.hidden) return true;
    text[0] = 0;
    if (isProfile) {
      if (profile >= count) return false;
      CmmLoadProfileToControls(ctx, profile);
      if (!CmmReadProfile(ctx, profile, text, file)) text[0] = 0;
    } else {
      CtlLoadText(ctx, o.id, text, kCtlTextChars);
    }
    if (!combo) return true;
    const LRESULT row = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    if (row < 0) return false;
    SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(row), o.id);
    return true;
  });
  CtxBroadcastEvent(ctx, kModEventCmmRecheck, nullptr);
  MarkChanged(control->item);
  CtlRefreshControl(ctx, dialog, control);
  return 1;
}

// Dialogs 4011 and 4012: the browse button opens the reference dialog as the
// profile variant for the time of its command.
LRESULT Browse(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, WPARAM wParam, LPARAM lParam) {
  DialogRecord* refer = FindDialog(ctx, kDlgFileRefer);
  if (refer) refer->kind = kFileReferProfileKind;
  CtlDispatchCommand(ctx, dialog, control, wParam, lParam);
  if (refer) refer->kind = kFileReferKind;
  return 1;
}

void ClearProfileFields(DriverContext* ctx, DialogRecord* dialog) {
  static const WCHAR kEmpty[] = u"";
  for (uint16_t id : {kCtlProfileName, kCtlProfileFile})
    if (ControlRecord* c = FindControl(dialog, id); c && c->item) ItemWriteText(ctx, c->item, kEmpty);
  CtxClearChangeFlags(ctx, kChangeClearProfileFields);
}

// ---- the profile open dialog

constexpr size_t kNameChars = 1025;

// The full path the open dialog would choose for `name`: as it stands when it
// carries a drive, else under the folder list's drive (a name from the root)
// or its rows up to the selected one (the last when none is selected); the
// kind's extension added to a name without one. False when it does not fit.
bool ProfilePath(HWND window, const WCHAR* name, const WCHAR* extension, WCHAR* out, size_t capacity) {
  size_t at = 0;
  auto append = [&](const WCHAR* s) {
    const size_t n = VxView(s).size();
    if (at + n >= capacity) return false;
    for (size_t i = 0; i < n; ++i) out[at++] = s[i];
    out[at] = 0;
    return true;
  };
  out[0] = 0;
  if (!(name[0] && name[1] == u':')) {
    HWND folders = GetDlgItem(window, kFileCtlFolders);
    const LRESULT count = folders ? SendMessageW(folders, LB_GETCOUNT, 0, 0) : 0;
    LRESULT last = folders ? SendMessageW(folders, LB_GETCURSEL, 0, 0) : -1;
    if (last < 0 || last >= count) last = count - 1;
    if (name[0] == u'\\') last = count > 0 ? 0 : -1;
    for (LRESULT i = 0; i <= last; ++i) {
      WCHAR row[MAX_PATH + 1] = {};
      if (SendMessageW(folders, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0) > MAX_PATH) return false;
      SendMessageW(folders, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(row));
      if (i == 0 && name[0] == u'\\') {
        row[2] = 0;  // the drive alone: the name brings its own backslash
        if (!append(row)) return false;
        continue;
      }
      if (!append(row)) return false;
      if (at > 0 && out[at - 1] != u'\\' && !append(u"\\")) return false;
    }
  }
  if (!append(name)) return false;
  const WCHAR* file = out;
  for (const WCHAR* p = out; *p; ++p)
    if (*p == u'\\' || *p == u':') file = p + 1;
  bool dotted = false;
  for (const WCHAR* p = file; *p; ++p) dotted = dotted || *p == u'.';
  if (!dotted && extension && extension[0]) return append(u".") && append(extension);
  return true;
}

UINT_PTR ProfileOk(HWND window, DriverContext* ctx, SheetState* sheet) {
  DlgResetRuleDialogGuard(ctx, 0, 0, 0, 1);
  WCHAR name[kNameChars] = {};
  GetDlgItemTextW(window, kFileCtlName, name, static_cast<int>(kNameChars));
  for (const WCHAR* p = name; *p; ++p)
    if (*p == u'*' || *p == u'?') return 0;  // a filter: the dialog lists the matching files
  const FileDialogKind* kind = DlgFindFileDialogKind(CtxFindDialog(ctx, ctx->dialogId));
  const WCHAR* extension = kind && kind->pattern ? kind->pattern + 2 : nullptr;
  WCHAR path[kNameChars];
  if (!ProfilePath(window, name, extension, path, kNameChars) || !CmmCheckProfileFile(path)) {
    UiWarnOk(ctx, window, kUiMsgProfileRefused);
    return 1;
  }
  sheet->okFlag = 1;
  return 0;
}

uint32_t ReadBigEndian32(const BYTE* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

}  // namespace

void CmmSetChoiceToProfile(DriverContext* ctx, int32_t n) {
  ControlRecord* c = ctx ? ChoiceControl(ctx) : nullptr;
  // Before the dialogs are bound, the choice's setting and node come from its
  // symbol.
  ItemRecord* item = c ? (c->item ? c->item : ItemFindBySymbol(ctx, c->symbol)) : nullptr;
  if (!item) return;
  if (n >= 0 && n < CmmReadCount(ctx)) {
    ItemWriteValue(ctx, item, static_cast<uint64_t>(kCmmFirstEntryValue + n));
    return;
  }
  const ModelNode* node =
      c->node ? c->node : ctx->model ? ModelGetSymbolNode(ctx, static_cast<int16_t>(c->symbol)) : nullptr;
  // The first row: the combo's when it is shown, else the first option the
  // rules show.
  uint64_t first = 0;
  bool found = false;
  if (c->window && SendMessageW(c->window, CB_GETCOUNT, 0, 0) > 0) {
    first = static_cast<uint64_t>(SendMessageW(c->window, CB_GETITEMDATA, 0, 0));
    found = true;
  } else {
    CtlForEachOption(ctx, node, [&](const CtlOption& o) {
      if (o.hidden) return true;
      first = o.id;
      found = true;
      return false;
    });
  }
  if (found) ItemWriteOptionId(ctx, item, first);
}

// CmmCheckProfileFile: the wide path is opened as given, so the file checked is
// the file the list will name; the whole 128-byte header is read at once and
// must be there, and the size it declares must be at least the header and at
// most the file, so a short or cut-off file is refused.
int CmmCheckProfileFile(const WCHAR* path) {
  static constexpr struct {
    uint32_t offset;
    char value[5];
  } kFields[] = {{4, "VNTZ"}, {12, "prtr"}, {20, "RGB "}, {36, "acsp"}, {48, "TAVR"}};
  constexpr DWORD kHeader = 128;
  if (!path || !path[0]) return 0;
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  BYTE header[kHeader] = {};
  DWORD got = 0;
  LARGE_INTEGER size{};
  const bool read = GetFileSizeEx(file, &size) && ReadFile(file, header, kHeader, &got, nullptr) && got == kHeader;
  CloseHandle(file);
  if (!read) return 0;
  const uint32_t declared = ReadBigEndian32(header);
  if (declared < kHeader || static_cast<int64_t>(declared) > size.QuadPart) return 0;
  for (const auto& f : kFields)
    for (uint32_t i = 0; i < 4; ++i)
      if (header[f.offset + i] != static_cast<BYTE>(f.value[i])) return 0;
  return 1;
}

UINT_PTR CALLBACK CmmProfileOpenHookProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    const auto* ofn = reinterpret_cast<const OPENFILENAMEW*>(lParam);
    SetWindowLongPtrW(window, DWLP_USER, ofn ? static_cast<LONG_PTR>(ofn->lCustData) : 0);
    if (SysIsVistaOrLater())
      SetWindowLongPtrW(window, GWL_EXSTYLE, GetWindowLongPtrW(window, GWL_EXSTYLE) & ~LONG_PTR{WS_EX_CONTEXTHELP});
    DlgUndoHostSubclassing(window);
    return 1;
  }
  if (message == WM_HELP || message == WM_CONTEXTMENU) return 1;
  if (message != WM_COMMAND) return 0;
  auto* ctx = reinterpret_cast<DriverContext*>(GetWindowLongPtrW(window, DWLP_USER));
  SheetState* sheet = ctx ? UiGetSheetState(ctx) : nullptr;
  if (!sheet) return 0;
  switch (LOWORD(wParam)) {
    case IDOK:
      return ProfileOk(window, ctx, sheet);
    case IDCANCEL:
      DlgResetRuleDialogGuard(ctx, 0, 0, 0, 1);
      sheet->okFlag = 0;
      return 0;
    case kFileCtlTypes: {
      if (HIWORD(wParam) != CBN_SELCHANGE) return 0;
      SetDlgItemTextW(window, kFileCtlName, DlgGetFileDialogPattern(CtxFindDialog(ctx, ctx->dialogId), window));
      SendMessageW(window, WM_COMMAND, IDOK, 0);
      return 1;
    }
    default:
      return 0;
  }
}

uint32_t CmmModuleCommand(DriverContext* ctx, int16_t command, void*, uint64_t) {
  if (!ctx || !ctx->work) return 0;
  switch (command) {
    case 100:
      ClearChoice(ctx, kDlgUserQualityColour, kCtlColourSetting);
      return 1;
    case 101:
    case 102:
    case 103:
      BindVariant(ctx, static_cast<Variant>(command - 101));
      return 1;
    case 107:
      BindVariant(ctx, kWholePage);
      return 1;
    case 104:
    case 105:
    case 106:
      UiRaiseUpdate(ctx, command - 3);
      UiRaiseUpdate(ctx, 100);
      UiRaiseUpdate(ctx, 110);
      return 1;
    case 108:
      UiRaiseUpdate(ctx, 107);
      UiRaiseUpdate(ctx, 100);
      UiRaiseUpdate(ctx, 110);
      return 1;
    case 109: {
      const uint64_t object = ItemGetValue(ctx, kItemQdmAdjustObject);
      if (object <= 2) UiRaiseUpdate(ctx, 104 + static_cast<int32_t>(object));
      UiRaiseUpdate(ctx, 110);
      return 1;
    }
    case 110:
      BindIntent(ctx);
      return 1;
    case 111:
      AddProfile(ctx);
      return 1;
    case 112:
      DeleteProfile(ctx);
      return 1;
    case 122:
      CtxDispatchCommand(ctx, 113);
      RefreshCurrent(ctx);
      return 1;
    case 123:
      CtxDispatchCommand(ctx, 111);
      CmmSetChoiceToProfile(ctx, CmmReadCount(ctx) - 1);
      RefreshCurrent(ctx);
      return 1;
    case 308:
      ClearChoice(ctx, kDlgDensity, kCtlDensityType);
      return 1;
    default:
      break;
  }
  if (command >= 113 && command <= 124) {  // the list's loads and saves are the core's
    CmmRunCommand(ctx, command);
    return 1;
  }
  return QualityRunCommand(ctx, command) ? 1 : 0;
}

LRESULT CmmModuleHook(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message, WPARAM wParam,
                      LPARAM lParam, void*) {
  if (!ctx || !ctx->work) return 0;
  if (LRESULT r = QualityModuleHook(ctx, dialog, control, message, wParam, lParam)) return r;
  if (!dialog) return 0;
  switch (dialog->dialogId) {
    case kDlgColourMatching:
      if (!control || control->controlId != kCtlMatchingChoice) return 0;
      if (message == kMsgControlInit) return FillChoice(ctx, dialog, control);
      if (message == WM_COMMAND && LOWORD(wParam) == kCtlMatchingChoice) {
        CtlDispatchCommand(ctx, dialog, control, wParam, lParam);
        CmmLoadProfileToControls(ctx, CmmGetSelectedProfileIndex(ctx));
        return 1;
      }
      return 0;
    case kDlgUserQualityColour:
      if (control || message != WM_INITDIALOG) return 0;
      if (ItemGetValue(ctx, kItemQdmAdjustMode) == 0) {
        UiRaiseUpdate(ctx, 108);
      } else if (ItemGetValue(ctx, kItemQdmAdjustMode) == 1) {
        const uint64_t object = ItemGetValue(ctx, kItemQdmAdjustObject);
        if (object <= 2) UiRaiseUpdate(ctx, 104 + static_cast<int32_t>(object));
      }
      return 0;
    case kDlgProfileAdd:
    case kDlgProfileModify:
      if (control && control->controlId == kCtlBrowse && message == WM_COMMAND && LOWORD(wParam) == kCtlBrowse)
        return Browse(ctx, dialog, control, wParam, lParam);
      if (!control && (CtxGetChangeFlags(ctx) & kChangeClearProfileFields)) ClearProfileFields(ctx, dialog);
      return 0;
    case kDlgDensity:
      if (!control && message == WM_INITDIALOG) UiRaiseUpdate(ctx, 308);
      return 0;
    default:
      return 0;
  }
}
