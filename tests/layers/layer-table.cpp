// The layers of the tree: which folders each folder's sources may include, and
// the includes that still break the rule. ARCHITECTURE.md tells the why; this
// table is what the check reads, so the two change together.
//
// A new include that breaks a row fails the check. Do not add an exception for
// it: move the declaration down, or have the lower layer call up through a
// hook the upper one registers. When the last include of an exception goes,
// delete its row (the test names the rows nothing needs any more).
#include "layers/layer-check.h"

#include <iterator>

namespace voxt::layers {

namespace {

// Bottom to top. "core" is one layer: the model and the settings are two
// folders of one library and include each other freely.
constexpr LayerRow kRows[] = {
    {"platform/include", ""},
    {"platform/src", "platform/include"},
    {"tables", "platform/include"},
    {"core", "platform/include tables"},
    // The graphics driver: the device at the bottom, the hook table on top.
    {"graphics/device", "platform/include tables core"},
    {"graphics/output", "platform/include tables core graphics/device"},
    {"graphics/draw", "platform/include tables core graphics/device graphics/output"},
    {"graphics/text", "platform/include tables core graphics/device graphics/output graphics/draw"},
    {"graphics/templates", "platform/include tables core graphics/device graphics/output graphics/draw graphics/text"},
    {"graphics/job",
     "platform/include tables core graphics/device graphics/output graphics/draw graphics/text graphics/templates"},
    {"graphics", "platform/include tables core graphics"},
    // The query library: the public C header below the library.
    {"query/include", ""},
    {"query/api", "platform/include tables core query/include"},
    // The user interface: the control and dialog framework at the bottom.
    {"ui/host", "platform/include tables core"},
    {"ui/setup", "platform/include tables core ui/host"},
    {"ui/jobinfo", "platform/include tables core ui/host ui/setup"},
    {"ui/devmode", "platform/include tables core ui/host ui/setup ui/jobinfo"},
    {"ui/pages", "platform/include tables core ui/host ui/setup ui/jobinfo ui/devmode"},
    // The stand-ins for the maker's companion libraries see only the platform
    // and the static tables, as the real ones would.
    {"companions", "platform/include tables"},
    // The command and the benchmarks sit on top of everything.
    {"tools", "platform/include tables core graphics query ui companions"},
    {"bench", "platform/include tables core graphics query ui"},
};

constexpr LayerException kExceptions[] = {
    // Kept: one definition of a byte layout that a stand-in shares.
    {"companions/bundle", "ui/host/page-template.h", false,
     "the bundle maker lays out the dialog templates with the interface's own layout rules"},
    {"companions/qd4man64", "core/settings/bidi-link.h", false,
     "the bidirectional stand-in answers with the record the driver reads"},
    // To be removed: the device's hook bodies reach up into output, text, draw
    // and job; they belong beside the hook table.
    {"graphics/device/pdev.cpp", "graphics", true, "the enable and disable steps run every part's set-up"},
    {"graphics/device/surface.cpp", "graphics", true, "the surface and band hooks start pages and jobs"},
    {"graphics/device/escape.cpp", "graphics", true, "the escape hook writes commands and texts"},
    {"graphics/device/settings.cpp", "graphics/text/narrow.h", true, "the document name is narrowed at enable"},
    {"graphics/output/state.h", "graphics/draw/paint.h", true, "the page state keeps a realized brush"},
    {"graphics/templates", "graphics/job/forms.h", true, "the templates read the form tables of the job"},
    // To be removed: the framework still holds the library's entry layer and
    // code that knows one page or the set-up.
    {"ui/host", "ui/setup", true, "entry layer and set-up calls inside the framework"},
    {"ui/host", "ui/jobinfo", true, "entry layer inside the framework"},
    {"ui/host", "ui/devmode", true, "entry layer inside the framework"},
    {"ui/host", "ui/pages", true, "page-specific code inside the framework"},
    {"ui/setup", "ui/jobinfo", true, "set-up reaches the job-information link"},
    {"ui/setup", "ui/pages", true, "set-up keeps the pages' sizes, stamps, presets and qualities"},
};

constexpr LayerTable kTable{kRows, std::size(kRows), kExceptions, std::size(kExceptions)};

}  // namespace

const LayerTable& ProjectLayers() { return kTable; }

}  // namespace voxt::layers
