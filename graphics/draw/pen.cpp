// Pens: the engine's line attributes into the printer's pen (width, joins,
// caps, miter limit and a 32-bit dash mask with its repeat), and the pen state
// the page has seen.
#include <cmath>
#include <cstdint>

#include "graphics/device/pdev.h"
#include "graphics/draw/path.h"
#include "graphics/output/commands.h"

namespace {

inline constexpr uint32_t kSolidMask = 0xFFFFFFFF;
inline constexpr uint32_t kMiterDefault = 2560;  // 10.0
inline constexpr uint32_t kCosmeticStylePerInch = 50;

// A float truncated toward zero; NaN is 0 and values beyond 32 bits are held
// at the nearest end.
int32_t Trunc(float f) {
  if (!(f == f)) return 0;
  if (f >= 2147483647.0f) return INT32_MAX;
  if (f <= -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(f);
}

// The dash mask and repeat of a width-1 line. Answers 1 (the pen holds the
// dash, or a solid line), or 0 when a geometric line's dash cannot be drawn.
// s is the transform's scale (kScaleIdentity or 1/256 units).
int BuildDash(PhysicalDevice* pdev, const LINEATTRS* la, bool geometric, int32_t s, PenAttributes* pen) {
  // A dash a cosmetic line cannot have falls back to a solid line.
  const int cannot = geometric ? 0 : 1;
  uint32_t n = la->cstyle;
  if (n <= 1) return 1;
  const int64_t unit = geometric ? 1 : pdev->resolution / kCosmeticStylePerInch;
  const FLOAT_LONG* style = la->pstyle;
  const auto value = [geometric](const FLOAT_LONG& v) -> int64_t { return geometric ? Trunc(v.e) : v.l; };

  int64_t gap = 0;
  if (la->fl & LA_STARTGAP) {
    gap = value(style[0]) & 0xFF;
    ++style;
    if (--n <= 1) return 1;
  }
  auto* e = static_cast<int64_t*>(PoolAlloc(pdev->pool, sizeof(int64_t) * n));
  if (!e) return cannot;
  struct Release {
    PhysicalDevice* pdev;
    int64_t*& p;
    ~Release() { PoolFree(pdev->pool, p); }
  } release{pdev, e};

  // Far above any period a mask can stand for; keeps the sums inside 64 bits.
  constexpr int64_t kTotalCap = int64_t{1} << 48;
  int64_t total = 0;
  for (uint32_t i = 0; i < n; ++i) {
    int64_t v = value(style[i]);
    if (v < 0) return cannot;  // lengths are never negative
    v = geometric ? (s > 0 ? v * s / 256 : v) : v * unit;
    e[i] = v < INT32_MAX ? v : INT32_MAX;
    total = total + e[i] < kTotalCap ? total + e[i] : kTotalCap;
  }
  if (total == 0) return 1;
  pen->dashStart = static_cast<uint16_t>(gap * 32 / total);

  // A zero element takes the next one's length, the last one its neighbour's.
  total = 0;
  for (uint32_t i = 0; i < n; ++i) {
    if (e[i] == 0) e[i] = i + 1 < n ? e[i + 1] : e[i - 1];
    total = total + e[i] < kTotalCap ? total + e[i] : kTotalCap;
  }

  int64_t repeat = 1;
  if (total > 32) {
    repeat = total / 32;
    if (repeat > 255) {
      if (geometric) return 0;
      repeat = 255;
    }
    int64_t sum = 0;
    for (uint32_t i = 0; i < n; ++i) {
      e[i] = (e[i] * 32 / total) & 0xFF;
      if (e[i] == 0) e[i] = 1;
      sum += e[i];
    }
    if (sum > 32) return cannot;
    for (uint32_t i = 0; i < n && i < 32 - sum; ++i) ++e[i];
    int64_t others = 0;
    for (uint32_t i = 0; i + 1 < n; ++i) others += e[i];
    e[n - 1] = (32 - others) & 0xFF;
    total = 32;
  }

  // A short period repeats to fill the 32 bits; what 32 does not divide is
  // spread over the first elements.
  int64_t k = 32 / total, rem = 32 % total;
  if (k > 1) {
    const uint64_t m = uint64_t{n} * static_cast<uint64_t>(k);
    auto* longer = static_cast<int64_t*>(PoolAlloc(pdev->pool, sizeof(int64_t) * (m + 1)));
    if (longer) {
      for (uint64_t i = 0; i < m; ++i)
        longer[i] = e[i % n] + rem / static_cast<int64_t>(m) + (i < static_cast<uint64_t>(rem) % m ? 1 : 0);
      PoolFree(pdev->pool, e);
      e = longer;
      n = static_cast<uint32_t>(m);
      k = 1;
      rem = 0;
    }
  }

  uint64_t mask = 0;
  for (uint32_t i = 0; i < n; ++i) {
    int64_t bits = e[i] * k;
    if (rem > 0) {
      ++bits;
      --rem;
    }
    const bool dash = i % 2 == 0;
    for (int64_t b = 0; b < bits && b < 64; ++b) mask = (mask << 1) | (dash ? 1 : 0);
  }
  for (; rem > 0; --rem) mask = (mask << 1) | (mask & 1);
  pen->dashMask = static_cast<uint32_t>(mask);
  pen->dashRepeat = static_cast<uint16_t>(repeat);
  return 1;
}

}  // namespace

// XformAverageScale.
int32_t XformAverageScale(XFORMOBJ* pxo) {
  XFORML x{};
  if (XFORMOBJ_iGetXform(pxo, &x) == GX_IDENTITY) return kScaleIdentity;
  const int64_t a = Trunc(x.eM11 * 256), d = Trunc(x.eM22 * 256);
  return static_cast<int32_t>(((a < 0 ? -a : a) + (d < 0 ? -d : d)) / 2);
}

// PenFromLineAttrs.
int PenFromLineAttrs(PhysicalDevice* pdev, const LINEATTRS* la, uint32_t colour, XFORMOBJ* pxo, PenAttributes* pen,
                     int* geometric) {
  if (!pdev || !la || !pen) return 0;
  *pen = PenAttributes{};
  pen->dashMask = kSolidMask;
  pen->dashRepeat = 1;
  const bool geo = la->fl & LA_GEOMETRIC;
  if (geometric) *geometric = geo ? 1 : 0;

  int32_t scale = kScaleIdentity;
  if (geo) {
    int64_t w = Trunc(la->elWidth.e);
    if (w == 0) w = la->elWidth.l;
    scale = XformAverageScale(pxo);
    if (w < 1) {
      w = 1;
    } else if (scale == 0) {
      return 0;
    } else if (scale != kScaleIdentity) {
      w = (w * scale) >> 8;
      if (w == 0) w = 1;
    }
    if (w > UINT16_MAX) return 0;  // wider than the command can carry
    pen->width = static_cast<uint16_t>(w);
    pen->join = la->iJoin == JOIN_BEVEL ? 1 : la->iJoin == JOIN_MITER ? 2 : 0;
    pen->cap = la->iEndCap == ENDCAP_SQUARE ? 2 : la->iEndCap == ENDCAP_BUTT ? 1 : 0;
  } else {
    pen->width = 1;
  }

  const bool styled = la->fl & LA_STYLED;
  if (geo || styled) {
    float m = la->eMiterLimit;
    if (!(m >= 1.0f)) m = 1.0f;
    if (m > 32767.0f) m = 32767.0f;
    pen->miterLimit = static_cast<uint32_t>(m * 256);
  } else {
    pen->miterLimit = kMiterDefault;
  }
  pen->colour = colour;

  if (!(geo || styled) || !la->pstyle || la->cstyle == 0) return 1;
  if (pen->width != 1) return 0;
  return BuildDash(pdev, la, geo, scale, pen);
}

// PenSendState: the line pen, style, cap and join, each when it changed.
int PenSendState(PhysicalDevice* pdev, const PenAttributes& pen) {
  if (!pdev) return 0;
  PenStateCache& c = pdev->state->pen;
  JobOutputTarget* out = &pdev->output;
  const bool all = !c.valid;
  const auto repeat = static_cast<uint8_t>(pen.dashRepeat);
  const auto start = static_cast<uint8_t>(pen.dashStart);
  const auto cap = static_cast<uint8_t>(pen.cap);
  const auto join = static_cast<uint8_t>(pen.join);
  if (all || c.width != pen.width || c.dashMask != pen.dashMask || c.dashRepeat != pen.dashRepeat) {
    if (!CmdLinePen(out, repeat, pen.width, pen.dashMask)) return 0;
    c.width = pen.width;
    c.dashMask = pen.dashMask;
    c.dashRepeat = pen.dashRepeat;
  }
  if (all || c.dashStart != pen.dashStart) {
    if (!CmdLineStyle(out, start)) return 0;
    c.dashStart = start;
  }
  if (all || c.cap != pen.cap) {
    if (!CmdLineCap(out, cap)) return 0;
    c.cap = cap;
  }
  if (all || c.join != pen.join || c.miterLimit != pen.miterLimit) {
    if (!CmdLineJoin(out, join, pen.miterLimit)) return 0;
    c.join = join;
    c.miterLimit = pen.miterLimit;
  }
  c.valid = 1;
  return 1;
}
