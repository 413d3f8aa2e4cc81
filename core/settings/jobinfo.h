// The job-information link: user and authentication values moved between the
// settings and the maker's job-information library (TAVZV64.DLL in the driver
// folder), which keeps them per printer and user.
//
// The library is loaded on demand and kept in the context's link between a
// begin (0x10004, 0x10010) and an end (0x20008, 0x20020); the one-shot
// operations leave nothing loaded. Buffers that held a value are wiped before
// they are freed: several codes are passwords and keys.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "platform/types.h"

// Result codes of the library: 0 success, a buffer too small, no value.
inline constexpr uint32_t kJobInfoTooSmall = 0x20000001;
inline constexpr uint32_t kJobInfoNoValue = 13;
// The library's file cannot be read or opened (damaged, or sealed with a key
// that is gone): nothing was read, and nothing is written over it.
inline constexpr uint32_t kJobInfoDamaged = 1392;

// Value kinds: wide text and a 32-bit value.
inline constexpr uint32_t kJobInfoKindText = 1;
inline constexpr uint32_t kJobInfoKindDword = 4;

// The library's interface table, slots in this order; every result is 0 on success.
struct JobInfoInterface {
  uint32_t (*open)(const WCHAR* printer, HANDLE* store);
  uint32_t (*close)(HANDLE store);
  // A null buffer asks the size (*needed in bytes).
  uint32_t (*getValue)(HANDLE store, uint32_t code, uint32_t kind, void* buffer, uint32_t size, uint32_t* needed);
  uint32_t (*setValue)(HANDLE store, uint32_t code, uint32_t kind, const void* buffer, uint32_t size);
  uint32_t (*deleteValue)(HANDLE store, uint32_t code);
  // The option's block is the library's to read (option 1: the interface language).
  uint32_t (*setOption)(HANDLE store, uint32_t option, const void* block);
  uint32_t (*switchMode)(HANDLE store, uint32_t on, uint32_t off);
  uint32_t (*getValueEx)(HANDLE store, uint32_t code, uint32_t a, uint32_t b, void* buffer, uint32_t size,
                         uint32_t* needed);
  // Bit 0 of *flags: the store holds a value for the code.
  uint32_t (*getValueFlags)(HANDLE store, uint32_t code, uint32_t* flags);
};

// The two entries as the library exports them: one entry hands out the
// interfaces of every version (the store's and the password conversion's), so
// they take and give untyped interface pointers, and a call through any other
// function type would be undefined.
using JobInfoGetInterfaceFn = uint32_t (*)(uint16_t version, void** out);
using JobInfoDisposeInterfaceFn = void (*)(void* iface);

// Per context: the loaded library, the open store and the interface.
struct JobInfoLink {
  HMODULE library;
  HANDLE store;
  JobInfoGetInterfaceFn getInterface;
  JobInfoDisposeInterfaceFn disposeInterface;
  JobInfoInterface* iface;
  uint16_t version;
};

// The context's link, kept in its work area and made zero-filled on first use;
// null without memory (or without a work area).
JobInfoLink* JobInfoGetLink(DriverContext* ctx);
// Drops the context's link (after an unload).
void JobInfoDropLink(DriverContext* ctx);

// One row of the code table.
struct JobInfoCode {
  uint32_t code;
  uint32_t mask;
  uint32_t item;   // 0: none (the family tag)
  uint32_t bytes;  // buffer size
};
inline constexpr int kJobInfoCodeCount = 14;
extern const JobInfoCode JobInfoCodeTable[kJobInfoCodeCount];
// Interface versions tried in order; 0 ends the list.
extern const uint16_t JobInfoVersions[2];
// The library's file name and the two entry names.
inline constexpr const WCHAR* kJobInfoLibrary = u"TAVZV64.DLL";

// The row of a code, or null.
const JobInfoCode* JobInfoFindCode(uint32_t code);

// Operation codes of JobInfoRun.
inline constexpr uint32_t kJobInfoOpGet = 0x100;
inline constexpr uint32_t kJobInfoOpPut = 0x200;
inline constexpr uint32_t kJobInfoOpClearPut = 0x400;
inline constexpr uint32_t kJobInfoOpBegin = 0x10004;
inline constexpr uint32_t kJobInfoOpBeginRead = 0x10010;
inline constexpr uint32_t kJobInfoOpEnd = 0x20008;
inline constexpr uint32_t kJobInfoOpEnd2 = 0x20020;
inline constexpr uint32_t kJobInfoOpClearFlags = 0x30001;
inline constexpr uint32_t kJobInfoOpReadAll = 0x30040;
inline constexpr uint32_t kJobInfoOpWriteAll = 0x30080;

uint32_t JobInfoRun(DriverContext* ctx, uint32_t op, uint32_t mask);
uint32_t JobInfoGetValues(DriverContext* ctx, uint32_t mask);
uint32_t JobInfoPutValues(DriverContext* ctx, uint32_t mask);
uint32_t JobInfoTryGetValues(DriverContext* ctx, uint32_t mask);
uint32_t JobInfoTryPutValues(DriverContext* ctx, uint32_t mask);

// Loads the library from the driver folder and gets an interface; 0 or the
// error that stopped it (the link then emptied).
uint32_t JobInfoLoad(JobInfoLink* link, DriverContext* ctx);
// The same for a link of the caller's own, from the driver folder of a printer
// handle (no context): code that works on the printer alone.
uint32_t JobInfoLoadForPrinter(JobInfoLink* link, HANDLE printer);
// Disposes the interface and frees the library; the store is not touched.
uint32_t JobInfoUnload(JobInfoLink* link, DriverContext* ctx);
uint32_t JobInfoOpen(DriverContext* ctx);
uint32_t JobInfoClose(DriverContext* ctx);
// One code into / from its setting. Operation 0x400 clears first.
uint32_t JobInfoGetValue(DriverContext* ctx, uint32_t code);
uint32_t JobInfoPutValue(DriverContext* ctx, uint32_t code, uint32_t op);

// Reads one value of the printer's store into `buffer` of `capacity` bytes
// (at most the code's fixed size is used; the value is cut and terminated).
// 1 when a value was read, else 0. Loads and unloads on its own.
int JobInfoReadValueForPrinter(HANDLE printer, uint32_t code, uint32_t kind, void* buffer, uint32_t capacity);
// The caller-buffer size fixed per code in bytes.
uint32_t JobInfoFixedSize(uint32_t code);

// Empties the setting bound to a code (code 7: qdmTelLine := 0); codes 9 to 11
// only while authentication is built in. 0, or kJobInfoTooSmall for a code
// without a setting (256 to 258 and unknown codes).
uint32_t JobInfoClearItem(DriverContext* ctx, uint32_t code);

uint32_t JobInfoGetCardAuthWord(JobInfoInterface* iface, HANDLE store);
uint32_t JobInfoSwitchMode(JobInfoInterface* iface, HANDLE store, uint32_t on, uint32_t off);
uint32_t JobInfoGetDword(JobInfoInterface* iface, HANDLE store, uint32_t code, uint32_t* value);

// GetPrinterW at a level into a zero-filled block the caller frees (SysFree), or null.
void* SysGetPrinterInfoBuffer(HANDLE printer, DWORD level);

// Zeroes n bytes so the compiler keeps the stores (a buffer that held a value).
void JobInfoWipe(void* p, size_t n);
// JobInfoWipe, then frees (SysFree).
void JobInfoWipeFree(void* p, size_t n);

// A zero-filled heap block (p null without memory), wiped and freed on every
// path out: values of the library may be passwords or keys.
struct JobInfoBlock {
  BYTE* p = nullptr;
  size_t n = 0;
  JobInfoBlock() = default;
  explicit JobInfoBlock(size_t size) { Allocate(size); }
  ~JobInfoBlock() { JobInfoWipeFree(p, n); }
  // Wipes and frees what the block held, then takes a new zero-filled block.
  bool Allocate(size_t size);
  JobInfoBlock(const JobInfoBlock&) = delete;
  JobInfoBlock& operator=(const JobInfoBlock&) = delete;
};
