// The kernel that the host platform plays: the state behind its C functions. There is one at a time.
#pragma once

#include <platform/device.h>
#include <platform/nodes.h>
#include <platform/os.h>
#include <platform/thread.h>

#include <deque>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <variant>

#include "platform/host/scheduler.h"
#include "sim/core/chip.h"

namespace vemo::host {

// What the driver holds, so that the unload can tell what it kept.
class Ledger {
public:
    void Add(const void* object, std::string description) { _held[object] = std::move(description); }
    // A fault, and false, for something that is not held.
    bool Remove(const void* object, const char* what);
    const std::map<const void*, std::string>& Held() const { return _held; }

private:
    std::map<const void*, std::string> _held;
};

// Makes the n-th operation of one kind fail.
class FailurePoint {
public:
    // Counts from the next one, which is 1. 0 fails none.
    void FailNth(u32 n) { _failAt = n != 0 ? _count + n : 0; }
    bool HasFailed() const { return _failAt != 0 && _count >= _failAt; }
    u64 Count() const { return _count; }

    bool FailsNow() { return ++_count == _failAt; }

private:
    u64 _count = 0;
    u64 _failAt = 0;
};

// The kernel's limit of repeatable messages, for one call site or one node, on the print clock.
struct PrintLimit {
    u32 begin = 0;
    u32 printed = 0;  // 0 before the limit's first message
    u32 dropped = 0;
};

struct IrqLine {
    struct Handler {
        CamOsIrqHandler function;
        void* cookie;
        std::string name;
        u32 flags;
    };

    std::vector<Handler> handlers;
    u32 disableDepth = 0;
    u32 affinityHint = 0;
};

// A path below /dev, /sys or /proc.
struct Directory {};
struct Link {
    std::string target;
};
struct DeviceNumber {
    u32 number;
};
using Node = std::variant<Directory, Link, DeviceNumber, const CamFileOps*, const CamAttribute*, const CamProcEntry*>;

struct Mapping {
    u32 physical;
    u32 size;
};

class System {
public:
    // A GPIO's interrupt number is this plus its own.
    static constexpr u32 kFirstGpioIrq = 256;

    System(sim::Chip& theChip, u32 seed);
    ~System();
    static System& The();
    static System* IfAny();

    // A fault for each thing that the driver still holds.
    void CheckNothingIsLeft();

    sim::Chip& chip;
    Scheduler scheduler;
    Ledger ledger;
    std::string log;
    std::map<const CamOsPrintLimit*, PrintLimit> printLimits;

    FailurePoint allocations;
    FailurePoint userCopies;
    FailurePoint transfers;  // on an I2C bus
    u64 registerAccesses = 0;

    std::map<u32, IrqLine> irqs;
    std::deque<CamOsTimer*> dueTimers;
    std::map<u32, std::string> gpiosHeld;
    std::set<u32> gpiosWatched;
    std::map<const u8*, Mapping> ioMappings;
    std::multiset<const void*> memoryMappings;

    // Plays a process without rights, which may see neither kernel nor bus addresses, nor read the kernel log.
    bool unprivilegedReader = false;
    bool hasSharedClass = true;
    std::map<std::string, Node> nodes;
    std::map<u32, u32> deviceNumbers;  // first and count
    std::map<u32, const CamFileOps*> charDevices;
    std::map<const CamPlatformDriver*, std::vector<CamPlatformDevice*>> drivers;

    std::map<std::string, std::vector<u8>> files;
    std::list<std::span<const u8>> userMemory;  // all that a user copy can reach

private:
    bool ServeInterrupt();
    bool ServeLine();

    u32 _servedInARow = 0;
};

// Runs the callback of a timer that is due.
void FireTimer(CamOsTimer* timer);

// What a read of a /proc file shows, judged by the rights of whoever opened the file rather than by the reader's.
std::string ShowProcFile(const CamProcEntry& entry, bool openedUnprivileged);

}  // namespace vemo::host

// The platform's opaque handles that the test board makes too.
struct CamSeqFile {
    std::string text;
};

struct CamPollTable {
    std::vector<CamOsWaitQueue*> queues;
};
