#include "base/file.h"

#include "base/math.h"

namespace vemo {
namespace {

template <typename Byte, typename Move>
size_t MoveAll(CamFsFile* file, std::span<Byte> bytes, Move move) {
    size_t done = 0;
    while (file != nullptr && done < bytes.size()) {
        const long moved = move(file, bytes.data() + done, bytes.size() - done);
        if (moved <= 0) {
            break;
        }
        done += static_cast<size_t>(moved);
    }
    return done;
}

}  // namespace

size_t File::Read(std::span<u8> bytes) {
    return MoveAll(_file.Get(), bytes, CamFsRead);
}

size_t File::Write(std::span<const u8> bytes) {
    return MoveAll(_file.Get(), bytes, CamFsWrite);
}

bool File::Seek(u32 position) {
    return _file && CamFsSeek(_file.Get(), position, CAM_FS_SEEK_SET) >= 0;
}

u32 File::Size() {
    return _file ? FileSize(_file.Get()) : 0;
}

Buffer<u8> File::ReadAll(u32 mostBytes) {
    const u32 size = Size();
    if (size == 0 || size > mostBytes || !Seek(0)) {
        return {};
    }
    Buffer<u8> bytes(size);
    if (Read(bytes.Span()) != size) {
        return {};
    }
    return bytes;
}

u32 FileSize(CamFsFile* file) {
    const s64 position = CamFsSeek(file, 0, CAM_FS_SEEK_CUR);
    if (position < 0) {
        return 0;
    }
    const s64 end = CamFsSeek(file, 0, CAM_FS_SEEK_END);
    CamFsSeek(file, position, CAM_FS_SEEK_SET);
    return Saturate<u32>(end);
}

}  // namespace vemo
