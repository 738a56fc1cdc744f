#include "ge/drv/api/bracket.h"

#include "ge/drv/messages.h"

namespace vemo::ge {
namespace {

// Above 0 between an entry and its return. It shows up callers that do not take turns.
constinit u32 u32CheckMutexCnt = 0;

}  // namespace

Outcome OutcomeOf(Status status) {
    switch (status) {
    case Status::Ok:
        return Outcome::Done;
    case Status::BadAddress:
    case Status::BadPitch:
    case Status::BadParameter:
    case Status::NotSupported:
        return Outcome::Invalid;
    default:
        return Outcome::Failed;
    }
}

Status UnknownSubCommand(const Command& command, Caller caller) {
    GE_API_PRINT("[%s][%d] Error Cmd=%d \n", caller.function, caller.line, command.sub);
    return Status::Failed;
}

bool _API_GE_ENTRY(GeDrvContext& drv) {
    if (!GE_Get_Resource(drv)) {
        return false;
    }
    if (u32CheckMutexCnt != 0) {
        GE_API_PRINT("\033[0;31m [%s][%d] Entry not zero!!!! u32CheckMutexCnt=%u \033[m;\n", __func__, __LINE__,
                     u32CheckMutexCnt);
    }
    ++u32CheckMutexCnt;
    return true;
}

Outcome _API_GE_RETURN(GeDrvContext& drv, Outcome outcome) {
    if (--u32CheckMutexCnt != 0) {
        GE_API_PRINT("\033[0;31m [%s][%d] Entry/Return Not pair!!!!! u32CheckMutexCnt=%d \033[m;\n", __func__, __LINE__,
                     u32CheckMutexCnt);
    }
    return GE_Free_Resource(drv) ? outcome : Outcome::Failed;
}

}  // namespace vemo::ge
