// The message table: the message boxes the rules can raise, by key, with the
// number of their text in the language library and their name.
#include <iterator>

#include "tables/name-tables.h"

namespace {

// clang-format off
const MessageEntry kMessageRows[] = {
    {419,   235, "QPD_ScaleIllegalMessage", 0},
    {420, 10003, "QPD_ProofUserIDNullMessage", 0},
    {421, 10004, "QPD_SecurityUserIDNullMessage", 0},
    {422, 10005, "QPD_SecurityPasswordNullMessage", 0},
    {423,   239, "QPD_CopiesIllegalMessage", 0},
    {424, 10008, "QPD_DeviceNotExistMessage", 0},
    {425, 10010, "QPD_MargeIllegalMessage", 0},
    {426, 10019, "QPD_DuplexOnMessage", 0},
    {427, 10021, "QPD_MarginIllegalMessage", 0},
    {428, 10016, "QPD_MenteDelMessage", 0},
    {429, 10029, "QPD_StampDelMessage", 0},
    {430, 10030, "QPD_StampBuffNullMessage", 0},
    {431, 10031, "QPD_PresetSaveMessage", 0},
    {432, 10033, "QPD_UserSaveMessage", 0},
    {433, 10022, "QPD_FreeSizeIllegalMessage", 0},
    {434, 10036, "QPD_UserCodeOnNullMessage", 0},
    {435, 10037, "QPD_UserCodeServerOnNullMessage", 0},
    {436, 10002, "QPD_PrintSizeIllegalMessage", 0},
    {437, 10013, "QPD_ProofMarkMessage", 0},
    {438, 10044, "QPD_ResolutionSizeOverMessage", 0},
    {439, 10048, "QPD_PrintTypePasswordMessage", 0},
    {440, 10046, "QPD_CoverMessage", 0},
    {441, 10047, "QPD_MarkMessage", 0},
    {442, 10057, "QPD_SecurityMarkMessage", 0},
    {443, 10055, "QPD_NupOnMessage", 0},
    {444, 10061, "QPD_OverlayBuffNullMessage", 0},
    {445, 10058, "QPD_OverlayStampMessage", 0},
    {446, 10059, "QPD_OverlayIllegalMessage", 0},
    {447, 10062, "QPD_OverlaySaveBuffNuffMessage", 0},
    {448, 10007, "QPD_StoredUserCodeNullMessage", 0},
    {449, 10018, "QPD_StaplePunchOffMessage", 0},
    {450, 10011, "QPD_StoredIllegalMessage", 0},
    {451, 10038, "QPD_MediaTypeManualOnlyMessage", 0},
    {452, 10069, "QPD_ChapterNoMessage", 0},
    {453, 10081, "QPD_ReverseCoverMessage", 0},
    {454, 10070, "QPD_ChapterMessage", 0},
    {455, 10063, "QPD_ChapterDuplexMessage", 0},
    {456, 10075, "QPD_StoredFreeSizeMessage", 0},
    {457, 10080, "QPD_DuplexSetMessage", 0},
    {458, 10083, "QPD_PostcardMessage", 0},
    {459, 12003, "QPD_StaplePunchFoldOnMessage", 0},
    {460, 12004, "QPD_FoldNotSupportMediaTypeMessage", 0},
    {461, 12007, "QPD_StoredNormalPrintMessage", 0},
    {462, 12009, "QPD_CancelTonerSaveMessage", 0},
    {463, 12011, "QPD_CopyProtectCharNULLCopyGuardNotSetMessage", 0},
    {464, 12008, "QPD_CancelCopyProtectMessage", 0},
    {465, 12006, "QPD_MasterPrintMessage", 0},
    {466, 12015, "QPD_AuthenticationUserNullMessage", 0},
    {467, 12016, "QPD_AuthenticationPasswordNullMessage", 0},
    {468, 12017, "QPD_PrintTypePassword2Message", 0},
    {469, 12002, "QPD_ChangePaperTypeMessage", 0},
    {470, 12024, "QPD_ImgFormNumberIllegalMessage", 0},
    {471, 12028, "QPD_ImgFormNameIllegalMessage", 0},
    {472, 12025, "QPD_HoldUserIDNullMessage", 0},
    {473, 12026, "QPD_SaveUserIDNullMessage", 0},
    {474, 12031, "QPD_PrnSaveUserIDNullMessage", 0},
    {475, 12038, "QPD_HoldMarkMessage", 0},
    {476, 12039, "QPD_SaveMarkMessage", 0},
    {477, 12040, "QPD_PrnSaveMarkMessage", 0},
    {478, 10205, "QPD_LockPaperSizeFreeMessage", 0},
    {479, 12032, "QPD_LimitDlgOpenMessage", 0},
    {480, 12048, "QPD_CopyProtectNoSetMessage", 0},
    {481, 12053, "QPD_OriginalPageOnMessage", 0},
    {482, 12052, "QPD_ResoLockOn1200Message", 0},
    {483, 12054, "QPD_ResoLockOn1200LTMessage", 0},
};
// clang-format on

static_assert(std::size(kMessageRows) == kMessageCount);

}  // namespace

// Keys run from 419 to 483 without a gap, so a key's row is key - 419: key 438 is row 19, string
// 10044. String numbers follow no such order (key 432 has 10033, key 433 has 10022), so they can't
// be derived from the key. The number after the last key, 484, is kDialogSymbolBase. A new row
// needs kMessageCount raised with it, or the static_assert above stops the build. The extern
// declaration in name-tables.h gives this const object external linkage; without that include it
// would be local to this unit.
const TableHeader<MessageEntry> kMessageTable = {static_cast<int16_t>(std::size(kMessageRows)), kMessageRows};
