// Hands a unit's calibration blobs to the algorithms. Their sizes vary, so each operation tests its own.
#include <platform/os.h>
#include <vemo/awb_control.h>
#include <vemo/calibration.h>

#include <bit>

#include "ispalgo/control/route.h"
#include "ispalgo/iq/context.h"

namespace vemo::control {
namespace {

// AWB only reads the record, so the blob already holds what it was given.
template <class Blob>
s32 ApplyAwbBlob(AwbContext& awb, ByteReader bytes) {
    Blob blob;
    // When Read fails, ALGO_IF_BAD_SIZE goes back before a record is built, and the AWB table of
    // operations is not called.
    if (!bytes.Read(blob)) {
        return ALGO_IF_BAD_SIZE;
    }
    // std::bit_cast compiles only if one gain word and AwbCaliGains have the same size, so a
    // change to either layout stops the build. Words 0 and 1 are the golden pair, words 2 and 3
    // the unit's own.
    const auto gains = [&](u32 word) { return std::bit_cast<AwbCaliGains>(blob.gains.words[word]); };
    const AwbUnitCaliData record{
        .header = {blob.head.recordHeader[0], blob.head.recordHeader[1]},
        .pointCount = blob.head.lightSources,
        .golden = {gains(0), gains(1)},
        .unit = {gains(2), gains(3)},
    };
    // The record lives on this stack frame, so the pointer is good only for the length of the
    // call.
    const s32 result = AwbOperations(&awb)->ApplyUnitCalibration(&awb, &record);
    // A refusal is the one result that gets a log line; other failures go back to the caller
    // without one.
    if (result == ALGO_IF_REFUSED) {
        CamOsPrintf("Wrong Awb unit calibratoin data!!\n");
    }
    return result;
}

s32 DrvAlgo_IF_AWB_CaliApplyImpl(AwbContext& awb, ByteReader blob) {
    // The version switch needs one byte to look at, so an empty blob has to be turned away first.
    if (blob.AtEnd()) {
        return ALGO_IF_BAD_SIZE;
    }
    // The version is read through a temporary copy of the reader. The blob's own position stays at
    // the start, and ApplyAwbBlob can read the whole structure with the version byte in it.
    switch (ByteReader(blob).U8()) {
    case CALI_AWB_V3:
        return ApplyAwbBlob<CaliAwbV3>(awb, blob);
    case CALI_AWB_V4:
        return ApplyAwbBlob<CaliAwbV4>(awb, blob);
    default:
        CamOsPrintf("Wrong Awb unit calibratoin version!!\n");
        return ALGO_IF_BAD_VERSION;
    }
}

// The context is tested before the data, so a request that lacks both answers ALGO_IF_NO_CONTEXT.
// ApplyIqBlob answers ALGO_IF_NO_DATA for either.
s32 DrvAlgo_IF_CALIv30_AWB_CaliApply(const Request& request) {
    if (request.awb == nullptr) {
        return ALGO_IF_NO_CONTEXT;
    }
    if (request.data == nullptr) {
        return ALGO_IF_NO_DATA;
    }
    return DrvAlgo_IF_AWB_CaliApplyImpl(*request.awb, ByteReader(request.data, request.size));
}

using Iq = iq::IqFuncPtr;

// The slot is a pointer to a member of the operation table, looked up in the request's own
// context. The caller passes its __func__, because here that name would be the same for all of
// them.
s32 ApplyIqBlob(const Request& request, s32 (*Iq::*slot)(IqContext&, ByteReader), const char* caller) {
    if (request.iq == nullptr || request.data == nullptr) {
        CamOsPrintf("[%s] Failure!! \n", caller);
        return ALGO_IF_NO_DATA;
    }
    return (request.iq->ops.*slot)(*request.iq, ByteReader(request.data, request.size));
}

s32 DrvAlgo_IF_CALIv30_OB_CaliApply(const Request& request) {
    return ApplyIqBlob(request, &Iq::pIQ_Cali_OBC_Apply, __func__);
}

s32 DrvAlgo_IF_CALIv30_SDC_CaliApply(const Request& request) {
    return ApplyIqBlob(request, &Iq::pIQ_Cali_SDC_Apply, __func__);
}

s32 DrvAlgo_IF_CALIv30_ALSC_CaliApply(const Request& request) {
    return ApplyIqBlob(request, &Iq::pIQ_Cali_ALSC_Apply, __func__);
}

s32 DrvAlgo_IF_CALIv30_LSC_CaliApply(const Request& request) {
    return ApplyIqBlob(request, &Iq::pIQ_Cali_LSC_Apply, __func__);
}

// Having a route makes this id answer ALGO_IF_NOT_AVAILABLE; without one the router would report
// ALGO_IF_BAD_ID.
s32 RefuseFixedPattern(const Request&) {
    CamOsPrintf("[%s] - [ERROR] FPN_CaliApply API not support.\n", "DrvAlgo_IF_ApiSet");
    return ALGO_IF_NOT_AVAILABLE;
}

// These handlers name no size, which leaves it at kAnySize and makes the router skip its
// comparison. A get of any of these ids ends in ALGO_IF_BAD_ID.
constexpr Route kRoutes[] = {
    {ALGO_ID_CALI_AWB, {DrvAlgo_IF_CALIv30_AWB_CaliApply}, kNotServed},
    {ALGO_ID_CALI_OBC, {DrvAlgo_IF_CALIv30_OB_CaliApply}, kNotServed},
    {ALGO_ID_CALI_SDC, {DrvAlgo_IF_CALIv30_SDC_CaliApply}, kNotServed},
    {ALGO_ID_CALI_ALSC, {DrvAlgo_IF_CALIv30_ALSC_CaliApply}, kNotServed},
    {ALGO_ID_CALI_FPN, {RefuseFixedPattern}, kNotServed},
    {ALGO_ID_CALI_LSC, {DrvAlgo_IF_CALIv30_LSC_CaliApply}, kNotServed},
};

}  // namespace

std::span<const Route> CalibrationRoutes() {
    return kRoutes;
}

}  // namespace vemo::control
