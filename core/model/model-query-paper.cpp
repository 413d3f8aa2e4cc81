// Paper queries: printable areas, model and current sizes, custom and free
// sizes, cut positions and the paper of a size.
#include <climits>

#include "core/model/core-variant.h"
#include "core/model/item-find.h"
#include "core/model/item-option.h"
#include "core/model/model-query-internal.h"
#include "core/model/units.h"
#include "core/settings/lists.h"
#include "core/settings/paper-geometry.h"
#include "core/settings/value-check.h"
#include "tables/item-ids.h"

namespace {

// Answers paper questions from two sources: the model's paper options for ordinary codes, and the
// free-size slots for custom ones. The current-size and output-size queries read the paper code
// from its item, then branch on whether it is custom. Model sizes turn with the orientation item,
// while custom sizes have turning rules that depend on the caller's mode and the core flavour.
// Free sizes are converted from 1/1200 inch to 0.1 mm before they are stored. Size pointers may be
// null, since Put then stores nothing.
constexpr uint16_t kItemPaper = 8;
constexpr uint16_t kItemOrientation = 7;
constexpr uint16_t kItemResolution = 38;
constexpr uint16_t kItemOutPaper = 46;

// The paper node (item 8's slot), when it holds paper options.
const ModelNode* PaperNode(DriverContext* ctx, ModelNode* copy) {
  const ModelNode* p = ModelGetPrimaryNode(kItemPaper, ctx);
  if (!p) return nullptr;
  *copy = ModelReadNode(p);
  // The copy is filled in even when the shape is wrong and null is returned. The shape test must
  // come before FindPaper, which reads the node's data as a list of options.
  return ImageDataShape(copy->kind) == kShapePage ? p : nullptr;
}

// The paper option with that id.
bool FindPaper(const ModelNode& node, uint16_t id, ModelOption* out) {
  for (auto* o = static_cast<const ModelOption*>(node.data); o; o = ImageLoad<const ModelOption*>(o)) {
    ModelOption copy = ModelReadOption(o, node.kind);
    if (static_cast<uint16_t>(copy.number) == id) {
      *out = copy;
      return true;
    }
  }
  return false;
}

bool Landscape(DriverContext* ctx) { return ItemGetValue(ctx, kItemOrientation) == 2; }

void Put(SIZEL* size, int32_t cx, int32_t cy) {
  if (size) *size = SIZEL{cx, cy};
}

// 1/1200 inch to 0.1 mm, rounded up.
int32_t ToMm(int64_t v) { return static_cast<int32_t>(UnitInternalToDisplay(1, static_cast<uint32_t>(v), 1200)); }

bool ConditionHolds(DriverContext* ctx, const ModelPageArea& a) {
  if (a.condSymbol == 0) return true;
  // An area whose condition names a symbol with no item does not apply, rather than counting as
  // unconditional.
  ItemRecord* r = ItemFindBySymbol(ctx, a.condSymbol);
  return r && static_cast<uint16_t>(ItemReadOptionId(ctx, r)) == a.condValue;
}

}  // namespace

int PaperGetPrintableArea(DriverContext* ctx, RECTL* rect, SIZEL* size, uint16_t option) {
  return PaperFindPrintableArea(ctx, rect, size, option);
}

// PaperFindPrintableArea: the entry of the current resolution and orientation,
// else one of the resolution read rotated.
int PaperFindPrintableArea(DriverContext* ctx, RECTL* rect, SIZEL* size, uint16_t option) {
  ModelNode node;
  ModelOption paper;
  if (!PaperNode(ctx, &node) || !FindPaper(node, option, &paper)) return 0;
  const auto resolution = static_cast<uint16_t>(ItemGetOptionId(ctx, kItemResolution));
  const auto orientation = static_cast<uint16_t>(ItemGetOptionId(ctx, kItemOrientation));
  // The second pass ignores orientation, so it can only reach areas made for another one; a
  // matching area would have returned in the first pass. Conditions are tested in both.
  for (int pass = 0; pass < 2; ++pass) {
    for (auto* p = paper.areas; p; p = ImageLoad<ModelPageArea*>(p)) {
      const auto a = ImageLoad<ModelPageArea>(p);
      if (a.key1 != resolution || (pass == 0 && a.key2 != orientation) || !ConditionHolds(ctx, a)) continue;
      const int32_t x = a.numbers[0], y = a.numbers[1], w = a.numbers[2], l = a.numbers[3];
      if (pass == 0) {
        if (rect) *rect = RECTL{x, y, x + w, y + l};
        Put(size, a.numbers[4], a.numbers[5]);
      } else {
        // Both axes trade places. With x 50, y 100, w 2000 and l 3000, the first pass gives (50,
        // 100, 2050, 3100) and this one gives (100, 50, 3100, 2050).
        if (rect) *rect = RECTL{y, x, y + l, x + w};
        Put(size, a.numbers[5], a.numbers[4]);
      }
      return 1;
    }
  }
  return 0;
}

int PaperGetModelSize(DriverContext* ctx, SIZEL* size, uint16_t item) {
  ModelNode node;
  if (!PaperNode(ctx, &node)) return 0;
  uint16_t id;
  // A nonzero item names whose selection to measure; zero means the item that the paper node's own
  // symbol refers to. Either way the option id is looked up in the input paper's list.
  if (item) {
    id = static_cast<uint16_t>(ItemGetOptionId(ctx, item));
  } else {
    ItemRecord* r = ItemFindBySymbol(ctx, static_cast<uint16_t>(node.symbol));
    id = r ? static_cast<uint16_t>(ItemReadOptionId(ctx, r)) : 0;
  }
  ModelOption paper;
  if (!FindPaper(node, id, &paper)) return 0;
  if (Landscape(ctx))
    Put(size, paper.length, paper.width);
  else
    Put(size, paper.width, paper.length);
  return 1;
}

int PaperGetCurrentSize(DriverContext* ctx, SIZEL* size) {
  ModelNode node;
  // Custom codes need the paper node too: a model without one reports failure before the code is
  // looked at.
  if (!PaperNode(ctx, &node)) return 0;
  const auto code = static_cast<uint16_t>(ItemGetValue(ctx, kItemPaper));
  if (DmIsCustomPaperCode(code)) return PaperGetCurrentCustomSize(ctx, size, code);
  return PaperGetModelSize(ctx, size, 0);
}

// PaperGetOutputSize: a model paper is measured as the input paper would be,
// with item 8 set for the moment.
int PaperGetOutputSize(DriverContext* ctx, SIZEL* size) {
  const auto code = static_cast<uint16_t>(ItemGetValue(ctx, kItemOutPaper));
  if (DmIsAutoOutputPaper(code)) return PaperGetCurrentSize(ctx, size);
  if (DmIsCustomPaperCode(code)) return PaperGetOutputCustomSize(ctx, size, code);
  // QueryTempSet dereferences the context, so a null one has to leave here.
  if (!ctx) return 0;
  QueryItemSave save;
  QueryTempSet(ctx, kItemPaper, code, &save);
  // The result is held until after the restore; returning directly would leave the output paper's
  // code in item 8.
  int found = PaperGetCurrentSize(ctx, size);
  QueryTempRestore(ctx, kItemPaper, save);
  return found;
}

int PaperGetCustomSize(DriverContext* ctx, SIZEL* size, uint16_t code, int inputMode) {
  const int slot = FreeSizeSlotFromPaper(code, ctx);
  const CoreFlavour flavour = CoreGetVariant().flavour;
  int32_t w = 0, l = 0;
  bool swap = false;
  auto fromRecord = [&] {
    const FreeSizeRecord* r = FreeSizeGetRecord(ctx, slot);
    w = ToMm(r ? r->width : 0);
    l = ToMm(r ? r->length : 0);
  };
  auto fromItems = [&] {
    // The slot is loaded before the width and length items are read, because those items are not
    // indexed by slot themselves.
    FreeSizeLoadByIndex(ctx, slot);
    w = ToMm(static_cast<int64_t>(ItemGetValue(ctx, kItemWdmFreeSizeWidth)));
    l = ToMm(static_cast<int64_t>(ItemGetValue(ctx, kItemWdmFreeSizeLength)));
  };
  if (inputMode) {
    DEVMODEW pub{};
    // Without a device mode the structure stays zeroed, so the DM_PAPERSIZE test below fails and
    // the choice falls to the item or the zero sizes.
    if (ctx && ctx->devmode) std::memcpy(&pub, ctx->devmode->bytes, sizeof pub);
    if ((pub.dmFields & DM_PAPERSIZE) && pub.dmPaperSize != 256) {
      FreeSizeCacheCustomSize(ctx, code, slot);
      fromItems();
      swap = Landscape(ctx);
    } else if (ItemGetValue(ctx, kItemQdmFuncSelectFreeShortOver) == 1) {
      FreeSizeCacheCustomSize(ctx, code, slot);
      fromRecord();
      // Under the user-interface flavour the record's size is reported unturned, even in
      // landscape.
      swap = flavour != kFlavourUserInterface && Landscape(ctx);
    } else {
      // The public width and length are already in tenths of a millimetre, so they skip ToMm, and
      // they are never swapped.
      w = pub.dmPaperWidth;
      l = pub.dmPaperLength;
    }
  } else {
    if (code == 448) {
      FreeSizeCacheCustomSize(ctx, code, slot);
      fromRecord();
    } else {
      fromItems();
    }
    const FreeSizeRecord* r = FreeSizeGetRecord(ctx, slot);
    // Outside input mode the record's own orientation decides the swap, not item 7, and only under
    // the graphics flavour.
    swap = flavour == kFlavourGraphics && r && r->orientation == 2;
  }
  if (swap)
    Put(size, l, w);
  else
    Put(size, w, l);
  return 1;
}

int PaperGetCurrentCustomSize(DriverContext* ctx, SIZEL* size, uint16_t code) {
  return PaperGetCustomSize(ctx, size, code, 1);
}

int PaperGetOutputCustomSize(DriverContext* ctx, SIZEL* size, uint16_t code) {
  return PaperGetCustomSize(ctx, size, code, 0);
}

int PaperGetBodyCustomSize(DriverContext* ctx, SIZEL* size) {
  const auto code = static_cast<uint16_t>(ItemGetValue(ctx, kItemQdmBodyPrint));
  // For a code that is not custom the result is 0 and the size is left untouched.
  if (!DmIsCustomPaperCode(code)) return 0;
  PaperGetFreeSizeMm(ctx, size, code);
  return 1;
}

int PaperGetFinishCustomSize(DriverContext* ctx, SIZEL* size) {
  const auto code = static_cast<uint16_t>(ItemGetValue(ctx, kItemQdmPfectBindFinSize));
  if (!DmIsCustomPaperCode(code)) return 0;
  PaperGetFreeSizeMm(ctx, size, code);
  return 1;
}

int PaperGetFreeSizeMm(DriverContext* ctx, SIZEL* size, uint16_t code) {
  const int slot = FreeSizeSlotFromPaper(code, ctx);
  const FreeSizeRecord* r = FreeSizeGetRecord(ctx, slot);
  int32_t w, l;
  // Code 448 is read straight from its record, with a missing record giving 0 by 0; other codes go
  // through the width and length items.
  if (code == 448) {
    w = ToMm(r ? r->width : 0);
    l = ToMm(r ? r->length : 0);
  } else {
    FreeSizeLoadByIndex(ctx, slot);
    w = ToMm(static_cast<int64_t>(ItemGetValue(ctx, kItemWdmFreeSizeWidth)));
    l = ToMm(static_cast<int64_t>(ItemGetValue(ctx, kItemWdmFreeSizeLength)));
  }
  if (CoreGetVariant().flavour == kFlavourGraphics && r && r->orientation == 2)
    Put(size, l, w);
  else
    Put(size, w, l);
  return 1;
}

// ItemGetCutPositionMm: the first guess, then steps until the value converted
// back reaches the stored one.
int32_t ItemGetCutPositionMm(DriverContext* ctx, uint32_t code) {
  // Code 7 maps to item 708, not 707. Codes outside 1 to 7 give position 0.
  static constexpr uint32_t kItems[] = {701, 702, 703, 704, 705, 706, 708};
  // The narrowing to 32 bits restores the sign of a negative position.
  const int64_t v = (code >= 1 && code <= 7) ? static_cast<int32_t>(ItemGetValue(ctx, kItems[code - 1])) : 0;
  auto back = [](int64_t n) { return 1200 * (n / 254) + 1200 * (n % 254) / 254; };
  // Division truncates toward zero, so the guess can fall short. A stored 1000 gives 211, which
  // converts back to 996; one step makes it 212, which gives 1001 and stops. A stored -1000 steps
  // the other way to -212.
  int64_t n = v / 1200 * 254 + (v % 1200) * 254 / 1200;
  if (v >= 0) {
    while (back(n) < v && n < INT32_MAX) ++n;
  } else {
    while (back(n) > v && n > INT32_MIN) --n;
  }
  return static_cast<int32_t>(n);
}

// PaperFindBySize: the given size may only be larger, by at most t.
uint16_t PaperFindBySize(DriverContext* ctx, int16_t width, int16_t length, uint16_t tolerant) {
  ModelNode node;
  if (!PaperNode(ctx, &node)) return 0;
  const int32_t t = tolerant ? 17 : 0;
  // With a tolerance of 17, a model width of 2100 accepts 2100 to 2117 and refuses 2099 and 2118.
  auto within = [t](int32_t model, int32_t given) { return model <= given && given <= model + t; };
  ItemRecord* paperItem = ItemFindById(ctx, kItemPaper);
  for (auto* o = static_cast<const ModelOption*>(node.data); o; o = ImageLoad<const ModelOption*>(o)) {
    const ModelOption p = ModelReadOption(o, node.kind);
    // Both sides must fit in the same reading, either as given or turned, so a 2970 by 2100
    // request finds a 2100 by 2970 paper.
    if (!(within(p.width, width) && within(p.length, length)) && !(within(p.width, length) && within(p.length, width)))
      continue;
    const auto code =
        static_cast<uint16_t>(ItemOptionIdToValue(ctx, paperItem, static_cast<uint16_t>(p.number)));
    if (code == 256 || (code >= 384 && code <= 393)) continue;
    // Candidates are checked as values of the output paper item, not of item 8. A refused one does
    // not end the search; the next option in list order is tried.
    const int check = DmCheckItemValue(kItemOutPaper, code, ctx);
    if (check == 0 || check == 2 || check == 3) continue;
    return code;
  }
  return 0;
}
