/*
 * Plugs the command handlers, window-message hooks and event handler of two interface modules into
 * fixed positions of a caller's row table.
 */
#include "ui/pages/module-rows.h"

#include <type_traits>

#include "ui/host/module-hook.h"
#include "ui/pages/colour-profiles.h"
#include "ui/pages/limitation.h"

namespace {

constexpr int32_t kRowColourMatching = 2;
constexpr int32_t kRowLimitation = 8;
// The hooks are stored as void*, which hides their type from the compiler, so their signatures are
// checked here.
static_assert(std::is_same_v<decltype(&CmmModuleHook), ModWindowMessageHook>);
static_assert(std::is_same_v<decltype(&LockUiHook), ModWindowMessageHook>);

}  // namespace

void UiInstallModuleRows(FeatureModule* rows, int32_t count) {
  if (!rows) return;
  if (count > kRowColourMatching) {
    rows[kRowColourMatching].command = CmmModuleCommand;
    rows[kRowColourMatching].messageHook = reinterpret_cast<void*>(&CmmModuleHook);
  }
  if (count > kRowLimitation) {
    rows[kRowLimitation].command = LockUiCommand;
    rows[kRowLimitation].messageHook = reinterpret_cast<void*>(&LockUiHook);
    rows[kRowLimitation].event = LockUiEvent;
  }
}
