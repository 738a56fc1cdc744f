// A file, read or written from the kernel. Thread context.
#pragma once

#include <platform/file.h>

#include "base/memory.h"

namespace vemo {

class File {
public:
    constexpr File() = default;
    File(const char* path, u32 flags, u32 mode = 0) : _file(CamFsOpen(path, flags, mode)) {}
    static File ForReading(const char* path) { return {path, CAM_FS_O_RDONLY}; }
    // Makes the file, or empties it.
    static File ForWriting(const char* path) { return {path, CAM_FS_O_WRONLY | CAM_FS_O_CREAT | CAM_FS_O_TRUNC, 0644}; }

    explicit operator bool() const { return static_cast<bool>(_file); }

    // Both go on until all is moved, the file ends or it fails, and answer the bytes moved.
    size_t Read(std::span<u8> bytes);
    size_t Write(std::span<const u8> bytes);
    bool Seek(u32 position);
    // 0 when it cannot be told.
    u32 Size();
    // The whole file; nothing when it is empty, longer than `mostBytes` or cannot be read.
    Buffer<u8> ReadAll(u32 mostBytes);

private:
    Handle<CamFsFile, CamFsClose> _file;
};

// The length of an open file, whose position stays; 0 when it cannot be told.
u32 FileSize(CamFsFile* file);

}  // namespace vemo
