// `voxt ui-profiles`, `voxt ui-qualities` and `voxt ui-locks`: the colour-matching
// profiles, the user-quality slots and the administrator limitation as the
// property sheets handle them, with the message boxes they show.
#include <cstdio>
#include <string>
#include <vector>

#include "command.h"
#include "core/model/context-modules.h"
#include "core/model/dialog-find.h"
#include "core/model/item-find.h"
#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/model/module-events.h"
#include "core/model/sys-services.h"
#include "core/settings/ini.h"
#include "core/settings/lists.h"
#include "core/settings/modules-locks.h"
#include "core/settings/modules-profiles.h"
#include "core/settings/paths.h"
#include "core/settings/setfile.h"
#include "interface-steps.h"
#include "platform/base.h"
#include "platform/sheet-test.h"
#include "tables/item-ids.h"
#include "tool-texts.h"
#include "tool-util.h"
#include "ui/host/message-box.h"
#include "ui/pages/colour-profiles.h"
#include "ui/pages/limitation.h"
#include "ui/pages/user-qualities.h"
#include "ui/setup/printer-data.h"

namespace voxt {
namespace {

// Runs the property sheets' handling of colour profiles, user-quality slots and administrator
// locks from the command line. Each Run function opens a Session, carries out one action through
// the model's settings, commands or list functions, and then prints the resulting list; a failed
// step ends the command before that list. Profiles and qualities are lists addressed by position,
// so deleting an entry renumbers what follows. Quality changes are also saved as the printer's
// default, after the settings they depend on are in place.
constexpr int16_t kCmdAddProfile = 111, kCmdDeleteProfile = 112;
// Slot n is held in the settings as 32 + n, so slot 3 is stored as 35.
constexpr uint64_t kSlotStoredFirst = 32;
// The option number of slot n's icon is 6137 + n, so slot 3 has 6140.
constexpr uint64_t kSlotIconFirst = 6137;

// A sheet's context with the interface's steps and module handlers.
struct Session {
  // The order of these members matters. The initialiser of ctx writes into printer, which must
  // already have been set to null by then. Members are destroyed in reverse, so closer closes the
  // context while steps is still in place.
  InterfaceStepsScope steps;
  HANDLE printer = nullptr;
  DriverContext* ctx;
  ContextCloser closer;
  // The log position up to which message boxes count as printed. It is initialised after ctx, so
  // boxes shown while the model was opening are not repeated.
  size_t seen = VxMsgBoxLog().size();
  Session(const std::string& name, const std::string& command)
      : ctx(OpenModelContext(VxUtf8ToWide(name), &printer, command + ": the printer's model could not be loaded")),
        closer(ctx, printer) {}
  // Prints the boxes logged since the last call and moves the mark, so a second call prints only
  // newer ones.
  void Messages() {
    PrintMessages(seen);
    seen = VxMsgBoxLog().size();
  }
};

// Accepts 0 to max inclusive. The cast would turn a negative max into a huge bound, so callers
// rule out an empty list before they pass count - 1.
int32_t ParseIndex(const std::string& text, int32_t max, const std::string& what) {
  return static_cast<int32_t>(ParseNumberOrFail(text, 0, static_cast<uint64_t>(max), what));
}

// The setting a control of a dialog is bound to.
ItemRecord* ControlSetting(DriverContext* ctx, int dialog, int control) {
  // Null when the dialog has no such control or no setting carries its symbol. Callers take that
  // as "not bound" and call the list functions directly.
  const ControlRecord* c = CtxFindControlById(ctx, CtxFindDialog(ctx, dialog), control);
  return c ? ItemFindBySymbol(ctx, c->symbol) : nullptr;
}

std::string SettingText(DriverContext* ctx, uint32_t item) {
  WCHAR text[kQualityTextChars] = {};
  ItemReadText(ctx, ItemFindById(ctx, item), text, kQualityTextChars);
  return Printable(U8(text));
}

// ---- ui-profiles

void ListProfiles(DriverContext* ctx) {
  const int32_t count = CmmReadCount(ctx);
  std::printf("%d of at most %d profiles\n", count, CmmReadMax(ctx));
  // The heading gives the stored count, while the loop runs to the number ShownProfileCount
  // allows.
  for (int32_t n = 0, shown = ShownProfileCount(ctx); n < shown; ++n) {
    WCHAR name[kCmmTextMax + 1] = {}, file[kCmmTextMax + 1] = {};
    // An unreadable entry is left out, but the numbering does not close up: each line keeps the
    // number that delete takes.
    if (!CmmReadProfile(ctx, n, name, file)) continue;
    // A file that fails the check is still listed, with the remark after it.
    std::printf("%3d  %s  %s  %s\n", n, Printable(U8(name)).c_str(), Printable(U8(file)).c_str(),
                CmmCheckProfileFile(file) ? "" : "(not a printer profile of this driver)");
  }
}

void RunProfiles(const std::string& printer, const std::string& action, const std::string& arg) {
  Session s(printer, "ui-profiles");
  DriverContext* ctx = s.ctx;
  if (action == "add") {
    if (arg.empty()) Fail("ui-profiles: add needs a FILE");
    const std::u16string file = VxUtf8ToWide(arg);
    // The open dialog's check: the file chosen is the file listed.
    if (!CmmCheckProfileFile(file.c_str())) {
      UiWarnOk(ctx, nullptr, kUiMsgProfileRefused);
      // Printed before Fail, which would end the command with the warning box still unreported.
      s.Messages();
      Fail("ui-profiles: " + Printable(arg) + " was refused");
    }
    // Command 111 of the add dialog; its name and file come straight in where
    // the model binds no setting to the dialog's edits.
    ItemRecord* name = ControlSetting(ctx, 4011, 2823);
    ItemRecord* path = ControlSetting(ctx, 4011, 2825);
    // The command's outcome is judged by the count: 3 before and 3 after means the profile was not
    // added, for whatever reason.
    const int32_t before = CmmReadCount(ctx);
    // Both edits must be bound for the command to find its name and file. Otherwise the two
    // branches below do the work directly, and the limit has to be tested here first.
    if (name && path) {
      ItemWriteText(ctx, name, FileDisplayName(file).c_str());
      ItemWriteText(ctx, path, file.c_str());
      CtxDispatchCommand(ctx, kCmdAddProfile);
    } else if (before >= CmmReadMax(ctx)) {
      UiWarnOk(ctx, nullptr, kUiMsgProfileListFull);
    } else {
      CmmAddProfile(ctx, FileDisplayName(file).c_str(), file.c_str());
    }
    s.Messages();
    if (CmmReadCount(ctx) == before) Fail("ui-profiles: not added");
  } else if (action == "delete") {
    const int32_t count = CmmReadCount(ctx);
    // Tested before the number is parsed, since an empty list would give an upper bound of -1.
    if (count == 0) Fail("ui-profiles: the list is empty");
    const int32_t n = ParseIndex(arg, count - 1, "profile");
    // Command 112 deletes the profile the colour-matching choice names.
    if (ItemRecord* choice = ControlSetting(ctx, 4010, 2256)) {
      // The delete command takes no index, so the choice is first set to the profile's value,
      // kCmmFirstEntryValue + n.
      ItemWriteValue(ctx, choice, static_cast<uint64_t>(kCmmFirstEntryValue + n));
      CtxDispatchCommand(ctx, kCmdDeleteProfile);
    } else {
      CmmDeleteProfile(ctx, n);
    }
    s.Messages();
    std::printf("deleted profile %d\n", n);
  } else if (action != "list") {
    Fail("ui-profiles: unknown action " + action + " (list, add FILE, delete N)");
  }
  ListProfiles(ctx);
}

// ---- ui-qualities

std::u16string QualityEntry(DriverContext* ctx, int32_t n, uint32_t type) {
  // Type 0 is the entry's file path and type 1 its name. The text stays empty if no key can be
  // formed or the entry does not exist.
  WCHAR key[48], text[kQualityTextChars] = {};
  if (QualityFormatEntryKey(key, 48, n, type))
    IniReadString(SysGetPrinterName(ctx), key, u"", text, kQualityTextChars, IniGetSettingsPath(ctx));
  return text;
}

void ListQualities(DriverContext* ctx) {
  const int32_t count = QualityReadCount(ctx);
  std::printf("%d of %d user-quality slots\n", count, kQualitySlotCount);
  // Limits the loop to the number of slots, whatever count the ini file holds.
  const int32_t shown = ShownCount(count, kQualitySlotCount, "QualityCount");
  // A slot is in force only if this switch is 1 and the chosen value matches it: with the switch
  // on and 34 chosen, slot 2 is marked. With the switch off no slot is marked, even if one is
  // still chosen.
  const bool inForce = ItemGetValue(ctx, kItemQdmUseUserMacro) == 1;
  const uint64_t chosen = ItemGetValue(ctx, kItemQdmUserPrintMacro);
  for (int32_t n = 0; n < shown; ++n) {
    const std::u16string path = QualityEntry(ctx, n, 0);
    std::printf("%3d  %s  %s%s\n", n, Printable(U8(QualityEntry(ctx, n, 1).c_str())).c_str(),
                path.empty() ? "-" : Printable(U8(path.c_str())).c_str(),
                inForce && chosen == kSlotStoredFirst + static_cast<uint64_t>(n) ? "  (in force)" : "");
  }
}

// A new slot's file: "quality<n>.qst" beside the settings ini.
std::u16string NewQualityFile(DriverContext* ctx, int32_t n) {
  std::u16string folder(VxView(IniGetSettingsPath(ctx)));
  // Cutting at the last backslash leaves the folder: for C:\a\b.ini and slot 2 the result is
  // C:\a\quality2.qst.
  const size_t slash = folder.rfind(u'\\');
  if (slash == std::u16string::npos) Fail("ui-qualities: the settings ini has no folder");
  folder.resize(slash);
  return folder + u"\\quality" + VxUtf8ToWide(std::to_string(n)) + u".qst";
}

// A number below the count rewrites that slot, the count itself adds a new one, and a higher
// number would leave a gap and is refused. With 3 slots filled, 0 to 2 are rewritten, 3 is new and
// 4 fails.
void SaveQuality(Session& s, int32_t n, const std::string& name) {
  DriverContext* ctx = s.ctx;
  const int32_t count = QualityReadCount(ctx);
  if (name.empty()) Fail("ui-qualities: save needs a NAME");
  if (n > count) Fail("ui-qualities: the next new slot is " + std::to_string(count));
  if (n == count) {
    if (count >= kQualitySlotCount)
      Fail("ui-qualities: every slot is taken (" + std::to_string(kQualitySlotCount) + " slots)");
    const std::u16string path = NewQualityFile(ctx, n);
    // The file is written before the list entry, so a failed export leaves no entry pointing at a
    // file that does not exist.
    if (SetFileExport(s.printer, path.c_str(), kSetFileQuality, ctx) != 1)
      Fail("ui-qualities: the new slot's file was not written");
    if (!QualityAppendEntry(ctx, path.c_str(), VxUtf8ToWide(name).c_str()))
      Fail("ui-qualities: the list entry was not written");
  }
  // QualityStoreChosenSlot receives neither name nor number, so both go into the settings first:
  // the name as text, the slot through its icon option, 6139 for slot 2.
  ItemWriteText(ctx, ItemFindById(ctx, kItemWdmUserSetName), VxUtf8ToWide(name).c_str());
  ItemSetOptionId(ctx, kItemWdmUserSetType, kSlotIconFirst + static_cast<uint64_t>(n));
  if (!QualityStoreChosenSlot(ctx))
    Fail("ui-qualities: not stored (the slot's file must exist in the settings folder and be writable)");
  // Read back from the setting, so this is the name as the model holds it, which need not be the
  // one typed.
  std::printf("stored slot %d as \"%s\"\n", n, SettingText(ctx, kItemWdmUserSetName).c_str());
  SaveAsPrinterDefaultOrFail(ctx, s.printer, "ui-qualities");
}

void ApplyQuality(Session& s, int32_t n) {
  DriverContext* ctx = s.ctx;
  // Taken before the file is loaded, so the list of changes covers both what the file brought in
  // and the two settings below.
  const SettingsSnapshot before(ctx);
  const int loaded = QualityLoadByIndex(ctx, n);
  // Printed before the result is tested, so that boxes shown by a failed load are seen as well.
  s.Messages();
  if (!loaded) Fail("ui-qualities: slot " + std::to_string(n) + "'s file could not be read; nothing was taken");
  // Set only after a successful load; a slot whose file cannot be read does not become the quality
  // in force.
  ItemSetValue(ctx, kItemQdmUseUserMacro, 1);
  ItemSetValue(ctx, kItemQdmUserPrintMacro, kSlotStoredFirst + static_cast<uint64_t>(n));
  std::printf("slot %d: \"%s\"\n", n, SettingText(ctx, kItemWdmUserSetName).c_str());
  const int changed = PrintChangedItems(ctx, before);
  std::printf("%d setting%s changed\n", changed, changed == 1 ? "" : "s");
  SaveAsPrinterDefaultOrFail(ctx, s.printer, "ui-qualities");
}

// Slot n leaves the list, the later ones move up (its file stays); the user
// quality in force follows its slot.
void DeleteQuality(Session& s, int32_t n) {
  DriverContext* ctx = s.ctx;
  const int32_t count = QualityReadCount(ctx);
  // All remaining entries are read into memory first, because clearing the list removes them from
  // the ini file.
  std::vector<std::pair<std::u16string, std::u16string>> kept;
  for (int32_t i = 0; i < count && i < kQualitySlotCount; ++i)
    if (i != n) kept.emplace_back(QualityEntry(ctx, i, 0), QualityEntry(ctx, i, 1));
  QualityClearList(ctx);
  // Appending in the old order renumbers the entries: with slots 0 to 3 and slot 1 deleted, 2
  // becomes 1 and 3 becomes 2.
  for (const auto& [path, name] : kept)
    if (!QualityAppendEntry(ctx, path.c_str(), name.c_str())) Fail("ui-qualities: the list could not be rewritten");
  // The stored choice has to follow the renumbering. If slot 1 (value 33) goes, a choice of 33
  // switches the user quality off, 35 becomes 34 and 32 stays.
  const uint64_t chosen = ItemGetValue(ctx, kItemQdmUserPrintMacro);
  const uint64_t slot = kSlotStoredFirst + static_cast<uint64_t>(n);
  if (chosen == slot) ItemSetValue(ctx, kItemQdmUseUserMacro, 0);
  // The upper bound leaves alone values that do not stand for a slot.
  if (chosen > slot && chosen < kSlotStoredFirst + kQualitySlotCount) ItemSetValue(ctx, kItemQdmUserPrintMacro, chosen - 1);
  std::printf("deleted slot %d (its file stays)\n", n);
  SaveAsPrinterDefaultOrFail(ctx, s.printer, "ui-qualities");
}

void RunQualities(const std::string& printer, const std::string& action, const std::string& arg,
                  const std::string& name) {
  Session s(printer, "ui-qualities");
  const int32_t count = QualityReadCount(s.ctx);
  if (action == "save") {
    // The bound is one past the last slot, so that saving to a full list reaches SaveQuality's own
    // message instead of a range error.
    SaveQuality(s, ParseIndex(arg, kQualitySlotCount, "slot"), name);
  } else if (action == "apply" || action == "delete") {
    if (count == 0) Fail("ui-qualities: the list is empty");
    // The bound follows the smaller of the stored count and the slot count, so an oversized count
    // in the ini file opens no further slots.
    const int32_t n = ParseIndex(arg, std::min(count, kQualitySlotCount) - 1, "slot");
    if (action == "apply") ApplyQuality(s, n);
    else DeleteQuality(s, n);
  } else if (action != "list") {
    Fail("ui-qualities: unknown action " + action + " (list, save N NAME, apply N, delete N)");
  }
  ListQualities(s.ctx);
}

// ---- ui-locks

// The marker keys of the locks that stand in file `path`'s printer section.
std::string MarkersIn(DriverContext* ctx, const std::u16string& path) {
  // Walks the settings of each lock and looks for the setting's name with "Lock" appended: a
  // setting named abc is looked up as abcLock. Each find is preceded by a space, which is why the
  // callers print none after their colon.
  int count = 0;
  const LockRow* rows = LockGetRows(&count);
  std::string out;
  for (int i = 0; i < count; ++i)
    for (int k = 0; k < rows[i].count; ++k) {
      const std::u16string marker = std::u16string(VxView(ItemGetName(ctx, rows[i].settings[k].item))) + u"Lock";
      WCHAR value[8] = {};
      // The default \x1 tells a missing key from one with an empty value: only a missing key
      // returns it. The short buffer is enough, as just the first character is tested.
      IniReadString(SysGetPrinterName(ctx), marker.c_str(), u"\x1", value, 8, path.c_str());
      if (value[0] != 1) out += " " + U8(marker.c_str());
    }
  return out.empty() ? " -" : out;
}

void ListLocks(DriverContext* ctx) {
  int count = 0;
  const LockRow* rows = LockGetRows(&count);
  std::printf("locks:");
  for (int i = 0; i < count; ++i) std::printf(" %s %s", rows[i].name, ItemGetValue(ctx, rows[i].bit) ? "on" : "off");
  std::printf("; locked defaults %s\n", ItemGetValue(ctx, kItemQdmLock000InfoBitDefault) ? "on" : "off");
  WCHAR key[48], path[kListPathMax + 1];
  for (int32_t n = 0; n < PresetReadCount(ctx) && n < kPresetMax; ++n) {
    // The buffer is shared by all presets; without this a preset whose key cannot be formed would
    // show the markers of the one before.
    path[0] = 0;
    if (PresetFormatKey(key, 48, n, 0))
      IniReadString(SysGetPrinterName(ctx), key, u"", path, kListPathMax + 1, IniGetSettingsPath(ctx));
    std::printf("preset %d markers:%s\n", n, MarkersIn(ctx, path).c_str());
  }
  for (int32_t n = 0; n < QualityReadCount(ctx) && n < kQualitySlotCount; ++n)
    std::printf("quality %d markers:%s\n", n, MarkersIn(ctx, QualityEntry(ctx, n, 0)).c_str());
}

std::string LockNames() {
  int count = 0;
  const LockRow* rows = LockGetRows(&count);
  std::string names;
  // The first name gets no separator, so the result reads "a, b, c" in the error message.
  for (int i = 0; i < count; ++i) names += std::string(i ? ", " : "") + rows[i].name;
  return names;
}

// The limitation dialog's OK and the device page's apply: the lock stored,
// carried into the presets and qualities, the locked stamp copies and the
// locked defaults kept in step, the lock values in printer data.
void RunLocks(const std::string& printer, const std::string& action, const std::string& item) {
  Session s(printer, "ui-locks");
  DriverContext* ctx = s.ctx;
  if (action == "lock" || action == "unlock") {
    // The name is resolved before the rights are checked, so a mistyped lock is reported with the
    // list of names to anyone.
    const LockRow* row = LockFindRowByName(item.c_str());
    if (!row) Fail("ui-locks: unknown lock '" + Printable(item) + "' (" + LockNames() + ")");
    if (!SysIsAdministrator()) Fail("ui-locks: access denied (only an administrator may set or lift a lock)");
    // GetLastError is read directly after the failed call, before another call can replace the
    // code.
    if (!LockSetAdmin(ctx, row->bit, action == "lock")) Fail("ui-locks: not changed: " + ErrorText(GetLastError()));
    // The bit decides which event goes out. The defaults are stored before the "stored" event is
    // sent, so its handlers do not run on defaults that were never written.
    if (ItemGetValue(ctx, kItemQdmLock000InfoBitDefault)) {
      if (!StoreLockDefaults(ctx)) Fail("ui-locks: the locked defaults were not stored");
      CtxBroadcastEvent(ctx, kModEventLockDefaultsStored, nullptr);
    } else {
      CtxBroadcastEvent(ctx, kModEventLockDefaultsNone, nullptr);
    }
    // For a remote printer the write is skipped, not failed: the test on the left ends the
    // condition before PdWriteAdminLocks is called.
    if (!CtxIsRemotePrinter(ctx) && !PdWriteAdminLocks(s.printer, ctx))
      Fail("ui-locks: the lock values were not written to printer data");
    s.Messages();
    std::printf("%s %s\n", row->name, action == "lock" ? "locked" : "unlocked");
  } else if (action != "list") {
    Fail("ui-locks: unknown action " + action + " (list, lock ITEM, unlock ITEM)");
  }
  ListLocks(ctx);
}

void Register(CLI::App& app) {
  // The three subcommands share these variables, so what a callback finds in them comes from the
  // subcommand that was parsed. ACTION keeps "list" when it is not given.
  static std::string printer, action = "list", arg, name;
  auto* p = app.add_subcommand("ui-profiles", "The colour-matching profiles as the property sheets handle them");
  p->add_option("PRINTER", printer, "Printer name")->required();
  p->add_option("ACTION", action, "list (default), add FILE or delete N");
  static const CLI::Option* profileArg = p->add_option("ARG", arg, "FILE or N");
  p->callback([] {
    // The second value is how many further arguments the action takes: one for add and delete,
    // none otherwise.
    RefuseExtraArguments(GivenArguments({profileArg}), action == "add" || action == "delete" ? 1 : 0);
    RunProfiles(printer, action, arg);
  });
  auto* q = app.add_subcommand("ui-qualities", "The user-quality slots as the property sheets handle them");
  q->add_option("PRINTER", printer, "Printer name")->required();
  q->add_option("ACTION", action, "list (default), save N NAME, apply N or delete N");
  static const CLI::Option* slotArg = q->add_option("N", arg, "Slot (0-7)");
  static const CLI::Option* nameArg = q->add_option("NAME", name, "The quality's name (save)");
  q->callback([] {
    // Save takes a slot and a name, list takes nothing and the others take a slot. An unknown
    // action with one argument passes here and is refused in RunQualities, which names the valid
    // ones.
    RefuseExtraArguments(GivenArguments({slotArg, nameArg}), action == "save" ? 2 : action == "list" ? 0 : 1);
    RunQualities(printer, action, arg, name);
  });
  auto* l = app.add_subcommand("ui-locks", "The administrator limitation as the property sheets apply it");
  l->add_option("PRINTER", printer, "Printer name")->required();
  l->add_option("ACTION", action, "list (default), lock ITEM or unlock ITEM");
  static const CLI::Option* itemArg =
      l->add_option("ITEM", arg, "tray, media, nup, duplex, print-method, resolution, color or header-footer");
  l->callback([] {
    // List takes no ITEM. Any other word may carry one, and RunLocks then refuses the words it
    // does not know.
    RefuseExtraArguments(GivenArguments({itemArg}), action == "list" ? 0 : 1);
    RunLocks(printer, action, arg);
  });
}

CommandRegistrar reg(88, Register);

}  // namespace
}  // namespace voxt
