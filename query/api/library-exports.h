// The query library's exports as a program holds them after loading the
// library and resolving each export by name (the voxt tool and the tests).
#pragma once

#include <type_traits>

#include "platform/module.h"
#include "query/include/voxtdrv.h"

// Gathers the library's entry points into one struct of typed function pointers, so a program can
// call them without linking to the library. ResolveQueryExports looks each name up in the loaded
// module and writes the address into the matching field. A field is null until it is resolved and
// stays null when the module lacks that export, so callers check the returned name before using
// the struct. The pointers hold only while the module stays loaded.
struct QueryExports {
  PFN_VOXTDrvCheckAPIVer checkApiVer = nullptr;
  PFN_VOXTDrvInit init = nullptr;
  PFN_VOXTDrvEnable enable = nullptr;
  PFN_VOXTDrvDisable disable = nullptr;
  PFN_VOXTDrvGetLastError getLastError = nullptr;
  PFN_VOXTDrvSetStatus setStatus = nullptr;
  PFN_VOXTDrvGetStatus getStatus = nullptr;
  PFN_VOXTDrvGetCaps getCaps = nullptr;
  PFN_VOXTDrvGetDevmode getDevmode = nullptr;
  PFN_VOXTDrvGetDevmodeEx getDevmodeEx = nullptr;
  PFN_VOXTDrvSaveQualityData saveQualityData = nullptr;
  PFN_VOXTDrvRestoreQualityData restoreQualityData = nullptr;
  PFN_ExcGetExclusive excGetExclusive = nullptr;
  PFN_ExcFreeExclusive excFreeExclusive = nullptr;
  PFN_ExcSetCommandBase excSetCommandBase = nullptr;
  PFN_ExcGetCommandBase excGetCommandBase = nullptr;
  PFN_ExcUpdateCommand excUpdateCommand = nullptr;
  PFN_ExcGetCommandChange excGetCommandChange = nullptr;
  PFN_ExcGetWaterMarkList excGetWaterMarkList = nullptr;
  PFN_ExcGetIniFileName excGetIniFileName = nullptr;
  PFN_ExcGetDriverDevmode excGetDriverDevmode = nullptr;
  PFN_ExcGetPrinterOption excGetPrinterOption = nullptr;
  PFN_ExcGetPrinterValue excGetPrinterValue = nullptr;
  PFN_ExcGetCommandValue excGetCommandValue = nullptr;
};

// Resolves every export of the loaded library `module` into *out; the name of
// the first export it lacks, or null when it has them all.
inline const char* ResolveQueryExports(HMODULE module, QueryExports* out) {
  // Holds the first failure only. Resolving goes on after it, so the later fields are still filled
  // and a caller may use the exports that do exist.
  const char* missing = nullptr;
  // The cast takes its target type from the field passed in, so the compiler cannot check that a
  // name and a field belong together. A mismatched pair builds without complaint and goes wrong
  // only when the pointer is called.
  auto resolve = [&](const char* name, auto* slot) {
    *slot = reinterpret_cast<std::remove_pointer_t<decltype(slot)>>(GetProcAddress(module, name));
    if (!*slot && !missing) missing = name;
  };
  resolve("VOXTDrvCheckAPIVer", &out->checkApiVer);
  resolve("VOXTDrvInit", &out->init);
  resolve("VOXTDrvEnable", &out->enable);
  resolve("VOXTDrvDisable", &out->disable);
  resolve("VOXTDrvGetLastError", &out->getLastError);
  resolve("VOXTDrvSetStatus", &out->setStatus);
  resolve("VOXTDrvGetStatus", &out->getStatus);
  resolve("VOXTDrvGetCaps", &out->getCaps);
  resolve("VOXTDrvGetDevmode", &out->getDevmode);
  resolve("VOXTDrvGetDevmodeEx", &out->getDevmodeEx);
  resolve("VOXTDrvSaveQualityData", &out->saveQualityData);
  resolve("VOXTDrvRestoreQualityData", &out->restoreQualityData);
  resolve("ExcGetExclusive", &out->excGetExclusive);
  resolve("ExcFreeExclusive", &out->excFreeExclusive);
  resolve("ExcSetCommandBase", &out->excSetCommandBase);
  resolve("ExcGetCommandBase", &out->excGetCommandBase);
  resolve("ExcUpdateCommand", &out->excUpdateCommand);
  resolve("ExcGetCommandChange", &out->excGetCommandChange);
  resolve("ExcGetWaterMarkList", &out->excGetWaterMarkList);
  resolve("ExcGetIniFileName", &out->excGetIniFileName);
  resolve("ExcGetDriverDevmode", &out->excGetDriverDevmode);
  resolve("ExcGetPrinterOption", &out->excGetPrinterOption);
  resolve("ExcGetPrinterValue", &out->excGetPrinterValue);
  resolve("ExcGetCommandValue", &out->excGetCommandValue);
  return missing;
}
