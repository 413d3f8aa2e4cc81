// `voxt presets`, `voxt qualities`, `voxt stamps` and `voxt user-lists`: the
// printer's user lists in its settings ini, and a preset saved, shown or
// applied as the property sheet would.
#include <cstdio>
#include <filesystem>
#include <string>

#include "command.h"
#include "core/model/change-flags.h"
#include "core/model/snapshot.h"
#include "core/settings/lists.h"
#include "core/settings/paths.h"
#include "core/settings/setfile.h"
#include "platform/base.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "tool-util.h"
#include "ui/pages/stamps.h"

namespace voxt {
namespace {

// The upper bound is inclusive, so callers pass the list's capacity less one. It says nothing of
// how many entries exist; callers compare the result with the current count themselves.
int32_t ParseIndex(const std::string& text, int32_t max, const std::string& what) {
  return static_cast<int32_t>(ParseNumberOrFail(text, 0, static_cast<uint64_t>(max), what));
}

void ListPresets(DriverContext* ctx) {
  const int32_t count = PresetReadCount(ctx);
  std::printf("%d of at most %d presets\n", count, kPresetMax);
  // The heading gives the count as read, while the loop runs only as far as ShownCount allows for
  // the list's capacity.
  for (int32_t n = 0, shown = ShownCount(count, kPresetMax, "Count"); n < shown; ++n) {
    // Cleared anew on each pass, so an entry that lacks a text cannot show that of the one before.
    WCHAR path[kListPathMax + 1] = {}, name[kListPathMax + 1] = {}, comment[kListPathMax + 1] = {};
    PresetReadEntry(ctx, n, path, name, comment);
    std::printf("%3d  %s  %s%s%s\n", n, Printable(U8(name, "(no name)")).c_str(), Printable(U8(path, "-")).c_str(),
                comment[0] ? "  " : "", Printable(U8(comment)).c_str());
  }
}

// Shows what loading preset n changes (show) or loads and stores it (apply).
void LoadPreset(DriverContext* ctx, HANDLE h, int32_t n, bool apply) {
  if (n >= PresetReadCount(ctx)) Fail("presets: no preset " + std::to_string(n));
  // Taken before anything is loaded, since PrintChangedItems compares the context with it
  // afterwards.
  const SettingsSnapshot before(ctx);
  // Show must not keep what it loads, so it first puts the current DEVMODE aside; apply needs no
  // copy because its changes are meant to stay.
  if (!apply && !CtxPushDevmodeSnapshot(ctx)) Fail("presets: out of memory");
  PresetLoadByIndex(ctx, n);
  std::printf("preset %d: %s\n", n, SetFileStatusText(CtxGetLastFileStatus(ctx)));
  const int changed = PrintChangedItems(ctx, before);
  std::printf("%d setting%s %s\n", changed, changed == 1 ? "" : "s", apply ? "changed" : "would change");
  if (!apply) {
    // Pairs with the push above and comes after the comparison, which needs the loaded values
    // still in place. Returning here also keeps show away from the save of the printer's default.
    CtxPopDevmodeSnapshot(ctx, 1);
    return;
  }
  // Checked before the save, so that a preset file that failed to load does not lead to a new
  // printer default.
  if (CtxGetLastFileStatus(ctx) != kSetFileStatusDone) Fail("presets: nothing was taken from the preset file");
  SaveAsPrinterDefaultOrFail(ctx, h, "presets");
}

// A preset file "presetNN.qst" in the settings ini's folder, named NAME.
void SavePreset(DriverContext* ctx, HANDLE h, const std::string& name) {
  if (name.empty() || name.size() > 64) Fail("presets: save needs a NAME of 1 to 64 characters");
  // The count is also the index of the entry to be appended and the number in the file name: with
  // three presets, the new one is preset 3 in "preset03.qst".
  const int32_t n = PresetReadCount(ctx);
  if (n >= kPresetMax) Fail("presets: the list is full (" + std::to_string(kPresetMax) + " presets)");
  WCHAR folder[kListPathMax + 1] = {};
  if (!PathGetUserDir(folder, kListPathMax + 1, ctx)) Fail("presets: the settings folder is not known");
  char file[32];
  std::snprintf(file, sizeof file, "\\preset%02d.qst", n);
  const std::u16string path = std::u16string(folder) + VxUtf8ToWide(file);
  std::string host;
  std::error_code ec;
  // The settings folder may not exist yet. An error goes into ec and is not looked at, because the
  // export below then fails and reports it.
  if (VxMapPath(path, &host)) std::filesystem::create_directories(std::filesystem::path(host).parent_path(), ec);
  // Has to be asked before the export, after which the file exists in any case. The clean-up below
  // needs the answer to leave alone a file that was there already.
  const bool existed = GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
  // The file is written before its list entry, so a failed export leaves no entry that names a
  // missing file.
  if (!SetFileExport(h, path.c_str(), kSetFileUnfiltered | kSetFilePreset, ctx))
    Fail("presets: the preset file was not written (" + std::string(SetFileStatusText(CtxGetLastFileStatus(ctx))) + ")");
  // The last argument is the preset's comment, which save leaves empty.
  if (!PresetAppendEntry(ctx, path.c_str(), VxUtf8ToWide(name).c_str(), u"")) {
    // A file no entry names is nobody's: the one this save made goes again.
    if (!existed) DeleteFileW(path.c_str());
    Fail("presets: the list entry was not written");
  }
  std::printf("saved preset %d \"%s\" as %s\n", n, Printable(name).c_str(), U8(path.c_str()).c_str());
}

void RunPresets(const std::string& printer, const std::string& action, const std::string& arg) {
  HANDLE h = nullptr;
  DriverContext* ctx = OpenModelContext(VxUtf8ToWide(printer), &h, "presets: the printer's model could not be loaded");
  const ContextCloser closer{ctx, h};
  if (action == "list") {
    ListPresets(ctx);
  } else if (action == "show" || action == "apply") {
    // Show and apply share one path; only the last argument decides whether the loaded settings
    // are kept and stored.
    LoadPreset(ctx, h, ParseIndex(arg, kPresetMax - 1, "preset"), action == "apply");
  } else if (action == "save") {
    SavePreset(ctx, h, arg);
    // Read again from the printer's list, so the output shows the new entry as it was stored.
    ListPresets(ctx);
  } else {
    Fail("presets: unknown action " + action + " (list, show N, apply N, save NAME)");
  }
}

void ListQualities(DriverContext* ctx) {
  const int32_t count = QualityReadCount(ctx);
  std::printf("%d user qualit%s\n", count, count == 1 ? "y" : "ies");
  // The same scheme as for presets, with the user qualities' own capacity and count key.
  for (int32_t n = 0, shown = ShownCount(count, kQualityMax, "QualityCount"); n < shown; ++n) {
    WCHAR path[kListPathMax + 1] = {}, name[kListPathMax + 1] = {};
    QualityReadEntry(ctx, n, path, name);
    std::printf("%3d  %s  %s\n", n, Printable(U8(name, "(no name)")).c_str(), Printable(U8(path, "-")).c_str());
  }
}

// Prints the keys of one section of the settings ini.
void PrintSection(DriverContext* ctx, const WCHAR* section) {
  // The call fills the buffer with the section's "key=value" lines, each ended by a null, and one
  // more null after the last.
  std::u16string buffer(32768, u'\0');
  const DWORD n = GetPrivateProfileSectionW(section, buffer.data(), static_cast<DWORD>(buffer.size()),
                                            IniGetSettingsPath(ctx));
  // For "A=1" and "BC=2", n is 9: the lines start at 0 and 4, and the next step reaches 9 and ends
  // the loop. An empty section ends it at once.
  for (size_t at = 0; at < n && buffer[at];) {
    const std::u16string line(buffer.data() + at);
    std::printf("  %s\n", Printable(VxWideToUtf8(line)).c_str());
    // The extra one steps over the line's own null; without it the loop would stop after the first
    // line.
    at += line.size() + 1;
  }
}

void ListStamps(DriverContext* ctx) {
  const int32_t count = StampReadCount(ctx);
  std::printf("%d stamp%s\n", count, count == 1 ? "" : "s");
  WCHAR section[64];
  // Prints only the section names, which "show" then uses to print a stamp's keys. A stamp whose
  // section name cannot be formed is left out of the list.
  for (int32_t n = 0, shown = ShownCount(count, kStampMax, "StampCount"); n < shown; ++n)
    if (StampFormatSection(section, 64, n, ctx)) std::printf("%3d  [%s]\n", n, U8(section).c_str());
}

void ListFreeSizes(DriverContext* ctx) {
  // Brings the cache up to date before the records are read from it below.
  FreeSizeRefreshCache(ctx);
  std::printf("free sizes (1/1200 inch)\n");
  for (int n = 0; n < kFreeSizeCount; ++n) {
    const FreeSizeRecord* r = FreeSizeGetRecord(ctx, n);
    // An empty slot is skipped but keeps its number, so the printed numbers can have gaps.
    if (!r) continue;
    // Sizes are in 1/1200 inch: 8.5 x 11 inches would show as 10200 x 13200.
    std::printf("%3d  paper %u  %-20s %6d x %-6d tray %d  orientation %d  %s\n", n,
                FreeSizePaperFromSlot(n, kFreeSizeSlots, ctx), Printable(r->label).c_str(), r->width, r->length,
                r->tray, r->orientation, Printable(r->name).c_str());
  }
}

void RunQualities(const std::string& printer, const std::string& action, const std::string& arg) {
  HANDLE h = nullptr;
  DriverContext* ctx = OpenModelContext(VxUtf8ToWide(printer), &h, "qualities: the printer's model could not be loaded");
  const ContextCloser closer{ctx, h};
  // List is handled first because it takes no ARG; the other actions need the number parsed below.
  if (action == "list") {
    ListQualities(ctx);
    return;
  }
  const int32_t n = ParseIndex(arg, kQualityMax - 1, "quality");
  // ParseIndex checked against the capacity only, so a number past the current entries is stopped
  // here, before a load or a save.
  if (n >= QualityReadCount(ctx)) Fail("qualities: no user quality " + arg);
  if (action == "save") {
    if (!QualitySaveByIndex(ctx, n))
      Fail("qualities: not written (the file must exist in the settings folder, and be writable)");
    std::printf("user quality %d written: %s\n", n, SetFileStatusText(CtxGetLastFileStatus(ctx)));
  } else if (action == "apply") {
    // Unlike presets there is no "show" here, so nothing is put aside: the loaded values stay in
    // the context and become the printer's default if the load succeeded.
    const SettingsSnapshot before(ctx);
    QualityLoadByIndex(ctx, n);
    std::printf("user quality %d: %s\n", n, SetFileStatusText(CtxGetLastFileStatus(ctx)));
    PrintChangedItems(ctx, before);
    if (CtxGetLastFileStatus(ctx) != kSetFileStatusDone) Fail("qualities: nothing was taken from the file");
    SaveAsPrinterDefaultOrFail(ctx, h, "qualities");
  } else {
    Fail("qualities: unknown action " + action + " (list, apply N, save N)");
  }
}

void RunStamps(const std::string& printer, const std::string& action, const std::string& arg) {
  HANDLE h = nullptr;
  DriverContext* ctx = OpenModelContext(VxUtf8ToWide(printer), &h, "stamps: the printer's model could not be loaded");
  const ContextCloser closer{ctx, h};
  if (action == "list") {
    ListStamps(ctx);
  } else if (action == "show") {
    // The scratch stamp is the highest number accepted. It lies outside the counted list, hence
    // its exemption from the count check: with two stamps, 0, 1 and kStampScratch are valid.
    const int32_t n = ParseIndex(arg, kStampScratch, "stamp");
    if (n != kStampScratch && n >= StampReadCount(ctx)) Fail("stamps: no stamp " + arg);
    WCHAR section[64];
    if (!StampFormatSection(section, 64, n, ctx)) Fail("stamps: no language section");
    std::printf("stamp %d [%s]\n", n, U8(section).c_str());
    PrintSection(ctx, section);
  } else {
    Fail("stamps: unknown action " + action + " (list, show N)");
  }
}

void RunUserLists(const std::string& printer) {
  HANDLE h = nullptr;
  DriverContext* ctx = OpenModelContext(VxUtf8ToWide(printer), &h, "user-lists: the printer's model could not be loaded");
  // One context serves the four lists and is closed with the printer handle when the function is
  // left.
  const ContextCloser closer{ctx, h};
  std::printf("settings ini %s\n", U8(IniGetSettingsPath(ctx), "-").c_str());
  ListPresets(ctx);
  ListQualities(ctx);
  ListStamps(ctx);
  ListFreeSizes(ctx);
}

void Register(CLI::App& app) {
  // Static because the parser keeps references to them and the callbacks run after Register has
  // returned. The subcommands share them; action stays "list" when the command line gives none.
  static std::string printer, action = "list", arg;
  auto add = [&](const char* name, const char* help, const char* actions, void (*run)(const std::string&,
                                                                                     const std::string&,
                                                                                     const std::string&)) {
    auto* c = app.add_subcommand(name, help);
    c->add_option("PRINTER", printer, "Printer name")->required();
    c->add_option("ACTION", action, actions);
    c->add_option("ARG", arg, "The entry number or name the action takes");
    // run is copied into the callback because it is a parameter of add and gone by the time the
    // command runs; the static strings need no capture.
    c->callback([run] { run(printer, action, arg); });
  };
  add("presets", "List, show, apply or save the printer's presets", "list (default), show N, apply N or save NAME",
      RunPresets);
  add("qualities", "List, apply or write the printer's user qualities", "list (default), apply N or save N",
      RunQualities);
  add("stamps", "List the printer's stamps or show one", "list (default) or show N", RunStamps);
  auto* u = app.add_subcommand("user-lists", "The printer's presets, user qualities, stamps and free sizes");
  u->add_option("PRINTER", printer, "Printer name")->required();
  u->callback([] { RunUserLists(printer); });
}

// Constructed at program start-up, which is how Register gets handed over.
CommandRegistrar reg(97, Register);

}  // namespace
}  // namespace voxt
