// The private header: signature, tag, sizes, version, area offsets and texts.
#include <cstring>

#include "core/model/core-variant.h"
#include "core/model/sys-services.h"
#include "core/settings/devmode.h"

namespace {

const DriverConstants& Constants(const DriverContext* ctx) {
  if (ctx && ctx->constants) return *ctx->constants;
  return *CtxGetTemplate()->constants;
}

// A wide text narrowed into a zero-filled field; a text filling the field keeps
// no terminator (readers bound it by the field).
void PutNarrow(BYTE* field, size_t size, const WCHAR* text) {
  std::memset(field, 0, size);
  if (text) SysWideToAnsi(reinterpret_cast<char*>(field), text, static_cast<int>(size));
}

}  // namespace

// DmInitPrivateHeader: "VOXT" and its terminator, then item 724 (0) over the
// terminator; the rest from the constants.
void DmInitPrivateHeader(BYTE* dm, const DriverContext* ctx) {
  if (!dm) return;
  const DriverConstants& k = Constants(ctx);
  std::memcpy(dm + kDmSignatureAt, "VOXT", 5);
  DmWrite32(dm, 224, 0);
  DmWrite32(dm, kDmHeaderTagAt, k.privateTag);
  DmWrite32(dm, kDmHeaderPrivateSizeAt, DmGetPrivateSize());
  DmWrite32(dm, kDmHeaderVersionAt, k.settingsVersion);
  DmSetAreaOffsets(dm);
}

// DmSetHeaderTexts: the private part is found from dmSize, but only a dmSize
// that keeps the 129 header bytes inside area 1 is trusted; any other is taken
// as the public size.
void DmSetHeaderTexts(DriverContext* ctx) {
  if (!ctx || !ctx->devmode) return;
  BYTE* dm = ctx->devmode->bytes;
  uint32_t at = DmRead16(dm, kDmSizeAt);
  if (at < DmSizesFor(true).publicSize || at + 129 > DmGetExternalSize()) at = DmGetPublicSize();
  BYTE* priv = dm + at;
  const DriverConstants& k = Constants(ctx);
  const bool ui = CoreGetVariant().flavour == kFlavourUserInterface;
  PutNarrow(priv + 8, 16, k.settingsIniName);
  PutNarrow(priv + 24, 16, k.cdcVersionText);
  PutNarrow(priv + 40, 16, k.qpjlVersionText);
  PutNarrow(priv + 56, 8, ui ? u"QCOMMON" : u"");
  priv[64] = ui ? 5 : 0;
  std::memset(priv + 65, 0, 32);
  std::memset(priv + 97, 0, 32);
}
