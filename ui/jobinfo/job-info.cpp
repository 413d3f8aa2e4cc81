// The interface's job-information link (see job-info.h).
#include "ui/jobinfo/job-info.h"

#include "core/settings/jobinfo-pending.h"
#include "tables/build-switches.h"

uint32_t JobInfoBegin(DriverContext* ctx) { return JobInfoRun(ctx, kJobInfoOpBegin, 0); }
uint32_t JobInfoEnd(DriverContext* ctx) { return JobInfoRun(ctx, kJobInfoOpEnd, 0); }
uint32_t JobInfoGetInSession(DriverContext* ctx, uint32_t mask) { return JobInfoRun(ctx, kJobInfoOpGet, mask); }
uint32_t JobInfoPutInSession(DriverContext* ctx, uint32_t mask) { return JobInfoRun(ctx, kJobInfoOpPut, mask); }
uint32_t JobInfoClearInSession(DriverContext* ctx, uint32_t mask) {
  return JobInfoRun(ctx, kJobInfoOpClearPut, mask);
}
uint32_t JobInfoClearSessionFlags(DriverContext* ctx) { return JobInfoRun(ctx, kJobInfoOpClearFlags, 0); }

uint32_t JobInfoTryBegin(DriverContext* ctx) { return BuildHasJobInfo() ? JobInfoBegin(ctx) : 0; }
uint32_t JobInfoTryEnd(DriverContext* ctx) { return BuildHasJobInfo() ? JobInfoEnd(ctx) : 0; }
uint32_t JobInfoTryGetInSession(DriverContext* ctx, uint32_t mask) {
  return BuildHasJobInfo() ? JobInfoGetInSession(ctx, mask) : 0;
}
uint32_t JobInfoTryPutInSession(DriverContext* ctx, uint32_t mask) {
  return BuildHasJobInfo() ? JobInfoPutInSession(ctx, mask) : 0;
}
uint32_t JobInfoTryClearInSession(DriverContext* ctx, uint32_t mask) {
  return BuildHasJobInfo() ? JobInfoClearInSession(ctx, mask) : 0;
}
uint32_t JobInfoTryClearSessionFlags(DriverContext* ctx) {
  return BuildHasJobInfo() ? JobInfoClearSessionFlags(ctx) : 0;
}

uint32_t JobInfoClearItems(DriverContext* ctx, uint32_t mask) {
  for (const JobInfoCode& c : JobInfoCodeTable)
    if (mask & c.mask) JobInfoClearItem(ctx, c.code);
  return 0;
}
uint32_t JobInfoTryClearItems(DriverContext* ctx, uint32_t mask) {
  return BuildHasJobInfo() ? JobInfoClearItems(ctx, mask) : 0;
}

// Placeholders (calls on the open connection, printer-data copies, set-up and
// card authentication of the job-information link): nothing is asked of the
// library, nothing copied; the set-up puts the library's own values.
uint32_t JobInfoDeleteValue(DriverContext*, uint32_t) { return 0; }
uint32_t JobInfoSetLanguage(DriverContext*, uint32_t) { return 0; }
uint32_t JobInfoTrySetLanguage(DriverContext*) { return 0; }
uint32_t JobInfoSwitchModeInSession(DriverContext*, uint32_t, uint32_t) { return 0; }
uint32_t JobInfoGetDwordInSession(DriverContext*, uint32_t, uint32_t*) { return 0; }
uint32_t JobInfoItemsFromPrinterData(DriverContext*, uint32_t) { return 0; }
uint32_t JobInfoItemsToPrinterData(DriverContext*, uint32_t) { return 0; }
uint32_t JobInfoItemFromPrinterData(DriverContext*, uint32_t) { return 0; }
uint32_t JobInfoItemToPrinterData(DriverContext*, uint32_t) { return 0; }
bool JobInfoIsSecretCode(uint32_t) { return true; }
int JobInfoCanOpenStore(DriverContext*) { return 1; }
int UserCodeReadServerSetting(DriverContext*) { return 0; }
int JobInfoPutFallbackUserCode(DriverContext*) { return 1; }
uint32_t JobInfoSyncAtSetup(DriverContext* ctx) { return JobInfoTryPutValues(ctx, kJobInfoMaskLibraryFacts); }
int JobInfoIsCardAuthActive(DriverContext*) { return 0; }
void JobInfoStartDocCardAuth(HANDLE) {}
