#include "jpd/drv/device.h"

#include "base/memory.h"
#include "jpd/drv/log.h"
#include "jpd/drv/proc.h"
#include "jpd/jpeg/parser.h"

using namespace vemo::jpd;

std::span<u8> JpdDevice::PoolArea() const {
    const std::span<u8> bytes = internalBuffer.Bytes();
    return bytes.empty() ? bytes : bytes.subspan(kApp1AreaBytes, bytes.size() - kApp1AreaBytes - kTableBufferBytes);
}

TableBuffer JpdDevice::OnChipTables() const {
    const u32 offset = static_cast<u32>(internalBuffer.Bytes().size()) - kTableBufferBytes;
    return {internalBuffer.Bytes().data() + offset, internalBuffer.Address() + offset};
}

namespace vemo::jpd {
namespace {

constexpr u32 kInternalBufferBytes = 0x200000;

constinit Mutex gDevicesLock;
constinit JpdDevice* gDevices[JPD_DEVICE_COUNT] = {};

DeviceNode NodeOf(u32 id) {
    char compatible[sizeof "velq,njpd4294967295"];
    CamOsSnprintf(compatible, sizeof compatible, "velq,njpd%d", id);
    return DeviceNode::Find(id == 0 ? "velq,njpd" : compatible);
}

bool JPD_OS_GetResourceBank(u32 id, Engine& engine) {
    CamResource resource;
    if (CamOfAddressToResource(NodeOf(id).Native(), 0, &resource) != 0 ||
        !KDrv_NJPD_InitRegBase(engine, id, resource.start)) {
        CamOsPrintf("Can't find dts node\n");
        return false;
    }
    JPD_LOG(DBG, "E_VEMO_JPD_DBG_DBG[VEMO_JPD,%s]pJpdBankBase = %x\n",
            resource.start - CAM_BUS_PHYSICAL + CAM_BUS_BASE);
    return true;
}

int _JpdDevIsr(u32, void* cookie) {
    JpdDevice& device = *static_cast<JpdDevice*>(cookie);
    const u32 events = KDrv_NJPD_GetEventFlag(device.engine);
    const u32 sinceStart = device.eventsSeen.SetBits(events);
    KDrv_NJPD_SetEventFlag(device.engine, events);
    if (const JpdCompletionCallback callback = device.callback.Load(); callback && (events & kDecodeDone) != 0) {
        callback(&device, (sinceStart & kAllErrors) != 0 ? JPD_STATE_FAILED : JPD_STATE_DONE, 1);
    }
    return CAM_IRQ_HANDLED;
}

// Without the interrupt there is no callback, but polling works.
void KApi_JPD_RequestIrq(JpdDevice& device) {
    const DeviceNode node = NodeOf(device.engine.id);
    device.needsEndOfImage = node.U32("EOI") == 1u;
    KDrv_NJPD_SetEventFlag(device.engine, kAllEvents);
    device.irq.Request(node.IrqNumber(), _JpdDevIsr, "jpd", &device, CAM_IRQF_SHARED);
}

// Leaves the instances that are still there without a device.
void Dismantle(JpdDevice& device) {
    JpdProcDeInit(device);
    KApi_JPD_Rst(device);
    device.irq.Free();
    for (Instance* instance : device.instances) {
        if (instance != nullptr) {
            UnregisterInstance(*instance);
        }
    }
    gDevices[device.engine.id] = nullptr;
}

}  // namespace

s32 CreateDevice(u32 id, JpdDevice*& created) {
    const Guard guard(gDevicesLock);
    if (id >= JPD_DEVICE_COUNT || gDevices[id] != nullptr) {
        return JPD_RESULT_FAILED;
    }
    Owned<JpdDevice> device = New<JpdDevice>();
    if (!device) {
        return JPD_RESULT_NO_MEMORY_FOR_DEVICE;
    }
    if (!JPD_OS_GetResourceBank(id, device->engine)) {
        return JPD_RESULT_FAILED;
    }
    device->clock.JpdDevClkInit(kDefaultClockHz);

    DmaBuffer& buffer = device->internalBuffer;
    buffer.Allocate_KMA_alloc("interbuf", kInternalBufferBytes);
    JPD_LOG(DBG, "E_VEMO_JPD_DBG_DBG[VEMO_JPD,%s]Interbuf(%x, %x, %zx)\n", Raw(buffer.Address()),
            AddressBits(buffer.Bytes().data()), buffer.Bytes().size());

    JpdProcInit(*device);
    KApi_JPD_RequestIrq(*device);
    created = gDevices[id] = device.Leak();
    return JPD_RESULT_OK;
}

void DestroyDevice(JpdDevice& device) {
    const Guard guard(gDevicesLock);
    Dismantle(device);
    device.internalBuffer.Allocate_KMA_free();
    Delete(&device);
}

void DestroyDevicesAtUnload() {
    const Guard guard(gDevicesLock);
    for (JpdDevice* device : gDevices) {
        if (device != nullptr) {
            const auto instances = device->instances;
            Dismantle(*device);
            std::ranges::for_each(instances, Delete<Instance>);
            device->internalBuffer.Abandon();
            Delete(device);
        }
    }
}

s32 JPD_CtxRegister(JpdDevice& device, Instance& instance) {
    const Guard guard(device.tableLock);
    const auto place = std::ranges::find(device.instances, nullptr);
    instance.slot = -1;
    if (place != device.instances.end()) {
        *place = &instance;
        instance.device = &device;
        instance.slot = static_cast<s32>(place - device.instances.begin());
        JPD_LOG(INFO, "E_VEMO_JPD_DBG_INFO[VEMO_JPD,%s]<notice> pCtx->pDev is register i=%d\n", instance.slot);
    }
    return instance.slot;
}

// The slot number is the upper layer's to overwrite, so the table is searched.
void UnregisterInstance(Instance& instance) {
    JpdDevice& device = *instance.device;
    const Guard guard(device.tableLock);
    ReleaseCoefficients(instance);
    *std::ranges::find(device.instances, &instance) = nullptr;
    instance.device = nullptr;
    instance.slot = -1;
}

void KApi_JPD_Init() {
    KDrv_NJPD_PowerOn();
}

void KApi_JPD_SetCbFunc(JpdDevice& device, JpdCompletionCallback callback) {
    device.callback.Store(callback);
}

void KApi_JPD_Rst(JpdDevice& device) {
    KDrv_NJPD_Rst(device.engine);
    KDrv_NJPD_W2_IMI_Enable(device.engine, false);
    KDrv_NJPD_SetWRingBuf_ENABLE(device.engine, false);
}

void ReleaseCoefficients(const Instance& instance) {
    JpdDevice& device = *instance.device;
    const Guard guard(device.poolLock);
    if (device.poolOwner == &instance) {
        device.coefficients.JPEG_free_all_blocks(device.pool);
        device.poolOwner = nullptr;
    }
}

}  // namespace vemo::jpd
