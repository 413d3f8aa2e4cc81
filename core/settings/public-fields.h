// The public DEVMODE fields (bytes 0-219): merged from a caller's DEVMODE under
// its dmFields bits, validated against the model, reset to the build's
// defaults, pushed into the settings and derived from them again.
//
// Invariants:
// - Fields are read and written at their DEVMODEW offsets, little-endian; short
//   fields compare as signed 16-bit, the ICM to dither fields as signed 32-bit.
// - An incoming DEVMODE is read only inside the length its caller vouches for:
//   a field past that length counts as not flagged, whatever dmFields says.
// - dmDeviceName and dmFormName are always terminated inside their 32
//   characters.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/model/context.h"

// ---- offsets and bits (public-access.cpp)

inline constexpr uint32_t kDmOffDeviceName = 0, kDmOffSpecVersion = 64, kDmOffDriverVersion = 66, kDmOffSize = 68,
                          kDmOffDriverExtra = 70, kDmOffFields = 72, kDmOffOrientation = 76, kDmOffPaperSize = 78,
                          kDmOffPaperLength = 80, kDmOffPaperWidth = 82, kDmOffScale = 84, kDmOffCopies = 86,
                          kDmOffDefaultSource = 88, kDmOffPrintQuality = 90, kDmOffColor = 92, kDmOffDuplex = 94,
                          kDmOffYResolution = 96, kDmOffTTOption = 98, kDmOffCollate = 100, kDmOffFormName = 102,
                          kDmOffLogPixels = 166, kDmOffBitsPerPel = 168, kDmOffPelsWidth = 172,
                          kDmOffPelsHeight = 176, kDmOffDisplayFlags = 180, kDmOffDisplayFrequency = 184,
                          kDmOffICMMethod = 188, kDmOffICMIntent = 192, kDmOffMediaType = 196,
                          kDmOffDitherType = 200, kDmOffReserved1 = 204, kDmOffReserved2 = 208,
                          kDmOffPanningWidth = 212, kDmOffPanningHeight = 216;
inline constexpr uint32_t kDmNameChars = 32;

inline constexpr uint32_t kDmfOrientation = 0x1, kDmfPaperSize = 0x2, kDmfPaperLength = 0x4, kDmfPaperWidth = 0x8,
                          kDmfScale = 0x10, kDmfCopies = 0x100, kDmfDefaultSource = 0x200,
                          kDmfPrintQuality = 0x400, kDmfColor = 0x800, kDmfDuplex = 0x1000,
                          kDmfYResolution = 0x2000, kDmfTTOption = 0x4000, kDmfCollate = 0x8000,
                          kDmfFormName = 0x10000, kDmfICMMethod = 0x800000, kDmfICMIntent = 0x1000000,
                          kDmfMediaType = 0x2000000, kDmfDitherType = 0x4000000;

int16_t DmReadShort(const BYTE* dm, uint32_t offset);
void DmWriteShort(BYTE* dm, uint32_t offset, int16_t value);
int32_t DmReadLong(const BYTE* dm, uint32_t offset);
void DmWriteLong(BYTE* dm, uint32_t offset, int32_t value);
uint32_t DmReadFields(const BYTE* dm);
void DmWriteFields(BYTE* dm, uint32_t fields);
// Copies a 32-character name field into `out` (kDmNameChars), terminated even
// when the field is not.
void DmReadName(const BYTE* dm, uint32_t offset, WCHAR* out);
// Writes at most 31 characters and the terminator, zero-filling the rest.
void DmWriteName(BYTE* dm, uint32_t offset, const WCHAR* name);

// ---- validity tests and getters (public-valid.cpp); each 1 or 0

int DmIsDmresCode(int32_t v);
int DmIsValidSource(int32_t v, DriverContext* ctx);
int DmIsValidOrientation(int32_t v, DriverContext* ctx);
int DmIsValidPaperSize(int32_t v, DriverContext* ctx);
int DmIsValidPrintQuality(int32_t v, DriverContext* ctx);
int DmIsValidDuplex(int32_t v, DriverContext* ctx);
int DmIsValidColor(int32_t v, DriverContext* ctx);
int DmIsValidTTOption(int32_t v, DriverContext* ctx);
int DmIsValidIcmMethod(int32_t v, DriverContext* ctx);
int DmIsValidIcmIntent(int32_t v, DriverContext* ctx);
int DmIsValidMediaType(int32_t v, DriverContext* ctx);
int DmIsValidDitherType(int32_t v, DriverContext* ctx);
int DmIsValidFormName(const WCHAR* name, DriverContext* ctx);
// Item 118 when watermarks are on (item 60), else -1.
int32_t DmGetSelectedStampId(DriverContext* ctx);
// Item 179's option number - 135 when item 176 is 1, else -1.
int32_t DmGetSelectedUserQuality(DriverContext* ctx);
int DmIsCollateAvailable(DriverContext* ctx);
void ModRaiseChapterRecheck(DriverContext* ctx);
void ModRaiseChapterLoad(DriverContext* ctx);

// ---- defaults (public-defaults.cpp)

// Public fields by mode: 1 validate against the model, 2 item defaults and the
// printer default first, others reset to the build's defaults.
void DmInitByMode(DriverDevmode* dm, uint32_t mode, DriverContext* ctx);
// The validating half of every public field, on the context's DEVMODE.
void DmValidatePublicFields(void* arg, DriverContext* ctx);
// The default half of every public field, on `dm`.
void DmResetPublicFields(DriverDevmode* dm, DriverContext* ctx);

// ---- merge (public-merge.cpp); `in` is a caller's DEVMODE of `inLength` bytes

void DmMergePublicFields(DriverDevmode* dm, const BYTE* in, size_t inLength, DriverContext* ctx);
void DmMergePrintQuality(DriverDevmode* dm, const BYTE* in, size_t inLength, DriverContext* ctx);

// ---- derivation (public-derive.cpp); `dm` is the context's DEVMODE

// Fields derived from the settings (resolution, paper geometry, flags).
void DmUpdateDerivedFields(DriverDevmode* dm, DriverContext* ctx, uint32_t type);
// The item fixups of mode 1, the derived fields of type 1 and the header texts.
void DmFixupAndDerive(DriverDevmode* dm, DriverContext* ctx);
void DmUpdateFromItems(DriverDevmode* dm, DriverContext* ctx, uint32_t type);
void DmDeriveDuplexField(DriverDevmode* dm, DriverContext* ctx);
void DmDeriveMediaType(DriverDevmode* dm, DriverContext* ctx);
// The present-UI, bidi-support and server-client flag bytes.
void DmDeriveFlagBytes(DriverContext* ctx);

// ---- apply (public-apply.cpp)

// Pushes the fields that both DEVMODEs flag into the settings.
void DmApplyPublicFields(DriverDevmode* dm, const BYTE* in, size_t inLength, DriverContext* ctx);
// Imports the selected user quality set again.
void QualityReloadSelected(DriverContext* ctx);
