// PNG images through libpng's simplified reader: any colour type and depth
// comes out as 24-bit blue-first rows, transparency laid over white. The
// image's size is checked against the limits before its pixels are decoded,
// so a small file cannot make the reader allocate without bound.
#include <png.h>

#include <cstring>
#include <new>

#include "platform/engine-script.h"

namespace {

bool Refuse(std::string* error, const char* message, const char* detail = nullptr) {
  try {
    if (error) *error = std::string(message) + (detail ? detail : "");
  } catch (...) {
  }
  return false;
}

// The reader's own words for a file it could not read, its state released.
bool Damaged(png_image* png, std::string* error) {
  Refuse(error, "damaged PNG: ", png->message);
  png_image_free(png);
  return false;
}

}  // namespace

// VxPngRead.
bool VxPngRead(const BYTE* data, size_t size, VxImage* image, std::string* error) {
  if (!image) return Refuse(error, "no image");
  *image = VxImage{};
  if (!data || size < 8 || png_sig_cmp(data, 0, 8)) return Refuse(error, "not a PNG file");
  if (size > kPngMaxFileBytes) return Refuse(error, "the PNG file is too large");
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, data, size)) return Damaged(&png, error);
  if (!png.width || !png.height || png.width > kPngMaxSide || png.height > kPngMaxSide ||
      static_cast<uint64_t>(png.width) * png.height > kPngMaxPixels) {
    png_image_free(&png);
    return Refuse(error, "the PNG image is larger than the engine takes");
  }
  png.format = PNG_FORMAT_BGR;
  const LONG stride = static_cast<LONG>((png.width * 3 + 3) & ~3u);
  try {
    image->bits.assign(static_cast<size_t>(stride) * png.height, 0);
  } catch (...) {
    png_image_free(&png);
    return Refuse(error, "out of memory");
  }
  png_color white{255, 255, 255};
  if (!png_image_finish_read(&png, &white, image->bits.data(), stride, nullptr)) {
    *image = VxImage{};
    return Damaged(&png, error);
  }
  image->width = static_cast<LONG>(png.width);
  image->height = static_cast<LONG>(png.height);
  image->stride = stride;
  png_image_free(&png);
  return true;
}
