// Property sheets, the common property-sheet host, message boxes, popup menus,
// help, the old-style file dialogs and COM start-up, on the headless window
// model (platform/window.h). Records keep the platform's layouts and numbers.
//
// Nothing waits for a person: a sheet, a message box, a popup menu and a file
// dialog each run what a test or the command registered for it
// (platform/sheet-test.h) and answer as a person would have; without a script a
// sheet and a file dialog are cancelled, a message box answers its default
// button and a menu is dismissed, and each is logged.
//
// The version that GetVersionExW reports is the settings "os-version" and
// "os-service-pack" (platform/sysinfo.h).
#pragma once

#include <cstddef>

#include "platform/window.h"

// ---------------------------------------------------------------------------
// Property sheets

typedef struct _PSP* HPROPSHEETPAGE;
struct _PROPSHEETPAGEW;
typedef UINT(CALLBACK* LPFNPSPCALLBACKW)(HWND window, UINT message, struct _PROPSHEETPAGEW* page);

// Page flags.
#define PSP_DEFAULT 0x00000000
#define PSP_DLGINDIRECT 0x00000001
#define PSP_USEHICON 0x00000002
#define PSP_USEICONID 0x00000004
#define PSP_USETITLE 0x00000008
#define PSP_RTLREADING 0x00000010
#define PSP_HASHELP 0x00000020
#define PSP_USEREFPARENT 0x00000040
#define PSP_USECALLBACK 0x00000080
#define PSP_PREMATURE 0x00000400

// Page callback messages (PSP_USECALLBACK).
#define PSPCB_ADDREF 0
#define PSPCB_RELEASE 1
#define PSPCB_CREATE 2

// A page. The template is a dialog of the bundle `hInstance`, named by
// MAKEINTRESOURCEW of its number. At WM_INITDIALOG the page's procedure gets a
// pointer to the sheet's own copy of this record (dwSize bytes of it).
typedef struct _PROPSHEETPAGEW {
  DWORD dwSize;
  DWORD dwFlags;
  HINSTANCE hInstance;
  union {
    LPCWSTR pszTemplate;
    const void* pResource;
  };
  union {
    HICON hIcon;
    LPCWSTR pszIcon;
  };
  LPCWSTR pszTitle;
  DLGPROC pfnDlgProc;
  LPARAM lParam;
  LPFNPSPCALLBACKW pfnCallback;
  UINT* pcRefParent;
  LPCWSTR pszHeaderTitle;
  LPCWSTR pszHeaderSubTitle;
  HANDLE hActCtx;
} PROPSHEETPAGEW, *LPPROPSHEETPAGEW;
typedef const PROPSHEETPAGEW* LPCPROPSHEETPAGEW;
static_assert(sizeof(PROPSHEETPAGEW) == 96);
// The smallest page record accepted: the members up to pcRefParent.
#define PROPSHEETPAGEW_V1_SIZE (offsetof(PROPSHEETPAGEW, pszHeaderTitle))

// Sheet flags.
#define PSH_DEFAULT 0x00000000
#define PSH_PROPTITLE 0x00000001
#define PSH_USEHICON 0x00000002
#define PSH_USEICONID 0x00000004
#define PSH_PROPSHEETPAGE 0x00000008
#define PSH_WIZARD 0x00000020
#define PSH_USEPSTARTPAGE 0x00000040
#define PSH_NOAPPLYNOW 0x00000080
#define PSH_USECALLBACK 0x00000100
#define PSH_HASHELP 0x00000200
#define PSH_MODELESS 0x00000400
#define PSH_RTLREADING 0x00000800
#define PSH_NOCONTEXTHELP 0x02000000

// The sheet callback (PSH_USECALLBACK) gets PSCB_INITIALIZED once the sheet and
// its first page are made.
#define PSCB_INITIALIZED 1
typedef int(CALLBACK* PFNPROPSHEETCALLBACK)(HWND window, UINT message, LPARAM lParam);

// A sheet: the pages are records (PSH_PROPSHEETPAGE) or page handles.
typedef struct _PROPSHEETHEADERW {
  DWORD dwSize;
  DWORD dwFlags;
  HWND hwndParent;
  HINSTANCE hInstance;
  union {
    HICON hIcon;
    LPCWSTR pszIcon;
  };
  LPCWSTR pszCaption;
  UINT nPages;
  union {
    UINT nStartPage;
    LPCWSTR pStartPage;
  };
  union {
    LPCPROPSHEETPAGEW ppsp;
    HPROPSHEETPAGE* phpage;
  };
  PFNPROPSHEETCALLBACK pfnCallback;
  union {
    HANDLE hbmWatermark;
    LPCWSTR pszbmWatermark;
  };
  HANDLE hplWatermark;
  union {
    HANDLE hbmHeader;
    LPCWSTR pszbmHeader;
  };
} PROPSHEETHEADERW, *LPPROPSHEETHEADERW;
typedef const PROPSHEETHEADERW* LPCPROPSHEETHEADERW;
static_assert(sizeof(PROPSHEETHEADERW) == 96);
// The smallest header accepted: the members up to pfnCallback.
#define PROPSHEETHEADERW_V1_SIZE (offsetof(PROPSHEETHEADERW, hbmWatermark))
// The most pages one sheet holds.
#define MAXPROPPAGES 100

// Notifications to a page (WM_NOTIFY with a PSHNOTIFY; the page answers in
// DWLP_MSGRESULT).
#define PSN_FIRST (0u - 200u)
#define PSN_SETACTIVE (PSN_FIRST - 0u)      // -200: 0 accepts
#define PSN_KILLACTIVE (PSN_FIRST - 1u)     // -201: TRUE keeps the page
#define PSN_APPLY (PSN_FIRST - 2u)          // -202: a PSNRET_* answer; lParam TRUE for OK
#define PSN_RESET (PSN_FIRST - 3u)          // -203
#define PSN_HELP (PSN_FIRST - 5u)           // -205
#define PSN_QUERYCANCEL (PSN_FIRST - 9u)    // -209: TRUE keeps the sheet open

typedef struct _PSHNOTIFY {
  NMHDR hdr;
  LPARAM lParam;
} PSHNOTIFY, *LPPSHNOTIFY;

#define PSNRET_NOERROR 0
#define PSNRET_INVALID 1
#define PSNRET_INVALID_NOCHANGEPAGE 2
#define PSNRET_MESSAGEHANDLED 3

// Messages to the sheet.
#define PSM_SETCURSEL (WM_USER + 101)            // 1125: wParam index, lParam page handle
#define PSM_CHANGED (WM_USER + 104)              // 1128: wParam the page window
#define PSM_UNCHANGED (WM_USER + 109)            // 1133: wParam the page window
#define PSM_APPLY (WM_USER + 110)                // 1134
#define PSM_PRESSBUTTON (WM_USER + 113)          // 1137: wParam PSBTN_*
#define PSM_GETTABCONTROL (WM_USER + 116)        // 1140
#define PSM_GETCURRENTPAGEHWND (WM_USER + 118)   // 1142

#define PSBTN_OK 3
#define PSBTN_APPLYNOW 4
#define PSBTN_CANCEL 5
#define PSBTN_HELP 6

// Identifiers of the sheet's own controls (OK is IDOK, Cancel IDCANCEL, Help IDHELP).
#define ID_APPLY_NOW 0x3021
#define IDC_SHEET_TAB 0x3020

// ---------------------------------------------------------------------------
// The common property-sheet host

#define PROPSHEETUI_REASON_INIT 0
#define PROPSHEETUI_REASON_GET_INFO_HEADER 1
#define PROPSHEETUI_REASON_DESTROY 2
#define PROPSHEETUI_REASON_SET_RESULT 3
#define PROPSHEETUI_REASON_GET_ICON 4

#define PROPSHEETUI_INFO_VERSION 0x0100
#define PSUIINFO_UNICODE 0x0001

// Services of the host (the second argument of pfnComPropSheet).
#define CPSFUNC_ADD_HPROPSHEETPAGE 0
#define CPSFUNC_SET_RESULT 9

// Answers of CommonPropertySheetUIW.
#define CPSUI_CANCEL 0
#define CPSUI_OK 1
#define ERR_CPSUI_GETLASTERROR (-1)
#define ERR_CPSUI_ALLOCMEM_FAILED (-2)

// Flags of PROPSHEETUI_INFO_HEADER.
#define PSUIHDRF_NOAPPLYNOW 0x0002
#define PSUIHDRF_PROPTITLE 0x0004
#define PSUIHDRF_USEHICON 0x0008

typedef LONG_PTR(CALLBACK* PFNCOMPROPSHEET)(HANDLE hComPropSheet, UINT function, LPARAM lParam1, LPARAM lParam2);

typedef struct _PROPSHEETUI_INFO {
  WORD cbSize;
  WORD Version;
  WORD Flags;
  WORD Reason;
  HANDLE hComPropSheet;
  PFNCOMPROPSHEET pfnComPropSheet;
  LPARAM lParamInit;
  ULONG_PTR UserData;
  ULONG_PTR Result;
} PROPSHEETUI_INFO, *PPROPSHEETUI_INFO;

// The sheet callback: at INIT lParam is CommonPropertySheetUIW's lParam; at
// GET_INFO_HEADER a PROPSHEETUI_INFO_HEADER; at DESTROY non-zero when the sheet
// was closed with OK or Cancel; at SET_RESULT a SETRESULT_INFO. An answer below 1
// is a failure.
typedef LONG(CALLBACK* PFNPROPSHEETUI)(PPROPSHEETUI_INFO info, LPARAM lParam);

typedef struct _PROPSHEETUI_INFO_HEADER {
  WORD cbSize;
  WORD Flags;
  LPWSTR pTitle;
  HWND hWndParent;
  HINSTANCE hInst;
  union {
    HICON hIcon;
    ULONG_PTR IconID;
  };
} PROPSHEETUI_INFO_HEADER, *PPROPSHEETUI_INFO_HEADER;

typedef struct _SETRESULT_INFO {
  WORD cbSize;
  WORD wReserved;
  HANDLE hSetResult;
  LRESULT Result;
} SETRESULT_INFO, *PSETRESULT_INFO;

// ---------------------------------------------------------------------------
// Message boxes

#define MB_OK 0x00000000L
#define MB_OKCANCEL 0x00000001L
#define MB_ABORTRETRYIGNORE 0x00000002L
#define MB_YESNOCANCEL 0x00000003L
#define MB_YESNO 0x00000004L
#define MB_RETRYCANCEL 0x00000005L
#define MB_CANCELTRYCONTINUE 0x00000006L
#define MB_ICONHAND 0x00000010L
#define MB_ICONQUESTION 0x00000020L
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONASTERISK 0x00000040L
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_DEFBUTTON1 0x00000000L
#define MB_DEFBUTTON2 0x00000100L
#define MB_DEFBUTTON3 0x00000200L
#define MB_DEFBUTTON4 0x00000300L
#define MB_APPLMODAL 0x00000000L
#define MB_SYSTEMMODAL 0x00001000L
#define MB_TASKMODAL 0x00002000L
#define MB_HELP 0x00004000L
#define MB_SETFOREGROUND 0x00010000L
#define MB_TOPMOST 0x00040000L
#define MB_RIGHT 0x00080000L
#define MB_RTLREADING 0x00100000L
#define MB_TYPEMASK 0x0000000FL
#define MB_ICONMASK 0x000000F0L
#define MB_DEFMASK 0x00000F00L

#define IDTRYAGAIN 10
#define IDCONTINUE 11

// ---------------------------------------------------------------------------
// Popup menus

#define MF_STRING 0x00000000L
#define MF_ENABLED 0x00000000L
#define MF_UNCHECKED 0x00000000L
#define MF_BYCOMMAND 0x00000000L
#define MF_GRAYED 0x00000001L
#define MF_DISABLED 0x00000002L
#define MF_CHECKED 0x00000008L
#define MF_POPUP 0x00000010L
#define MF_BYPOSITION 0x00000400L
#define MF_SEPARATOR 0x00000800L

#define TPM_LEFTBUTTON 0x0000L
#define TPM_RIGHTBUTTON 0x0002L
#define TPM_LEFTALIGN 0x0000L
#define TPM_CENTERALIGN 0x0004L
#define TPM_RIGHTALIGN 0x0008L
#define TPM_TOPALIGN 0x0000L
#define TPM_VCENTERALIGN 0x0010L
#define TPM_BOTTOMALIGN 0x0020L
#define TPM_NONOTIFY 0x0080L
#define TPM_RETURNCMD 0x0100L

// Menu templates. A menu is resource type kResMenu (platform/resources.h) of a
// bundle, in this layout (every number little-endian):
//
//   header  "VXMN", u16 version (1), u16 item count
//   items   each: u16 flags, u16 depth, u32 identifier, text (u16 length in
//           UTF-16 units, then the units)
//
// Items are in order, depth first: the items of depth d + 1 that follow a
// popup item (MF_POPUP) of depth d are its submenu. The first item has depth
// 0; an item is at most one deeper than the one before it, and deeper only
// after a popup item. Flags are MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_POPUP
// and MF_SEPARATOR; a popup item's identifier is 0. A template that breaks
// any rule, runs past its bytes, has bytes after its last item or holds more
// than kMenuMaxItems items is refused whole (ERROR_RESOURCE_DATA_NOT_FOUND).
inline constexpr size_t kMenuMaxItems = 256;
inline constexpr UINT kMenuMaxDepth = 8;

struct VxMenuTemplateItem {
  UINT flags = 0;
  UINT depth = 0;
  UINT id = 0;
  std::u16string text;
};

// Template bytes <-> items. Decode answers false for bytes that break the
// layout (and leaves *out empty); Encode answers false for items that break a
// rule or a text past 65535 units, or when memory runs out.
VXAPI bool VxMenuTemplateDecode(const BYTE* data, size_t size, std::vector<VxMenuTemplateItem>* out);
VXAPI bool VxMenuTemplateEncode(const std::vector<VxMenuTemplateItem>& items, std::vector<BYTE>* out);

// ---------------------------------------------------------------------------
// Help

// HtmlHelpW commands.
#define HH_DISPLAY_TOPIC 0x0000
#define HH_HELP_FINDER 0x0000
#define HH_DISPLAY_TOC 0x0001
#define HH_DISPLAY_INDEX 0x0002
#define HH_DISPLAY_SEARCH 0x0003
#define HH_HELP_CONTEXT 0x000F
#define HH_TP_HELP_CONTEXTMENU 0x0010
#define HH_TP_HELP_WM_HELP 0x0011
#define HH_CLOSE_ALL 0x0012

// WinHelpW commands. For HELP_WM_HELP and HELP_CONTEXTMENU the data points to
// pairs {control identifier, help identifier} ended by a pair of zeros.
#define HELP_CONTEXT 0x0001L
#define HELP_QUIT 0x0002L
#define HELP_INDEX 0x0003L
#define HELP_CONTENTS 0x0003L
#define HELP_HELPONHELP 0x0004L
#define HELP_CONTEXTPOPUP 0x0008L
#define HELP_CONTEXTMENU 0x000AL
#define HELP_FINDER 0x000BL
#define HELP_WM_HELP 0x000CL

// The record of WM_HELP (lParam).
#define HELPINFO_WINDOW 0x0001
#define HELPINFO_MENUITEM 0x0002
typedef struct tagHELPINFO {
  UINT cbSize;
  int iContextType;
  int iCtrlId;
  HANDLE hItemHandle;
  DWORD_PTR dwContextId;
  POINT MousePos;
} HELPINFO, *LPHELPINFO;

// ---------------------------------------------------------------------------
// Old-style file dialogs

typedef UINT_PTR(CALLBACK* LPOFNHOOKPROC)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

typedef struct tagOFNW {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCWSTR lpstrFilter;
  LPWSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;
  LPWSTR lpstrFile;
  DWORD nMaxFile;
  LPWSTR lpstrFileTitle;
  DWORD nMaxFileTitle;
  LPCWSTR lpstrInitialDir;
  LPCWSTR lpstrTitle;
  DWORD Flags;
  WORD nFileOffset;
  WORD nFileExtension;
  LPCWSTR lpstrDefExt;
  LPARAM lCustData;
  LPOFNHOOKPROC lpfnHook;
  LPCWSTR lpTemplateName;
  void* pvReserved;
  DWORD dwReserved;
  DWORD FlagsEx;
} OPENFILENAMEW, *LPOPENFILENAMEW;
static_assert(sizeof(OPENFILENAMEW) == 152);
// The older record, without the members from pvReserved on.
#define OPENFILENAME_SIZE_VERSION_400W (offsetof(OPENFILENAMEW, pvReserved))

#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_SHOWHELP 0x00000010
#define OFN_ENABLEHOOK 0x00000020
#define OFN_ENABLETEMPLATE 0x00000040
#define OFN_ENABLETEMPLATEHANDLE 0x00000080
#define OFN_NOVALIDATE 0x00000100
#define OFN_ALLOWMULTISELECT 0x00000200
#define OFN_EXTENSIONDIFFERENT 0x00000400
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_CREATEPROMPT 0x00002000
#define OFN_NOREADONLYRETURN 0x00008000
#define OFN_NOLONGNAMES 0x00040000
#define OFN_EXPLORER 0x00080000

// Controls of the old-style file dialogs (also in templates of our own).
inline constexpr int stc1 = 0x0440;  // "File name:" label
inline constexpr int stc2 = 0x0441;
inline constexpr int stc3 = 0x0442;
inline constexpr int stc4 = 0x0443;
inline constexpr int lst1 = 0x0460;  // the files
inline constexpr int lst2 = 0x0461;  // the folders (1121)
inline constexpr int cmb1 = 0x0470;  // the file types (1136)
inline constexpr int cmb2 = 0x0471;  // the drives (1137)
inline constexpr int edt1 = 0x0480;  // the file name (1152)
inline constexpr int chx1 = 0x0410;  // read only
inline constexpr int psh14 = 0x040d;
inline constexpr int psh15 = 0x040e;

// CommDlgExtendedError answers.
#define CDERR_DIALOGFAILURE 0xFFFF
#define CDERR_STRUCTSIZE 0x0001
#define CDERR_INITIALIZATION 0x0002
#define CDERR_NOTEMPLATE 0x0003
#define CDERR_NOHINSTANCE 0x0004
#define CDERR_FINDRESFAILURE 0x0006
#define CDERR_LOADRESFAILURE 0x0007
#define CDERR_MEMALLOCFAILURE 0x0009
#define CDERR_NOHOOK 0x000B
#define FNERR_SUBCLASSFAILURE 0x3001
#define FNERR_INVALIDFILENAME 0x3002
#define FNERR_BUFFERTOOSMALL 0x3003

// ---------------------------------------------------------------------------
// Functions

extern "C" {

// A page handle from a page record: the record (dwSize bytes, at least
// PROPSHEETPAGEW_V1_SIZE and at most 64 KiB) is copied. Null with
// ERROR_INVALID_PARAMETER for a null record, a size out of range, an
// in-memory template (PSP_DLGINDIRECT) or a template that is not a number.
VXAPI HPROPSHEETPAGE CreatePropertySheetPageW(LPCPROPSHEETPAGEW page);
// Frees a page that no sheet took. FALSE for an unknown or used handle.
VXAPI BOOL DestroyPropertySheetPage(HPROPSHEETPAGE page);

// Runs a modal sheet (see the head of this file): the frame holds a tab of the
// pages' captions, a page area the size of the largest page, and OK, Cancel,
// Apply (hidden with PSH_NOAPPLYNOW, enabled by PSM_CHANGED) and Help (shown with
// PSH_HASHELP, enabled on a page with PSP_HASHELP). A page is created when it is
// first shown: WM_INITDIALOG with its record, then PSN_SETACTIVE.
//   OK:     PSN_KILLACTIVE to the page shown (TRUE: stays), then PSN_APPLY
//           (lParam TRUE) to every page created, in order; PSNRET_INVALID
//           (shows that page) or PSNRET_INVALID_NOCHANGEPAGE stops it open.
//   Apply:  the same with lParam FALSE; Apply is disabled again.
//   A page that was left with PSN_KILLACTIVE while the sheet stays open gets
//   PSN_SETACTIVE again. Choosing another tab asks PSN_KILLACTIVE too.
//   Cancel: PSN_QUERYCANCEL to the page shown (TRUE: stays), then PSN_RESET to
//           every page created.
//   Help:   PSN_HELP to the page shown.
// The sheet takes the page handles: they are freed when it ends. Answers 1 after
// OK, 1 after Cancel when an Apply went through, else 0; -1 with
// ERROR_INVALID_PARAMETER for a bad header (size, more than MAXPROPPAGES pages,
// a bad page) or ERROR_NOT_SUPPORTED for a wizard or a modeless sheet.
VXAPI INT_PTR PropertySheetW(LPCPROPSHEETHEADERW header);

// The common property-sheet host: calls `callback` with INIT (lParam), then
// GET_INFO_HEADER, runs the sheet of the pages it added through
// pfnComPropSheet (CPSFUNC_ADD_HPROPSHEETPAGE with the page as lParam1: answers
// non-zero once taken, 0 for a bad page or once the sheet shows;
// CPSFUNC_SET_RESULT: recorded, answers 1; -1 for an unknown host handle) with
// the header's title and PSUIHDRF_NOAPPLYNOW, then calls it with DESTROY
// (lParam 1). *result (when given) gets the callback's Result after DESTROY.
// Answers CPSUI_OK, or CPSUI_CANCEL when INIT or GET_INFO_HEADER answered below 1
// (then DESTROY comes with lParam 0 and pages taken are freed unshown);
// ERR_CPSUI_GETLASTERROR when the sheet could not run, or for a null callback
// (ERROR_INVALID_PARAMETER) or a bad owner (ERROR_INVALID_WINDOW_HANDLE).
VXAPI LONG CommonPropertySheetUIW(HWND owner, PFNPROPSHEETUI callback, LPARAM lParam, LPDWORD result);

// A message box (the head of this file). Answers IDOK, IDCANCEL, IDYES, ...;
// 0 with ERROR_INVALID_PARAMETER for a button set above MB_CANCELTRYCONTINUE.
VXAPI int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
// Logged ("beep N"); TRUE.
VXAPI BOOL MessageBeep(UINT type);

// Popup menus. Items are kept in order; a handle is never given out again once
// destroyed (ERROR_INVALID_MENU_HANDLE); DestroyMenu takes the submenus with it.
// TrackPopupMenu runs the menu script: with TPM_RETURNCMD it answers the chosen
// item (0 when dismissed); otherwise it posts WM_COMMAND with the item to `owner`
// (unless TPM_NONOTIFY) and answers TRUE. A disabled, greyed, separator or
// submenu item cannot be chosen. FALSE with ERROR_INVALID_WINDOW_HANDLE for a
// bad owner.
VXAPI HMENU CreatePopupMenu();
VXAPI BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR text);
VXAPI BOOL DestroyMenu(HMENU menu);
VXAPI BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);
// The menu `name` (MAKEINTRESOURCEW of its number) of a bundle `module`
// (loaded as a data file): a menu whose items are the template's depth-0
// items, each popup item with its submenu. Null with
// ERROR_RESOURCE_DATA_NOT_FOUND (no bundle or a bad template) or
// ERROR_RESOURCE_NAME_NOT_FOUND (no such menu).
VXAPI HMENU LoadMenuW(HINSTANCE module, LPCWSTR name);
// The submenu of the popup item at `position`; null for any other item.
VXAPI HMENU GetSubMenu(HMENU menu, int position);
// Sets MF_GRAYED and MF_DISABLED of an item (MF_BYPOSITION: the item at that
// position; else the first item of that identifier, submenus searched too) as
// `enable` has them. Answers the item's previous MF_GRAYED | MF_DISABLED
// (MF_ENABLED: 0), or (UINT)-1 when there is no such item.
VXAPI UINT EnableMenuItem(HMENU menu, UINT item, UINT enable);

// Help, recorded (platform/sheet-test.h). HtmlHelpW answers the caller's window
// (standing for the help window) and null for HH_CLOSE_ALL; WinHelpW answers TRUE.
VXAPI HWND HtmlHelpW(HWND caller, LPCWSTR file, UINT command, DWORD_PTR data);
VXAPI BOOL WinHelpW(HWND caller, LPCWSTR file, UINT command, ULONG_PTR data);

// Old-style file dialogs: the template (OFN_ENABLETEMPLATE: dialog lpTemplateName
// of hInstance, else a built-in one) is created with the file-name edit (edt1),
// the folder list (lst2), the type combo (cmb1, from lpstrFilter) and the drive
// combo; with OFN_ENABLEHOOK the hook sees every message first (WM_INITDIALOG
// with the record) and a non-zero answer keeps the dialog from handling it. OK
// takes the name in edt1: a name with '*' or '?' filters and stays; else it goes
// into lpstrFile with nFileOffset and nFileExtension and the answer is TRUE.
// FALSE on Cancel (CommDlgExtendedError 0) or on an error (its code).
VXAPI BOOL GetOpenFileNameW(LPOPENFILENAMEW ofn);
VXAPI BOOL GetSaveFileNameW(LPOPENFILENAMEW ofn);
// The error of the calling thread's last file dialog (0: none, or cancelled).
VXAPI DWORD CommDlgExtendedError();

// COM start-up, counted per thread: the first CoInitialize answers S_OK, later
// ones S_FALSE (each needs its CoUninitialize); E_INVALIDARG for a non-null
// reserved pointer. CoUninitialize without a start-up does nothing.
VXAPI HRESULT CoInitialize(LPVOID reserved);
VXAPI void CoUninitialize();

}  // extern "C"
