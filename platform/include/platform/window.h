// The window model: what the user-interface and query libraries get from the
// system's window manager, headless. Windows, their classes and procedures,
// one message queue per thread, timers on the injectable clock (platform/time.h),
// the standard controls and dialogs from templates. Nothing is shown: every
// window is a row of a table and is driven and read back through
// platform/window-test.h.
//
// Window handles are numbers of the model's table, never addresses: a handle
// names one window for as long as it lives and is never given out again, so a
// destroyed or made-up handle is refused everywhere (ERROR_INVALID_WINDOW_HANDLE).
// Messages and constants keep the platform's numbers. A message sent to a window
// of another thread is called through on the caller's thread; windows and
// queues are guarded, but a procedure is never called with a lock held, so it may
// send, create and destroy freely.
//
// Coordinates are pixels. A window's rectangle is kept in screen coordinates;
// a child's origin is its parent's client origin plus its position. The client
// area of a window equals its window rectangle (the model draws no frames).
//
// Installed fonts are the files of the system font folder (the Fonts folder
// of the Windows directory): each "*.ttf", "*.ttc" or "*.otf" file is a
// TrueType family, each "*.fon" file a raster family, named by the file's name
// without its extension (at most LF_FACESIZE - 1 characters; longer names are
// not listed).
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/types.h"

typedef struct HDC__* HDC;

typedef struct tagTEXTMETRICW {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  WCHAR tmFirstChar;
  WCHAR tmLastChar;
  WCHAR tmDefaultChar;
  WCHAR tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
} TEXTMETRICW, *PTEXTMETRICW;

// Font types of an enumerated family.
#define RASTER_FONTTYPE 0x0001
#define DEVICE_FONTTYPE 0x0002
#define TRUETYPE_FONTTYPE 0x0004

// The callback of EnumFontFamiliesW: 0 stops the enumeration.
typedef int(CALLBACK* FONTENUMPROCW)(const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD fontType, LPARAM data);

// The device context of a window's client area; for null, the desktop's
// (drawing: platform/gdi.h). Null for a refused window. Each is released with
// ReleaseDC.
VXAPI HDC GetDC(HWND window);
// 1 when the context came from GetDC and is now released, else 0.
VXAPI int ReleaseDC(HWND window, HDC dc);
// Calls `proc` once per installed family (family null) or for the family of
// that name (compared without regard to case), in name order, until it
// answers 0. Answers the callback's last answer; 1 when none was called; 0
// with ERROR_INVALID_HANDLE for no live device context.
VXAPI int EnumFontFamiliesW(HDC dc, LPCWSTR family, FONTENUMPROCW proc, LPARAM data);

// ---------------------------------------------------------------------------
// Handles, records and procedures

typedef struct HMENU__* HMENU;  // for CreateWindowExW: a child's identifier
typedef struct HBRUSH__* HBRUSH;
typedef struct HICON__* HICON;
typedef HICON HCURSOR;
typedef struct HFONT__* HFONT;
typedef WORD ATOM;

#define ERROR_INVALID_MENU_HANDLE 1401L
#define ERROR_CONTROL_ID_NOT_FOUND 1421L
#define ERROR_INVALID_INDEX 1413L
#define ERROR_CLASS_ALREADY_EXISTS 1410L
#define ERROR_CLASS_DOES_NOT_EXIST 1411L
#define ERROR_CLASS_HAS_WINDOWS 1412L
#define ERROR_INVALID_WINDOW_STYLE 2002L
#define ERROR_WINDOW_OF_OTHER_THREAD 1408L
#define ERROR_CANNOT_FIND_WND_CLASS 1407L

#define MAKEINTRESOURCEW(i) (reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define IS_INTRESOURCE(r) ((reinterpret_cast<ULONG_PTR>(r) >> 16) == 0)
#define MAKEWPARAM(l, h) (static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
#define MAKELPARAM(l, h) (static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
#define MAKELRESULT(l, h) (static_cast<LRESULT>(static_cast<DWORD>(MAKELONG(l, h))))
#define GET_X_LPARAM(lp) (static_cast<int>(static_cast<SHORT>(LOWORD(lp))))
#define GET_Y_LPARAM(lp) (static_cast<int>(static_cast<SHORT>(HIWORD(lp))))

typedef struct tagRECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
} RECT, *PRECT, *LPRECT;
typedef const RECT* LPCRECT;

typedef struct tagPOINT {
  LONG x;
  LONG y;
} POINT, *PPOINT, *LPPOINT;

typedef struct tagSIZE {
  LONG cx;
  LONG cy;
} SIZE, *PSIZE, *LPSIZE;

typedef LRESULT(CALLBACK* WNDPROC)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// A dialog procedure answers TRUE when it handled the message; a result for the
// sender goes in DWLP_MSGRESULT.
typedef INT_PTR(CALLBACK* DLGPROC)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
typedef void(CALLBACK* TIMERPROC)(HWND window, UINT message, UINT_PTR id, DWORD time);
// EnumChildWindows: FALSE stops.
typedef BOOL(CALLBACK* WNDENUMPROC)(HWND window, LPARAM data);

typedef struct tagMSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
} MSG, *PMSG, *LPMSG;

typedef struct tagWNDCLASSW {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCWSTR lpszMenuName;
  LPCWSTR lpszClassName;
} WNDCLASSW, *PWNDCLASSW, *LPWNDCLASSW;

// The extended class record: cbSize must be sizeof(WNDCLASSEXW) on the way in.
typedef struct tagWNDCLASSEXW {
  UINT cbSize;
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCWSTR lpszMenuName;
  LPCWSTR lpszClassName;
  HICON hIconSm;
} WNDCLASSEXW, *PWNDCLASSEXW, *LPWNDCLASSEXW;

typedef struct tagCREATESTRUCTW {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCWSTR lpszName;
  LPCWSTR lpszClass;
  DWORD dwExStyle;
} CREATESTRUCTW, *LPCREATESTRUCTW;

// The header of every WM_NOTIFY.
typedef struct tagNMHDR {
  HWND hwndFrom;
  UINT_PTR idFrom;
  UINT code;
} NMHDR, *LPNMHDR;

typedef struct tagMEASUREITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemWidth;
  UINT itemHeight;
  ULONG_PTR itemData;
} MEASUREITEMSTRUCT, *LPMEASUREITEMSTRUCT;

typedef struct tagDRAWITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemAction;
  UINT itemState;
  HWND hwndItem;
  HDC hDC;  // the control's context
  RECT rcItem;
  ULONG_PTR itemData;
} DRAWITEMSTRUCT, *LPDRAWITEMSTRUCT;

typedef struct tagPAINTSTRUCT {
  HDC hdc;  // clipped to rcPaint, released by EndPaint
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
} PAINTSTRUCT, *LPPAINTSTRUCT;

typedef struct tagSCROLLINFO {
  UINT cbSize;
  UINT fMask;
  int nMin;
  int nMax;
  UINT nPage;
  int nPos;
  int nTrackPos;
} SCROLLINFO, *LPSCROLLINFO;
typedef const SCROLLINFO* LPCSCROLLINFO;

// ---------------------------------------------------------------------------
// Messages

#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETREDRAW 0x000B
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SHOWWINDOW 0x0018
#define WM_SETCURSOR 0x0020
#define WM_MOUSEACTIVATE 0x0021
#define WM_DRAWITEM 0x002B
#define WM_MEASUREITEM 0x002C
#define WM_DELETEITEM 0x002D
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_NOTIFY 0x004E
#define WM_HELP 0x0053
#define WM_CONTEXTMENU 0x007B
#define WM_STYLECHANGED 0x007D
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_NCHITTEST 0x0084
#define WM_NCPAINT 0x0085
#define WM_GETDLGCODE 0x0087
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_CTLCOLORMSGBOX 0x0132
#define WM_CTLCOLOREDIT 0x0133
#define WM_CTLCOLORLISTBOX 0x0134
#define WM_CTLCOLORBTN 0x0135
#define WM_CTLCOLORDLG 0x0136
#define WM_CTLCOLORSCROLLBAR 0x0137
#define WM_CTLCOLORSTATIC 0x0138
#define WM_MOUSEFIRST 0x0200
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MOUSEWHEEL 0x020A
#define WM_MOUSELAST 0x020A
#define WM_CUT 0x0300
#define WM_COPY 0x0301
#define WM_PASTE 0x0302
#define WM_CLEAR 0x0303
#define WM_UNDO 0x0304
#define WM_USER 0x0400
#define WM_APP 0x8000

// WM_NCHITTEST answers.
#define HTERROR (-2)
#define HTTRANSPARENT (-1)
#define HTNOWHERE 0
#define HTCLIENT 1

// Mouse-message key flags (wParam).
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010

// Virtual keys.
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_DELETE 0x2E

// Command identifiers of dialog buttons (IDOK and IDCANCEL are in types.h).
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
#define IDCLOSE 8
#define IDHELP 9

// ---------------------------------------------------------------------------
// Window styles, slots and placement

#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L

#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_NOPARENTNOTIFY 0x00000004L
#define WS_EX_TOPMOST 0x00000008L
#define WS_EX_TRANSPARENT 0x00000020L
#define WS_EX_TOOLWINDOW 0x00000080L
#define WS_EX_WINDOWEDGE 0x00000100L
#define WS_EX_CLIENTEDGE 0x00000200L
#define WS_EX_CONTEXTHELP 0x00000400L
#define WS_EX_CONTROLPARENT 0x00010000L
#define WS_EX_STATICEDGE 0x00020000L

// Dialog styles.
#define DS_3DLOOK 0x0004L
#define DS_SETFONT 0x0040L
#define DS_MODALFRAME 0x0080L
#define DS_CONTROL 0x0400L
#define DS_CENTER 0x0800L

// GetWindowLongPtrW / SetWindowLongPtrW slots. DWLP_* are the extra slots of a
// dialog window.
#define GWLP_WNDPROC (-4)
#define GWLP_HINSTANCE (-6)
#define GWLP_HWNDPARENT (-8)
#define GWLP_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWLP_USERDATA (-21)
#define DWLP_MSGRESULT 0
#define DWLP_DLGPROC (DWLP_MSGRESULT + static_cast<int>(sizeof(LRESULT)))
#define DWLP_USER (DWLP_DLGPROC + static_cast<int>(sizeof(DLGPROC)))

// GetWindow relations.
#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5

// ShowWindow commands.
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_SHOWNA 8

// SetWindowPos: insert-after values and flags.
#define HWND_TOP (reinterpret_cast<HWND>(0))
#define HWND_BOTTOM (reinterpret_cast<HWND>(1))
#define HWND_TOPMOST (reinterpret_cast<HWND>(-1))
#define HWND_NOTOPMOST (reinterpret_cast<HWND>(-2))
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_FRAMECHANGED 0x0020
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
#define SWP_NOOWNERZORDER 0x0200

// PeekMessageW.
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002

// ---------------------------------------------------------------------------
// Controls. Class names of the built-in classes; each control notifies its
// parent with WM_COMMAND (notification code in the high word of wParam, the
// identifier in the low word, the control in lParam) or WM_NOTIFY.

#define WC_DIALOG (MAKEINTRESOURCEW(0x8002))  // the dialog class, "#32770"
#define WC_BUTTONW u"Button"
#define WC_STATICW u"Static"
#define WC_EDITW u"Edit"
#define WC_LISTBOXW u"ListBox"
#define WC_COMBOBOXW u"ComboBox"
#define WC_SCROLLBARW u"ScrollBar"
#define TRACKBAR_CLASSW u"msctls_trackbar32"
#define WC_TABCONTROLW u"SysTabControl32"
#define WC_TREEVIEWW u"SysTreeView32"
#define WC_LISTVIEWW u"SysListView32"

// Owner-draw: control types, actions and states.
#define ODT_MENU 1
#define ODT_LISTBOX 2
#define ODT_COMBOBOX 3
#define ODT_BUTTON 4
#define ODT_STATIC 5
#define ODT_LISTVIEW 102
#define ODA_DRAWENTIRE 0x0001
#define ODA_SELECT 0x0002
#define ODA_FOCUS 0x0004
#define ODS_SELECTED 0x0001
#define ODS_GRAYED 0x0002
#define ODS_DISABLED 0x0004
#define ODS_CHECKED 0x0008
#define ODS_FOCUS 0x0010

// Buttons.
#define BS_PUSHBUTTON 0x00000000L
#define BS_DEFPUSHBUTTON 0x00000001L
#define BS_CHECKBOX 0x00000002L
#define BS_AUTOCHECKBOX 0x00000003L
#define BS_RADIOBUTTON 0x00000004L
#define BS_3STATE 0x00000005L
#define BS_AUTO3STATE 0x00000006L
#define BS_GROUPBOX 0x00000007L
#define BS_AUTORADIOBUTTON 0x00000009L
#define BS_OWNERDRAW 0x0000000BL
#define BS_TYPEMASK 0x0000000FL
#define BS_ICON 0x00000040L
#define BS_BITMAP 0x00000080L
#define BS_NOTIFY 0x00004000L
#define BM_GETCHECK 0x00F0
#define BM_SETCHECK 0x00F1
#define BM_GETSTATE 0x00F2
#define BM_SETSTATE 0x00F3
#define BM_SETSTYLE 0x00F4
#define BM_CLICK 0x00F5
#define BM_GETIMAGE 0x00F6
#define BM_SETIMAGE 0x00F7
#define BST_UNCHECKED 0x0000
#define BST_CHECKED 0x0001
#define BST_INDETERMINATE 0x0002
#define BST_PUSHED 0x0004
#define BST_FOCUS 0x0008
#define BN_CLICKED 0
#define BN_DOUBLECLICKED 5
#define BN_SETFOCUS 6
#define BN_KILLFOCUS 7
// Dialog messages of a default push button.
#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
#define DC_HASDEFID 0x534B

// Statics.
#define SS_LEFT 0x00000000L
#define SS_CENTER 0x00000001L
#define SS_RIGHT 0x00000002L
#define SS_ICON 0x00000003L
#define SS_BLACKRECT 0x00000004L
#define SS_GRAYRECT 0x00000005L
#define SS_WHITERECT 0x00000006L
#define SS_BLACKFRAME 0x00000007L
#define SS_GRAYFRAME 0x00000008L
#define SS_WHITEFRAME 0x00000009L
#define SS_SIMPLE 0x0000000BL
#define SS_LEFTNOWORDWRAP 0x0000000CL
#define SS_OWNERDRAW 0x0000000DL
#define SS_BITMAP 0x0000000EL
#define SS_ETCHEDHORZ 0x00000010L
#define SS_ETCHEDVERT 0x00000011L
#define SS_ETCHEDFRAME 0x00000012L
#define SS_TYPEMASK 0x0000001FL
#define SS_NOTIFY 0x00000100L
#define SS_CENTERIMAGE 0x00000200L
#define SS_SUNKEN 0x00001000L
#define STM_SETICON 0x0170
#define STM_GETICON 0x0171
#define STM_SETIMAGE 0x0172
#define STM_GETIMAGE 0x0173
#define STN_CLICKED 0
#define IMAGE_BITMAP 0
#define IMAGE_ICON 1
#define IMAGE_CURSOR 2

// Edits.
#define ES_LEFT 0x0000L
#define ES_CENTER 0x0001L
#define ES_RIGHT 0x0002L
#define ES_MULTILINE 0x0004L
#define ES_UPPERCASE 0x0008L
#define ES_LOWERCASE 0x0010L
#define ES_PASSWORD 0x0020L
#define ES_AUTOVSCROLL 0x0040L
#define ES_AUTOHSCROLL 0x0080L
#define ES_NOHIDESEL 0x0100L
#define ES_READONLY 0x0800L
#define ES_WANTRETURN 0x1000L
#define ES_NUMBER 0x2000L
#define EM_GETSEL 0x00B0
#define EM_SETSEL 0x00B1
#define EM_GETMODIFY 0x00B8
#define EM_SETMODIFY 0x00B9
#define EM_GETLINECOUNT 0x00BA
#define EM_REPLACESEL 0x00C2
#define EM_LIMITTEXT 0x00C5
#define EM_SETLIMITTEXT EM_LIMITTEXT
#define EM_SETPASSWORDCHAR 0x00CC
#define EM_SETREADONLY 0x00CF
#define EM_GETPASSWORDCHAR 0x00D2
#define EM_GETLIMITTEXT 0x00D5
#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400
#define EN_ERRSPACE 0x0500
#define EN_MAXTEXT 0x0501

// List boxes.
#define LBS_NOTIFY 0x0001L
#define LBS_SORT 0x0002L
#define LBS_NOREDRAW 0x0004L
#define LBS_MULTIPLESEL 0x0008L
#define LBS_OWNERDRAWFIXED 0x0010L
#define LBS_OWNERDRAWVARIABLE 0x0020L
#define LBS_HASSTRINGS 0x0040L
#define LBS_USETABSTOPS 0x0080L
#define LBS_NOINTEGRALHEIGHT 0x0100L
#define LBS_EXTENDEDSEL 0x0800L
#define LBS_NOSEL 0x4000L
#define LB_OKAY 0
#define LB_ERR (-1)
#define LB_ERRSPACE (-2)
#define LB_ADDSTRING 0x0180
#define LB_INSERTSTRING 0x0181
#define LB_DELETESTRING 0x0182
#define LB_RESETCONTENT 0x0184
#define LB_SETSEL 0x0185
#define LB_SETCURSEL 0x0186
#define LB_GETSEL 0x0187
#define LB_GETCURSEL 0x0188
#define LB_GETTEXT 0x0189
#define LB_GETTEXTLEN 0x018A
#define LB_GETCOUNT 0x018B
#define LB_SELECTSTRING 0x018C
#define LB_GETTOPINDEX 0x018E
#define LB_FINDSTRING 0x018F
#define LB_SETTOPINDEX 0x0197
#define LB_GETITEMRECT 0x0198
#define LB_GETITEMDATA 0x0199
#define LB_SETITEMDATA 0x019A
#define LB_SETITEMHEIGHT 0x01A0
#define LB_GETITEMHEIGHT 0x01A1
#define LB_FINDSTRINGEXACT 0x01A2
#define LBN_ERRSPACE (-2)
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2
#define LBN_SELCANCEL 3
#define LBN_SETFOCUS 4
#define LBN_KILLFOCUS 5

// Combo boxes.
#define CBS_SIMPLE 0x0001L
#define CBS_DROPDOWN 0x0002L
#define CBS_DROPDOWNLIST 0x0003L
#define CBS_OWNERDRAWFIXED 0x0010L
#define CBS_OWNERDRAWVARIABLE 0x0020L
#define CBS_AUTOHSCROLL 0x0040L
#define CBS_SORT 0x0100L
#define CBS_HASSTRINGS 0x0200L
#define CBS_NOINTEGRALHEIGHT 0x0400L
#define CB_OKAY 0
#define CB_ERR (-1)
#define CB_ERRSPACE (-2)
#define CB_GETEDITSEL 0x0140
#define CB_LIMITTEXT 0x0141
#define CB_SETEDITSEL 0x0142
#define CB_ADDSTRING 0x0143
#define CB_DELETESTRING 0x0144
#define CB_GETCOUNT 0x0146
#define CB_GETCURSEL 0x0147
#define CB_GETLBTEXT 0x0148
#define CB_GETLBTEXTLEN 0x0149
#define CB_INSERTSTRING 0x014A
#define CB_RESETCONTENT 0x014B
#define CB_FINDSTRING 0x014C
#define CB_SELECTSTRING 0x014D
#define CB_SETCURSEL 0x014E
#define CB_SHOWDROPDOWN 0x014F
#define CB_GETITEMDATA 0x0150
#define CB_SETITEMDATA 0x0151
#define CB_GETDROPPEDCONTROLRECT 0x0152
#define CB_SETITEMHEIGHT 0x0153
#define CB_GETITEMHEIGHT 0x0154
#define CB_GETDROPPEDSTATE 0x0157
#define CB_FINDSTRINGEXACT 0x0158
#define CBN_ERRSPACE (-1)
#define CBN_SELCHANGE 1
#define CBN_DBLCLK 2
#define CBN_SETFOCUS 3
#define CBN_KILLFOCUS 4
#define CBN_EDITCHANGE 5
#define CBN_EDITUPDATE 6
#define CBN_DROPDOWN 7
#define CBN_CLOSEUP 8
#define CBN_SELENDOK 9
#define CBN_SELENDCANCEL 10

// Scroll bars. A scroll bar control notifies its parent with WM_HSCROLL or
// WM_VSCROLL (SBS_VERT): low word of wParam the SB_ code, high word the
// position for SB_THUMBPOSITION and SB_THUMBTRACK, lParam the control.
#define SBS_HORZ 0x0000L
#define SBS_VERT 0x0001L
#define SB_HORZ 0
#define SB_VERT 1
#define SB_CTL 2
#define SB_BOTH 3
#define SB_LINEUP 0
#define SB_LINELEFT 0
#define SB_LINEDOWN 1
#define SB_LINERIGHT 1
#define SB_PAGEUP 2
#define SB_PAGELEFT 2
#define SB_PAGEDOWN 3
#define SB_PAGERIGHT 3
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_LEFT 6
#define SB_BOTTOM 7
#define SB_RIGHT 7
#define SB_ENDSCROLL 8
#define SBM_SETPOS 0x00E0
#define SBM_GETPOS 0x00E1
#define SBM_SETRANGE 0x00E2
#define SBM_GETRANGE 0x00E3
#define SBM_ENABLE_ARROWS 0x00E4
#define SBM_SETRANGEREDRAW 0x00E6
#define SBM_SETSCROLLINFO 0x00E9
#define SBM_GETSCROLLINFO 0x00EA
#define SIF_RANGE 0x0001
#define SIF_PAGE 0x0002
#define SIF_POS 0x0004
#define SIF_DISABLENOSCROLL 0x0008
#define SIF_TRACKPOS 0x0010
#define SIF_ALL (SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS)
#define ESB_ENABLE_BOTH 0x0000
#define ESB_DISABLE_LEFT 0x0001
#define ESB_DISABLE_UP 0x0001
#define ESB_DISABLE_RIGHT 0x0002
#define ESB_DISABLE_DOWN 0x0002
#define ESB_DISABLE_BOTH 0x0003

// Common notification ranges.
#define NM_FIRST 0u
#define NM_CLICK (NM_FIRST - 2u)
#define NM_DBLCLK (NM_FIRST - 3u)

// Trackbars (a range and a position; notifies like a horizontal scroll bar,
// TBS_VERT like a vertical one).
#define TBS_HORZ 0x0000L
#define TBS_VERT 0x0002L
#define TBM_GETPOS (WM_USER)
#define TBM_GETRANGEMIN (WM_USER + 1)
#define TBM_GETRANGEMAX (WM_USER + 2)
#define TBM_SETPOS (WM_USER + 5)
#define TBM_SETRANGE (WM_USER + 6)
#define TBM_SETRANGEMIN (WM_USER + 7)
#define TBM_SETRANGEMAX (WM_USER + 8)
#define TB_LINEUP 0
#define TB_LINEDOWN 1
#define TB_PAGEUP 2
#define TB_PAGEDOWN 3
#define TB_THUMBPOSITION 4
#define TB_THUMBTRACK 5
#define TB_TOP 6
#define TB_BOTTOM 7
#define TB_ENDTRACK 8

// Tab controls (items with text and a parameter, one selected).
#define TCIF_TEXT 0x0001
#define TCIF_IMAGE 0x0002
#define TCIF_PARAM 0x0008
#define TCM_FIRST 0x1300
#define TCM_GETITEMCOUNT (TCM_FIRST + 4)
#define TCM_DELETEITEM (TCM_FIRST + 8)
#define TCM_DELETEALLITEMS (TCM_FIRST + 9)
#define TCM_GETCURSEL (TCM_FIRST + 11)
#define TCM_SETCURSEL (TCM_FIRST + 12)
#define TCM_ADJUSTRECT (TCM_FIRST + 40)
#define TCM_GETITEMW (TCM_FIRST + 60)
#define TCM_SETITEMW (TCM_FIRST + 61)
#define TCM_INSERTITEMW (TCM_FIRST + 62)
#define TCM_INSERTITEM TCM_INSERTITEMW
#define TCN_FIRST (0u - 550u)
#define TCN_SELCHANGE (TCN_FIRST - 1u)
#define TCN_SELCHANGING (TCN_FIRST - 2u)
typedef struct tagTCITEMW {
  UINT mask;
  DWORD dwState;
  DWORD dwStateMask;
  LPWSTR pszText;
  int cchTextMax;
  int iImage;
  LPARAM lParam;
} TCITEMW, *LPTCITEMW;

// Tree views (items with text and a parameter under parents, one selected).
typedef struct _TREEITEM* HTREEITEM;
#define TVI_ROOT (reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x10000)))
#define TVI_FIRST (reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x0FFFF)))
#define TVI_LAST (reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x0FFFE)))
#define TVIF_TEXT 0x0001
#define TVIF_PARAM 0x0004
#define TVIF_STATE 0x0008
#define TVIF_HANDLE 0x0010
#define TVIF_CHILDREN 0x0040
#define TVIS_SELECTED 0x0002
#define TVGN_ROOT 0x0000
#define TVGN_NEXT 0x0001
#define TVGN_PREVIOUS 0x0002
#define TVGN_PARENT 0x0003
#define TVGN_CHILD 0x0004
#define TVGN_CARET 0x0009
#define TV_FIRST 0x1100
#define TVM_DELETEITEM (TV_FIRST + 1)
#define TVM_GETCOUNT (TV_FIRST + 5)
#define TVM_GETNEXTITEM (TV_FIRST + 10)
#define TVM_SELECTITEM (TV_FIRST + 11)
#define TVM_INSERTITEMW (TV_FIRST + 50)
#define TVM_GETITEMW (TV_FIRST + 62)
#define TVM_SETITEMW (TV_FIRST + 63)
#define TVM_INSERTITEM TVM_INSERTITEMW
#define TVN_FIRST (0u - 400u)
#define TVN_SELCHANGINGW (TVN_FIRST - 50u)
#define TVN_SELCHANGEDW (TVN_FIRST - 51u)
typedef struct tagTVITEMW {
  UINT mask;
  HTREEITEM hItem;
  UINT state;
  UINT stateMask;
  LPWSTR pszText;
  int cchTextMax;
  int iImage;
  int iSelectedImage;
  int cChildren;
  LPARAM lParam;
} TVITEMW, *LPTVITEMW;
typedef struct tagTVINSERTSTRUCTW {
  HTREEITEM hParent;
  HTREEITEM hInsertAfter;
  TVITEMW item;
} TVINSERTSTRUCTW, *LPTVINSERTSTRUCTW;
typedef struct tagNMTREEVIEWW {
  NMHDR hdr;
  UINT action;
  TVITEMW itemOld;
  TVITEMW itemNew;
  POINT ptDrag;
} NMTREEVIEWW, *LPNMTREEVIEWW;

// List views (rows of columns with a parameter and a state).
#define LVS_REPORT 0x0001L
#define LVS_SINGLESEL 0x0004L
#define LVS_OWNERDRAWFIXED 0x0400L
#define LVIF_TEXT 0x0001
#define LVIF_PARAM 0x0004
#define LVIF_STATE 0x0008
#define LVIS_FOCUSED 0x0001
#define LVIS_SELECTED 0x0002
#define LVNI_ALL 0x0000
#define LVNI_FOCUSED 0x0001
#define LVNI_SELECTED 0x0002
#define LVCF_FMT 0x0001
#define LVCF_WIDTH 0x0002
#define LVCF_TEXT 0x0004
#define LVCF_SUBITEM 0x0008
#define LVM_FIRST 0x1000
#define LVM_GETITEMCOUNT (LVM_FIRST + 4)
#define LVM_DELETEITEM (LVM_FIRST + 8)
#define LVM_DELETEALLITEMS (LVM_FIRST + 9)
#define LVM_GETNEXTITEM (LVM_FIRST + 12)
#define LVM_GETCOLUMNWIDTH (LVM_FIRST + 29)
#define LVM_SETCOLUMNWIDTH (LVM_FIRST + 30)
#define LVM_SETITEMSTATE (LVM_FIRST + 43)
#define LVM_GETITEMSTATE (LVM_FIRST + 44)
#define LVM_GETITEMW (LVM_FIRST + 75)
#define LVM_SETITEMW (LVM_FIRST + 76)
#define LVM_INSERTITEMW (LVM_FIRST + 77)
#define LVM_INSERTCOLUMNW (LVM_FIRST + 97)
#define LVM_GETITEMTEXTW (LVM_FIRST + 115)
#define LVM_SETITEMTEXTW (LVM_FIRST + 116)
#define LVN_FIRST (0u - 100u)
#define LVN_ITEMCHANGING (LVN_FIRST - 0u)
#define LVN_ITEMCHANGED (LVN_FIRST - 1u)
typedef struct tagLVITEMW {
  UINT mask;
  int iItem;
  int iSubItem;
  UINT state;
  UINT stateMask;
  LPWSTR pszText;
  int cchTextMax;
  int iImage;
  LPARAM lParam;
} LVITEMW, *LPLVITEMW;
typedef struct tagLVCOLUMNW {
  UINT mask;
  int fmt;
  int cx;
  LPWSTR pszText;
  int cchTextMax;
  int iSubItem;
} LVCOLUMNW, *LPLVCOLUMNW;
typedef struct tagNMLISTVIEW {
  NMHDR hdr;
  int iItem;
  int iSubItem;
  UINT uNewState;
  UINT uOldState;
  UINT uChanged;
  POINT ptAction;
  LPARAM lParam;
} NMLISTVIEW, *LPNMLISTVIEW;

// ---------------------------------------------------------------------------
// Dialog templates. A template is resource type kResDialog (platform/resources.h)
// of a bundle, in this layout (every number little-endian):
//
//   header    "VXDT", u16 version (1), u16 control count,
//             u32 style, u32 extended style, i16 x, y, width, height,
//             caption (a string)
//   controls  each: u32 style, u32 extended style, i16 x, y, width, height,
//             u32 identifier, class (a string), text (a string)
//   string    u16 length in UTF-16 units, then the units
//
// Positions and sizes are pixels: a WS_CHILD dialog's on its parent's client
// area, any other dialog's on the screen, each control's on the dialog's client
// area. A template that runs past its bytes or has bytes after its last
// control, has another magic or version, or holds more than kDialogMaxControls
// controls is refused whole (ERROR_RESOURCE_DATA_NOT_FOUND).

inline constexpr size_t kDialogMaxControls = 1024;

struct VxControlTemplate {
  std::u16string className;  // "Button", "Edit", ... (any registered class)
  std::u16string text;
  DWORD style = 0;
  DWORD exStyle = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
  UINT id = 0;
};

struct VxDialogTemplate {
  std::u16string caption;
  DWORD style = 0;
  DWORD exStyle = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
  std::vector<VxControlTemplate> controls;
};

// Template bytes <-> record. Decode answers false for bytes that break the layout
// (and leaves *out empty); Encode answers false when a field does not fit its
// field (a string past 65535 units, a coordinate outside 16 bits, too many
// controls) or memory runs out.
VXAPI bool VxDialogTemplateDecode(const BYTE* data, size_t size, VxDialogTemplate* out);
VXAPI bool VxDialogTemplateEncode(const VxDialogTemplate& tmpl, std::vector<BYTE>* out);

// Creates a modeless dialog from a template record (what CreateDialogParamW does
// after finding the template in a bundle), and runs a modal one.
VXAPI HWND VxCreateDialogFromTemplate(const VxDialogTemplate& tmpl, UINT dialogId, HWND parent, DLGPROC proc,
                                      LPARAM param);
VXAPI INT_PTR VxDialogBoxFromTemplate(const VxDialogTemplate& tmpl, UINT dialogId, HWND parent, DLGPROC proc,
                                      LPARAM param);

// ---------------------------------------------------------------------------
// Functions

extern "C" {

// Classes. The built-in classes (above, and the dialog class) are always
// registered; a class name matches without regard to case. A class may not be
// unregistered while it has windows.
VXAPI ATOM RegisterClassW(const WNDCLASSW* cls);
VXAPI BOOL UnregisterClassW(LPCWSTR name, HINSTANCE module);
VXAPI BOOL GetClassInfoW(HINSTANCE module, LPCWSTR name, LPWNDCLASSW out);
// The same in the extended record; its cbSize must be sizeof(WNDCLASSEXW)
// (else FALSE with ERROR_INVALID_PARAMETER). As GetClassInfoW, the module is
// not part of a class's name here.
VXAPI BOOL GetClassInfoExW(HINSTANCE module, LPCWSTR name, LPWNDCLASSEXW out);
// Copies at most max - 1 characters and a terminator; the characters copied.
VXAPI int GetClassNameW(HWND window, LPWSTR buffer, int max);

// Windows. CreateWindowExW sends WM_NCCREATE, WM_CREATE (either refusing
// destroys the window and answers null); a child's HMENU is its identifier.
// DestroyWindow hides the window, sends WM_DESTROY to it and then to its
// descendants (parents first), then WM_NCDESTROY to each (children first), and
// frees the handles; the focus, capture and timers of the windows go with them.
VXAPI HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                           int width, int height, HWND parent, HMENU menu, HINSTANCE module, LPVOID param);
VXAPI BOOL DestroyWindow(HWND window);
VXAPI BOOL IsWindow(HWND window);
VXAPI BOOL IsChild(HWND parent, HWND window);
VXAPI HWND GetParent(HWND window);
VXAPI HWND GetWindow(HWND window, UINT relation);
// The topmost child of a window (GetWindow GW_CHILD); for null, the first
// top-level window (GW_HWNDFIRST among the windows of no parent).
VXAPI HWND GetTopWindow(HWND window);
VXAPI HWND GetDlgItem(HWND dialog, int id);
VXAPI int GetDlgCtrlID(HWND window);
// FALSE from the callback stops; all descendants in z-order, depth first.
VXAPI BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM data);

// Text through WM_SETTEXT / WM_GETTEXT / WM_GETTEXTLENGTH, so subclasses see it.
VXAPI BOOL SetWindowTextW(HWND window, LPCWSTR text);
VXAPI int GetWindowTextW(HWND window, LPWSTR buffer, int max);
VXAPI int GetWindowTextLengthW(HWND window);
VXAPI BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text);
VXAPI UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int max);
VXAPI BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
VXAPI UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);

// State. ShowWindow and EnableWindow answer the previous state (visible;
// disabled) and send WM_SHOWWINDOW / WM_ENABLE on a change. A window is visible
// when it and all its ancestors have WS_VISIBLE.
VXAPI BOOL ShowWindow(HWND window, int command);
VXAPI BOOL EnableWindow(HWND window, BOOL enable);
VXAPI BOOL IsWindowVisible(HWND window);
VXAPI BOOL IsWindowEnabled(HWND window);
VXAPI BOOL CheckDlgButton(HWND dialog, int id, UINT check);
VXAPI UINT IsDlgButtonChecked(HWND dialog, int id);
// Checks `check` and unchecks the other buttons from first to last.
VXAPI BOOL CheckRadioButton(HWND dialog, int first, int last, int check);

// Slots. SetWindowLongPtrW answers the previous value (0 with the last error
// cleared when that was 0). GWLP_WNDPROC replaces the procedure (subclassing);
// the DWLP_* slots exist on dialog windows only.
VXAPI LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value);
VXAPI LONG_PTR GetWindowLongPtrW(HWND window, int index);
VXAPI LONG SetWindowLongW(HWND window, int index, LONG value);
VXAPI LONG GetWindowLongW(HWND window, int index);
VXAPI LRESULT CallWindowProcW(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
VXAPI LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
VXAPI LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Messages. SendMessageW calls the window's procedure and answers its result
// (0 for a refused handle). PostMessageW queues on the window's thread (a null
// window: the calling thread, as a thread message). PeekMessageW looks at the
// calling thread's queue: posted messages first, in order, then WM_PAINT for a
// window with an update region, then WM_TIMER for a timer that is due; a filter
// window takes that window and its descendants (-1: thread messages only), the
// range min..max (both 0: all). It never waits. DispatchMessageW validates a
// window after its WM_PAINT, so a procedure that forgets BeginPaint does not
// get the same paint forever.
VXAPI LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
VXAPI LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
VXAPI BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
VXAPI BOOL PeekMessageW(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT remove);
VXAPI BOOL TranslateMessage(const MSG* msg);
VXAPI LRESULT DispatchMessageW(const MSG* msg);
VXAPI BOOL IsDialogMessageW(HWND dialog, LPMSG msg);

// Timers on the tick count of platform/time.h (VxSetTickCount / VxAdvanceTickCount
// move it in tests). A timer of a window is named by (window, id): setting it
// again restarts it. Without a window the result is a new id of the thread.
// A due timer gives one WM_TIMER however late it is looked at.
VXAPI UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc);
VXAPI BOOL KillTimer(HWND window, UINT_PTR id);

// Geometry (see the head of this file).
VXAPI BOOL GetWindowRect(HWND window, LPRECT rect);
VXAPI BOOL GetClientRect(HWND window, LPRECT rect);
// Maps points from one window's client coordinates to another's (null: the
// screen); the low word of the answer is the x move, the high word the y move.
VXAPI int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count);
VXAPI BOOL ScreenToClient(HWND window, LPPOINT point);
VXAPI BOOL ClientToScreen(HWND window, LPPOINT point);
VXAPI BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
VXAPI BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
// The first child in z-order whose rectangle holds the point (parent's client
// coordinates), hidden and disabled ones included; the parent itself when none;
// null outside the parent. WindowFromPoint: the deepest shown window at a point
// of the screen.
VXAPI HWND ChildWindowFromPoint(HWND parent, POINT point);
VXAPI HWND WindowFromPoint(POINT point);

// Focus and capture.
VXAPI HWND SetFocus(HWND window);
VXAPI HWND GetFocus();
VXAPI HWND GetActiveWindow();
VXAPI HWND SetCapture(HWND window);
VXAPI HWND GetCapture();
VXAPI BOOL ReleaseCapture();
// The mouse position in screen coordinates, as the driving API last moved it.
VXAPI BOOL GetCursorPos(LPPOINT point);
VXAPI BOOL SetCursorPos(int x, int y);

// Painting: the update region of a window (kept as its bounding rectangle).
// WM_PAINT is generated by PeekMessageW while a window has one, and BeginPaint
// (or ValidateRect) empties it.
VXAPI BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
VXAPI BOOL ValidateRect(HWND window, const RECT* rect);
VXAPI BOOL GetUpdateRect(HWND window, LPRECT rect, BOOL erase);
VXAPI BOOL UpdateWindow(HWND window);
VXAPI HDC BeginPaint(HWND window, LPPAINTSTRUCT paint);
VXAPI BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);

// Scroll bars of a scroll-bar control (SB_CTL).
VXAPI BOOL EnableScrollBar(HWND window, UINT which, UINT arrows);
VXAPI int SetScrollInfo(HWND window, int which, LPCSCROLLINFO info, BOOL redraw);
VXAPI BOOL GetScrollInfo(HWND window, int which, LPSCROLLINFO info);

// Dialogs. The template is resource `name` (MAKEINTRESOURCEW of its number) of
// type kResDialog in the bundle `module` (loaded as a data file). The dialog is
// created hidden, its controls in template order (the first is topmost), the
// owner-drawn lists and combos get WM_MEASUREITEM, then the procedure gets
// WM_INITDIALOG with `param`; TRUE from it gives the focus to the first
// WS_TABSTOP control. WS_VISIBLE in the template shows the dialog afterwards.
// DialogBoxParamW never blocks: it runs the script registered for the dialog
// (platform/window-test.h) until the script ends it with EndDialog, and answers
// the EndDialog result; without a script it answers IDCANCEL and logs it. -1 when
// the dialog cannot be made.
VXAPI HWND CreateDialogParamW(HINSTANCE module, LPCWSTR name, HWND parent, DLGPROC proc, LPARAM param);
VXAPI INT_PTR DialogBoxParamW(HINSTANCE module, LPCWSTR name, HWND parent, DLGPROC proc, LPARAM param);
VXAPI BOOL EndDialog(HWND dialog, INT_PTR result);

// Rectangles.
VXAPI BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom);
VXAPI BOOL SetRectEmpty(LPRECT rect);
VXAPI BOOL CopyRect(LPRECT to, const RECT* from);
VXAPI BOOL OffsetRect(LPRECT rect, int dx, int dy);
VXAPI BOOL InflateRect(LPRECT rect, int dx, int dy);
VXAPI BOOL IsRectEmpty(const RECT* rect);
VXAPI BOOL PtInRect(const RECT* rect, POINT point);
VXAPI BOOL EqualRect(const RECT* a, const RECT* b);
VXAPI BOOL IntersectRect(LPRECT out, const RECT* a, const RECT* b);
VXAPI BOOL UnionRect(LPRECT out, const RECT* a, const RECT* b);

// The first top-level window, oldest first, of class `className` (null: any)
// and caption `windowName` (null: any), compared without regard to case; null
// when there is none.
VXAPI HWND FindWindowW(LPCWSTR className, LPCWSTR windowName);

}  // extern "C"
