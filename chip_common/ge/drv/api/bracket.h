// What opens and closes every command that needs the engine.
#pragma once

#include "base/caller.h"
#include "ge/drv/api/commands.h"

namespace vemo::ge {

Outcome OutcomeOf(Status status);
Status UnknownSubCommand(const Command& command, Caller caller = {});

// False if the engine could not be taken; there is then nothing to give back.
[[nodiscard]] bool _API_GE_ENTRY(GeDrvContext& drv);
// Passes the outcome on, unless the engine hung meanwhile.
Outcome _API_GE_RETURN(GeDrvContext& drv, Outcome outcome);

template <typename Operation>
Outcome WithEngine(InstancePrivate& self, Operation operation) {
    if (!_API_GE_ENTRY(self.drv)) {
        return Outcome::Failed;
    }
    return _API_GE_RETURN(self.drv, OutcomeOf(operation()));
}

}  // namespace vemo::ge
