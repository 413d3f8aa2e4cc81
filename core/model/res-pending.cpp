// Interim definitions of operations that later work owns (res-pending.h).
#include "core/model/res-pending.h"

bool FreeSizeIsUserPaper(uint32_t code) { return code >= 384 && code <= 393; }
