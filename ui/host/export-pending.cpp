#include "ui/host/export-pending.h"

// Placeholder (job-information link of the user interface): no card
// authentication is begun.
void JobInfoStartDocCardAuth(HANDLE) {}
