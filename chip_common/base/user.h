// Copies between the kernel and the calling process. All of them may sleep.
#pragma once

#include <platform/memory.h>

#include <algorithm>
#include <string_view>
#include <type_traits>

namespace vemo {

template <typename T>
requires std::is_trivially_copyable_v<T>
[[nodiscard]] bool CopyFromUser(T& record, const CamUserMemory* from) {
    return CamOsCopyFromUser(&record, from, sizeof record) == 0;
}

template <typename T>
requires std::is_trivially_copyable_v<T>
[[nodiscard]] bool CopyToUser(CamUserMemory* to, const T& record) {
    return CamOsCopyToUser(to, &record, sizeof record) == 0;
}

// The start of what was written to a node: at most kMostBytes, terminated.
template <size_t kMostBytes>
class UserText {
public:
    UserText(const CamUserMemory* from, size_t size)
        : _asked(size), _copied(std::min(size, kMostBytes)), _ok(CamOsCopyFromUser(_text, from, _copied) == 0) {}

    // False when the copy failed.
    explicit operator bool() const { return _ok; }
    size_t BytesCopied() const { return _copied; }
    // What a write that takes the text answers. A NUL among the bytes copied ends the text and the write with it, so
    // the write takes all it was asked to, and a writer never hears that nothing was taken; otherwise the bytes
    // copied, and the writer comes back with the rest.
    size_t BytesTaken() const { return View().size() < _copied ? _asked : _copied; }
    const char* CStr() const { return _text; }
    std::string_view View() const { return _text; }

private:
    char _text[kMostBytes + 1] = {};
    size_t _asked;
    size_t _copied;
    bool _ok;
};

}  // namespace vemo
