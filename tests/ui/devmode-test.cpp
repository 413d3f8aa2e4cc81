// The user interface's DEVMODE road: DrvConvertDevMode's sizes and layouts,
// the library's merge with the application request block, the capability
// record, and what OK writes into the caller's output DEVMODE.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../core/merge/default-context-fixture.h"
#include "core/model/item-text.h"
#include "core/settings/devmode-merge.h"
#include "core/settings/devmode.h"
#include "core/settings/jobinfo.h"
#include "core/settings/public-fields.h"
#include "platform/registry.h"
#include "platform/spooler.h"
#include "support/other-defaults-model.h"
#include "tables/item-ids.h"
#include "ui/devmode/app-request.h"
#include "ui/devmode/ui-devmode.h"
#include "ui/jobinfo/job-info.h"
#include "ui/pages/limitation.h"

namespace voxt::test {
namespace {

using Bytes = std::vector<BYTE>;

// The helpers work on ctx->devmode, the session's live settings: Put and SetText change them in
// place, Own returns a detached copy, and a memcpy into Dm() loads another DEVMODE so that Get and
// Text can read its private items.
class UiDevmodeTest : public DefaultContextTest {
 protected:
  void SetUp() override {
    // A fatal failure inside the base SetUp only leaves that function, so it is checked here;
    // without the check the next line would go on to use ctx after a failed set-up.
    ASSERT_NO_FATAL_FAILURE(DefaultContextTest::SetUp());
    ASSERT_EQ(DmValidateHeader(ctx->devmode), 1);
  }
  BYTE* Dm() { return ctx->devmode->bytes; }
  Bytes Own() { return Bytes(Dm(), Dm() + kDmExternalSize); }
  uint64_t Get(uint32_t item) { return ItemGetValue(ctx, item); }
  void Put(uint32_t item, uint64_t v) { ItemSetValue(ctx, item, v); }
  // What -1 becomes in an item's field.
  uint64_t NoOption(uint32_t item) {
    // The old value is saved and put back because RequestTest calls this halfway through comparing
    // the items of one session; a -1 left behind would spoil the comparisons that follow.
    const uint64_t was = Get(item);
    Put(item, static_cast<uint64_t>(-1));
    const uint64_t v = Get(item);
    Put(item, was);
    return v;
  }
  std::u16string Text(uint32_t item) {
    // The array starts zeroed, so the string built from it is empty if the read writes nothing.
    // The capacity passed is 80 characters, not bytes.
    WCHAR t[80] = {};
    ItemReadText(ctx, ItemFindById(ctx, item), t, 80);
    return t;
  }
  void SetText(uint32_t item, const char16_t* t) { ItemWriteText(ctx, ItemFindById(ctx, item), t); }
  static uint16_t U16(const Bytes& b, size_t at) { return DmRead16(b.data(), at); }
  static uint32_t U32(const Bytes& b, size_t at) { return DmRead32(b.data(), at); }
};

// ---- DrvConvertDevMode

TEST_F(UiDevmodeTest, ConversionSizesAndLastErrors) {
  // The needed size is the public part plus the 1016-byte private part: 188 + 1016 = 1204 for the
  // old layout and 220 + 1016 = 1236 for the current one.
  const Bytes own = Own();
  const auto* in = reinterpret_cast<const DEVMODEW*>(own.data());
  // The rows 1203 and 1235 are one byte short, which pins the exact limit. A short buffer still
  // gets the needed size back, and a larger one, 1300, is cut down to 1204. The unknown mode 3
  // fails without touching the size or the last error.
  struct Case {
    DWORD mode;
    DWORD size;
    BOOL ok;
    DWORD sizeAfter;
    DWORD lastError;  // 12345: left alone
  } cases[] = {
      {CDM_CONVERT351, 1000, FALSE, 1204, ERROR_INSUFFICIENT_BUFFER},
      {CDM_CONVERT351, 1203, FALSE, 1204, ERROR_INSUFFICIENT_BUFFER},
      {CDM_CONVERT351, 1300, TRUE, 1204, 12345},
      {CDM_DRIVER_DEFAULT, 1000, FALSE, 1236, ERROR_INSUFFICIENT_BUFFER},
      {CDM_DRIVER_DEFAULT, 1235, FALSE, 1236, ERROR_INSUFFICIENT_BUFFER},
      {3, 2000, FALSE, 2000, 12345},
  };
  for (const Case& c : cases) {
    // The buffer really holds 2000 bytes, as much as the largest size a row states, so a row's
    // size can be varied without the conversion being able to write outside the vector.
    Bytes out(2000, 0);
    DWORD size = c.size;
    // A value none of the calls sets, so finding 12345 afterwards proves that the last error was
    // left alone.
    SetLastError(12345);
    EXPECT_EQ(UiConvertDevMode(u"P1", in, reinterpret_cast<DEVMODEW*>(out.data()), &size, c.mode), c.ok)
        << c.mode << " " << c.size;
    EXPECT_EQ(size, c.sizeAfter) << c.mode << " " << c.size;
    EXPECT_EQ(GetLastError(), c.lastError) << c.mode << " " << c.size;
  }
  // With no size pointer there is nowhere to report the needed size, so the call fails as a bad
  // parameter and not as a short buffer.
  SetLastError(0);
  EXPECT_FALSE(UiConvertDevMode(u"P1", in, nullptr, nullptr, CDM_CONVERT));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // 1236 bytes would be enough for the old layout's 1204, so the refusal below comes from the null
  // output and not from the size.
  DWORD size = 1236;
  SetLastError(0);
  EXPECT_FALSE(UiConvertDevMode(u"P1", in, nullptr, &size, CDM_CONVERT351));  // no output: the size only
  EXPECT_EQ(size, 1204u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

TEST_F(UiDevmodeTest, ConvertsToTheOldLayoutAndBack) {
  const Bytes own = Own();
  // The buffer has exactly the old layout's length and a non-zero fill, so a header field or a
  // private byte that the conversion skips shows up as 0xCC in the comparisons below.
  Bytes old(1204, 0xCC);
  DWORD size = 1204;
  ASSERT_TRUE(UiConvertDevMode(u"P1", reinterpret_cast<const DEVMODEW*>(own.data()),
                               reinterpret_cast<DEVMODEW*>(old.data()), &size, CDM_CONVERT351));
  EXPECT_EQ(U16(old, kDmOffSpecVersion), 0x320);
  EXPECT_EQ(U16(old, kDmOffSize), 188);
  EXPECT_EQ(U16(old, kDmOffDriverVersion), 0x350);
  EXPECT_EQ(U16(old, kDmOffDriverExtra), 1016);
  // The old public part is 32 bytes shorter, so the private part that starts at 220 in the current
  // layout starts at 188 here. Its length stays 1016.
  EXPECT_EQ(std::memcmp(old.data() + 188, own.data() + 220, 1016), 0);  // the private part moves down
  EXPECT_EQ(std::memcmp(old.data(), own.data(), 64), 0);                // the device name

  // Back to the current layout: the caller's output states its sizes. The
  // printer has no settings ini yet, so no set-up runs.
  Bytes back(1236, 0);
  // The first 72 bytes of a DEVMODEW are the 64-byte device name and four 16-bit fields: spec
  // version, driver version, size and driver extra. That is just enough for the output to state
  // 220 and 1016; the rest stays zero, so the private part compared below must come from the
  // conversion.
  std::memcpy(back.data(), own.data(), 72);
  DWORD backSize = 1236;
  ASSERT_TRUE(UiConvertDevMode(u"P1", reinterpret_cast<const DEVMODEW*>(old.data()),
                               reinterpret_cast<DEVMODEW*>(back.data()), &backSize, CDM_CONVERT));
  EXPECT_EQ(backSize, 1236u);
  EXPECT_EQ(std::memcmp(back.data() + 220, own.data() + 220, 1016), 0);

  // An output whose stated sizes exceed the buffer given is refused.
  backSize = 1000;
  // CDM_CONVERT takes the wanted layout from the output's own header, so a shortfall here is a
  // contradiction in the caller's arguments: the header asks for 220 + 1016 = 1236 bytes but only
  // 1000 are given. The modes with a fixed layout answer a short buffer with
  // ERROR_INSUFFICIENT_BUFFER instead.
  SetLastError(0);
  EXPECT_FALSE(UiConvertDevMode(u"P1", reinterpret_cast<const DEVMODEW*>(old.data()),
                                reinterpret_cast<DEVMODEW*>(back.data()), &backSize, CDM_CONVERT));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(UiDevmodeTest, DefaultDevmodeOfASetUpPrinterIsTheModelsDefaults) {
  // A user setting stored in the printer's default DEVMODE does not reach the answer.
  const uint32_t staple = kItemQdmFuncSelectStaple;
  const uint64_t modelDefault = Get(staple);
  // The setting is flipped away from whatever the model has, so the test holds for either default.
  // The session keeps the flipped value until the output is loaded over it, so the final check
  // cannot pass on a leftover.
  Put(staple, modelDefault ? 0 : 1);
  Bytes stored = Own();
  PRINTER_INFO_8W info{reinterpret_cast<DEVMODEW*>(stored.data())};
  // Level 8 is the printer's global default DEVMODE, the place where a user setting would be
  // picked up if the conversion consulted it.
  ASSERT_TRUE(SetPrinterW(printer, 8, reinterpret_cast<LPBYTE>(&info), 0));
  const DWORD done = 1;
  ASSERT_EQ(SetPrinterDataW(printer, u"BatchInstallDone", REG_DWORD, reinterpret_cast<const BYTE*>(&done), 4), 0u);
  ASSERT_EQ(SysPrinterHasDevmode(printer), 1);

  Bytes out(1236, 0);
  DWORD size = 1236;
  ASSERT_TRUE(UiConvertDevMode(u"P1", nullptr, reinterpret_cast<DEVMODEW*>(out.data()), &size, CDM_DRIVER_DEFAULT));
  EXPECT_EQ(size, 1236u);
  EXPECT_EQ(DmValidateHeader(out.data(), out.size()), 1);
  // Staple lies in the private part, which is only reachable through item access, so the converted
  // DEVMODE replaces the session's before it is read.
  std::memcpy(Dm(), out.data(), out.size());
  EXPECT_EQ(Get(staple), modelDefault);
  EXPECT_EQ(CoreGetInstallSwitch(), 0);  // the set-up switch is off on the way out
  // A local printer and a name that does not exist both answer 0, so a 0 does not prove that the
  // printer exists.
  EXPECT_EQ(SysIsRemotePrinterName(u"P1"), 0);
  EXPECT_EQ(SysIsRemotePrinterName(u"nowhere"), 0);
}

// The conversion's default mode is the model's defaults, not the item
// template's, in every kind of node.
class OtherDefaultsTest : public UiDevmodeTest {
 protected:
  void BeforeContext() override {
    InstallDataFile(OtherDefaultsModel());
    WriteAll(Host(VxPrinterDriverFilesDirectory(nullptr) + u"\\QD41E1US.so"),
             ReadAll(std::string(VOXT_OUT_DIR) + "/QD41E1US.so"));
  }
};

TEST_F(OtherDefaultsTest, DefaultConversionOfASetUpPrinterIsTheModelsDefaults) {
  Bytes stored = Own();
  PRINTER_INFO_8W info{reinterpret_cast<DEVMODEW*>(stored.data())};
  ASSERT_TRUE(SetPrinterW(printer, 8, reinterpret_cast<LPBYTE>(&info), 0));
  const DWORD done = 1;
  ASSERT_EQ(SetPrinterDataW(printer, u"BatchInstallDone", REG_DWORD, reinterpret_cast<const BYTE*>(&done), 4), 0u);
  Bytes out(1236, 0);
  DWORD size = 1236;
  ASSERT_TRUE(UiConvertDevMode(u"P1", nullptr, reinterpret_cast<DEVMODEW*>(out.data()), &size, CDM_DRIVER_DEFAULT));
  // The public fields are checked straight in the output buffer; the private items further down
  // need the buffer loaded into the session first.
  const auto* pub = reinterpret_cast<const DEVMODEW*>(out.data());
  EXPECT_EQ(pub->dmOrientation, OtherDefaults::kOrientation);
  EXPECT_EQ(pub->dmPaperSize, OtherDefaults::kPaperSize);
  EXPECT_EQ(pub->dmDefaultSource, OtherDefaults::kDefaultSource);
  EXPECT_EQ(pub->dmCopies, OtherDefaults::kCopies);
  std::memcpy(Dm(), out.data(), out.size());
  EXPECT_EQ(Get(kItemQdmFuncSelectTonerSave), static_cast<uint64_t>(OtherDefaults::kTonerSave));
  EXPECT_EQ(Text(kItemQdmMergeFileName), u"Landscape");  // the English text of its string
}

// ---- DmCopyToCallerDevmode: the output takes the smaller caller's sizes

TEST_F(UiDevmodeTest, CallerOutputTakesTheSmallerSizes) {
  const Bytes own = Own();
  Bytes out(1236, 0xEE);
  // The three results are told apart here and at the end of the test: -1 for a null output, 1 for
  // a finished copy and 0 for a buffer that is too small. A null input with length 0 means that no
  // caller sizes apply, so the driver's full 1236 bytes are copied.
  EXPECT_EQ(DmCopyToCallerDevmode(ctx->devmode, nullptr, 0, nullptr, 0), -1);
  EXPECT_EQ(DmCopyToCallerDevmode(ctx->devmode, nullptr, 0, out.data(), out.size()), 1);
  EXPECT_EQ(out, own);

  // Public and private sizes are limited separately, each to the smaller of the caller's and the
  // driver's. A caller with 188 and 1016 gets both unchanged, one with 240 and 2000 gets 220 and
  // 1016. The output's spec version goes with its public size: 0x320 for 188, 0x401 for 220.
  struct Case {
    uint16_t inSize, inExtra;
    uint16_t outSpec, outSize, outExtra;
  } cases[] = {
      {220, 1016, 0x401, 220, 1016},  // same sizes
      {220, 500, 0x401, 220, 500},    // a shorter private part
      {188, 1016, 0x320, 188, 1016},  // the old public size
      {240, 2000, 0x401, 220, 1016},  // a larger caller gets the driver's sizes
  };
  for (const Case& c : cases) {
    Bytes in = own;
    DmWrite16(in.data(), kDmOffSpecVersion, c.outSpec);
    DmWrite16(in.data(), kDmOffSize, c.inSize);
    DmWrite16(in.data(), kDmOffDriverExtra, c.inExtra);
    std::fill(out.begin(), out.end(), 0);
    // The last row states 240 + 2000 = 2240 bytes while the input passed is 1236 long, and the
    // copy still succeeds.
    EXPECT_EQ(DmCopyToCallerDevmode(ctx->devmode, in.data(), in.size(), out.data(), out.size()), 1) << c.inSize;
    EXPECT_EQ(U16(out, kDmOffSpecVersion), c.outSpec) << c.inSize;
    EXPECT_EQ(U16(out, kDmOffSize), c.outSize) << c.inSize;
    EXPECT_EQ(U16(out, kDmOffDriverExtra), c.outExtra) << c.inSize;
    // The private part must start right after the output's own public part, at 188 or 220,
    // although it starts at 220 in the source. Only 200 bytes are compared, which fits within the
    // shortest private part of 500.
    EXPECT_EQ(std::memcmp(out.data() + c.outSize, own.data() + 220, 200), 0) << c.inSize;
  }
  // A buffer too small for the copy is left as it was.
  Bytes small(600, 0xEE);
  EXPECT_EQ(DmCopyToCallerDevmode(ctx->devmode, nullptr, 0, small.data(), small.size()), 0);
  EXPECT_EQ(small, Bytes(600, 0xEE));
}

// ---- UiFinalizeOutputDevmode and the collate rules

class OutputTest : public UiDevmodeTest {
 protected:
  // The call keeps raw pointers into the vectors, so both must outlive it and must not be resized.
  // A null argument leaves its pointer null and its length 0.
  UiSheetCall Call(uint32_t fMode, const Bytes* in, Bytes* out) {
    UiSheetCall c{};
    c.sheetKind = kUiSheetDocument;
    c.headerFlags = fMode;
    if (in) {
      c.pdmIn = in->data();
      c.pdmInLength = in->size();
    }
    if (out) {
      c.pdmOut = out->data();
      c.pdmOutLength = out->size();
    }
    return c;
  }
  // The DM_COLLATE bit and the dmCollate value are set independently, so an input can carry a
  // value that its field mask does not claim.
  Bytes InWith(bool collate, uint16_t value) {
    Bytes in = Own();
    uint32_t fields = U32(in, kDmOffFields);
    DmWrite32(in.data(), kDmOffFields, collate ? fields | DM_COLLATE : fields & ~DM_COLLATE);
    DmWrite16(in.data(), kDmOffCollate, value);
    return in;
  }
};

TEST_F(OutputTest, CopyRewritesCollateFromTheSortSetting) {
  // Without collate support the rules below would not be exercised, so this is a precondition and
  // not the subject of the test.
  ASSERT_EQ(DmIsCollateAvailable(ctx), 1);
  Put(kItemQdmFuncSelectSort, 1);
  struct Case {
    bool inCollate;
    uint16_t inValue;
    uint64_t callSrc;
    uint16_t expect;
  } cases[] = {
      {false, 0, 0, 1},  // no collate in the input: from the sort setting
      {true, 0, 1, 1},   // the user's default settings: from the sort setting
      {true, 0, 0, 0},   // the caller's collate stays
  };
  for (const Case& c : cases) {
    Put(kItemQdmCallSrc, c.callSrc);
    Bytes in = InWith(c.inCollate, c.inValue);
    // The session starts with the input's value, which is 0 in each row, so an expected 1 can only
    // come from the rewrite by the sort setting.
    DmWrite16(Dm(), kDmOffCollate, c.inValue);
    Bytes out(1236, 0);
    UiSheetCall call = Call(DM_COPY, &in, &out);
    EXPECT_EQ(UiFinalizeOutputDevmode(ctx, &call), 1);
    EXPECT_EQ(U16(out, kDmOffCollate), c.expect) << c.inCollate << c.callSrc;
    EXPECT_TRUE(U32(out, kDmOffFields) & DM_COLLATE);
  }
}

TEST_F(OutputTest, CopyClearsJobValuesAndConsumesTheRequest) {
  SetText(kItemQdmUserCode, u"1234");
  SetText(kItemQdmOwnerName, u"owner");
  SetText(kItemQdmJOBPassword, u"secret");
  SetText(kItemQdmDocumentName, u"doc");
  // Some non-zero bytes, so that the 32 zeros expected afterwards show that the request block was
  // wiped.
  BYTE block[32] = {0, 1, 2};
  std::memcpy(Dm() + kAppRequestAt, block, 32);
  Bytes out(1236, 0);
  UiSheetCall call = Call(DM_COPY, nullptr, &out);
  ASSERT_EQ(UiFinalizeOutputDevmode(ctx, &call), 1);
  for (uint32_t item : {kItemQdmUserCode, kItemQdmOwnerName, kItemQdmJOBPassword, kItemQdmDocumentName})
    EXPECT_EQ(Text(item), u"") << item;
  // The output equals the session after the call, so the job values and the request block are
  // cleared in the session itself and not only in the caller's copy.
  EXPECT_EQ(out, Own());
  EXPECT_EQ(Bytes(out.begin() + kAppRequestAt, out.begin() + kAppRequestAt + 32), Bytes(32, 0));
  // Only the bytes named here and the zero tail from 18 to 31 are pinned; the others are left
  // unchecked.
  const BYTE* caps = out.data() + kAppCapsAt;
  EXPECT_EQ(caps[0], 0);
  EXPECT_TRUE(caps[7] & 0x02);
  EXPECT_EQ(caps[3], 3);
  EXPECT_EQ(caps[11], 1);
  EXPECT_EQ(caps[12], 0x3F);
  EXPECT_EQ(caps[17], 1);
  for (int i = 18; i < 32; ++i) EXPECT_EQ(caps[i], 0) << i;
}

TEST_F(OutputTest, UpdateCopiesBeforeTheCollateIsSet) {
  Put(kItemQdmFuncSelectSort, 1);
  // Sort is on and collate is off, so the order of the two steps becomes visible: the output still
  // has 0 while the session ends with 1. With DM_COPY the rewritten collate does reach the output.
  DmWrite16(Dm(), kDmOffCollate, 0);
  Bytes out(1236, 0);
  UiSheetCall call = Call(DM_UPDATE, nullptr, &out);
  ASSERT_EQ(UiFinalizeOutputDevmode(ctx, &call), 1);
  EXPECT_EQ(U16(out, kDmOffCollate), 0);          // the copy came first
  EXPECT_EQ(DmRead16(Dm(), kDmOffCollate), 1);    // the stored settings carry it
  EXPECT_TRUE(DmRead32(Dm(), kDmOffFields) & DM_COLLATE);

  // Neither flag: the caller's buffer is not touched and nothing is cleared.
  SetText(kItemQdmOwnerName, u"owner");
  Bytes untouched(1236, 0xAB);
  call = Call(DM_PROMPT, nullptr, &untouched);
  ASSERT_EQ(UiFinalizeOutputDevmode(ctx, &call), 1);
  EXPECT_EQ(untouched, Bytes(1236, 0xAB));
  EXPECT_EQ(Text(kItemQdmOwnerName), u"owner");
}

// ---- UiApplyOnOk

struct Recorded {
  // The arguments start at -1 because 0 and 1 are the values the tests expect; an argument that
  // was never recorded cannot pass for a real one.
  int calls = 0;
  UINT function = 0;
  LPARAM a = -1, b = -1;
};
// The callback is a plain function pointer and cannot carry a test's state, so it records into
// this global. Whoever uses it must reset it before each run.
Recorded g_recorded;
LONG_PTR RecordingSheet(HANDLE, UINT function, LPARAM a, LPARAM b) {
  ++g_recorded.calls;
  g_recorded.function = function;
  g_recorded.a = a;
  g_recorded.b = b;
  return 1;
}

TEST_F(OutputTest, ApplyReportsTheResultToTheSheet) {
  // The device sheet reports even with no mode flags, while a document sheet reports only when
  // DM_COPY or DM_UPDATE asks for output. DM_PROMPT alone makes no call, yet the apply still
  // returns 1 and sets appliedFlag.
  struct Case {
    uint32_t kind, fMode;
    int calls;
  } cases[] = {
      {kUiSheetDevice, 0, 1},
      {kUiSheetDocument, DM_COPY, 1},
      {kUiSheetDocument, DM_UPDATE, 1},
      {kUiSheetDocument, DM_PROMPT, 0},
  };
  for (const Case& c : cases) {
    g_recorded = {};
    Bytes out(1236, 0);
    UiSheetCall call = Call(c.fMode, nullptr, &out);
    // Call() always builds a document sheet, so the row's kind has to be written over it.
    call.sheetKind = c.kind;
    call.pfnComPropSheet = RecordingSheet;
    Put(kItemQdmPresentUIMode, 1);
    EXPECT_EQ(UiApplyOnOk(ctx, &call), 1);
    EXPECT_EQ(call.appliedFlag, 1);
    EXPECT_EQ(Get(kItemQdmPresentUIMode), 1u);
    EXPECT_EQ(g_recorded.calls, c.calls) << c.kind << " " << c.fMode;
    if (c.calls) {
      EXPECT_EQ(g_recorded.function, kCpsFuncSetResult);
      EXPECT_EQ(g_recorded.a, 0);
      EXPECT_EQ(g_recorded.b, 1);
    }
  }
}

TEST_F(OutputTest, DeviceApplyStoresAnEmptyNetworkKeyAndTheSecureModeFollowsAuthentication) {
  Put(kItemQdmPrnFuncAuthenticationMode, 0);
  Put(kItemQdmPrnFuncAuthenticationSecureMode, 1);
  SetText(kItemWdmAuthenticationNetworkKey, u"key");
  // Neither buffers nor a sheet callback are given, and a device apply must still succeed without
  // them.
  UiSheetCall call = Call(0, nullptr, nullptr);
  call.sheetKind = kUiSheetDevice;
  EXPECT_EQ(UiApplyOnOk(ctx, &call), 1);
  EXPECT_EQ(Text(kItemWdmAuthenticationNetworkKey), u"");
  EXPECT_EQ(Get(kItemQdmPrnFuncAuthenticationSecureMode), 0u);
}

// ---- the application request block

class RequestTest : public UiDevmodeTest {
 protected:
  // Applies a block carried by the session's own settings; the result is
  // taken into the session so its items can be read.
  int Apply(std::initializer_list<std::pair<int, int>> fields, uint8_t mode = 0, uint8_t version = 1) {
    Bytes dm = Own();
    BYTE* block = dm.data() + kAppRequestAt;
    // Fields that a test does not list stay 0, so one request can be checked without others mixing
    // in.
    std::memset(block, 0, 32);
    block[kAppReqMode] = mode;
    block[kAppReqVersion] = version;
    for (auto [at, v] : fields) {
      // Zoom is the one field written as 16 bits. As a single byte, 16385 (0x4001) would be cut to
      // 1.
      if (at == kAppReqZoom) DmWrite16(block, at, static_cast<uint32_t>(v));
      else block[at] = static_cast<BYTE>(v);
    }
    const Bytes before = Own();
    const int r = AppRequestApply(ctx, dm.data());
    // AppRequestApply leaves its result in the buffer it is given and restores the session. For
    // modes from kAppModeDefaults to kAppModeDefaultsRefresh that restoring is not required here,
    // so the check is skipped.
    if (mode < kAppModeDefaults || mode > kAppModeDefaultsRefresh) {
      EXPECT_EQ(Own(), before) << "the session is put back";
    }
    std::memcpy(Dm(), dm.data(), dm.size());
    return r;
  }
};

TEST_F(RequestTest, EachFieldWritesItsSettings) {
  const uint64_t kNo = static_cast<uint64_t>(-1);
  // A value beyond the known ones is not ignored: punch 5 still turns punching on but writes -1 as
  // its type. For zoom, 50 is taken as the percentage itself, while 16385 and 16391 select 67 and
  // 115.
  struct Case {
    int field, value;
    std::vector<std::pair<uint32_t, uint64_t>> expect;  // kNo: the item's "no option"
  } cases[] = {
      {kAppReqDuplex, 1, {{kItemQdmFuncSelectDuplex, 0}}},
      {kAppReqDuplex, 3, {{kItemQdmFuncSelectDuplex, 1}, {kItemQdmDuplexType, 2}}},
      {kAppReqDuplex, 9, {{kItemQdmFuncSelectDuplex, 1}, {kItemQdmDuplexType, kNo}}},
      {kAppReqSort, 1, {{kItemQdmFuncSelectSort, 0}, {kItemDmCollate, 0}}},
      // The sample's rules may turn sorting off again afterwards; collate is set before them.
      {kAppReqSort, 2, {{kItemQdmSortType, 1}, {kItemDmCollate, 1}}},
      {kAppReqPunch, 2, {{kItemQdmFuncSelectPunch, 1}, {kItemQdmPunchType, 1}}},
      {kAppReqPunch, 5, {{kItemQdmFuncSelectPunch, 1}, {kItemQdmPunchType, kNo}}},
      {kAppReqStaple, 1, {{kItemQdmFuncSelectStaple, 0}}},
      {kAppReqStaple, 4, {{kItemQdmFuncSelectStaple, 1}, {kItemQdmStapleType, 50}}},
      {kAppReqStaple, 10, {{kItemQdmStapleType, 66}}},
      {kAppReqStaple, 13, {{kItemQdmFuncSelectStaple, 1}, {kItemQdmStapleType, kNo}}},
      {kAppReqOutputTray, 3, {{kItemQdmOutputTrayID, 13}}},
      {kAppReqOutputTray, 7, {{kItemQdmOutputTrayID, 17}}},
      {kAppReqOutputTray, 14, {{kItemQdmOutputTrayID, 0}}},  // no finisher installed
      {kAppReqOutputTray, 16, {{kItemQdmOutputTrayID, 14}}},
      {kAppReqOutputTray, 18, {{kItemQdmOutputTrayID, kNo}}},
      {kAppReqResolution, 4, {{kItemQdmDstResolutionW, kNo}}},
      {kAppReqPrintArea, 2, {{kItemQdmExtPrintArea, 1}}},
      {kAppReqPrintArea, 3, {{kItemQdmExtPrintArea, kNo}}},
      {kAppReqZoom, 16385, {{kItemQdmFuncSelectScale, 1}, {kItemQdmScaleType, 1}, {kItemQdmScaleH, 67}}},
      {kAppReqZoom, 16391, {{kItemQdmScaleH, 115}}},
      {kAppReqZoom, 50, {{kItemQdmScaleH, 50}}},
      {kAppReqNup, 1, {{kItemQdmFuncSelectNup, 0}}},
      {kAppReqNup, 3, {{kItemQdmFuncSelectNup, 1}, {kItemQdmNUPPOSTKind, 1}, {kItemQdmNUPType, 2}}},
      {kAppReqNup, 5, {{kItemQdmNUPPOSTKind, 2}, {kItemQdmNUPType, 34}}},
      {kAppReqNup, 8, {{kItemQdmFuncSelectNup, 1}, {kItemQdmNUPPOSTKind, kNo}, {kItemQdmNUPType, kNo}}},
      {kAppReqPaper, 2, {{kItemQdmOutPaperSize, 9}}},
      {kAppReqPaper, 13, {{kItemQdmOutPaperSize, 267}}},
      {kAppReqPaper, 16, {{kItemQdmOutPaperSize, kNo}}},
  };
  const Bytes start = Own();
  for (const Case& c : cases) {
    // Apply loads its result into the session, so each row must start again from the same
    // settings; otherwise a staple or duplex switched on by one row would carry over into the
    // next.
    std::memcpy(Dm(), start.data(), start.size());
    ASSERT_EQ(Apply({{c.field, c.value}}), 1);
    EXPECT_TRUE(ctx->work->mergeFlags & kMergeDerive);
    for (auto [item, v] : c.expect)
      EXPECT_EQ(Get(item), v == kNo ? NoOption(item) : v) << "field " << c.field << " value " << c.value
                                                          << " item " << item;
  }
}

TEST_F(RequestTest, TwoUpFollowsTheOrientation) {
  for (auto [orientation, type] : {std::pair{1, 1}, std::pair{2, 3}}) {
    // The orientation goes into the session first because Apply builds its DEVMODE from it. The
    // same request for two pages then gives type 1 for portrait (1) and type 3 for landscape (2).
    Put(kItemDmOrientation, orientation);
    ASSERT_EQ(Apply({{kAppReqNup, 2}}), 1);
    EXPECT_EQ(Get(kItemQdmNUPType), static_cast<uint64_t>(type)) << orientation;
  }
}

TEST_F(RequestTest, SortZeroStillSetsCollateFromTheStoredSort) {
  Put(kItemQdmFuncSelectSort, 1);
  // Collate starts opposite to the stored sort, so the 1 expected below must have been written
  // although the request names no sort.
  Put(kItemDmCollate, 0);
  ASSERT_EQ(Apply({}), 1);
  EXPECT_EQ(Get(kItemDmCollate), 1u);
}

TEST_F(RequestTest, AnotherVersionChangesNothing) {
  ctx->work->mergeFlags = 0;
  const Bytes start = Own();
  // Apply is not used here because it copies the result over the session, which would hide whether
  // the buffer and the session were each left alone. The refused block still returns 1, so the
  // return value does not tell whether a request was applied.
  Bytes dm = start;
  dm[kAppRequestAt + kAppReqVersion] = 0;
  dm[kAppRequestAt + kAppReqStaple] = 4;
  const Bytes sent = dm;
  ASSERT_EQ(AppRequestApply(ctx, dm.data()), 1);
  EXPECT_EQ(dm, sent);
  EXPECT_EQ(Own(), start);
  EXPECT_EQ(ctx->work->mergeFlags, 0u);
}

TEST_F(RequestTest, DefaultsModeGivesTheModelsDefaults) {
  const uint64_t modelDefault = Get(kItemQdmFuncSelectStaple);
  Put(kItemQdmFuncSelectStaple, modelDefault ? 0 : 1);
  // A staple request is sent along with the defaults mode; the result must be the model's value
  // and neither the flipped setting nor the request.
  ASSERT_EQ(Apply({{kAppReqStaple, 4}}, kAppModeDefaults), 1);
  EXPECT_EQ(Get(kItemQdmFuncSelectStaple), modelDefault);
}

TEST_F(RequestTest, OnlyListedItemsAreWritten) {
  // For a listed item the result is one bit of its own, here bit 0 and bit 18. An item outside the
  // list gives 0 and is not written.
  EXPECT_EQ(AppRequestSetItem(ctx, kItemQdmStavelle, 0), 1u);
  EXPECT_EQ(AppRequestSetItem(ctx, kItemQdmExtPrintArea, 0), 1u << 18);
  const uint64_t copies = Get(kItemDmCollate);
  EXPECT_EQ(AppRequestSetItem(ctx, kItemDmCollate, copies ? 0 : 1), 0u);
  EXPECT_EQ(Get(kItemDmCollate), copies);
}

TEST(FinisherTrays, PairsAndColumns) {
  EXPECT_TRUE(OptIsFinisherTray(32, ' '));
  EXPECT_FALSE(OptIsFinisherTray(32, 'A'));
  // 0x10000 + 31 loses its upper half in the 16-bit comparison and matches as 31.
  EXPECT_TRUE(OptIsFinisherTray(0x10000 + 31, 'A'));  // compared as 16 bits
  EXPECT_FALSE(OptIsFinisherTray(0, ' '));            // the end row is no tray
  // The table carries no length; a row whose item is 0xFFFF ends it. Adding or removing a row
  // changes the 35 expected below.
  int rows = 0;
  while (FinisherTrayTable[rows].item != 0xFFFF) ++rows;
  EXPECT_EQ(rows, 35);
}

TEST_F(UiDevmodeTest, FinisherPairIsTheFirstInstalledRow) {
  // With nothing installed the end row comes back and not a null pointer, so the result can be
  // dereferenced and must be tested by its item.
  EXPECT_EQ(OptFindFinisherTrayPair(ctx)->item, 0xFFFF);
  Put(10083, 1);
  Put(10098, 1);
  const FinisherTrayRow* row = OptFindFinisherTrayPair(ctx);
  EXPECT_EQ(row->columnA, 42);
  EXPECT_EQ(row->columnB, 43);
}

// ---- the library's merge

TEST_F(UiDevmodeTest, MergeAppliesTheRequestAndKeepsTheSessionsFlags) {
  const uint32_t kept[] = {kItemQdmCallSrc, kItemQdmOSKind, kItemQdmAdmin, kItemQdmPropertyType};
  std::vector<uint64_t> own;
  for (uint32_t item : kept) own.push_back(Get(item));
  // The application's DEVMODE: other session flags and a staple request.
  Bytes in = Own();
  // Put works only on the session, so the application's DEVMODE is made by flipping the flags
  // there, copying it out and restoring the whole struct. The session's own values were collected
  // before the flip and are what the merge must keep.
  DriverDevmode scratch;
  std::memcpy(&scratch, ctx->devmode, sizeof scratch);
  for (uint32_t item : kept) Put(item, Get(item) ? 0 : 1);
  in = Own();
  std::memcpy(ctx->devmode, &scratch, sizeof scratch);
  // The request goes into the copy only, after the session has been restored, so a staple type of
  // 50 can only come from merging the input.
  in[kAppRequestAt + kAppReqVersion] = 1;
  in[kAppRequestAt + kAppReqStaple] = 4;

  ASSERT_EQ(UiDmMergeIntoContext(ctx, in.data(), in.size(), kMergeRun), 1);
  EXPECT_TRUE(ctx->work->mergeFlags & kMergeDerive);
  EXPECT_EQ(Get(kItemQdmStapleType), 50u);
  for (size_t i = 0; i < std::size(kept); ++i) EXPECT_EQ(Get(kept[i]), own[i]) << kept[i];

  // Without a block of version 1 the flag stays off.
  Bytes plain = Own();
  // The merge above left the derive bit on, so finding it off afterwards shows that a merge also
  // clears the bit and does not only set it.
  plain[kAppRequestAt + kAppReqVersion] = 0;
  ASSERT_EQ(UiDmMergeIntoContext(ctx, plain.data(), plain.size(), kMergeRun), 1);
  EXPECT_FALSE(ctx->work->mergeFlags & kMergeDerive);
  // Neither run bit: nothing happens.
  ctx->work->mergeFlags = 7;
  EXPECT_EQ(UiDmMergeIntoContext(ctx, in.data(), in.size(), kMergePrompt), 1);
  EXPECT_EQ(ctx->work->mergeFlags, 7u);
}

// A merge for a sheet shown to the user (DM_PROMPT) or for the installable
// options' reload takes the job values from the job-information store, which
// is where they live between jobs; other merges, and the shared merge, leave
// the settings as they are.
TEST_F(UiDevmodeTest, PromptingMergeTakesTheJobValuesFromTheStore) {
  const std::string dir = Host(VxPrinterDriverFilesDirectory(nullptr));
  // copy_file does not create missing parent directories, so the directory has to exist first.
  std::filesystem::create_directories(dir);
  std::filesystem::copy_file(VOXT_OUT_DIR "/TAVZV64.so", dir + "/TAVZV64.so",
                             std::filesystem::copy_options::overwrite_existing);
  struct Value {
    uint32_t item;
    const char16_t* stored;
  } const values[] = {
      {kItemQdmUserCode, u"4711"},       {kItemQdmOwnerName, u"owner"},         {kItemQdmJOBPassword, u"jobpw"},
      {kItemQdmUserID, u"alice"},        {kItemQdmDocumentName, u"report"},     {kItemQdmStoredPassword, u"keep"},
      {kItemWdmAuthenticationUserName, u"card"}, {kItemWdmAuthenticationPassword, u"authpw"},
      {kItemWdmAuthenticationNetworkKey, u"netkey"},
  };
  // The values reach the store by way of the settings: they are written to the session and put
  // from there. Each row below then blanks the session, so a text that is not empty can only have
  // been read back from the store.
  for (const Value& v : values) SetText(v.item, v.stored);
  ASSERT_EQ(JobInfoTryPutValues(ctx, kJobInfoMaskAll), 0u);

  using Merge = int (*)(DriverContext*, const BYTE*, size_t, uint32_t);
  struct Case {
    Merge merge;
    uint32_t flags;
    bool read;
  } const cases[] = {
      {UiDmMergeIntoContext, kMergeRunToo | kMergePrompt, true},  // the document sheet with DM_PROMPT
      {UiDmMergeIntoContext, kLockMergeFlags, true},
      {UiDmMergeIntoContext, kMergeRunToo, false},
      {UiDmMergeIntoContext, 0x400000A, false},  // the device sheet
      {DmMergeIntoContextShared, kMergeRunToo | kMergePrompt, false},
  };
  for (const Case& c : cases) {
    // The first and the last row have the same flags, so the trace also names the merge function.
    SCOPED_TRACE(testing::Message() << std::hex << c.flags << (c.merge == UiDmMergeIntoContext ? " ui" : " shared"));
    for (const Value& v : values) SetText(v.item, u"");
    // No caller DEVMODE is passed, so the result depends only on the flags, the session and the
    // store.
    ASSERT_EQ(c.merge(ctx, nullptr, 0, c.flags), 1);
    // Compared without printing: some of the values are passwords.
    for (const Value& v : values) EXPECT_TRUE(Text(v.item) == (c.read ? v.stored : u"")) << v.item;
  }
}

}  // namespace
}  // namespace voxt::test
