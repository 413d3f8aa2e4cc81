// Private DEVMODE field accessors.
#include "core/model/devmode-private.h"

namespace {

BYTE* Bytes(const DriverContext* ctx) { return (ctx && ctx->devmode) ? ctx->devmode->bytes : nullptr; }

uint32_t Get8(const BYTE* dm, size_t at) { return dm ? DmRead8(dm, at) : 0; }
uint32_t Get16(const BYTE* dm, size_t at) { return dm ? DmRead16(dm, at) : 0; }
uint32_t Get32(const BYTE* dm, size_t at) { return dm ? DmRead32(dm, at) : 0; }
void Set8(BYTE* dm, size_t at, uint32_t v) { if (dm) DmWrite8(dm, at, v); }
void Set16(BYTE* dm, size_t at, uint32_t v) { if (dm) DmWrite16(dm, at, v); }
void Set32(BYTE* dm, size_t at, uint32_t v) { if (dm) DmWrite32(dm, at, v); }

}  // namespace

// DmGetHeaderTag: the "priv" tag.
uint32_t DmGetHeaderTag(const BYTE* dm) { return Get32(dm, kDmHeaderTagAt); }
// DmGetHeaderPrivateSize: the private size the header records.
uint32_t DmGetHeaderPrivateSize(const BYTE* dm) { return Get32(dm, kDmHeaderPrivateSizeAt); }
// DmGetHeaderVersion: the settings version the header records.
uint32_t DmGetHeaderVersion(const BYTE* dm) { return Get32(dm, kDmHeaderVersionAt); }

// DmGetMachineId: qdmMachineID.
uint32_t DmGetMachineId(const BYTE* dm) { return Get8(dm, 368); }
// DmGetQualityFuncBits / DmSetQualityFuncBits: the qdmQualityFunc bit word.
uint32_t DmGetQualityFuncBits(const BYTE* dm) { return Get16(dm, 576); }
void DmSetQualityFuncBits(BYTE* dm, uint32_t v) { Set16(dm, 576, v); }
// DmGetDriverType: qdmDriverType.
uint32_t DmGetDriverType(const BYTE* dm) { return Get8(dm, 811); }
// DmGetFrontFunc / DmSetFrontFunc: qdmFrontFunc.
uint32_t DmGetFrontFunc(const BYTE* dm) { return Get32(dm, 852); }
void DmSetFrontFunc(BYTE* dm, uint32_t v) { Set32(dm, 852, v); }
// DmGetHidden2FuncBits / DmSetHidden2FuncBits: the qdmHidden2Func bit word.
uint32_t DmGetHidden2FuncBits(const BYTE* dm) { return Get32(dm, 896); }
void DmSetHidden2FuncBits(BYTE* dm, uint32_t v) { Set32(dm, 896, v); }
// DmGetSupportFunc2Bits: the qdmSupportFunc2 bit word.
uint32_t DmGetSupportFunc2Bits(const BYTE* dm) { return Get32(dm, 1020); }
// DmSetSupportJobComplete: bit 0 only.
void DmSetSupportJobComplete(BYTE* dm, uint32_t v) {
  if (dm) Set32(dm, 1020, (Get32(dm, 1020) & ~1u) | (v & 1u));
}
// DmSetSupportJobErr: bit 1 only.
void DmSetSupportJobErr(BYTE* dm, uint32_t v) {
  if (dm) Set32(dm, 1020, (Get32(dm, 1020) & ~2u) | (v & 2u));
}
// DmGetLockPrnMethod / DmSetLockPrnMethod: qdmLockPrnMethod.
uint32_t DmGetLockPrnMethod(const BYTE* dm) { return Get8(dm, 1178); }
void DmSetLockPrnMethod(BYTE* dm, uint32_t v) { Set8(dm, 1178, v); }

// The run-time flag bytes: one byte each, four forms.
#define VOXT_DEFINE_RUNTIME_FLAG(Name, at)                                          \
  void CtxSetDm##Name(DriverContext* ctx, uint32_t v) { Set8(Bytes(ctx), at, v); } \
  uint32_t CtxGetDm##Name(const DriverContext* ctx) { return Get8(Bytes(ctx), at); } \
  void DmSet##Name(BYTE* dm, uint32_t v) { Set8(dm, at, v); }                       \
  uint32_t DmGet##Name(const BYTE* dm) { return Get8(dm, at); }
VOXT_DM_RUNTIME_FLAGS(VOXT_DEFINE_RUNTIME_FLAG)
#undef VOXT_DEFINE_RUNTIME_FLAG
