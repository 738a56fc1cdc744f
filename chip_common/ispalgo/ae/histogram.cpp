// Questions to the luminance and infrared histograms.
#include <numeric>

#include "ispalgo/ae/arithmetic.h"
#include "ispalgo/ae/steps.h"
#include "ispalgo/ae/trace.h"

namespace vemo::ae {
namespace {

// Answers how bright the darkest or brightest share of the pixels is. Summarise first stores a
// histogram's total and top level; a query then bundles the bins, that total and the wanted
// shares, and goes through the ops table to pAE_CalHistogram, which walks the bins from one end
// and averages them. A query made before the summary would work with an old total.
constexpr u32 kLevels = 256;
constexpr u32 kBinsPerTraceLine = 10;

// The top level is the upper end of the highest bin in use.
template <u32 kBins>
void Summarise(Histogram<kBins>& histogram) {
    u32 binsInUse = kBins;
    while (binsInUse > 0 && histogram.bins[binsInUse - 1] == 0) {
        --binsInUse;
    }
    histogram.total = std::accumulate(histogram.bins.begin(), histogram.bins.end(), 0u);
    // With 128 bins of which bin 99 is the highest in use, this gives 100 * 2 - 1 = 199. An empty
    // histogram is set apart because 0 - 1 would wrap around.
    histogram.topLevel = binsInUse == 0 ? 0 : binsInUse * (kLevels / kBins) - 1;
}

template <u32 kBins>
AeHistogramQuery Ask(AeContext* ae, const Histogram<kBins>& histogram, End end, u32 share, u32 excludedShare) {
    // The query points into the context's own bins and does not copy them.
    AeHistogramQuery query{histogram.bins.data(), kBins, histogram.total, end == End::Dark, share, excludedShare};
    ae->ops.CalHistogram(ae, &query);
    return query;
}

u32 PixelsIn(u32 share, u32 total) {
    return RoundedQuotient(u64{share} * total, kPerMille);
}

}  // namespace

s32 AE_FindHistInfo(AeContext* ae) {
    Summarise(ae->scene.histogram);
    return 0;
}

s32 AE_FindIRHistInfo(AeContext* ae) {
    Summarise(ae->scene.irHistogram);
    return 0;
}

AeHistogramQuery QueryLuma(AeContext* ae, End end, u32 share, u32 excludedShare) {
    return Ask(ae, ae->scene.histogram, end, share, excludedShare);
}

AeHistogramQuery QueryInfrared(AeContext* ae, u32 brightestShare) {
    return Ask(ae, ae->scene.irHistogram, End::Bright, brightestShare, 0);
}

// A bin stands for its edge on the side that the walk starts from, so the brightest pixels can come out as 2560.
s32 pAE_CalHistogram(AeContext* ae, AeHistogramQuery* query) {
    const bool trace = TracesFrame(ae, AE_TRACE_TARGET);
    const u16* bins = query->bins;
    const u32 binWidth = kLevels / std::max(query->binCount, 1u);
    const u32 wanted = PixelsIn(query->share, query->total);
    const u32 outermost = PixelsIn(query->excludedShare, query->total);
    // An exclusion larger than the wanted share is dropped altogether. If the two are equal,
    // nothing is counted and the result is gray.
    const u32 excluded = outermost <= wanted ? outermost : 0;

    u32 walked = 0;
    u32 counted = 0;
    u64 edgeSum = 0;
    query->peakCount = 0;
    for (u32 step = 0; step < query->binCount; ++step) {
        const u32 bin = query->fromDark ? step : query->binCount - 1 - step;
        const u32 edge = query->fromDark ? bin : bin + 1;
        // Only bins that the walk reaches compete for the peak, and on a tie the first one met
        // wins.
        if (bins[bin] > query->peakCount) {
            query->peakCount = bins[bin];
            query->peakLevel = bin * binWidth;
        }
        walked = std::min(walked + bins[bin], wanted);
        // Counts just the pixels past the excluded ones that earlier bins have not counted.
        // Walking from the dark end over bins of 10, 20 and 30 pixels, with 25 wanted and 5
        // excluded, the first bin adds 10 - 5 = 5 and the second 25 - 5 - 5 = 15.
        const u32 fresh = walked > excluded ? walked - excluded - counted : 0;
        counted += fresh;
        edgeSum += edge * fresh;
        VEMO_LOG_IF(trace && step % kBinsPerTraceLine == 0 && query->binCount > 5,
                    "[%24s] u4Pcent:%4u, u4TotalCnt:%6u, u4TargetCnt:%6u, i4BinIdx:%2d, 0~5:%4u/%4u/%4u/%4u/%4u/%4u\n",
                    __func__, query->share, query->total, wanted, bin, bins[0], bins[1], bins[2], bins[3], bins[4],
                    bins[5]);
        if (walked == wanted) {
            query->reachedLevel = bin * binWidth;
            VEMO_LOG_IF(trace,
                        "[%24s] u4Pcent:%4u, u4TotalCnt:%6u, u4TargetCnt:%6u, i4BinIdx:%2d, pHist[i4BinIdx]:%4u, "
                        "u4Weight:%5u, u4WghtYx10:%6u\n",
                        __func__, query->share, query->total, wanted, bin, bins[bin], counted,
                        RoundedQuotient(edgeSum * binWidth * 10, counted));
            break;
        }
    }
    // The factor 40 gives quarters of a tenth of a level. In the example above, with bins two
    // levels wide, edgeSum is 15 and counted is 20, so this is 15 * 2 * 40 / 20 = 60 and luma is
    // 15, or level 1.5.
    query->lumaTimes4 = counted == 0 ? 4 * kGrayLuma : RoundedQuotient(edgeSum * binWidth * 40, counted);
    query->luma = (query->lumaTimes4 + 2) / 4;
    return 0;
}

}  // namespace vemo::ae
