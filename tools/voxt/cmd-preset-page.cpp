// `voxt preset-page PRINTER [save NAME | maintain STEP...]`: the preset page's
// dialogs run headless with scripted answers. save NAME types NAME into the
// save-preset dialog and presses OK (a Yes/No question is answered Yes; a
// refused name is shown and the dialog cancelled); maintain runs the steps in
// the maintenance dialog (up N, down N, delete N, load FILE, refresh, cancel)
// and closes it: load FILE presses the load button and answers the open
// dialog with FILE, which the dialog's checks may refuse (exit 1). The list is
// printed before and after.
//
// `voxt default-lists PRINTER [install | refresh [MODE]]`: the default
// settings list the printer names, its preset and quality files and the
// refresh marks; install resets the user defaults from the model-list ini,
// refresh runs the one-time preset refresh in MODE (0 first opening, answered
// OK; 1 silent, the default; 2 device sheet).
#include <cstdio>
#include <string>
#include <vector>

#include "command.h"
#include "core/model/dialog-find.h"
#include "core/model/item-option.h"
#include "core/model/sys-services.h"
#include "core/settings/ini.h"
#include "core/settings/lists.h"
#include "core/settings/paths.h"
#include "core/settings/presets-default.h"
#include "interface-steps.h"
#include "platform/base.h"
#include "platform/format.h"
#include "platform/sheet-test.h"
#include "platform/window-test.h"
#include "tables/item-ids.h"
#include "tool-util.h"
#include "ui/host/binding.h"
#include "ui/host/sub-dialog.h"
#include "ui/host/ui-resources.h"
#include "ui/host/value-change.h"
#include "ui/pages/preset-list.h"
#include "ui/pages/preset-pages.h"
#include "ui/setup/default-lists.h"

namespace voxt {
namespace {

constexpr uint16_t kPresetPage = 1001, kMaintenance = 1007, kSaveDialog = 1032;
constexpr int kList = 2139, kDelete = 2140, kRefresh = 2141, kLoad = 2142, kUp = 2143, kDown = 2144;
constexpr int kSaveName = 2452;

// The interface's steps and string loader, a context with its dialogs bound.
struct Session {
  InterfaceStepsScope steps;
  HANDLE printer = nullptr;
  DriverContext* ctx = nullptr;
  Session(const std::string& name, const std::string& command) {
    CoreVariant v = CoreGetVariant();
    v.builtInFunc = UiRaiseUpdate;
    v.resLoadString = UiResLoadString;
    CoreSetVariant(&v);
    ctx = OpenModelContext(VxUtf8ToWide(name), &printer, command + ": the printer's model could not be loaded");
    VxWinReset();
    if (DlgBindAll(ctx, nullptr) <= 0) Fail(command + ": the dialogs could not be bound");
  }
  ~Session() {
    VxWinReset();
    CloseContext(ctx, printer);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
};

void PrintList(DriverContext* ctx, const char* when) {
  const int32_t count = PresetReadCount(ctx);
  std::printf("%s: %d preset%s, current %s\n", when, count, count == 1 ? "" : "s",
              OptionName(kItemQdmPresetNo, ItemGetOptionId(ctx, kItemQdmPresetNo)).c_str());
  for (int32_t n = 0, shown = ShownCount(count, kPresetMax, "Count"); n < shown; ++n) {
    WCHAR path[kListPathMax + 1] = {}, name[kListPathMax + 1] = {};
    PresetReadEntry(ctx, n, path, name, nullptr);
    std::printf("  %2d  %-24s %s\n", n, Printable(U8(name)).c_str(), Printable(U8(path)).c_str());
  }
}

void PrintMessages(size_t seen) {
  const auto boxes = VxMsgBoxLog();
  for (size_t i = seen; i < boxes.size(); ++i)
    std::printf("message: %s -> %d\n", Printable(VxWideToUtf8(boxes[i].text)).c_str(), boxes[i].answer);
}

DialogRecord* Dialog(DriverContext* ctx, uint16_t id, const std::string& command) {
  auto* d = const_cast<DialogRecord*>(CtxFindDialog(ctx, id));
  if (!d) Fail(command + ": the model has no dialog " + std::to_string(id));
  return d;
}

void Save(DriverContext* ctx, const std::string& name) {
  if (name.empty()) Fail("preset-page: save needs a NAME");
  DialogRecord* page = Dialog(ctx, kPresetPage, "preset-page");
  Dialog(ctx, kSaveDialog, "preset-page");
  ItemSetOptionId(ctx, kItemQdmPresetNo, kPresetSlotNone);  // the page's own settings, no preset
  VxMsgBoxAnswerCall([](const VxMsgBoxShown& shown) { return (shown.type & 0xF) == MB_YESNO ? IDYES : IDOK; });
  const std::u16string typed = VxUtf8ToWide(name);
  bool refused = false;
  VxWinOnModalCall(kSaveDialog, [&](HWND d) {
    VxWinType(d, kSaveName, typed);
    VxWinClick(d, IDOK);
    if (IsWindow(d)) {
      refused = true;
      VxWinClick(d, IDCANCEL);
    }
  });
  const bool saved = PresetSaveFromPage(ctx, page, false);
  std::printf("save %s: %s\n", Printable(name).c_str(), saved ? "saved" : refused ? "refused" : "not saved");
}

struct Step {
  std::string verb, arg;
};

std::vector<Step> ParseSteps(const std::vector<std::string>& args, size_t from) {
  std::vector<Step> steps;
  for (size_t i = from; i < args.size(); ++i) {
    const std::string& v = args[i];
    if (v == "refresh" || v == "cancel") {
      steps.push_back({v, ""});
    } else if (v == "up" || v == "down" || v == "delete" || v == "load") {
      if (i + 1 >= args.size()) Fail("preset-page: " + v + " needs " + (v == "load" ? "FILE" : "N"));
      if (v != "load") ParseNumberOrFail(args[i + 1], 0, kPresetMax - 1, "row");
      steps.push_back({v, args[++i]});
    } else {
      Fail("preset-page: unknown step " + v + " (up N, down N, delete N, load FILE, refresh, cancel)");
    }
  }
  return steps;
}

// The files of the load steps that the open dialog refused.
std::vector<std::string> Maintain(DriverContext* ctx, const std::vector<Step>& steps) {
  Dialog(ctx, kMaintenance, "preset-page");
  VxMsgBoxAnswer(IDOK);
  bool cancel = false;
  std::vector<std::string> refused;
  VxWinOnModalCall(kMaintenance, [&](HWND d) {
    for (const Step& s : steps) {
      if (s.verb == "cancel") {
        cancel = true;
        break;
      }
      const int button = s.verb == "up" ? kUp : s.verb == "down" ? kDown : s.verb == "delete" ? kDelete
                       : s.verb == "load" ? kLoad : kRefresh;
      const size_t opened = VxFileDialogLog().size();
      if (s.verb == "load") {
        VxFileDialogAnswer(VxUtf8ToWide(s.arg));
      } else if (s.verb != "refresh") {
        VxWinSelect(d, kList, std::stoi(s.arg));
      }
      VxWinClick(d, button);
      VxWinPump();
      // The load button goes through the open dialog, which takes the file or
      // refuses it (and says why in a message).
      const std::vector<VxFileDialogShown> files = VxFileDialogLog();
      const bool taken = files.size() > opened && !files.back().result.empty();
      if (s.verb == "load" && !taken) refused.push_back(s.arg);
      std::printf("%s %s: %srow %d selected\n", s.verb.c_str(), s.arg.c_str(),
                  s.verb == "load" && !taken ? "refused by the open dialog, " : "", VxWinSelection(d, kList));
    }
    if (IsWindow(d)) VxWinClick(d, cancel ? IDCANCEL : IDCLOSE);
    if (IsWindow(d)) SendMessageW(d, WM_COMMAND, IDCANCEL, 0);
  });
  const INT_PTR r = DlgOpen(ctx, kDlgOpenModal, kMaintenance, nullptr);
  std::printf("maintenance dialog: %s\n", r == IDCANCEL ? "cancelled" : "closed");
  return refused;
}

void RunPresetPage(const std::string& printer, const std::vector<std::string>& args) {
  Session s(printer, "preset-page");
  const size_t seen = VxMsgBoxLog().size();
  PrintList(s.ctx, "before");
  const std::string action = args.empty() ? "" : args[0];
  std::vector<std::string> refused;
  if (action == "save") {
    Save(s.ctx, args.size() > 1 ? args[1] : "");
  } else if (action == "maintain") {
    refused = Maintain(s.ctx, ParseSteps(args, 1));
  } else if (!action.empty()) {
    Fail("preset-page: unknown action " + action + " (save NAME, maintain STEP...)");
  }
  PrintMessages(seen);
  if (!action.empty()) PrintList(s.ctx, "after");
  if (!refused.empty()) Fail("preset-page: the open dialog refused " + refused.front() + "; it was not added");
}

// The numbered files a list names under `key`.
void PrintListFiles(const WCHAR* list, const WCHAR* section, const char16_t* key) {
  const int n = IniReadInt(section, (std::u16string(u"Num") + key).c_str(), 0xFFFF, list);
  if (n == 0xFFFF) {
    std::printf("  Num%s: absent\n", VxWideToUtf8(key).c_str());
    return;
  }
  std::printf("  Num%s: %d\n", VxWideToUtf8(key).c_str(), n);
  for (int i = 1; i <= n && i <= 64; ++i) {
    WCHAR name[48], value[261] = {};
    VxFormatW(name, 48, u"%s%d", key, i);
    IniReadString(section, name, u"", value, 261, list);
    std::printf("    %d  %s\n", i, value[0] ? Printable(U8(value)).c_str() : "(missing)");
  }
}

void PrintDefaults(DriverContext* ctx) {
  WCHAR list[261] = {};
  const WCHAR* section = SetFileGetLanguageSection(ctx);
  if (PresetGetDefaultQstPath(list, ctx) && section) {
    std::printf("default list %s [%s]\n", Printable(U8(list)).c_str(), Printable(U8(section)).c_str());
    PrintListFiles(list, section, u"Deficonfiles");
    PrintListFiles(list, section, u"Defqualityfiles");
  } else {
    std::printf("default list: none (\"DefaultQst\" is empty)\n");
  }
  const WCHAR* ini = IniGetSettingsPath(ctx);
  const WCHAR* printer = SysGetPrinterName(ctx);
  std::printf("PresetRefresh %d, PackInstallDone %d\n", IniReadInt(printer, u"PresetRefresh", 0, ini),
              IniReadInt(printer, u"PackInstallDone", 0, ini));
}

void RunDefaultLists(const std::string& printer, const std::vector<std::string>& args) {
  Session s(printer, "default-lists");
  const size_t seen = VxMsgBoxLog().size();
  PrintDefaults(s.ctx);
  PrintList(s.ctx, "presets");
  const std::string action = args.empty() ? "" : args[0];
  if (action == "install") {
    std::printf("install: %d\n", SetupInstallUserDefaults(s.ctx, 0));
  } else if (action == "refresh") {
    const uint32_t mode = args.size() > 1 ? static_cast<uint32_t>(ParseNumberOrFail(args[1], 0, 2, "mode")) : 1;
    VxMsgBoxAnswer(IDOK);
    VxWinOnModalCall(1011, [](HWND d) { SendMessageW(d, WM_COMMAND, IDOK, 0); });
    std::printf("refresh (mode %u): %d\n", mode, SetupRunPresetRefresh(s.ctx, mode));
  } else if (!action.empty()) {
    Fail("default-lists: unknown action " + action + " (install, refresh [MODE])");
  }
  if (action.empty()) return;
  PrintMessages(seen);
  PrintDefaults(s.ctx);
  PrintList(s.ctx, "presets");
}

void Register(CLI::App& app) {
  static std::string printer;
  static std::vector<std::string> args;
  auto* p = app.add_subcommand("preset-page", "The preset page's save-preset and maintenance dialogs, scripted");
  p->add_option("PRINTER", printer, "Printer name")->required();
  p->add_option("ARGS", args, "save NAME | maintain [up N|down N|delete N|load FILE|refresh|cancel]...");
  p->callback([] { RunPresetPage(printer, args); });
  auto* d = app.add_subcommand("default-lists", "The default preset and quality lists and the preset refresh");
  d->add_option("PRINTER", printer, "Printer name")->required();
  d->add_option("ARGS", args, "install | refresh [MODE]");
  d->callback([] { RunDefaultLists(printer, args); });
}

CommandRegistrar reg(88, Register);

}  // namespace
}  // namespace voxt
