// Job and page output: the four document hooks, the output target they bind
// (the spooler-side output library, or a chain of filter plug-ins ending at
// it) and the order of the job records.
//
// Invariants:
// - The target is bound at document start and released at document end; a
//   document that continues after a reset keeps the old device's binding.
// - With filter plug-ins, every byte goes through the first plug-in's Write;
//   a configured filter is never bypassed: when the chain cannot be built, its
//   first plug-in cannot be loaded or bound, or its Open refuses, the document
//   start fails (and fails again on a retry), leaving nothing loaded.
// - Once a write fails (abort flag), every later page start fails.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/device/pdev.h"
#include "graphics/output/records.h"
#include "platform/engine.h"

// The names handed to the first filter's Open: every plug-in's install path in
// list order, the spooler-side library's full path, then a null entry (count
// includes it). Freed with PluginFreeStringList, whose layout it shares.
struct FilterChainList {
  uint32_t count;
  char** names;
};

using FilterOpenFn = int (*)(HANDLE* handle, char** names);
using FilterHandleFn = void (*)(HANDLE handle);
using FilterStartDocFn = void (*)(HANDLE handle, HANDLE printer, DWORD jobId);
using FilterEndPageFn = BOOL (*)(HANDLE handle);
using FilterGetInterfaceFn = int (*)(DWORD version, void** iface);
using FilterDisposeInterfaceFn = void (*)(void* iface);

// The interface a filter plug-in hands out: a value the driver does not read,
// then seven entries packed behind it.
#pragma pack(push, 1)
struct FilterPluginInterface {
  uint32_t reserved;
  FilterOpenFn Open;
  FilterHandleFn Close;
  FilterStartDocFn StartDoc;
  FilterHandleFn EndDoc;
  FilterHandleFn StartPage;
  FilterEndPageFn EndPage;
  JobWriteFn Write;
};
#pragma pack(pop)
static_assert(offsetof(FilterPluginInterface, Open) == 4 && offsetof(FilterPluginInterface, Close) == 12 &&
              offsetof(FilterPluginInterface, StartDoc) == 20 && offsetof(FilterPluginInterface, EndDoc) == 28 &&
              offsetof(FilterPluginInterface, StartPage) == 36 && offsetof(FilterPluginInterface, EndPage) == 44 &&
              offsetof(FilterPluginInterface, Write) == 52 && sizeof(FilterPluginInterface) == 60);

inline constexpr DWORD kFilterInterfaceVersion = 256;
inline constexpr char kFilterGetInterface[] = "IVOXTGetInterface";
inline constexpr char kFilterDisposeInterface[] = "IVOXTDisposeInterface";

// The spooler-side library's entries, each looked up when used.
using SplStartDocFn = HANDLE (*)(HANDLE printer, DWORD jobId);
using SplHandleFn = BOOL (*)(HANDLE target);
inline constexpr char kSplStartDocEx[] = "DrvSplStartDocEx";
inline constexpr char kSplStartDoc[] = "DrvSplStartDoc";
inline constexpr char kSplWritePrinter[] = "DrvSplWritePrinter";
inline constexpr char kSplStartPage[] = "DrvSplStartPage";
inline constexpr char kSplEndPage[] = "DrvSplEndPage";
inline constexpr char kSplEndDoc[] = "DrvSplEndDoc";
inline constexpr char kSplClose[] = "DrvSplClose";

// The merge flags of the document start.
inline constexpr uint32_t kGrDocumentMergeFlags = 0x20008;

// DrvStartDoc, DrvStartPage, DrvSendPage, DrvEndDoc. Each answers FALSE with
// ERROR_INVALID_PARAMETER for a surface without a valid device.
BOOL GrStartDoc(SURFOBJ* surface, const WCHAR* documentName, DWORD jobId);
BOOL GrStartPage(SURFOBJ* surface);
BOOL GrSendPage(SURFOBJ* surface);
BOOL GrEndDoc(SURFOBJ* surface, FLONG flags);

// Binds the first plug-in's interface entries and asks for its interface;
// 1 bound, 0 (nothing kept) when an entry is missing or the plug-in refuses.
int GrBindFilterPlugin(PhysicalDevice* pdev);
// The chain for `plugins` ending at `libraryPath` (narrow), or null when
// memory runs out.
FilterChainList* GrBuildFilterChain(const PluginList* plugins, const char* libraryPath);
// Frees the device's chain (the plug-in list stays for the next document).
void GrFreeFilterChain(PhysicalDevice* pdev);
// The longest document name kept (characters).
inline constexpr size_t kJobDocumentMax = 1024;
