// The placeholder for glyph download; see glyph-pending.h.
#include "graphics/text/glyph-pending.h"

#include "platform/base.h"

bool GlyphSendString(PhysicalDevice*, FONTOBJ*, STROBJ*, const TextMetrics&, const XFORML&, const TextFontRecord&) {
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return false;
}
