/* voxtdrv.h: the exported functions of the driver's query library (QD41E140)
 * as a C program calls them.
 *
 * A program settles the interface version first, then opens a handle by
 * printer name:
 *
 *     VOXTDRV_INIT_RECORD init = {0, 12};
 *     int32_t granted = VOXTDrvCheckAPIVer("Office Printer");
 *     VOXTDrvInit(1, &init);                  version in effect: min(12, granted)
 *     uint32_t h = VOXTDrvEnable("Office Printer");
 *     ...
 *     VOXTDrvDisable(h);
 *
 * Printer names are narrow strings in the system's ANSI code page. A handle is
 * a 32-bit value; 0 names no handle. The interface version and the supported
 * functions are shared by every handle of the process: a program that opens
 * handles from several threads settles the version before it does so, and uses
 * one handle from one thread at a time.
 */
#ifndef VOXTDRV_H
#define VOXTDRV_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A query handle: non-zero while open; 0 for none. */
typedef uint32_t VOXTDRV_HANDLE;

/* The request of VOXTDrvInit: the interface version the program was written for. */
typedef struct VOXTDRV_INIT_RECORD {
  uint32_t reserved; /* not read */
  int32_t requested;
} VOXTDRV_INIT_RECORD;

/* Last-error codes (VOXTDrvGetLastError, from interface version 9). */
#define VOXTDRV_ERROR_NONE 0
#define VOXTDRV_ERROR_NO_SOURCE 1
#define VOXTDRV_ERROR_NOT_AVAILABLE 2
#define VOXTDRV_ERROR_NOT_FOR_DRIVER_TYPE 3
#define VOXTDRV_ERROR_NO_VALUE 5
#define VOXTDRV_ERROR_STRUCT_VERSION 6
#define VOXTDRV_ERROR_REFUSED 7
#define VOXTDRV_ERROR_FONT_NOT_INSTALLED 8
#define VOXTDRV_ERROR_NO_API_WATERMARK 9
#define VOXTDRV_ERROR_BAD_PATH 10
#define VOXTDRV_ERROR_BAD_CHARACTERS 11
#define VOXTDRV_ERROR_SET_NEEDS_NEWER 12
#define VOXTDRV_ERROR_GET_NEEDS_NEWER 13
#define VOXTDRV_ERROR_ADMIN_NEEDED 14
#define VOXTDRV_ERROR_CONFLICT 15
#define VOXTDRV_ERROR_GENERAL 100
#define VOXTDRV_ERROR_COMMUNICATION 200
#define VOXTDRV_ERROR_COMMUNICATION_RESOURCES 201
#define VOXTDRV_ERROR_COMMUNICATION_ENVIRONMENT 202
#define VOXTDRV_ERROR_CONFLICTING_MODE 1000
#define VOXTDRV_ERROR_SETTINGS_FILE 1001
#define VOXTDRV_ERROR_TERMINAL_SERVER 1002

/* The highest interface version the printer's driver grants (3 when its driver
 * ini says nothing, at most 18); 0 for a null or empty name. A grant of 3 or
 * less also becomes the version in effect. */
int32_t VOXTDrvCheckAPIVer(const char* printerName);

/* Sets the version in effect to the smaller of the granted and the requested
 * version: 1. With enable 0 nothing changes: 0. */
int32_t VOXTDrvInit(int32_t enable, const VOXTDRV_INIT_RECORD* request);

/* Opens a handle on the printer's settings (defaults and stored settings);
 * 0 when the printer cannot be opened or memory runs out. */
VOXTDRV_HANDLE VOXTDrvEnable(const char* printerName);

/* Closes a handle; 1 always (also for 0 and for a value that names no handle). */
int32_t VOXTDrvDisable(VOXTDRV_HANDLE handle);

/* The handle's last-error code; -1 for 0, a value that names no open handle,
 * or below interface version 9. */
int32_t VOXTDrvGetLastError(VOXTDRV_HANDLE handle);

/* Function-pointer types, for programs that load the library at run time. */
typedef int32_t (*PFN_VOXTDrvCheckAPIVer)(const char*);
typedef int32_t (*PFN_VOXTDrvInit)(int32_t, const VOXTDRV_INIT_RECORD*);
typedef VOXTDRV_HANDLE (*PFN_VOXTDrvEnable)(const char*);
typedef int32_t (*PFN_VOXTDrvDisable)(VOXTDRV_HANDLE);
typedef int32_t (*PFN_VOXTDrvGetLastError)(VOXTDRV_HANDLE);

#ifdef __cplusplus
}
#endif

#endif /* VOXTDRV_H */
