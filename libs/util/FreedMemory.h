#pragma once
// Gives the free pages of the heap back to the system. A conversion that has freed one large
// model before it makes the next large thing calls it, so that its peak memory is not the
// two together: freed blocks amid live ones otherwise stay resident.
#include "libs/platform/Platform.h"

inline void ReturnFreedMemoryToSystem() { platform::ReturnFreedMemory(); }
