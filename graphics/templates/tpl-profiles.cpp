// Colour-profile file names for the job text: the driver folder and the
// profile file that fits the printer's model, the colour-matching mode of the
// variable's object type and (first form) the media; the second form can also
// name a profile the user registered.
#include <cstdio>
#include <cstring>

#include "core/model/context-modules.h"
#include "core/model/item-text.h"
#include "core/model/machine.h"
#include "core/settings/modules-profiles.h"
#include "core/settings/paths.h"
#include "graphics/templates/tpl-internal.h"
#include "tables/item-ids.h"

namespace {

constexpr uint64_t kMediaTransparency = 2;
constexpr char kSeriesSingleFile[] = "QD94C050.dat";  // machine 181, second form
constexpr uint32_t kMachineSingleFile = 181;

// The profile series of a machine (two hex digits of the file names).
struct Series {
  uint32_t machine;
  const char* code;
};
constexpr Series kSeries[] = {{130, "80"}, {131, "81"}, {137, "82"}, {139, "83"}, {141, "84"}, {143, "85"},
                              {147, "86"}, {149, "87"}, {152, "88"}, {156, "8C"}, {160, "8E"}, {162, "8D"},
                              {164, "8F"}, {170, "8B"}, {172, "90"}, {179, "98"}};

const char* SeriesOf(uint32_t machine) {
  for (const Series& s : kSeries)
    if (s.machine == machine) return s.code;
  return "99";
}
bool In(const char* series, std::initializer_list<const char*> set) {
  for (const char* s : set)
    if (std::strcmp(series, s) == 0) return true;
  return false;
}

enum class Object { kText, kLine, kImage };
Object ObjectOf(uint32_t alias) { return alias == 0 ? Object::kText : alias <= 2 ? Object::kLine : Object::kImage; }
uint32_t ObjectItem(Object o) {
  return o == Object::kText ? kItemWdmColorMatchingText
                            : o == Object::kLine ? kItemWdmColorMatchingLine : kItemWdmColorMatchingImage;
}
bool IsColourMode(uint64_t mode) { return mode == 1 || mode == 128 || mode == 130; }

// "QD<series>C<variant>.qcm" into a buffer that lives for the process.
const char* FileName(const char* series, const char* variant) {
  thread_local char name[16];
  std::snprintf(name, sizeof name, "QD%sC%s.qcm", series, variant);
  return name;
}

// The driver folder and the file name, with the node's command texts.
void PutFolderAndFile(DriverContext* ctx, const ModelNode* node, const char* file, TplOut& out) {
  const WCHAR* dir = PathGetDriverDir(ctx);
  size_t units = 0;
  while (dir && units < 260 && dir[units]) ++units;
  char path[2 * 260 + 16];
  size_t n = TplNarrow(dir, units, path, 260);
  const size_t f = std::strlen(file);
  std::memcpy(path + n, file, f);
  n += f;
  // The folder is a value from outside: made safe before the file name joins it.
  char safe[sizeof path];
  size_t used = 0;
  const size_t k = TplMakeSafe(path, n, safe, sizeof safe, &used);
  TplAppendWithCommand(node, safe, k, false, out);
}

}  // namespace

const char* TplProfileFileA(DriverContext* ctx, uint32_t alias) {
  if (!ItemGetValue(ctx, kItemQdmMachineTypeColor)) return nullptr;
  const char* series = SeriesOf(MachineGetId(ctx));
  const bool transparency = ItemGetValue(ctx, kItemQdmMediaType) == kMediaTransparency;
  uint64_t mode = ItemGetValue(ctx, kItemQdmColorMatchingMode);
  if (In(series, {"80", "81"}))
    return FileName(series, transparency ? (mode == 1 ? "153" : "154") : (mode == 1 ? "151" : "152"));
  const Object object = ObjectOf(alias);
  const bool own = std::strcmp(series, "99") != 0;
  if (ItemGetValue(ctx, kItemQdmAdjustMode) == 1) mode = ItemGetValue(ctx, ObjectItem(object));
  else if (own && object == Object::kImage && mode != 0 && mode != 1) mode = 2;
  if (mode == 0 || mode == 131) return nullptr;
  if (!own && object == Object::kImage) mode = 2;
  const bool colour = IsColourMode(mode);
  if (In(series, {"82", "83", "84", "99"}))
    return FileName(series, colour ? (transparency ? "153" : "151") : (transparency ? "154" : "152"));
  // The other series name a file for colour modes only; for other modes no
  // file is chosen and nothing is written (a folder alone names no profile).
  return colour ? FileName(series, "151") : nullptr;
}

TplProfileChoice TplProfileFileB(DriverContext* ctx, uint32_t alias) {
  TplProfileChoice choice;
  if (!ItemGetValue(ctx, kItemQdmMachineTypeColor)) return choice;
  const Object object = ObjectOf(alias);
  uint64_t c = 0;
  if (ItemGetValue(ctx, kItemQdmAdjustMode) == 1) {
    c = ItemGetValue(ctx, ObjectItem(object));
    choice.command = static_cast<int16_t>(object == Object::kText ? 115 : object == Object::kLine ? 116 : 117);
  } else {
    c = ItemGetValue(ctx, kItemQdmColorMatchingMode);
    choice.command = 114;
    if (c >= 128 && c <= 131) {
      const bool pair = c == 128 || c == 130;
      c = object == Object::kImage || c == 129 ? 2 : object == Object::kLine && pair ? 1
                                                 : object == Object::kText && pair   ? 6
                                                                                     : 0;
    }
  }
  if (c == 0) return choice;
  if (c >= kCmmFirstEntryValue && c <= kCmmFirstEntryValue + 15) {
    choice.userProfile = true;
    return choice;
  }
  const uint32_t machine = MachineGetId(ctx);
  if (machine == kMachineSingleFile) {
    choice.file = kSeriesSingleFile;
    return choice;
  }
  const char* series = machine >= 130 && machine <= 141 ? "99" : SeriesOf(machine);
  const char* variant = c == 2 ? "152" : c == 6 ? "153" : "151";
  if (In(series, {"85", "86", "87", "88", "8C", "8F"}) && c == 32) variant = "15H";
  if (In(series, {"8B", "8D", "8E", "90", "98"})) {
    if (c == 32 || c == 36) variant = "15H";
    if (c == 37) variant = "15B";
  }
  choice.file = FileName(series, variant);
  return choice;
}

void TplProfileNameA(DriverContext* ctx, const ModelNode* node, uint32_t alias, TplOut& out) {
  if (const char* file = TplProfileFileA(ctx, alias)) PutFolderAndFile(ctx, node, file, out);
}

void TplProfileNameB(DriverContext* ctx, const ModelNode* node, uint32_t alias, TplOut& out) {
  const TplProfileChoice choice = TplProfileFileB(ctx, alias);
  if (choice.file) {
    PutFolderAndFile(ctx, node, choice.file, out);
    return;
  }
  if (!choice.userProfile) return;
  // The module loads the chosen profile into the profile dialog's items; its
  // file item then holds the registered path.
  CtxDispatchCommand(ctx, choice.command);
  const ItemRecord* file = CmmGetFileItem(ctx);
  char narrow[kTplTextMax];
  size_t n = 0;
  if (file && TplItemText(ctx, file, narrow, sizeof narrow, &n) && n) TplAppendWithCommand(node, narrow, n, true, out);
}
