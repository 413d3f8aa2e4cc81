// The job's user values and authentication credentials, fetched at document
// start from the job-information library (TAVZV64.DLL in the driver folder)
// into the items the command templates put into the job text. The
// authentication password passes through the library's conversion interface
// before it is stored.
//
// Invariants:
// - Every buffer that held a value is wiped before it is freed or left.
// - A value reaches its item cut to the item's size and to its own length.
// - Values are read only from the store of the job's owner: the library keeps
//   them per user, so a job whose owner is not the user this process runs as
//   gets nothing (rendering in a shared service must not hand one user's
//   credentials to another user's job).
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/model/context.h"
#include "core/settings/jobinfo.h"
#include "platform/spooler.h"

// The conversion interface (ZVGetInterface version 642); every result is 0 on
// success. A null output asks the size (*result in bytes).
struct JobInfoConversionInterface {
  uint32_t (*open)(uint32_t mode, HANDLE* handle);
  uint32_t (*close)(HANDLE handle);
  uint32_t (*setOption)(HANDLE handle, uint32_t option, const void* data, uint32_t bytes);
  uint32_t (*transform)(HANDLE handle, const void* input, uint32_t inBytes, void* output, uint32_t outBytes,
                        uint32_t* result);
};
inline constexpr uint16_t kJiConversionVersion = 642;

// Codes 1-5, 8, 9, 10, 11.
inline constexpr uint32_t kJiFetchMask = 14495;
// The converted password's buffer: 256 bytes and the terminator.
inline constexpr uint32_t kJiPasswordBytes = 257;

// One fetched value: its bit in the fetch mask (the job-information code
// table's), request number (the private escape that sets the same item),
// buffer size in bytes and item.
struct JiValue {
  uint32_t code, mask, request, bytes, item;
};
inline constexpr int kJiValueCount = 9;
extern const JiValue kJiValues[kJiValueCount];

// One text field of the job's level-1 record (e.g. &JOB_INFO_1W::pDocument)
// into out[capacity]; false when the job is unknown, the field is empty or the
// text does not fit.
bool JobReadInfoText(HANDLE printer, uint32_t jobId, LPWSTR JOB_INFO_1W::*field, WCHAR* out, size_t capacity);

// Always 1: a missing library, interface, user or handle changes no item.
int JiFetchCredentials(DriverContext* ctx, HANDLE printer, uint32_t jobId);
// 1 when a job-information handle was opened and read, else 0.
int JiFetchCredentialsFor(DriverContext* ctx, HANDLE printer, uint32_t jobId, uint32_t mask);
// The fetch once both interfaces are bound: the owner check, the handle for
// `printerName`, card authentication and every masked value.
int JiFetchWithInterfaces(DriverContext* ctx, HANDLE printer, uint32_t jobId, uint32_t mask,
                          const WCHAR* printerName, JobInfoInterface* iface, JobInfoConversionInterface* conversion);
// 1 when every byte up to the terminator passes the input rule of the code's
// kind (code 9: names, code 10: passwords); bytes of 0x80 or above fail.
int JiCheckValueChars(const char* text, uint32_t code);
// The password (code 10) through the conversion into output[kJiPasswordBytes],
// terminated; 0 on success, else the failing step's result (0xFFFFFFFF for a
// failed second transform). Output stays empty unless the whole chain works.
uint32_t JiConvertPassword(HANDLE printer, char* output, JobInfoConversionInterface* conversion,
                           JobInfoInterface* iface, HANDLE handle);
// A code's text into buffer[bytes] (wide, cut and terminated); 0, the flags
// query's failure, or 0xFFFFFFFF when there is no value.
uint32_t JiGetWideValue(JobInfoInterface* iface, uint32_t code, uint32_t bytes, WCHAR* buffer, HANDLE handle);
