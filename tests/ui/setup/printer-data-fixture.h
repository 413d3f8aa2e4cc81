// A context of the sample model on printer "P1" with helpers that read back
// what the interface library stored in printer data and the registry.
#pragma once

#include <string>
#include <vector>

#include "../../core/merge/default-context-fixture.h"
#include "platform/registry.h"
#include "platform/spooler.h"

namespace voxt::test {

class PrinterDataTest : public DefaultContextTest {
 protected:
  struct Value {
    bool found = false;
    DWORD type = 0;
    std::vector<BYTE> bytes;
  };
  // A printer-data value as stored.
  Value Stored(const std::u16string& name) {
    Value v;
    DWORD need = 0;
    BYTE probe = 0;
    DWORD rc = GetPrinterDataW(printer, name.c_str(), &v.type, &probe, 0, &need);
    if (rc != ERROR_SUCCESS && rc != ERROR_MORE_DATA) return v;
    v.bytes.resize(need);
    v.found = GetPrinterDataW(printer, name.c_str(), &v.type, v.bytes.data(), need, &need) == ERROR_SUCCESS;
    return v;
  }
  // A REG_SZ value up to its terminator ("" when missing).
  std::u16string StoredText(const std::u16string& name) {
    Value v = Stored(name);
    std::u16string s(reinterpret_cast<const char16_t*>(v.bytes.data()), v.bytes.size() / 2);
    return s.substr(0, s.find(u'\0'));
  }
  void Put(const std::u16string& name, DWORD type, const void* data, DWORD size) {
    ASSERT_EQ(SetPrinterDataW(printer, name.c_str(), type, static_cast<const BYTE*>(data), size), 0u) << name.size();
  }
  void PutText(const std::u16string& name, const std::u16string& text) {
    Put(name, REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * 2));
  }
  // The names of every printer-data value, in the order they were first set.
  std::vector<std::u16string> Names() {
    std::vector<std::u16string> names;
    for (DWORD i = 0;; ++i) {
      WCHAR name[128];
      BYTE data[1024];
      DWORD nameBytes = 0, type = 0, dataBytes = 0;
      if (EnumPrinterDataW(printer, i, name, sizeof name, &nameBytes, &type, data, sizeof data, &dataBytes) !=
          ERROR_SUCCESS)
        break;
      names.emplace_back(name);
    }
    return names;
  }
  // A printer handle of a user without rights on the printer.
  HANDLE UserHandle() {
    VxSettingSet("admin", "0", false);
    PRINTER_DEFAULTSW def{nullptr, nullptr, PRINTER_ACCESS_USE};
    HANDLE h = nullptr;
    EXPECT_TRUE(OpenPrinterW(u"P1", &h, &def));
    return h;
  }
};

}  // namespace voxt::test
