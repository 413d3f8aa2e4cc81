// Interim definitions for the default DEVMODE. Each says which work replaces it.
#include "core/model/pending-steps-devmode.h"

#include "core/model/item.h"
#include "platform/base.h"

// Replaced when the per-item fallback validators land. Meanwhile only the
// machine number, which the header checks need.
void DmRunItemFixups(DriverDevmode*, DriverContext* ctx, uint32_t mode) {
  if (!ctx || !ctx->constants) return;
  const uint32_t machine = ctx->constants->machineNumber;
  if (mode != 2 || ItemGetValue(ctx, 35) != machine) ItemSetValue(ctx, 35, machine);
}

// Replaced when the feature helpers land (they know the Japanese resource
// library); meanwhile the default of every other language.
void ResGetDefaultFontName(DriverContext*, WCHAR* buffer, uint32_t capacity) {
  if (buffer && capacity) VxWideCopy(buffer, capacity, u"Arial");
}
