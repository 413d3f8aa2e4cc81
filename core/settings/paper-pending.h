// Steps of later work that the paper geometry calls. Each is a placeholder
// until the work named beside it replaces its definition in paper-pending.cpp.
#pragma once

#include <cstdint>

struct DriverContext;

// Feature helpers: item 178 := 17 for qualities 200, 300, 400 and 600, else 18,
// unless the resolution is locked (item 10425) or a user macro is in use (176).
void BalanceMacroSelect(DriverContext* ctx, uint32_t quality);
