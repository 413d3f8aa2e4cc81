/*
 * Offers a message to page wiring and then to the feature modules in table order, stopping at the
 * first non-zero answer, so an earlier module can keep a message from later ones.
 */
#include "ui/host/module-hook.h"

#include "core/model/context-modules.h"
#include "ui/host/page-wiring.h"

LRESULT ModDispatchWindowMessage(DriverContext* ctx, DialogRecord* dialog, ControlRecord* control, UINT message,
                                 WPARAM wParam, LPARAM lParam) {
  if (const LRESULT r = PageMessagePreHook(ctx, dialog, control, message, wParam, lParam)) return r;
  if (!ctx || !ctx->work || !ctx->work->modules) return 0;
  const FeatureModuleTable* table = ctx->work->modules;
  // A table without rows is passed over whatever its count.
  for (int32_t i = 0; table->rows && i < table->count; ++i) {
    const FeatureModule& m = table->rows[i];
    if (!m.messageHook) continue;
    const auto hook = reinterpret_cast<ModWindowMessageHook>(m.messageHook);
    if (const LRESULT r = hook(ctx, dialog, control, message, wParam, lParam, m.state)) return r;
  }
  return 0;
}
