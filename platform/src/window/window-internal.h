// The window table, the per-thread queues and the control records of the
// window model (private to libvoxtplatform).
//
// Everything lives under one recursive lock. A procedure is never called with
// the lock held: callers copy what they need (the procedure, the handle) and
// let go first, and look the window up again afterwards, since the procedure
// may have destroyed it.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/base.h"
#include "platform/window-test.h"

namespace vxwin {

enum class Kind { kOther, kDialog, kButton, kStatic, kEdit, kListBox, kComboBox, kScrollBar, kTrackbar, kTab, kTree,
                  kListView };

struct ClassRec {
  std::u16string name;
  ATOM atom = 0;
  WNDPROC proc = nullptr;
  UINT style = 0;
  int extraBytes = 0;
  HINSTANCE module = nullptr;
  HBRUSH background = nullptr;
  Kind kind = Kind::kOther;
  bool builtin = false;
  size_t windows = 0;
};

struct ListItem {
  std::u16string text;
  LPARAM data = 0;
  bool selected = false;
};

struct TreeNode {
  uintptr_t id = 0;
  uintptr_t parent = 0;  // 0: a root item
  std::u16string text;
  LPARAM param = 0;
  UINT state = 0;
};

struct ListRow {
  std::vector<std::u16string> texts;  // one per column, column 0 first
  LPARAM param = 0;
  UINT state = 0;
};

struct ListColumn {
  std::u16string text;
  int width = 0;
};

// What the built-in classes keep; each uses its own fields.
struct ControlData {
  UINT check = BST_UNCHECKED;  // buttons
  bool pushed = false;
  HANDLE image = nullptr;  // buttons and statics
  size_t limit = 30000;    // edits and combos
  WCHAR password = 0;
  DWORD selStart = 0, selEnd = 0;
  bool modified = false;
  std::vector<ListItem> items;  // list boxes, combos, tabs
  int cursel = -1;
  int top = 0;
  UINT itemHeight = 16;
  bool dropped = false;
  int min = 0, max = 100, pos = 0;  // scroll bars and trackbars
  UINT page = 0;
  UINT arrows = ESB_ENABLE_BOTH;
  std::vector<TreeNode> nodes;  // trees, in depth-first order
  uintptr_t nextNode = 1;
  uintptr_t caret = 0;
  std::vector<ListColumn> columns;  // list views
  std::vector<ListRow> rows;
  UINT dialogId = 0;  // dialogs
  bool modal = false;
  bool ended = false;
  INT_PTR result = 0;
  UINT defId = 0;
};

struct Window {
  uintptr_t number = 0;
  std::shared_ptr<ClassRec> cls;
  DWORD style = 0, exStyle = 0;
  UINT_PTR id = 0;
  std::u16string text;
  RECT rect{};  // in the parent's client coordinates (the screen's without parent)
  HWND parent = nullptr;
  HWND owner = nullptr;
  std::vector<HWND> children;  // z-order, topmost first
  WNDPROC proc = nullptr;
  LONG_PTR userData = 0;
  HINSTANCE module = nullptr;
  std::vector<BYTE> extra;
  std::thread::id thread;
  bool destroying = false;
  bool hasUpdate = false;
  bool erase = false;
  RECT update{};
  ControlData c;
};

struct Timer {
  HWND window = nullptr;
  UINT_PTR id = 0;
  UINT elapse = 0;
  DWORD last = 0;
  TIMERPROC proc = nullptr;
};

struct ThreadState {
  std::deque<MSG> posted;
  std::vector<Timer> timers;
  HWND focus = nullptr;
  HWND active = nullptr;
  UINT_PTR nextTimerId = 1;
};

struct Script {
  std::vector<VxWinStep> steps;
  std::function<void(HWND)> call;
};

struct Model {
  std::recursive_mutex lock;
  std::map<uintptr_t, std::unique_ptr<Window>> windows;
  uintptr_t nextNumber = 0x10020;
  std::vector<std::shared_ptr<ClassRec>> classes;
  ATOM nextAtom = 0xC000;
  std::map<std::thread::id, ThreadState> threads;
  HWND capture = nullptr;
  POINT cursor{};
  std::vector<std::string> log;
  std::map<UINT, std::deque<Script>> scripts;
};

Model& M();
using Lock = std::lock_guard<std::recursive_mutex>;

inline HWND ToHwnd(uintptr_t n) { return reinterpret_cast<HWND>(n); }
inline uintptr_t ToNumber(HWND h) { return reinterpret_cast<uintptr_t>(h); }

// The record of a live window (null with ERROR_INVALID_WINDOW_HANDLE). The lock
// must be held while the pointer is used.
Window* Find(HWND window);
Window* FindQuiet(HWND window);
ThreadState& ThisThread();
ThreadState& ThreadOf(const Window& w);

// Runs f on a live window's record under the lock; a default value for a
// refused handle.
template <class F>
auto With(HWND window, F f) -> decltype(f(*static_cast<Window*>(nullptr))) {
  Lock lock(M().lock);
  Window* w = FindQuiet(window);
  if (!w) return decltype(f(*w)){};
  return f(*w);
}

// Procedure calls (never with the lock held).
LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// WM_COMMAND with a notification code to the control's parent.
void NotifyParent(HWND control, UINT code);
// WM_NOTIFY to the parent; `hdr` is the head of a larger record whose hwndFrom,
// idFrom and code this fills.
LRESULT NotifyParentHeader(HWND control, UINT code, NMHDR* hdr);

// The screen origin of a window's client area.
POINT ScreenOrigin(HWND window);
// The built-in procedures and their classes.
LRESULT CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ListBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ComboBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ScrollBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK TrackbarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK TabProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK TreeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ListViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void RegisterBuiltins(Model& m);

// The control's kind, style and parent in one look (kind kOther for a refused
// handle).
struct Peek {
  Kind kind = Kind::kOther;
  DWORD style = 0;
  HWND parent = nullptr;
  UINT_PTR id = 0;
  bool valid = false;
};
Peek Look(HWND window);

// Copies text into a caller's buffer of `max` characters (terminated; the
// characters copied).
int CopyOut(std::u16string_view text, LPWSTR buffer, int max);
// The string a message's lParam points to (empty for null).
std::u16string FromParam(LPARAM text);

// Owner-draw: sends WM_MEASUREITEM for a new owner-drawn list or combo and
// WM_DRAWITEM for each of its rows when it paints.
void MeasureItems(HWND control, UINT type);
void DrawItems(HWND control, UINT type);

// Runs the script of a modal dialog (dialog.cpp, used by the driving API).
void RunModal(HWND dialog, UINT dialogId);
// Whether a dialog was ended with EndDialog; one step of a modal script.
bool Ended(HWND dialog);
bool RunStep(HWND dialog, const VxWinStep& step);
// The template `name` (MAKEINTRESOURCEW of a number) of a bundle module, and its
// number; false with the last error set.
bool LoadTemplate(HINSTANCE module, LPCWSTR name, VxDialogTemplate* out, UINT* id);
void Log(std::string line);

}  // namespace vxwin
