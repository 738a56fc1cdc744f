// Device files, sysfs and /proc. A component describes its files in a constexpr table and hands it to an owner.
#pragma once

#include <platform/nodes.h>

#include <span>
#include <string_view>

#include "base/ioctl_number.h"
#include "base/owner.h"
#include "base/page_writer.h"

namespace vemo {

constexpr u16 kReadOnly = 0444;
constexpr u16 kReadWrite = 0644;
constexpr u16 kWriteOnly = 0200;

using ShowFunction = void (*)(PageWriter& page);

// A sysfs file. Either function may be null.
class Attribute : public CamAttribute {
public:
    // Answers 0 when the write is taken, which takes all of it, or a negated error number. The text is terminated.
    using StoreFunction = int (*)(std::string_view text);

    constexpr Attribute(const char* fileName, u16 fileMode, ShowFunction onShow, StoreFunction onStore = nullptr)
        : CamAttribute{fileName, fileMode, Show, Store}, _show(onShow), _store(onStore) {}

private:
    static long Show(const CamAttribute* attribute, char* page);
    static long Store(const CamAttribute* attribute, const char* text, size_t size);

    ShowFunction _show;
    StoreFunction _store;
};

// A /proc file. Either function may be null.
class ProcEntry : public CamProcEntry {
public:
    // Answers the bytes taken or a negated error number. UserText fetches the text.
    using WriteFunction = long (*)(const CamUserMemory* buffer, size_t size);

    constexpr ProcEntry(const char* fileName, u16 fileMode, ShowFunction onShow, WriteFunction onWrite = nullptr)
        : CamProcEntry{fileName, fileMode, Show, Write}, _show(onShow), _write(onWrite) {}

private:
    static int Show(const CamProcEntry* entry, CamSeqFile* output);
    static long Write(const CamProcEntry* entry, const CamUserMemory* buffer, size_t size);

    ShowFunction _show;
    WriteFunction _write;
};

// A directory in /proc with its files.
class ProcDirectory {
public:
    bool Create(const char* name);
    // Stops at the first file that cannot be made, and answers it; null when all were.
    const ProcEntry* Add(std::span<const ProcEntry> entries);
    void Remove() { _directory.Reset(); }
    explicit operator bool() const { return static_cast<bool>(_directory); }

private:
    Handle<CamProcNode, CamProcRemove> _directory;
};

// Adds files to a device, with which they go away. Answers whether all were made.
bool AddFiles(CamDevice* device, std::span<const Attribute> attributes);

// A directory in sysfs with its files.
class SysfsDirectory {
public:
    bool Create(const char* name, CamDevice* parent = nullptr);
    bool Add(std::span<const Attribute> attributes);
    void Remove() { _directory.Reset(); }
    explicit operator bool() const { return static_cast<bool>(_directory); }

private:
    Handle<CamKobject, CamKobjectPut> _directory;
};

// The `read` of a device file that is always at its end.
inline long ReadNothing(CamFile*, CamUserMemory*, size_t) {
    return 0;
}

class MiscDevice {
public:
    bool Register(const char* name, const CamFileOps& operations);
    void Remove() { _misc.Reset(); }
    explicit operator bool() const { return static_cast<bool>(_misc); }
    CamDevice* Device() const { return _misc ? CamMiscDevice(_misc.Get()) : nullptr; }

private:
    Handle<CamMisc, CamMiscDeregister> _misc;
};

// A device number, the class device that bears it and, if it is asked for, the character device behind it.
// Each step answers whether it worked, so that a component can say in its own words which one did not.
class ClassDevice : Pinned {
public:
    // The name must outlive the device.
    constexpr explicit ClassDevice(const char* name) : _name(name) {}
    ~ClassDevice() { Remove(); }

    // A free major number is taken when `fixedNumber` is 0.
    bool ReserveNumber(u32 fixedNumber = 0, u32 minors = 1);
    // For a device without file operations, whose fixed number is only shown.
    void UseUnreservedNumber(u32 number) { _number = number; }
    bool AddCharDevice(const CamFileOps& operations);
    // In the shared class; when there is none, in a class of its own if that has a name.
    bool Create(std::span<const Attribute> attributes = {}, const char* ownClassName = nullptr);
    void Remove();

    u32 Number() const { return _number; }
    CamDevice* Device() const { return _device.Get(); }

private:
    const char* _name;
    u32 _number = 0;
    u32 _minors = 0;
    Handle<CamCdev, CamCdevDel> _charDevice;
    Handle<CamClass, CamClassDestroy> _ownClass;
    Handle<CamDevice, CamDeviceUnregister> _device;
};

}  // namespace vemo
