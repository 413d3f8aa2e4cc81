// The installed face nearest to a family, weight and slant, as a cairo face.
#include "platform/cairo-face.h"

#include <cairo-ft.h>

namespace {
// Cairo tells user data apart by the address of its key, so the key needs static storage; its
// contents are not looked at.
const cairo_user_data_key_t kFaceKey{};
}  // namespace

cairo_font_face_t* VxCairoMatchFace(FcConfig* config, FT_Library library, const char* family, bool bold,
                                    bool italic) {
  if (!config || !library || !family) return nullptr;
  FcPattern* p = FcPatternCreate();
  if (!p) return nullptr;
  FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddInteger(p, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(p, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(p, FC_OUTLINE, FcTrue);
  // The configuration's rules are applied first, then defaults fill what is still unset;
  // FcFontMatch expects a pattern that has been through both.
  FcConfigSubstitute(config, p, FcMatchPattern);
  FcDefaultSubstitute(p);
  FcResult result;
  FcPattern* m = FcFontMatch(config, p, &result);
  FcPatternDestroy(p);
  FcChar8* file = nullptr;
  int index = 0;
  FT_Face face = nullptr;
  if (m && FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch) {
    if (FcPatternGetInteger(m, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    if (FT_New_Face(library, reinterpret_cast<const char*>(file), index, &face)) face = nullptr;
  }
  // `file` points into the match, so the match is destroyed only after FT_New_Face has used the
  // path.
  if (m) FcPatternDestroy(m);
  if (!face) return nullptr;
  cairo_font_face_t* f = cairo_ft_font_face_create_for_ft_face(face, 0);
  // The cairo face does not own the FreeType one. The user data ties them together, so
  // FT_Done_Face runs when cairo drops its face.
  if (cairo_font_face_status(f) != CAIRO_STATUS_SUCCESS ||
      cairo_font_face_set_user_data(f, &kFaceKey, face, [](void* d) { FT_Done_Face(static_cast<FT_Face>(d)); }) !=
          CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(f);
    FT_Done_Face(face);
    return nullptr;
  }
  return f;
}
