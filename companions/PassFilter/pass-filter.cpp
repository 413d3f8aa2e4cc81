// Filter plug-in stand-in: passes every byte on to the next name of the chain
// it is opened with (the spooler-side library, or another filter) and records
// what it saw, one line a call, in "filter.log" of the root's spool folder.
//
// Switch, in section [PassFilter] of "stand-in.ini" there: EndPage=0 makes
// every page end fail.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "platform/base.h"
#include "platform/files.h"
#include "platform/module.h"
#include "platform/profile.h"

// Sits in a chain of print stages, logging each call before handing it on. A caller gets the
// function table from IVOXTGetInterface, and Open builds a Stage that serves as the handle for the
// later calls. The next stage is either another filter, called through its own table, or a
// library, called through its exported DrvSpl names. StartDoc must come before pages and writes,
// because a library's handle is made only there; Close ends the Stage.
#define ENTRY extern "C" __attribute__((visibility("default")))

namespace {

constexpr char16_t kLog[] = u"C:\\Windows\\System32\\spool\\PRINTERS\\filter.log";
constexpr char16_t kSwitches[] = u"C:\\Windows\\System32\\spool\\PRINTERS\\stand-in.ini";

using OpenFn = int (*)(HANDLE*, char**);
using HandleFn = void (*)(HANDLE);
using StartDocFn = void (*)(HANDLE, HANDLE, DWORD);
using EndPageFn = BOOL (*)(HANDLE);
using WriteFn = BOOL (*)(HANDLE, const void*, DWORD, DWORD*);
using SplStartFn = HANDLE (*)(HANDLE, DWORD);
using SplFn = BOOL (*)(HANDLE);

#pragma pack(push, 1)
// The field order and packing are shared with the other filters, whose tables are called through
// this same type. With packing of 1, Open lies at offset 4 even where pointers take 8 bytes.
struct Interface {
  uint32_t reserved;
  OpenFn Open;
  HandleFn Close;
  StartDocFn StartDoc;
  HandleFn EndDoc;
  HandleFn StartPage;
  EndPageFn EndPage;
  WriteFn Write;
};
#pragma pack(pop)

// The next stage: a filter's interface and handle, or the library's handle.
struct Stage {
  // Each Stage holds one load of this module, given back in Close or when Open fails.
  HMODULE next = nullptr;
  // Null means the next stage is a library; the forwarding functions choose their path by this.
  Interface* filter = nullptr;
  // Set by the next filter's Open, or by the library's start call in StartDoc; null until then.
  HANDLE handle = nullptr;
  bool failEndPage = false;
};

void Log(const char* line) {
  // Append access puts every write at the end, so no seek is needed.
  HANDLE h = CreateFileW(kLog, FILE_APPEND_DATA, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  DWORD n = 0;
  WriteFile(h, line, static_cast<DWORD>(std::strlen(line)), &n, nullptr);
  WriteFile(h, "\n", 1, &n, nullptr);
  CloseHandle(h);
}

// Gives null when the module lacks the name, so callers test the result before calling it.
template <class F>
F Entry(const Stage* s, const char* name) {
  return reinterpret_cast<F>(GetProcAddress(s->next, name));
}

int Open(HANDLE* handle, char** names) {
  try {
    if (!handle || !names || !names[0]) return 0;
    int count = 0;
    while (names[count]) ++count;
    // The number includes the list's closing null: names "a" and "b" log "open 3 a b".
    std::string line = "open " + std::to_string(count + 1);
    for (int i = 0; i < count; ++i) line += std::string(" ") + names[i];
    Log(line.c_str());
    // The first name is skipped as this stage's own; without a second there is nothing to pass
    // bytes to, so the open fails.
    if (!names[1]) return 0;
    auto* s = new Stage;
    s->failEndPage = GetPrivateProfileIntW(u"PassFilter", u"EndPage", 1, kSwitches) == 0;
    s->next = LoadLibraryA(names[1]);
    if (s->next) {
      using GetFn = int (*)(DWORD, void**);
      // Exporting this name is what marks the next module as a filter; without it the module is
      // treated as a library.
      if (auto get = Entry<GetFn>(s, "IVOXTGetInterface")) {
        void* iface = nullptr;
        if (get(256, &iface) && iface) s->filter = static_cast<Interface*>(iface);
        // The next filter gets the list from its own name on, so each stage sees a shorter chain.
        // On refusal the module is freed and set to null, letting the test below cover this and a
        // failed load alike.
        if (!s->filter || !s->filter->Open(&s->handle, names + 1)) s->next = (FreeLibrary(s->next), nullptr);
      }
    }
    if (!s->next) {
      delete s;
      return 0;
    }
    *handle = s;
    return 1;
  } catch (...) {
    return 0;
  }
}

Stage* StageOf(HANDLE h) { return static_cast<Stage*>(h); }

void StartDoc(HANDLE h, HANDLE printer, DWORD jobId) {
  Stage* s = StageOf(h);
  char line[48];
  std::snprintf(line, sizeof line, "startdoc %u", static_cast<unsigned>(jobId));
  Log(line);
  if (s->filter) {
    s->filter->StartDoc(s->handle, printer, jobId);
    return;
  }
  // The Ex name is preferred and the plain one is the fallback. If both are missing, the handle
  // stays null.
  auto start = Entry<SplStartFn>(s, "DrvSplStartDocEx");
  if (!start) start = Entry<SplStartFn>(s, "DrvSplStartDoc");
  if (start) s->handle = start(printer, jobId);
}

// The forward function is used only when the next stage is a filter, so callers may pass null for
// a library.
void Pass(Stage* s, const char* what, const char* entry, HandleFn forward) {
  Log(what);
  if (s->filter) {
    forward(s->handle);
  } else if (auto f = Entry<SplFn>(s, entry)) {
    f(s->handle);
  }
}

void StartPage(HANDLE h) {
  Stage* s = StageOf(h);
  Pass(s, "startpage", "DrvSplStartPage", s->filter ? s->filter->StartPage : nullptr);
}

BOOL EndPage(HANDLE h) {
  Stage* s = StageOf(h);
  Log(s->failEndPage ? "endpage refused" : "endpage");
  // A refused page end stops here; the next stage never hears of it.
  if (s->failEndPage) return FALSE;
  if (s->filter) return s->filter->EndPage(s->handle);
  if (auto f = Entry<SplFn>(s, "DrvSplEndPage")) f(s->handle);
  return TRUE;
}

BOOL Write(HANDLE h, const void* bytes, DWORD n, DWORD* written) {
  Stage* s = StageOf(h);
  char line[48];
  std::snprintf(line, sizeof line, "write %u", static_cast<unsigned>(n));
  Log(line);
  if (s->filter) return s->filter->Write(s->handle, bytes, n, written);
  auto w = Entry<WriteFn>(s, "DrvSplWritePrinter");
  if (!w) {
    // Sets the count, so the caller doesn't read a stale one after the failure.
    if (written) *written = 0;
    return FALSE;
  }
  return w(s->handle, bytes, n, written);
}

void EndDoc(HANDLE h) {
  Stage* s = StageOf(h);
  Pass(s, "enddoc", "DrvSplEndDoc", s->filter ? s->filter->EndDoc : nullptr);
}

void Close(HANDLE h) {
  Stage* s = StageOf(h);
  Pass(s, "close", "DrvSplClose", s->filter ? s->filter->Close : nullptr);
  // Unloaded only after the close call above, which runs code inside this module. The handle is
  // dead once the Stage is deleted.
  if (s->next) FreeLibrary(s->next);
  delete s;
}

}  // namespace

ENTRY int IVOXTGetInterface(DWORD version, void** iface) {
  // Only version 256 is served, the same number Open asks of the next filter.
  if (version != 256 || !iface) return 0;
  // The values must follow the field order of Interface. The non-throwing new turns lack of memory
  // into a null table and a 0 answer.
  auto* i = new (std::nothrow) Interface{0, Open, Close, StartDoc, EndDoc, StartPage, EndPage, Write};
  *iface = i;
  return i ? 1 : 0;
}

// Frees the table in the module that allocated it. Open stages don't refer to it, and null is
// allowed.
ENTRY void IVOXTDisposeInterface(void* iface) { delete static_cast<Interface*>(iface); }
