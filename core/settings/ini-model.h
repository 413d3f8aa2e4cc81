// What the settings helpers need of the compiled model, as a small table of
// functions the model installs once it exists. Until then no table is set:
// every settings file passes the condition test and there is no language
// resource library name.
#pragma once

#include <cstdint>

#include "core/model/context.h"

struct SettingsModelLink {
  // The first model node whose symbol number matches, or null.
  const void* (*findNodeBySymbol)(DriverContext* ctx, uint32_t symbol);
  // 1 when the rules hide the option of that node.
  int (*isOptionHidden)(const void* node, uint32_t option, DriverContext* ctx);
  // The model's resource library file name ("UIResDLLName"), or null.
  const WCHAR* (*resDllName)(DriverContext* ctx);
};

// Installs the table (null: none). Called before contexts are in use.
void SetFileSetModelLink(const SettingsModelLink* link);
// The installed table, or null.
const SettingsModelLink* SetFileGetModelLink();
