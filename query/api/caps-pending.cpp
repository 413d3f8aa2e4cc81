// Interim capability steps. Each says which work replaces it.
#include "query/api/caps-pending.h"

#include "query/api/session.h"
#include "query/include/voxtdrv.h"

// Replaced by the all-caps record: none is built yet, which answers as a
// failed build does.
int32_t CapsBuildAllCapsRecord(DriverContext* ctx) {
  ApiSetLastError(ctx, VOXTDRV_ERROR_GENERAL);
  return 0;
}

// Replaced by the all-caps record: no record was handed out, so there is
// nothing to free (a pointer from elsewhere is never freed).
int32_t CapsFreeAllCapsRecord(void*) { return 1; }
