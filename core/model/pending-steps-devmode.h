// Operations the default DEVMODE calls. DmInitByMode, DmUpdateDerivedFields and
// DmFixupAndDerive are defined with the public fields (core/settings/public-*),
// DmRunItemFixups with the fallback validators (core/settings/validators.cpp);
// the others do only the small part a new context needs until the work that
// owns them replaces their definitions in pending-steps-devmode.cpp.
#pragma once

#include <cstdint>

#include "core/model/context.h"

// Public fields by mode: 1 validate against the model, 2 item defaults and the
// printer default first, others reset to the build's defaults.
void DmInitByMode(DriverDevmode* dm, uint32_t mode, DriverContext* ctx);
// The per-item fallback validators (mode 1 writes every default; validators.h).
void DmRunItemFixups(DriverDevmode* dm, DriverContext* ctx, uint32_t mode);
// Fields derived from the settings (resolution, paper geometry, flags).
void DmUpdateDerivedFields(DriverDevmode* dm, DriverContext* ctx, uint32_t type);
// DmRunItemFixups mode 1, DmUpdateDerivedFields type 1, DmSetHeaderTexts.
void DmFixupAndDerive(DriverDevmode* dm, DriverContext* ctx);
// The default header/footer font name (ResGetDefaultFontName) lives with the
// feature helpers.
#include "core/settings/helpers.h"
