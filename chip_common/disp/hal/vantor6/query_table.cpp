// The rows of the query table.
#include "base/math.h"
#include "disp/debug.h"
#include "disp/hal/pq_sources.h"
#include "disp/hal/reg_access.h"
#include "disp/hal/vantor6/queries.h"

namespace vemo::disp {
namespace {

using Entry = QueryCallBackEntry<const Ctx>;
using Id = QueryId;

struct Row {
    QueryId id;
    Entry entry;
};

template <typename Record, auto getInfo, auto set = nullptr>
constexpr Row Of(QueryId id, const char* name = "UNKNOWN") {
    return {id, Entry::Of<Record, getInfo, set>(name)};
}

constexpr auto kAccept = Answer<QueryResult::Accepted>;
constexpr auto kIgnore = Answer<QueryResult::AcceptedUnkept>;
constexpr auto kNotSupported = Answer<QueryResult::NotSupported>;

constexpr Row kRows[] = {
    Of<void, GetInfoDeviceInit, SetDeviceInit>(Id::DeviceInit, "DEVICE_INIT"),
    Of<void, GetInfoDeviceDeInit>(Id::DeviceDeInit, "DEVICE_DEINIT"),
    Of<u8, GetInfoDeviceEnable, SetDeviceEnable>(Id::DeviceEnable, "DEVICE_ENABLE"),
    Of<Ctx*, GetInfoDeviceAttach>(Id::DeviceAttach, "DEVICE_ATTACH"),
    Of<Ctx*, kNotSupported>(Id::DeviceDetach, "DEVICE_DETACH"),
    Of<u32, GetInfoBackgroundColor, SetBackgroundColor>(Id::DeviceBackgroundColor, "DEVICE_BACKGROUND_COLOR"),
    Of<u32, GetInfoInterface, SetInterface>(Id::DeviceInterface, "DEVICE_INTERFACE"),
    Of<OutputTiming, GetInfoOutputTiming, SetOutputTiming>(Id::DeviceOutputTiming, "DEVICE_OUTPUTTIMING"),
    Of<u32, GetInfoTimeZone>(Id::DeviceTimeZone, "DEVICE_TIME_ZONE"),
    Of<VemoDispDisplayInfo, GetInfoDisplayInfo>(Id::DeviceDisplayInfo, "DEVICE_DISPLAY_INFO"),
    Of<VemoDispTimeZoneConfig, kNotSupported>(Id::DeviceTimeZoneConfig, "DEVICE_TIME_ZONE_CFG"),

    Of<VemoDispVgaParam, GetInfoVgaParam, SetVgaParam>(Id::DeviceVgaParam, "DEVICE_VGA_PARAM"),
    Of<VemoDispPictureParam, GetInfoHdmiParam, SetPictureParam>(Id::DeviceHdmiParam, "DEVICE_HDMI_PARAM"),
    Of<VemoDispPictureParam, GetInfoLcdParam, SetPictureParam>(Id::DeviceLcdParam, "DEVICE_LCD_PARAM"),
    Of<VemoDispVgaParam, ReadVgaParam>(Id::VgaParamGet),
    Of<VemoDispPictureParam, ReadHdmiParam>(Id::HdmiParamGet),
    Of<VemoDispPictureParam, ReadLcdParam>(Id::LcdParamGet),
    Of<VemoDispCvbsParam, kAccept>(Id::DeviceCvbsParam, "DEVICE_CVBS_PARAM"),
    Of<VemoDispColorTemp, GetInfoColorTemp, SetColorTemp>(Id::DeviceColorTemp, "DEVICE_COLORTEMP"),
    Of<VemoDispGammaParam, GetInfoGamma, SetGamma>(Id::DeviceGammaParam, "DEVICE_GAMMA_PARAM"),
    Of<VemoDispPqConfig, GetInfoPqSet, SetPq>(Id::PqSet, "PQ_SET"),
    Of<VemoDispPqConfig, kAccept>(Id::PqGet, "PQ_GET"),
    Of<DriveTuning, GetInfoDriveTuning, SetDriveTuning>(Id::DriveTuningSet, "DRVTURNING_SET"),
    Of<DriveTuning, ReadDriveTuning>(Id::DriveTuningGet, "DRVTURNING_GET"),

    Of<void, GetInfoLayerInit>(Id::LayerInit, "VIDEOLAYER_INIT"),
    Of<u8, kIgnore>(Id::LayerEnable, "VIDEOLAYER_ENABLE"),
    Of<Ctx*, GetInfoLayerBind, SetLayerBind>(Id::LayerBind, "VIDEOLAYER_BIND"),
    Of<Ctx*, GetInfoLayerUnBind>(Id::LayerUnBind, "VIDEOLAYER_UNBIND"),
    Of<VideoLayerAttr, HalDispMopIfGetInfoStretchWinSize, SetLayerAttr>(Id::LayerAttr, "VIDEOLAYER_ATTR"),
    Of<VemoDispCompressAttr, kNotSupported>(Id::LayerCompress, "VIDEOLAYER_COMPRESS"),
    Of<u32, kNotSupported>(Id::LayerPriority, "VIDEOLAYER_PRIORITY"),
    Of<void, kNotSupported>(Id::LayerBufferFire, "VIDEOLAYER_BUFFER_FIRE"),
    Of<void, kNotSupported>(Id::LayerCheckFire, "VIDEOLAYER_CHECK_FIRE"),

    Of<void, HalDispMopIfGetInfoInputPortInit, HalDispMopIfSetInputPortInit>(Id::PortInit, "INPUTPORT_INIT"),
    Of<u8, HalDispMopIfGetInfoInputPortEnable, HalDispMopIfSetInputPortEnable>(Id::PortEnable, "INPUTPORT_ENABLE"),
    Of<VemoDispInputPortAttr, HalDispMopIfGetInfoInputPortAttr, HalDispMopIfSetInputPortAttr>(Id::PortAttr,
                                                                                              "INPUTPORT_ATTR"),
    Of<void, kNotSupported>(Id::PortShow, "INPUTPORT_SHOW"),
    Of<void, kNotSupported>(Id::PortHide, "INPUTPORT_HIDEN"),
    Of<void, kNotSupported>(Id::PortBegin, "INPUTPORT_BEGIN"),
    Of<void, kNotSupported>(Id::PortEnd, "INPUTPORT_END"),
    Of<VideoFrame, HalDispMopIfGetInfoInputPortFlip, HalDispMopIfSetInputPortFlip>(Id::PortFlip, "INPUTPORT_FLIP"),
    Of<Rotation, HalDispMopIfGetInfoInputPortRotate, HalDispMopIfSetInputPortRotate>(Id::PortRotate),
    Of<VemoDispRect, HalDispMopIfGetInfoInputPortCrop, HalDispMopIfSetInputPortCrop>(Id::PortCrop),
    Of<RingBufferAttr, HalDispMopIfGetInfoInputPortRingBuffAttr, HalDispMopIfSetInputPortRingBuffAttr>(
        Id::PortRingBuffer),
    Of<u32, HalDispMopIfGetInfoImiStartAddr, HalDispMopIfSetImiStartAddr>(Id::PortImiAddress),

    Of<void, GetInfoDmaInit>(Id::DmaInit, "DMA_INIT"),
    Of<void, kAccept, HalDispDmaIfDeInit>(Id::DmaDeInit, "DMA_DEINIT"),
    Of<VemoDispDmaBindConfig, GetInfoDmaBind, HalDispDmaIfBind>(Id::DmaBind, "DMA_BIND"),
    Of<VemoDispDmaBindConfig, GetInfoDmaUnBind, HalDispDmaIfUnBind>(Id::DmaUnBind, "DMA_UNBIND"),
    Of<DmaAttr, GetInfoDmaAttr, HalDispDmaIfSetAttr>(Id::DmaAttr, "DMA_ATTR"),
    Of<VemoDispDmaBufferAttr, GetInfoDmaBufferAttr, HalDispDmaIfSetBufferAttr>(Id::DmaBufferAttr, "DMA_BUFFERATTR"),

    Of<RegAccess, GetInfoRegAccess, SetRegAccess>(Id::RegAccess, "REG_ACESS"),
    Of<RegFlip, GetInfoRegFlip, SetRegFlip>(Id::RegFlip, "REG_FLIP"),
    Of<VemoDispRegWaitDoneConfig, GetInfoRegWaitDone, SetRegWaitDone>(Id::RegWaitDone, "REG_WAITDONE"),
    Of<CmdqHandOver, GetInfoCmdqHandOver, SetCmdqHandOver>(Id::CmdqHandOver),
    Of<DebugText, ReadCounters>(Id::DebugTextGet, "DBGMG_GET"),

    Of<ClockConfig, GetInfoClockSet, SetClocks>(Id::ClockSet, "CLK_SET"),
    Of<ClockConfig, ReadClocks>(Id::ClockGet, "CLK_GET"),
    Of<u8, GetInfoClockInit, SetClockInit>(Id::ClockInit),
    Of<HwCount, ReadHwCount>(Id::HwCount),
    Of<VemoDispDeviceConfig, GetInfoConfigSet>(Id::ConfigSet),
    Of<VemoDispDeviceConfig, ReadConfig>(Id::ConfigGet),
};

consteval auto IndexedById() {
    std::array<Entry, Raw(QueryId::Count)> entries{};
    for (const auto& [id, entry] : kRows) {
        entries[Raw(id)] = entry;
    }
    return entries;
}

constexpr auto gpDispCbTbl = IndexedById();
static_assert(gpDispCbTbl.size() == 62 && std::size(kRows) == gpDispCbTbl.size());

constinit bool gbDispHwIfInit = false;

QueryTable<const Ctx> Table() {
    return QueryTable<const Ctx>(gbDispHwIfInit ? gpDispCbTbl : std::span<const Entry>{});
}

bool _HalDispIfGetCallBack(const Ctx& ctx, Query& query) {
    Table().LookUp(ctx, query);
    return true;
}

}  // namespace

bool HalDispIfInit() {
    gbDispHwIfInit = true;
    return true;
}

bool HalDispIfDeInit() {
    if (!std::exchange(gbDispHwIfInit, false)) {
        DISP_ERROR("%s %d, HalIf not init\n");
        return false;
    }
    HalDispMopIfInputPortDeinit();
    return true;
}

bool HalDispIfQuery(const Ctx* ctx, Query* query) {
    if (ctx == nullptr) {
        DISP_ERROR("%s %d, Input Ctx is Empty\n");
        return false;
    }
    if (query == nullptr) {
        DISP_ERROR("%s %d, Input Cfg is Empty\n");
        return false;
    }
    return _HalDispIfGetCallBack(*ctx, *query);
}

bool HalDispIfApply(const Ctx& ctx, const Query& query, const char* caller, int line) {
    return Table().Apply(ctx, query, ctx.printer, caller, line);
}

void HalDispIfReleaseAtUnload() {
    for (u32 contextId = 0; contextId < kCmdqContextCount; ++contextId) {
        HalDispUtilityDeInit(contextId);
    }
    ReleaseSourceTypeTable();
}

}  // namespace vemo::disp
