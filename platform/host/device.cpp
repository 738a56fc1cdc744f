// The device tree, platform drivers and clocks. A node and its platform device are both the model's tree node.
#include <platform/device.h>

#include <algorithm>

#include "platform/host/system.h"

using namespace vemo;
using host::System;

// A handle refers to the board's clock and keeps no state of its own, so all handles of one clock
// share its prepare and enable counts.
struct CamClk {
    sim::BoardClock& clock;
};

namespace {

// An interrupt entry has three cells, and the second holds the number that is used.
constexpr size_t kCellsPerInterrupt = 3;
// A "reg" entry has four cells. The second is taken as the address and the fourth as the size; the
// other two are skipped.
constexpr size_t kCellsPerResource = 4;

// A null handle stands for an empty node, so property lookups on it find nothing instead of
// dereferencing null. The node is static because a reference to it is returned.
const sim::TreeNode& TreeNodeOf(const void* nodeOrDevice) {
    static const sim::TreeNode kMissing;
    return nodeOrDevice != nullptr ? *static_cast<const sim::TreeNode*>(nodeOrDevice) : kMissing;
}

// The list of compatibles ends with a null pointer, which a driver must supply, or the loop runs
// past the end.
bool Matches(const CamPlatformDriver& driver, const sim::TreeNode& node) {
    for (const char* const* compatible = driver.compatibles; *compatible != nullptr; ++compatible) {
        if (node.IsCompatible(*compatible)) {
            return true;
        }
    }
    return false;
}

// The position of a name in its list is the index of the matching entry in the companion property:
// with the names "a", "b", looking up "b" gives 1. The first of two equal names wins.
std::optional<u32> IndexOfName(const CamDeviceNode* node, const char* property, std::string_view name) {
    const std::vector<const char*> names = TreeNodeOf(node).Strings(property);
    const auto place = std::find(names.begin(), names.end(), name);
    return place != names.end() ? std::optional(static_cast<u32>(place - names.begin())) : std::nullopt;
}

sim::BoardClock* ClockOf(CamDeviceNode* node, u32 index) {
    return System::The().chip.clocks.Of(TreeNodeOf(node), index);
}

// All but enabling and disabling take the clock framework's mutex.
sim::BoardClock& Locked(CamClk* handle) {
    System::The().scheduler.MaySleep("a clock operation");
    return handle->clock;
}

}  // namespace

CamDeviceNode* CamOfFindCompatibleNode(const char* compatible) {
    return reinterpret_cast<CamDeviceNode*>(System::The().chip.tree.Find(compatible));
}

// A null node and a disabled one both give null, so callers need no separate check of the status.
CamPlatformDevice* CamOfFindDeviceByNode(CamDeviceNode* node) {
    return CamOfDeviceIsAvailable(node) ? reinterpret_cast<CamPlatformDevice*>(node) : nullptr;
}

bool CamOfDeviceIsAvailable(const CamDeviceNode* node) {
    const std::vector<const char*> status = TreeNodeOf(node).Strings("status");
    // A node without a status counts as available. The prefix test accepts both "ok" and "okay"
    // and turns down "disabled".
    return node != nullptr && (status.empty() || std::string_view(status[0]).starts_with("ok"));
}

int CamOfPropertyReadU32Array(const CamDeviceNode* node, const char* name, u32* values, size_t count) {
    const std::vector<u32> cells = TreeNodeOf(node).Cells(name);
    // A missing or empty property fails even when count is 0. One that is longer than asked is
    // accepted, and its first count cells are copied. On failure the values stay untouched.
    if (cells.empty() || cells.size() < count) {
        return -CAM_EINVAL;
    }
    std::copy_n(cells.begin(), count, values);
    return 0;
}

int CamOfPropertyReadString(const CamDeviceNode* node, const char* name, const char** text) {
    const std::vector<const char*> strings = TreeNodeOf(node).Strings(name);
    if (strings.empty()) {
        return -CAM_EINVAL;
    }
    *text = strings[0];
    return 0;
}

int CamOfAddressToResource(CamDeviceNode* node, u32 index, CamResource* resource) {
    const std::vector<u32> cells = TreeNodeOf(node).Cells("reg");
    // The division drops an incomplete last entry. With 8 cells there are 2 entries: index 1 reads
    // cells 5 and 7, and index 2 is refused.
    if (index >= cells.size() / kCellsPerResource) {
        return -CAM_EINVAL;
    }
    *resource = {cells[index * kCellsPerResource + 1], cells[index * kCellsPerResource + 3]};
    return 0;
}

// Zero means that there is no such interrupt. With 6 cells, index 1 returns cell 4 and index 2
// returns 0.
u32 CamIrqOfParseAndMap(CamDeviceNode* node, u32 index) {
    const std::vector<u32> cells = TreeNodeOf(node).Cells("interrupts");
    return index < cells.size() / kCellsPerInterrupt ? cells[index * kCellsPerInterrupt + 1] : 0;
}

u32 CamOfIrqGetByName(CamDeviceNode* node, const char* name) {
    const std::optional<u32> index = IndexOfName(node, "interrupt-names", name);
    return index ? CamIrqOfParseAndMap(node, *index) : 0;
}

// Probes the matching devices at once, in tree order. A driver that is already registered gets
// -CAM_EBUSY, while one that finds no device still registers successfully.
int CamPlatformDriverRegister(const CamPlatformDriver* driver) {
    System& system = System::The();
    if (!system.drivers.try_emplace(driver).second) {
        return -CAM_EBUSY;
    }
    for (sim::TreeNode& node : system.chip.tree.nodes) {
        CamPlatformDevice* device = CamOfFindDeviceByNode(reinterpret_cast<CamDeviceNode*>(&node));
        // A device is recorded after its probe returned 0, so remove is not called later for one
        // whose probe failed.
        if (device != nullptr && Matches(*driver, node) && driver->probe(device) == 0) {
            system.drivers[driver].push_back(device);
        }
    }
    return 0;
}

void CamPlatformDriverUnregister(const CamPlatformDriver* driver) {
    // Taking the entry out ends the registration before the first remove runs. The extracted node
    // owns the device list, which therefore lives until this function returns.
    const auto registration = System::The().drivers.extract(driver);
    if (!registration) {
        sim::Fault(sim::Format("the platform driver %s is unregistered, but was not registered", driver->name));
        return;
    }
    const std::vector<CamPlatformDevice*>& devices = registration.mapped();
    if (driver->remove != nullptr) {
        // Devices are removed in the reverse of their probe order, so a later device can rely on
        // an earlier one until its own removal.
        std::for_each(devices.rbegin(), devices.rend(), driver->remove);
    }
}

CamDeviceNode* CamPlatformDeviceNode(const CamPlatformDevice* device) {
    return reinterpret_cast<CamDeviceNode*>(const_cast<CamPlatformDevice*>(device));
}

const char* CamPlatformDeviceName(const CamPlatformDevice* device) {
    return TreeNodeOf(device).name.c_str();
}

// Each cell of "clocks" counts as one parent, so this suits a list of plain references without
// further arguments.
u32 CamOfClkGetParentCount(CamDeviceNode* node) {
    return static_cast<u32>(TreeNodeOf(node).Cells("clocks").size());
}

const char* CamOfClkGetParentName(CamDeviceNode* node, u32 index) {
    const sim::BoardClock* clock = ClockOf(node, index);
    return clock != nullptr ? clock->name.c_str() : nullptr;
}

// Each successful call makes a new handle with its own ledger entry, which the caller gives back
// through CamClkPut. An index without a clock gives null.
CamClk* CamOfClkGet(CamDeviceNode* node, u32 index) {
    System::The().scheduler.MaySleep("getting a clock");
    sim::BoardClock* clock = ClockOf(node, index);
    if (clock == nullptr) {
        return nullptr;
    }
    auto* handle = new CamClk{*clock};
    System::The().ledger.Add(handle, "a handle of the clock " + clock->name);
    return handle;
}

CamClk* CamOfClkGetByName(CamDeviceNode* node, const char* name) {
    const std::optional<u32> index = IndexOfName(node, "clock-names", name);
    return index ? CamOfClkGet(node, *index) : nullptr;
}

// Frees the handle alone: the clock's prepare and enable counts stay as they are, so the caller
// has to balance those first.
void CamClkPut(CamClk* handle) {
    if (handle != nullptr && System::The().ledger.Remove(handle, "a clock")) {
        delete handle;
    }
}

int CamClkPrepare(CamClk* handle) {
    ++Locked(handle).prepareCount;
    return 0;
}

void CamClkUnprepare(CamClk* handle) {
    sim::BoardClock& clock = Locked(handle);
    // The last prepare must outlive the running clock. While it is on, a count of 2 may drop to 1,
    // but a count of 1 may not drop to 0. On a fault the count is unchanged.
    if (clock.prepareCount == 0 || (clock.prepareCount == 1 && clock.IsOn())) {
        sim::Fault("the clock " + clock.name + " is unprepared while it runs, or once too often");
        return;
    }
    --clock.prepareCount;
}

// Skips Locked and its MaySleep check, as CamClkDisable does, so both suit code that must not
// sleep. That is why preparing is a separate step that has to come first.
int CamClkEnable(CamClk* handle) {
    sim::BoardClock& clock = handle->clock;
    if (clock.prepareCount == 0) {
        sim::Fault("the clock " + clock.name + " is enabled unprepared");
        return -CAM_EINVAL;
    }
    ++clock.enableCount;
    // Changed follows the new count, so whatever it works out sees the clock's present state.
    clock.Changed();
    return 0;
}

void CamClkDisable(CamClk* handle) {
    sim::BoardClock& clock = handle->clock;
    if (!clock.IsOn()) {
        sim::Fault("the clock " + clock.name + " is disabled once too often");
        return;
    }
    --clock.enableCount;
    clock.Changed();
}

u32 CamClkGetRate(CamClk* handle) {
    return Locked(handle).Rate();
}

u32 CamClkRoundRate(CamClk* handle, u32 rate) {
    return Locked(handle).RoundRate(rate);
}

// Returns 0 whatever rate was asked for; CamClkGetRate tells what the clock then runs at.
int CamClkSetRate(CamClk* handle, u32 rate) {
    Locked(handle).SetRate(rate);
    return 0;
}

// The handle belongs to the map below and has no ledger entry, so it is not one for CamClkPut.
// Asking again for the same parent gives the same pointer, because map entries do not move.
CamClk* CamClkGetParentByIndex(CamClk* handle, u32 index) {
    const std::vector<sim::BoardClock*>& parents = handle->clock.Parents();
    if (index >= parents.size()) {
        return nullptr;
    }
    // A borrowed handle holds nothing but its key, so the entry suits any later clock at the same address too.
    static std::map<const sim::BoardClock*, CamClk> borrowed;
    return &borrowed.try_emplace(parents[index], CamClk{*parents[index]}).first->second;
}

int CamClkSetParent(CamClk* handle, CamClk* parent) {
    // The clocks are compared, not the handles, so a handle from CamOfClkGet and a borrowed one
    // serve equally as the parent.
    return Locked(handle).SetParent(&parent->clock) ? 0 : -CAM_EINVAL;
}
