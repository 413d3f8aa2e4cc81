// Small steps the feature modules and their neighbours share: finisher and
// one-step-tray values from the device's option codes, settings derived from
// others (balance macro, driver-type text), the custom size's unit
// conversions, chapter limits and work items, model and rule shortcuts by
// symbol, the print-notification settings, the collate test and the default
// header/footer font.
#pragma once

#include <cstdint>

#include "core/model/context.h"
#include "core/model/model-records.h"

// Bit 15 of the static feature bitmap; off in this build.
int BuildHasAltTrayLimits();

// ---- device options (helpers-device.cpp)

// Turns the generic finisher bits (10102, 10083, 10084) the device reported
// into the variant bits of `code` (0 no punch, 132-134, 137, 138, 142); nothing
// while the language item (169) is 0.
void FinisherAutoSelect(uint32_t code, DriverContext* ctx);
// Item 10110 from the one-step tray codes (105, 30 -> 1; 106 -> 2), counted.
void BidiCountOneStepOptions(uint32_t item, uint32_t code, uint32_t* counter, DriverContext* ctx);
void BidiSetItemValue(uint32_t code, uint32_t item, uint64_t value, DriverContext* ctx);

// ---- derived settings, units, symbols (helpers.cpp)

// Item 178 := 17 for qualities 200, 300, 400 and 600, else 18, unless the
// resolution is locked (item 10425) or a user macro is in use (item 176).
void BalanceMacroSelect(DriverContext* ctx, uint32_t quality);
// Item 10274 := the driver-type code text of item 242.
void DmSetDriverTypeText(DriverContext* ctx);
// Items 1503-1534; 0 for any other id.
uint64_t DmGetCustomFuncFlag(DriverContext* ctx, uint32_t item);
// True when sorting (item 119) allows more than one value, or one non-zero one.
int CmdIsCollateAvailable(DriverContext* ctx);
// True while the display unit is inch and the paper is the custom size (256).
int CustomSizeIsInchEdit(DriverContext* ctx);
// 1/100 inch -> 1/10 mm, rounded up so that converting back never falls short.
uint32_t UnitInchToMm(uint32_t v);
// 1/10 mm -> 1/100 inch, truncated.
uint32_t UnitMmToInch(uint32_t v);
// Items 1014 and 1015 from "ChapterMax" and "ChapterTrayMax" (default: the
// model's own limits, 0 without them).
void ChapterReadLimits(DriverContext* ctx);
// Raises event 12 with its slot preset to 1; the slot's value (1 when no
// module answers).
uint32_t StoreEnsureWorkItems(DriverContext* ctx);
// The work-area items saved in ini mode (module 4 lets only the chapter items
// through). StoreSaveArea's result.
int StoreSaveWorkItemsToIni(DriverContext* ctx);
ModelNode* ModelGetSymbolNode(DriverContext* ctx, int16_t symbol);
// The option after `option` of a pick-one or pick-many node, else null.
const ModelOption* ModelNextListOption(const ModelNode* node, const ModelOption* option);
// 0 for symbol 0 or a symbol without a node; else the node's own hide test.
int32_t RuleIsSymbolHidden(DriverContext* ctx, int16_t symbol);
// "ＭＳ Ｐゴシック" with the Japanese language library, else "Arial", into a
// buffer of `capacity` characters (terminated).
void ResGetDefaultFontName(DriverContext* ctx, WCHAR* buffer, uint32_t capacity);
// Text items whose stored empty value counts as empty (524, 1141).
bool StoreIsBlankableTextItem(uint32_t item);

// ---- print notification (helpers-notify.cpp)

// The notification library's file name in the system folder.
inline constexpr const WCHAR* kNotifyLibrary = u"ZEZEDar.dll";
// Items 562 and 563 from the library's capability word and, unless flags bit
// 0 is set, items 530 and 531 from its value word. A missing library or entry,
// or a failed capability call, sets 562 and 563 to 0.
void NotifyLoadSettings(DriverContext* ctx, uint32_t flags);
