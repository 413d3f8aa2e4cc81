// The model table of the settings helpers.
#include "core/settings/ini-model.h"

#include <atomic>

namespace {
std::atomic<const SettingsModelLink*> g_link{nullptr};
}  // namespace

// SetFileSetModelLink.
void SetFileSetModelLink(const SettingsModelLink* link) { g_link.store(link); }

// SetFileGetModelLink.
const SettingsModelLink* SetFileGetModelLink() { return g_link.load(); }
