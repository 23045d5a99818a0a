// Every loop built for SSE2 (every x86-64 processor has it): the block tanh, the stereo
// oversampling loops, the bite stage's delay-line reads, the band split and the silence scan, four
// lanes wide.
#include "engine/simd/InstructionSets.h"

#if VRAK_HAS_SSE2
#include "engine/simd/LanesSse2.h"

namespace
{
    using QuadLanes = Sse2Lanes;
}

#include "engine/simd/BandSplitKernel.h"
#include "engine/simd/JitteredReadKernel.h"
#include "engine/simd/OversampledCurveKernel.h"
#include "engine/simd/SilenceScanKernel.h"
#include "engine/simd/TanhKernel.h"

const SimdLoops sse2Loops {
    TanhKernel<Sse2Lanes>::block,
    oversampledCurveBlock<EachVectorCurve<TanhKernel<Sse2Lanes>::tanh>>,
    jitteredReadsBlock<Sse2Lanes>,
    bandSplitBlock<Sse2Lanes>,
    leadingZerosBlock<Sse2Lanes>,
};
#endif
