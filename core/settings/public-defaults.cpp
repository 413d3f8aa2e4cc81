// The per-field defaults pass: every public field is checked against the
// model's node for its item and, where the model does not back it, replaced by
// the build's default with its dmFields bit set or cleared to match. Rows run
// in field order; dmFields is reset (row 6) before the rows that touch bits.
#include <cstring>

#include "core/model/item.h"
#include "core/model/model-query.h"
#include "core/settings/devmode.h"
#include "core/settings/public-fields.h"
#include "tables/devmode-layout.h"
#include "tables/item-ids.h"

namespace {

// Brings the public DEVMODE fields into line with the printer model and the build's constants.
// Pass bundles the target bytes, the context and the constants. Its Validate keeps a field whose
// item has a model node of the right kind and a value in bounds, and otherwise calls the matching
// Def method, which Reset calls for every row without any check. Both share the dmFields word
// through Bit, so a row can change flags that an earlier row set. DmInitByMode chooses between the
// two.
constexpr uint16_t kKindBool = 1, kKindPaper = 0x101, kKindRange = 8, kKindSource = 0x201, kKindDuplex = 4;

// The methods are const yet write through dm, so a Pass holds no state of its own between rows. dm
// must be the raw bytes of a complete public DEVMODE.
struct Pass {
  BYTE* dm;
  DriverContext* ctx;
  const DriverConstants& k;

  ModelNode* Node(uint16_t item) const { return ModelFindNode(item, ctx); }
  uint16_t Kind(uint16_t item) const { return ModelGetNodeKind(item, ctx); }
  // The node's range record {minimum, maximum}, or false without one.
  bool Range(uint16_t item, int32_t* lo, int32_t* hi) const {
    // On false lo and hi keep their old values, so callers test the answer before they compare.
    ModelNode* n = Node(item);
    if (!n) return false;
    const ModelNode node = ModelReadNode(n);
    if (!node.data) return false;
    const ModelRangeRecord r = ImageLoad<ModelRangeRecord>(static_cast<const ModelRangeRecord*>(node.data));
    *lo = r.minimum;
    *hi = r.maximum;
    return true;
  }
  int16_t S(uint32_t off) const { return DmReadShort(dm, off); }
  // Values are cut to 16 bits, so constants passed here have to fit a short.
  void SetS(uint32_t off, int32_t v) const { DmWriteShort(dm, off, static_cast<int16_t>(v)); }
  int32_t L(uint32_t off) const { return DmReadLong(dm, off); }
  // Reads, changes and writes back dmFields each time, so the other flags survive.
  void Bit(uint32_t bit, bool on) const { DmWriteFields(dm, on ? (DmReadFields(dm) | bit) : (DmReadFields(dm) & ~bit)); }

  // ---- default halves
  void DefSpecVersion() const { SetS(kDmOffSpecVersion, k.specVersion); }
  void DefDriver() const { SetS(kDmOffDriverVersion, k.driverVersion); }
  void DefSize() const { SetS(kDmOffSize, static_cast<int32_t>(DmGetPublicSize())); }
  // The extra size is what follows the public part: the external size less the public size.
  void DefExtra() const { SetS(kDmOffDriverExtra, static_cast<int32_t>(DmGetExternalSize() - DmGetPublicSize())); }
  void DefFields() const { DmWriteFields(dm, k.fields); }
  void DefOrientation() const { SetS(kDmOffOrientation, k.orientation), Bit(kDmfOrientation, true); }
  void DefPaperSize() const { SetS(kDmOffPaperSize, k.paperSize), Bit(kDmfPaperSize, true); }
  // Length and width get default numbers but lose their flags, so the flagged paper size alone
  // describes the default sheet.
  void DefLength() const { SetS(kDmOffPaperLength, k.paperLength), Bit(kDmfPaperLength, false); }
  void DefWidth() const { SetS(kDmOffPaperWidth, k.paperWidth), Bit(kDmfPaperWidth, false); }
  void DefScale() const { SetS(kDmOffScale, k.scale); }
  void DefCopies() const { SetS(kDmOffCopies, k.copies), Bit(kDmfCopies, true); }
  void DefSource() const { SetS(kDmOffDefaultSource, k.defaultSource), Bit(kDmfDefaultSource, true); }
  void DefQuality() const { SetS(kDmOffPrintQuality, k.printQuality), Bit(kDmfPrintQuality, true); }
  void DefColor() const { SetS(kDmOffColor, k.color); }
  void DefDuplex() const { SetS(kDmOffDuplex, k.duplex), Bit(kDmfDuplex, true); }
  void DefYResolution() const {
    // With a print-quality node the vertical resolution follows the print quality, which is
    // validated first so that no bad value is copied. A quality of 600 gives 600 here. Without the
    // node the build's constant is used.
    if (Node(14)) {
      Quality();
      SetS(kDmOffYResolution, S(kDmOffPrintQuality));
    } else {
      SetS(kDmOffYResolution, k.yResolution);
    }
  }
  void DefTT() const { SetS(kDmOffTTOption, k.ttOption), Bit(kDmfTTOption, true); }
  void DefCollate() const { SetS(kDmOffCollate, k.collate); }
  void DefForm() const {
    // Without a default form name the field and its flag stay as they are.
    if (!k.formName) return;
    DmWriteName(dm, kDmOffFormName, k.formName);
    Bit(kDmfFormName, false);
  }
  void DefDisplay() const {
    SetS(kDmOffLogPixels, 0);
    for (uint32_t off : {kDmOffBitsPerPel, kDmOffPelsWidth, kDmOffPelsHeight, kDmOffDisplayFlags,
                         kDmOffDisplayFrequency})
      DmWriteLong(dm, off, 0);
  }
  void DefLong(uint32_t off, uint32_t v) const { DmWriteLong(dm, off, static_cast<int32_t>(v)); }
  void DefPanning() const { DmWriteLong(dm, kDmOffPanningWidth, 0), DmWriteLong(dm, kDmOffPanningHeight, 0); }

  // ---- validating halves
  void Quality() const {
    const uint16_t kind = Kind(14);
    const int32_t v = S(kDmOffPrintQuality);
    int32_t lo = 0, hi = 0;
    bool ok = false;
    if (Node(14) && (kind == kKindBool || kind == kKindRange)) {
      // The values -4 to -1 are the symbolic DEVMODE qualities (high to draft) and pass for both
      // kinds. Other values must be positive for kind 1 or inside the node's range for kind 8:
      // with a range of 300 to 1200, 600 passes while 0 falls back to the default.
      if (v >= -4 && v <= -1) ok = true;
      else if (kind == kKindBool) ok = v > 0;
      else ok = Range(14, &lo, &hi) && v >= lo && v <= hi;
    }
    if (ok) Bit(kDmfPrintQuality, true);
    else DefQuality();
  }
  void Paper(uint32_t off, uint32_t item, uint32_t bit, uint32_t otherOff, bool length) const {
    const int32_t v = S(off);
    if (Node(static_cast<uint16_t>(item)) && Kind(static_cast<uint16_t>(item)) == kKindRange) {
      // Zero means no custom size was given, so neither the value nor the flag is touched.
      if (v == 0) return;  // nothing at all
      if (v > 0) {
        // A dimension is flagged only when the other one is positive too. Length 2970 with width 0
        // keeps its value but has its flag cleared.
        Bit(bit, S(otherOff) > 0);
        return;
      }
    }
    // Reached for a negative value, a missing node or a node that is not a range.
    length ? DefLength() : DefWidth();
  }
  void Collate() const {
    // If the printer cannot collate, both flag and value are cleared, whatever the caller had
    // asked for.
    if (!DmIsCollateAvailable(ctx)) {
      Bit(kDmfCollate, false);
      SetS(kDmOffCollate, 0);
      return;
    }
    // A flag that is already set marks a value chosen earlier, which is kept; otherwise the value
    // comes from the sort setting.
    if (DmReadFields(dm) & kDmfCollate) return;
    SetS(kDmOffCollate, ItemGetValue(ctx, kItemQdmFuncSelectSort) ? 1 : 0);
    Bit(kDmfCollate, true);
  }
  // Kind 1 with a non-zero value: the ICM to dither rows.
  void LongRow(uint16_t item, uint32_t off, uint32_t bit, uint32_t def) const {
    if (Node(item) && Kind(item) == kKindBool && L(off) != 0) {
      // A bit of 0 means the row has no flag to maintain, as for the media type. The fallback
      // branch writes the value only and leaves the flag alone.
      if (bit) Bit(bit, true);
    } else {
      DefLong(off, def);
    }
  }

  void Validate() const {
    // These five rows have no value test: a missing model node alone brings in the constant.
    if (!Node(2)) DefSpecVersion();
    if (!Node(3)) DefDriver();
    if (!Node(4)) DefSize();
    if (!Node(5)) DefExtra();
    if (!Node(6)) DefFields();
    int32_t v = S(kDmOffOrientation);
    if (Node(7) && Kind(7) == kKindBool && (v == 1 || v == 2)) Bit(kDmfOrientation, true);
    else DefOrientation();
    v = S(kDmOffPaperSize);
    // Accepts the predefined paper numbers 1 to 118 and the driver-defined ones from 256 up. 119
    // to 255 and, since the field is read as signed, anything above 32767 get the default.
    if (Node(8) && Kind(8) == kKindPaper && ((v >= 1 && v <= 118) || v >= 256)) Bit(kDmfPaperSize, true);
    else DefPaperSize();
    // Both rows are needed, because each one checks its own value and looks at the other only to
    // decide on its flag.
    Paper(kDmOffPaperLength, 9, kDmfPaperLength, kDmOffPaperWidth, true);
    Paper(kDmOffPaperWidth, 10, kDmfPaperWidth, kDmOffPaperLength, false);
    int32_t lo = 0, hi = 0;
    v = S(kDmOffScale);
    // Kind 0 stands for a missing node and matches neither test, so the default applies. The scale
    // row never touches its flag.
    const uint16_t scaleKind = Node(11) ? Kind(11) : 0;
    if (!((scaleKind == kKindRange && Range(11, &lo, &hi) && v >= lo && v <= hi) || (scaleKind == kKindBool && v > 0)))
      DefScale();
    v = S(kDmOffCopies);
    // The extra test for a positive value rejects zero copies even if the model's range begins at
    // 0.
    if (Node(12) && Kind(12) == kKindRange && Range(12, &lo, &hi) && v >= lo && v <= hi && v > 0) Bit(kDmfCopies, true);
    else DefCopies();
    v = S(kDmOffDefaultSource);
    // Sources 1 to 15 are the predefined bins and 256 upwards the driver's own; the gap between
    // them is refused.
    if (Node(13) && Kind(13) == kKindSource && ((v >= 1 && v <= 15) || v >= 256)) Bit(kDmfDefaultSource, true);
    else DefSource();
    Quality();
    v = S(kDmOffColor);
    if (!(Node(15) && Kind(15) == kKindBool && v > 0)) DefColor();
    v = S(kDmOffDuplex);
    if (Node(16) && (Kind(16) == kKindBool || Kind(16) == kKindDuplex) && v > 0) Bit(kDmfDuplex, true);
    else DefDuplex();
    v = S(kDmOffYResolution);
    const uint16_t yKind = Node(17) ? Kind(17) : 0;
    // Negative symbolic values get no special pass here as they do in Quality. A value that fails
    // is replaced through DefYResolution, which leaves the flag as it was.
    if ((yKind == kKindBool && v > 0) || (yKind == kKindRange && Range(17, &lo, &hi) && v >= lo && v <= hi))
      Bit(kDmfYResolution, true);
    else DefYResolution();
    v = S(kDmOffTTOption);
    if (Node(18) && Kind(18) == kKindBool && v > 0) Bit(kDmfTTOption, true);
    else DefTT();
    Collate();
    WCHAR name[kDmNameChars];
    DmReadName(dm, kDmOffFormName, name);
    if (Node(20) && name[0]) Bit(kDmfFormName, true);
    else DefForm();
    LongRow(27, kDmOffICMMethod, kDmfICMMethod, k.icmMethod);
    LongRow(28, kDmOffICMIntent, kDmfICMIntent, k.icmIntent);
    LongRow(29, kDmOffMediaType, 0, k.mediaType);
    LongRow(30, kDmOffDitherType, kDmfDitherType, k.ditherType);
  }

  void Reset() const {
    DefSpecVersion(), DefDriver(), DefSize(), DefExtra(), DefFields();
    DefOrientation(), DefPaperSize(), DefLength(), DefWidth(), DefScale(), DefCopies(), DefSource();
    // DefQuality has to run before DefYResolution, which may copy the print quality.
    DefQuality(), DefColor(), DefDuplex(), DefYResolution(), DefTT(), DefCollate(), DefForm(), DefDisplay();
    DefLong(kDmOffICMMethod, k.icmMethod), DefLong(kDmOffICMIntent, k.icmIntent);
    DefLong(kDmOffMediaType, k.mediaType), DefLong(kDmOffDitherType, k.ditherType);
    DefPanning();
  }
};

}  // namespace

// DmValidatePublicFields - the validating halves on the context's DEVMODE; `arg`
// only travels to the print-quality row and changes nothing.
void DmValidatePublicFields(void*, DriverContext* ctx) {
  // Without constants there is nothing to fall back on, so the DEVMODE is left unchanged.
  if (!ctx || !ctx->devmode || !ctx->constants) return;
  Pass{ctx->devmode->bytes, ctx, *ctx->constants}.Validate();
}

// DmResetPublicFields - the default halves on `dm`; the device name and the
// two reserved slots (items 31/32) are left as they are.
void DmResetPublicFields(DriverDevmode* dm, DriverContext* ctx) {
  if (!dm || !ctx || !ctx->constants) return;
  Pass{dm->bytes, ctx, *ctx->constants}.Reset();
}

// DmInitByMode - 1 validate; 2 item defaults and the printer's default first,
// then validate; any other mode resets.
void DmInitByMode(DriverDevmode* dm, uint32_t mode, DriverContext* ctx) {
  // Modes 1 and 2 work on the context's DEVMODE and ignore dm; only the reset branch writes to dm.
  if (mode == 1) {
    DmValidatePublicFields(nullptr, ctx);
  } else if (mode == 2) {
    // Validation comes last so that it also checks what the item defaults and the printer's
    // default have put in.
    DmSetItemDefaults(ctx);
    DmLoadPrinterDefault(ctx);
    DmValidatePublicFields(nullptr, ctx);
  } else {
    DmResetPublicFields(dm, ctx);
  }
}
