// The bidirectional link: asks the printer, through the maker's bidirectional
// library in the driver folder, for its trays, options, memory, versions and
// custom media, checks that it is a model this driver serves, and stores the
// answers as device items (storage area 2), then records the outcome in
// qdmBiDirect, qdmBidiFunc and the stored state of bidi-state.h.
//
// Every library call runs under a time-out (a stalled device fails the query
// rather than hanging the caller) and on buffers of its own, so a call given up
// on never writes into memory of ours. Device answers are outside input: lists
// are bounded by the bytes delivered, lists shorter than the trays or media
// they describe are refused, names are scanned within their buffer.
#pragma once

#include <cstdint>

#include "core/model/context.h"

// The library's function table, filled by its initialiser. The leading word is
// the initialiser's own.
struct BidiApiTable {
  uint64_t header;
  BOOL (*Open)(const WCHAR* printer, HANDLE* device, uint32_t* ready);
  void (*Close)(HANDLE device);
  BOOL (*StartQuery)(HANDLE device, HANDLE* query, uint32_t mask, uint32_t* unused);
  BOOL (*OpenSub)(HANDLE device, HANDLE* sub, uint16_t selector, uint32_t one);
  BOOL (*GetModelName)(HANDLE device, uint32_t zero, WCHAR* buffer, uint32_t capacity);
  void* reserved;
  // A list: the 32-bit elements delivered; a text: non-zero; -1 on failure.
  // Null buffer and size 0: only *needed is reported.
  int32_t (*GetInfo)(HANDLE query, uint32_t id, void* buffer, uint32_t size, uint32_t* needed);
  BOOL (*GetInfoEx)(HANDLE sub, uint16_t selector, uint32_t item, void* buffer, uint32_t size, uint32_t* needed);
};
using BidiInitializeEntry = BOOL (*)(BidiApiTable* table);

inline constexpr const char* kBidiInitializeEntry = "TavroInitializeBidiApiV2W";
inline constexpr const WCHAR* kBidiLibrary = u"qd4man64.dll";
inline constexpr const WCHAR* kBidiLibrary9x = u"qdoman32.dll";

// Query flags.
inline constexpr uint16_t kBidiFromUi = 1;
inline constexpr uint16_t kBidiVersionsOnly = 2;
inline constexpr uint16_t kBidiLibrary9xOk = 8;

// Request masks of StartQuery.
inline constexpr uint32_t kBidiMaskVersions = 0x104;
inline constexpr uint32_t kBidiMaskFull = 0x2011C;
inline constexpr uint32_t kBidiMaskCustomMedia = 0x2000000;

// Information ids of GetInfo.
enum BidiInfoId : uint32_t {
  kBidiInfoTrays = 1,
  kBidiInfoOptions = 2,
  kBidiInfoSystemVersion = 8,
  kBidiInfoMemory = 11,
  kBidiInfoTrayPaper = 20,
  kBidiInfoTrayMedia = 21,
  kBidiInfoTrayStatus = 23,
  kBidiInfoCustomCount = 80,
  kBidiInfoCustomMedia = 81,
  kBidiInfoCustomNames = 82,
  kBidiInfoCustomCharsets = 83,
};
// GetInfoEx: selector 15 and its items.
inline constexpr uint16_t kBidiSubSelector = 15;
inline constexpr uint32_t kBidiExMemoryType = 258;
inline constexpr uint32_t kBidiExEmulationVersion = 2;
inline constexpr uint32_t kBidiExOther = 259;

// The library's "already set" answer, which counts as success.
inline constexpr DWORD kBidiErrorAlreadySet = 102;

// One loaded library with its table. Calls go through the Bidi...Call
// functions of the link, which apply the time-out.
struct BidiSession;
// Loads the library from the driver folder and fills the session's table;
// null (last error set) when either fails. Close frees the library once no
// call of the session still runs.
BidiSession* BidiSessionOpen(DriverContext* ctx, uint16_t flags);
void BidiSessionClose(BidiSession* s);

// ---- availability and the query

// 1 when device information is stored (qdmBiDirect then from the support key)
// or, when `allowQuery`, the device was asked successfully.
int BidiCheckAvailable(DriverContext* ctx, int allowQuery);
int BidiQueryDeviceDefault(DriverContext* ctx);
// Module 9's answer to event 17.
uint64_t BidiQueryDeviceForUi(DriverContext* ctx, uint64_t uiState);
// 1 on success, also when the link is not to be used or the management
// service serves the printer; 0 on failure (versions cleared).
int BidiQueryDevice(DriverContext* ctx, void* uiState, uint16_t flags);
int BidiSetDirectFromModel(DriverContext* ctx);
// The support keys "bIsBIDISupportForVOXT" / "...Model" of the settings ini's
// language section (default 1); 0 when the settings path has no drive.
int BidiIsSupported(DriverContext* ctx);
int BidiIsModelCheckOn(DriverContext* ctx);
// 1 when the printer opens through the library and reports ready.
int BidiProbeDevice(DriverContext* ctx, uint16_t flags);
int BidiRunQuery(void* ignored, uint16_t flags, DriverContext* ctx);

// ---- storing what the device says (bidi-store.cpp)

// Trays, options, memory, system version (and custom media when asked for);
// on failure storage area 2 is put back as it was.
int BidiStoreDeviceInfo(BidiSession* s, HANDLE device, HANDLE query, DriverContext* ctx);
int BidiStoreVersionInfo(BidiSession* s, HANDLE device, HANDLE query, DriverContext* ctx);
int BidiStoreTrayInfo(BidiSession* s, HANDLE query, DriverContext* ctx);
int BidiStoreOptions(BidiSession* s, HANDLE query, DriverContext* ctx);
int BidiStoreMemory(BidiSession* s, HANDLE query, DriverContext* ctx);
int BidiStoreSystemVersion(BidiSession* s, HANDLE query, DriverContext* ctx);
int BidiStoreCustomMedia(BidiSession* s, HANDLE query, DriverContext* ctx);
int BidiStoreExtendedInfo(BidiSession* s, HANDLE device, DriverContext* ctx);
int BidiStoreEmulationVersion(BidiSession* s, HANDLE device, DriverContext* ctx);
// Whether custom media are asked for: build feature 5, model feature 1 and
// build feature bits 11 and 12 (bit 12 is off in this build).
int BidiWantsCustomMedia(DriverContext* ctx);

// ---- errors

DWORD BidiGetLastError(BidiSession* s);
// The mapped code of the last error into the query interface's block, when the
// context has one.
void BidiRecordError(DriverContext* ctx, BidiSession* s);

// ---- library calls under the time-out (bidi-link.cpp)

// Each answers as the table entry does; a call that does not come back in time
// fails with ERROR_TIMEOUT, and the session makes no further calls.
int BidiSessionStalled(const BidiSession* s);
BOOL BidiCallOpen(BidiSession* s, const WCHAR* printer, HANDLE* device, uint32_t* ready);
void BidiCallClose(BidiSession* s, HANDLE device);
BOOL BidiCallStartQuery(BidiSession* s, HANDLE device, HANDLE* query, uint32_t mask);
BOOL BidiCallOpenSub(BidiSession* s, HANDLE device, HANDLE* sub);
BOOL BidiCallGetModelName(BidiSession* s, HANDLE device, WCHAR* buffer, uint32_t capacity);
int32_t BidiCallGetInfo(BidiSession* s, HANDLE query, uint32_t id, void* buffer, uint32_t size, uint32_t* needed);
BOOL BidiCallGetInfoEx(BidiSession* s, HANDLE sub, uint32_t item, void* buffer, uint32_t size, uint32_t* needed);

// ---- code maps and tray status

uint32_t BidiMapLookup(const struct DeviceMapRow* map, uint32_t code);
uint32_t BidiMapTrayField(uint32_t code);
uint32_t BidiMapTrayOrient(uint32_t code);
uint32_t BidiMapTrayPaper(uint32_t code);
uint32_t BidiMapTrayMedia(uint32_t code);
uint32_t BidiMapTrayLock(uint32_t code);
uint32_t BidiMapTrayBin(uint32_t code);
// Paper value of a device paper code (rotated map as the fallback, *rotated
// then 1); "no paper" (2048, 2049) gives 0.
uint32_t BidiMapPaper(uint32_t code, uint32_t* rotated);
// Media value; "none" (2048) gives 0.
uint32_t BidiMapMedia(uint32_t code);
// Option item; one table serves every machine number.
uint32_t BidiMapOption(uint32_t code, DriverContext* ctx);

int BidiTrayStatusLocked(uint32_t status);
int BidiTrayStatusCover(uint32_t status);
int BidiTrayStatusMark(uint32_t status);
int BidiTrayStatusReverseCover(uint32_t status);
// Module event 8 with (status, question); its 16-bit answer.
uint16_t BidiAskTrayStatus(uint32_t status, DriverContext* ctx);
uint16_t BidiAskTrayChapterSep(uint32_t status, uint32_t question, DriverContext* ctx);
