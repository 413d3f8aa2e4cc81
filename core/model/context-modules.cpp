// Building, walking and freeing a context's feature-module table.
#include "core/settings/modules.h"
#include "core/model/module-events.h"
#include "core/settings/lists.h"
#include "core/model/context-modules.h"

#include <atomic>

#include "core/model/core-variant.h"
#include "core/model/sys-services.h"

namespace {

// A template set by tests in place of the modules' own.
std::atomic<const FeatureModule*> g_testRows{nullptr};
std::atomic<int32_t> g_testCount{-1};

const FeatureModule* TemplateRows(int32_t* count) {
  int32_t n = g_testCount.load();
  if (n >= 0) {
    *count = n;
    return g_testRows.load();
  }
  if (const auto rows = CoreGetVariant().moduleRows) return rows(count);
  return ModGetTable(count);
}

}  // namespace

// CtxSetModuleTemplateForTests: count < 0 returns to the modules' template.
void CtxSetModuleTemplateForTests(const FeatureModule* rows, int32_t count) {
  g_testRows.store(rows);
  g_testCount.store(count);
}

// CtxCreateModules: the chapter table starts empty; the table header first, then
// the rows and their states; event 1 once all is in place.
int CtxCreateModules(DriverContext* ctx) {
  if (!ctx || !ctx->work) return 0;
  WorkArea* w = ctx->work;
  w->chapterTable = nullptr;
  w->chapterCount = 0;
  w->chapterEntries = 0;
  w->chapterLoaded = 0;
  PresetSnapshot(ctx, nullptr, 0);
  auto* table = static_cast<FeatureModuleTable*>(SysAllocZero(sizeof(FeatureModuleTable)));
  if (!table) return 0;
  w->modules = table;
  int32_t count = 0;
  const FeatureModule* rows = TemplateRows(&count);
  if (!rows || count <= 0) return 1;
  auto* copy = static_cast<FeatureModule*>(SysAllocZero(static_cast<size_t>(count) * sizeof(FeatureModule)));
  if (!copy) return 0;
  for (int32_t i = 0; i < count; ++i) {
    copy[i] = rows[i];
    copy[i].state = nullptr;
  }
  table->rows = copy;
  table->count = count;
  for (int32_t i = 0; i < count; ++i) {
    if (copy[i].stateSize == 0) continue;
    copy[i].state = SysAllocZero(copy[i].stateSize);
    if (!copy[i].state) {  // a module without its state cannot run: no modules at all
      for (int32_t j = 0; j < i; ++j) SysFree(copy[j].state);
      SysFree(copy);
      table->rows = nullptr;
      table->count = 0;
      return 0;
    }
  }
  CtxBroadcastEvent(ctx, kModEventCreated, nullptr);
  return 1;
}

// CtxFreeModules: event 2 reaches every module while its state still exists.
void CtxFreeModules(DriverContext* ctx) {
  if (!ctx || !ctx->work) return;
  WorkArea* w = ctx->work;
  SysFree(w->chapterTable);
  w->chapterTable = nullptr;
  w->chapterCount = 0;
  w->chapterEntries = 0;
  PresetSnapshot(ctx, nullptr, 3);
  FeatureModuleTable* table = w->modules;
  if (!table) return;
  CtxBroadcastEvent(ctx, kModEventDestroying, nullptr);
  for (int32_t i = 0; i < table->count; ++i) SysFree(table->rows[i].state);
  SysFree(table->rows);
  SysFree(table);
  w->modules = nullptr;
}

// CtxDispatchCommand: rows in order, each told its byte offset in the table.
int CtxDispatchCommand(DriverContext* ctx, int16_t command) {
  if (!ctx || !ctx->work || !ctx->work->modules) return 0;
  FeatureModuleTable* table = ctx->work->modules;
  int called = 0;
  for (int32_t i = 0; i < table->count; ++i) {
    FeatureModule& row = table->rows[i];
    if (!row.command) continue;
    ++called;
    if (row.command(ctx, command, row.state, static_cast<uint64_t>(i) * sizeof(FeatureModule)) != 0) break;
  }
  return called;
}

// CtxBroadcastEvent: rows in order until one answers non-zero.
int CtxBroadcastEvent(DriverContext* ctx, uint32_t event, void* parameter) {
  if (!ctx || !ctx->work || !ctx->work->modules) return 0;
  FeatureModuleTable* table = ctx->work->modules;
  int called = 0;
  for (int32_t i = 0; i < table->count; ++i) {
    FeatureModule& row = table->rows[i];
    if (!row.event) continue;
    ++called;
    if (row.event(ctx, event, parameter, row.state) != 0) break;
  }
  return called;
}
