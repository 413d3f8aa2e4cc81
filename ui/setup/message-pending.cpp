// Placeholder for the language-resource work's warning box.
#include "ui/setup/message-pending.h"

#include <iterator>

#include "core/model/res-strings.h"
#include "core/settings/paths.h"
#include "platform/base.h"
#include "platform/format.h"
#include "platform/sheet.h"
#include "platform/window.h"

// Builds the message in one stack buffer, with the argument on a second line, and blocks in
// MessageBoxW until the user answers.
int UiWarnBoxPending(DriverContext* ctx, uint32_t id, const WCHAR* argument, uint32_t buttons) {
  WCHAR text[1025 + 2 + 261] = {};
  if (ctx) ResLoadString(ctx, id, text, 1025, 1);
  // A null ctx also ends up here, because the zeroed buffer is still empty.
  if (!text[0]) VxFormatW(text, 1025, u"(message %u)", id);  // a language bundle without the text
  if (argument && argument[0]) {
    const size_t used = VxView(text).size();
    VxWideCopy(text + used, static_cast<uint32_t>(std::size(text) - used), VxView(u"\n"));
    // After a 10-character message the newline sits at index 10 and the argument starts at 11,
    // with the room left reduced to match.
    VxWideCopy(text + used + 1, static_cast<uint32_t>(std::size(text) - used - 1), VxView(argument));
  }
  const WCHAR* caption = ctx && ctx->work ? SysGetPrinterName(ctx) : u"";
  return MessageBoxW(GetActiveWindow(), text, caption, MB_ICONWARNING | buttons);
}
