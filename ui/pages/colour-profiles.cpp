// Placeholder bodies of the colour-matching module of the interface (colour
// profiles and per-object colour settings): each does nothing yet.
#include "ui/pages/colour-profiles.h"

uint32_t CmmModuleCommand(DriverContext*, int16_t, void*, uint64_t) { return 0; }
LRESULT CmmModuleHook(DriverContext*, DialogRecord*, ControlRecord*, UINT, WPARAM, LPARAM, void*) { return 0; }
void CmmSetChoiceToProfile(DriverContext*, int32_t) {}
int CmmCheckProfileFile(const WCHAR*) { return 0; }
UINT_PTR CALLBACK CmmProfileOpenHookProc(HWND, UINT, WPARAM, LPARAM) { return 0; }
