// The operations of a service record.
#pragma once

#include "cmdq/drv/context.h"

namespace vemo::cmdq {

// Leaves the holder's data and the context alone, since the record may be in use.
void InstallOperations(CmdqInterface& record);

// The engine behind a record or a copy of one; null, and a message, once it has been released.
CmdqPrivData* ContextOf(const CmdqInterface* record, const char* caller = __builtin_FUNCTION());

}  // namespace vemo::cmdq
