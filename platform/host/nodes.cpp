// Device files, sysfs and /proc, as one table of paths.
#include <platform/nodes.h>

#include <platform/link.h>

#include <cstdio>
#include <utility>

#include "platform/host/system.h"

using namespace vemo;
using host::System;

namespace {

// What a handle stands for: its directory or file, and the device file that goes with it.
struct Entry {
    // The key of the handle's own node. Nodes below it begin with this path and a slash, which is
    // how Destroy finds them.
    std::string path;
    std::string deviceFile;
};

}  // namespace

struct CamClass : Entry {};
struct CamDevice : Entry {};
struct CamKobject : Entry {};
struct CamLink : Entry {};
// The links between parent and children exist for CamProcRemove alone. A node made directly under
// /proc has a null parent and is in nobody's list.
struct CamProcNode : Entry {
    CamProcNode* parent = nullptr;
    std::vector<CamProcNode*> children;
};
// Being a CamDevice, it can be handed out by CamMiscDevice without a second handle. Destroy
// deletes through the static type and Entry has no virtual destructor, so a handle must end in the
// function that matches the one that made it.
struct CamMisc : CamDevice {};
struct CamCdev {
    u32 number;
};

namespace {

constexpr u32 kFirstFreeMajor = 254;

// Every handle and attribute enters the table here. A path that is already there keeps its old
// node, and the caller gets the same false as for a failed allocation, so a duplicate name also
// surfaces as null or -CAM_ENOMEM.
bool AddPath(const std::string& path, host::Node node) {
    System& system = System::The();
    system.scheduler.MaySleep("making a node");
    if (system.allocations.FailsNow()) {
        return false;
    }
    const bool isNew = system.nodes.emplace(path, std::move(node)).second;
    if (!isNew) {
        sim::Fault(path + " is made twice");
    }
    return isNew;
}

template <typename Handle>
Handle* Create(const std::string& path, host::Node node = host::Directory{}) {
    if (!AddPath(path, std::move(node))) {
        return nullptr;
    }
    // The handle is made only once the path is in the table, so a refusal leaves nothing to undo.
    auto* handle = new Handle;
    handle->path = path;
    System::The().ledger.Add(handle, path);
    return handle;
}

// A null handle passes straight through, so that a call can be wrapped around Create without a
// check between them.
template <typename Handle>
Handle* WithDeviceFile(Handle* handle, const char* name, host::Node node) {
    if (handle != nullptr) {
        handle->deviceFile = std::string("/dev/") + name;
        System::The().nodes.emplace(handle->deviceFile, std::move(node));
    }
    return handle;
}

template <typename Handle>
void Destroy(Handle* handle) {
    System& system = System::The();
    system.scheduler.MaySleep("removing a node");
    // The ledger is asked by address before the handle is read, so a handle that was already
    // destroyed is reported and not touched again.
    if (handle == nullptr || !system.ledger.Remove(handle, "a node")) {
        return;
    }
    // Everything below the path goes too. The slash matters: removing /sys/class/a takes
    // /sys/class/a/b with it, but leaves /sys/class/ab. Handles of nodes below stay in the ledger
    // until they are destroyed themselves, which then finds no node to erase.
    std::erase_if(system.nodes, [handle](const auto& node) {
        return node.first == handle->path || node.first == handle->deviceFile ||
               node.first.starts_with(handle->path + "/");
    });
    delete handle;
}

int AddAttribute(const Entry& directory, const CamAttribute* attribute) {
    return AddPath(directory.path + "/" + attribute->name, attribute) ? 0 : -CAM_ENOMEM;
}

CamProcNode* CreateInProc(const char* name, CamProcNode* parent, host::Node content) {
    auto* node = Create<CamProcNode>((parent != nullptr ? parent->path : "/proc") + "/" + name, std::move(content));
    if (node != nullptr && parent != nullptr) {
        node->parent = parent;
        parent->children.push_back(node);
    }
    return node;
}

// Tests two half-open ranges for overlap. With 4 numbers reserved from 100, a request for 2 from
// 104 is free, as 104 < 104 fails, while 4 from 102 collide, as 102 < 104 and 100 < 106.
bool IsReserved(u32 first, u32 count) {
    return std::ranges::any_of(System::The().deviceNumbers, [&](const auto& region) {
        return first < region.first + region.second && region.first < first + count;
    });
}

}  // namespace

CamMisc* CamMiscRegister(const char* name, const CamFileOps* operations) {
    return WithDeviceFile(Create<CamMisc>(std::string("/sys/class/misc/") + name), name, operations);
}

void CamMiscDeregister(CamMisc* misc) {
    Destroy(misc);
}

CamDevice* CamMiscDevice(CamMisc* misc) {
    return misc;
}

// A first number of 0 asks for a free major, and the choice is written back through the pointer.
// Any other value is taken as it is, or refused with -CAM_EBUSY if part of the range is reserved.
int CamChrdevRegionReserve(u32* first, u32 count, const char*) {
    if (System::The().allocations.FailsNow()) {
        return -CAM_ENOMEM;
    }
    if (*first == 0) {
        u32 major = kFirstFreeMajor;
        // The whole range of a major must be free, however few numbers are wanted. The search goes
        // downwards: if 254 is in use, 253 is tried next.
        while (IsReserved(CAM_MKDEV(major, 0), CAM_MKDEV(1, 0))) {
            --major;
        }
        *first = CAM_MKDEV(major, 0);
    } else if (IsReserved(*first, count)) {
        return -CAM_EBUSY;
    }
    System::The().deviceNumbers[*first] = count;
    return 0;
}

void CamChrdevRegionRelease(u32 first, u32 count) {
    // The region leaves the table even if the count does not match. Reserving 4 numbers and
    // releasing 3 of them is a fault, and afterwards none is reserved.
    const auto region = System::The().deviceNumbers.extract(first);
    if (!region || region.mapped() != count) {
        sim::Fault("device numbers are released that were not reserved");
    }
}

CamCdev* CamCdevAdd(u32 number, const CamFileOps* operations) {
    System& system = System::The();
    if (system.allocations.FailsNow()) {
        return nullptr;
    }
    auto* cdev = new CamCdev{number};
    system.charDevices[number] = operations;
    system.ledger.Add(cdev, "a character device");
    return cdev;
}

void CamCdevDel(CamCdev* cdev) {
    if (cdev != nullptr && System::The().ledger.Remove(cdev, "a character device")) {
        System::The().charDevices.erase(cdev->number);
        delete cdev;
    }
}

// The shared class is a static object that was not entered in the ledger. It belongs to no caller,
// and CamClassDestroy would report it as not held.
CamClass* ksys_get_sysfs_class() {
    static CamClass shared{{"/sys/class/velq", ""}};
    return System::The().hasSharedClass ? &shared : nullptr;
}

CamClass* CamClassCreate(const char* name) {
    return Create<CamClass>(std::string("/sys/class/") + name);
}

void CamClassDestroy(CamClass* deviceClass) {
    Destroy(deviceClass);
}

// A null class gives a null device, so a failed CamClassCreate carries through. Number 0 means a
// device without a file in /dev.
CamDevice* CamDeviceCreate(CamClass* deviceClass, u32 number, const char* name) {
    CamDevice* device = deviceClass != nullptr ? Create<CamDevice>(deviceClass->path + "/" + name) : nullptr;
    return number != 0 ? WithDeviceFile(device, name, host::DeviceNumber{number}) : device;
}

void CamDeviceUnregister(CamDevice* device) {
    Destroy(device);
}

int CamDeviceCreateFile(CamDevice* device, const CamAttribute* attribute) {
    return AddAttribute(*device, attribute);
}

// No handle is returned: the link lies below the device's path and goes when the device is
// destroyed. CamPlatformDeviceLink differs, as its link has a handle of its own that must be given
// to CamLinkRemove.
int CamSysfsCreateLink(CamDevice* device, CamDevice* target, const char* name) {
    return AddPath(device->path + "/" + name, host::Link{target->path}) ? 0 : -CAM_ENOMEM;
}

CamLink* CamPlatformDeviceLink(CamPlatformDevice* device, CamDevice* target, const char* name) {
    const std::string directory = std::string("/sys/devices/platform/") + CamPlatformDeviceName(device);
    return target != nullptr ? Create<CamLink>(directory + "/" + name, host::Link{target->path}) : nullptr;
}

void CamLinkRemove(CamLink* link) {
    Destroy(link);
}

CamKobject* CamKobjectCreateAndAdd(const char* name, CamDevice* parent) {
    return Create<CamKobject>((parent != nullptr ? parent->path : "/sys") + "/" + name);
}

void CamKobjectPut(CamKobject* directory) {
    Destroy(directory);
}

int CamSysfsCreateFile(CamKobject* directory, const CamAttribute* attribute) {
    return AddAttribute(*directory, attribute);
}

void CamSeqVprintf(CamSeqFile* output, const char* format, CamOsArguments arguments) {
    char* text = nullptr;
    if (vasprintf(&text, format, arguments) >= 0) {
        output->text += text;
        std::free(text);
    }
}

CamProcNode* CamProcMkdir(const char* name, CamProcNode* parent) {
    return CreateInProc(name, parent, host::Directory{});
}

CamProcNode* CamProcCreate(const CamProcEntry* entry, CamProcNode* parent) {
    return CreateInProc(entry->name, parent, entry);
}

void CamProcRemove(CamProcNode* node) {
    if (node == nullptr) {
        return;
    }
    // Children go first, while their parent pointer is still valid. Each call takes its node out
    // of this list, which is what ends the loop.
    while (!node->children.empty()) {
        CamProcRemove(node->children.back());
    }
    if (node->parent != nullptr) {
        std::erase(node->parent->children, node);
    }
    Destroy(node);
}

std::string host::ShowProcFile(const CamProcEntry& entry, bool openedUnprivileged) {
    Task& task = System::The().scheduler.Current();
    // The previous value is put back afterwards rather than cleared, so a show that runs inside
    // another one leaves the outer one's rights as they were.
    const std::optional<bool> outer = std::exchange(task.unprivilegedOpener, openedUnprivileged);
    CamSeqFile output;
    if (entry.show != nullptr) {
        entry.show(&entry, &output);
    }
    task.unprivilegedOpener = outer;
    return output.text;
}

namespace {

// The rights that the kernel glue judges by: the opener's in a /proc show, the caller's anywhere else.
bool HasRights() {
    // In an interrupt the current task is merely the one that was interrupted, so its rights say
    // nothing and the answer is no.
    System& system = System::The();
    return !system.scheduler.InInterrupt() &&
           !system.scheduler.Current().unprivilegedOpener.value_or(system.unprivilegedReader);
}

}  // namespace

bool CamReaderSeesKernelAddresses() {
    return HasRights();
}

bool CamReaderSeesBusAddresses() {
    return HasRights();
}

bool CamReaderSeesKernelLog() {
    return HasRights();
}
