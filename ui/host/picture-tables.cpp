// The picture tables of the dialog engine: where a picture number is placed
// (offset, alignment, clickable area) and the item sizes of owner-drawn picture
// lists and icon-list cells.
//
// The layout rows are those of the pictures this build draws: the page
// pictures (centred, 108 x 91), the wide pictures 7689 to 7694 (centred,
// 448 x 224), picture 7413 (centred horizontally) and the pictures placed at an
// offset; a picture without a row is drawn at the drawing position as it is.
#include <iterator>

#include "ui/host/pictures.h"

namespace {

constexpr uint16_t kPageWidth = 108, kPageHeight = 91;
constexpr uint16_t kWideWidth = 448, kWideHeight = 224;

constexpr PictureLayoutRow Centred(uint16_t picture, uint16_t width = kPageWidth, uint16_t height = kPageHeight) {
  return {picture, 0, 0, 0, kPicCentred, width, height, 0, 0};
}
constexpr PictureLayoutRow At(uint16_t picture, int16_t dx, int16_t dy, uint16_t width, uint16_t height) {
  return {picture, 0, dx, dy, 0, width, height, 0, 0};
}

// clang-format off
constexpr PictureLayoutRow kPictureLayoutTable[] = {
    // Portrait pages.
    Centred(6001), Centred(6004), Centred(6005), Centred(6008), Centred(6009), Centred(6011), Centred(6013),
    Centred(6016), Centred(6017), Centred(6019), Centred(6021), Centred(6023), Centred(6025), Centred(6027),
    Centred(6029), Centred(6031), Centred(6033), Centred(6037), Centred(6040), Centred(6043), Centred(6046),
    Centred(7414),
    // Landscape pages.
    Centred(6002), Centred(6003), Centred(6006), Centred(6007), Centred(6010), Centred(6012), Centred(6014),
    Centred(6015), Centred(6018), Centred(6020), Centred(6022), Centred(6024), Centred(6026), Centred(6028),
    Centred(6030), Centred(6032), Centred(6034), Centred(6035), Centred(6036), Centred(6038), Centred(6039),
    Centred(6041), Centred(6042), Centred(6044), Centred(6045), Centred(7415),
    // Wide pictures.
    Centred(7689, kWideWidth, kWideHeight), Centred(7690, kWideWidth, kWideHeight),
    Centred(7691, kWideWidth, kWideHeight), Centred(7692, kWideWidth, kWideHeight),
    Centred(7693, kWideWidth, kWideHeight), Centred(7694, kWideWidth, kWideHeight),
    {7413, 0, 0, 0, kPicCentreX, 0, 0, 0, 0},
    // Pictures at an offset.
    At(6801, 69, 40, 32, 32),
    At(7876, 80, 72, 32, 32),
    {0, 0, 0, 0, 0, 0, 0, 0, 0},
};
// clang-format on

struct PictureSizeRow {
  uint16_t controlId;
  int width, height;
};
// The preset icon lists, and the combo of pictured options.
constexpr PictureSizeRow kPictureSizeTable[] = {
    {2001, 108, 107},
    {2139, 108, 107},
    {2937, 16, 14},
    {0, 0, 0},
};

}  // namespace

const PictureLayoutRow* PicFindLayoutRow(uint16_t picture, int32_t* index) {
  if (index) *index = -1;
  if (picture == 0) return nullptr;
  for (const PictureLayoutRow* r = kPictureLayoutTable; r->picture; ++r)
    if (r->picture == picture) {
      if (index) *index = static_cast<int32_t>(r - kPictureLayoutTable);
      return r;
    }
  return nullptr;
}

bool PicItemSize(uint16_t controlId, int* width, int* height) {
  for (const PictureSizeRow* r = kPictureSizeTable; r->controlId; ++r)
    if (r->controlId == controlId) {
      if (width) *width = r->width;
      if (height) *height = r->height;
      return true;
    }
  return false;
}
