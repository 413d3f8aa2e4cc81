/* query-client LIBRARY PRINTER PAIRS [KEEP]
 * query-client LIBRARY PRINTER status [KEEP]
 *
 * Loads the query library, resolves every export, settles version 18 and
 * opens and closes PAIRS handles on PRINTER. Checks that every handle is
 * non-zero and new, reads last error 0 while open and -1 once closed, and that
 * the process holds as many open files afterwards as after the first pair.
 * KEEP names a library to hold loaded meanwhile (the printer-interface
 * library, which each opening otherwise loads and unloads again).
 * Prints "ok PAIRS" and exits 0, or prints what failed and exits 1.
 * With "status" in place of PAIRS it changes and reads copies (status 9) on
 * one handle instead: modes 0 and 2, a refused value, statuses without
 * handlers, and prints "status ok". With "devmode" it takes the handle's
 * DEVMODE from each source, merges one in, and prints "devmode ok". With
 * "exc" it sets an exclusion command base, updates a line the rules answer
 * with a change of another line, reads buffers of exactly the needed size,
 * lists a command's values and takes the narrow default DEVMODE: "exc ok".
 * With "caps" it asks capabilities: ids that never answer, the supported-status
 * bitmap, the output trays and the paper-source names, and prints "caps ok". With
 * "statuses" it sets and reads statuses 1 to 35 on a printer whose model
 * offers margin shift, N-up layouts and paper rotation, with the settings
 * files C:\qst\match.qst (7 copies, a preset name and a two-line comment)
 * and C:\qst\foreign.qst (another machine's), and prints "statuses ok". With
 * "values" it sets and reads the colour and quality statuses on a printer
 * whose model offers adjustment by object, brightness, the manual-tray
 * orientation and toner save, and prints "values ok". With "finishing" it
 * sets and reads the margin group, fold, load share, index rotation, page
 * separation, folding, the job actions, preview printing, the header and
 * footer and the copy guard on a printer whose model offers them (the margin
 * function disabled in landscape), whose driver ini offers page separation
 * and whose machine has the TrueType family "Plain Sans", and prints
 * "finishing ok". With "papers" it sets and reads the paper and output
 * paper sizes (statuses 7 and 8) on a printer whose model offers a custom
 * output size, and prints "papers ok". With "watermarks" it defines the
 * query interface's watermark (status 16) of each kind and chooses the
 * printed one (status 17), with the font "Plain Sans" installed, the order
 * choice offered, C:\wm\a.bmp and C:\wm\b.bmp (information headers of 40
 * and 12 bytes) and the overlay C:\wm\form.qpo, and prints "watermarks ok".
 * With "jobtype" it sets and reads the job type, the user ID and the job
 * actions on a printer whose model offers every job type (passwords of the
 * length capability 83 gives) and whose job-information library is
 * installed, and prints "jobtype ok". */
#include <dirent.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "voxtdrv.h"

static int OpenFiles(void) {
  DIR* d = opendir("/proc/self/fd");
  int n = 0;
  if (!d) return -1;
  while (readdir(d)) ++n;
  closedir(d);
  return n;
}

#define RESOLVE(lib, name, var)                              \
  do {                                                       \
    *(void**)(&var) = dlsym(lib, #name);                     \
    if (!var) {                                              \
      printf("missing export %s\n", #name);                  \
      return 1;                                              \
    }                                                        \
  } while (0)

#define EXPECT(cond, what)         \
  do {                             \
    if (!(cond)) {                 \
      printf("failed: %s\n", what); \
      return 1;                    \
    }                              \
  } while (0)

/* The exports a scenario uses. */
typedef struct Exports {
  PFN_VOXTDrvCheckAPIVer checkApiVer;
  PFN_VOXTDrvInit init;
  PFN_VOXTDrvEnable enable;
  PFN_VOXTDrvDisable disable;
  PFN_VOXTDrvGetLastError getLastError;
  PFN_VOXTDrvSetStatus setStatus;
  PFN_VOXTDrvGetStatus getStatus;
  PFN_VOXTDrvGetDevmode getDevmode;
  PFN_VOXTDrvGetDevmodeEx getDevmodeEx;
} Exports;

/* Resolves every export, settles version 18 and opens a handle on the
 * printer: the handle, or 0 with what failed printed. */
static VOXTDRV_HANDLE Open(void* lib, const char* printer, Exports* e) {
  VOXTDRV_INIT_RECORD request = {0, 18};
  VOXTDRV_HANDLE h;
  if (!(*(void**)&e->checkApiVer = dlsym(lib, "VOXTDrvCheckAPIVer")) ||
      !(*(void**)&e->init = dlsym(lib, "VOXTDrvInit")) || !(*(void**)&e->enable = dlsym(lib, "VOXTDrvEnable")) ||
      !(*(void**)&e->disable = dlsym(lib, "VOXTDrvDisable")) ||
      !(*(void**)&e->getLastError = dlsym(lib, "VOXTDrvGetLastError")) ||
      !(*(void**)&e->setStatus = dlsym(lib, "VOXTDrvSetStatus")) ||
      !(*(void**)&e->getStatus = dlsym(lib, "VOXTDrvGetStatus")) ||
      !(*(void**)&e->getDevmode = dlsym(lib, "VOXTDrvGetDevmode")) ||
      !(*(void**)&e->getDevmodeEx = dlsym(lib, "VOXTDrvGetDevmodeEx"))) {
    printf("missing export\n");
    return 0;
  }
  e->checkApiVer(printer);
  e->init(1, &request);
  h = e->enable(printer);
  if (!h) printf("failed: VOXTDrvEnable\n");
  return h;
}

/* Copies of the handle, read through status 9. */
static int32_t Copies(PFN_VOXTDrvGetStatus getStatus, VOXTDRV_HANDLE h) {
  VOXTDRV_ITEM_VALUE v;
  memset(&v, 0xEE, sizeof v);
  if (getStatus(h, 9, &v, 0) != (int32_t)sizeof v || v.version != 1) return -1;
  return v.value;
}

static int StatusScenario(void* lib, const char* printer) {
  Exports e;
  VOXTDRV_ITEM_VALUE v;
  uint8_t changed[VOXTDRV_CHANGED_BYTES];
  VOXTDRV_HANDLE h = Open(lib, printer, &e);
  PFN_VOXTDrvGetLastError getLastError = e.getLastError;
  PFN_VOXTDrvSetStatus setStatus = e.setStatus;
  PFN_VOXTDrvGetStatus getStatus = e.getStatus;
  int i, zeroed = 1;

  if (!h) return 1;
  EXPECT(getStatus(h, 9, NULL, 0) == 32, "size of copies");
  EXPECT(Copies(getStatus, h) == 1, "copies at first");

  /* A newer struct with mode 2: the latest version known, nothing done. */
  memset(&v, 0, sizeof v);
  v.version = 99;
  v.value = 2;
  EXPECT(setStatus(h, 9, &v, NULL, VOXTDRV_SET_ONLY_KNOWN) == 1, "mode 2 answers the latest version");
  EXPECT(Copies(getStatus, h) == 1 && getLastError(h) == 0, "mode 2 changes nothing");
  /* Mode 0 goes on: done, and the answer says which version was read. */
  EXPECT(setStatus(h, 9, &v, NULL, 0) == 1 && Copies(getStatus, h) == 2, "newer struct in mode 0");
  v.version = 1;
  v.value = 3;
  EXPECT(setStatus(h, 9, &v, changed, 0) == 0 && Copies(getStatus, h) == 3, "version 1 in mode 0");

  /* A value the model refuses: -1, last error 7, report zeroed, copies kept. */
  memset(changed, 0xFF, sizeof changed);
  v.value = 1000; /* one past the model's 999 */
  EXPECT(setStatus(h, 9, &v, changed, 0) == -1 && getLastError(h) == VOXTDRV_ERROR_REFUSED, "refused copies");
  for (i = 0; i < VOXTDRV_CHANGED_BYTES; ++i) zeroed = zeroed && changed[i] == 0;
  EXPECT(zeroed, "a refused change reports nothing");
  EXPECT(Copies(getStatus, h) == 3, "a refused change keeps the copies");

  /* Statuses without handlers, and ids never supported. */
  EXPECT(setStatus(h, 36, &v, NULL, 0) == -1 && getLastError(h) == VOXTDRV_ERROR_GENERAL, "status 36 set");
  EXPECT(setStatus(h, 258, &v, NULL, 0) == -1 && getLastError(h) == VOXTDRV_ERROR_GENERAL, "status 258 set");
  EXPECT(getStatus(h, 258, &v, 0) == -1 && getLastError(h) == VOXTDRV_ERROR_GENERAL, "status 258 read");
  EXPECT(setStatus(h, 263, &v, NULL, 0) == -1 && getLastError(h) == VOXTDRV_ERROR_NOT_AVAILABLE, "status 263");
  EXPECT(setStatus(h, 9, NULL, NULL, 0) == -1 && getLastError(h) == VOXTDRV_ERROR_NO_VALUE, "no value");
  EXPECT(getStatus(h, 9, &v, 2) == -1 && getLastError(h) == VOXTDRV_ERROR_STRUCT_VERSION, "struct version 2");
  EXPECT(setStatus(0, 9, &v, NULL, 0) == -1 && getStatus(0, 9, &v, 0) == -1, "handle 0");
  e.disable(h);
  EXPECT(getStatus(h, 9, &v, 0) == -1, "closed handle");
  printf("status ok\n");
  return 0;
}

/* Little-endian 16-bit field of a DEVMODE. */
static unsigned Field16(const uint8_t* dm, int at) { return (unsigned)(dm[at] | (dm[at + 1] << 8)); }

static int DevmodeScenario(void* lib, const char* printer) {
  Exports e;
  VOXTDRV_ITEM_VALUE v;
  uint8_t dm[VOXTDRV_DEVMODE_BYTES + 8];
  uint8_t changed[VOXTDRV_CHANGED_BYTES];
  VOXTDRV_HANDLE h = Open(lib, printer, &e);
  PFN_VOXTDrvGetLastError getLastError = e.getLastError;
  PFN_VOXTDrvSetStatus setStatus = e.setStatus;
  PFN_VOXTDrvGetStatus getStatus = e.getStatus;
  PFN_VOXTDrvGetDevmode getDevmode = e.getDevmode;
  PFN_VOXTDrvGetDevmodeEx getDevmodeEx = e.getDevmodeEx;
  int i, quiet = 1;

  if (!h) return 1;
  /* A change of copies alone changes no other status (after the first change,
   * which also brings the opening settings in line with the rules). */
  memset(&v, 0, sizeof v);
  v.version = 1;
  v.value = 3;
  EXPECT(setStatus(h, 9, &v, NULL, 0) == 0, "copies 3");
  v.value = 4;
  memset(changed, 0xFF, sizeof changed);
  EXPECT(setStatus(h, 9, &v, changed, 0) == 0, "copies 4");
  for (i = 0; i < VOXTDRV_CHANGED_BYTES; ++i) quiet = quiet && changed[i] == 0;
  EXPECT(quiet, "copies alone report nothing");

  /* The current settings: the changed copies, the layout's sizes, and
   * nothing past the DEVMODE. */
  memset(dm, 0xAB, sizeof dm);
  EXPECT(getDevmode(h, VOXTDRV_DEVMODE_CURRENT, dm) == VOXTDRV_DEVMODE_BYTES, "current DEVMODE");
  EXPECT(Field16(dm, 68) == 220 && Field16(dm, 70) == 1016, "dmSize and dmDriverExtra");
  EXPECT(Field16(dm, 86) == 4, "dmCopies of the current settings");
  EXPECT(dm[VOXTDRV_DEVMODE_BYTES] == 0xAB, "nothing written past the DEVMODE");
  EXPECT(Copies(getStatus, h) == 4, "current keeps the copies");

  /* Flags 3 act as defaults: the change is gone, last error 0. */
  EXPECT(getDevmode(h, VOXTDRV_DEVMODE_DEFAULTS | VOXTDRV_DEVMODE_STORED, NULL) == VOXTDRV_DEVMODE_BYTES &&
             getLastError(h) == 0,
         "defaults");
  EXPECT(Copies(getStatus, h) == 1, "defaults reset the copies");
  EXPECT(getDevmode(h, 0, dm) == -1 && getLastError(h) == VOXTDRV_ERROR_NO_SOURCE, "no source");

  /* A DEVMODE merged in: its copies become the handle's. */
  dm[86] = 6; /* dmCopies, marked present in dmFields */
  dm[87] = 0;
  dm[73] |= 0x01;
  EXPECT(getDevmodeEx(h, VOXTDRV_DEVMODE_MERGE | VOXTDRV_DEVMODE_ASK_DEVICE, NULL, dm) == -1 &&
             getLastError(h) == VOXTDRV_ERROR_NO_SOURCE,
         "merge with another flag");
  EXPECT(getDevmodeEx(h, VOXTDRV_DEVMODE_MERGE, NULL, NULL) == -1 && getLastError(h) == VOXTDRV_ERROR_NO_VALUE,
         "merge without a DEVMODE");
  EXPECT(getDevmodeEx(h, VOXTDRV_DEVMODE_MERGE, NULL, dm) == VOXTDRV_DEVMODE_BYTES, "merge");
  EXPECT(Copies(getStatus, h) == 6, "merged copies");
  /* The stored settings replace it again. */
  EXPECT(getDevmode(h, VOXTDRV_DEVMODE_STORED, dm) == VOXTDRV_DEVMODE_BYTES && Copies(getStatus, h) == 1,
         "stored settings");
  EXPECT(getDevmode(0, VOXTDRV_DEVMODE_CURRENT, dm) == -1, "handle 0");
  e.disable(h);
  printf("devmode ok\n");
  return 0;
}

/* Reads a 32-byte status; its word at `at`, or -99 when the read fails. */
static int32_t ReadWord(PFN_VOXTDrvGetStatus getStatus, VOXTDRV_HANDLE h, uint32_t id, int at) {
  VOXTDRV_SWITCH_VALUE v;
  int32_t w;
  memset(&v, 0xEE, sizeof v);
  if (getStatus(h, id, &v, 0) != (int32_t)sizeof v) return -99;
  memcpy(&w, (const uint8_t*)&v + at, sizeof w);
  return w;
}

static int32_t SetSwitch(PFN_VOXTDrvSetStatus setStatus, VOXTDRV_HANDLE h, uint32_t id, uint32_t version, int32_t a,
                         int32_t b, int32_t c, int32_t d, int32_t on) {
  VOXTDRV_SWITCH_VALUE v;
  memset(&v, 0, sizeof v);
  v.version = version;
  v.values[0] = a;
  v.values[1] = b;
  v.values[2] = c;
  v.values[3] = d;
  v.on = on;
  return setStatus(h, id, &v, NULL, 0);
}

static int StatusesScenario(void* lib, const char* printer) {
  Exports e;
  VOXTDRV_SETTINGS_FILE_VALUE file;
  uint8_t dm[VOXTDRV_DEVMODE_BYTES];
  VOXTDRV_HANDLE h = Open(lib, printer, &e);
  PFN_VOXTDrvGetLastError getLastError = e.getLastError;
  PFN_VOXTDrvSetStatus setStatus = e.setStatus;
  PFN_VOXTDrvGetStatus getStatus = e.getStatus;

  if (!h) return 1;
  /* A single value marks its public DEVMODE field present. */
  EXPECT(SetSwitch(setStatus, h, 6, 1, 2, 0, 0, 0, 0) == 0 && ReadWord(getStatus, h, 6, 4) == 2, "landscape");
  EXPECT(e.getDevmode(h, VOXTDRV_DEVMODE_CURRENT, dm) == VOXTDRV_DEVMODE_BYTES && Field16(dm, 76) == 2 &&
             (dm[72] & 0x01),
         "dmOrientation marked present");
  EXPECT(SetSwitch(setStatus, h, 6, 1, 7, 0, 0, 0, 0) == -1 && getLastError(h) == VOXTDRV_ERROR_REFUSED,
         "an orientation the model lacks");
  EXPECT(SetSwitch(setStatus, h, 6, 1, 1, 0, 0, 0, 0) == 0, "portrait again (the model's N-up list is portrait's)");

  /* +28 = 0 only turns a function off, whatever the other fields hold. */
  EXPECT(SetSwitch(setStatus, h, 11, 1, 999, -5, -5, -5, 0) == 0 && ReadWord(getStatus, h, 11, 28) == 0,
         "scaling off with garbage fields");

  /* Margin shift in 0.1 mm always turns the margin function on. */
  EXPECT(ReadWord(getStatus, h, 18, 8) == 0, "no shift while the margin function is off");
  EXPECT(SetSwitch(setStatus, h, 18, 1, 1, 50, 100, 0, 0) == 0, "margin shift with +28 = 0");
  EXPECT(ReadWord(getStatus, h, 18, 4) == 1 && ReadWord(getStatus, h, 18, 8) == 50 &&
             ReadWord(getStatus, h, 18, 12) == 100,
         "margin shift read back in 0.1 mm");
  EXPECT(SetSwitch(setStatus, h, 18, 1, 1, 5000, 0, 0, 1) == -1, "a shift past the model's range");

  /* N-up: version 2 also reads the separation line, which this model lacks. */
  EXPECT(SetSwitch(setStatus, h, 14, 1, 2, 0, 0, 0, 1) == 0 && ReadWord(getStatus, h, 14, 4) == 2 &&
             ReadWord(getStatus, h, 14, 28) == 1,
         "N-up layout 2");
  EXPECT(SetSwitch(setStatus, h, 14, 2, 2, 1, 0, 0, 1) == -1, "N-up with a separation line");
  EXPECT(SetSwitch(setStatus, h, 14, 1, 0, 0, 0, 0, 0) == 0 && ReadWord(getStatus, h, 14, 28) == 0, "N-up off");

  /* Rotation version 3 in mode 1 writes only the layouts the rules leave
   * usable: the booklet layout is disabled in colour. */
  EXPECT(SetSwitch(setStatus, h, 28, 3, 0, 1, 2, 3, 0) == 0, "rotation mode 1");
  {
    VOXTDRV_SWITCH_VALUE v;
    memset(&v, 0, sizeof v);
    EXPECT(getStatus(h, 28, &v, 3) == 32 && v.version == 3 && v.values[1] == 1 && v.values[2] == 2 &&
               v.values[3] == 0,
           "rotation read back");
    EXPECT(getStatus(h, 28, &v, 4) == -1 && getLastError(h) == VOXTDRV_ERROR_STRUCT_VERSION, "rotation version 4");
  }

  /* Resolution codes: 600 x 600 dpi is code 3, the first row with it. */
  EXPECT(ReadWord(getStatus, h, 34, 4) == 3, "resolution code of 600 dpi");
  EXPECT(SetSwitch(setStatus, h, 34, 1, 999, 0, 0, 0, 0) == -1 && getLastError(h) == VOXTDRV_ERROR_GENERAL,
         "a resolution code the table lacks");

  /* Settings files: the preset's name and comment, a line break for "\n". */
  memset(&file, 0, sizeof file);
  strcpy(file.path, "qst\\match.qst");
  EXPECT(getStatus(h, 1, &file, 0) == -1 && getLastError(h) == VOXTDRV_ERROR_BAD_PATH, "a relative path");
  strcpy(file.path, "C:\\qst\\missing.qst");
  EXPECT(setStatus(h, 1, &file, NULL, 0) == -1 && getLastError(h) == VOXTDRV_ERROR_BAD_PATH, "a missing file");
  strcpy(file.path, "C:\\qst\\match.qst");
  EXPECT(getStatus(h, 1, &file, 0) == 824, "read the settings file");
  EXPECT(strcmp(file.name, "Monthly report") == 0, "preset name");
  EXPECT(strcmp(file.comment, "first line\r\nsecond line") == 0, "preset comment with a line break");
  EXPECT(Copies(getStatus, h) == 1, "reading a file keeps the settings");
  strcpy(file.path, "C:\\qst\\foreign.qst");
  EXPECT(getStatus(h, 1, &file, 0) == -1 && getLastError(h) == VOXTDRV_ERROR_SETTINGS_FILE, "read a foreign file");
  EXPECT(setStatus(h, 1, &file, NULL, 0) == -1 && getLastError(h) == VOXTDRV_ERROR_SETTINGS_FILE,
         "import a foreign file");
  EXPECT(Copies(getStatus, h) == 1, "a refused import keeps the settings");
  strcpy(file.path, "C:\\qst\\match.qst");
  EXPECT(setStatus(h, 1, &file, NULL, 0) == 0 && Copies(getStatus, h) == 7, "import the settings file");
  e.disable(h);
  printf("statuses ok\n");
  return 0;
}

/* Sets a colour status by object: its 16-bit value at +8. */
static int32_t SetObject(PFN_VOXTDrvSetStatus setStatus, VOXTDRV_HANDLE h, uint32_t id, int16_t value) {
  VOXTDRV_OBJECT_VALUE v;
  memset(&v, 0, sizeof v);
  v.version = 1;
  v.value = value;
  return setStatus(h, id, &v, NULL, 0);
}

static int ValuesScenario(void* lib, const char* printer) {
  Exports e;
  VOXTDRV_OBJECT_VALUE object;
  VOXTDRV_HANDLE h = Open(lib, printer, &e);
  PFN_VOXTDrvGetLastError getLastError = e.getLastError;
  PFN_VOXTDrvSetStatus setStatus = e.setStatus;
  PFN_VOXTDrvGetStatus getStatus = e.getStatus;
  int32_t level;

  if (!h) return 1;
  /* Adjustment by object (38) on the line object (257): brightness goes to
   * the line form and the setting itself stays. */
  EXPECT(SetObject(setStatus, h, 40, -7) == 0, "brightness -7");
  EXPECT(SetSwitch(setStatus, h, 38, 1, 1, 0, 0, 0, 0) == 0 && SetSwitch(setStatus, h, 257, 1, 1, 0, 0, 0, 0) == 0,
         "adjust the line object");
  EXPECT(SetObject(setStatus, h, 40, 12) == 0, "brightness 12 for lines");
  memset(&object, 0xEE, sizeof object);
  EXPECT(getStatus(h, 40, &object, 0) == 32 && object.value == -7 && object.line == 12 && object.text == 0,
         "brightness read: the setting at +8, the line form at +12");
  EXPECT(SetObject(setStatus, h, 40, 99) == -1 && getLastError(h) == VOXTDRV_ERROR_REFUSED, "brightness past its range");

  /* Colour mode 255: refused (this model does not show the colour mode). */
  EXPECT(SetObject(setStatus, h, 39, 255) == -1 && getLastError(h) == VOXTDRV_ERROR_NOT_AVAILABLE, "colour mode 255");

  /* Manual-tray orientation: the switch off keeps the orientation. */
  EXPECT(SetSwitch(setStatus, h, 58, 1, 1, 1, 0, 0, 0) == 0 && ReadWord(getStatus, h, 58, 8) == 1, "portrait in the manual tray");
  EXPECT(SetSwitch(setStatus, h, 58, 1, 0, 0, 0, 0, 0) == 0 && ReadWord(getStatus, h, 58, 4) == 0 &&
             ReadWord(getStatus, h, 58, 8) == 1,
         "manual-tray orientation off");

  /* Toner save: the switch off keeps the level; with one level offered only
   * that level turns it on. */
  level = ReadWord(getStatus, h, 264, 4);
  EXPECT(SetSwitch(setStatus, h, 264, 1, level + 1, 0, 0, 0, 0) == 0 && ReadWord(getStatus, h, 264, 4) == level &&
             ReadWord(getStatus, h, 264, 28) == 0,
         "toner save off keeps the level");
  EXPECT(SetSwitch(setStatus, h, 264, 1, level + 1, 0, 0, 0, 1) == -1, "toner save at a level not offered");
  EXPECT(SetSwitch(setStatus, h, 264, 1, level, 0, 0, 0, 1) == 0 && ReadWord(getStatus, h, 264, 28) == 1,
         "toner save on");

  /* 37 is a disabled row. */
  EXPECT(SetSwitch(setStatus, h, 37, 1, 0, 0, 0, 0, 0) == -1 && getLastError(h) == VOXTDRV_ERROR_NOT_AVAILABLE,
         "status 37");
  /* Font reduction is read only. */
  EXPECT(SetSwitch(setStatus, h, 75, 1, 0, 0, 0, 0, 0) == -1 && getLastError(h) == VOXTDRV_ERROR_GENERAL &&
             ReadWord(getStatus, h, 75, 4) != -99,
         "font reduction read only");
  e.disable(h);
  printf("values ok\n");
  return 0;
}

/* Sets a 32-byte status from its words at +4, +8 and +28. */
static int32_t SetWords(PFN_VOXTDrvSetStatus setStatus, VOXTDRV_HANDLE h, uint32_t id, int32_t a, int32_t b,
                        int32_t on) {
  return SetSwitch(setStatus, h, id, 1, a, b, 0, 0, on);
}

static VOXTDRV_HEADER_FOOTER_VALUE HeaderFooter(uint32_t parts, const char* font, const char* text) {
  VOXTDRV_HEADER_FOOTER_VALUE v;
  memset(&v, 0, sizeof v);
  v.version = 2;
  v.parts = parts;
  strcpy(v.fontName, font);
  v.fontSize = 10;
  v.datePosition = 1;
  v.dateFormat = 16;
  v.pagePosition = 4;
  v.pageFormat = 3;
  v.textPosition = 3;
  v.textKind = 2;
  strcpy(v.text, text);
  return v;
}

static VOXTDRV_COPY_GUARD_VALUE CopyGuard(uint32_t mode, const char* text, uint32_t position, uint32_t frame) {
  VOXTDRV_COPY_GUARD_VALUE v;
  memset(&v, 0, sizeof v);
  v.version = 1;
  v.mode = mode;
  v.colour = 4;
  v.density = 3;
  v.mask = 2;
  strcpy(v.text, text);
  strcpy(v.fontName, "Plain Sans");
  v.fontSize = 40;
  v.fontStyle = 1;
  v.angle = 45;
  v.position = position;
  v.linePitch = 10;
  v.reverse = 1;
  v.frame = frame;
  return v;
}

static int FinishingScenario(void* lib, const char* printer) {
  Exports e;
  VOXTDRV_HANDLE h = Open(lib, printer, &e);
  PFN_VOXTDrvGetLastError getLastError = e.getLastError;
  PFN_VOXTDrvSetStatus setStatus = e.setStatus;
  PFN_VOXTDrvGetStatus getStatus = e.getStatus;
  VOXTDRV_HEADER_FOOTER_VALUE hf, hfRead;
  VOXTDRV_COPY_GUARD_VALUE cg, cgRead;
  VOXTDRV_FOLDING_VALUE folding;
  uint8_t guard[VOXTDRV_HEADER_FOOTER_SIZE_V2];

  if (!h) return 1;
  /* The margin group: creep margins in 0.1 mm turn the margin function on. */
  EXPECT(ReadWord(getStatus, h, 71, 4) == 0, "no creep margins while the margin function is off");
  EXPECT(SetWords(setStatus, h, 71, 10, 25, 0) == 0, "creep margins");
  EXPECT(ReadWord(getStatus, h, 71, 4) == 10 && ReadWord(getStatus, h, 71, 8) == 25, "creep margins read back");
  EXPECT(SetWords(setStatus, h, 68, 2, 0, 1) == 0 && ReadWord(getStatus, h, 68, 4) == 2 &&
             ReadWord(getStatus, h, 68, 28) == 1,
         "edge corner 2");
  EXPECT(SetWords(setStatus, h, 68, 3, 0, 0) == 0 && ReadWord(getStatus, h, 68, 4) == 2 &&
             ReadWord(getStatus, h, 68, 28) == 0,
         "edge corner off keeps the corner");
  EXPECT(SetWords(setStatus, h, 68, 9, 0, 1) == -1 && getLastError(h) == VOXTDRV_ERROR_REFUSED, "a corner the model lacks");
  EXPECT(SetWords(setStatus, h, 69, 1, 0, 0) == 0 && ReadWord(getStatus, h, 69, 4) == 1, "margin overlap");
  EXPECT(SetWords(setStatus, h, 70, 1, 1, 0) == 0 && ReadWord(getStatus, h, 70, 4) == 1 &&
             ReadWord(getStatus, h, 70, 8) == 1,
         "crop marks on the first page too");
  /* In landscape the rules disable the margin function: the whole group is refused. */
  EXPECT(SetWords(setStatus, h, 6, 2, 0, 0) == 0, "landscape");
  EXPECT(SetWords(setStatus, h, 69, 0, 0, 0) == -1 && getLastError(h) == VOXTDRV_ERROR_REFUSED, "overlap in landscape");
  EXPECT(SetWords(setStatus, h, 71, 20, 20, 0) == -1 && getLastError(h) == VOXTDRV_ERROR_REFUSED &&
             ReadWord(getStatus, h, 71, 4) == 10,
         "creep margins in landscape");
  EXPECT(SetWords(setStatus, h, 6, 1, 0, 0) == 0, "portrait");

  /* Fold: the type must hold with folding tried on. */
  EXPECT(SetWords(setStatus, h, 51, 2, 0, 1) == 0 && ReadWord(getStatus, h, 51, 4) == 2 &&
             ReadWord(getStatus, h, 51, 28) == 1,
         "fold type 2");
  EXPECT(SetWords(setStatus, h, 51, 9, 0, 1) == -1 && ReadWord(getStatus, h, 51, 4) == 2, "a fold type the model lacks");

  /* Load share: the model offers the automatic, printer and driver choices. */
  EXPECT(SetWords(setStatus, h, 61, 1, 0, 0) == 0 && ReadWord(getStatus, h, 61, 4) == 1, "load share by the printer");
  EXPECT(SetWords(setStatus, h, 61, 3, 0, 0) == -1 && getLastError(h) == VOXTDRV_ERROR_REFUSED &&
             ReadWord(getStatus, h, 61, 4) == 1,
         "load share 3 is not offered");

  /* Index rotation needs index paper. */
  EXPECT(SetWords(setStatus, h, 62, 2, 0, 0) == -1 && getLastError(h) == VOXTDRV_ERROR_CONFLICT &&
             ReadWord(getStatus, h, 62, 4) == 0,
         "index rotation without index paper");

  /* Page separation (offered by this driver ini): 0 or 1, without a model node. */
  EXPECT(SetWords(setStatus, h, 73, 2, 0, 0) == -1, "page separation 2");
  EXPECT(SetWords(setStatus, h, 73, 1, 0, 0) == 0 && ReadWord(getStatus, h, 73, 4) == 1, "page separation");

  /* Folding: not shown by this model; a read reports it off. */
  EXPECT(SetWords(setStatus, h, 79, 255, 0, 0) == -1 && getLastError(h) == VOXTDRV_ERROR_NOT_AVAILABLE, "folding");
  memset(&folding, 0xEE, sizeof folding);
  EXPECT(getStatus(h, 79, &folding, 0) == 32 && folding.type == 255 && folding.subType == 0 && folding.flags == 0,
         "folding read");

  /* Stored at once: the job actions and preview printing. */
  EXPECT(SetWords(setStatus, h, 76, 1, 0, 0) == 0 && ReadWord(getStatus, h, 76, 4) == 1, "pause");
  EXPECT(SetWords(setStatus, h, 78, 1, 0, 0) == -1, "print and save (no model node)");
  EXPECT(SetWords(setStatus, h, 57, 1, 0, 0) == 0 && ReadWord(getStatus, h, 57, 4) == 1, "preview printing");

  /* Header and footer: the parts word is masked in the caller's struct. */
  hf = HeaderFooter(0x0F, "Plain Sans", "Draft");
  EXPECT(setStatus(h, 47, &hf, NULL, 0) == 0 && hf.parts == 7, "header and footer, parts masked");
  memset(&hfRead, 0xEE, sizeof hfRead);
  EXPECT(getStatus(h, 47, &hfRead, 0) == VOXTDRV_HEADER_FOOTER_SIZE_V2 && hfRead.version == 2 && hfRead.parts == 7 &&
             strcmp(hfRead.fontName, "Plain Sans") == 0 && strcmp(hfRead.text, "Draft") == 0 &&
             hfRead.dateFormat == 16 && hfRead.pagePosition == 4 && hfRead.textPosition == 3,
         "header and footer read");
  EXPECT(hfRead.order == 0, "no printing order without capability 79");
  memset(guard, 0xEE, sizeof guard);
  EXPECT(getStatus(h, 47, guard, 1) == VOXTDRV_HEADER_FOOTER_SIZE_V1 && guard[104] == 0xEE && guard[107] == 0xEE,
         "version 1 read stops at 104 bytes");
  hf = HeaderFooter(1, "plain sans", "Draft");
  EXPECT(setStatus(h, 47, &hf, NULL, 0) == -1 && getLastError(h) == VOXTDRV_ERROR_FONT_NOT_INSTALLED,
         "a font name in another case");
  hf = HeaderFooter(4, "Plain Sans", "say \"hi\"");
  EXPECT(setStatus(h, 47, &hf, NULL, 0) == -1 && getLastError(h) == VOXTDRV_ERROR_REFUSED, "a text with a quote");
  hf = HeaderFooter(4, "Plain Sans", "");
  EXPECT(setStatus(h, 47, &hf, NULL, 0) == -1, "an empty own text");
  hf = HeaderFooter(0, "", "");
  EXPECT(setStatus(h, 47, &hf, NULL, 0) == 0, "header and footer off");
  EXPECT(getStatus(h, 47, &hfRead, 0) == VOXTDRV_HEADER_FOOTER_SIZE_V2 && hfRead.parts == 0 &&
             strcmp(hfRead.fontName, "Plain Sans") == 0 && hfRead.fontSize == 10,
         "off keeps the font");

  /* Copy guard. A pattern with an empty text passes the set's own tests and is
   * refused by the verify, leaving everything as it was. */
  EXPECT(getStatus(h, 55, NULL, 0) == VOXTDRV_COPY_GUARD_SIZE, "copy guard size");
  cg = CopyGuard(2, "", 0, 3);
  EXPECT(setStatus(h, 55, &cg, NULL, 0) == -1 && getLastError(h) == VOXTDRV_ERROR_REFUSED, "pattern without text");
  EXPECT(getStatus(h, 55, &cgRead, 0) == VOXTDRV_COPY_GUARD_SIZE && cgRead.mode == 0, "still off");
  cg = CopyGuard(2, "COPY", 0, 3);
  EXPECT(setStatus(h, 55, &cg, NULL, 0) == 0, "pattern");
  EXPECT(getStatus(h, 55, &cgRead, 0) == VOXTDRV_COPY_GUARD_SIZE && cgRead.mode == 2 && cgRead.colour == 4 &&
             cgRead.mask == 2 && strcmp(cgRead.text, "COPY") == 0 && strcmp(cgRead.fontName, "Plain Sans") == 0 &&
             cgRead.angle == 45 && cgRead.position == 0 && cgRead.frame == 3,
         "pattern read");
  cg = CopyGuard(3, "COPY", 1, 255);
  EXPECT(setStatus(h, 55, &cg, NULL, 0) == 0, "pattern with copy guard");
  EXPECT(getStatus(h, 55, &cgRead, 0) == VOXTDRV_COPY_GUARD_SIZE && cgRead.mode == 3 && cgRead.frame == 3 &&
             cgRead.position == 1 && cgRead.angle == 0,
         "frame 255 in mode 3 keeps the frame");
  cg = CopyGuard(3, "COPY", 64, 0);
  EXPECT(setStatus(h, 55, &cg, NULL, 0) == 0, "repeated over the page (the model lists 64 too)");
  EXPECT(getStatus(h, 55, &cgRead, 0) == VOXTDRV_COPY_GUARD_SIZE && cgRead.position == 64 && cgRead.reverse == 1 &&
             cgRead.linePitch == 10 && cgRead.angle == 45 && cgRead.frame == 0,
         "repeated read");
  cg = CopyGuard(3, "CO\r\nPY", 0, 0);
  EXPECT(setStatus(h, 55, &cg, NULL, 0) == -1, "a text with a line break");
  cg = CopyGuard(3, "COPY", 0, 0);
  strcpy(cg.fontName, "PLAIN SANS");
  EXPECT(setStatus(h, 55, &cg, NULL, 0) == -1 && getLastError(h) == VOXTDRV_ERROR_FONT_NOT_INSTALLED,
         "a copy-guard font in another case");
  cg = CopyGuard(1, "ignored", 0, 0);
  EXPECT(setStatus(h, 55, &cg, NULL, 0) == 0, "copy guard only");
  EXPECT(getStatus(h, 55, &cgRead, 0) == VOXTDRV_COPY_GUARD_SIZE && cgRead.mode == 1 && cgRead.text[0] == 0,
         "copy guard only empties the text");
  cg = CopyGuard(0, "", 0, 0);
  EXPECT(setStatus(h, 55, &cg, NULL, 0) == 0 && getStatus(h, 55, &cgRead, 0) == VOXTDRV_COPY_GUARD_SIZE &&
             cgRead.mode == 0,
         "copy guard off");
  e.disable(h);
  printf("finishing ok\n");
  return 0;
}

/* Sets status 7 or 8 with `version`; the answer. */
static int32_t SetPaper(PFN_VOXTDrvSetStatus setStatus, VOXTDRV_HANDLE h, uint32_t id, uint32_t version, int32_t paper,
                        int32_t width, int32_t length, int32_t orientation) {
  VOXTDRV_PAPER_SIZE_VALUE v;
  memset(&v, 0, sizeof v);
  v.version = version;
  v.paper = paper;
  v.width = width;
  v.length = length;
  v.orientation = orientation;
  return setStatus(h, id, &v, NULL, 0);
}

/* Reads status 7 or 8 in `version` into *v; the answer. */
static int32_t GetPaper(PFN_VOXTDrvGetStatus getStatus, VOXTDRV_HANDLE h, uint32_t id, uint32_t version,
                        VOXTDRV_PAPER_SIZE_VALUE* v) {
  memset(v, 0xEE, sizeof *v);
  return getStatus(h, id, v, version);
}

static int PapersScenario(void* lib, const char* printer) {
  Exports e;
  VOXTDRV_PAPER_SIZE_VALUE v;
  uint8_t dm[VOXTDRV_DEVMODE_BYTES];
  VOXTDRV_HANDLE h = Open(lib, printer, &e);
  PFN_VOXTDrvGetLastError getLastError = e.getLastError;
  PFN_VOXTDrvSetStatus setStatus = e.setStatus;
  PFN_VOXTDrvGetStatus getStatus = e.getStatus;

  if (!h) return 1;
  /* A paper of the list: only dmPaperSize is marked present. */
  EXPECT(SetPaper(setStatus, h, 7, 1, 8, 0, 0, 0) == 0, "paper A3");
  EXPECT(e.getDevmode(h, VOXTDRV_DEVMODE_CURRENT, dm) == VOXTDRV_DEVMODE_BYTES && (dm[72] & 0x0E) == 0x02,
         "dmPaperSize present, width and length not");
  EXPECT(GetPaper(getStatus, h, 7, 0, &v) == 32 && v.version == 2 && v.paper == 8 && v.width == 2970 &&
             v.length == 4200 && v.orientation == 0,
         "paper A3 read back");
  EXPECT(SetPaper(setStatus, h, 7, 1, 4, 0, 0, 0) == -1 && getLastError(h) == VOXTDRV_ERROR_REFUSED,
         "a paper the model lacks");

  /* The custom output size needs struct version 2, and each length the
   * model's range (here at most 12 inches wide). */
  EXPECT(SetPaper(setStatus, h, 8, 1, 448, 2000, 3000, 0) == -1 && getLastError(h) == VOXTDRV_ERROR_REFUSED,
         "custom output size in version 1");
  EXPECT(SetPaper(setStatus, h, 8, 3, 448, 2000, 3000, 2) == 0, "custom output size");
  EXPECT(GetPaper(getStatus, h, 8, 3, &v) == 32 && v.paper == 448 && v.width == 2000 && v.length == 3000 &&
             v.orientation == 2,
         "custom output size read back");
  EXPECT(GetPaper(getStatus, h, 8, 1, &v) == -1 && getLastError(h) == VOXTDRV_ERROR_STRUCT_VERSION,
         "version 1 read of a custom output size");
  EXPECT(SetPaper(setStatus, h, 8, 2, 448, 4000, 3000, 0) == -1 && getLastError(h) == VOXTDRV_ERROR_REFUSED,
         "a custom output width past the range");
  EXPECT(SetPaper(setStatus, h, 8, 3, 448, 2000, 3000, 3) == -1, "an orientation the model lacks");
  EXPECT(GetPaper(getStatus, h, 8, 3, &v) == 32 && v.width == 2000 && v.orientation == 2, "refusals keep the size");

  /* The paper's own size, and a paper of the list by the model's size. */
  EXPECT(SetPaper(setStatus, h, 8, 1, 1024, 0, 0, 0) == 0, "output as the paper");
  EXPECT(GetPaper(getStatus, h, 8, 2, &v) == 32 && v.paper == 1024 && v.width == 2970 && v.length == 4200,
         "output as the paper read back");
  EXPECT(SetPaper(setStatus, h, 8, 2, 9, 0, 0, 0) == 0, "output A4");
  EXPECT(GetPaper(getStatus, h, 8, 2, &v) == 32 && v.paper == 9 && v.width == 2100 && v.length == 2970,
         "output A4 read back");
  e.disable(h);
  printf("papers ok\n");
  return 0;
}

/* A watermark definition of `kind` that passes as it stands. */
static void Watermark(VOXTDRV_WATERMARK_VALUE* v, uint32_t version, uint32_t kind) {
  memset(v, 0, sizeof *v);
  v->version = version;
  v->kind = kind;
  v->page = 1;
  v->size = kind == 2 ? 100 : 48;
  v->density = 50;
  if (kind == 1 || kind == 128) {
    strcpy(v->text, "DRAFT");
    strcpy(v->fontName, "Plain Sans");
  }
  if (kind == 2) strcpy(v->file, "C:\\wm\\a.bmp");
  if (kind == 3) strcpy(v->file, "C:\\wm\\form.qpo");
}

static int WatermarksScenario(void* lib, const char* printer) {
  static const struct {
    uint32_t kind, size;
    int32_t answer;
  } kSizes[] = {{1, 5, -1}, {1, 6, 0}, {1, 999, 0}, {1, 1000, -1}, {2, 29, -1}, {2, 30, 0}, {2, 999, 0}};
  static const struct {
    uint32_t angle, position;
    int32_t answer;
  } kTurns[] = {{45, 1, -1}, {45, 0, 0}, {45, 64, 0}, {0, 1, 0}, {360, 0, -1}};
  static const struct {
    uint32_t kind;
    const char* text;
    const char* font;
    const char* file;
    int32_t lastError;
  } kRefused[] = {
      {1, "", "Plain Sans", "", VOXTDRV_ERROR_REFUSED},
      {1, "DRAFT", "plain sans", "", VOXTDRV_ERROR_FONT_NOT_INSTALLED},
      {1, "DRAFT", "", "", VOXTDRV_ERROR_REFUSED},
      {1, "say \"hi\"", "Plain Sans", "", VOXTDRV_ERROR_BAD_CHARACTERS},
      {1, "A\r\nB", "Plain Sans", "", VOXTDRV_ERROR_BAD_CHARACTERS},
      {1, "DRAFT", "Plain\"Sans", "", VOXTDRV_ERROR_BAD_CHARACTERS},
      {2, "", "", "C:\\wm\\b.bmp", VOXTDRV_ERROR_BAD_PATH},
      {2, "", "", "wm\\a.bmp", VOXTDRV_ERROR_BAD_PATH},
      {2, "", "", "", VOXTDRV_ERROR_REFUSED},
      {3, "", "", "C:\\wm\\none.qpo", VOXTDRV_ERROR_BAD_PATH},
      {3, "", "", "C:\\wm\\a.bmp", VOXTDRV_ERROR_BAD_PATH},
  };
  Exports e;
  VOXTDRV_WATERMARK_VALUE v, r;
  VOXTDRV_SWITCH_VALUE choice;
  VOXTDRV_HANDLE h = Open(lib, printer, &e);
  PFN_VOXTDrvGetLastError getLastError = e.getLastError;
  PFN_VOXTDrvSetStatus setStatus = e.setStatus;
  PFN_VOXTDrvGetStatus getStatus = e.getStatus;
  size_t i;

  if (!h) return 1;
  /* Opening made the interface's watermark: an empty one. */
  memset(&r, 0xEE, sizeof r);
  EXPECT(getStatus(h, 16, &r, 0) == VOXTDRV_WATERMARK_SIZE_V3 && r.version == 3 && r.kind == 0 && r.text[0] == 0,
         "the interface's watermark at first");
  EXPECT(getStatus(h, 16, NULL, 1) == VOXTDRV_WATERMARK_SIZE_V1, "version 1 size");
  EXPECT(ReadWord(getStatus, h, 17, 28) == 0, "no watermark printed at first");

  /* A turned text in magenta, read back field by field. */
  Watermark(&v, 3, 1);
  v.fontStyle = 1;
  v.frameEffect = 2;
  v.color = 5;
  v.angle = 45;
  v.position = 64;
  v.opaque = 1;
  v.order = 1;
  v.twoPlanes = 1; /* not offered by this printer: not read */
  EXPECT(setStatus(h, 16, &v, NULL, 0) == 0, "text watermark");
  memset(&r, 0xEE, sizeof r);
  EXPECT(getStatus(h, 16, &r, 3) == VOXTDRV_WATERMARK_SIZE_V3 && r.kind == 1 && r.position == 64 && r.opaque == 1 &&
             r.page == 1 && r.fontStyle == 1 && r.frameEffect == 2 && r.color == 5 && r.density == 50 &&
             r.size == 48 && r.angle == 45 && strcmp(r.text, "DRAFT") == 0 &&
             strcmp(r.fontName, "Plain Sans") == 0 && r.file[0] == 0 && r.patternNumber == 0 && r.twoPlanes == 0 &&
             r.order == 1,
         "text watermark read back");
  v.order = 2;
  EXPECT(setStatus(h, 16, &v, NULL, 0) == -1, "order choice 2");
  EXPECT(ReadWord(getStatus, h, 17, 28) == 0, "a definition chooses nothing");

  for (i = 0; i < sizeof kSizes / sizeof kSizes[0]; ++i) {
    Watermark(&v, 1, kSizes[i].kind);
    v.size = kSizes[i].size;
    EXPECT(setStatus(h, 16, &v, NULL, 0) == kSizes[i].answer, "font points and image scale");
  }
  for (i = 0; i < sizeof kTurns / sizeof kTurns[0]; ++i) {
    Watermark(&v, 1, 1);
    v.angle = kTurns[i].angle;
    v.position = kTurns[i].position;
    EXPECT(setStatus(h, 16, &v, NULL, 0) == kTurns[i].answer, "a turned text sits at the centre");
  }
  for (i = 0; i < sizeof kRefused / sizeof kRefused[0]; ++i) {
    Watermark(&v, 1, kRefused[i].kind);
    strcpy(v.text, kRefused[i].text);
    strcpy(v.fontName, kRefused[i].font);
    strcpy(v.file, kRefused[i].file);
    EXPECT(setStatus(h, 16, &v, NULL, 0) == -1 && getLastError(h) == kRefused[i].lastError,
           "texts, fonts and files refused");
  }
  /* A text that does not end inside its field is refused. */
  Watermark(&v, 1, 1);
  memset(v.text, 'A', sizeof v.text);
  EXPECT(setStatus(h, 16, &v, NULL, 0) == -1 && getLastError(h) == VOXTDRV_ERROR_BAD_CHARACTERS, "unterminated text");

  /* An overlay: no text fields are read or kept. */
  Watermark(&v, 1, 3);
  v.fontStyle = 99;
  EXPECT(setStatus(h, 16, &v, NULL, 0) == 0, "overlay watermark");
  EXPECT(getStatus(h, 16, &r, 1) == VOXTDRV_WATERMARK_SIZE_V1 && r.kind == 3 && strcmp(r.file, "C:\\wm\\form.qpo") == 0 &&
             r.fontStyle == 0 && r.size == 0 && r.text[0] == 0,
         "overlay read back");

  /* The background pattern: version 2, black, cyan or magenta. */
  Watermark(&v, 1, 128);
  EXPECT(setStatus(h, 16, &v, NULL, 0) == -1, "pattern in version 1");
  Watermark(&v, 2, 128);
  v.color = 4;
  v.linePitch = 20;
  v.textPattern = 3;
  v.tilePattern = 10;
  v.tileColor = 6;
  v.tileDensity = 40;
  v.tileMask = 2;
  v.rotateTiles = 1;
  v.patternNumber = 7;
  strcpy(v.file, "grid");
  EXPECT(setStatus(h, 16, &v, NULL, 0) == 0, "pattern watermark");
  EXPECT(getStatus(h, 16, &r, 1) == -1 && getLastError(h) == VOXTDRV_ERROR_STRUCT_VERSION, "pattern in a version 1 read");
  memset(&r, 0xEE, sizeof r);
  EXPECT(getStatus(h, 16, &r, 2) == VOXTDRV_WATERMARK_SIZE_V2 && r.kind == 128 && r.color == 4 &&
             strcmp(r.text, "DRAFT") == 0 && r.linePitch == 20 && r.textPattern == 3 && r.tilePattern == 10 &&
             r.tileColor == 6 && r.tileDensity == 40 && r.tileMask == 2 && r.rotateTiles == 1 &&
             r.patternNumber == 7 && strcmp(r.file, "grid") == 0 && r.unused2[0] == 0,
         "pattern read back");
  v.color = 1;
  EXPECT(setStatus(h, 16, &v, NULL, 0) == -1, "a red pattern text");
  v.color = 0;
  v.patternNumber = 8;
  EXPECT(setStatus(h, 16, &v, NULL, 0) == -1, "pattern number 8");
  v.patternNumber = 0;
  strcpy(v.file, "123456789012345678901234567890123");
  EXPECT(setStatus(h, 16, &v, NULL, 0) == -1, "a pattern name of 33 bytes");

  /* Choosing: the interface's own watermark, or a stored one (none here). */
  memset(&choice, 0, sizeof choice);
  choice.version = 1;
  choice.values[0] = VOXTDRV_API_WATERMARK;
  choice.on = 1;
  EXPECT(setStatus(h, 17, &choice, NULL, 0) == 0, "print the interface's watermark");
  EXPECT(ReadWord(getStatus, h, 17, 4) == VOXTDRV_API_WATERMARK && ReadWord(getStatus, h, 17, 28) == 1,
         "watermark choice read back");
  choice.values[0] = 1;
  EXPECT(setStatus(h, 17, &choice, NULL, 0) == -1 && getLastError(h) == VOXTDRV_ERROR_REFUSED,
         "a watermark number past the stored ones");
  choice.on = 0;
  EXPECT(setStatus(h, 17, &choice, NULL, 0) == 0 && ReadWord(getStatus, h, 17, 28) == 0 &&
             ReadWord(getStatus, h, 17, 4) == VOXTDRV_API_WATERMARK,
         "watermark off, the choice kept");
  e.disable(h);
  printf("watermarks ok\n");
  return 0;
}

/* A job-type struct of `version` for `type` with `flags`, the texts empty. */
static void Job(VOXTDRV_JOB_TYPE_VALUE* v, uint32_t version, uint32_t type, uint32_t flags) {
  memset(v, 0, sizeof *v);
  v->version = version;
  v->jobType = type;
  v->flags = flags;
}

static int JobTypeScenario(void* lib, const char* printer) {
  Exports e;
  PFN_VOXTDrvGetCaps getCaps;
  VOXTDRV_JOB_TYPE_VALUE v;
  VOXTDRV_ITEM_VALUE action;
  VOXTDRV_HANDLE h = Open(lib, printer, &e);
  PFN_VOXTDrvGetLastError getLastError = e.getLastError;
  PFN_VOXTDrvSetStatus setStatus = e.setStatus;
  PFN_VOXTDrvGetStatus getStatus = e.getStatus;
  int longPasswords, i, untouched = 1;

  if (!h) return 1;
  RESOLVE(lib, VOXTDrvGetCaps, getCaps);
  longPasswords = getCaps(h, 83, NULL) == 8;
  EXPECT(getStatus(h, 10, NULL, 0) == VOXTDRV_JOB_TYPE_SIZE_V3, "size of the job type");

  /* Locked print: four digits or nothing. */
  Job(&v, 2, VOXTDRV_JOB_TYPE_LOCKED, VOXTDRV_JOB_USER_ID | VOXTDRV_JOB_PASSWORD);
  strcpy(v.userId, "alice");
  strcpy(v.jobPassword, "12a4");
  EXPECT(setStatus(h, 10, &v, NULL, 0) == -1 && getLastError(h) == VOXTDRV_ERROR_REFUSED, "a password with a letter");
  strcpy(v.jobPassword, "1234");
  EXPECT(setStatus(h, 10, &v, NULL, 0) == 0, "locked print with 1234");
  /* A new handle's settings hold no password: the read takes it from the
   * job-information store. */
  e.disable(h);
  h = e.enable(printer);
  EXPECT(h != 0, "a second handle");
  memset(&v, 0xEE, sizeof v);
  EXPECT(getStatus(h, 10, &v, 2) == VOXTDRV_JOB_TYPE_SIZE_V2 && v.version == 2, "read version 2");
  EXPECT(v.jobType == VOXTDRV_JOB_TYPE_LOCKED && v.flags == 0x1F9, "job type and flags of version 2");
  EXPECT(strcmp(v.userId, "alice") == 0 && strcmp(v.jobPassword8, "1234") == 0 && v.jobPassword[0] == 0,
         "user ID and password from the store");

  /* Six digits only where the printer takes 8-digit passwords. */
  Job(&v, 2, VOXTDRV_JOB_TYPE_LOCKED, VOXTDRV_JOB_PASSWORD_8);
  strcpy(v.jobPassword8, "123456");
  EXPECT(setStatus(h, 10, &v, NULL, 0) == (longPasswords ? 0 : -1), "a 6-digit password");
  memset(&v, 0xEE, sizeof v);
  if (longPasswords) {
    /* Version 1 holds only 4 digits: refused both ways. */
    EXPECT(getStatus(h, 10, &v, 1) == -1 && getLastError(h) == VOXTDRV_ERROR_STRUCT_VERSION, "read version 1");
    Job(&v, 1, VOXTDRV_JOB_TYPE_NORMAL, 0);
    EXPECT(setStatus(h, 10, &v, NULL, 0) == -1 && getLastError(h) == VOXTDRV_ERROR_STRUCT_VERSION, "set version 1");
  } else {
    /* A version-1 read writes nothing past its 392 bytes. */
    EXPECT(getStatus(h, 10, &v, 1) == VOXTDRV_JOB_TYPE_SIZE_V1 && v.version == 1 && v.flags == 0x7F,
           "read version 1");
    EXPECT(strcmp(v.jobPassword, "1234") == 0, "the 4-digit password in version 1");
    for (i = VOXTDRV_JOB_TYPE_SIZE_V1; i < VOXTDRV_JOB_TYPE_SIZE_V3; ++i) untouched = untouched && ((uint8_t*)&v)[i] == 0xEE;
    EXPECT(untouched, "nothing past 392 bytes");
  }

  /* Hold: a user ID with a hyphen has characters not allowed; none at all is
   * refused. */
  Job(&v, 2, VOXTDRV_JOB_TYPE_HOLD, VOXTDRV_JOB_USER_ID);
  strcpy(v.userId, "ab-c");
  EXPECT(setStatus(h, 10, &v, NULL, 0) == -1 && getLastError(h) == VOXTDRV_ERROR_BAD_CHARACTERS, "hold ab-c");
  v.userId[0] = 0;
  EXPECT(setStatus(h, 10, &v, NULL, 0) == -1 && getLastError(h) == VOXTDRV_ERROR_REFUSED, "hold without user ID");

  /* Stored print: an empty stored-job password clears it. */
  Job(&v, 2, VOXTDRV_JOB_TYPE_STORED, VOXTDRV_JOB_STORED_PASSWORD);
  strcpy(v.storedPassword, "4321");
  EXPECT(setStatus(h, 10, &v, NULL, 0) == 0, "stored print with 4321");
  EXPECT(getStatus(h, 10, &v, 2) > 0 && strcmp(v.storedPassword8, "4321") == 0, "stored-job password read");
  Job(&v, 2, VOXTDRV_JOB_TYPE_STORED, VOXTDRV_JOB_STORED_PASSWORD);
  EXPECT(setStatus(h, 10, &v, NULL, 0) == 0, "stored print with an empty password");
  EXPECT(getStatus(h, 10, &v, 2) > 0 && v.storedPassword8[0] == 0 && v.jobType == VOXTDRV_JOB_TYPE_STORED,
         "stored-job password cleared");

  /* Form overlay: the output file is a ".qpo" file. */
  Job(&v, 2, VOXTDRV_JOB_TYPE_FORM_OVERLAY, VOXTDRV_JOB_OVERLAY_FILE);
  strcpy(v.overlayPath, "C:\\forms\\page.txt");
  EXPECT(setStatus(h, 10, &v, NULL, 0) == -1 && getLastError(h) == VOXTDRV_ERROR_REFUSED, "overlay to a .txt file");

  /* Status 26: an empty user ID only while the job type needs none. */
  Job(&v, 2, VOXTDRV_JOB_TYPE_SAMPLE, VOXTDRV_JOB_USER_ID);
  strcpy(v.userId, "bob");
  EXPECT(setStatus(h, 10, &v, NULL, 0) == 0, "sample print");
  Job(&v, 1, 0, 0);
  EXPECT(setStatus(h, 26, &v, NULL, 0) == -1 && getLastError(h) == VOXTDRV_ERROR_REFUSED, "no user ID for sample");
  Job(&v, 2, VOXTDRV_JOB_TYPE_NORMAL, 0);
  EXPECT(setStatus(h, 10, &v, NULL, 0) == 0, "normal print");
  Job(&v, 1, 0, 0);
  EXPECT(setStatus(h, 26, &v, NULL, 0) == 0, "no user ID for normal print");
  strcpy(v.userId, "carol");
  EXPECT(setStatus(h, 26, &v, NULL, 0) == 0, "user ID carol");
  memset(&v, 0xEE, sizeof v);
  EXPECT(getStatus(h, 26, &v, 0) == VOXTDRV_JOB_TYPE_SIZE_V1 && v.flags == 1 && strcmp(v.userId, "carol") == 0,
         "user ID read");

  /* Job actions: file merge needs the job-joining program. */
  memset(&action, 0, sizeof action);
  action.version = 1;
  action.value = 1;
  EXPECT(setStatus(h, 29, &action, NULL, 0) == -1 && getLastError(h) == VOXTDRV_ERROR_REFUSED, "file merge action");
  EXPECT(setStatus(h, 31, &action, NULL, 0) == 0, "locked-print action on");
  action.value = 0;
  EXPECT(getStatus(h, 31, &action, 0) == 32 && action.value == 1, "locked-print action read");
  e.disable(h);
  printf("jobtype ok\n");
  return 0;
}

/* The first slot of `count` name slots of `width` bytes that holds `name`, or -1. */
static int FindName(const char* slots, int32_t count, int width, const char* name) {
  int32_t i;
  for (i = 0; i < count; ++i)
    if (strncmp(slots + (size_t)i * width, name, (size_t)width) == 0) return (int)i;
  return -1;
}

static int CapsScenario(void* lib, const char* printer) {
  static const uint32_t kNever[] = {58, 59, 68, 273, 128, 300, 1000};
  Exports e;
  PFN_VOXTDrvGetCaps getCaps;
  uint8_t bitmap[VOXTDRV_CHANGED_BYTES + 4];
  int32_t trays[2];
  char names[16 * 24];
  int32_t n;
  size_t i;
  VOXTDRV_HANDLE h = Open(lib, printer, &e);

  if (!h) return 1;
  RESOLVE(lib, VOXTDrvGetCaps, getCaps);
  EXPECT(getCaps(0, 6, NULL) == -1 && getCaps(0, 0, bitmap) == -1, "handle 0");
  for (i = 0; i < sizeof kNever / sizeof kNever[0]; ++i) EXPECT(getCaps(h, kNever[i], NULL) == 0, "ids that never answer");

  /* Version 18: 64 bytes, status 1 the most significant bit of byte 0 and
   * status 257 that of byte 32. */
  memset(bitmap, 0xEE, sizeof bitmap);
  EXPECT(getCaps(h, VOXTDRV_CAPS_STATUS_BITMAP, NULL) == 64, "bitmap size");
  EXPECT(getCaps(h, VOXTDRV_CAPS_STATUS_BITMAP, bitmap) == 64, "bitmap");
  EXPECT((bitmap[0] & 0x80) && (bitmap[32] & 0x80) && !(bitmap[4] & 0x08), "bitmap bit order");
  EXPECT(bitmap[64] == 0xEE, "nothing past the bitmap");

  /* Output trays: a leading 0; with fewer than two trays the single 0. */
  trays[0] = trays[1] = -7;
  EXPECT(getCaps(h, 6, NULL) == 1 && getCaps(h, 6, trays) == 1, "output tray count");
  EXPECT(trays[0] == 0 && trays[1] == -7, "output trays");

  /* Paper-source names: a value the model has no tray for gets string 204. */
  n = getCaps(h, 3, NULL);
  EXPECT(n > 1 && n <= 16, "paper-source name count");
  memset(names, 'x', sizeof names);
  EXPECT(getCaps(h, 3, names) == n, "paper-source names");
  EXPECT(FindName(names, n, 24, "Auto tray select") == 0 && FindName(names, n, 24, "Other") > 0, "source names");
  EXPECT(getCaps(h, 0x30000, NULL) == 0 && e.getLastError(h) == 0, "a monochrome machine");
  e.disable(h);
  EXPECT(getCaps(h, 0, NULL) == -1, "closed handle");
  printf("caps ok\n");
  return 0;
}

#define EXC_BASE                                          \
  "@PJL SET APLPAGESIZE = A4 \r\n@PJL SET APLPAGELAYOUT = PORTRAIT \r\n" \
  "@PJL SET PAPER = SAME \r\n@PJL SET TRAY = LCT \r\n"

static int ExcScenario(void* lib, const char* printer) {
  PFN_ExcGetExclusive getExclusive;
  PFN_ExcFreeExclusive freeExclusive;
  PFN_ExcSetCommandBase setBase;
  PFN_ExcGetCommandBase getBase;
  PFN_ExcUpdateCommand update;
  PFN_ExcGetCommandChange getChange;
  PFN_ExcGetCommandValue getValues;
  PFN_ExcGetDriverDevmode getDevmode;
  VOXTDRV_EXC_HANDLE x;
  char buffer[2048];
  uint8_t dm[VOXTDRV_NARROW_DEVMODE_BYTES];
  int needed = -1;
  static const char change[] = "@PJL SET TRAY = ALL \r\n";
  static const char values[] = "LEFT\0RIGHT\0TOP\0";

  RESOLVE(lib, ExcGetExclusive, getExclusive);
  RESOLVE(lib, ExcFreeExclusive, freeExclusive);
  RESOLVE(lib, ExcSetCommandBase, setBase);
  RESOLVE(lib, ExcGetCommandBase, getBase);
  RESOLVE(lib, ExcUpdateCommand, update);
  RESOLVE(lib, ExcGetCommandChange, getChange);
  RESOLVE(lib, ExcGetCommandValue, getValues);
  RESOLVE(lib, ExcGetDriverDevmode, getDevmode);
  x = getExclusive(printer);
  EXPECT(x != NULL, "ExcGetExclusive");
  EXPECT(setBase(x, EXC_BASE, &needed) == 0 && needed == 0, "base");
  /* The large-capacity tray takes no A3: the tray moves, the size stays. */
  EXPECT(update(x, "@PJL SET APLPAGESIZE = A3 \r\n", &needed) == 1, "update");
  EXPECT(needed == (int)sizeof change, "change size");
  EXPECT(getChange(x, needed - 1, buffer, &needed) == 1, "change one byte short");
  EXPECT(getChange(x, needed, buffer, &needed) == 0 && memcmp(buffer, change, sizeof change) == 0, "change");
  EXPECT(getChange(x, sizeof buffer, buffer, &needed) == 0 && needed == 0, "change read once");
  EXPECT(getBase(x, sizeof buffer, buffer, &needed) == 0 && strstr(buffer, "APLPAGESIZE = A3 ") &&
             strstr(buffer, "TRAY = ALL "),
         "base after the update");
  EXPECT(getValues(x, "BINDING", 0, sizeof buffer, buffer, &needed) == 0 && needed == (int)sizeof values &&
             memcmp(buffer, values, sizeof values) == 0,
         "binding values");
  freeExclusive(x);
  EXPECT(setBase(x, EXC_BASE, &needed) == -1, "a freed handle is refused");
  freeExclusive(x);

  EXPECT(getDevmode(printer, 1, sizeof dm, dm, &needed) == 0 && needed == VOXTDRV_NARROW_DEVMODE_BYTES,
         "narrow DEVMODE");
  EXPECT(strcmp((const char*)dm, printer) == 0 && Field16(dm, 36) == 156, "device name and dmSize");
  printf("exc ok\n");
  return 0;
}

int main(int argc, char** argv) {
  PFN_VOXTDrvCheckAPIVer checkApiVer;
  PFN_VOXTDrvInit init;
  PFN_VOXTDrvEnable enable;
  PFN_VOXTDrvDisable disable;
  PFN_VOXTDrvGetLastError getLastError;
  VOXTDRV_INIT_RECORD request = {0, 18};
  VOXTDRV_HANDLE previous = 0;
  int pairs, i, files = -1;
  void* lib;
  void* keep = NULL;

  setvbuf(stdout, NULL, _IONBF, 0); /* a leak report at exit ends the process unflushed */
  if (argc != 4 && argc != 5) {
    printf("usage: query-client LIBRARY PRINTER PAIRS [KEEP]\n");
    return 1;
  }
  pairs = atoi(argv[3]);
  if (argc == 5 && !(keep = dlopen(argv[4], RTLD_NOW | RTLD_LOCAL))) {
    printf("cannot load %s: %s\n", argv[4], dlerror());
    return 1;
  }
  lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    printf("cannot load %s: %s\n", argv[1], dlerror());
    return 1;
  }
  if (strcmp(argv[3], "jobtype") == 0) {
    int rc = JobTypeScenario(lib, argv[2]);
    dlclose(lib);
    if (keep) dlclose(keep);
    return rc;
  }
  if (strcmp(argv[3], "status") == 0 || strcmp(argv[3], "devmode") == 0 || strcmp(argv[3], "caps") == 0 ||
      strcmp(argv[3], "exc") == 0 || strcmp(argv[3], "statuses") == 0 || strcmp(argv[3], "values") == 0 ||
      strcmp(argv[3], "finishing") == 0 || strcmp(argv[3], "papers") == 0 || strcmp(argv[3], "watermarks") == 0) {
    int rc = strcmp(argv[3], "status") == 0    ? StatusScenario(lib, argv[2])
             : strcmp(argv[3], "devmode") == 0 ? DevmodeScenario(lib, argv[2])
             : strcmp(argv[3], "caps") == 0    ? CapsScenario(lib, argv[2])
             : strcmp(argv[3], "exc") == 0     ? ExcScenario(lib, argv[2])
             : strcmp(argv[3], "values") == 0  ? ValuesScenario(lib, argv[2])
             : strcmp(argv[3], "finishing") == 0 ? FinishingScenario(lib, argv[2])
             : strcmp(argv[3], "papers") == 0  ? PapersScenario(lib, argv[2])
             : strcmp(argv[3], "watermarks") == 0 ? WatermarksScenario(lib, argv[2])
                                               : StatusesScenario(lib, argv[2]);
    dlclose(lib);
    if (keep) dlclose(keep);
    return rc;
  }
  RESOLVE(lib, VOXTDrvCheckAPIVer, checkApiVer);
  RESOLVE(lib, VOXTDrvInit, init);
  RESOLVE(lib, VOXTDrvEnable, enable);
  RESOLVE(lib, VOXTDrvDisable, disable);
  RESOLVE(lib, VOXTDrvGetLastError, getLastError);
  /* Nothing of the library's own code is visible. */
  if (dlsym(lib, "BuildHasUserCodeIni")) {
    printf("internal symbols are exported\n");
    return 1;
  }

  printf("granted %d\n", checkApiVer(argv[2]));
  if (init(1, &request) != 1) {
    printf("VOXTDrvInit refused\n");
    return 1;
  }
  for (i = 0; i < pairs; ++i) {
    VOXTDRV_HANDLE h = enable(argv[2]);
    if (!h || h == previous) {
      printf("pair %d: handle %u after %u\n", i, h, previous);
      return 1;
    }
    if (getLastError(h) != 0) {
      printf("pair %d: last error %d while open\n", i, getLastError(h));
      return 1;
    }
    if (disable(h) != 1 || getLastError(h) != -1) {
      printf("pair %d: the closed handle still answers\n", i);
      return 1;
    }
    previous = h;
    if (i == 0) files = OpenFiles();
  }
  if (pairs > 0 && OpenFiles() != files) {
    printf("open files grew from %d to %d\n", files, OpenFiles());
    return 1;
  }
  dlclose(lib);
  if (keep) dlclose(keep);
  printf("ok %d\n", pairs);
  return 0;
}
