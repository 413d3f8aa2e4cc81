// ModelAttach, the process list of compiled models, the cache files and the
// rule evaluation stack.
//
// The process list is touched only under the settings mutex (ModelAttach) or
// at library detach (ModelFreeCache), when no context is left.
#include "core/model/model-cache.h"

#include <mutex>
#include <unordered_map>
#include <vector>

#include "core/model/datafile.h"
#include "core/model/image-digest.h"
#include "core/model/image.h"
#include "core/model/item.h"
#include "core/model/lex.h"
#include "core/model/model-query.h"
#include "core/model/no-throw.h"
#include "core/model/sys-services.h"
#include "platform/base.h"
#include "platform/files.h"
#include "platform/time.h"
#include "tables/item-template.h"
#include "tables/name-tables.h"

namespace {

struct ModelCacheEntry {
  ModelCacheEntry* next;
  CompiledModel* model;
  WCHAR* path;  // the data file's whole path
};

ModelCacheEntry* g_first = nullptr;
ModelCacheEntry* g_last = nullptr;

// The rule-carrying items of each model of the process list, by model; an
// entry is made when the model joins the list (so no other block, nor one
// freed and reallocated at the same address, ever finds a list) and filled on
// first use. Its own lock: the rule pass runs outside the settings mutex.
struct RuleItemList {
  bool built = false;
  int16_t tableCount = 0;
  std::vector<ModelRuleItem> items;
};
std::mutex g_ruleItemsLock;
std::unordered_map<const CompiledModel*, RuleItemList>* g_ruleItems = nullptr;

bool RegisterRuleItems(const CompiledModel* model) {
  std::lock_guard<std::mutex> hold(g_ruleItemsLock);
  return NoThrowRan([&] {
    if (!g_ruleItems) g_ruleItems = new std::unordered_map<const CompiledModel*, RuleItemList>();
    (*g_ruleItems)[model] = RuleItemList{};
  });
}

void FreeRuleItems() {
  std::lock_guard<std::mutex> hold(g_ruleItemsLock);
  delete g_ruleItems;
  g_ruleItems = nullptr;
}

HANDLE OpenForRead(const WCHAR* path) {
  return CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
}

// Bumped whenever the packed image's layout changes.
constexpr uint64_t kImageFormat = 1;

uint64_t ComputeTableStamp() {
  ImageDigest d;
  d.Word(kImageFormat);
  d.Word(kModelHeaderSize);
  for (int i = 0; i < kSymbolTable.count; ++i) {
    const SymbolEntry& e = kSymbolTable.rows[i];
    d.Word(uint64_t{e.item} << 16 | e.symbol);
    d.Text(e.name);
  }
  for (const auto* t : {&kOptionNameTable1, &kOptionNameTable2}) {
    for (int i = 0; i < t->count; ++i) {
      const OptionNameEntry& e = t->rows[i];
      d.Word(uint64_t{e.item} << 48 | uint64_t{e.symbol} << 32 | e.option);
      d.Word(uint64_t{e.valueFlag} << 32 | e.value);
      d.Text(e.name);
    }
  }
  for (int i = 0; i < kItemTemplateTable.count; ++i) {
    const ItemTemplate& e = kItemTemplateTable.rows[i];
    d.Word(e.item);
    d.Word(e.symbol);
    const uint32_t entries = e.optionCount + (e.optionCount2 ? e.optionCount2 + 1u : 0u);
    if (e.options) d.Bytes(e.options, entries * sizeof(OptionMapEntry));
  }
  return d.Done();
}

bool ReadTrailer(const BYTE* view, uint32_t length, ModelCacheTrailer* out) {
  if (length < sizeof(ModelCacheTrailer)) return false;
  std::memcpy(out, view + length - sizeof(ModelCacheTrailer), sizeof(ModelCacheTrailer));
  return std::memcmp(out->magic, kModelCacheMagic, sizeof out->magic) == 0;
}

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

uint64_t ModelTableStamp() {
  static const uint64_t stamp = ComputeTableStamp();
  return stamp;
}

uint64_t ModelImageChecksum(const BYTE* bytes, uint64_t size) {
  ImageDigest d;
  if (bytes) d.Bytes(bytes, size);
  return d.Done();
}

namespace {

uint64_t WriteTimeOf(const VxFileStamp& s) {
  return uint64_t{s.lastWrite.dwHighDateTime} << 32 | s.lastWrite.dwLowDateTime;
}

}  // namespace

bool ModelDataFileStamp(const WCHAR* dataFile, uint64_t* time, uint64_t* size) {
  HANDLE h = OpenForRead(dataFile);
  if (h == INVALID_HANDLE_VALUE) return false;
  VxFileStamp stamp;
  const bool ok = VxGetFileStamp(h, &stamp, TRUE);
  CloseHandle(h);
  if (!ok) return false;
  *time = WriteTimeOf(stamp);
  *size = stamp.size;
  return true;
}

namespace {

// The data file's time, size and FileVersion from one open: the version from
// its first bytes, or from the whole file when its line runs past them.
bool DataFileStampAndVersion(const WCHAR* dataFile, uint64_t* time, uint64_t* size, WCHAR version[16]) {
  HANDLE h = OpenForRead(dataFile);
  if (h == INVALID_HANDLE_VALUE) return false;
  VxFileStamp stamp;
  BYTE head[kModelPeekHead];
  uint32_t got = 0;
  bool ok = VxGetFileStamp(h, &stamp, TRUE);
  while (ok && got < sizeof head) {
    DWORD part = 0;
    ok = ReadFile(h, head + got, static_cast<DWORD>(sizeof head - got), &part, nullptr);
    if (part == 0) break;
    got += part;
  }
  CloseHandle(h);
  if (!ok) return false;
  *time = WriteTimeOf(stamp);
  *size = stamp.size;
  if (!ModelPeekVersionIn(head, got, got == *size, version)) ModelPeekFileVersion(dataFile, version);
  return true;
}

}  // namespace

// ModelLoadCacheFile: stale unless its trailer names the data file's present
// time and size and this build's tables; a changed byte fails the checksum.
// The file is read (not mapped: mapping a small file costs more than reading
// it) straight into the block that becomes the model, trailer and all; the
// length rules are ImageCopyBytes's, for the image before the trailer.
CompiledModel* ModelLoadCacheFile(const WCHAR* dataFile, WCHAR dataVersion[16], uint64_t* checksum) {
  WCHAR cache[kModelCachePathMax];
  uint64_t dataTime = 0, dataSize = 0;
  if (!ModelGetCacheFileName(cache, dataFile)) return nullptr;
  const bool stamped = dataVersion ? DataFileStampAndVersion(dataFile, &dataTime, &dataSize, dataVersion)
                                   : ModelDataFileStamp(dataFile, &dataTime, &dataSize);
  if (!stamped) return nullptr;
  BYTE* bytes = nullptr;
  uint32_t length = 0, fileLength = 0;
  if (!FileReadHead(cache, kModelImageMax, &bytes, &length, &fileLength)) return nullptr;
  ModelCacheTrailer t{};
  const uint32_t image = length - static_cast<uint32_t>(sizeof t);
  if (length == fileLength && length > kModelHeaderSize + sizeof t && ReadTrailer(bytes, length, &t) && t.dataTime == dataTime && t.dataSize == dataSize &&
      t.tableStamp == ModelTableStamp() && ImageLoad<uint32_t>(bytes + kHdrSize) == image &&
      (checksum || t.checksum == ModelImageChecksum(bytes, image))) {
    if (checksum) *checksum = t.checksum;
    return reinterpret_cast<CompiledModel*>(bytes);
  }
  SysFree(bytes);
  return nullptr;
}

// ModelWriteCacheFile: a new temporary file beside the cache file, made
// exclusively (a name planted meanwhile, or a link, makes the write fail
// instead of going through it), then renamed over it.
int ModelWriteCacheFile(const CompiledModel* model, const WCHAR* dataFile, const uint64_t* dataTime,
                        const uint64_t* dataSize) {
  WCHAR cache[kModelCachePathMax];
  if (!model || !ModelGetCacheFileName(cache, dataFile)) return 0;
  ModelCacheTrailer trailer{};
  std::memcpy(trailer.magic, kModelCacheMagic, sizeof trailer.magic);
  if (dataTime && dataSize) {
    trailer.dataTime = *dataTime;
    trailer.dataSize = *dataSize;
  } else if (!ModelDataFileStamp(dataFile, &trailer.dataTime, &trailer.dataSize)) {
    return 0;
  }
  trailer.tableStamp = ModelTableStamp();
  const auto* bytes = reinterpret_cast<const BYTE*>(model);
  const uint32_t size = model->header.size;
  trailer.checksum = ModelImageChecksum(bytes, size);
  WCHAR dir[kModelCachePathMax];
  size_t cut = 0;
  for (size_t i = 0; cache[i]; ++i)
    if (cache[i] == u'\\' || cache[i] == u'/') cut = i;
  if (!cut) return 0;
  std::memcpy(dir, cache, cut * 2);
  dir[cut] = 0;
  WCHAR temp[MAX_PATH];
  if (!GetTempFileNameW(dir, u"BCS", 0, temp)) return 0;
  // The name was reserved by creating it; it is made again exclusively so
  // that nothing put in its place meanwhile is written through.
  DeleteFileW(temp);
  HANDLE h = CreateFileW(temp, GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  bool ok = h != INVALID_HANDLE_VALUE;
  auto put = [&](const BYTE* p, uint32_t n) {
    for (uint32_t done = 0; ok && done < n;) {
      DWORD wrote = 0;
      ok = WriteFile(h, p + done, n - done, &wrote, nullptr) && wrote > 0;
      done += wrote;
    }
  };
  put(bytes, size);
  put(reinterpret_cast<const BYTE*>(&trailer), sizeof trailer);
  if (h != INVALID_HANDLE_VALUE) ok = CloseHandle(h) && ok;
  if (ok) ok = MoveFileExW(temp, cache, MOVEFILE_REPLACE_EXISTING);
  if (!ok && h != INVALID_HANDLE_VALUE) DeleteFileW(temp);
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
  RegisterRuleItems(model);  // without it the rule pass walks the whole table
  if (g_last)
    g_last->next = e;
  else
    g_first = e;
  g_last = e;
  return 1;
}

void ModelFreeCache() {
  FreeRuleItems();
  for (ModelCacheEntry* e = g_first; e;) {
    ModelCacheEntry* next = e->next;
    SysFree(e->model);
    SysFree(e->path);
    SysFree(e);
    e = next;
  }
  g_first = g_last = nullptr;
}

const ModelRuleItem* ModelGetRuleItems(DriverContext* ctx, uint32_t* count) {
  if (!ctx || !ctx->model || !ctx->items.rows || !count) return nullptr;
  std::lock_guard<std::mutex> hold(g_ruleItemsLock);
  if (!g_ruleItems) return nullptr;
  auto found = g_ruleItems->find(ctx->model);
  if (found == g_ruleItems->end()) return nullptr;
  RuleItemList& list = found->second;
  if (!list.built) {
    const bool ok = NoThrowRan([&] {
      for (int16_t i = 0; i < ctx->items.count; ++i) {
        const uint32_t item = ctx->items.rows[i].item;
        if (item == 0 || item > 0xFFFF) continue;
        if (item == 340 || item == 341) {
          list.items.push_back(ModelRuleItem{i, static_cast<uint16_t>(item), nullptr});
        } else if (ModelNode* node = ModelGetPrimaryNode(static_cast<uint16_t>(item), ctx);
                   node && ModelReadNode(node).rules) {
          list.items.push_back(ModelRuleItem{i, static_cast<uint16_t>(item), node});
        }
      }
    });
    if (!ok) {
      list.items.clear();
      return nullptr;
    }
    list.built = true;
    list.tableCount = ctx->items.count;
  }
  if (list.tableCount != ctx->items.count) return nullptr;
  *count = static_cast<uint32_t>(list.items.size());
  return list.items.data();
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
    WCHAR peeked[16] = {};
    uint64_t checksum = 0;
    if (CompiledModel* block = ModelLoadCacheFile(path, peeked, &checksum)) {
      const int expected = ModelIsExpectedVersion(ctx, peeked);
      if (!expected) write = 0;
      // A damaged file is treated like a stale one: never relocated unchecked.
      if (expected && VxWideCompareI(VxView(block->header.fileVersion), VxView(peeked)) == 0 &&
          ImageVerifyChecksumAndRelocate(block, block->header.size, checksum)) {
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
  uint64_t dataTime = 0, dataSize = 0;
  if (writeCache && (!dataFile || !ModelDataFileStamp(dataFile, &dataTime, &dataSize))) writeCache = 0;
  ModelParseContext* parse = dataFile ? ModelParseDataFile(dataFile) : nullptr;
  if (!parse) return nullptr;
  CompiledModel* model = ImagePack(parse, nullptr);
  if (!model) return nullptr;
  if (!ModelIsExpectedVersion(ctx, model->header.fileVersion))
    ModelDeleteCacheFile(dataFile);  // such a data file is never cached: an old cache file goes
  else if (writeCache)
    ModelWriteCacheFile(model, dataFile, &dataTime, &dataSize);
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
