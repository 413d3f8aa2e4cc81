// Test-only hooks into the process-wide state of contexts and platform services.
// They are defined in the core; no library calls them.
#pragma once

#include <cstdint>

#include "core/model/context-modules.h"
#include "core/model/context.h"

// Frees every cached context.
void CtxResetCacheForTests();
// Forgets the cached operating-system class and terminal-server answers.
void SysResetVersionCachesForTests();
// Closes the settings mutex handle; the next wait makes a new one.
void SysResetSettingsMutexForTests();
// The query library's shared steps again, install switch off.
void CoreResetForTests();
// Module template rows for new contexts (count < 0: the modules' own).
void CtxSetModuleTemplateForTests(const FeatureModule* rows, int32_t count);
// Model attach for new contexts (null: the model's own).
void CtxSetModelAttachForTests(CompiledModel* (*fn)(DriverContext*));
