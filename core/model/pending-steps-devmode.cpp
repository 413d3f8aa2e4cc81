// Interim definitions for the default DEVMODE. Each says which work replaces it.
#include "core/model/pending-steps-devmode.h"

#include "platform/base.h"

// Replaced when the feature helpers land (they know the Japanese resource
// library); meanwhile the default of every other language.
void ResGetDefaultFontName(DriverContext*, WCHAR* buffer, uint32_t capacity) {
  if (buffer && capacity) VxWideCopy(buffer, capacity, u"Arial");
}
