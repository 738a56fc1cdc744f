// What a process can do to the module: read and write its nodes, and open its devices.
#pragma once

#include <string>
#include <string_view>

#include "platform/host/system.h"

namespace vemo::test {

// Makes bytes reachable for user copies while it lives. The calls below do so for their own arguments; this is for
// an address inside an argument.
class UserMemory {
public:
    UserMemory(const void* data, size_t size);
    UserMemory(const UserMemory&) = delete;
    ~UserMemory();

    CamUserMemory* Address() const;

private:
    std::list<std::span<const u8>>::iterator _region;
};

// A file below /dev. Results are those of the system calls, with errors negated.
class OpenDevice {
public:
    explicit OpenDevice(const std::string& path, bool nonBlocking = false);
    OpenDevice(const OpenDevice&) = delete;
    ~OpenDevice();

    int OpenResult() const { return _openResult; }

    long Read(void* buffer, size_t size);
    long Write(const void* data, size_t size);
    long Write(std::string_view text) { return Write(text.data(), text.size()); }
    // A null argument is a bad address.
    long Ioctl(u32 command, void* argument = nullptr, size_t size = 0);
    template <typename Record>
    long Ioctl(u32 command, Record& record) {
        return Ioctl(command, &record, sizeof record);
    }
    u32 Poll();

private:
    const CamFileOps* _operations = nullptr;
    CamFile _file{};
    int _openResult = -CAM_ENOENT;
};

// Paths are the kernel's: "/proc/cmdq/dbglvl", "/sys/class/velq/kdisp/dbgmg", "/sys/class/misc/isp/...", "/dev/vif".
bool NodeExists(const std::string& path);
// The files, not the directories, whose paths start with the prefix.
std::vector<std::string> ListNodes(const std::string& prefix = "/");
// For both it is a fault when there is no such file. A write to a device opens and closes it.
std::string ReadNode(const std::string& path);
long WriteNode(const std::string& path, std::string_view text);

// A file below /proc or /sys that is opened by the process that the board plays now, and read later, perhaps with
// other rights, as a descriptor that one process hands another is. A /proc show is judged by the opener's rights, a
// sysfs show by the reader's.
class OpenNode {
public:
    explicit OpenNode(std::string path);

    // It is a fault when there is no such file.
    std::string Read() const;

private:
    std::string _path;
    bool _openedUnprivileged;
};

}  // namespace vemo::test
