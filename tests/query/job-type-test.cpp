// The job type (10), the user ID (26) and the job actions (29-33): the C
// program drives them through the exports on printers of 4-digit and of
// 8-digit passwords; the linked library shows each job type's checks, what a
// change writes to the settings ini and the job-information store, and that
// no password reaches a file in the clear.
#include <cstring>
#include <filesystem>
#include <string>

#include "core/model/item.h"
#include "core/model/item-text.h"
#include "core/settings/jobinfo.h"
#include "handle-fixture.h"
#include "platform/registry.h"
#include "query/api/status-engine.h"
#include "query/api/status-handlers.h"
#include "query/api/status-job-type.h"
#include "tables/item-ids.h"

namespace voxt::test {
namespace {

void Replace(std::string& text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
}

// The sample model offering every job type, the locked-print and file-merge
// actions, the shared-print-data setting and the stored-print alert of a
// custom paper; with `passwordDigits` a password field of that length.
std::string JobModel(int passwordDigits) {
  std::string m = voxt::sample::ReadSampleModel();
  Replace(m, "*QPD_IDC_PRESET_CHOICE_PRINTTYPE IDS_PRINTTYPE_STORED: \"STORED\"\n",
          "*QPD_IDC_PRESET_CHOICE_PRINTTYPE IDS_PRINTTYPE_STORED: \"STORED\"\n"
          "*QPD_IDC_PRESET_CHOICE_PRINTTYPE IDS_PRINTTYPE_MARGE: \"MERGE\"\n"
          "*QPD_IDC_PRESET_CHOICE_PRINTTYPE IDS_PRINTTYPE_OVERLAY: \"OVERLAY\"\n"
          "*QPD_IDC_PRESET_CHOICE_PRINTTYPE IDS_PRINTTYPE_SAVE: \"SAVE\"\n"
          "*QPD_IDC_PRESET_CHOICE_PRINTTYPE IDS_PRINTTYPE_PRINT_AND_SAVE: \"PRINTSAVE\"\n");
  Replace(m, "*Judge 17=CopiesOutOfRange:",
          "*Judge 18=StoredJob: (QPD_IDC_PRESET_CHOICE_PRINTTYPE == IDS_PRINTTYPE_STORED)\n"
          "*Judge 17=CopiesOutOfRange:");
  Replace(m, "*Exclusive: {\n",
          "*Alert 5=StoredFreeSizeAlert: { { StoredJob QPD_StoredFreeSizeMessage MB_ICONSTOP MB_OK AlertAtOnce NULL } }\n"
          "*Exclusive: {\n"
          "  { QPD_IDC_PRESET_CHOICE_PRINTTYPE NULL NULL NULL StoredFreeSizeAlert NULL NULL NULL }\n");
  m += R"(
*OpenUI *QPD_IDC_ACTION_CHOICE_SECURITY: PickOne
*DefaultQPD_IDC_ACTION_CHOICE_SECURITY: BF_ACTION_SECURITY_OFF
*QPD_IDC_ACTION_CHOICE_SECURITY BF_ACTION_SECURITY_OFF: ""
*QPD_IDC_ACTION_CHOICE_SECURITY BF_ACTION_SECURITY_ON: ""
*CloseUI: *QPD_IDC_ACTION_CHOICE_SECURITY

*OpenUI *QPD_IDC_ACTION_CHOICE_MERGE: PickOne
*DefaultQPD_IDC_ACTION_CHOICE_MERGE: BF_ACTION_MARGE_OFF
*QPD_IDC_ACTION_CHOICE_MERGE BF_ACTION_MARGE_OFF: ""
*QPD_IDC_ACTION_CHOICE_MERGE BF_ACTION_MARGE_ON: ""
*CloseUI: *QPD_IDC_ACTION_CHOICE_MERGE

*OpenUI *QPD_IDC_PRINTTYPE_CHOICE_SHARED_PRNDATA: Boolean
*DefaultQPD_IDC_PRINTTYPE_CHOICE_SHARED_PRNDATA: False
*QPD_IDC_PRINTTYPE_CHOICE_SHARED_PRNDATA True: ""
*QPD_IDC_PRINTTYPE_CHOICE_SHARED_PRNDATA False: ""
*CloseUI: *QPD_IDC_PRINTTYPE_CHOICE_SHARED_PRNDATA
)";
  if (passwordDigits)
    m += "\n*OpenUI *QPD_IDC_PRINTTYPE_EDIT_PASSWORD: String\n*StringValue: " + std::to_string(passwordDigits) +
         " Numeric |Password\n*CloseUI: *QPD_IDC_PRINTTYPE_EDIT_PASSWORD\n";
  return m;
}

class JobTypes : public QueryHandleTest {
 protected:
  void PrepareModel() override {
    HANDLE h = voxt::sample::SetUpSamplePrinter(u"P1", u"VOXT Test Driver", JobModel(passwordDigits));
    ASSERT_NE(h, nullptr);
    ClosePrinter(h);
    Install("TAVZV64.so");
  }
  // A set through the engine: its answer; *error the last error after it.
  int32_t Set(uint32_t id, VOXTDRV_JOB_TYPE_VALUE& v, int32_t* error = nullptr) {
    ApiSetLastError(ctx, 0);
    int32_t answer = ApiSetStatus(ctx, id, &v, nullptr, 0);
    if (error) *error = LastError();
    return answer;
  }
  // The handler alone, with the printer open as the engine has it.
  int32_t Handler(VOXTDRV_JOB_TYPE_VALUE& v) {
    HANDLE printer = nullptr;
    EXPECT_TRUE(ApiReopenPrinter(ctx, &printer, nullptr));
    int32_t answer = ApiStatusRow(10)->set(ctx, 10, &v, nullptr, 0);
    ApiEndPrinterCall(ctx, printer);
    return answer;
  }
  std::string Text(uint32_t item) {
    WCHAR buf[600] = {};
    ItemReadText(ctx, ItemFindById(ctx, item), buf, 600);
    return VxWideToUtf8(VxView(buf));
  }
  // Every byte of the files under the root, for finding a secret in them.
  std::string AllFiles() {
    std::string all;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root.path()))
      if (e.is_regular_file()) all += ReadAll(e.path().string());
    return all;
  }
  // The C program's job-type scenario, with this test's handle closed.
  void RunJobTypeProgram() {
    ApiDisable(handle);
    handle = 0;
    int status = -1;
    std::string out = RunClient("jobtype", &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("jobtype ok\n"), std::string::npos) << out;
  }
  int passwordDigits = 0;
};

class LongPasswordJobTypes : public JobTypes {
 protected:
  void PrepareModel() override {
    passwordDigits = 8;
    JobTypes::PrepareModel();
  }
};

VOXTDRV_JOB_TYPE_VALUE Job(uint32_t version, uint32_t type, uint32_t flags) {
  VOXTDRV_JOB_TYPE_VALUE v{};
  v.version = version;
  v.jobType = type;
  v.flags = flags;
  return v;
}

TEST_F(JobTypes, ACProgramSetsJobTypesOnAPrinterOfFourDigitPasswords) {
  EXPECT_EQ(ApiPasswordLength(ctx), 4u);
  RunJobTypeProgram();
}

TEST_F(LongPasswordJobTypes, ACProgramSetsJobTypesOnAPrinterOfEightDigitPasswords) {
  EXPECT_EQ(ApiPasswordLength(ctx), 8u);
  RunJobTypeProgram();
}

// Each job type's checks: the answer and the last error.
struct CheckCase {
  const char* what;
  uint32_t version, type, flags;
  const char* userId;
  const char* shortPassword;  // +21 and +26 (0x2, 0x4)
  const char* longPassword;   // +390 and +399 (0x80, 0x100, 0x800, 0x2000)
  const char* name;           // +31 owner and +48 document
  int32_t answer, error;
};
const CheckCase kChecks[] = {
    {"normal, user ID with a blank", 3, kJobNormal, 0x1, "a b", "", "", "", -1, 7},
    {"normal, empty user ID", 3, kJobNormal, 0x1, "", "", "", "", 0, 0},
    {"sample, no user ID anywhere", 3, kJobSample, 0, "", "", "", "", -1, 7},
    {"locked, 5 digits on a 4-digit printer", 3, kJobLocked, 0x81, "u1", "", "12345", "", -1, 7},
    {"locked, both forms", 3, kJobLocked, 0x83, "u1", "1234", "5678", "", 0, 0},
    {"locked, both forms, the long one not digits", 3, kJobLocked, 0x83, "u1", "1234", "56x8", "", -1, 7},
    {"stored, 5 digits on a 4-digit printer", 3, kJobStored, 0x100, "", "", "12345", "", -1, 7},
    {"stored, 3 digits", 3, kJobStored, 0x4, "", "123", "", "", -1, 7},
    {"stored, owner with a quote", 3, kJobStored, 0x8, "", "", "", "a\"b", -1, 7},
    {"stored, document with a line break", 3, kJobStored, 0x10, "", "", "", "a\r\nb", -1, 7},
    {"stored, owner and document", 3, kJobStored, 0x18, "", "", "", "Report", 0, 0},
    {"hold, document with a quote", 3, kJobHold, 0x201, "u1", "", "", "a\"b", -1, 11},
    {"save, password of 3 digits", 3, kJobSave, 0x801, "u1", "", "123", "", -1, 7},
    {"save, password with letters", 3, kJobSave, 0x801, "u1", "", "12ab", "", -1, 11},
    {"save, password with letters, version 2 (no such flag)", 2, kJobSave, 0x801, "u1", "", "12ab", "", 0, 0},
    {"save, empty password", 3, kJobSave, 0x801, "u1", "", "", "", 0, 0},
    {"print and save, 8 digits", 3, kJobPrintAndSave, 0x2001, "u1", "", "12345678", "", 0, 0},
    {"type 4", 3, 4, 0, "", "", "", "", -1, 7},
    {"type 6", 3, 6, 0, "", "", "", "", -1, 7},
    {"type 11", 3, 11, 0, "", "", "", "", -1, 7},
};

TEST_F(JobTypes, EachJobTypeChecksItsFields) {
  for (const CheckCase& c : kChecks) {
    SCOPED_TRACE(c.what);
    VOXTDRV_JOB_TYPE_VALUE v = Job(c.version, c.type, c.flags);
    std::strcpy(v.userId, c.userId);
    std::strcpy(v.jobPassword, c.shortPassword);
    std::strcpy(v.storedPassword, c.shortPassword);
    std::strcpy(v.jobPassword8, c.longPassword);
    std::strcpy(v.storedPassword8, c.longPassword);
    std::strcpy(v.ownerName, c.name);
    std::strcpy(v.documentName, c.name);
    int32_t error = -1;
    EXPECT_EQ(Set(10, v, &error), c.answer);
    EXPECT_EQ(error, c.error);
    if (c.answer == 0) {
      EXPECT_EQ(ItemGetValue(ctx, kItemQdmPrnMethod), c.type);
    }
  }
  // Both forms given: the 8-digit one is written last.
  EXPECT_EQ(Text(kItemQdmJOBPassword), "5678");
}

// A field the job type reads must end within its bytes.
TEST_F(JobTypes, AFieldWithoutItsTerminatorIsRefused) {
  VOXTDRV_JOB_TYPE_VALUE v = Job(2, kJobNormal, 0x1);
  std::memcpy(v.userId, "abcdefghi", 9);
  v.jobPassword[0] = 'j';  // the next field, which the user ID would run into
  EXPECT_EQ(Set(10, v), -1);
  EXPECT_EQ(Set(26, v), -1);
  EXPECT_EQ(Text(kItemQdmUserID), "");
}

// What a change writes: the items, the store (a new handle's settings hold
// none of it), the settings ini; a version-3 read fills the kept jobs' fields.
TEST_F(JobTypes, SaveJobReachesTheStoreAndTheIni) {
  VOXTDRV_JOB_TYPE_VALUE v = Job(3, kJobSave, 0x1 | 0x400 | 0x800 | 0x4000);
  std::strcpy(v.userId, "dana");
  std::strcpy(v.documentName, "Minutes");
  std::strcpy(v.storedPassword8, "24680");
  v.sharedPrintData = 1;
  ASSERT_EQ(Set(10, v), 0);
  EXPECT_EQ(Text(kItemQdmDocumentName), "Minutes");
  EXPECT_EQ(Text(kItemQdmStoredPassword), "24680");
  EXPECT_EQ(CtxIni(u"PrnMethod"), "9");
  EXPECT_EQ(CtxIni(u"SharedPrnData"), "1");

  ApiDisable(handle);
  handle = ApiEnable("P1");
  ctx = ApiHandleGet(handle);
  ASSERT_NE(ctx, nullptr);
  EXPECT_EQ(Text(kItemQdmStoredPassword), "");
  VOXTDRV_JOB_TYPE_VALUE r{};
  ASSERT_EQ(ApiGetStatus(ctx, 10, &r, 0), VOXTDRV_JOB_TYPE_SIZE_V3);
  EXPECT_EQ(r.jobType, kJobSave);
  EXPECT_EQ(r.flags, 0x1F9u | 0x7E00u);
  EXPECT_STREQ(r.userId, "dana");
  for (const char* doc : {r.documentName, r.holdDocument, r.saveDocument, r.printSaveDocument}) EXPECT_STREQ(doc, "Minutes");
  for (const char* pw : {r.storedPassword8, r.savePassword, r.printSavePassword}) EXPECT_STREQ(pw, "24680");
  EXPECT_EQ(r.sharedPrintData, 1u);
  // Neither the password nor the user ID is anywhere on disk in the clear.
  std::string files = AllFiles();
  EXPECT_EQ(files.find("24680"), std::string::npos);
  EXPECT_EQ(files.find("dana"), std::string::npos);
}

// A read takes the job type another program wrote to the settings ini.
TEST_F(JobTypes, AReadSeesTheIniOfAnotherProgram) {
  VOXTDRV_JOB_TYPE_VALUE v = Job(2, kJobHold, 0x1);
  std::strcpy(v.userId, "erin");
  ASSERT_EQ(Set(10, v), 0);
  WriteIni(ctx->work->printerName, u"PrnMethod", u"2");
  VOXTDRV_JOB_TYPE_VALUE r{};
  ASSERT_EQ(ApiGetStatus(ctx, 10, &r, 2), VOXTDRV_JOB_TYPE_SIZE_V2);
  EXPECT_EQ(r.jobType, kJobSample);
}

// Form overlay: never with a watermark; the output file is probed and its
// full path kept (in the settings ini too); the probe leaves nothing behind.
TEST_F(JobTypes, FormOverlayProbesItsOutputFile) {
  std::string forms;
  ASSERT_TRUE(VxMapPath(u"C:\\forms", &forms));
  std::filesystem::create_directories(forms);
  VOXTDRV_JOB_TYPE_VALUE v = Job(2, kJobFormOverlay, 0x40);
  std::strcpy(v.overlayPath, "C:\\forms\\new\\page.qpo");
  ItemSetValue(ctx, kItemQdmFuncSelectWaterMark, 1);
  EXPECT_EQ(Set(10, v), -1);
  ItemSetValue(ctx, kItemQdmFuncSelectWaterMark, 0);
  // Two missing folders cannot be probed.
  std::strcpy(v.overlayPath, "C:\\forms\\a\\b\\page.qpo");
  EXPECT_EQ(Set(10, v), -1);
  std::strcpy(v.overlayPath, "C:\\forms\\new\\page.qpo");
  ASSERT_EQ(Set(10, v), 0);
  EXPECT_EQ(Text(kItemWdmOvlPath), "C:\\forms\\new\\page.qpo");
  EXPECT_EQ(CtxIni(u"OverlayDataPath"), "C:\\forms\\new\\page.qpo");
  EXPECT_TRUE(std::filesystem::is_empty(forms));
  // Without a file of its own the job takes the one kept.
  v.flags = 0;
  EXPECT_EQ(Set(10, v), 0);
  ItemWriteNarrowText(ctx, ItemFindById(ctx, kItemWdmOvlPath), "", 0);
  EXPECT_EQ(Handler(v), -1);
}

// A stored job on a custom paper, while the model's alert for it holds.
TEST_F(JobTypes, StoredPrintOnACustomPaperFollowsTheAlert) {
  VOXTDRV_JOB_TYPE_VALUE v = Job(2, kJobStored, 0);
  constexpr uint32_t kCustom = 256, kSameAsInput = 1024, kA4 = 9;
  ItemSetValue(ctx, kItemQdmOutPaperSize, kSameAsInput);
  ItemSetValue(ctx, kItemDmPaperSize, kCustom);
  EXPECT_EQ(Handler(v), -1);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmPrnMethod), 0u);  // the probe puts the job type back
  ItemSetValue(ctx, kItemDmPaperSize, kA4);
  EXPECT_EQ(Handler(v), 1);
}

// Stored-job fields a job type needs come from the store when left out.
TEST_F(JobTypes, LeftOutValuesComeFromTheStore) {
  VOXTDRV_JOB_TYPE_VALUE v = Job(2, kJobLocked, 0x1);
  std::strcpy(v.userId, "fay");
  EXPECT_EQ(Set(10, v), -1);  // no job password given or stored
  v.flags = 0x3;
  std::strcpy(v.jobPassword, "9876");
  ASSERT_EQ(Set(10, v), 0);
  ItemWriteNarrowText(ctx, ItemFindById(ctx, kItemQdmUserID), "", 0);
  ItemWriteNarrowText(ctx, ItemFindById(ctx, kItemQdmJOBPassword), "", 0);
  v.flags = 0;
  EXPECT_EQ(Handler(v), 1);
  EXPECT_EQ(Text(kItemQdmUserID), "fay");
  EXPECT_EQ(Text(kItemQdmJOBPassword), "9876");
}

// File merge: the action needs the job-joining program; the merge file is a
// bare file name. The action word goes to the settings ini.
TEST_F(JobTypes, FileMergeAndItsAction) {
  VOXTDRV_ITEM_VALUE on{1, 1, {}};
  EXPECT_EQ(ApiSetStatus(ctx, 29, &on, nullptr, 0), -1);
  HKEY k = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\TAVRO\\Corvanta\\Stavelle", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &k, nullptr),
            0);
  DWORD count = 1;
  RegSetValueExW(k, u"INSTALL_COUNT", 0, REG_DWORD, reinterpret_cast<BYTE*>(&count), sizeof count);
  RegCloseKey(k);
  EXPECT_EQ(ApiSetStatus(ctx, 29, &on, nullptr, 0), 0);
  EXPECT_EQ(ItemGetValue(ctx, kItemQdmActionMarge), 1u);
  EXPECT_NE(std::stoi(CtxIni(u"qdmAction")) & 0x10, 0);  // bit 4 of the word
  VOXTDRV_ITEM_VALUE bad{1, 2, {}};
  EXPECT_EQ(ApiSetStatus(ctx, 31, &bad, nullptr, 0), -1);

  VOXTDRV_JOB_TYPE_VALUE v = Job(2, kJobFileMerge, 0x20);
  std::strcpy(v.mergeFileName, "dir\\merge.dat");
  EXPECT_EQ(Set(10, v), -1);
  std::strcpy(v.mergeFileName, "merge.dat");
  EXPECT_EQ(Set(10, v), 0);
  EXPECT_EQ(Text(kItemQdmMergeFileName), "merge.dat");
}

}  // namespace
}  // namespace voxt::test
