#include "ui/host/ui-modules.h"

#include <type_traits>

#include "core/settings/modules.h"
#include "ui/host/module-hook.h"
#include "ui/pages/chapters.h"
#include "ui/pages/colour-profiles.h"
#include "ui/pages/custom-sizes.h"
#include "ui/pages/fonts.h"
#include "ui/pages/limitation.h"
#include "ui/pages/misc-dialogs.h"
#include "ui/pages/option-dialog.h"
#include "ui/pages/preset-pages.h"
#include "ui/pages/stamps.h"
#include "ui/pages/summary.h"

namespace {

// One row's interface handlers; a null entry keeps the shared row's.
struct RowOverride {
  int32_t row;
  uint32_t (*command)(DriverContext*, int16_t, void*, uint64_t);
  void* messageHook;
  uint32_t (*event)(DriverContext*, uint32_t, void*, void*);
};

constexpr int32_t kRowPresets = 0;
constexpr int32_t kRowStamps = 1;
constexpr int32_t kRowColourMatching = 2;
constexpr int32_t kRowCustomSize = 3;
constexpr int32_t kRowChapters = 4;
constexpr int32_t kRowInstallableOptions = 5;
constexpr int32_t kRowFonts = 6;
constexpr int32_t kRowSummary = 7;
constexpr int32_t kRowLimitation = 8;
constexpr int32_t kRowMisc = 9;

static_assert(std::is_same_v<decltype(&PresetModuleHook), ModWindowMessageHook>);
static_assert(std::is_same_v<decltype(&StampModuleHook), ModWindowMessageHook>);
static_assert(std::is_same_v<decltype(&CmmModuleHook), ModWindowMessageHook>);
static_assert(std::is_same_v<decltype(&CustomSizeModuleHook), ModWindowMessageHook>);
static_assert(std::is_same_v<decltype(&ChapterUiHook), ModWindowMessageHook>);
static_assert(std::is_same_v<decltype(&OptionUiHook), ModWindowMessageHook>);
static_assert(std::is_same_v<decltype(&FontUiHook), ModWindowMessageHook>);
static_assert(std::is_same_v<decltype(&SummaryUiHook), ModWindowMessageHook>);
static_assert(std::is_same_v<decltype(&LockUiHook), ModWindowMessageHook>);
static_assert(std::is_same_v<decltype(&MiscUiHook), ModWindowMessageHook>);

const RowOverride kOverrides[] = {
    // Presets: the preset page, its icon list and the maintenance buttons' greyed states.
    {kRowPresets, nullptr, reinterpret_cast<void*>(&PresetModuleHook), PresetModuleEvent},
    // Stamps: the edit page's stamp controls, the stamp, margin and copy-guard
    // dialogs, the delete and add buttons' states and the page previews.
    {kRowStamps, nullptr, reinterpret_cast<void*>(&StampModuleHook), StampModuleEvent},
    // Colour matching and user qualities: commands 100-124, 308, 310, 311, 325
    // and the profile, colour-setting and quality dialogs.
    {kRowColourMatching, CmmModuleCommand, reinterpret_cast<void*>(&CmmModuleHook), nullptr},
    // Custom sizes: commands 200-205 and the free-size, input and unit dialogs.
    {kRowCustomSize, CustomSizeModuleCommand, reinterpret_cast<void*>(&CustomSizeModuleHook), CustomSizeModuleEvent},
    // Covers and chapters: Add, Delete, Delete all, the lists and tray notes.
    {kRowChapters, ChapterUiRunCommand, reinterpret_cast<void*>(&ChapterUiHook), ChapterUiEvent},
    // Installable options: the units list, the tray list and its combos.
    {kRowInstallableOptions, nullptr, reinterpret_cast<void*>(&OptionUiHook), nullptr},
    // Font substitution: dialogs 1009 and 4004 (the shared row greys 2384).
    {kRowFonts, nullptr, reinterpret_cast<void*>(&FontUiHook), nullptr},
    // Settings summary: the status dialog's list.
    {kRowSummary, nullptr, reinterpret_cast<void*>(&SummaryUiHook), nullptr},
    // Administrator limitation: the lock commands, dialog 4031 and events 59-64.
    {kRowLimitation, LockUiCommand, reinterpret_cast<void*>(&LockUiHook), LockUiEvent},
    // Miscellaneous: the version query, the deferred conflict check and the job
    // type, advanced, authentication, version and other small dialogs.
    {kRowMisc, MiscUiRunCommand, reinterpret_cast<void*>(&MiscUiHook), nullptr},
};

struct Rows {
  FeatureModule rows[kFeatureModuleCount]{};
  int32_t count = 0;
  Rows() {
    int32_t n = 0;
    const FeatureModule* shared = ModGetTable(&n);
    count = shared && n > 0 ? (n < kFeatureModuleCount ? n : kFeatureModuleCount) : 0;
    for (int32_t i = 0; i < count; ++i) rows[i] = shared[i];
    for (const RowOverride& o : kOverrides) {
      if (o.row < 0 || o.row >= count) continue;
      if (o.command) rows[o.row].command = o.command;
      if (o.messageHook) rows[o.row].messageHook = o.messageHook;
      if (o.event) rows[o.row].event = o.event;
    }
  }
};

}  // namespace

const FeatureModule* UiModuleRows(int32_t* count) {
  static const Rows rows;
  if (count) *count = rows.count;
  return rows.rows;
}
