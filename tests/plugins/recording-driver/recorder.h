// The recording stand-in driver's controls, as a test reaches them through
// GetProcAddress on the loaded library.
#pragma once

#include "platform/engine-text.h"

struct RecorderConfig {
  LONG width = 800, height = 1000;  // the page in pixels
  ULONG dpi = 72;                   // one pixel a point
  ULONG format = BMF_24BPP;         // BMF_24BPP or BMF_1BPP
  BOOL banding = FALSE;             // a banding bitmap of bandHeight rows
  LONG bandHeight = 256;
  FLONG hooks = 0;                  // 0: 0xB when banding, else 0x24EB
  LONG failIndex = -1;              // the hook (INDEX_Drv...) that answers FALSE
  LONG declineIndex = -1;           // the hook that answers FALSE without an error
};

// Sets the configuration for the next device; clears the log.
typedef void (*PFN_RecorderConfigure)(const RecorderConfig* config);
// The calls logged since, one line each.
typedef const char* (*PFN_RecorderLog)();
