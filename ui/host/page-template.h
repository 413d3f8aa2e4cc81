// Dialog templates made from a dialog's control rows, for dialogs whose
// templates (with their geometry) are not at hand: each control in a window
// of the class its type uses, with a readable caption, laid out as a form of
// two columns that grow to hold what they show.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "core/model/context.h"
#include "platform/window.h"

// The grid's measures: the narrowest column, a text row, the height of lists,
// trees and tabs, of pictures, and the margin around and between cells.
inline constexpr int kGridCellWidth = 180;
inline constexpr int kGridCellHeight = 22;
inline constexpr int kGridTallHeight = 66;
inline constexpr int kGridPictureHeight = 44;
inline constexpr int kGridMargin = 8;

// Where the captions' texts come from: the language bundle of a context (its
// strings, and its model's options for the lists), or a string table (the
// bundle's source, at build time), or neither (the captions are made from the
// tables' names alone).
struct GridTexts {
  DriverContext* ctx = nullptr;
  const std::map<uint32_t, std::u16string>* strings = nullptr;

  // String `id`, empty when there is none.
  std::u16string Text(uint32_t id) const;
};

// The caption a control's window carries in the template: OK, Cancel and Help
// by their identifiers; a radio button its option's text; a check box, group,
// label or push button the words of its symbol ("QPD_IDC_FINISH_CHOICE_STAPLE"
// reads "Staple"); empty for the controls that show a value or a picture.
std::u16string DlgControlCaption(const ControlRecord& control, const GridTexts& texts);

// A symbol name of the control table in words, its prefixes and kind dropped.
std::u16string DlgSymbolWords(std::string_view name);

// The extent of `text` in the font dialog controls are drawn with.
SIZE DlgMeasureText(std::u16string_view text);

// Fills `out` with a template of the dialog's controls (style `style`, the
// dialog's name in words as caption). False for a null dialog or when memory
// ran out (`out` is then empty).
bool DlgMakeGridTemplate(const DialogRecord* dialog, DWORD style, VxDialogTemplate* out,
                         const GridTexts& texts = {});
