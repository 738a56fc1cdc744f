/*
 * Keeps the one driver state and the two locks that serialise work on it. The first successful
 * open initialises the OS layer and readies the semaphore, and later opens get the same object.
 * ApiInstance caches the pointer, so DriverGuard finds the semaphore ready.
 */
#include "hdmitx/drv/instance.h"

#include "base/log.h"
#include "base/sync.h"
#include "hdmitx/os.h"

namespace vemo::hdmitx {
namespace {

constinit HdmitxDrvState gstHdmitxResourcePirvate;
constinit Semaphore tHDMITX_Sem;
constinit Mutex gApiMutex;

constinit SpinLock gOpenLock;  // for the three below
constinit bool gbHDMITxInit = false;
constinit bool bOpen = false;
constinit HdmitxDrvState* pu32HDMITXInst = nullptr;

// The caller holds gOpenLock. A failed OS init leaves gbHDMITxInit false, so the next open tries
// again.
HdmitxDrvState* OpenLocked() {
    if (!gbHDMITxInit) {
        if (!DrvHdmitxOsInit()) {
            return nullptr;
        }
        tHDMITX_Sem.Reset(1);
        gbHDMITxInit = true;
    }
    VEMO_LOG_IF(std::exchange(bOpen, true), "%s %d, HDMITx Alrad Open\n", "_HDMITXOpen", __LINE__);
    return &gstHdmitxResourcePirvate;
}

}  // namespace

HdmitxDrvState* _HDMITXOpen() {
    const Guard guard(gOpenLock);
    return OpenLocked();
}

void _HDMITXClose() {
    const Guard guard(gOpenLock);
    // Only the flag drops: the OS layer and the cached pointer stay, so reopening skips the init.
    bOpen = false;
}

HdmitxDrvState* ApiInstance(const char* function) {
    const Guard guard(gOpenLock);
    if (pu32HDMITXInst == nullptr) {
        pu32HDMITXInst = OpenLocked();
    }
    VEMO_LOG_IF(pu32HDMITXInst == nullptr, "%s Open HDMITX failed\n", function);
    return pu32HDMITXInst;
}

DriverGuard::DriverGuard(Locks locks)
    : _semaphore(locks == Locks::Semaphore || locks == Locks::Both),
      _mutex(locks == Locks::Mutex || locks == Locks::Both) {
    if (_semaphore) {
        tHDMITX_Sem.Down();
    }
    if (_mutex) {
        gApiMutex.Lock();
    }
}

// Releases in the reverse of the order taken.
DriverGuard::~DriverGuard() {
    if (_mutex) {
        gApiMutex.Unlock();
    }
    if (_semaphore) {
        tHDMITX_Sem.Up();
    }
}

}  // namespace vemo::hdmitx
