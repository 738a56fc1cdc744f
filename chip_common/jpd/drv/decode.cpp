// From a parsed picture to a running engine, and what became of it.
#include "base/math.h"
#include "base/memory.h"
#include "base/time.h"
#include "jpd/drv/feeder.h"
#include "jpd/drv/log.h"
#include "jpd/drv/picture.h"
#include "jpd/hal/aids.h"
#include "jpd/jpeg/parser.h"

namespace vemo::jpd {
namespace {

constexpr u32 kOutputBytesPerPixel = 2;
constexpr u32 kProtectedBytes = 0x5000;
constexpr u32 kReadUnitBytes = 16;
constexpr u8 kDebugStopWithFlag = 2;
constexpr u16 kDebugStopFlag = 0x3333;

bool GoesOnChip(const Instance& instance) {
    return instance.outputModeUsed == JPD_OUTPUT_USED_ON_CHIP_RING;
}

bool GoesToRing(const Instance& instance) {
    return instance.outputModeUsed != JPD_OUTPUT_USED_FRAME;
}

u32 OutputModeUsed(u32 mode) {
    switch (mode) {
    case JPD_OUTPUT_ON_CHIP_RING:
        return JPD_OUTPUT_USED_ON_CHIP_RING;
    case JPD_OUTPUT_DRAM_RING:
        return JPD_OUTPUT_USED_DRAM_RING;
    default:
        return JPD_OUTPUT_USED_FRAME;
    }
}

bool HasRoomForOutput(const Instance& instance) {
    if (GoesOnChip(instance)) {
        return !instance.device->internalBuffer.Bytes().empty();
    }
    const Geometry& geometry = instance.picture.geometry;
    const u32 lines = GoesToRing(instance) && instance.ringLines != 0 ? instance.ringLines : geometry.ImgHeight;
    const u64 pictureBytes = u64{geometry.regionWidth / geometry.ScaleFactor()} * lines * kOutputBytesPerPixel;
    return instance.output.size >= std::max<u64>(pictureBytes, kTableBufferBytes);
}

// The engine is given the first piece only.
bool FirstPieceHoldsEntropyData(const Instance& instance) {
    const JpdInputBuffer& input = instance.input;
    if (instance.picture.entropyOffset >= input.firstSize) {
        return false;
    }
    if (input.secondSize == 0) {
        return true;
    }
    constexpr u8 kEndOfImage[] = {jpeg::kMarkerPrefix, jpeg::kEoi};
    const std::span first(static_cast<const u8*>(input.first), input.first != nullptr ? input.firstSize : 0);
    return !first.empty() && !std::ranges::search(first.subspan(instance.picture.entropyOffset), kEndOfImage).empty();
}

PictureTables TablesOf(const Headers& headers) {
    PictureTables tables{};
    for (u32 index = 0; index < tables.size(); ++index) {
        const bool exists = index < headers.componentCount;
        const Component& component = headers.components[exists ? index : 0];
        if (exists) {
            tables[index].dc = &headers.dcTables[component.dcTable];
            tables[index].ac = &headers.acTables[component.acTable];
        }
        if (headers.hasQuantisationTables) {
            tables[index].quantisation = &headers.quantisationTables[component.quantisationTable];
        }
    }
    return tables;
}

void SetBuffers(Instance& instance, u32 inputSize) {
    JpdDevice& device = *instance.device;
    const BusAddr output = static_cast<BusAddr>(instance.output.planes[0]);
    KDrv_NJPD_W2_IMI_Enable(device.engine, GoesOnChip(instance));
    KDrv_NJPD_SetWRingBuf_ENABLE(device.engine, GoesToRing(instance));
    const EngineBuffers buffers{
        .input = static_cast<BusAddr>(instance.input.firstAddress),
        .inputSize = inputSize,
        .readOffset = instance.picture.entropyOffset,
        .output = output,
        .ringLines = GoesToRing(instance) ? instance.ringLines : u8{0},
        .tables = GoesOnChip(instance) ? device.OnChipTables()
                                       : TableBuffer{static_cast<u8*>(instance.output.mapping), output},
    };
    KDrv_NJPD_InitBuf(device.engine, buffers);
}

// A baseline stream holds every MCU, so the engine is told which to keep; of a progressive one it is fed only those.
void SetSize(const Engine& engine, Picture& picture) {
    Geometry& geometry = picture.geometry;
    const bool progressive = picture.headers.progressive;
    KDrv_NJPD_SetPicDimension(engine, progressive ? geometry.regionWidth : geometry.AlignedWidth(),
                              geometry.AlignedHeight());
    if (!progressive && geometry.regionWidth != geometry.AlignedWidth()) {
        KDrv_NJPD_SetROI(engine, {0, 0},
                         {geometry.regionWidth / jpeg::kBlockSide, geometry.AlignedHeight() / jpeg::kBlockSide});
    }
    geometry.ImgWidth = static_cast<u16>(geometry.regionWidth / geometry.ScaleFactor());
}

void LoadTables(Instance& instance) {
    Engine& engine = instance.device->engine;
    const PictureTables tables = TablesOf(instance.picture.headers);
    if (!instance.picture.headers.progressive) {
        KDrv_NJPD_SetDifferentHTable(engine, tables[1].dc != tables[2].dc || tables[1].ac != tables[2].ac);
        KDrv_NJPD_GTable_Rst(engine);
        KDrv_NJPD_WriteGrpinf(engine, tables);
        KDrv_NJPD_WriteSymidx(engine, tables);
    }
    KDrv_NJPD_WriteIQTbl(engine, tables);
    if (!GoesOnChip(instance)) {
        CamOsMemFlush(instance.output.mapping, instance.output.size);
    }
    KDrv_NJPD_TableLoadingStart(engine);
}

void SetFormat(const Instance& instance) {
    const Engine& engine = instance.device->engine;
    const Headers& headers = instance.picture.headers;
    if (headers.restartInterval != 0) {
        KDrv_NJPD_SetRSTIntv(engine, headers.restartInterval);
    }
    KDrv_NJPD_SetScalingDownFactor(engine, instance.picture.geometry.scaleRatio);
    if (headers.progressive) {
        KDrv_NJPD_SetSoftwareVLD(engine, true);
    }
    KDrv_NJPD_EnablePowerSaving(engine);
    if (instance.outputMode == JPD_OUTPUT_PROTECTED) {
        const BusAddr output = static_cast<BusAddr>(instance.output.planes[0]);
        KDrv_NJPD_SetAutoProtect(engine, true);
        KDrv_NJPD_SetWPENStartAddr(engine, output);
        KDrv_NJPD_SetWPENEndAddr(engine, output + kProtectedBytes);
    }
    KDrv_NJPD_Set_GlobalSetting00(
        engine, {headers.components[0].sampling, headers.componentCount > 1, headers.restartInterval != 0});
}

void _JPD_StartDecodeHw(Instance& instance, u32 inputSize) {
    JpdDevice& device = *instance.device;
    KDrv_NJPD_Rst(device.engine);
    device.eventsSeen.Store(0);
    SetBuffers(instance, inputSize);
    SetSize(device.engine, instance.picture);
    LoadTables(instance);
    SetFormat(instance);
    if (!instance.picture.headers.progressive) {
        KDrv_NJPD_SetMRC_Valid(device.engine, ReadHalf::First);
        CamOsUsDelay(kHalfSettleUs);
        KDrv_NJPD_SetMRC_Valid(device.engine, ReadHalf::Second);
    }
    device.startTime = MonotonicTime();
    KDrv_NJPD_DecodeEnable(device.engine);
    if (instance.debugStop == kDebugStopWithFlag) {
        KDrv_NJPD_PZ1SetFlag(device.engine, kDebugStopFlag);
    }
}

// The size is doubled so that the whole stream lies in the first half, and the engine never waits for more.
Failure StartBaseline(Instance& instance) {
    if (!FirstPieceHoldsEntropyData(instance)) {
        return Error::NoRoom;
    }
    const u32 inputSize = AlignUp(instance.input.firstSize, kReadUnitBytes) * 2;
    if (inputSize < kApp1AreaBytes) {
        JPD_LOG(DBG, "E_VEMO_JPD_DBG_DBG[VEMO_JPD,%s]JPD InputBufSise to short.\n");
    }
    _JPD_StartDecodeHw(instance, inputSize);
    return {};
}

Failure FeedProgressive(Instance& instance) {
    JpdDevice& device = *instance.device;
    const u32 size = AlignDown(instance.input.firstSize, 2 * kReadUnitBytes);
    const Guard guard(device.poolLock);
    if (device.poolOwner != &instance || instance.input.first == nullptr || size == 0) {
        return Error::NoRoom;
    }
    Feeder feeder(instance, {static_cast<u8*>(instance.input.first), size}, _JPD_StartDecodeHw);
    while (feeder.HasRowsLeft()) {
        if (!feeder.JPEG_load_next_row()) {
            return Error::EngineFailedWhileFed;
        }
        JPD_LOG(DBG, "E_VEMO_JPD_DBG_DBG[VEMO_JPD,%s]Decode_state: DONE\n");
    }
    return {};
}

}  // namespace

bool KApi_JPD_Start_Decode(Instance& instance) {
    instance.decodeStarted = 0;
    instance.outputModeUsed = OutputModeUsed(instance.outputMode);
    if (!instance.picture.parsed || instance.errorCode != 0) {
        return false;
    }
    DmaBuffer output;
    if (!HasRoomForOutput(instance) ||
        (!GoesOnChip(instance) &&
         !output.map_phys_addr_to_virt_base(instance.output.planes[0], instance.output.size))) {
        return Fail(instance, Error::NoRoom);
    }
    instance.output.mapping = output.Bytes().data();
    const Failure failure = instance.picture.headers.progressive ? FeedProgressive(instance) : StartBaseline(instance);
    instance.output.mapping = nullptr;
    if (failure) {
        return Fail(instance, *failure);
    }
    instance.decodeStarted = 1;
    return true;
}

// The events of an instance that has not started are another picture's.
u32 KApi_JPD_GetEventStatus(Instance& instance) {
    if (instance.decodeStarted == 0) {
        return JPD_STATE_NOT_STARTED;
    }
    const u32 events = instance.device->Events();
    if ((events & kAllErrors) != 0) {
        Fail(instance, Error::BadEntropyData);
        KDrv_NJPD_Debug(instance.device->engine);
        return JPD_STATE_FAILED;
    }
    return (events & kDecodeDone) != 0 ? JPD_STATE_DONE : JPD_STATE_RUNNING;
}

}  // namespace vemo::jpd
