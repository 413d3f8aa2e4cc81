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

// Builds the command of `plan` in pieces, its rows from rows(r, work) (work
// holds rowLength bytes when `needWork`, else it is null); null when a piece
// or a row cannot be had.
template <typename RowSource>
uint8_t* BuildRows(PhysicalDevice* pdev, const ImagePlan& plan, const ImageValues& v, Pieces pieces, bool needWork,
                   RowSource rows) {
  JobOutputTarget* target = &pdev->output;
  if (plan.total > UINT32_MAX || plan.rowLength > kPcbLargest) return nullptr;
  uint8_t* work = nullptr;
  if (needWork && !(work = static_cast<uint8_t*>(PoolAlloc(pdev->pool, plan.rowLength)))) return nullptr;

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
    const uint8_t* row = rows(r, work);
    if (!row) {
      ok = false;
      break;
    }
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
    for (uint32_t i = 1; ok && i < k; ++i) {
      if (!(row = rows(r + i, work))) ok = false;
      else out.Put(row, plan.rowLength);
    }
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

// Rows from memory: the caller's bitmap, grey-converted or padded when needed.
uint8_t* Build(PhysicalDevice* pdev, const ImagePlan& plan, const ImageValues& v, Pieces pieces) {
  if (v.rows && !v.scan0) return nullptr;
  return BuildRows(pdev, plan, v, pieces, plan.grey || plan.copyLength < plan.rowLength,
                   [&](uint32_t r, uint8_t* work) { return RowAt(plan, v, r, work); });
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
// The rows are planned as CmdImage plans a 24-bit image, so a black-and-white
// job gets grey rows here too and a raster page's mark: the last band of a
// page is cut at the page's end and comes this way, and must look like the
// bands above it.
uint8_t* CmdBandCopy(PhysicalDevice* pdev, const SURFOBJ* source, const POINTL& from, const RECTL& dest) {
  const int64_t w = int64_t{dest.right} - dest.left, h = int64_t{dest.bottom} - dest.top;
  if (!source || source->iBitmapFormat != BMF_24BPP || !source->pvScan0 || w <= 0 || h <= 0 || from.x < 0 ||
      from.y < 0 || from.x + w > source->sizlBitmap.cx || from.y + h > source->sizlBitmap.cy)
    return nullptr;
  ImageValues v{};
  v.x = dest.left;
  v.y = dest.top;
  v.width = static_cast<int32_t>(w);
  v.height = static_cast<int32_t>(h);
  v.srcWidth = static_cast<uint32_t>(w);
  v.rows = static_cast<uint32_t>(h);
  v.format = 4;
  v.scan0 = static_cast<const uint8_t*>(source->pvScan0) + int64_t{source->lDelta} * from.y + int64_t{from.x} * 3;
  ImagePlan plan = PlanImage(pdev, v);
  // A sub-rectangle's row ends inside the band's row (or at the bitmap's
  // end): only its own pixels are read.
  if (!plan.grey) plan.copyLength = static_cast<uint64_t>(w) * 3;
  plan.stride = source->lDelta;
  return Build(pdev, plan, v, Pieces::kRows);
}

namespace {

constexpr uint64_t kHalveAbove = 0xA00000;  // 24-bit bytes past which a 32-bit source goes at half size
constexpr uint8_t kReduced = 2;             // byte 1: the source was halved

// The 24-bit row bitmap a 32-bit source is stretched into, row by row.
struct RowBitmap {
  HBITMAP handle = nullptr;
  SURFOBJ* surface = nullptr;
  bool Make(int32_t width) {
    handle = EngCreateBitmap(SIZEL{width, 1}, 0, BMF_24BPP, BMF_TOPDOWN | BMF_NOZEROINIT, nullptr);
    surface = handle ? EngLockSurface(reinterpret_cast<HSURF>(handle)) : nullptr;
    return surface != nullptr;
  }
  ~RowBitmap() {
    if (surface) EngUnlockSurface(surface);
    if (handle) EngDeleteSurface(reinterpret_cast<HSURF>(handle));
  }
};

}  // namespace

// CmdImageFromSurface: the source rectangle sent as it stands, the printer
// scaling it to the destination. 24- and 8-bit rows are copied; 32-bit rows
// are stretched by the engine into a 24-bit row (halved when the image would
// be large or is shrunk anyway). A mirrored destination mirrors the rows.
uint8_t* CmdImageFromSurface(PhysicalDevice* pdev, SURFOBJ* source, const RECTL& src, const RECTL& dest,
                             XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* htOrigin, bool greyRamp) {
  if (!source || !source->pvScan0) return nullptr;
  const ULONG format = source->iBitmapFormat;
  if (format != BMF_24BPP && format != BMF_8BPP && format != BMF_32BPP) return nullptr;
  const int64_t sw = int64_t{src.right} - src.left, sh = int64_t{src.bottom} - src.top;
  if (sw <= 0 || sh <= 0 || src.left < 0 || src.top < 0 || src.right > source->sizlBitmap.cx ||
      src.bottom > source->sizlBitmap.cy)
    return nullptr;
  const int64_t dw = int64_t{dest.right} - dest.left, dh = int64_t{dest.bottom} - dest.top;
  const bool mirrorX = dw < 0, mirrorY = dh < 0;
  ImageValues v{};
  v.x = std::min(dest.left, dest.right);
  v.y = std::min(dest.top, dest.bottom);
  v.width = static_cast<int32_t>(mirrorX ? -dw : dw);
  v.height = static_cast<int32_t>(mirrorY ? -dh : dh);

  const bool wide = format == BMF_32BPP;
  const bool halve = wide && ((v.width < sw && v.height < sh) || RowBytes(static_cast<uint64_t>(sw), 24) *
                                                                         static_cast<uint64_t>(sh) > kHalveAbove);
  const uint32_t step = halve ? 2 : 1;
  v.srcWidth = static_cast<uint32_t>(sw / step);
  v.rows = static_cast<uint32_t>(sh / step);
  if (!v.srcWidth || !v.rows) return nullptr;

  const uint32_t bits = format == BMF_8BPP ? 8 : 24;
  ImagePlan plan{};
  plan.rowLength = RowBytes(v.srcWidth, bits);
  plan.copyLength = uint64_t{v.srcWidth} * bits / 8;
  uint8_t* palette = nullptr;
  if (format == BMF_8BPP && !greyRamp && pxlo && pxlo->pulXlate && pxlo->cEntries) {
    // The source's colours as the device has them, blue byte first like the pixels.
    if (!(palette = static_cast<uint8_t*>(PoolAlloc(pdev->pool, 768)))) return nullptr;
    std::memset(palette, 0, 768);
    for (ULONG i = 0; i < std::min<ULONG>(pxlo->cEntries, 256); ++i) {
      const ULONG c = pxlo->pulXlate[i];
      palette[3 * i] = static_cast<uint8_t>(c);
      palette[3 * i + 1] = static_cast<uint8_t>(c >> 8);
      palette[3 * i + 2] = static_cast<uint8_t>(c >> 16);
    }
    plan.palette = 768;
  }
  v.palette = palette;
  plan.head[0] = kOpImage;
  plan.head[1] = halve ? kReduced : 0;
  plan.head[2] = static_cast<uint8_t>(format == BMF_8BPP ? 2 | (palette ? 0 : kNoPalette) : 4 | kNoPalette);
  plan.total = (kImageHead + plan.palette + plan.rowLength * v.rows + 3) & ~uint64_t{3};

  const uint8_t* scan0 = static_cast<const uint8_t*>(source->pvScan0);
  const int64_t delta = source->lDelta;
  const int64_t bytesPerPixel = bits / 8;
  // The source row of command row r.
  auto sourceRow = [&](uint32_t r) {
    const int64_t row = mirrorY ? sh - 1 - int64_t{r} * step - (step - 1) : int64_t{r} * step;
    return src.top + row;
  };
  uint8_t* result = nullptr;
  if (!wide) {
    result = BuildRows(pdev, plan, v, Pieces::kRows, true, [&](uint32_t r, uint8_t* work) {
      const uint8_t* from = scan0 + delta * sourceRow(r) + src.left * bytesPerPixel;
      if (!mirrorX) {
        std::memcpy(work, from, plan.copyLength);
      } else {
        for (uint32_t x = 0; x < v.srcWidth; ++x)
          std::memcpy(work + x * bytesPerPixel, from + (v.srcWidth - 1 - x) * bytesPerPixel, bytesPerPixel);
      }
      std::memset(work + plan.copyLength, 0, plan.rowLength - plan.copyLength);
      return static_cast<const uint8_t*>(work);
    });
  } else {
    RowBitmap row;
    if (row.Make(static_cast<int32_t>(v.srcWidth))) {
      const LONG outW = static_cast<LONG>(v.srcWidth);
      result = BuildRows(pdev, plan, v, Pieces::kRows, false, [&](uint32_t r, uint8_t*) -> const uint8_t* {
        const LONG y = static_cast<LONG>(sourceRow(r));
        RECTL from{src.left, y, static_cast<LONG>(src.left + int64_t{outW} * step), y + 1};
        RECTL to = mirrorX ? RECTL{outW, 0, 0, 1} : RECTL{0, 0, outW, 1};
        if (!EngStretchBlt(row.surface, source, nullptr, nullptr, pxlo, pca, htOrigin, &to, &from, nullptr,
                           COLORONCOLOR))
          return nullptr;
        return static_cast<const uint8_t*>(row.surface->pvScan0);
      });
    }
  }
  if (palette) PoolFree(pdev->pool, palette);
  return result;
}
