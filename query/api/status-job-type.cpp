// Status 10, the job type with the user ID, passwords, names and files each
// job type needs, and status 26, the user ID alone.
//
// Texts of the caller's struct are narrow, in fixed fields; a field the job
// type reads must end within its bytes. Names and files may not carry control
// characters, which would end a line of the job's commands or of the settings
// ini.
#include <cstring>
#include <string_view>

#include "core/model/item.h"
#include "core/model/item-text.h"
#include "core/model/model-statements.h"
#include "core/settings/paper-geometry.h"
#include "core/settings/paths.h"
#include "core/settings/store.h"
#include "query/api/caps-dispatch.h"
#include "query/api/session.h"
#include "query/api/status-handlers.h"
#include "query/api/status-job-type.h"
#include "query/api/value-checks.h"
#include "query/include/voxtdrv.h"
#include "tables/item-ids.h"

namespace {

constexpr uint32_t kTypeAt = 4;
constexpr uint32_t kFlagsAt = 8;
constexpr uint32_t kSharedAt = 480;
constexpr int32_t kUserIdStructSize = VOXTDRV_JOB_TYPE_SIZE_V1;
constexpr int32_t kErrorStructVersion = 6;
constexpr int32_t kErrorBadCharacters = 11;
// The password length that struct version 1 cannot carry.
constexpr uint32_t kLongPasswords = 8;
// The stored-print alert of a custom paper size.
constexpr uint32_t kStoredFreeSizeMessage = 10075;

// A narrow text field of the struct: offset and bytes (terminator included).
struct Field {
  uint16_t at;
  uint16_t bytes;
};
#define JOB_FIELD(name) Field{offsetof(VOXTDRV_JOB_TYPE_VALUE, name), sizeof(VOXTDRV_JOB_TYPE_VALUE::name)}
constexpr Field kUserId = JOB_FIELD(userId);
constexpr Field kJobPassword = JOB_FIELD(jobPassword);
constexpr Field kStoredPassword = JOB_FIELD(storedPassword);
constexpr Field kOwner = JOB_FIELD(ownerName);
constexpr Field kDocument = JOB_FIELD(documentName);
constexpr Field kMergeFile = JOB_FIELD(mergeFileName);
constexpr Field kOverlayFile = JOB_FIELD(overlayPath);
constexpr Field kJobPassword8 = JOB_FIELD(jobPassword8);
constexpr Field kStoredPassword8 = JOB_FIELD(storedPassword8);
constexpr Field kHoldDocument = JOB_FIELD(holdDocument);
constexpr Field kSaveDocument = JOB_FIELD(saveDocument);
constexpr Field kSavePassword = JOB_FIELD(savePassword);
constexpr Field kPrintSaveDocument = JOB_FIELD(printSaveDocument);
constexpr Field kPrintSavePassword = JOB_FIELD(printSavePassword);
#undef JOB_FIELD

// The caller's text in a field, copied with its terminator; not whole when
// the field holds no terminator.
class FieldText {
 public:
  FieldText(const void* value, Field f) {
    const char* p = static_cast<const char*>(value) + f.at;
    const void* end = std::memchr(p, 0, f.bytes);
    whole_ = end != nullptr;
    length_ = whole_ ? static_cast<size_t>(static_cast<const char*>(end) - p) : f.bytes;
    std::memcpy(text_, p, length_);
    text_[length_] = 0;
  }
  ~FieldText() { std::memset(text_, 0, sizeof text_); }  // may be a password
  FieldText(const FieldText&) = delete;
  FieldText& operator=(const FieldText&) = delete;
  bool whole() const { return whole_; }
  bool empty() const { return length_ == 0; }
  size_t length() const { return length_; }
  const char* c_str() const { return text_; }

 private:
  char text_[kApiPathMax + 1];
  size_t length_;
  bool whole_;
};

// Which test a field failed: none, a refusal (last error 7) or characters
// not allowed (11).
enum Verdict { kPass = 0, kRefused = 7, kBadCharacters = kErrorBadCharacters };

bool HasControlByte(const FieldText& t) {
  for (size_t i = 0; i < t.length(); ++i)
    if (static_cast<unsigned char>(t.c_str()[i]) < 0x20) return true;
  return false;
}

// The four digits of a short password.
bool FourDigits(const FieldText& t) { return t.whole() && t.length() == 4 && SysIsAllDigits(t.c_str()); }
// 4 to 8 digits; not more than 4 on a printer of 4-digit passwords.
bool LongPassword(const FieldText& t, uint32_t passwordLength) {
  size_t most = passwordLength == 4 ? 4 : 8;
  return t.whole() && t.length() >= 4 && t.length() <= most && SysIsAllDigits(t.c_str());
}
// A name that goes into the job's commands: no double quote, no control
// character.
bool CleanName(const FieldText& t) { return t.whole() && !ApiHasChar(t.c_str(), '"') && !HasControlByte(t); }

// The item's narrow text (empty without a field).
std::string_view ItemNarrow(DriverContext* ctx, uint32_t item) {
  const ItemRecord* r = ItemFindById(ctx, item);
  const BYTE* p = r && ItemTypeIsNarrowText(ItemGetType(r)) ? ItemGetFieldPtr(ctx, r) : nullptr;
  if (!p) return {};
  auto* s = reinterpret_cast<const char*>(p);
  return {s, strnlen(s, ItemGetSize(r))};
}

// The item's text into a field of the struct when it has 1 to `most`
// characters; 1 when copied.
bool CopyItemText(DriverContext* ctx, uint32_t item, size_t most, void* value, Field f) {
  std::string_view text = ItemNarrow(ctx, item);
  if (text.empty() || text.size() > most || text.size() >= f.bytes) return false;
  char* out = static_cast<char*>(value) + f.at;
  std::memcpy(out, text.data(), text.size());
  out[text.size()] = 0;
  return true;
}

// A password item into the 4-digit field when it fits there and the read
// has that field, else into the 8-digit field when the read has that one.
void CopyPassword(DriverContext* ctx, uint32_t item, bool shortField, bool longField, void* value, Field shortAt,
                  Field longAt) {
  if (shortField && CopyItemText(ctx, item, 4, value, shortAt)) return;
  if (longField) CopyItemText(ctx, item, 8, value, longAt);
}

// The caller's text into the item, then into the job-information store
// (bit 0: no store).
void WriteText(DriverContext* ctx, uint32_t item, const FieldText& t, uint32_t storeBit) {
  ItemRecord* r = ItemFindById(ctx, item);
  if (!r) return;
  ItemWriteNarrowText(ctx, r, t.c_str(), t.length());
  if (storeBit) ApiStoreCredential(ctx, storeBit);
}

// The item's value into the settings ini.
void WriteToIni(DriverContext* ctx, uint32_t item) {
  if (ItemRecord* r = ItemFindById(ctx, item)) StoreWriteItem(ctx->printer, ctx, r, IniGetSettingsPath(ctx));
}

// What a change asks for.
struct Request {
  const void* value;
  uint32_t type;
  uint32_t flags;
  uint32_t passwordLength;
  bool Has(uint32_t flag) const { return (flags & flag) != 0; }
};

// Flags a struct version carries: version 1 up to 0x40, version 2 up to
// 0x100, any other version all of them.
uint32_t FlagsOfVersion(uint32_t flags, uint32_t version) {
  if (version == 1) return flags & (VOXTDRV_JOB_PASSWORD_8 - 1);
  if (version == 2) return flags & (VOXTDRV_JOB_HOLD_DOCUMENT - 1);
  return flags;
}

// A user ID the job cannot go without: given (not empty, letters and digits,
// else `notAlphanumeric`), or held by the store.
Verdict UserIdRequired(DriverContext* ctx, const Request& r, Verdict notAlphanumeric) {
  if (!r.Has(VOXTDRV_JOB_USER_ID)) {
    ApiLoadCredentials(ctx, kCredUserId);
    return ItemNarrow(ctx, kItemQdmUserID).empty() ? kRefused : kPass;
  }
  FieldText id(r.value, kUserId);
  if (!id.whole() || id.empty()) return kRefused;
  return ApiIsAlphanumeric(id.c_str()) ? kPass : notAlphanumeric;
}

// A user ID the job may go without.
Verdict UserIdOptional(const Request& r) {
  if (!r.Has(VOXTDRV_JOB_USER_ID)) return kPass;
  FieldText id(r.value, kUserId);
  return id.whole() && ApiIsAlphanumeric(id.c_str()) ? kPass : kRefused;
}

// Locked print: a user ID and a job password, given or stored. Given in both
// forms, both must pass (the 8-digit one is written last, so it is what the
// job uses).
Verdict CheckLocked(DriverContext* ctx, const Request& r) {
  if (Verdict v = UserIdRequired(ctx, r, kRefused)) return v;
  bool shortForm = r.Has(VOXTDRV_JOB_PASSWORD), longForm = r.Has(VOXTDRV_JOB_PASSWORD_8);
  if (shortForm && !FourDigits(FieldText(r.value, kJobPassword))) return kRefused;
  if (longForm && !LongPassword(FieldText(r.value, kJobPassword8), r.passwordLength)) return kRefused;
  if (shortForm || longForm) return kPass;
  ApiLoadCredentials(ctx, kCredJobPassword);
  return ItemNarrow(ctx, kItemQdmJOBPassword).size() >= 4 ? kPass : kRefused;
}

// Stored print: an empty stored-job password clears it.
Verdict CheckStored(const Request& r) {
  if (Verdict v = UserIdOptional(r)) return v;
  if (r.Has(VOXTDRV_JOB_STORED_PASSWORD)) {
    FieldText pw(r.value, kStoredPassword);
    if (!pw.whole() || !(pw.empty() || FourDigits(pw))) return kRefused;
  }
  if (r.Has(VOXTDRV_JOB_STORED_PASSWORD_8)) {
    FieldText pw(r.value, kStoredPassword8);
    if (!pw.whole() || !(pw.empty() || LongPassword(pw, r.passwordLength))) return kRefused;
  }
  if (r.Has(VOXTDRV_JOB_OWNER) && !CleanName(FieldText(r.value, kOwner))) return kRefused;
  if (r.Has(VOXTDRV_JOB_DOCUMENT) && !CleanName(FieldText(r.value, kDocument))) return kRefused;
  return kPass;
}

// The flags of the jobs the printer keeps: hold, save, print and save.
struct KeptJobFlags {
  uint32_t document, password, shared;
};

// Hold, save and print and save: a user ID; a document name and (save, print
// and save) a password of 4 to 8 digits; the shared-print-data setting only
// where the printer offers it (else the flag is dropped).
Verdict CheckKept(DriverContext* ctx, Request& r, KeptJobFlags f) {
  if (Verdict v = UserIdRequired(ctx, r, kBadCharacters)) return v;
  if (r.Has(f.document)) {
    FieldText name(r.value, kDocument);
    if (!name.whole()) return kRefused;
    if (!CleanName(name)) return kBadCharacters;
  }
  if (f.password && r.Has(f.password)) {
    FieldText pw(r.value, kStoredPassword8);
    if (!pw.whole() || (!pw.empty() && (pw.length() < 4 || pw.length() > 8))) return kRefused;
    if (!SysIsAllDigits(pw.c_str())) return kBadCharacters;
  }
  if (f.shared && r.Has(f.shared)) {
    if (!ApiIsOptionUsable(ctx, kItemQdmSharedPrnData, 0, kUsableNotHidden | kUsableNotDisabled))
      r.flags &= ~f.shared;
    else if (!ApiValueAllowed(ctx, kItemQdmSharedPrnData, ApiValueWord(r.value, kSharedAt)))
      return kRefused;
  }
  return kPass;
}

constexpr KeptJobFlags kHoldFlags{VOXTDRV_JOB_HOLD_DOCUMENT, 0, 0};
constexpr KeptJobFlags kSaveFlags{VOXTDRV_JOB_SAVE_DOCUMENT, VOXTDRV_JOB_SAVE_PASSWORD, VOXTDRV_JOB_SHARED_DATA};
constexpr KeptJobFlags kPrintSaveFlags{VOXTDRV_JOB_PRINT_SAVE_DOCUMENT, VOXTDRV_JOB_PRINT_SAVE_PASSWORD,
                                       VOXTDRV_JOB_SHARED_DATA};

// The job type's own checks.
Verdict CheckJobType(DriverContext* ctx, Request& r) {
  switch (r.type) {
    case kJobNormal: return UserIdOptional(r);
    case kJobLocked: return CheckLocked(ctx, r);
    case kJobSample: return UserIdRequired(ctx, r, kRefused);
    case kJobStored: return CheckStored(r);
    case kJobFileMerge: {
      if (!r.Has(VOXTDRV_JOB_MERGE_FILE)) return kPass;
      FieldText file(r.value, kMergeFile);
      return file.whole() && ApiIsValidFileName(file.c_str()) && !HasControlByte(file) ? kPass : kRefused;
    }
    case kJobFormOverlay: {
      if (ItemGetValue(ctx, kItemQdmFuncSelectWaterMark) != 0) return kRefused;
      if (!r.Has(VOXTDRV_JOB_OVERLAY_FILE)) return ItemNarrow(ctx, kItemWdmOvlPath).empty() ? kRefused : kPass;
      FieldText file(r.value, kOverlayFile);
      return file.whole() && !file.empty() && ApiIsOutputFilePath(file.c_str()) && !HasControlByte(file) ? kPass
                                                                                                         : kRefused;
    }
    case kJobHold: return CheckKept(ctx, r, kHoldFlags);
    case kJobSave: return CheckKept(ctx, r, kSaveFlags);
    case kJobPrintAndSave: return CheckKept(ctx, r, kPrintSaveFlags);
    default: return kRefused;
  }
}

// A stored job whose paper (or output paper) is a custom size, while the
// model's stored-print alert for it is active.
bool StoredCustomPaperRefused(DriverContext* ctx) {
  auto out = static_cast<uint16_t>(ItemGetValue(ctx, kItemQdmOutPaperSize));
  auto paper = static_cast<uint16_t>(ItemGetValue(ctx, kItemDmPaperSize));
  bool custom = DmIsCustomPaperCode(out, ctx) || (DmIsAutoOutputPaper(out, ctx) && DmIsCustomPaperCode(paper, ctx));
  return custom && ApiProbeAlert(ctx, kItemQdmPrnMethod, kStoredFreeSizeMessage, kJobStored, 1);
}

// The field each flag writes to its item, and the store bit that follows.
// Every value that reaches an item also reaches the store, so the graphics
// driver (which reads the store at the start of a job) and a later read see
// the value just set.
struct JobWrite {
  uint32_t type;
  uint32_t flag;
  Field field;
  uint32_t item;
  uint32_t storeBit;
};
constexpr JobWrite kJobWrites[] = {
    {kJobNormal, VOXTDRV_JOB_USER_ID, kUserId, kItemQdmUserID, kCredUserId},
    {kJobSample, VOXTDRV_JOB_USER_ID, kUserId, kItemQdmUserID, kCredUserId},
    {kJobLocked, VOXTDRV_JOB_USER_ID, kUserId, kItemQdmUserID, kCredUserId},
    {kJobLocked, VOXTDRV_JOB_PASSWORD, kJobPassword, kItemQdmJOBPassword, kCredJobPassword},
    {kJobLocked, VOXTDRV_JOB_PASSWORD_8, kJobPassword8, kItemQdmJOBPassword, kCredJobPassword},
    {kJobStored, VOXTDRV_JOB_USER_ID, kUserId, kItemQdmUserID, kCredUserId},
    {kJobStored, VOXTDRV_JOB_STORED_PASSWORD, kStoredPassword, kItemQdmStoredPassword, kCredStoredPassword},
    {kJobStored, VOXTDRV_JOB_OWNER, kOwner, kItemQdmOwnerName, kCredOwner},
    {kJobStored, VOXTDRV_JOB_DOCUMENT, kDocument, kItemQdmDocumentName, kCredDocument},
    {kJobStored, VOXTDRV_JOB_STORED_PASSWORD_8, kStoredPassword8, kItemQdmStoredPassword, kCredStoredPassword},
    {kJobFileMerge, VOXTDRV_JOB_MERGE_FILE, kMergeFile, kItemQdmMergeFileName, 0},
    {kJobHold, VOXTDRV_JOB_USER_ID, kUserId, kItemQdmUserID, kCredUserId},
    {kJobHold, VOXTDRV_JOB_HOLD_DOCUMENT, kDocument, kItemQdmDocumentName, kCredDocument},
    {kJobSave, VOXTDRV_JOB_USER_ID, kUserId, kItemQdmUserID, kCredUserId},
    {kJobSave, VOXTDRV_JOB_SAVE_DOCUMENT, kDocument, kItemQdmDocumentName, kCredDocument},
    {kJobSave, VOXTDRV_JOB_SAVE_PASSWORD, kStoredPassword8, kItemQdmStoredPassword, kCredStoredPassword},
    {kJobPrintAndSave, VOXTDRV_JOB_USER_ID, kUserId, kItemQdmUserID, kCredUserId},
    {kJobPrintAndSave, VOXTDRV_JOB_PRINT_SAVE_DOCUMENT, kDocument, kItemQdmDocumentName, kCredDocument},
    {kJobPrintAndSave, VOXTDRV_JOB_PRINT_SAVE_PASSWORD, kStoredPassword8, kItemQdmStoredPassword,
     kCredStoredPassword},
};

void WriteJobValues(DriverContext* ctx, const Request& r, const char* overlayPath) {
  for (const JobWrite& w : kJobWrites)
    if (w.type == r.type && r.Has(w.flag)) WriteText(ctx, w.item, FieldText(r.value, w.field), w.storeBit);
  if (r.type == kJobFormOverlay && r.Has(VOXTDRV_JOB_OVERLAY_FILE)) {
    if (ItemRecord* rec = ItemFindById(ctx, kItemWdmOvlPath)) {
      ItemWriteNarrowText(ctx, rec, overlayPath, std::strlen(overlayPath));
      WriteToIni(ctx, kItemWdmOvlPath);
    }
  }
  if ((r.type == kJobSave || r.type == kJobPrintAndSave) && r.Has(VOXTDRV_JOB_SHARED_DATA)) {
    ItemSetValue(ctx, kItemQdmSharedPrnData, ApiValueWord(r.value, kSharedAt));
    WriteToIni(ctx, kItemQdmSharedPrnData);
  }
}

}  // namespace

uint32_t ApiPasswordLength(DriverContext* ctx) {
  int32_t n = ApiGetCaps(ctx, kCapsPasswordLength, nullptr);
  return n <= 0 ? 4 : static_cast<uint32_t>(n);
}

int32_t ApiSetJobType(DriverContext* ctx, uint32_t, void* value, uint8_t*, int32_t) {
  if (!value) return -1;
  const uint32_t version = ApiValueWord(value, 0);
  if (ApiGateStructVersion(ctx, VOXTDRV_STATUS_JOB_TYPE, version, false) < 0) return -1;
  Request r{value, ApiValueWord(value, kTypeAt), 0, ApiPasswordLength(ctx)};
  if (version == 1 && r.passwordLength == kLongPasswords) return ApiSetLastError(ctx, kErrorStructVersion), -1;
  if (!ApiValueAllowed(ctx, kItemQdmPrnMethod, r.type)) return -1;
  if (r.type == kJobStored && StoredCustomPaperRefused(ctx)) return -1;
  r.flags = FlagsOfVersion(ApiValueWord(value, kFlagsAt), version);
  if (Verdict v = CheckJobType(ctx, r)) {
    if (v == kBadCharacters) ApiSetLastError(ctx, kErrorBadCharacters);
    return -1;
  }
  char overlayPath[kApiPathMax + 1] = {};
  if (r.type == kJobFormOverlay && r.Has(VOXTDRV_JOB_OVERLAY_FILE) &&
      !ApiProbeOutputFile(FieldText(value, kOverlayFile).c_str(), overlayPath))
    return -1;
  ItemSetValue(ctx, kItemQdmPrnMethod, r.type);
  WriteToIni(ctx, kItemQdmPrnMethod);
  WriteJobValues(ctx, r, overlayPath);
  return 1;
}

int32_t ApiVerifyJobType(DriverContext* ctx, uint32_t, void* value, uint8_t*, int32_t) {
  return value && ApiItemHolds(ctx, kItemQdmPrnMethod, value, kTypeAt) ? 1 : -1;
}

int32_t ApiGetJobType(DriverContext* ctx, uint32_t, void* value, uint32_t version) {
  const int32_t size = ApiGateStructVersion(ctx, VOXTDRV_STATUS_JOB_TYPE, version, true);
  if (size < 0) return -1;
  if (version == 1 && ApiPasswordLength(ctx) == kLongPasswords) return ApiSetLastError(ctx, kErrorStructVersion), -1;
  if (!value) return size;
  // Another program may have changed these meanwhile.
  for (uint32_t item : {kItemQdmPrnMethod, kItemQdmSharedPrnData})
    if (ItemRecord* r = ItemFindById(ctx, item)) StoreReadItemIni(ctx, r, IniGetSettingsPath(ctx), nullptr, nullptr);

  uint32_t flags = version == 1 ? 0x7F : 0x1F9;
  if (version >= 3) flags |= 0x7E00;
  ApiSetValueWord(value, kTypeAt, ItemGetValue(ctx, kItemQdmPrnMethod));
  ApiSetValueWord(value, kFlagsAt, flags);
  const Field last = version == 1 ? kOverlayFile : version == 2 ? kStoredPassword8 : kPrintSavePassword;
  std::memset(static_cast<BYTE*>(value) + kUserId.at, 0, last.at + last.bytes - kUserId.at);

  ApiLoadCredentials(ctx, kCredUserId | kCredJobPassword | kCredStoredPassword | kCredOwner | kCredDocument);
  CopyItemText(ctx, kItemQdmUserID, 8, value, kUserId);
  CopyPassword(ctx, kItemQdmJOBPassword, flags & VOXTDRV_JOB_PASSWORD, flags & VOXTDRV_JOB_PASSWORD_8, value,
               kJobPassword, kJobPassword8);
  CopyPassword(ctx, kItemQdmStoredPassword, flags & VOXTDRV_JOB_STORED_PASSWORD, flags & VOXTDRV_JOB_STORED_PASSWORD_8,
               value, kStoredPassword, kStoredPassword8);
  CopyItemText(ctx, kItemQdmOwnerName, 16, value, kOwner);
  CopyItemText(ctx, kItemQdmDocumentName, 16, value, kDocument);
  CopyItemText(ctx, kItemQdmMergeFileName, 64, value, kMergeFile);
  CopyItemText(ctx, kItemWdmOvlPath, kApiPathMax - 1, value, kOverlayFile);
  if (version >= 3) {
    for (Field f : {kHoldDocument, kSaveDocument, kPrintSaveDocument}) CopyItemText(ctx, kItemQdmDocumentName, 16, value, f);
    for (Field f : {kSavePassword, kPrintSavePassword}) CopyItemText(ctx, kItemQdmStoredPassword, 8, value, f);
    ApiSetValueWord(value, kSharedAt, ItemGetValue(ctx, kItemQdmSharedPrnData));
  }
  return size;
}

int32_t ApiSetUserId(DriverContext* ctx, uint32_t, void* value, uint8_t*, int32_t) {
  if (!value) return -1;
  FieldText id(value, kUserId);
  if (!id.whole() || !ApiIsAlphanumeric(id.c_str())) return -1;
  uint64_t type = ItemGetValue(ctx, kItemQdmPrnMethod);
  if (id.empty() && (type == kJobLocked || type == kJobSample)) return -1;
  WriteText(ctx, kItemQdmUserID, id, kCredUserId);
  return 1;
}

int32_t ApiGetUserId(DriverContext* ctx, uint32_t, void* value, uint32_t) {
  if (!value) return kUserIdStructSize;
  ApiSetValueWord(value, kFlagsAt, 0);
  std::memset(static_cast<BYTE*>(value) + kUserId.at, 0, kUserId.bytes);
  ApiLoadCredentials(ctx, kCredUserId);
  if (CopyItemText(ctx, kItemQdmUserID, 8, value, kUserId)) ApiSetValueWord(value, kFlagsAt, 1);
  return kUserIdStructSize;
}
