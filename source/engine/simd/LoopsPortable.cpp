// Every loop in plain C++, four lanes at a time over PortableLanes: the same kernels, and the same
// results, as the SSE2 loops. They run where the processor has no SSE2; the tests run them
// everywhere beside the others.
#include "engine/simd/InstructionSets.h"
#include "engine/simd/LanesPortable.h"

namespace
{
    using QuadLanes = PortableLanes;
}

#include "engine/simd/BandSplitKernel.h"
#include "engine/simd/JitteredReadKernel.h"
#include "engine/simd/OversampledCurveKernel.h"
#include "engine/simd/SilenceScanKernel.h"
#include "engine/simd/TanhKernel.h"

bool oversamplingLoopsFit (const StereoOversamplerState& state) noexcept
{
    return fitsFixedChains (state);
}

const SimdLoops portableLoops {
    TanhKernel<PortableLanes>::block,
    oversampledCurveBlock<EachVectorCurve<TanhKernel<PortableLanes>::tanh>>,
    jitteredReadsBlock<PortableLanes>,
    bandSplitBlock<PortableLanes>,
    leadingZerosBlock<PortableLanes>,
};
