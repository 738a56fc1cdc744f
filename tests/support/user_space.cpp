/*
 * Plays the user's side of system calls against the tables that System::The() holds: a path is
 * looked up among the nodes, and the kind of node found decides which callback runs. Attributes
 * work on a page of their own, while proc writes and device calls pass an address that is listed
 * as user memory for the length of the call. An open device keeps one CamFile from open to
 * release.
 */
#include "tests/support/user_space.h"

namespace vemo::test {
namespace {

using host::System;

// Null means that no node has the path or that its node is of another kind, so callers can try one
// kind after another.
template <typename Kind>
const Kind* Find(const std::string& path) {
    const auto& nodes = System::The().nodes;
    const auto place = nodes.find(path);
    return place != nodes.end() ? std::get_if<Kind>(&place->second) : nullptr;
}

std::string Show(const CamAttribute& attribute) {
    std::vector<char> page(CAM_PAGE_SIZE);
    const long length = attribute.show != nullptr ? attribute.show(&attribute, page.data()) : 0;
    // A show that fills the page exactly is a fault too: the longest text taken is CAM_PAGE_SIZE -
    // 1 bytes.
    if (length >= CAM_PAGE_SIZE) {
        sim::Fault(sim::Format("%s shows more than a page", attribute.name));
        return "";
    }
    return {page.data(), static_cast<size_t>(std::max(length, 0L))};
}

long Store(const CamAttribute& attribute, std::string_view text) {
    if (attribute.store == nullptr) {
        return -CAM_EIO;
    }
    // As in sysfs: at most a page, terminated, and nothing for an empty write.
    std::vector<char> page(text.begin(), text.begin() + std::min<size_t>(text.size(), CAM_PAGE_SIZE));
    // The terminator is not counted: "zz" reaches store as three bytes with a size of 2.
    page.push_back('\0');
    return text.empty() ? 0 : attribute.store(&attribute, page.data(), page.size() - 1);
}

}  // namespace

UserMemory::UserMemory(const void* data, size_t size) {
    auto& regions = System::The().userMemory;
    // A list keeps this iterator valid while other regions come and go, so regions can end in any
    // order. Null data makes an empty region whatever the size.
    _region = regions.emplace(regions.end(), static_cast<const u8*>(data), data != nullptr ? size : 0);
}

UserMemory::~UserMemory() {
    System::The().userMemory.erase(_region);
}

CamUserMemory* UserMemory::Address() const {
    return reinterpret_cast<CamUserMemory*>(const_cast<u8*>(_region->data()));
}

OpenDevice::OpenDevice(const std::string& path, bool nonBlocking) : _file{nullptr, nonBlocking} {
    const CamFileOps* operations = nullptr;
    if (const auto* misc = Find<const CamFileOps*>(path)) {
        operations = *misc;
    } else if (const auto* device = Find<host::DeviceNumber>(path)) {
        const auto place = System::The().charDevices.find(device->number);
        operations = place != System::The().charDevices.end() ? place->second : nullptr;
        // The answer for a node whose number has no operations registered; without a node the
        // initial -CAM_ENOENT stands.
        _openResult = -CAM_ENXIO;
    }
    if (operations != nullptr) {
        _openResult = operations->open != nullptr ? operations->open(&_file) : 0;
    }
    // After a failed open the later calls find null callbacks and answer their own errors, and the
    // destructor calls no release.
    static constexpr CamFileOps kNone{};
    _operations = _openResult == 0 ? operations : &kNone;
}

OpenDevice::~OpenDevice() {
    if (_operations->release != nullptr) {
        _operations->release(&_file);
    }
}

long OpenDevice::Read(void* buffer, size_t size) {
    const UserMemory user(buffer, size);
    return _operations->read != nullptr ? _operations->read(&_file, user.Address(), size) : -CAM_EINVAL;
}

long OpenDevice::Write(const void* data, size_t size) {
    const UserMemory user(data, size);
    return _operations->write != nullptr ? _operations->write(&_file, user.Address(), size) : -CAM_EINVAL;
}

long OpenDevice::Ioctl(u32 command, void* argument, size_t size) {
    const UserMemory user(argument, size);
    return _operations->ioctl != nullptr ? _operations->ioctl(&_file, command, user.Address()) : -CAM_ENOTTY;
}

u32 OpenDevice::Poll() {
    CamPollTable table;
    return _operations->poll != nullptr ? _operations->poll(&_file, &table) : 0;
}

bool NodeExists(const std::string& path) {
    return System::The().nodes.contains(path);
}

std::vector<std::string> ListNodes(const std::string& prefix) {
    std::vector<std::string> paths;
    for (const auto& [path, node] : System::The().nodes) {
        const bool isFile = !std::holds_alternative<host::Directory>(node) && !std::holds_alternative<host::Link>(node);
        // The prefix is compared as plain text, so "/dev/vif" also takes "/dev/vif0". Links are
        // left out like directories.
        if (isFile && path.starts_with(prefix)) {
            paths.push_back(path);
        }
    }
    return paths;
}

std::string ReadNode(const std::string& path) {
    return OpenNode(path).Read();
}

long WriteNode(const std::string& path, std::string_view text) {
    if (const auto* attribute = Find<const CamAttribute*>(path)) {
        return Store(**attribute, text);
    }
    if (const auto* entry = Find<const CamProcEntry*>(path)) {
        const UserMemory user(text.data(), text.size());
        return (*entry)->write != nullptr ? (*entry)->write(*entry, user.Address(), text.size()) : -CAM_EIO;
    }
    OpenDevice device(path);
    // Other refusals by open are no fault: they become the result of the write.
    if (device.OpenResult() == -CAM_ENOENT) {
        sim::Fault(path + " cannot be written");
    }
    return device.OpenResult() != 0 ? device.OpenResult() : device.Write(text);
}

// Only the rights are fixed here; the path is looked up anew at each Read.
OpenNode::OpenNode(std::string path) : _path(std::move(path)), _openedUnprivileged(System::The().unprivilegedReader) {}

std::string OpenNode::Read() const {
    if (const auto* attribute = Find<const CamAttribute*>(_path)) {
        return Show(**attribute);
    }
    if (const auto* entry = Find<const CamProcEntry*>(_path)) {
        return host::ShowProcFile(**entry, _openedUnprivileged);
    }
    sim::Fault(_path + " cannot be read");
    return "";
}

}  // namespace vemo::test
