// Faces for cairo drawing: the installed face nearest to a family, weight and
// slant, found through fontconfig and opened through FreeType.
#pragma once

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/types.h"

// A cairo face that owns its FreeType face (released with the cairo face), or
// null when no face matches or none can be opened. `config` and `library`
// stay the caller's.
VXAPI cairo_font_face_t* VxCairoMatchFace(FcConfig* config, FT_Library library, const char* family, bool bold,
                                          bool italic);
