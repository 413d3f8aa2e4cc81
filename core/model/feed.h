// Tray matching, the finisher families' paper lists and the forced feed
// direction: which orientation the paper must be loaded in so the chosen staple
// or punch position can be made. (The printed sheet's orientation,
// RuleIsPrintPaperLandscape, lives with the option maps in item-option.h.)
//
// Tray codes: 1 tray 1, 3 tray 2, 2 tray 3, 256 tray 4, 261-263 trays 5-7, 11
// large-capacity tray, 4 manual or multi-purpose tray, 286 cover feeder, 7
// automatic selection. Orientation bits: 0 portrait feed, 1 landscape feed.
// Paper codes are signed 16-bit; a tray's paper is compared as unsigned 16-bit,
// so a code of -1 never matches.
#pragma once

#include <cstdint>

struct DriverContext;

// Paper codes of the lists.
inline constexpr uint16_t kPaperDLT = 3;
inline constexpr uint16_t kPaperLegal = 5;
inline constexpr uint16_t kPaperHLT = 6;
inline constexpr uint16_t kPaperExecutive = 7;
inline constexpr uint16_t kPaperA5 = 11;
inline constexpr uint16_t kPaperB4 = 12;
inline constexpr uint16_t kPaperB5 = 13;
inline constexpr uint16_t kPaperFolio = 14;
inline constexpr uint16_t kPaper16K = 93;
inline constexpr uint16_t kPaperCustomInput = 256;
inline constexpr uint16_t kPaperCustomPrint = 448;
inline constexpr uint16_t kPaperFreeSize = 449;
inline constexpr uint16_t kPaperA3Wide = 512;
inline constexpr uint16_t kPaperFoolscap = 513;
inline constexpr uint16_t kPaperF = 514;
inline constexpr uint16_t kPaper8K = 517;

// Tray codes.
inline constexpr uint32_t kTray1 = 1, kTray2 = 3, kTray3 = 2, kTray4 = 256, kTray5 = 261, kTray6 = 262,
                          kTray7 = 263, kTrayLct = 11, kTrayManual = 4, kTrayCover = 286, kTrayAuto = 7;

// Paper classes, 1 or 0: custom (256, 384-393, 448, 449), free size (384-393,
// 449), never fed in landscape (A3, B4, Legal, DLT, F, Foolscap, Folio, 8K, A3
// wide).
int PaperIsCustomClass(DriverContext* ctx, uint32_t code);
int PaperIsFreeSizeClass(DriverContext* ctx, uint32_t code);
int PaperIsLargeNoLandFeed(DriverContext* ctx, uint32_t code);

// 1 when tray `tray` holds `paper` loaded with orientation bit `orient`
// (automatic selection: some unlocked tray does).
int TrayHoldsPaper(DriverContext* ctx, uint32_t tray, uint32_t paper, uint32_t orient);
// The same in either orientation.
int TrayHasPaper(DriverContext* ctx, uint32_t tray, uint32_t paper);
// How the selected source (dmDefaultSource) can feed `paper`: bit 0 portrait,
// bit 1 landscape; 0 none.
uint32_t TrayGetFeedMask(DriverContext* ctx, uint32_t paper);
// Outputs: the tray's paper code and orientation bit, for a tray code it knows;
// both left untouched otherwise (callers preset -1). 1 when filled.
int TrayGetPaperAndOrient(DriverContext* ctx, uint32_t tray, int16_t* paper, int32_t* orient);
// TrayHoldsPaper for the selected source; the "same paper" form counts an
// automatic source as tray 1 on machines without automatic tray selection.
int SourceTrayHoldsPaper(DriverContext* ctx, uint32_t paper, uint32_t orient);
int SourceTrayHoldsSamePaper(DriverContext* ctx, uint32_t paper, uint32_t orient);

// The paper lists of a finisher family (FinFamily of getters.h): base
// (`extended` 0) or extended for feeding and punching (1). 1 when listed.
int FinIsPaperInList(DriverContext* ctx, int family, uint32_t paper, int extended);
// 1 when the paper is in the family's edge list (too short an edge for three
// or four holes); families without one list nothing.
int FinIsPaperInEdgeList(DriverContext* ctx, int family, uint32_t paper);

// Forced feed values.
inline constexpr uint16_t kFeedAny = 0, kFeedPort = 1, kFeedLand = 2, kFeedEither = 3;
// The orientation the first installed finisher family needs for the output
// paper and the chosen punch and staple positions: 0-3.
uint16_t RuleGetForcedFeed(DriverContext* ctx);
int RuleIsForceFeedPort(DriverContext* ctx);
int RuleIsForceFeedLand(DriverContext* ctx);
