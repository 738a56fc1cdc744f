// The engines' interrupt handlers. They take no lock.
#pragma once

#include <vemo/types.h>

namespace vemo::cmdq {

// The one that is installed, with an engine's context as its cookie: it reports a time-out.
int HandleStatusInterrupt(u32 irq, void* cookie);

// For a board whose engines share a line: serves the first engine in use that has anything to say.
int HandleSharedStatusInterrupt(u32 irq, void* cookie);

// For a board on which the hardware dummy registers raise a line, with an engine's context as its cookie.
int HandleHwDummyInterrupt(u32 irq, void* cookie);

}  // namespace vemo::cmdq
