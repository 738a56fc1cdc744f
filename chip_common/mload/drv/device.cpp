// /dev/mload with its debug commands and sysfs files, and the module's steps for it.
#include <cstring>

#include "base/log.h"
#include "base/nodes.h"
#include "base/sync.h"
#include "base/tokeniser.h"
#include "base/user.h"
#include "mload/drv/frames.h"
#include "mload/drv/self_test.h"
#include "mload/drv/users.h"
#include "module/steps.h"

namespace vemo::mload {
namespace {

constexpr size_t kLongestCommand = 128;

// The entries that the last command read, for the file `sram`.
struct ReadBack {
    std::array<u8, CAM_PAGE_SIZE> bytes;
    size_t fill;

    // An entry goes in only if it leaves the page short of full, and is otherwise dropped without
    // a message. `fill` thus stays below the page size, so ShowSram can copy all of it into its
    // one page.
    void Append(const Entry& entry) {
        if (fill + sizeof entry < bytes.size()) {
            std::memcpy(&bytes[fill], entry.data(), sizeof entry);
            fill += sizeof entry;
        }
    }
};

// What the openers share, from the first open to the last close.
struct Workbench {
    SelfTest test;
    Owned<ReadBack> readBack;
};

// Guards the bench and its count of openers. Code under it goes on to take the list lock of
// users.cpp, a handle's own lock and the allocator's, so none of those may be held when this one
// is taken.
constinit Mutex gLock;
constinit u32 gOpeners = 0;
constinit Slot<Workbench> gBench;

// The numbers of a command in the order they were typed: "isp_read 8 64 3" asks for 64 entries of
// 8 bytes from SRAM 3.
struct ReadRequest {
    s32 entryBytes;
    s32 count;
    s32 sramId;
};

// Answers false at the first read that fails.
template <typename Read>
bool ReadEntries(const ReadRequest& request, Read read) {
    const Table table = TableOf(request.sramId);
    // A known SRAM limits the count to its table, so 100 asked of 64 entries reads 64; an unknown
    // id keeps the count as typed. A negative count reads nothing and passes for success.
    const s32 count = table ? std::min<s32>(request.count, table.Entries()) : request.count;
    for (s32 index = 0; index < count; ++index) {
        Entry entry{};
        if (read(request.entryBytes, request.sramId, index, entry) != 0) {
            return false;
        }
        CamOsPrintf(VEMO_INFO "%d:%.5u,%.5u,%.5u\n", index, entry[0], entry[1], entry[2]);
        gBench->readBack->Append(entry);
    }
    return true;
}

void ReadIspSram(const ReadRequest& request) {
    CamOsPrintf(VEMO_INFO "isp_read fmt=%dBytes, size=%d, id=%d\n", request.entryBytes, request.count, request.sramId);
    VEMO_LOG_IF(!ReadEntries(request, DrvIsp_MLoadRead), VEMO_INFO "\nDrvIsp_MLoadRead FAIL\n");
}

// The scaler's width is given in words, less one.
void ReadScalerSram(const ReadRequest& request) {
    // A typed 2 means three words, (2 + 1) * 2 = 6 bytes. The sum is for the log: the driver's
    // read gets the number as typed.
    const u32 bytes = (static_cast<u32>(request.entryBytes) + 1) * sizeof(u16);
    CamOsPrintf(VEMO_INFO "scl_read fmt=%dBytes, size=%d, id=%d\n", bytes, request.count, request.sramId);
    VEMO_LOG_IF(!ReadEntries(request, DrvScl_MLoadRead), VEMO_INFO "\nDrvScl_MLoadRead FAIL\n");
}

void SwitchDomain(Domain domain, const char* name, s32 setting) {
    if (setting == 0) {
        CamOsPrintf(VEMO_INFO "\n%s off\n", name);
        g_iIoctl_Mload_Domain.ClearBits(domain);
    } else if (setting == 1) {
        CamOsPrintf(VEMO_INFO "\n%s on\n", name);
        g_iIoctl_Mload_Domain.SetBits(domain);
    }
}

// Needs gLock held and a read-back in place, since ReadEntries appends to it unchecked. `write` is
// accepted and does nothing.
void Execute(std::string_view command, const std::array<s32, 4>& values) {
    if (command == "isp_read") {
        ReadIspSram({values[0], values[1], values[2]});
    } else if (command == "scl_read") {
        ReadScalerSram({values[0], values[1], values[2]});
    } else if (command == "mload_scl_domain") {
        SwitchDomain(kScalerDomain, "scl_domain", values[0]);
    } else if (command == "mload_isp_domain") {
        SwitchDomain(kIspDomain, "isp_domain", values[0]);
    } else if (command == "mload_ut_set") {
        gBench->test.LoadImage(values[0] != 0);
    } else if (command == "mload_ut_init") {
        gBench->test.FillImage(static_cast<u8>(values[0]));
    } else if (command == "mload_ut_auto") {
        gBench->test.RunAndReport();
    } else if (command != "write") {
        VEMO_PRINT_LIMITED(VEMO_ERR "Invalid command %.*s!!\n", VEMO_TEXT_ARGS(command));
    }
}

// The text is copied and parsed before the lock is taken. The lock then covers the whole command,
// so commands from several openers run one by one. The full size is returned whether or not the
// command worked; its outcome is in the log.
long mload_fwrite(CamFile*, const CamUserMemory* buffer, size_t size) {
    const UserText<kLongestCommand> text(buffer, size);
    if (!text) {
        VEMO_PRINT_LIMITED(VEMO_ERR "copy user data failed.\n");
        return -CAM_EFAULT;
    }
    Tokeniser words(text.View());
    const std::string_view command = words.Next().value_or("");
    std::array<s32, 4> values{};
    words.Scan(Radix::Decimal, values[0], values[1], values[2], values[3]);
    // Root may write any line as often as it likes.
    VEMO_PRINT_LIMITED(VEMO_INFO "mload CMD:%.*s PARAM:%d,%d,%d,%d\n", VEMO_TEXT_ARGS(command), values[0], values[1],
                       values[2], values[3]);

    const Guard guard(gLock);
    if (!gBench->readBack) {
        gBench->readBack = New<ReadBack>();
    }
    if (!gBench->readBack) {
        return -CAM_ENOMEM;
    }
    // Even a command that reads no SRAM empties what `sram` shows.
    gBench->readBack->fill = 0;
    Execute(command, values);
    return static_cast<long>(size);
}

// The first opener builds the bench and later ones share it. Prepare runs at every open, so a
// handle or image that could not be made before gets another try. Open succeeds even if that
// fails, as the tests check what they have before they load.
int Open(CamFile*) {
    const Guard guard(gLock);
    if (gOpeners++ == 0) {
        gBench.Emplace();
    }
    gBench->test.Prepare();
    return 0;
}

// With two openers the first close leaves the count at 1 and the bench alone; the second destroys
// it, and with it the read-back and the test's handle.
int Release(CamFile*) {
    const Guard guard(gLock);
    if (--gOpeners == 0) {
        gBench.Reset();
    }
    return 0;
}

constexpr CamFileOps kFileOperations{
    .open = Open,
    .release = Release,
    .read = ReadNothing,
    .write = mload_fwrite,
    .ioctl = [](CamFile*, u32, CamUserMemory*) { return 0L; },
};

// Raw words, not text.
long ShowSram(const CamAttribute*, char* page) {
    const Guard guard(gLock);
    // The file can be read with the device closed, or before any command was written, and is then
    // empty.
    if (!gBench || !gBench->readBack) {
        return 0;
    }
    std::memcpy(page, gBench->readBack->bytes.data(), gBench->readBack->fill);
    return static_cast<long>(gBench->readBack->fill);
}

constexpr CamAttribute kSramFile{"sram", kReadWrite, ShowSram,
                                 [](const CamAttribute*, const char*, size_t size) { return static_cast<long>(size); }};

int Ignore(std::string_view) {
    return 0;
}

constexpr Attribute kTextFiles[] = {
    {"info", kReadWrite, ShowHandles, Ignore},
    {"combie", kReadWrite, ShowLoadHistory, Ignore},
};

// The device has a class of its own, and its numbers a name of theirs.
class Nodes : Pinned {
public:
    ~Nodes() {
        // This body runs before the members are destroyed, so without these resets the number
        // would be given back while the character device still used it. The device goes before the
        // class it belongs to.
        _charDevice.Reset();
        _device.Reset();
        _class.Reset();
        if (_number != 0) {
            CamChrdevRegionRelease(_number, 1);
        }
    }

    // What was made before a failure is left to the destructor, so the caller must destroy the
    // object when this does not return 0.
    int Create() {
        u32 number = 0;
        if (const int result = CamChrdevRegionReserve(&number, 1, "chr_arr_dev"); result != 0) {
            return result;
        }
        _number = number;
        _charDevice.Reset(CamCdevAdd(_number, &kFileOperations));
        if (_charDevice) {
            _class.Reset(CamClassCreate("chardrv"));
        }
        if (_class) {
            _device.Reset(CamDeviceCreate(_class.Get(), _number, "mload"));
        }
        const bool complete =
            AddFiles(_device.Get(), kTextFiles) && CamDeviceCreateFile(_device.Get(), &kSramFile) == 0;
        return complete ? 0 : -CAM_ENOMEM;
    }

private:
    u32 _number = 0;
    Handle<CamCdev, CamCdevDel> _charDevice;
    Handle<CamClass, CamClassDestroy> _class;
    Handle<CamDevice, CamDeviceUnregister> _device;
};

constinit Slot<Nodes> gNodes;

}  // namespace
}  // namespace vemo::mload

using namespace vemo;
using namespace vemo::mload;

void IspMLoadReleaseModule() {
    // The device's own handle goes with the rest, so no command may be using it.
    const Guard guard(gLock);
    // Cleared before the handles are freed, so that the destructor of a bench still open finds
    // null here and does not hand in a freed handle.
    gUnitTestHandle.Store(nullptr);
    ReleaseAllUsers();
}

int mload_init() {
    CamOsPrintf(VEMO_INFO " ~~~~~~~~~~~ Mload Inside init module ~~~~~~~~~~~~~~~\n");
    const int result = gNodes.Emplace().Create();
    if (result != 0) {
        gNodes.Reset();
    }
    return result;
}

void mload_cleanup() {
    CamOsPrintf(VEMO_INFO "mload Inside cleanup_module\n");
    IspMLoadReleaseModule();
    gNodes.Reset();
}
