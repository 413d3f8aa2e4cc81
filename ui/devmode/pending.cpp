// Stand-ins for later user-interface work (see pending.h). The job-information
// wrappers forward to the shared link, as that work will; the set-up steps do
// nothing and answer success.
#include "ui/devmode/pending.h"

#include "core/settings/jobinfo.h"
#include "platform/spooler.h"
#include "tables/build-switches.h"
#include "tables/item-ids.h"
#include "core/model/item.h"
#include "core/model/item-text.h"

// Placeholder (settings synchronisation with a print server, later work).
int SyncFetchServerDevmode(DriverContext*, BYTE*, uint32_t* serverType) {
  if (serverType) *serverType = 0;
  return 0;
}
