// Glyph download is not built yet: strings of downloaded-glyph fonts (font
// kind 5) are refused until it is.
#pragma once

#include "graphics/text/text-font.h"
#include "platform/engine-text.h"

struct PhysicalDevice;

// Sends every glyph of the string as a bitmap, downloaded once per page. Until
// glyph download is built: false with ERROR_CALL_NOT_IMPLEMENTED.
bool GlyphSendString(PhysicalDevice* pdev, FONTOBJ* pfo, STROBJ* pstro, const TextMetrics& metrics,
                     const XFORML& xform, const TextFontRecord& record);
