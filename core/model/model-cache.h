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
// - A cache file is the packed image followed by a trailer (ModelCacheTrailer):
//   the data file's last-write time and size it was built from, the stamp of
//   the name tables this build compiles with, and a checksum of the image.
// - A cache file is used only when its trailer matches the data file's time
//   and size, this build's table stamp and the image's checksum, the image's
//   size field plus the trailer is its length, its FileVersion matches the
//   data file's and the expected one, and every offset in it checked out
//   (ImageVerify). Any other cache file is deleted and the model rebuilt.
// - A cache file is written to a new temporary file in the same folder, made
//   exclusively (never through a link), and renamed into place, so no reader
//   ever sees a half-written one.
#pragma once

#include <cstdint>

#include "core/model/context.h"

// What a cache file was built from, stored after the image (little-endian).
struct ModelCacheTrailer {
  char magic[8];        // kModelCacheMagic
  uint64_t dataTime;    // the data file's last-write time (FILETIME as one number)
  uint64_t dataSize;    // the data file's length
  uint64_t tableStamp;  // ModelTableStamp() of the build that wrote it
  uint64_t checksum;    // ModelImageChecksum() of the image
  uint64_t reserved;
};
static_assert(sizeof(ModelCacheTrailer) == 48);
inline constexpr char kModelCacheMagic[8] = {'V', 'X', 'B', 'C', 'S', 'T', 'R', '1'};

// A 64-bit digest of the compiled-in tables a model is compiled against
// (symbols, option names, the items' option lists) and of the image format:
// computed once. A cache file written by a build with other tables is stale.
uint64_t ModelTableStamp();
// A 64-bit checksum of bytes (not a secure hash: it catches damage, not intent).
uint64_t ModelImageChecksum(const BYTE* bytes, uint64_t size);

// Wide characters of a cache-file path buffer (a 259-character data-file path,
// a dot, "BCS" and the terminator).
inline constexpr uint32_t kModelCachePathMax = 264;

CompiledModel* ModelAttach(DriverContext* ctx);

// The cache file's path: the text after the path's last dot becomes "BCS"
// (".BCS" is appended when there is no dot). 1 done, 0 when it does not fit.
int ModelGetCacheFileName(WCHAR out[kModelCachePathMax], const WCHAR* dataFile);
// The cache file's block when its trailer matches the data file, this build
// and the image; not yet checked or relocated. Null otherwise. With
// dataVersion, the data file's FileVersion is peeked into it from the same
// open that reads the data file's time and size (left alone when it has none).
// With checksum, the image's checksum is not computed here: the
// trailer's is handed out for ImageVerifyChecksumAndRelocate to check.
CompiledModel* ModelLoadCacheFile(const WCHAR* dataFile, WCHAR dataVersion[16] = nullptr,
                                  uint64_t* checksum = nullptr);
// The data file's last-write time and size; false when either cannot be read.
bool ModelDataFileStamp(const WCHAR* dataFile, uint64_t* time, uint64_t* size);
// Writes a packed (not relocated) model as the data file's cache file, with the
// data file's time and size (read now unless given: a build reads them before
// it parses, so a data file changed meanwhile leaves a stale cache). 1 written.
int ModelWriteCacheFile(const CompiledModel* model, const WCHAR* dataFile, const uint64_t* dataTime = nullptr,
                        const uint64_t* dataSize = nullptr);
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

// One item of a context's table whose model node carries rules: its row, its
// number and its node (null for items 340 and 341, whose node depends on the
// settings and is found on each pass).
struct ModelRuleItem {
  int16_t row;
  uint16_t item;
  ModelNode* node;
};
// The rule-carrying items of ctx's table in table order, built once per model
// of the process list (the first context's table; a context whose table
// differs in size gets null, and callers check each row's item). Null for a
// model not in the list, or when memory ran out; *count receives the length.
const ModelRuleItem* ModelGetRuleItems(DriverContext* ctx, uint32_t* count);

// The context's rule evaluation stack: 256 signed 32-bit entries.
inline constexpr uint32_t kRuleStackEntries = 256;
// 0 allocated, -1 not (the context then has no stack).
int RuleAllocStack(DriverContext* ctx);
void RuleFreeStack(DriverContext* ctx);
