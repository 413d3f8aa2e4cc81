#include "ui/host/module-hook.h"

#include "core/model/context-modules.h"

namespace {

// Placeholder for the page wiring's pre-hook (twin controls, group captions,
// tray pictures): handles nothing yet.
LRESULT PageWiringPreHook(DriverContext*, DialogRecord*, ControlRecord*, UINT, WPARAM, LPARAM) { return 0; }

}  // namespace

LRESULT ModDispatchWindowMessage(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message,
                                 WPARAM wParam, LPARAM lParam) {
  if (const LRESULT r = PageWiringPreHook(ctx, dialog, control, message, wParam, lParam)) return r;
  if (!ctx || !ctx->work || !ctx->work->modules) return 0;
  const FeatureModuleTable* table = ctx->work->modules;
  for (int32_t i = 0; table->rows && i < table->count; ++i) {
    const FeatureModule& m = table->rows[i];
    if (!m.messageHook) continue;
    const auto hook = reinterpret_cast<ModWindowMessageHook>(m.messageHook);
    if (const LRESULT r = hook(ctx, dialog, control, message, wParam, lParam, m.state)) return r;
  }
  return 0;
}
