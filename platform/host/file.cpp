// Files, which live in memory: a test puts them there and looks at them.
#include <platform/file.h>

#include <algorithm>

#include "platform/host/system.h"

using namespace vemo;
using host::System;

// An open file refers to the stored bytes, so handles on the same path see each other's writes at
// once, while each has its own position.
struct CamFsFile {
    std::vector<u8>& bytes;
    u32 flags;
    size_t position = 0;
};

namespace {

constexpr u32 kAccessMode = CAM_FS_O_WRONLY | CAM_FS_O_RDWR;
constexpr size_t kLargestFile = 256 << 20;

}  // namespace

CamFsFile* CamFsOpen(const char* path, u32 flags, u32) {
    System& system = System::The();
    system.scheduler.MaySleep("opening a file");
    if (*path == '\0' || (!system.files.contains(path) && (flags & CAM_FS_O_CREAT) == 0)) {
        return nullptr;
    }
    // Indexing creates an empty file if the path is new, which the check above allows only with
    // CAM_FS_O_CREAT.
    auto* file = new CamFsFile{system.files[path], flags};
    if ((flags & CAM_FS_O_TRUNC) != 0) {
        file->bytes.clear();
    }
    system.ledger.Add(file, std::string("the open file ") + path);
    return file;
}

// Only the handle goes away; the contents stay in system.files for the next open.
void CamFsClose(CamFsFile* file) {
    if (file != nullptr && System::The().ledger.Remove(file, "a file")) {
        delete file;
    }
}

long CamFsRead(CamFsFile* file, void* buffer, size_t size) {
    System::The().scheduler.MaySleep("reading a file");
    if ((file->flags & kAccessMode) == CAM_FS_O_WRONLY) {
        return -CAM_EBADF;
    }
    // A seek may have left the position past the end. Clamping keeps the subtraction from
    // wrapping: in a file of 10 bytes, position 20 reads 0 bytes, and position 8 with size 5 reads
    // 2.
    const size_t start = std::min(file->position, file->bytes.size());
    const size_t count = std::min(size, file->bytes.size() - start);
    std::copy_n(file->bytes.data() + start, count, static_cast<u8*>(buffer));
    file->position += count;
    return static_cast<long>(count);
}

long CamFsWrite(CamFsFile* file, const void* buffer, size_t size) {
    System::The().scheduler.MaySleep("writing a file");
    if ((file->flags & kAccessMode) == CAM_FS_O_RDONLY) {
        return -CAM_EBADF;
    }
    // Appending moves to the end before each write, wherever a seek or read left the position.
    if ((file->flags & CAM_FS_O_APPEND) != 0) {
        file->position = file->bytes.size();
    }
    // Testing the size first keeps the subtraction from wrapping, and subtracting avoids a sum
    // that could overflow.
    if (size > kLargestFile || file->position > kLargestFile - size) {
        return -CAM_ENOSPC;
    }
    // A write past the end fills the gap with zeros: 5 bytes at position 20 of a 10-byte file make
    // it 25 long. A write inside the file never shortens it.
    file->bytes.resize(std::max(file->bytes.size(), file->position + size));
    std::copy_n(static_cast<const u8*>(buffer), size, file->bytes.data() + file->position);
    file->position += size;
    return static_cast<long>(size);
}

// An origin other than CUR or END counts from the start. A negative result fails and leaves the
// position alone, while one past the end is allowed.
s64 CamFsSeek(CamFsFile* file, s64 offset, int origin) {
    const size_t from = origin == CAM_FS_SEEK_CUR ? file->position : origin == CAM_FS_SEEK_END ? file->bytes.size() : 0;
    const s64 position = static_cast<s64>(from) + offset;
    if (position < 0) {
        return -CAM_EINVAL;
    }
    file->position = static_cast<size_t>(position);
    return position;
}
