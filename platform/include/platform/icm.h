// Colour profiles and colour transforms: handles over ICC profiles, worked by
// Little CMS. A profile is opened from memory; a transform maps a logical
// colour space to a destination profile.
#pragma once

#include "platform/types.h"

typedef HANDLE HPROFILE;
typedef HANDLE HTRANSFORM;

// PROFILE.dwType
#define PROFILE_FILENAME 1
#define PROFILE_MEMBUFFER 2
// OpenColorProfileW access
#define PROFILE_READ 1
#define PROFILE_READWRITE 2
// CreateColorTransformW flags (quality)
#define PROOF_MODE 0x00000001
#define NORMAL_MODE 0x00000002
#define BEST_MODE 0x00000003

// LOGCOLORSPACEW
#define LCS_SIGNATURE 0x50534F43  // "PSOC"
#define LCS_VERSION 0x400
#define LCS_CALIBRATED_RGB 0x00000000
#define LCS_sRGB 0x73524742                 // "sRGB"
#define LCS_WINDOWS_COLOR_SPACE 0x57696E20  // "Win "
#define LCS_GM_BUSINESS 0x00000001
#define LCS_GM_GRAPHICS 0x00000002
#define LCS_GM_IMAGES 0x00000004
#define LCS_GM_ABS_COLORIMETRIC 0x00000008

#define ERROR_INVALID_PROFILE 2011L
#define ERROR_INVALID_COLORSPACE 2017L
#define ERROR_INVALID_TRANSFORM 2020L

typedef struct tagPROFILE {
  DWORD dwType;
  PVOID pProfileData;
  DWORD cbDataSize;
} PROFILE, *PPROFILE;

typedef LONG FXPT2DOT30;  // 2.30 fixed point
typedef struct tagCIEXYZ {
  FXPT2DOT30 ciexyzX, ciexyzY, ciexyzZ;
} CIEXYZ;
typedef struct tagCIEXYZTRIPLE {
  CIEXYZ ciexyzRed, ciexyzGreen, ciexyzBlue;
} CIEXYZTRIPLE;

// lcsGamma*: 8.8 fixed point shifted left by 8 (the value x 65536).
typedef struct tagLOGCOLORSPACEW {
  DWORD lcsSignature;
  DWORD lcsVersion;
  DWORD lcsSize;
  LONG lcsCSType;
  LONG lcsIntent;
  CIEXYZTRIPLE lcsEndpoints;
  DWORD lcsGammaRed;
  DWORD lcsGammaGreen;
  DWORD lcsGammaBlue;
  WCHAR lcsFilename[MAX_PATH];
} LOGCOLORSPACEW, *LPLOGCOLORSPACEW;
static_assert(sizeof(LOGCOLORSPACEW) == 588);

extern "C" {

// A profile from memory (PROFILE_MEMBUFFER; the bytes are copied, so the
// caller's buffer may go). Only reading is offered. Null with
// ERROR_INVALID_PARAMETER for bad arguments, ERROR_NOT_SUPPORTED for a
// profile file or write access, ERROR_INVALID_PROFILE for bytes that are not
// an ICC profile, ERROR_NOT_ENOUGH_MEMORY.
VXAPI HPROFILE OpenColorProfileW(PPROFILE pProfile, DWORD dwDesiredAccess, DWORD dwShareMode, DWORD dwCreationMode);
// FALSE with ERROR_INVALID_HANDLE for a handle that is not an open profile.
VXAPI BOOL CloseColorProfile(HPROFILE hProfile);
// A transform from the logical colour space (sRGB, the system's colour space,
// or calibrated RGB from its endpoints and gammas) to hDestProfile. Proofing
// through a target profile is not offered (ERROR_NOT_SUPPORTED). The transform
// keeps what it needs: the profile may be closed first. Null with
// ERROR_INVALID_PARAMETER, ERROR_INVALID_HANDLE, ERROR_INVALID_COLORSPACE,
// ERROR_INVALID_TRANSFORM (the colour spaces cannot be joined) or
// ERROR_NOT_ENOUGH_MEMORY.
VXAPI HTRANSFORM CreateColorTransformW(LPLOGCOLORSPACEW pLogColorSpace, HPROFILE hDestProfile,
                                       HPROFILE hTargetProfile, DWORD dwFlags);
// FALSE with ERROR_INVALID_HANDLE for a handle that is not a transform.
VXAPI BOOL DeleteColorTransform(HTRANSFORM hxform);

}  // extern "C"

// Profiles and transforms open in the process (for leak checks).
VXAPI ULONG VxIcmOpenProfiles();
VXAPI ULONG VxIcmOpenTransforms();
