// Interim module bodies. Each says which work replaces it.
#include "core/settings/modules-pending.h"

#include "core/model/item.h"
#include "core/model/units.h"
#include "core/settings/ini.h"
#include "core/settings/paths.h"
#include "tables/item-ids.h"

// The feature helpers' definitions until their own work lands.
bool CustomSizeIsInchEdit(DriverContext* ctx) {
  return !UnitIsMetric(ctx) && ItemGetValue(ctx, kItemDmPaperSize) == 256;
}
uint32_t UnitInchToMm(uint32_t v) {
  uint64_t r = uint64_t{v} * 254 / 100;
  while (r * 100 / 254 < v) ++r;
  return r > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(r);
}
uint32_t UnitMmToInch(uint32_t v) { return static_cast<uint32_t>(uint64_t{v} * 100 / 254); }
void ChapterReadLimits(DriverContext* ctx) {
  const WCHAR* section = SysGetPrinterName(ctx);
  const WCHAR* ini = section ? IniGetSettingsPath(ctx) : nullptr;
  ItemSetValue(ctx, kItemWdmChapterMax, static_cast<uint32_t>(ini ? IniReadInt(section, u"ChapterMax", 0, ini) : 0));
  ItemSetValue(ctx, kItemWdmChapterTrayMax,
               static_cast<uint32_t>(ini ? IniReadInt(section, u"ChapterTrayMax", 0, ini) : 0));
}
// Replaced by the user lists: no free-size cache yet.
void FreeSizeCacheToSlotItems(DriverContext*) {}
// Replaced by the administrator locks: no lock is on yet.
int LockRunCommand(DriverContext*, int16_t) { return 0; }
void LockRunEvent(DriverContext*, uint32_t) {}
// Replaced by the miscellaneous module's bodies.
void MiscRunCommand(DriverContext*, int16_t) {}
void MiscRunEvent(DriverContext*, uint32_t, ModuleSlot*) {}
// Replaced by the user lists: no stamp list yet.
void StampSaveByIndex(DriverContext*, int32_t) {}
int32_t StampReadCount(DriverContext*) { return 0; }
