// `voxt window demo`: opens a small built-in dialog in the headless window
// model, drives it as a person would (typing, a radio button, a list row, a
// timer, OK) and prints its window tree before and after; with --png DIR it
// also writes the dialog's picture before OK.
#include <cstdio>
#include <filesystem>
#include <string>

#include "command.h"
#include "file-path.h"
#include "platform/base.h"
#include "platform/gdi.h"
#include "platform/time.h"
#include "platform/window-test.h"

namespace voxt {

// `voxt window sheet` (cmd-window-sheet.cpp).
void RunWindowSheetDemo();

namespace {

// Opens a dialog from an in-memory template, plays a fixed series of user actions on it and prints
// what changed. RunWindowDemo drives the windows, DemoProc fills the controls and answers their
// messages, and PrintTree shows the state before and after. The clock is set by hand, so the timer
// fires at a known point. Register adds the subcommands and RegisterPicture later attaches the
// picture option, whose value reaches RunWindowDemo through g_pngDir.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr UINT kDemoDialog = 1;

// Stays empty when the option is not given, and then no picture is written.
std::string g_pngDir;  // --png: where the demo's picture goes

VxDialogTemplate DemoTemplate() {
  VxDialogTemplate t;
  t.caption = u"Window model demo";
  t.style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
  t.cx = 320;
  t.cy = 180;
  // WS_GROUP on Portrait starts the radio group and WS_GROUP on the combo box ends it, so choosing
  // Landscape clears Portrait and touches nothing else.
  t.controls = {
      {u"Static", u"Name:", kChild, 0, 10, 12, 60, 16, 100},
      {u"Edit", u"", kChild | WS_TABSTOP | ES_AUTOHSCROLL, 0, 80, 10, 120, 20, 10},
      {u"Static", u"Password:", kChild, 0, 10, 38, 60, 16, 101},
      {u"Edit", u"", kChild | WS_TABSTOP | ES_PASSWORD, 0, 80, 36, 120, 20, 11},
      {u"Button", u"Portrait", kChild | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON, 0, 210, 10, 100, 16, 20},
      {u"Button", u"Landscape", kChild | BS_AUTORADIOBUTTON, 0, 210, 30, 100, 16, 21},
      {u"ComboBox", u"", kChild | WS_GROUP | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_HASSTRINGS, 0, 80, 64, 120, 80, 30},
      {u"Button", u"OK", kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 150, 150, 75, 22, IDOK},
      {u"Button", u"Cancel", kChild | WS_TABSTOP, 0, 235, 150, 75, 22, IDCANCEL},
  };
  return t;
}

INT_PTR CALLBACK DemoProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      for (const char16_t* tray : {u"Auto", u"Tray 1", u"Tray 2"})
        SendDlgItemMessageW(dialog, 30, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(tray));
      // The rows must exist before one can be selected; index 0 is "Auto".
      SendDlgItemMessageW(dialog, 30, CB_SETCURSEL, 0, 0);
      CheckDlgButton(dialog, 20, BST_CHECKED);
      // Timer 1 is due after 1000 ms, which is exactly how far RunWindowDemo advances the clock.
      SetTimer(dialog, 1, 1000, nullptr);
      return TRUE;
    case WM_TIMER: VxWinLogAdd("demo: timer " + std::to_string(wParam) + " fired"); return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        // The button's id becomes the dialog's result.
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
      }
      if (HIWORD(wParam) == CBN_SELCHANGE)
        VxWinLogAdd("demo: tray " + VxWideToUtf8(VxWinText(GetDlgItem(dialog, 30))));
      return FALSE;
  }
  return FALSE;
}

// The tree one window per line; texts from the windows cannot add lines.
void PrintTree(const char* title, HWND dialog) {
  std::printf("%s\n", title);
  std::string tree = VxWinDescribe(dialog);
  // Split before Printable is applied, since that would turn the line breaks into \x0a. For "a\nb"
  // the pieces are 0 to 1 and 2 to 3, and the position then becomes 4 and ends the loop; a final
  // line break adds no empty line.
  for (size_t at = 0; at < tree.size();) {
    size_t end = tree.find('\n', at);
    if (end == std::string::npos) end = tree.size();
    std::printf("  %s\n", Printable(tree.substr(at, end - at)).c_str());
    at = end + 1;
  }
}

void RunWindowDemo() {
  VxWinReset();
  // Starts the clock at 0 before the dialog sets its timer, so the run does not depend on real
  // time.
  VxSetTickCount(0);
  HWND dialog = VxCreateDialogFromTemplate(DemoTemplate(), kDemoDialog, nullptr, DemoProc, 0);
  if (!dialog) Fail("the demo dialog could not be made");
  // Handles the messages still waiting from creation, so the first tree shows a settled dialog.
  VxWinPump();
  PrintTree("opened:", dialog);
  VxWinType(dialog, 10, u"Ada");
  VxWinType(dialog, 11, u"secret");
  VxWinClick(dialog, 21);
  // Index 2 is "Tray 2", the third row added in WM_INITDIALOG.
  VxWinSelect(dialog, 30, 2);
  VxWinAdvance(1000);
  PrintTree("after typing, choosing Landscape and Tray 2, one second later:", dialog);
  const std::string pngDir = HostPathOrFail("window demo --png", g_pngDir, PathUse::kFolder);
  // With an error code passed, a folder that cannot be examined yields false rather than an
  // exception, and ends in the same one-line failure.
  std::error_code ec;
  if (!pngDir.empty() && !std::filesystem::is_directory(pngDir, ec))
    Fail("window demo --png: no folder " + Printable(pngDir));
  if (!pngDir.empty()) {
    const std::string file = pngDir + "/window-demo.png";
    std::string error;
    if (!VxGdiWritePng(dialog, file, &error)) Fail(error);
    std::printf("picture: %s\n", file.c_str());
  }
  // Comes after the picture, because OK ends the dialog and it would no longer be shown.
  VxWinClick(dialog, IDOK);
  for (const std::string& line : VxWinLog()) std::printf("log: %s\n", Printable(line).c_str());
  std::printf("OK pressed: the dialog is %s\n", IsWindowVisible(dialog) ? "still shown" : "ended");
  // EndDialog only hides a dialog that was created modeless, so the window still has to be
  // destroyed here.
  DestroyWindow(dialog);
  VxWinReset();
  // Gives up the fixed clock, so demo steps that run later do not inherit it.
  VxClearTickCount();
}

void Register(CLI::App& app) {
  auto* c = app.add_subcommand("window", "The headless window model");
  // Plain "voxt window" is a usage error: exactly one of the two subcommands must be named.
  c->require_subcommand(1);
  c->add_subcommand("demo", "Open a built-in dialog, drive it and print its window tree")->callback(RunWindowDemo);
  c->add_subcommand("sheet", "Run a sheet of two pages through OK and Cancel and print its notifications")
      ->callback(RunWindowSheetDemo);
}

CommandRegistrar reg(99, Register);

// `voxt window demo --png DIR`.
void RegisterPicture(CLI::App& app) {
  // Looking up a subcommand that does not exist throws, so this has to run after Register; hence
  // order 100 against its 99.
  app.get_subcommand("window")
      ->get_subcommand("demo")
      ->add_option("--png", g_pngDir, "Also write the dialog's picture to DIR/window-demo.png (DIR must exist)");
}
CommandRegistrar picture(100, RegisterPicture);
DemoRegistrar demo(99, "window model", RunWindowDemo);

}  // namespace
}  // namespace voxt
