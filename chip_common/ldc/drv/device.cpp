/*
 * Creates and destroys devices, keeps their tables of instances, and credits the engine's
 * interrupts to the instance concerned. Created devices hang on a list, and the newest one also
 * serves the debug files. Locks nest in one order: gListsLock, then a device's mutex, then its
 * interrupt lock. Destroying a device does not delete its instances but moves them to the orphans,
 * which are freed at the unload.
 */
#include "ldc/drv/device.h"

#include "ldc/drv/clock.h"
#include "ldc/drv/module.h"
#include "ldc/hal/log.h"
#include "module/steps.h"

namespace vemo::ldc {

// One table for all devices, set back to 0 whenever another device is created.
constinit ReTriggerCounts m_u32LdcReTrigCnt{};

namespace {

constinit Mutex gListsLock;
constinit LdcDevice* gDevices = nullptr;
// The device created last. Destroying it leaves null here, and does not fall back to an older
// device.
constinit LdcDevice* m_pvLdcDevHandle = nullptr;
// Instances that outlived their device. The caller may still hand them in, so they stay until the unload.
constinit LdcInstance* gOrphans = nullptr;

void DRV_LDC_DevSetBank(LdcDevice& device, u32 bank) {
    const Guard guard(device.mutex);
    HAL_LDC_SetBank(bank);
}

void DRV_LDC_DevInitModule(LdcDevice& device) {
    const Guard guard(device.mutex);
    DRV_LDC_Init_KernelModule();
    DRV_LDC_Init_ClockSetting();
    HAL_LDC_InitModule();
}

void DRV_LDC_DevDeInitModule(LdcDevice& device) {
    const Guard guard(device.mutex);
    HAL_LDC_UnInitModule();
    DRV_LDC_DeInit_KernelModule();
    DRV_LDC_DeInit_ClockSetting();
}

// Empties a slot and hands over what was in it, possibly nothing. Holding both locks ensures that
// neither the interrupt nor a debug file is still using the instance when the caller gets it.
Owned<LdcInstance> TakeOut(LdcDevice& device, u32 index) {
    const Guard guard(device.mutex);
    const Guard interrupts(device.interruptLock);
    Owned<LdcInstance> instance = std::move(device.instances[index]);
    if (instance) {
        // The exported functions refuse an instance without an owner, so a handle that outlives
        // its device cannot lead back to it.
        instance->owner = nullptr;
        instance->index = LdcInstance::kNoIndex;
    }
    return instance;
}

void Publish(LdcDevice& device) {
    const Guard guard(gListsLock);
    device.next = std::exchange(gDevices, &device);
    m_pvLdcDevHandle = &device;
}

void Withdraw(LdcDevice& device) {
    const Guard guard(gListsLock);
    // Walks the links instead of the devices, so that the head of the list and a later entry are
    // taken out by the same assignment.
    for (LdcDevice** link = &gDevices; *link != nullptr; link = &(*link)->next) {
        if (*link == &device) {
            *link = device.next;
            break;
        }
    }
    if (m_pvLdcDevHandle == &device) {
        m_pvLdcDevHandle = nullptr;
    }
    for (u32 index = 0; index < device.instances.size(); ++index) {
        // The list of orphans holds plain pointers, so ownership is given up here and ends with
        // the Delete in LdcReleaseAtUnload. A free slot gives null and is passed over.
        if (LdcInstance* orphan = TakeOut(device, index).Leak()) {
            orphan->nextOrphan = std::exchange(gOrphans, orphan);
        }
    }
}

}  // namespace

// The bank and the interrupt are looked up before any register is set, so a failure has only the
// device's memory to give back. Publishing comes last, so that a debug file cannot find a device
// that is half set up.
LdcDevice* CreateDevice(u32 id) {
    Owned<LdcDevice> device = New<LdcDevice>();
    if (!device) {
        return nullptr;
    }
    const std::optional<u32> bank = DRV_LDC_DevGetResourceBank(id);
    if (!bank) {
        LDC_ERROR("Get Bank Fail");
        return nullptr;
    }
    const std::optional<u32> irq = DRV_LDC_DevGetResourceIrq(id);
    if (!irq) {
        LDC_ERROR("Get IrqNum Fail");
        return nullptr;
    }
    device->id = id;
    device->irq = *irq;
    DRV_LDC_DevSetBank(*device, *bank);
    DRV_LDC_DevInitModule(*device);
    m_u32LdcReTrigCnt.fill(0);
    Publish(*device);
    return device.Leak();
}

void DestroyDevice(LdcDevice& device) {
    if (std::ranges::any_of(device.instances, [](const auto& instance) { return instance.Get() != nullptr; })) {
        LDC_ERROR("Some Instace Not DeInit");
    }
    // Comes before the module is shut down, so that ShowInstance can no longer reach the device.
    // Instances that are still registered are logged above and become orphans; they do not stop
    // the destruction.
    Withdraw(device);
    DRV_LDC_DevDeInitModule(device);
    Delete(&device);
}

// Takes the first free slot. The search needs only the mutex, because a change to the table takes
// it too.
LdcInstance* DRV_LDC_DevRegister(LdcDevice& device, Owned<LdcInstance> instance) {
    const Guard guard(device.mutex);
    for (u32 index = 0; index < device.instances.size(); ++index) {
        if (!device.instances[index]) {
            instance->owner = &device;
            instance->index = index;
            // Needed just for the store. Owner and index are filled in by now, so the interrupt
            // cannot meet a half-registered instance.
            const Guard interrupts(device.interruptLock);
            device.instances[index] = std::move(instance);
            return device.At(index);
        }
    }
    return nullptr;
}

void DRV_LDC_DevUnRegister(LdcInstance& instance) {
    // TakeOut has released both locks by the time Reset deletes the instance. The caller's
    // reference is dead afterwards.
    TakeOut(*instance.owner, instance.index).Reset();
}

LdcResult DRV_LDC_DevIsrFunc(LdcDevice& device) {
    const Guard guard(device.interruptLock);
    LdcInstance* instance = device.At(HAL_LDC_GetCurExecInstId());
    // Runs even if no instance is found, so that the engine's interrupt is dealt with before the
    // missing instance is reported.
    const LdcResult result = HAL_LDC_ISR();
    if (instance == nullptr) {
        LDC_ERROR("NULL Pointer");
        return kLdcNoInstance;
    }
    instance->statistics.EndBlock(result == kLdcBlockError);
    return result;
}

// Gives a copy made under the interrupt lock, so that the counts belong together: EndBlock changes
// several of them at a time.
std::optional<Statistics> CurrentStatistics(LdcDevice& device) {
    const Guard guard(device.interruptLock);
    const LdcInstance* instance = device.At(HAL_LDC_GetCurExecInstId());
    return instance != nullptr ? std::optional(instance->statistics) : std::nullopt;
}

// `show` runs with both locks held, which keeps the device and the instance alive, so it must not
// call anything that takes either lock.
void ShowInstance(u32 index, PageWriter& page, void (*show)(const LdcInstance&, PageWriter&)) {
    const Guard lists(gListsLock);
    if (m_pvLdcDevHandle == nullptr) {
        return;
    }
    const Guard guard(m_pvLdcDevHandle->mutex);
    if (const LdcInstance* instance = m_pvLdcDevHandle->At(index)) {
        show(*instance, page);
    }
}

}  // namespace vemo::ldc

void LdcReleaseAtUnload() {
    using namespace vemo::ldc;
    // DestroyDevice unlinks the head, which moves the loop on. Devices go before orphans because
    // destroying them can add some.
    while (gDevices != nullptr) {
        DestroyDevice(*gDevices);
    }
    while (gOrphans != nullptr) {
        // The head moves to the next orphan before the old one is deleted, so the link is not read
        // from freed memory.
        vemo::Delete(std::exchange(gOrphans, gOrphans->nextOrphan));
    }
}
