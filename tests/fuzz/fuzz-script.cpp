// Fuzz target: the document-script reader over any bytes. A script it accepts
// keeps every limit the player relies on; one it refuses leaves nothing behind.
#include <cstdint>
#include <cstdlib>

#include "platform/engine-script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  VxScript script;
  VxScriptError error;
  if (!VxScriptRead(reinterpret_cast<const char*>(data), size, &script, &error)) {
    if (!script.pages.empty() || !script.images.empty() || error.message.empty()) std::abort();
    return 0;
  }
  if (script.pages.empty() || script.pages.size() > kScriptMaxPages || script.images.size() > kScriptMaxImages ||
      script.document.size() > kScriptMaxNameUnits)
    std::abort();
  for (const VxScriptPage& page : script.pages)
    for (const VxScriptStatement& st : page.statements) {
      if (st.points.size() > kScriptMaxPoints) std::abort();
      if (st.text.size() > kScriptMaxTextUnits || st.line == 0 || st.line < page.line) std::abort();
      if (st.kind == VxScriptKind::kImage && st.image >= script.images.size()) std::abort();
      for (const POINTL& p : st.points)
        if (p.x > kScriptMaxCoord || p.x < -kScriptMaxCoord || p.y > kScriptMaxCoord || p.y < -kScriptMaxCoord)
          std::abort();
      if (st.kind == VxScriptKind::kCurve && (st.points.size() - 1) % 3) std::abort();
    }
  return 0;
}
