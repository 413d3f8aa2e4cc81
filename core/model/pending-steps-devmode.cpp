// Interim definitions for the default DEVMODE. Each says which work replaces it.
#include "core/model/pending-steps-devmode.h"

#include "core/model/item-text.h"
#include "core/model/item.h"
#include "core/settings/devmode.h"
#include "platform/base.h"

namespace {

// Writes v when the field still reads 0.
void FillIfZero(DriverContext* ctx, uint32_t item, uint64_t v) {
  if (ItemGetValue(ctx, item) == 0) ItemSetValue(ctx, item, v);
}

}  // namespace

// Replaced when the public-field defaults land. Meanwhile the fields a DEVMODE
// cannot do without (versions, sizes, dmFields) and the build's public defaults
// where the model left a field at 0.
void DmInitByMode(DriverDevmode*, uint32_t, DriverContext* ctx) {
  if (!ctx || !ctx->devmode || !ctx->constants) return;
  const DriverConstants& k = *ctx->constants;
  ItemSetValue(ctx, 2, k.specVersion);
  ItemSetValue(ctx, 3, k.driverVersion);
  ItemSetValue(ctx, 4, DmGetPublicSize());
  ItemSetValue(ctx, 5, DmGetPrivateSize());
  ItemSetValue(ctx, 6, k.fields);
  const struct {
    uint32_t item;
    int32_t value;
  } rows[] = {{7, k.orientation}, {8, k.paperSize},     {11, k.scale},        {12, k.copies},
              {13, k.defaultSource}, {14, k.printQuality}, {15, k.color},   {16, k.duplex},
              {17, k.yResolution},  {18, k.ttOption},     {27, static_cast<int32_t>(k.icmMethod)},
              {28, static_cast<int32_t>(k.icmIntent)},    {29, static_cast<int32_t>(k.mediaType)},
              {30, static_cast<int32_t>(k.ditherType)}};
  for (const auto& r : rows) FillIfZero(ctx, r.item, static_cast<uint32_t>(r.value));
  ItemRecord* form = ItemFindById(ctx, 20);
  WCHAR name[2] = {};
  if (form && k.formName && ItemReadText(ctx, form, name, 2) && name[0] == 0) ItemWriteText(ctx, form, k.formName);
}

// Replaced when the per-item fallback validators land. Meanwhile only the
// machine number, which the header checks need.
void DmRunItemFixups(DriverDevmode*, DriverContext* ctx, uint32_t mode) {
  if (!ctx || !ctx->constants) return;
  const uint32_t machine = ctx->constants->machineNumber;
  if (mode != 2 || ItemGetValue(ctx, 35) != machine) ItemSetValue(ctx, 35, machine);
}

// Replaced when the public DEVMODE fields land: nothing is derived yet.
void DmUpdateDerivedFields(DriverDevmode*, DriverContext*, uint32_t) {}

// Replaced when the public DEVMODE fields land; the sequence is already final.
void DmFixupAndDerive(DriverDevmode* dm, DriverContext* ctx) {
  DmRunItemFixups(dm, ctx, 1);
  DmUpdateDerivedFields(dm, ctx, 1);
  DmSetHeaderTexts(ctx);
}

// Replaced when the feature helpers land (they know the Japanese resource
// library); meanwhile the default of every other language.
void ResGetDefaultFontName(DriverContext*, WCHAR* buffer, uint32_t capacity) {
  if (buffer && capacity) VxWideCopy(buffer, capacity, u"Arial");
}
