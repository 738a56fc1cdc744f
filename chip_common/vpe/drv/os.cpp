// The operating-system helpers that the upper layer shares with the scaler.
#include "vpe/drv/os.h"

#include <platform/thread.h>

#include "base/file.h"
#include "base/log.h"
#include "base/time.h"
#include "base/tokeniser.h"

using namespace vemo;

namespace {

constinit SclMemAllocatorCallbacks gstSclOsAlloc{};

void* AllocateFromUpperLayer(u32 size, BusAddr& address) {
    u64 allocated = 0;
    if (gstSclOsAlloc.alloc(nullptr, size, &allocated) != 0) {
        return nullptr;
    }
    void* memory = gstSclOsAlloc.map != nullptr ? gstSclOsAlloc.map(allocated, size) : nullptr;
    if (memory != nullptr) {
        address = static_cast<BusAddr>(allocated);
    } else if (gstSclOsAlloc.free != nullptr) {
        gstSclOsAlloc.free(allocated);
    }
    return memory;
}

// Answers 0 or a negated error number.
s32 Rewind(SclFile* file) {
    return file != nullptr ? static_cast<s32>(CamFsSeek(file, 0, CAM_FS_SEEK_SET)) : -CAM_EBADF;
}

}  // namespace

void vemo::vpe::DrvSclOsKeepAllocFunction(const SclMemAllocatorCallbacks& allocator) {
    gstSclOsAlloc = allocator;
}

u8 DrvSclOsAttachInterrupt(u32 irq, SclIrqHandler handler, u32, const char* name) {
    return static_cast<u8>(CamOsIrqRequest(irq, handler, 0, name, nullptr));
}

u8 DrvSclOsDetachInterrupt(u32 irq) {
    CamOsIrqFree(irq, nullptr);
    return true;
}

u8 DrvSclOsEnableInterrupt(u32 irq) {
    CamOsIrqEnable(irq);
    return true;
}

u8 DrvSclOsDisableInterrupt(u32 irq) {
    CamOsIrqDisable(irq);
    return true;
}

void DrvSclOsDelayTask(u32 milliseconds) {
    CamOsMsSleep(milliseconds);
}

u64 DrvSclOsGetSystemTimeStamp() {
    return ToUs(MonotonicTime());
}

void* DrvSclOsMemalloc(size_t size, u32) {
    return CamOsMemAlloc(size);
}

void DrvSclOsMemFree(void* memory) {
    CamOsMemRelease(memory);
}

void* DrvSclOsMemset(void* memory, int byte, size_t size) {
    return std::memset(memory, byte, size);
}

char* DrvSclOsStrcat(char* to, const char* text) {
    return std::strcat(to, text);
}

int DrvSclOsStrcmp(const char* a, const char* b) {
    return std::strcmp(a, b);
}

u8 DrvSclOsStrToL(const char* text, u32 base, u32* value) {
    *value = static_cast<u32>(ParseLeadingNumber(text, static_cast<Radix>(base)).value_or(0));
    return true;
}

u32 DrvSclOsSplitString(char* text, SclStringParts* parts) {
    Tokeniser words(text, " ", Tokeniser::EmptyWords::Kept);
    std::span<char> last;
    parts->count = 0;
    while (const std::optional<std::string_view> word = words.Next()) {
        if (parts->count == kSclMostStringParts) {
            break;
        }
        last = {text + (word->data() - text), word->size()};
        last.data()[last.size()] = '\0';
        parts->parts[parts->count++] = last.data();
    }
    if (!last.empty() && last.back() == '\n') {
        last.back() = '\0';
    }
    return last.size();
}

void* DrvSclOsDirectMemAlloc(const char* name, u32 size, BusAddr* address) {
    if (address == nullptr) {
        return nullptr;
    }
    if (gstSclOsAlloc.alloc != nullptr) {
        return AllocateFromUpperLayer(size, *address);
    }
    void* memory = nullptr;
    if (CamOsDirectMemAlloc(name, size, &memory, nullptr, address) != CAM_OS_OK) {
        CamOsPrintf(VEMO_EMERG VEMO_RED("[%s @ %d] CamOsDirectMemAlloc() Fail\n"), __func__, __LINE__);
        *address = {};
        return nullptr;
    }
    return memory;
}

void DrvSclOsDirectMemFree(const char*, u32 size, void* memory, BusAddr address) {
    if (gstSclOsAlloc.free == nullptr) {
        CamOsDirectMemRelease(memory, size);
        return;
    }
    if (gstSclOsAlloc.unmap != nullptr) {
        gstSclOsAlloc.unmap(memory, size);
    }
    gstSclOsAlloc.free(Raw(address));
}

SclFile* DrvSclFsOpenFile(const char* path, u32 flags, u32 mode) {
    SclFile* file = CamFsOpen(path, flags, mode);
    VEMO_LOG_IF(file == nullptr, VEMO_EMERG VEMO_RED("[%s @ %d] Open File Fail\n"), __func__, __LINE__);
    return file;
}

s32 DrvSclFsReadFile(SclFile* file, void* buffer, u32 size) {
    const s32 error = Rewind(file);
    return error != 0 ? error : static_cast<s32>(CamFsRead(file, buffer, size));
}

s32 DrvSclFsWriteFile(SclFile* file, const void* buffer, u32 size) {
    const s32 error = Rewind(file);
    return error != 0 ? error : static_cast<s32>(CamFsWrite(file, buffer, size));
}

s32 DrvSclFsCloseFile(SclFile* file) {
    if (file != nullptr) {
        CamFsClose(file);
    }
    return 0;
}

u32 DrvSclFsGetSize(SclFile* file) {
    if (file == nullptr) {
        CamOsPrintf(VEMO_EMERG VEMO_RED("[%s - %d] NULL PTR_ERR_fp=%d\n"), __func__, __LINE__, 0);
        return 0;
    }
    return FileSize(file);
}
