// Statuses 29 to 33: the job actions, the bits of one action word that say
// which job types the printer offers (file merge, sample, locked, stored
// print, form overlay). They read and verify like one-value statuses.
#include "core/model/item.h"
#include "core/model/sys-services.h"
#include "core/settings/paths.h"
#include "query/api/status-handlers.h"
#include "query/api/status-job-type.h"
#include "query/api/value-checks.h"
#include "query/include/voxtdrv.h"

namespace {

constexpr uint32_t kActionAt = 4;

}  // namespace

int32_t ApiSetJobAction(DriverContext* ctx, uint32_t id, void* value, uint8_t*, int32_t) {
  const StatusTableEntry* row = ApiStatusRow(id);
  ItemRecord* record = row && row->mainItem ? ItemFindById(ctx, row->mainItem) : nullptr;
  if (!record || !value) return -1;
  // File merge joins jobs through the companion program.
  if (id == VOXTDRV_STATUS_FILE_MERGE && !SysIsCompanionInstalled(kCompanionStavelle, ctx)) return -1;
  uint32_t bit = ApiValueWord(value, kActionAt);
  if (!ApiValueAllowed(ctx, row->mainItem, bit)) return -1;
  ItemWriteValue(ctx, record, bit);
  ApiSaveActionWord(ctx->printer, ctx, record, IniGetSettingsPath(ctx));
  return 1;
}
