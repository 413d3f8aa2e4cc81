// The path command encoder: one walk over the path's records writes its
// figures, bounded by the room the caller reserved, so a path whose curve
// count understates its size fails instead of writing past its reservation.
#include "graphics/draw/path.h"

#include <cstring>

#include "graphics/device/pdev.h"
#include "graphics/output/bytes.h"
#include "graphics/output/commands.h"

namespace {

inline constexpr size_t kHeadBytes = 28;
inline constexpr size_t kLineBytes = 12;
inline constexpr size_t kBezierBytes = 28;

// The figures of a path, written into out (capacity bytes).
class FigureWriter {
 public:
  FigureWriter(uint8_t* out, size_t capacity, int32_t dx, int32_t dy)
      : out_(out), capacity_(capacity), dx_(dx), dy_(dy) {}

  // One enumeration record; false when it has no points, a Bezier run is not
  // made of whole curves, it continues no figure, or it does not fit.
  bool Add(const PATHDATA& pd) {
    const POINTFIX* p = pd.pptfx;
    uint32_t n = pd.count;
    if (n == 0 || !p) return false;
    if (pd.flags & PD_BEGINSUBPATH) {
      if (!Room(12)) return false;
      countAt_ = used_;
      used_ += 4;
      if (!PutPoint(p[0])) return false;
      ++p;
      --n;
      open_ = true;
      points_ = 0;
      ++figures;
    } else if (!open_) {
      return false;
    }
    if (pd.flags & PD_BEZIERS) {
      if (n % 3) return false;
      anyBezier = true;
      for (uint32_t i = 0; i < n; i += 3) {
        if (!Room(kBezierBytes)) return false;
        PutU32(out_ + used_, 1);
        used_ += 4;
        for (int k = 0; k < 3; ++k)
          if (!PutPoint(p[i + k])) return false;
        ++beziers;
        ++points_;
      }
    } else {
      for (uint32_t i = 0; i < n; ++i) {
        if (!Room(kLineBytes)) return false;
        PutU32(out_ + used_, 0);
        used_ += 4;
        if (!PutPoint(p[i])) return false;
        ++lines;
        ++points_;
      }
    }
    if (pd.flags & PD_CLOSEFIGURE) closed = true;
    return true;
  }

  bool Open() const { return open_; }
  // Stores the open figure's point count.
  void EndFigure() {
    if (!open_) return;
    PutU32(out_ + countAt_, points_);
    open_ = false;
  }
  // Empty again for the next figure on its own (the Bezier mark stays).
  void Restart() {
    used_ = 0;
    figures = lines = beziers = 0;
    closed = false;
  }
  size_t Used() const { return used_; }
  // 3 a line point, 7 a Bezier, 3 a figure.
  uint32_t Weight() const { return 3 * lines + 7 * beziers + 3 * figures; }

  uint32_t figures = 0, lines = 0, beziers = 0;
  bool closed = false;
  bool anyBezier = false;  // a Bezier record seen since the writer was made

 private:
  bool Room(size_t n) const { return capacity_ - used_ >= n; }
  bool PutPoint(const POINTFIX& q) {
    const int64_t x = int64_t{q.x} + dx_, y = int64_t{q.y} + dy_;
    if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX) return false;
    PutS32(out_ + used_, static_cast<int32_t>(x));
    PutS32(out_ + used_ + 4, static_cast<int32_t>(y));
    used_ += 8;
    return true;
  }

  uint8_t* out_;
  size_t capacity_;
  size_t used_ = 0;
  int32_t dx_, dy_;
  size_t countAt_ = 0;
  uint32_t points_ = 0;
  bool open_ = false;
};

// Every record of the path into w; figureDone runs after each figure ends
// (false from it stops the walk). False when a record cannot be encoded.
template <class FigureDone>
bool WalkPath(PATHOBJ* ppo, FigureWriter& w, FigureDone&& figureDone) {
  PATHOBJ_vEnumStart(ppo);
  bool more = true;
  while (more) {
    PATHDATA pd{};
    more = PATHOBJ_bEnum(ppo, &pd) != FALSE;
    if ((pd.flags & PD_BEGINSUBPATH) && w.Open()) {
      w.EndFigure();
      if (!figureDone()) return false;
    }
    if (!w.Add(pd)) return false;
    if (pd.flags & PD_ENDSUBPATH) {
      w.EndFigure();
      if (!figureDone()) return false;
    }
  }
  if (!w.Open()) return true;
  w.EndFigure();
  return figureDone();
}

// The worst case of a path of `curves` curves plus `extra` bytes, or 0 when it
// is more than one reservation may take.
size_t WorstCase(uint32_t curves, size_t extra) {
  const size_t n = size_t{40} * curves + extra;
  return n > kPcbLargest ? 0 : n;
}

// The command header: the bounds are the 28.4 bounds in whole pixels, rounded
// toward minus infinity.
void PutHeader(uint8_t* cmd, bool bezier, uint8_t flags, size_t length, const RECTFX& b, uint32_t weight) {
  cmd[0] = bezier ? kOpCurvePath : kOpLinePath;
  cmd[1] = 0;
  cmd[2] = flags;
  cmd[3] = 0;
  PutU32(cmd + 4, static_cast<uint32_t>(length));
  PutRect(cmd + 8, b.xLeft >> 4, b.yTop >> 4, b.xRight >> 4, b.yBottom >> 4);
  PutU32(cmd + 24, weight);
}

RECTFX Bounds(PATHOBJ* ppo) {
  RECTFX b{};
  PATHOBJ_vGetBounds(ppo, &b);
  return b;
}

}  // namespace

// PathEmit: the whole path reserved at its worst case, the unused tail given
// back.
uint8_t* PathEmit(PhysicalDevice* pdev, PATHOBJ* ppo, uint8_t kind) {
  if (!pdev || !ppo) return nullptr;
  JobOutputTarget* out = &pdev->output;
  const size_t reserve = WorstCase(ppo->cCurves, 40);
  uint8_t* cmd = reserve ? PcbReserve(out, reserve) : nullptr;
  if (!cmd) return nullptr;
  FigureWriter w(cmd + kHeadBytes, reserve - kHeadBytes, 0, 0);
  if (!WalkPath(ppo, w, [] { return true; })) {
    PcbTrim(out, cmd);
    return nullptr;
  }
  if (kind == kPathStroke && w.closed && w.figures > 1) {
    PcbTrim(out, cmd);
    return PathEmitPerFigure(pdev, ppo, kPathStroke);
  }
  const bool several = w.figures > 1;
  const uint8_t flags = static_cast<uint8_t>(kind | (several ? kPathSeveralFigures : 0) | (w.closed ? kPathClosed : 0));
  const size_t length = kHeadBytes + w.Used();
  PutHeader(cmd, w.anyBezier, flags, length, Bounds(ppo), w.Weight() + (several ? 1 : 0));
  PcbTrim(out, cmd + length);
  return cmd;
}

// PathEmitPerFigure: each figure is encoded into a scratch buffer first and
// then reserved at its exact size, so a failing figure leaves nothing behind.
uint8_t* PathEmitPerFigure(PhysicalDevice* pdev, PATHOBJ* ppo, uint8_t kind) {
  if (!pdev || !ppo) return nullptr;
  size_t size = 0;
  uint8_t* scratch = PathAllocBuffer(pdev, ppo->cCurves, &size);
  if (!scratch) return nullptr;
  const RECTFX bounds = Bounds(ppo);
  FigureWriter w(scratch, size, 0, 0);
  uint8_t* last = nullptr;
  const bool done = WalkPath(ppo, w, [&] {
    const size_t length = kHeadBytes + w.Used();
    uint8_t* cmd = PcbReserve(&pdev->output, length);
    if (!cmd) return false;
    PutHeader(cmd, w.anyBezier, static_cast<uint8_t>(kind | (w.closed ? kPathClosed : 0)), length, bounds, w.Weight());
    std::memcpy(cmd + kHeadBytes, scratch, w.Used());
    last = cmd;
    w.Restart();
    return true;
  });
  PoolFree(pdev->pool, scratch);
  return done ? last : nullptr;
}

// PathEncodeFigures.
uint32_t PathEncodeFigures(PhysicalDevice*, PATHOBJ* ppo, int* closed, uint8_t* buffer, size_t capacity, int32_t dx,
                           int32_t dy) {
  if (!ppo || !buffer || capacity < 4) return 0;
  FigureWriter w(buffer + 4, capacity - 4, dx, dy);
  if (!WalkPath(ppo, w, [] { return true; })) return 0;
  PutU32(buffer, w.Weight() + (w.figures > 1 ? 1 : 0));
  if (closed) *closed = w.closed ? 1 : 0;
  return static_cast<uint32_t>(4 + w.Used());
}

// PathAllocBuffer.
uint8_t* PathAllocBuffer(PhysicalDevice* pdev, uint32_t curves, size_t* size) {
  if (size) *size = 0;
  const size_t n = WorstCase(curves, 16);
  if (!pdev || !n) return nullptr;
  auto* p = static_cast<uint8_t*>(PoolAlloc(pdev->pool, n));
  if (p && size) *size = n;
  return p;
}

// PathIsManageable.
bool PathIsManageable(const PhysicalDevice* pdev, const PATHOBJ* ppo) {
  return !(pdev && ppo && pdev->hidden2Func11 && ppo->cCurves > kPathManageableCurves);
}
