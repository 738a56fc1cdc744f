// The one instance of the driver's state, and the two locks around it. Both live as long as the module.
#pragma once

#include "base/owner.h"
#include "hdmitx/drv/state.h"

namespace vemo::hdmitx {

// Hands the instance to a new user, and says so in the log when it is not the first. Null when that fails.
HdmitxDrvState* _HDMITXOpen();
void _HDMITXClose();

// The instance of the exported functions, opened by the first of them. A failure is reported in its name.
HdmitxDrvState* ApiInstance(const char* function);

// The driver semaphore keeps callers and the task apart; the API mutex is only among callers.
enum class Locks { None, Semaphore, Mutex, Both };

// Holds the locks to the end of the scope, the semaphore outermost. The instance must have been opened.
class [[nodiscard]] DriverGuard : Pinned {
public:
    explicit DriverGuard(Locks locks);
    ~DriverGuard();

private:
    bool _semaphore;
    bool _mutex;
};

// The body of an exported function: runs `work(tx)` under the locks, and answers its result, or 1 if it has none.
template <typename Work>
u32 WithDriver(Locks locks, Work work, const char* function = __builtin_FUNCTION()) {
    HdmitxDrvState* tx = ApiInstance(function);
    if (tx == nullptr) {
        return 0;
    }
    const DriverGuard guard(locks);
    if constexpr (std::is_void_v<decltype(work(*tx))>) {
        work(*tx);
        return 1;
    } else {
        return work(*tx);
    }
}

}  // namespace vemo::hdmitx
