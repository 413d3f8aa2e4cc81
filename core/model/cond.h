// Condition items: values a rule reads by item number (743-934) that are never
// stored but computed from the current settings each time they are read. They
// answer whether the installed finisher can staple or punch the paper from the
// tray that feeds it, whether a tray holds the paper, whether a cover tray holds
// the main tray's paper, whether the folding unit can fold it, and whether the
// administrator's locked defaults switch copy protection or toner save on.
//
// Invariants: every answer is 0 or 1; nothing is kept between calls; nothing is
// written except by item 855, whose resolution limit re-synchronises the
// resolution items and the paper geometry.
#pragma once

#include <cstddef>
#include <cstdint>

struct DriverContext;

inline constexpr uint32_t kCondItemFirst = 743;
inline constexpr uint32_t kCondItemLast = 934;

// The value of condition item `item` for the context's current settings: 0 or
// 1. Items without a routine (and a null context) give 0 without reading.
int32_t RuleEvalConditionItem(DriverContext* ctx, uint16_t item);

// 1 when `item` has a routine.
int CondHasRoutine(uint32_t item);
// What the item answers, e.g. "Fin50PortSet" or "SameSizeTray1", into a buffer
// of `capacity` bytes (terminated); "" for an item without a routine.
void CondItemLabel(uint32_t item, char* buffer, size_t capacity);

// Fold class (1, 2, 3; 0 none) of a paper in the table of the machine the
// settings name (qdmMachineID, item 35).
uint32_t FoldGetPaperClass(DriverContext* ctx, uint32_t paper);
// 1 when the folding unit can fold the output paper on sheet side `side`
// (1 right or left, 0 bottom).
int FoldIsPossible(DriverContext* ctx, uint32_t side);
