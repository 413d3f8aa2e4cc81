// The library variant table and the install switch.
#include "core/settings/setfile.h"
#include "core/settings/paths.h"
#include "core/settings/devmode.h"
#include "core/settings/devmode-merge.h"
#include "core/settings/bidi-state.h"
#include "core/model/core-variant.h"

#include <atomic>

#include "core/model/res-strings.h"
#include "core/settings/modules-chapters.h"

namespace {

// Constant-initialised, so a library that installs its table from a static
// constructor cannot be overwritten by this file's own initialisation.
constinit CoreVariant g_variant{kFlavourQuery,          IniSetLanguageSectionFromHelp, DmCreateDefault,
                                StoreLoadOnCreate,      nullptr,                       nullptr,
                                DmMergeIntoContextShared, SetFileImportShared,         ResLoadStringShared,
                                ChapterResetDefTrays};
std::atomic<int> g_installSwitch{0};

}  // namespace

// CoreVariantDefaults: the shared steps with the flavour recorded.
CoreVariant CoreVariantDefaults(CoreFlavour flavour) {
  return CoreVariant{flavour,        IniSetLanguageSectionFromHelp, DmCreateDefault,    StoreLoadOnCreate,
                     nullptr,        nullptr,                       DmMergeIntoContextShared,
                     SetFileImportShared, ResLoadStringShared, ChapterResetDefTrays};
}

// CoreSetVariant: missing steps fall back to the shared ones, so a table never
// holds a null where the core calls unconditionally.
void CoreSetVariant(const CoreVariant* variant) {
  CoreVariant v = variant ? *variant : CoreVariantDefaults(kFlavourQuery);
  CoreVariant d = CoreVariantDefaults(v.flavour);
  if (!v.languageStep) v.languageStep = d.languageStep;
  if (!v.createDefaultDevmode) v.createDefaultDevmode = d.createDefaultDevmode;
  if (!v.loadStoredSettings) v.loadStoredSettings = d.loadStoredSettings;
  if (!v.mergeIntoContext) v.mergeIntoContext = d.mergeIntoContext;
  if (!v.setFileImport) v.setFileImport = d.setFileImport;
  if (!v.resLoadString) v.resLoadString = d.resLoadString;
  if (!v.chapterResetDefTrays) v.chapterResetDefTrays = d.chapterResetDefTrays;
  g_variant = v;
}

// CoreGetVariant: the installed table.
const CoreVariant& CoreGetVariant() { return g_variant; }

// CoreSetInstallSwitch / CoreGetInstallSwitch.
void CoreSetInstallSwitch(int on) { g_installSwitch.store(on ? 1 : 0); }
int CoreGetInstallSwitch() { return g_installSwitch.load(); }

// CoreResetForTests: query defaults, switch off.
void CoreResetForTests() {
  CoreSetVariant(nullptr);
  CoreSetInstallSwitch(0);
}
