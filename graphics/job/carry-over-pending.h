// Stands in for the job settings carry-over, the graphics settings forms and
// the spooler's job table until they land: the document start then reloads
// nothing, merges through the shared form and finds no job.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/model/context.h"
#include "core/settings/devmode-merge.h"
#include "platform/base.h"

inline constexpr uint32_t kFrontFuncFit = 0x8;
inline constexpr uint32_t kFrontFuncSize = 0x20;

inline int JobReloadSettings(DriverContext*, const DEVMODEW*, size_t, uint32_t, HANDLE, uint32_t) { return 1; }
inline int GrDmMergeIntoContext(DriverContext* ctx, const BYTE* dm, size_t length, uint32_t flags) {
  return DmMergeIntoContext(ctx, dm, length, flags);
}
inline void OutPaperAdjustFit(DriverContext*) {}
inline void OutPaperAdjustSize(DriverContext*) {}
inline void OutPaperRestoreFit(DriverContext*) {}
inline void OutPaperRestoreSize(DriverContext*) {}
inline uint32_t OutPaperFitSaved(DriverContext*) { return 0; }
inline uint32_t OutPaperSizeSaved(DriverContext*) { return 0; }
inline void OutPaperMarkFit(DriverContext*, uint32_t) {}
inline void OutPaperMarkSize(DriverContext*, uint32_t) {}
// The job's stored document name into buffer (capacity characters); 0 when
// the job has none.
inline int GrJobDocumentName(HANDLE, DWORD, WCHAR* buffer, size_t capacity) {
  if (buffer && capacity) buffer[0] = 0;
  return 0;
}
