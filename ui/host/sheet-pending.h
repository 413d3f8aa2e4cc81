// The parts of the interface the property sheets call outside the dialog
// engine (job information, install defaults, server settings, device
// information, the user-code provider, paths and printer data), gathered in
// one include.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "platform/window.h"
#include "ui/devmode/pending.h"  // job-information sessions, authentication fields, preset refresh

#include "ui/setup/install-defaults.h"  // install defaults of a freshly installed printer
#include "ui/setup/server-sync.h"  // the settings a print server holds
// Device information from the printer.
#include "ui/setup/device-info.h"
#include "ui/jobinfo/user-code-provider.h"  // the user-code provider
// The authentication fields filled and the help's kind (ui-paths.h); the
// device set-up switch (printer-data.h).
#include "ui/host/ui-paths.h"
#include "ui/setup/printer-data.h"
