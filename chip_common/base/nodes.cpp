#include "base/nodes.h"

namespace vemo {

long Attribute::Show(const CamAttribute* attribute, char* page) {
    const ShowFunction show = static_cast<const Attribute*>(attribute)->_show;
    PageWriter writer({page, CAM_PAGE_SIZE});
    if (show != nullptr) {
        show(writer);
    }
    return static_cast<long>(writer.Length());
}

long Attribute::Store(const CamAttribute* attribute, const char* text, size_t size) {
    const StoreFunction store = static_cast<const Attribute*>(attribute)->_store;
    const int result = store != nullptr ? store(text) : -CAM_EIO;
    return result < 0 ? result : static_cast<long>(size);
}

int ProcEntry::Show(const CamProcEntry* entry, CamSeqFile* output) {
    if (const ShowFunction show = static_cast<const ProcEntry*>(entry)->_show) {
        PageWriter writer(output);
        show(writer);
    }
    return 0;
}

long ProcEntry::Write(const CamProcEntry* entry, const CamUserMemory* buffer, size_t size) {
    const WriteFunction write = static_cast<const ProcEntry*>(entry)->_write;
    return write != nullptr ? write(buffer, size) : -CAM_EIO;
}

bool ProcDirectory::Create(const char* name) {
    Remove();
    _directory.Reset(CamProcMkdir(name, nullptr));
    return static_cast<bool>(_directory);
}

const ProcEntry* ProcDirectory::Add(std::span<const ProcEntry> entries) {
    for (const ProcEntry& entry : entries) {
        if (!_directory || CamProcCreate(&entry, _directory.Get()) == nullptr) {
            return &entry;
        }
    }
    return nullptr;
}

bool AddFiles(CamDevice* device, std::span<const Attribute> attributes) {
    if (device == nullptr) {
        return false;
    }
    bool all = true;
    for (const Attribute& attribute : attributes) {
        all &= CamDeviceCreateFile(device, &attribute) == 0;
    }
    return all;
}

bool SysfsDirectory::Create(const char* name, CamDevice* parent) {
    Remove();
    _directory.Reset(CamKobjectCreateAndAdd(name, parent));
    return static_cast<bool>(_directory);
}

bool SysfsDirectory::Add(std::span<const Attribute> attributes) {
    if (!_directory) {
        return false;
    }
    bool all = true;
    for (const Attribute& attribute : attributes) {
        all &= CamSysfsCreateFile(_directory.Get(), &attribute) == 0;
    }
    return all;
}

bool MiscDevice::Register(const char* name, const CamFileOps& operations) {
    Remove();
    _misc.Reset(CamMiscRegister(name, &operations));
    return static_cast<bool>(_misc);
}

bool ClassDevice::ReserveNumber(u32 fixedNumber, u32 minors) {
    u32 number = fixedNumber;
    if (_number != 0 || CamChrdevRegionReserve(&number, minors, _name) != 0) {
        return false;
    }
    _number = number;
    _minors = minors;
    return true;
}

bool ClassDevice::AddCharDevice(const CamFileOps& operations) {
    if (_number != 0 && !_charDevice) {
        _charDevice.Reset(CamCdevAdd(_number, &operations));
    }
    return static_cast<bool>(_charDevice);
}

bool ClassDevice::Create(std::span<const Attribute> attributes, const char* ownClassName) {
    if (_device) {
        return true;
    }
    CamClass* deviceClass = ksys_get_sysfs_class();
    if (deviceClass == nullptr && ownClassName != nullptr) {
        _ownClass.Reset(CamClassCreate(ownClassName));
        deviceClass = _ownClass.Get();
    }
    if (deviceClass != nullptr) {
        _device.Reset(CamDeviceCreate(deviceClass, _number, _name));
    }
    AddFiles(_device.Get(), attributes);
    return static_cast<bool>(_device);
}

void ClassDevice::Remove() {
    _device.Reset();
    _ownClass.Reset();
    _charDevice.Reset();
    if (_minors != 0) {
        CamChrdevRegionRelease(_number, std::exchange(_minors, 0));
    }
    _number = 0;
}

}  // namespace vemo
