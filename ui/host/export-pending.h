// Steps of later work that the export bodies call. Each one names its work; it
// goes when that work lands.
#pragma once

#include "platform/types.h"

// Job-information link of the user interface: the card authentication a
// document start begins. Nothing is begun yet.
void JobInfoStartDocCardAuth(HANDLE printer);
