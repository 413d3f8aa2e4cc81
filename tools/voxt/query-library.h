// The query library QD41E140 of a printer's driver folder, loaded and its
// exports resolved by name as another program does (`voxt query`, `voxt exc`).
#pragma once

#include <string>

#include "platform/module.h"
#include "query/api/library-exports.h"

namespace voxt {

// The library's exports, resolved by name; unloaded with the object.
struct QueryLibrary : QueryExports {
  HMODULE module = nullptr;
  QueryLibrary() = default;
  QueryLibrary(const QueryLibrary&) = delete;
  QueryLibrary& operator=(const QueryLibrary&) = delete;
  ~QueryLibrary() {
    if (module) FreeLibrary(module);
  }
};

// Loads QD41E140 from the folder of the printer's driver; fails the command
// when it cannot be loaded or lacks an export.
void Load(const std::u16string& printer, QueryLibrary* lib);

// The printer name as the library takes it: narrow, in the ANSI code page.
std::string Narrow(const std::u16string& name);

}  // namespace voxt
