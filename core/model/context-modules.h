// The feature modules of a context: ten rows, each with an optional state block
// and handlers for commands and events, walked in row order.
#pragma once

#include <cstdint>

#include "core/model/context.h"

struct FeatureModule {
  uint64_t stateSize;  // bytes of the zero-filled state block (0: none)
  void* state;
  // (context, command, state, byte offset of the row in the table) -> answer.
  uint32_t (*command)(DriverContext* ctx, int16_t command, void* state, uint64_t rowOffset);
  void* messageHook;  // used by the user interface only
  // (context, event, parameter, state) -> answer.
  uint32_t (*event)(DriverContext* ctx, uint32_t event, void* parameter, void* state);
};

struct FeatureModuleTable {
  FeatureModule* rows;
  int32_t count;
};

inline constexpr int32_t kFeatureModuleCount = 10;

// Builds the table from the module template and raises event 1 (not for an
// empty template). Returns 1, or 0 when memory ran out (what was built stays
// for CtxFreeModules; creation then gives up).
int CtxCreateModules(DriverContext* ctx);
// Raises event 2 and frees the states, the rows and the table.
void CtxFreeModules(DriverContext* ctx);
// Calls each row's command handler in order until one answers non-zero.
// Returns how many handlers were called (not their answer: modules answer
// through their parameter blocks).
int CtxDispatchCommand(DriverContext* ctx, int16_t command);
// Calls each row's event handler in order until one answers non-zero. Returns
// how many handlers were called.
int CtxBroadcastEvent(DriverContext* ctx, uint32_t event, void* parameter);
