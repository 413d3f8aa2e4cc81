// Shapes of the type-specific blocks that control rows point at
// (ControlRecord::extra). Every block but a check list's item list starts with
// its 16-bit kind tag; ui/host/control-extra.h hands a block out only for the
// kind asked for.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tables/name-tables.h"

enum ControlExtraKind : uint16_t {
  kExtraPictureDeps = 1,  // settings whose change repaints a picture
  kExtraScrollSteps = 3,  // line and page steps of a scroll bar, and its shaft picture
  kExtraLimits = 4,       // list refusal and greyed picture; a summary edit's rows
  kExtraAutoRepeat = 5,   // controls one press of a repeating button steps
  kExtraTabPages = 6,     // controls shown on each tab
  kExtraPreviewDeps = 8,  // settings whose change repaints a preview
  kExtraTwoLineCaption = 9,
};

// Kind 1: words 3 to 8 name the settings (the static block holds control
// identifiers, which page wiring turns into settings once per context).
struct ExtraPictureDeps {
  uint16_t kind;
  uint16_t words[8];  // words[2] to words[7] are the block's words 3 to 8
};
static_assert(sizeof(ExtraPictureDeps) == 18);

// Kind 3: {3, line step, page step, shaft picture}; the steps count only when
// the picture is not 0.
struct ExtraScrollSteps {
  uint16_t kind;
  uint16_t lineStep;
  uint16_t pageStep;
  uint16_t picture;
};
static_assert(sizeof(ExtraScrollSteps) == 8);

// One row of a settings summary: label string, gate symbol and value symbol
// (0 = none).
struct SummaryRow {
  uint16_t label;
  uint16_t gateSymbol;
  uint16_t valueSymbol;
};
static_assert(sizeof(SummaryRow) == 6);

// Kind 4: lists refuse a greyed option when `refuseGreyed` is set and draw
// `greyedPicture` beside one; a summary edit lists `rows`.
struct ExtraLimits {
  uint16_t kind;
  uint16_t unused;
  uint32_t refuseGreyed;
  uint32_t greyedPicture;
  int16_t rowCount;
  const SummaryRow* rows;
};
static_assert(offsetof(ExtraLimits, refuseGreyed) == 4 && offsetof(ExtraLimits, greyedPicture) == 8);

// Kind 5: the controls one press steps and by how much.
struct AutoRepeatRow {
  uint16_t controlId;
  uint8_t unused1[14];
  int16_t step;
  uint8_t unused2[6];
};
static_assert(sizeof(AutoRepeatRow) == 24 && offsetof(AutoRepeatRow, step) == 16);
struct ExtraAutoRepeat {
  uint16_t kind;
  int16_t rowCount;
  const AutoRepeatRow* rows;
};

// Kind 6: per tab its title and the controls shown on it.
struct TabPageRow {
  uint16_t title;
  int16_t controlCount;
  const uint16_t* controls;
};
static_assert(sizeof(TabPageRow) == 16);
struct ExtraTabPages {
  uint16_t kind;
  int16_t tabCount;
  const TabPageRow* tabs;
};

// Kind 8: words 1 to 14 name the settings a preview depends on (symbols in
// the static block, settings after page wiring).
struct ExtraPreviewDeps {
  uint16_t kind;
  uint16_t words[14];
};
static_assert(sizeof(ExtraPreviewDeps) == 30);

// Kind 9: the two caption lines of a caption button; `separator` asks for a
// line between them.
struct ExtraTwoLineCaption {
  uint16_t kind;
  uint16_t line1;
  uint16_t line2;
  uint16_t unused;
  uint16_t separator;
};
static_assert(sizeof(ExtraTwoLineCaption) == 10);

// A block of any kind as a control row stores it.
template <class Block>
const ControlExtra* AsControlExtra(const Block* block) {
  return reinterpret_cast<const ControlExtra*>(block);
}
