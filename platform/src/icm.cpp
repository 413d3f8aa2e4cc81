// Colour profiles and transforms over Little CMS. Each open profile and each
// transform is an object of the handle table; counters follow their lives so
// tests can see that nothing is left open.
#include "platform/icm.h"

#include <lcms2.h>

#include <atomic>
#include <memory>
#include <new>

#include "handles.h"
#include "platform/base.h"
#include "platform/files.h"

namespace {

// Opens colour profiles from memory and builds transforms from a logical colour space to an opened
// profile. OpenColorProfileW checks the bytes, lets the engine parse them and stores the result
// through AddObject. CreateColorTransformW looks that profile up, makes a temporary source
// profile, and stores the finished transform the same way. Closing removes the table entry; the
// engine handle is freed and the counter lowered when the last shared pointer goes.
std::atomic<ULONG> g_profiles{0};
std::atomic<ULONG> g_transforms{0};

// Owns the engine handle from construction on. Copying is disabled in VxObject, so the handle is
// closed once, by the destructor.
struct Profile : VxObject {
  explicit Profile(cmsHPROFILE p) : VxObject(VxKind::Profile), lcms(p) { ++g_profiles; }
  ~Profile() override {
    cmsCloseProfile(lcms);
    --g_profiles;
  }
  cmsHPROFILE lcms;
};

struct Transform : VxObject {
  explicit Transform(cmsHTRANSFORM t) : VxObject(VxKind::Transform), lcms(t) { ++g_transforms; }
  ~Transform() override {
    cmsDeleteTransform(lcms);
    --g_transforms;
  }
  cmsHTRANSFORM lcms;
};

// Adds an object made around an engine handle; the handle is freed (by the
// object, or by `drop` when the object cannot be made) on every failure.
template <class T, class H>
HANDLE AddObject(H lcms, void (*drop)(H)) {
  std::shared_ptr<T> obj;
  try {
    // The counter rises in the constructor, so when this allocation fails nothing was counted and
    // the bare handle still has to be dropped by hand.
    obj = std::make_shared<T>(lcms);
  } catch (...) {
    drop(lcms);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // From here the object owns the engine handle. If the table cannot grow, unwinding destroys the
  // object and frees the handle, so calling drop here as well would free it twice.
  try {
    return VxHandleAdd(std::move(obj));
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

void DropProfile(cmsHPROFILE p) { cmsCloseProfile(p); }
void DropTransform(cmsHTRANSFORM t) { cmsDeleteTransform(t); }

// 2.30 fixed point.
double Fixed30(FXPT2DOT30 v) { return static_cast<double>(v) / (1 << 30); }

// A CIE XYZ endpoint as chromaticity; false for a zero sum.
bool Chromaticity(const CIEXYZ& c, cmsCIExyY* out) {
  const cmsCIEXYZ xyz{Fixed30(c.ciexyzX), Fixed30(c.ciexyzY), Fixed30(c.ciexyzZ)};
  // The conversion divides by this sum. With X, Y and Z all 1.0 the sum is 3 and x and y both
  // become 1/3.
  if (xyz.X + xyz.Y + xyz.Z <= 0) return false;
  cmsXYZ2xyY(out, &xyz);
  return true;
}

// The source profile a logical colour space names; null with the last error.
cmsHPROFILE SourceProfile(const LOGCOLORSPACEW& cs) {
  // Both of these names give plain sRGB; the endpoints and gammas in the structure are not read.
  if (cs.lcsCSType == LCS_sRGB || cs.lcsCSType == LCS_WINDOWS_COLOR_SPACE) {
    cmsHPROFILE p = cmsCreate_sRGBProfile();
    if (!p) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return p;
  }
  if (cs.lcsCSType != LCS_CALIBRATED_RGB) {
    SetLastError(ERROR_INVALID_COLORSPACE);
    return nullptr;
  }
  cmsCIExyYTRIPLE primaries;
  cmsCIExyY white;
  // Only the primaries come from the caller; the white point is fixed at a colour temperature of
  // 6504 K.
  if (!Chromaticity(cs.lcsEndpoints.ciexyzRed, &primaries.Red) ||
      !Chromaticity(cs.lcsEndpoints.ciexyzGreen, &primaries.Green) ||
      !Chromaticity(cs.lcsEndpoints.ciexyzBlue, &primaries.Blue) || !cmsWhitePointFromTemp(&white, 6504)) {
    SetLastError(ERROR_INVALID_COLORSPACE);
    return nullptr;
  }
  const DWORD gammas[3] = {cs.lcsGammaRed, cs.lcsGammaGreen, cs.lcsGammaBlue};
  cmsToneCurve* curves[3] = {};
  for (int i = 0; i < 3; ++i) {
    // Gammas are 16.16 fixed point: 0x00020000 is 131072 / 65536 = 2.0. Zero, or 16 and above,
    // leaves the curve null and so fails the whole profile.
    const double g = gammas[i] / 65536.0;
    curves[i] = g > 0 && g < 16 ? cmsBuildGamma(nullptr, g) : nullptr;
  }
  cmsHPROFILE p = curves[0] && curves[1] && curves[2] ? cmsCreateRGBProfile(&white, &primaries, curves) : nullptr;
  // The profile keeps its own copies of the curves, so these are freed on success and failure
  // alike. Some may be null when a gamma was refused.
  for (cmsToneCurve* c : curves)
    if (c) cmsFreeToneCurve(c);
  if (!p) SetLastError(ERROR_INVALID_COLORSPACE);
  return p;
}

// The pixel layout of eight-bit values in a profile's colour space.
cmsUInt32Number FormatOf(cmsHPROFILE p) {
  // The result describes three-channel pixels as blue first. Zero means no supported layout, which
  // CreateColorTransformW reports as ERROR_INVALID_TRANSFORM.
  switch (cmsGetColorSpace(p)) {
    case cmsSigRgbData:
      return TYPE_BGR_8;
    case cmsSigCmykData:
      return TYPE_CMYK_8;
    case cmsSigGrayData:
      return TYPE_GRAY_8;
    default:
      return 0;
  }
}

cmsUInt32Number IntentOf(LONG gamutMatch) {
  switch (gamutMatch) {
    case LCS_GM_BUSINESS:
      return INTENT_SATURATION;
    case LCS_GM_GRAPHICS:
      return INTENT_RELATIVE_COLORIMETRIC;
    case LCS_GM_ABS_COLORIMETRIC:
      return INTENT_ABSOLUTE_COLORIMETRIC;
    // Any value not listed above, known or not, falls back to perceptual instead of failing.
    default:
      return INTENT_PERCEPTUAL;
  }
}

}  // namespace

// OpenColorProfileW.
HPROFILE OpenColorProfileW(PPROFILE pProfile, DWORD dwDesiredAccess, DWORD, DWORD dwCreationMode) {
  if (!pProfile || dwCreationMode != OPEN_EXISTING) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (pProfile->dwType != PROFILE_MEMBUFFER || dwDesiredAccess != PROFILE_READ) {
    // A file name or read-write access is a valid request this layer does not serve; other values
    // are plain bad arguments.
    SetLastError(pProfile->dwType == PROFILE_FILENAME || dwDesiredAccess == PROFILE_READWRITE ? ERROR_NOT_SUPPORTED
                                                                                               : ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (!pProfile->pProfileData || pProfile->cbDataSize == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The header's own size (big-endian) must lie within the bytes given.
  const auto* b = static_cast<const BYTE*>(pProfile->pProfileData);
  // Data shorter than the 128-byte header counts as size 0, so the four bytes are not read and the
  // test below fails. Bytes 00 00 02 0C declare 524: a 600-byte buffer passes, a 500-byte one is
  // refused.
  const DWORD declared = pProfile->cbDataSize < 128 ? 0 : static_cast<DWORD>(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3];
  cmsHPROFILE p = declared >= 128 && declared <= pProfile->cbDataSize
                      ? cmsOpenProfileFromMem(pProfile->pProfileData, pProfile->cbDataSize)
                      : nullptr;
  if (!p) {
    SetLastError(ERROR_INVALID_PROFILE);
    return nullptr;
  }
  return AddObject<Profile>(p, DropProfile);
}

// CloseColorProfile.
BOOL CloseColorProfile(HPROFILE hProfile) { return VxHandleClose(hProfile, VxKind::Profile) ? TRUE : FALSE; }

// CreateColorTransformW.
HTRANSFORM CreateColorTransformW(LPLOGCOLORSPACEW pLogColorSpace, HPROFILE hDestProfile, HPROFILE hTargetProfile,
                                 DWORD) {
  if (!pLogColorSpace || pLogColorSpace->lcsSignature != LCS_SIGNATURE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (hTargetProfile) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  // The shared pointer keeps the profile open until this call ends, even if another thread closes
  // its handle meanwhile. The lookup has already set the last error on failure.
  std::shared_ptr<Profile> dest = VxHandleGetAs<Profile>(hDestProfile, VxKind::Profile);
  if (!dest) return nullptr;
  cmsHPROFILE source = SourceProfile(*pLogColorSpace);
  if (!source) return nullptr;
  const cmsUInt32Number out = FormatOf(dest->lcms);
  cmsHTRANSFORM t = out ? cmsCreateTransform(source, TYPE_BGR_8, dest->lcms, out, IntentOf(pLogColorSpace->lcsIntent), 0)
                        : nullptr;
  // A finished transform no longer needs its profiles, so the temporary source is closed whether
  // or not creation worked.
  cmsCloseProfile(source);
  if (!t) {
    SetLastError(ERROR_INVALID_TRANSFORM);
    return nullptr;
  }
  return AddObject<Transform>(t, DropTransform);
}

// DeleteColorTransform.
BOOL DeleteColorTransform(HTRANSFORM hxform) { return VxHandleClose(hxform, VxKind::Transform) ? TRUE : FALSE; }

ULONG VxIcmOpenProfiles() { return g_profiles; }
ULONG VxIcmOpenTransforms() { return g_transforms; }
