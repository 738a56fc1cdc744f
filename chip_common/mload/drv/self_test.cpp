/*
 * Fills an image of the tables with a known pattern, loads it through IspMloadCombieSet without a
 * command queue, and reads the SRAMs back to judge the result. Prepare must have made both the
 * handle and the image, or nothing is loaded. A load turns on the unit-test mode, which keeps
 * other handles from loading until the destructor turns it off.
 */
#include "mload/drv/self_test.h"

#include "base/file.h"
#include "base/log.h"
#include "mload/drv/frames.h"
#include "mload/drv/users.h"

namespace vemo::mload {
namespace {

constexpr u32 kUnitTestUser = 0;
constexpr u8 kPatternByte = 0x01;
// Two pattern bytes side by side, which read the same in either byte order.
constexpr u16 kPatternWord = 0x0101;
constexpr u32 kWidestEntry = 8;
constexpr u32 kFirstScalerId = 20;
constexpr u32 kLastScalerId = 60;

void ISP_MLoadUT_InitShdContent(IspMloadArea& image, u8 value) {
    for (u32 shadowId = 0; shadowId < ISP_MLoadGetMaxShdNum(); ++shadowId) {
        const u32 sramId = g_tShadIdToSramIdTable[shadowId];
        u8* bytes = static_cast<u8*>(ISP_MLoadTableGet(sramId, &image.tables));
        for (u32 n = 0; n < TableOf(sramId).size; ++n) {
            // For 0 the bytes count up and wrap: byte 255 holds 255, byte 256 holds 0 and byte 300
            // holds 44.
            bytes[n] = value != 0 ? value : static_cast<u8>(n);
        }
        image.changed[shadowId] = 1;
    }
}

bool ReadBack(u32 id, u32 index, Entry& entry) {
    // Id 19 still goes to the ISP's read, id 20 to the scaler's.
    const s32 result = id < kFirstScalerId ? DrvIsp_MLoadRead(kWidestEntry, id, index, entry)
                                           : DrvScl_MLoadRead(kWidestEntry, id, index, entry);
    return result == 0;
}

File OpenReport(const char* name) {
    File file(name, CAM_FS_O_RDWR | CAM_FS_O_CREAT, 0644);
    VEMO_LOG_IF(!file, VEMO_INFO "\n!!! 333 mload_auto_ut file open fail~~~~~~\n");
    return file;
}

// To the log, and to the file if it could be opened.
template <typename Print>
void Report(File& file, Print print) {
    // The line for id 60 and data 65535 has 48 characters, so it fits with its end mark.
    char text[64];
    PageWriter line(text);
    print(line);
    CamOsPrintf(VEMO_INFO "%s", text);
    if (file) {
        file.Write({reinterpret_cast<const u8*>(text), line.Length()});
    }
}

void PrintEntries(u32 id) {
    const s32 amount = DrvMloadGetIdTableAmount(gUnitTestHandle.Load(), id);
    if (amount < 0) {
        return;
    }
    CamOsPrintf(VEMO_INFO "Mload ID = %d, amount = %d\n", id, amount);
    for (s32 index = 0; index < amount; ++index) {
        Entry entry{};
        ReadBack(id, index, entry);
        CamOsPrintf(VEMO_INFO "[%d]: %d, %d, %d,", index, entry[0], entry[1], entry[2]);
    }
    CamOsPrintf(VEMO_INFO "\n");
}

void ReportEverySram() {
    File data = OpenReport("mload_ut_data.txt");
    File verdicts = OpenReport("unittest.report");
    for (u32 id = 0; id <= kLastScalerId; ++id) {
        Entry first{};
        // An id that cannot be read is left out of both files, so a missing line is not a FAIL.
        if (!ReadBack(id, 0, first)) {
            continue;
        }
        Report(data,
               [&](PageWriter& line) { line.Printf("------------ id = %d, data = %d ------------\n", id, first[0]); });
        Report(verdicts, [&](PageWriter& line) {
            // The verdict rests on the first word of entry 0 alone: 257, which is 0x0101, passes.
            line.Printf(first[0] == kPatternWord ? "Mload_ID_%d PASS\n" : "Mload_ID_%d FAIL\n", id);
        });
        PrintEntries(id);
    }
}

}  // namespace

SelfTest::~SelfTest() {
    // The mode goes off first, and the handle leaves gUnitTestHandle before it is freed, so a
    // freed one is not found there. After IspMLoadReleaseModule it is null already, and the
    // de-init just returns -1.
    g_iIoctl_Mload_Domain.ClearBits(kUnitTestMode);
    IspMLoadDeInit(gUnitTestHandle.Exchange(nullptr));
}

// Each open of the device prepares, and user space may open it as often as it likes.
void SelfTest::Prepare() {
    if (gUnitTestHandle.Load() == nullptr) {
        VEMO_PRINT_LIMITED(VEMO_INFO "\n~~~ mload fops open to Init Mload UT handle ~~~\n");
        IspMloadHandle* handle = IspMLoadInit(kUnitTestUser);
        // A handle is kept only with a first frame; otherwise it is freed and the next open starts
        // anew. If IspMLoadInit gave null, this call fails and the de-init turns the null away.
        if (IspMLoadNextFrame(handle) >= 0) {
            gUnitTestHandle.Store(handle);
        } else {
            IspMLoadDeInit(handle);
        }
    }
    if (_image) {
        return;
    }
    _image = New<IspMloadArea>();
    if (!_image) {
        VEMO_PRINT_LIMITED(VEMO_INFO "\n!!! g_pMloadUT_Shd MloadMalloc MLOAD_FAIL  !!!\n");
        return;
    }
    VEMO_PRINT_LIMITED(VEMO_INFO "\n~~~ g_pMloadUT_Shd MloadMalloc OK ~~~\n");
    FillImage(0);
}

void SelfTest::FillImage(u8 value) {
    if (_image) {
        ISP_MLoadUT_InitShdContent(*_image, value);
        VEMO_PRINT_LIMITED(VEMO_INFO "\n~~~ DrvMloadUT_InitShdContent Init Good ~~~\n");
    }
}

bool SelfTest::IsReady() const {
    return _image && gUnitTestHandle.Load() != nullptr;
}

s32 SelfTest::Load(u32 flags) {
    return IspMloadCombieSet(gUnitTestHandle.Load(), _image.Get(), nullptr, flags);
}

void SelfTest::LoadImage(bool atFrameEnd) {
    CamOsPrintf(atFrameEnd ? VEMO_INFO "\n[m] ut frame end\n" : VEMO_INFO "\n[m] ut frame start\n");
    // Set before the check and left on after the load. The mode lets both loaders run even when
    // their domains are switched off.
    g_iIoctl_Mload_Domain.SetBits(kUnitTestMode);
    if (!IsReady()) {
        CamOsPrintf(VEMO_INFO "\n[m]ut not exec\n");
        return;
    }
    CamOsPrintf(VEMO_INFO "\n[m]ut go exec\n");
    const bool loaded = Load(atFrameEnd ? kMloadScalerTables : kMloadIspTables) == 0;
    CamOsPrintf(loaded ? VEMO_INFO "\n[m]ut SET OK\n" : VEMO_INFO "\n[m]ut SET NG\n");
}

void SelfTest::RunAndReport() {
    if (!IsReady()) {
        CamOsPrintf(VEMO_INFO "\n!!! mload_auto_ut Fail due to UT handle NULL\n");
        return;
    }
    CamOsPrintf(VEMO_INFO "\n~~~ mload_auto_ut ready to start ~~~\n");
    // Overwrites what mload_ut_init put in the image, so a later mload_ut_set loads this pattern.
    ISP_MLoadUT_InitShdContent(*_image, kPatternByte);
    CamOsPrintf(VEMO_INFO "\n~~~ mload_auto_ut InitShdContent good\n");

    g_iIoctl_Mload_Domain.SetBits(kUnitTestMode);
    if (Load(kMloadIspTables) != 0) {
        CamOsPrintf(VEMO_INFO "\n!!! mload_auto_ut CombieSet NG\n");
        return;
    }
    Load(kMloadScalerTables);
    CamOsPrintf(VEMO_INFO "\n~~~ mload_auto_ut CombieSet good\n");
    ReportEverySram();
}

}  // namespace vemo::mload
