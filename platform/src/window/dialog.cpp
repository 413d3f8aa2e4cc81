// Dialogs: the dialog class, templates from bundles, modeless and modal
// dialogs. A modal never waits for a person: it runs the script a caller
// registered for it, and answers Cancel without one.
#include <cstring>

#include "platform/module.h"
#include "platform/resources.h"
#include "template-bytes.h"
#include "window-internal.h"

namespace vxwin {

namespace {

constexpr char kMagic[4] = {'V', 'X', 'D', 'T'};
constexpr uint16_t kVersion = 1;

// Coordinates are ints in memory but 16 bits wide when encoded. Without this test 40000 would be
// cast to uint16_t and read back as -25536.
bool Fits16(int v) { return v >= -32768 && v <= 32767; }

LRESULT DefaultDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE: {
      HWND cancel = GetDlgItem(dialog, IDCANCEL);
      // A disabled Cancel button blocks closing. A dialog without one still gets the IDCANCEL
      // command, with a null control handle.
      if (cancel && !IsWindowEnabled(cancel)) return 0;
      SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
      return 0;
    }
    case DM_GETDEFID: {
      // An id stored by DM_SETDEFID wins. Zero counts as none stored, so the search below then
      // takes the first default push button in child order.
      UINT id = With(dialog, [](Window& w) { return w.c.defId; });
      if (!id) {
        Lock lock(M().lock);
        Window* w = FindQuiet(dialog);
        for (HWND c : w ? w->children : std::vector<HWND>{}) {
          Window* x = FindQuiet(c);
          // Button types are numbers in the low bits, not flags, so the whole masked value is
          // compared. A plain bit test would also accept BS_AUTOCHECKBOX, 3, for BS_DEFPUSHBUTTON,
          // 1.
          if (x->cls->kind == Kind::kButton && (x->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
            id = static_cast<UINT>(x->id);
            break;
          }
        }
      }
      return id ? static_cast<LRESULT>(static_cast<DWORD>(MAKELONG(id, DC_HASDEFID))) : 0;
    }
    case DM_SETDEFID: With(dialog, [&](Window& w) { return w.c.defId = static_cast<UINT>(wParam); }); return TRUE;
  }
  return DefWindowProcW(dialog, message, wParam, lParam);
}

// For these messages the dialog procedure's return value is itself the answer, such as a brush for
// the colour messages. For others DefDlgProcW reads DWLP_MSGRESULT, which it zeroed before the
// call, so a brush returned directly would be lost.
bool DirectResult(UINT message) {
  switch (message) {
    case WM_INITDIALOG:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: return true;
  }
  return false;
}

// The first control that takes the focus by tabbing.
HWND FirstTabStop(HWND dialog) {
  Lock lock(M().lock);
  Window* w = FindQuiet(dialog);
  if (!w) return nullptr;
  for (HWND c : w->children) {
    Window* x = FindQuiet(c);
    if ((x->style & WS_TABSTOP) && (x->style & WS_VISIBLE) && !(x->style & WS_DISABLED)) return c;
  }
  return nullptr;
}

// Shared by modeless and modal creation. The order matters: hidden window, dialog procedure,
// controls, WM_INITDIALOG, focus, then showing, so the init handler finds every control in place.
// Null comes back if a window can't be created or if the handler destroys the dialog.
HWND Create(const VxDialogTemplate& tmpl, UINT dialogId, HWND parent, DLGPROC proc, LPARAM param, bool modal) {
  DWORD style = tmpl.style;
  // WS_VISIBLE is held back so that a half-built dialog isn't shown. The local copy in style keeps
  // the bit for the decision at the end.
  HWND dialog = CreateWindowExW(tmpl.exStyle, WC_DIALOG, tmpl.caption.c_str(), style & ~static_cast<DWORD>(WS_VISIBLE),
                                tmpl.x, tmpl.y, tmpl.cx, tmpl.cy, parent, nullptr, nullptr, nullptr);
  if (!dialog) return nullptr;
  With(dialog, [&](Window& w) {
    w.c.dialogId = dialogId;
    return w.c.modal = modal;
  });
  // Set before the controls are created, so notifications they send meanwhile can reach the
  // procedure. Messages sent while the dialog window itself was being created found no procedure
  // and went to DefaultDialog.
  SetWindowLongPtrW(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
  for (const VxControlTemplate& c : tmpl.controls) {
    HWND control = CreateWindowExW(c.exStyle, c.className.c_str(), c.text.c_str(), c.style | WS_CHILD, c.x, c.y, c.cx,
                                   c.cy, dialog, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(c.id)), nullptr, nullptr);
    if (!control) {
      // One failed control fails the whole dialog. The error is saved first because destroying the
      // dialog may overwrite it.
      DWORD error = GetLastError();
      DestroyWindow(dialog);
      SetLastError(error);
      return nullptr;
    }
  }
  HWND first = FirstTabStop(dialog);
  // A nonzero answer asks for the focus to go to the first tab stop; zero means the procedure has
  // settled the focus itself. The handler may also destroy the dialog or that control, hence the
  // checks that follow.
  LRESULT focus = SendMessageW(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
  if (!IsWindow(dialog)) return nullptr;
  if (focus && first && IsWindow(first)) SetFocus(first);
  // A modal is shown even when its template lacks WS_VISIBLE.
  if ((style & WS_VISIBLE) || modal) ShowWindow(dialog, SW_SHOW);
  return dialog;
}

}  // namespace

bool Ended(HWND dialog) { return With(dialog, [](Window& w) { return w.c.ended; }); }

namespace {

// Ends a modal as its Cancel button would, and for sure.
void Cancel(HWND dialog) {
  if (!IsWindow(dialog) || Ended(dialog)) return;
  HWND cancel = GetDlgItem(dialog, IDCANCEL);
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
  // The command handler may have posted messages that end the dialog, so they run first. EndDialog
  // is the fallback for a dialog still open, which keeps any result the handler chose.
  VxWinPump();
  if (IsWindow(dialog) && !Ended(dialog)) EndDialog(dialog, IDCANCEL);
}

}  // namespace

// Maps one script step to its driving call. False means the step couldn't be done, which RunModal
// logs before going on with the next.
bool RunStep(HWND dialog, const VxWinStep& s) {
  switch (s.kind) {
    case VxWinStep::kType: return VxWinType(dialog, s.id, s.text);
    case VxWinStep::kClick: return VxWinClick(dialog, s.id);
    case VxWinStep::kSelect: return VxWinSelect(dialog, s.id, s.value);
    case VxWinStep::kLeave: return VxWinLeave(dialog, s.id);
    case VxWinStep::kKey: return VxWinKey(dialog, s.id, static_cast<UINT>(s.value));
    case VxWinStep::kScroll: return VxWinScroll(dialog, s.id, s.value, s.pos);
    case VxWinStep::kAdvance: VxWinAdvance(static_cast<DWORD>(s.value)); return true;
    // Here the id field carries the dialog's result, not a control.
    case VxWinStep::kEnd: return EndDialog(dialog, s.id) != FALSE;
  }
  return false;
}


LRESULT CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefDlgProcW(window, message, wParam, lParam);
}

// Stands in for a modal message loop. Each showing uses up one script for the dialog id, in the
// order of registration: two scripts for dialog 100 serve its first and second showing. If the
// first pump already ends the dialog, the script stays queued for the next one.
void RunModal(HWND dialog, UINT dialogId) {
  VxWinPump();
  if (!IsWindow(dialog) || Ended(dialog)) return;
  Script script;
  bool found = false;
  {
    // The script is moved out and the lock released before it runs, because the steps call back
    // into window code that takes the same lock.
    Lock lock(M().lock);
    auto it = M().scripts.find(dialogId);
    if (it != M().scripts.end() && !it->second.empty()) {
      script = std::move(it->second.front());
      it->second.pop_front();
      found = true;
    }
  }
  std::string name = "modal " + std::to_string(dialogId);
  if (!found) {
    Log(name + ": no script, answered Cancel");
    Cancel(dialog);
    return;
  }
  // A script registered as a call has no steps, so it goes straight on to the check for a dialog
  // left open.
  if (script.call) {
    script.call(dialog);
    VxWinPump();
  }
  for (const VxWinStep& s : script.steps) {
    // Any step may end or destroy the dialog; the remaining steps are then dropped.
    if (!IsWindow(dialog) || Ended(dialog)) break;
    if (!RunStep(dialog, s)) Log(name + ": step on control " + std::to_string(s.id) + " could not be done");
    VxWinPump();
  }
  if (IsWindow(dialog) && !Ended(dialog)) {
    Log(name + ": the script left it open, answered Cancel");
    Cancel(dialog);
  }
}

}  // namespace vxwin

using namespace vxwin;

// Reads the fields in the order VxDialogTemplateEncode writes them. The result is built in a local
// and moved out after the last check, so a failure or an exception leaves an empty template in
// out.
bool VxDialogTemplateDecode(const BYTE* data, size_t size, VxDialogTemplate* out) {
  if (!out) return false;
  *out = VxDialogTemplate{};
  if (!data) return false;
  try {
    Reader r{data, size};
    uint16_t count = 0;
    if (!r.Head(kMagic, kVersion, kDialogMaxControls, &count)) return false;
    VxDialogTemplate t;
    t.style = r.U32();
    t.exStyle = r.U32();
    t.x = r.I16();
    t.y = r.I16();
    t.cx = r.I16();
    t.cy = r.I16();
    t.caption = r.Str();
    // Testing r.ok here stops at the first failed read instead of adding blank controls up to the
    // count in the header.
    for (uint16_t i = 0; i < count && r.ok; ++i) {
      VxControlTemplate c;
      c.style = r.U32();
      c.exStyle = r.U32();
      c.x = r.I16();
      c.y = r.I16();
      c.cx = r.I16();
      c.cy = r.I16();
      c.id = r.U32();
      c.className = r.Str();
      c.text = r.Str();
      t.controls.push_back(std::move(c));
    }
    if (!r.ok || r.left != 0) return false;  // nothing may follow the last control
    *out = std::move(t);
    return true;
  } catch (...) {
    *out = VxDialogTemplate{};
    return false;
  }
}

// On failure out is left empty, not holding half a template. The control count and the coordinate
// ranges are checked before they are narrowed.
bool VxDialogTemplateEncode(const VxDialogTemplate& t, std::vector<BYTE>* out) {
  if (!out) return false;
  out->clear();
  try {
    if (t.controls.size() > kDialogMaxControls || !Fits16(t.x) || !Fits16(t.y) || !Fits16(t.cx) || !Fits16(t.cy))
      return false;
    PutHead(out, kMagic, kVersion, t.controls.size());
    Put32(out, t.style);
    Put32(out, t.exStyle);
    for (int v : {t.x, t.y, t.cx, t.cy}) Put16(out, static_cast<uint16_t>(v));
    if (!PutStr(out, t.caption)) return out->clear(), false;
    for (const VxControlTemplate& c : t.controls) {
      if (!Fits16(c.x) || !Fits16(c.y) || !Fits16(c.cx) || !Fits16(c.cy)) return out->clear(), false;
      Put32(out, c.style);
      Put32(out, c.exStyle);
      for (int v : {c.x, c.y, c.cx, c.cy}) Put16(out, static_cast<uint16_t>(v));
      Put32(out, c.id);
      if (!PutStr(out, c.className) || !PutStr(out, c.text)) return out->clear(), false;
    }
    return true;
  } catch (...) {
    out->clear();
    return false;
  }
}

HWND VxCreateDialogFromTemplate(const VxDialogTemplate& tmpl, UINT dialogId, HWND parent, DLGPROC proc, LPARAM param) {
  return Create(tmpl, dialogId, parent, proc, param, false);
}

// Disables the owner, creates the dialog, runs its script, reads the result, then enables the
// owner and destroys the dialog. Returns -1 if Create gives no dialog, which includes one
// destroyed during WM_INITDIALOG.
INT_PTR VxDialogBoxFromTemplate(const VxDialogTemplate& tmpl, UINT dialogId, HWND parent, DLGPROC proc, LPARAM param) {
  // The owner waits while the modal is up: the top window of the given parent.
  HWND owner = nullptr;
  if (!(tmpl.style & WS_CHILD))
    for (HWND up = parent; up && IsWindow(up); up = GetParent(up)) owner = up;
  // Remembered so that a nested modal doesn't enable an owner that an outer modal had already
  // disabled.
  bool ownerWasEnabled = owner && IsWindowEnabled(owner);
  if (ownerWasEnabled) EnableWindow(owner, FALSE);
  HWND dialog = Create(tmpl, dialogId, parent, proc, param, true);
  if (!dialog) {
    if (ownerWasEnabled) EnableWindow(owner, TRUE);
    return -1;
  }
  RunModal(dialog, dialogId);
  // The result lives in the window's record, so it is read before DestroyWindow. A dialog
  // destroyed while its script ran counts as cancelled.
  INT_PTR result = With(dialog, [](Window& w) { return w.c.ended ? w.c.result : INT_PTR{IDCANCEL}; });
  if (!IsWindow(dialog)) result = IDCANCEL;
  if (ownerWasEnabled && IsWindow(owner)) EnableWindow(owner, TRUE);
  if (IsWindow(dialog)) DestroyWindow(dialog);
  return result;
}

// Accepts nonzero integer names. The last error separates a name that is unusable or not in the
// bundle from a module whose bundle is absent or fails its check.
bool vxwin::BundleResource(HINSTANCE module, LPCWSTR name, uint32_t type, const BYTE** bytes, uint32_t* length) {
  if (!IS_INTRESOURCE(name) || !name) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return false;
  }
  size_t size = 0;
  const BYTE* data = module ? VxModuleData(module, &size) : nullptr;
  if (!data || !VxBundleCheck(data, size)) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return false;
  }
  if (!VxBundleFind(data, size, type, LOWORD(reinterpret_cast<ULONG_PTR>(name)), bytes, length)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return false;
  }
  return true;
}

bool vxwin::LoadTemplate(HINSTANCE module, LPCWSTR name, VxDialogTemplate* out, UINT* id) {
  const BYTE* bytes = nullptr;
  uint32_t length = 0;
  if (!BundleResource(module, name, kResDialog, &bytes, &length)) return false;
  *id = LOWORD(reinterpret_cast<ULONG_PTR>(name));
  if (!VxDialogTemplateDecode(bytes, length, out)) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return false;
  }
  return true;
}

extern "C" {

// The dialog procedure goes first and DefaultDialog takes what it leaves. A zero answer to
// WM_INITDIALOG is returned at once, since Create reads it as a request to leave the focus alone.
LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrW(dialog, DWLP_DLGPROC));
  if (proc) {
    // Cleared so that a procedure answering TRUE without setting a result yields 0, not the value
    // left by an earlier message.
    SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 0);
    INT_PTR handled = proc(dialog, message, wParam, lParam);
    if (!IsWindow(dialog)) return handled;
    if (handled) return DirectResult(message) ? handled : GetWindowLongPtrW(dialog, DWLP_MSGRESULT);
    if (message == WM_INITDIALOG) return 0;
  }
  return DefaultDialog(dialog, message, wParam, lParam);
}

HWND CreateDialogParamW(HINSTANCE module, LPCWSTR name, HWND parent, DLGPROC proc, LPARAM param) {
  VxDialogTemplate tmpl;
  UINT id = 0;
  if (!LoadTemplate(module, name, &tmpl, &id)) return nullptr;
  return Create(tmpl, id, parent, proc, param, false);
}

INT_PTR DialogBoxParamW(HINSTANCE module, LPCWSTR name, HWND parent, DLGPROC proc, LPARAM param) {
  VxDialogTemplate tmpl;
  UINT id = 0;
  if (!LoadTemplate(module, name, &tmpl, &id)) return -1;
  return VxDialogBoxFromTemplate(tmpl, id, parent, proc, param);
}

// Marks the dialog as ended and hides it, but doesn't destroy it. RunModal sees the flag at its
// next check, and VxDialogBoxFromTemplate then reads the result and destroys the window. If called
// twice, the later result stands.
BOOL EndDialog(HWND dialog, INT_PTR result) {
  bool ok = With(dialog, [&](Window& w) {
    if (w.cls->kind != Kind::kDialog) return false;
    w.c.ended = true;
    w.c.result = result;
    return true;
  });
  if (!ok) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  ShowWindow(dialog, SW_HIDE);
  return TRUE;
}

}  // extern "C"
