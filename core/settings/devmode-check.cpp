// Whether a DEVMODE is this driver's and this model's: the three header checks.
//
// They compare with the template's constants, so they need no context. A
// DEVMODE from outside comes with its buffer's length: its stated sizes must
// fit in that length and reach every field read here (the last is byte 811).
#include "core/settings/devmode.h"

namespace {

constexpr size_t kDriverTypeAt = 811;
constexpr size_t kDmDriverExtraAt = 70;

enum Columns : uint32_t { kPrivateSize = 1, kVersion = 2 };

// R 0 wants T 0, R 1 wants T 1; any other rule takes every type.
bool DriverTypeFits(uint64_t rule, uint32_t type) {
  if (rule == 0) return type == 0;
  if (rule == 1) return type == 1;
  return true;
}

bool OffsetsFit(const BYTE* dm) {
  return DmRead16(dm, kDmArea1OffsetAt) == 0 && DmRead16(dm, kDmArea2OffsetAt) == DmGetExternalSize() &&
         DmRead16(dm, kDmArea3OffsetAt) == DmGetExternalSize() + DmGetArea2Size();
}

// The columns in their order; the first failure ends the check.
int Check(const BYTE* dm, uint32_t columns) {
  if (!dm) return 0;
  const DriverConstants& k = *CtxGetTemplate()->constants;
  if (DmRead32(dm, kDmHeaderTagAt) != k.privateTag) return 0;
  if ((columns & kPrivateSize) && DmRead32(dm, kDmHeaderPrivateSizeAt) != DmGetPrivateSize()) return 0;
  if ((columns & kVersion) && DmRead32(dm, kDmHeaderVersionAt) != k.settingsVersion) return 0;
  if (DmRead8(dm, 368) != k.machineNumber) return 0;
  if (!DriverTypeFits(k.driverType, DmRead8(dm, kDriverTypeAt))) return 0;
  // A private part of our size carries area offsets that must find the areas
  // inside the block.
  if ((columns & kPrivateSize) && !OffsetsFit(dm)) return 0;
  return 1;
}

// A DEVMODE of `length` bytes from outside: its sizes are readable, fit in the
// buffer and cover the fields the checks read.
bool ExtentFits(const BYTE* dm, size_t length) {
  if (!dm || length < kDmDriverExtraAt + 2) return false;
  const size_t extent = static_cast<size_t>(DmRead16(dm, kDmSizeAt)) + DmRead16(dm, kDmDriverExtraAt);
  return extent <= length && extent > kDriverTypeAt;
}

}  // namespace

// DmValidateHeader / DmValidateModel / DmValidateLayout on a whole block.
int DmValidateHeader(const DriverDevmode* dm) { return Check(dm ? dm->bytes : nullptr, kPrivateSize | kVersion); }
int DmValidateModel(const DriverDevmode* dm) { return Check(dm ? dm->bytes : nullptr, 0); }
int DmValidateLayout(const DriverDevmode* dm) { return Check(dm ? dm->bytes : nullptr, kPrivateSize); }
int DmValidateLayout(const DriverDevmode* dm, uint32_t) { return DmValidateLayout(dm); }

// The same on a DEVMODE of `length` bytes.
int DmValidateHeader(const BYTE* dm, size_t length) {
  return ExtentFits(dm, length) ? Check(dm, kPrivateSize | kVersion) : 0;
}
int DmValidateModel(const BYTE* dm, size_t length) { return ExtentFits(dm, length) ? Check(dm, 0) : 0; }
int DmValidateLayout(const BYTE* dm, size_t length) {
  return ExtentFits(dm, length) ? Check(dm, kPrivateSize) : 0;
}
