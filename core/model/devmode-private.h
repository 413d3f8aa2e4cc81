// Accessors for single fields of the private DEVMODE part, at fixed byte
// positions. Dm... act on a DEVMODE the caller passes (the start of a DEVMODE of
// at least the external size, or null); CtxGet.../CtxSet... on the context's own.
// They bypass the item machinery: nothing is marked and nobody is notified.
// Setters store the low byte, low 16 bits or all 32 bits; getters zero-extend;
// a null DEVMODE reads 0 and ignores writes.
#pragma once

#include <cstdint>

#include "core/model/context.h"

// Header fields.
uint32_t DmGetHeaderTag(const BYTE* dm);
uint32_t DmGetHeaderPrivateSize(const BYTE* dm);
uint32_t DmGetHeaderVersion(const BYTE* dm);

// Single fields.
uint32_t DmGetMachineId(const BYTE* dm);          // item 35, byte 368
uint32_t DmGetQualityFuncBits(const BYTE* dm);    // items 153-168, 576 (16-bit)
void DmSetQualityFuncBits(BYTE* dm, uint32_t v);
uint32_t DmGetDriverType(const BYTE* dm);         // item 242, byte 811
uint32_t DmGetFrontFunc(const BYTE* dm);          // item 348, 852 (32-bit)
void DmSetFrontFunc(BYTE* dm, uint32_t v);
uint32_t DmGetHidden2FuncBits(const BYTE* dm);    // items 447-478, 896 (32-bit)
void DmSetHidden2FuncBits(BYTE* dm, uint32_t v);
uint32_t DmGetSupportFunc2Bits(const BYTE* dm);   // items 562-593, 1020 (32-bit)
void DmSetSupportJobComplete(BYTE* dm, uint32_t v);  // bit 0 from bit 0 of v
void DmSetSupportJobErr(BYTE* dm, uint32_t v);       // bit 1 from bit 1 of v
uint32_t DmGetLockPrnMethod(const BYTE* dm);      // item 689, byte 1178
void DmSetLockPrnMethod(BYTE* dm, uint32_t v);

// The run-time flag bytes 1218-1235 (items 725-742), each in four forms.
#define VOXT_DM_RUNTIME_FLAGS(X) \
  X(BQInstalled, 1218)           \
  X(CallSrc, 1219)               \
  X(OSKind, 1220)                \
  X(BatchInst, 1221)             \
  X(PrintLog, 1222)              \
  X(BiDirect, 1223)              \
  X(NoPermission, 1224)          \
  X(PresentUIMode, 1225)         \
  X(BidiSupport, 1226)           \
  X(ServerClientMode, 1227)      \
  X(UserCodeFIX, 1228)           \
  X(UserCodeGet, 1229)           \
  X(JJInstalled, 1230)           \
  X(PropertyType, 1231)          \
  X(UserCodeDLL, 1232)           \
  X(TSE, 1233)                   \
  X(Admin, 1234)                 \
  X(BidiFunc, 1235)

#define VOXT_DECLARE_RUNTIME_FLAG(Name, at)             \
  void CtxSetDm##Name(DriverContext* ctx, uint32_t v);  \
  uint32_t CtxGetDm##Name(const DriverContext* ctx);    \
  void DmSet##Name(BYTE* dm, uint32_t v);               \
  uint32_t DmGet##Name(const BYTE* dm);
VOXT_DM_RUNTIME_FLAGS(VOXT_DECLARE_RUNTIME_FLAG)
#undef VOXT_DECLARE_RUNTIME_FLAG
