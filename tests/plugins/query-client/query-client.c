/* query-client LIBRARY PRINTER PAIRS [KEEP]
 *
 * Loads the query library, resolves every export, settles version 18 and
 * opens and closes PAIRS handles on PRINTER. Checks that every handle is
 * non-zero and new, reads last error 0 while open and -1 once closed, and that
 * the process holds as many open files afterwards as after the first pair.
 * KEEP names a library to hold loaded meanwhile (the printer-interface
 * library, which each opening otherwise loads and unloads again).
 * Prints "ok PAIRS" and exits 0, or prints what failed and exits 1. */
#include <dirent.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>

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
