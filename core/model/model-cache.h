// The compiled models of the process and their cache files.
//
// ModelAttach gives a context its model: from the process list, else from the
// ".BCS" cache file beside the data file when that is valid, else by parsing the
// data file (and writing a new cache file). All of it runs under the settings
// mutex.
//
// Invariants:
// - The process list owns its models; contexts borrow them. An entry's key is
//   the data file's whole path (compared without regard to case), so two data
//   files that share a name in different folders never share a model.
// - A cache file is used only when it is not older than the data file, its
//   length equals its size field, its FileVersion matches the data file's and
//   the expected one, and every offset in it checked out (ImageVerify). Any
//   other cache file is deleted and the model rebuilt.
// - A cache file is written to a temporary file in the same folder and renamed
//   into place, so no reader ever sees a half-written one.
#pragma once

#include <cstdint>

#include "core/model/context.h"

// Wide characters of a cache-file path buffer (a 259-character data-file path,
// a dot, "BCS" and the terminator).
inline constexpr uint32_t kModelCachePathMax = 264;

CompiledModel* ModelAttach(DriverContext* ctx);

// The cache file's path: the text after the path's last dot becomes "BCS"
// (".BCS" is appended when there is no dot). 1 done, 0 when it does not fit.
int ModelGetCacheFileName(WCHAR out[kModelCachePathMax], const WCHAR* dataFile);
// The cache file's block when it is not stale and its length is right; not
// yet checked or relocated. Null otherwise.
CompiledModel* ModelLoadCacheFile(const WCHAR* dataFile);
// Writes a packed (not relocated) model as the data file's cache file. 1 written.
int ModelWriteCacheFile(const CompiledModel* model, const WCHAR* dataFile);
// 1 when a cache file was there and is gone.
int ModelDeleteCacheFile(const WCHAR* dataFile);
// 1 when the model's FileVersion is the one this build accepts.
int ModelIsExpectedVersion(const DriverContext* ctx, const WCHAR* version);

// The process list.
CompiledModel* ModelCacheFind(const WCHAR* dataFile);
// Appends; 1 done, 0 out of memory (the model is then not kept).
int ModelCacheAdd(CompiledModel* model, const WCHAR* dataFile);
// Frees every model and entry (library detach).
void ModelFreeCache();

// The context's rule evaluation stack: 256 signed 32-bit entries.
inline constexpr uint32_t kRuleStackEntries = 256;
// 0 allocated, -1 not (the context then has no stack).
int RuleAllocStack(DriverContext* ctx);
void RuleFreeStack(DriverContext* ctx);
