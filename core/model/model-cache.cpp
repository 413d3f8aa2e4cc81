// ModelAttach, the process list of compiled models, the cache files and the
// rule evaluation stack.
//
// The process list is touched only under the settings mutex (ModelAttach) or
// at library detach (ModelFreeCache), when no context is left.
#include "core/model/model-cache.h"

#include "core/model/datafile.h"
#include "core/model/image.h"
#include "core/model/lex.h"
#include "core/model/sys-services.h"
#include "platform/base.h"
#include "platform/files.h"
#include "platform/time.h"

namespace {

struct ModelCacheEntry {
  ModelCacheEntry* next;
  CompiledModel* model;
  WCHAR* path;  // the data file's whole path
};

ModelCacheEntry* g_first = nullptr;
ModelCacheEntry* g_last = nullptr;

HANDLE OpenForRead(const WCHAR* path) {
  return CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
}

// The last-write time of an open file; false when it cannot be read.
bool LastWrite(HANDLE h, FILETIME* out) { return h != INVALID_HANDLE_VALUE && GetFileTime(h, nullptr, nullptr, out); }

// ModelCacheNewEntry: a heap entry with its own copy of the path.
ModelCacheEntry* ModelCacheNewEntry(CompiledModel* model, const WCHAR* path) {
  auto* e = static_cast<ModelCacheEntry*>(SysAllocZero(sizeof(ModelCacheEntry)));
  size_t n = VxWideLen(path);
  auto* copy = e ? static_cast<WCHAR*>(SysAllocZero(static_cast<int64_t>(n + 1) * 2)) : nullptr;
  if (!copy) {
    SysFree(e);
    return nullptr;
  }
  std::memcpy(copy, path, n * 2);
  e->model = model;
  e->path = copy;
  return e;
}

}  // namespace

// ModelGetCacheFileName: the last dot of the whole path, as the data files are
// named; a dot in a folder name cuts there when the file name has none.
int ModelGetCacheFileName(WCHAR out[kModelCachePathMax], const WCHAR* dataFile) {
  if (!out || !dataFile) return 0;
  out[0] = 0;
  size_t n = VxWideLen(dataFile), dot = n;
  for (size_t i = 0; i < n; ++i)
    if (dataFile[i] == u'.') dot = i;
  if (dot + 4 >= kModelCachePathMax) return 0;
  std::memcpy(out, dataFile, dot * 2);
  const WCHAR ext[] = u".BCS";
  std::memcpy(out + dot, ext, sizeof ext);
  return 1;
}

// ModelLoadCacheFile: stale when older than the data file or when either time
// cannot be read; the length rules are ImageCopyBytes's.
CompiledModel* ModelLoadCacheFile(const WCHAR* dataFile) {
  WCHAR cache[kModelCachePathMax];
  if (!ModelGetCacheFileName(cache, dataFile)) return nullptr;
  HANDLE data = OpenForRead(dataFile);
  HANDLE bcs = data != INVALID_HANDLE_VALUE ? OpenForRead(cache) : INVALID_HANDLE_VALUE;
  FILETIME dataTime{}, cacheTime{};
  bool fresh = LastWrite(data, &dataTime) && LastWrite(bcs, &cacheTime) && CompareFileTime(&cacheTime, &dataTime) >= 0;
  if (data != INVALID_HANDLE_VALUE) CloseHandle(data);
  if (bcs != INVALID_HANDLE_VALUE) CloseHandle(bcs);
  if (!fresh) return nullptr;
  const BYTE* view = nullptr;
  const BYTE* cursor = nullptr;
  uint32_t size = 0;
  if (!FileMapForRead(cache, &view, &cursor, &size)) return nullptr;
  CompiledModel* block = ImageCopyBytes(view, size);
  UnmapViewOfFile(view);
  return block;
}

// ModelWriteCacheFile: a temporary file beside the cache file, renamed over it.
int ModelWriteCacheFile(const CompiledModel* model, const WCHAR* dataFile) {
  WCHAR cache[kModelCachePathMax];
  if (!model || !ModelGetCacheFileName(cache, dataFile)) return 0;
  WCHAR dir[kModelCachePathMax];
  size_t cut = 0;
  for (size_t i = 0; cache[i]; ++i)
    if (cache[i] == u'\\' || cache[i] == u'/') cut = i;
  if (!cut) return 0;
  std::memcpy(dir, cache, cut * 2);
  dir[cut] = 0;
  WCHAR temp[MAX_PATH];
  if (!GetTempFileNameW(dir, u"BCS", 0, temp)) return 0;
  HANDLE h = CreateFileW(temp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  bool ok = h != INVALID_HANDLE_VALUE;
  const auto* bytes = reinterpret_cast<const BYTE*>(model);
  for (uint32_t done = 0, size = model->header.size; ok && done < size;) {
    DWORD wrote = 0;
    ok = WriteFile(h, bytes + done, size - done, &wrote, nullptr) && wrote > 0;
    done += wrote;
  }
  if (h != INVALID_HANDLE_VALUE) ok = CloseHandle(h) && ok;
  if (ok) ok = MoveFileExW(temp, cache, MOVEFILE_REPLACE_EXISTING);
  if (!ok) DeleteFileW(temp);
  return ok ? 1 : 0;
}

int ModelDeleteCacheFile(const WCHAR* dataFile) {
  WCHAR cache[kModelCachePathMax];
  return ModelGetCacheFileName(cache, dataFile) && DeleteFileW(cache) ? 1 : 0;
}

int ModelIsExpectedVersion(const DriverContext* ctx, const WCHAR* version) {
  const DriverConstants* k = ctx && ctx->constants ? ctx->constants : &kDriverConstants;
  if (!version || !k->dataFileVersion) return 0;
  return VxWideCompareI(VxView(version), VxView(k->dataFileVersion)) == 0 ? 1 : 0;
}

// ModelCacheFind: the whole path, without regard to case.
CompiledModel* ModelCacheFind(const WCHAR* dataFile) {
  if (!dataFile) return nullptr;
  for (ModelCacheEntry* e = g_first; e; e = e->next)
    if (VxWideCompareI(VxView(e->path), VxView(dataFile)) == 0) return e->model;
  return nullptr;
}

int ModelCacheAdd(CompiledModel* model, const WCHAR* dataFile) {
  if (!model || !dataFile) return 0;
  ModelCacheEntry* e = ModelCacheNewEntry(model, dataFile);
  if (!e) return 0;
  if (g_last)
    g_last->next = e;
  else
    g_first = e;
  g_last = e;
  return 1;
}

void ModelFreeCache() {
  for (ModelCacheEntry* e = g_first; e;) {
    ModelCacheEntry* next = e->next;
    SysFree(e->model);
    SysFree(e->path);
    SysFree(e);
    e = next;
  }
  g_first = g_last = nullptr;
}

// Test hook (tests/core/compiled/reset.h): a fresh process list.
void ModelResetCacheForTests() { ModelFreeCache(); }

// ModelAttach: list, then cache file, then parse; the mutex spans all of it.
CompiledModel* ModelAttach(DriverContext* ctx) {
  if (!ctx) return nullptr;
  SysWaitSettingsMutex(ctx);
  CompiledModel* model = nullptr;
  WCHAR* path = ModelGetDataFilePath(ctx->printer2);
  if (path && path[0]) model = ModelCacheFind(path);
  if (path && path[0] && !model) {
    int write = 1;
    if (CompiledModel* block = ModelLoadCacheFile(path)) {
      WCHAR peeked[16] = {};
      ModelPeekFileVersion(path, peeked);
      const int expected = ModelIsExpectedVersion(ctx, peeked);
      if (!expected) write = 0;
      // A damaged file is treated like a stale one: never relocated unchecked.
      if (expected && VxWideCompareI(VxView(block->header.fileVersion), VxView(peeked)) == 0 &&
          ImageVerify(block, block->header.size) && ModelRelocate(block)) {
        model = block;
      } else {
        SysFree(block);
        ModelDeleteCacheFile(path);
      }
    }
    if (!model) model = ModelBuild(ctx, path, write);
    if (model && !ModelCacheAdd(model, path)) {
      SysFree(model);
      model = nullptr;
    }
  }
  SysFree(path);
  SysReleaseSettingsMutex(ctx);
  return model;
}

// ModelBuild: parse, pack, write the cache file, relocate.
CompiledModel* ModelBuild(DriverContext* ctx, const WCHAR* dataFile, int writeCache) {
  ModelParseContext* parse = dataFile ? ModelParseDataFile(dataFile) : nullptr;
  if (!parse) return nullptr;
  CompiledModel* model = ImagePack(parse, nullptr);
  if (!model) return nullptr;
  if (writeCache && ModelIsExpectedVersion(ctx, model->header.fileVersion)) ModelWriteCacheFile(model, dataFile);
  if (!ModelRelocate(model)) {
    SysFree(model);
    return nullptr;
  }
  return model;
}

// RuleAllocStack: the top starts at 0; a stack left from before is replaced.
int RuleAllocStack(DriverContext* ctx) {
  if (!ctx || !ctx->work) return -1;
  WorkArea* w = ctx->work;
  SysFree(w->ruleStack);
  w->ruleStackTop = 0;
  w->ruleStack = static_cast<int32_t*>(SysAllocZero(kRuleStackEntries * sizeof(int32_t)));
  return w->ruleStack ? 0 : -1;
}

void RuleFreeStack(DriverContext* ctx) {
  if (!ctx || !ctx->work) return;
  SysFree(ctx->work->ruleStack);
  ctx->work->ruleStack = nullptr;
  ctx->work->ruleStackTop = 0;
}
