// The devices and their tables of instances.
#pragma once

#include <optional>

#include "base/page_writer.h"
#include "ldc/drv/instance.h"

struct LdcDevice {
    u32 id = 0;
    u32 irq = 0;
    // A change to the table takes both locks, so either one keeps an instance alive.
    vemo::Mutex mutex;
    vemo::SpinLock interruptLock;
    std::array<vemo::Owned<LdcInstance>, 2> instances;
    LdcDevice* next = nullptr;

    LdcInstance* At(u32 index) const { return index < instances.size() ? instances[index].Get() : nullptr; }
};

namespace vemo::ldc {

// How often each block, by its fence, was asked to run again.
using ReTriggerCounts = std::array<u32, 640>;
extern ReTriggerCounts m_u32LdcReTrigCnt;

// Null on failure.
LdcDevice* CreateDevice(u32 id);
void DestroyDevice(LdcDevice& device);

// Null when the table is full.
LdcInstance* DRV_LDC_DevRegister(LdcDevice& device, Owned<LdcInstance> instance);
void DRV_LDC_DevUnRegister(LdcInstance& instance);

// Any context. Both are about the instance that the engine was started for last.
LdcResult DRV_LDC_DevIsrFunc(LdcDevice& device);
std::optional<Statistics> CurrentStatistics(LdcDevice& device);

// Shows an instance of the device that was created last, if there is one at `index`.
void ShowInstance(u32 index, PageWriter& page, void (*show)(const LdcInstance&, PageWriter&));

}  // namespace vemo::ldc
