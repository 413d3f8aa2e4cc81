// The text senders: a string as characters in the selected font (one string
// command, or one command a character), or every glyph as its outline.
//
// Every count a command carries is bounded: a string command holds at most
// kTextStringMaxGlyphs characters, so a longer string goes character by
// character.
#pragma once

#include <cstdint>

#include "graphics/text/text-font.h"
#include "platform/engine-text.h"

struct PhysicalDevice;

// The characters one string command carries (its count is 16 bits).
inline constexpr uint32_t kTextStringMaxGlyphs = 0xFFFF;

// Font kind 2: one string command when the glyphs lie on a straight line at
// advances that fit 16 bits, else one command a character. False when the
// string cannot be read or a command cannot be written.
bool TextSendCharacters(PhysicalDevice* pdev, FONTOBJ* pfo, STROBJ* pstro, const TextMetrics& metrics,
                        const TextFontRecord& record);
// One character command per glyph, its cell moved from the glyph's position
// on the baseline by the ascent towards the top of the turned cell. positions
// (count of them) from the caller, or null: enumerated from the string.
bool TextSendCharactersPlaced(PhysicalDevice* pdev, STROBJ* pstro, const TextMetrics& metrics,
                              const TextFontRecord& record, const POINTL* positions, uint32_t count);
// Font kind 4: one character command with its outline per glyph with ink.
// False when the engine gives no outline or a command cannot be written.
bool TextSendOutlines(PhysicalDevice* pdev, FONTOBJ* pfo, STROBJ* pstro);
