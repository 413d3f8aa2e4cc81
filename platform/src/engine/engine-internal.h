// Shared by the engine's files (private to libvoxtplatform).
#pragma once

// True when this engine allocation must fail (VxEngFailAfter counts down to it).
bool VxEngAllocFails();
