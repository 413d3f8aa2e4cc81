// Image commands (opcode 32): a 56-byte head, the palette, then the pixel rows
// as one continuous run of 4-byte aligned rows. Large images go into the
// buffer in row pieces of at most 1 MiB; a piece that cannot be reserved takes
// the whole command out again, so the stream never holds half an image.
#include <algorithm>
#include <cstring>

#include "graphics/device/pdev.h"
#include "graphics/output/bytes.h"
#include "graphics/output/commands.h"
#include "platform/engine.h"

namespace {

constexpr uint32_t kRowPieceBytes = 0x100000;
constexpr uint32_t kNoPalette = 0x20;
constexpr uint32_t kGrey = 0x10;
constexpr uint32_t kRasterBands = 4;

enum class Pieces { kRows, kWhole, kByRow };

// Bits a pixel and palette bytes of a format code.
uint32_t BitsOf(uint32_t code) { return code == 0 ? 1 : code == 1 ? 4 : code == 2 ? 8 : 24; }
uint32_t PaletteOf(uint32_t code) { return code == 0 ? 6 : code == 1 ? 48 : code == 2 ? 768 : 0; }
uint64_t RowBytes(uint64_t width, uint32_t bits) { return (width * bits + 31) / 32 * 4; }

// What one image command holds and where its rows come from.
struct ImagePlan {
  uint8_t head[4];
  uint32_t palette;       // bytes
  uint64_t rowLength;     // bytes a row in the command
  uint64_t copyLength;    // bytes of a source row taken (the rest of the row is 0)
  int64_t stride;         // source bytes from one row to the next
  bool grey;              // 24-bit pixels to one grey byte each
  uint64_t total;         // the command's length
};

// Writes a byte run across consecutive reservations: the tail of the last
// piece first, then the next piece.
struct PieceWriter {
  uint8_t* tail = nullptr;
  size_t tailLeft = 0;
  uint8_t* next = nullptr;
  size_t nextLeft = 0;
  void Add(uint8_t* p, size_t n) {
    if (tailLeft) {
      next = p;
      nextLeft = n;
    } else {
      tail = p;
      tailLeft = n;
    }
  }
  void Put(const uint8_t* src, size_t n) {
    while (n) {
      if (!tailLeft) {
        tail = next;
        tailLeft = nextLeft;
        next = nullptr;
        nextLeft = 0;
        if (!tailLeft) return;  // more bytes than reserved: cannot happen with a sound plan
      }
      const size_t k = std::min(n, tailLeft);
      if (src) {
        std::memcpy(tail, src, k);
        src += k;
      } else {
        std::memset(tail, 0, k);
      }
      tail += k;
      tailLeft -= k;
      n -= k;
    }
  }
  void ZeroRest() { Put(nullptr, tailLeft + nextLeft); }
};

// Row r of the command: the source row itself, or grey-converted or padded
// with zeros into work.
const uint8_t* RowAt(const ImagePlan& plan, const ImageValues& v, uint32_t r, uint8_t* work) {
  const uint8_t* src = v.scan0 + plan.stride * static_cast<int64_t>(r);
  if (plan.grey) {
    for (uint32_t i = 0; i < v.srcWidth; ++i, src += 3)
      work[i] = static_cast<uint8_t>((src[2] * 306 + src[1] * 601 + src[0] * 117) >> 10);
    std::memset(work + v.srcWidth, 0, plan.rowLength - v.srcWidth);
    return work;
  }
  if (plan.copyLength == plan.rowLength) return src;
  std::memcpy(work, src, plan.copyLength);
  std::memset(work + plan.copyLength, 0, plan.rowLength - plan.copyLength);
  return work;
}

// Builds the command of `plan` in pieces; null when a piece cannot be had.
uint8_t* Build(PhysicalDevice* pdev, const ImagePlan& plan, const ImageValues& v, Pieces pieces) {
  JobOutputTarget* target = &pdev->output;
  if (plan.total > UINT32_MAX || plan.rowLength > kPcbLargest) return nullptr;
  if (v.rows && !v.scan0) return nullptr;
  uint8_t* work = nullptr;
  if ((plan.grey || plan.copyLength < plan.rowLength) &&
      !(work = static_cast<uint8_t*>(PoolAlloc(pdev->pool, plan.rowLength))))
    return nullptr;

  const PcbMark mark = PcbTell(target);
  PieceWriter out;
  const uint64_t headPiece = pieces == Pieces::kWhole ? plan.total : (plan.palette + kImageHead + 3) & ~uint64_t{3};
  uint8_t* head = PcbReserve(target, static_cast<size_t>(headPiece));
  bool ok = head != nullptr;
  if (ok) {
    std::memset(head, 0, kImageHead);
    std::memcpy(head, plan.head, 4);
    PutU32(head + 4, static_cast<uint32_t>(plan.total));
    PutRect(head + 8, v.x, v.y, v.x + v.width, v.y + v.height);
    PutS32(head + 24, v.srcX);
    PutS32(head + 28, v.srcY);
    PutU32(head + 32, v.srcWidth);
    PutU32(head + 36, v.rows);
    PutRect(head + 40, v.x, v.y, v.width, v.height);
    out.Add(head + kImageHead, static_cast<size_t>(headPiece - kImageHead));
    out.Put(v.palette, plan.palette);
  }
  const uint64_t perPiece =
      pieces == Pieces::kByRow ? 1 : std::max<uint64_t>(1, kRowPieceBytes / std::max<uint64_t>(plan.rowLength, 1));
  for (uint32_t r = 0; ok && r < v.rows;) {
    const uint32_t k = static_cast<uint32_t>(std::min<uint64_t>(perPiece, v.rows - r));
    const uint8_t* row = RowAt(plan, v, r, work);
    size_t done = 0;
    if (pieces != Pieces::kWhole) {
      // The room left in the last piece is filled before the next reservation,
      // which may write the buffer out.
      done = std::min<size_t>(out.tailLeft, plan.rowLength);
      out.Put(row, done);
      uint8_t* piece = PcbReserve(target, static_cast<size_t>(k * plan.rowLength));
      if (!piece) {
        ok = false;
        break;
      }
      out.Add(piece, static_cast<size_t>(k * plan.rowLength));
    }
    out.Put(row + done, plan.rowLength - done);
    for (uint32_t i = 1; i < k; ++i) out.Put(RowAt(plan, v, r + i, work), plan.rowLength);
    r += k;
  }
  if (work) PoolFree(pdev->pool, work);
  if (!ok) {
    if (head) PcbAbandon(target, mark, plan.total);
    return nullptr;
  }
  out.ZeroRest();
  return head;
}

// The plan of CmdImage and CmdImageWhole: grey conversion and the raster bit.
ImagePlan PlanImage(const PhysicalDevice* pdev, const ImageValues& v) {
  ImagePlan plan{};
  const uint32_t code = v.format & 0xF;
  const uint32_t bits = BitsOf(code);
  plan.palette = v.palette ? PaletteOf(code) : 0;
  const uint64_t sourceRow = RowBytes(v.srcWidth, bits);
  plan.grey = (pdev->machineColourType == 0 || pdev->colour == 1) && v.format == 4;
  plan.rowLength = plan.grey ? RowBytes(v.srcWidth, 8) : sourceRow;
  plan.copyLength = plan.rowLength;
  plan.stride = v.bottomUp ? -static_cast<int64_t>(sourceRow) : static_cast<int64_t>(sourceRow);
  uint32_t byte2 = (v.format & 0xFF) | (plan.palette ? 0 : kNoPalette);
  if (plan.grey) byte2 = (byte2 & 0xF0) | kGrey | 2;
  plan.head[0] = kOpImage;
  plan.head[1] = static_cast<uint8_t>(v.format >> 16);
  plan.head[2] = static_cast<uint8_t>(byte2);
  plan.head[3] = static_cast<uint8_t>((v.format >> 8) | (pdev->rasterBanding ? kRasterBands : 0));
  plan.total = (kImageHead + plan.palette + plan.rowLength * v.rows + 3) & ~uint64_t{3};
  return plan;
}

}  // namespace

// CmdImage.
uint8_t* CmdImage(PhysicalDevice* pdev, const ImageValues& image) {
  if (pdev->printMethod == 5 || pdev->printMethod == 7 || pdev->apiUse || pdev->devmodeCondition)
    return CmdImageWhole(pdev, image);
  const ImagePlan plan = PlanImage(pdev, image);
  if (plan.rowLength == 0) return nullptr;
  return Build(pdev, plan, image, Pieces::kRows);
}

// CmdImageWhole.
uint8_t* CmdImageWhole(PhysicalDevice* pdev, const ImageValues& image) {
  const ImagePlan plan = PlanImage(pdev, image);
  if (plan.rowLength == 0 || plan.total > kPcbLargest) return nullptr;
  return Build(pdev, plan, image, Pieces::kWhole);
}

// CmdImageByRow: the fallback when CmdImage cannot reserve its pieces.
uint8_t* CmdImageByRow(PhysicalDevice* pdev, const ImageValues& v) {
  ImagePlan plan{};
  const uint32_t code = v.format & 0x7F;
  plan.palette = v.palette ? PaletteOf(code) : 0;
  plan.rowLength = RowBytes(v.srcWidth, BitsOf(code));
  if (plan.rowLength == 0) return nullptr;
  plan.copyLength = plan.rowLength;
  plan.stride = v.bottomUp ? -static_cast<int64_t>(plan.rowLength) : static_cast<int64_t>(plan.rowLength);
  plan.head[0] = kOpImage;
  plan.head[1] = static_cast<uint8_t>(v.format >> 16);
  plan.head[2] = static_cast<uint8_t>(code | (plan.palette ? 0 : kNoPalette));
  plan.head[3] = static_cast<uint8_t>(v.format >> 8);
  plan.total = (kImageHead + plan.palette + plan.rowLength * v.rows + 3) & ~uint64_t{3};
  return Build(pdev, plan, v, Pieces::kByRow);
}

// CmdBandCopy: 24-bit rows straight from the band, each padded to 4 bytes.
uint8_t* CmdBandCopy(PhysicalDevice* pdev, const ImageSurface& source, int32_t srcX, int32_t srcY,
                     const RECTL& dest) {
  const int64_t w = int64_t{dest.right} - dest.left, h = int64_t{dest.bottom} - dest.top;
  if (source.format != BMF_24BPP || !source.scan0 || w <= 0 || h <= 0 || srcX < 0 || srcY < 0 ||
      srcX + w > source.width || srcY + h > source.height)
    return nullptr;
  ImageValues v{};
  v.x = dest.left;
  v.y = dest.top;
  v.width = static_cast<int32_t>(w);
  v.height = static_cast<int32_t>(h);
  v.srcWidth = static_cast<uint32_t>(w);
  v.rows = static_cast<uint32_t>(h);
  v.format = 4;
  v.scan0 = source.scan0 + int64_t{source.stride} * srcY + int64_t{srcX} * 3;
  ImagePlan plan{};
  plan.rowLength = RowBytes(static_cast<uint64_t>(w), 24);
  plan.copyLength = static_cast<uint64_t>(w) * 3;
  plan.stride = source.stride;
  plan.head[0] = kOpImage;
  plan.head[2] = 4 | kNoPalette;
  plan.total = kImageHead + plan.rowLength * v.rows;
  return Build(pdev, plan, v, Pieces::kRows);
}
