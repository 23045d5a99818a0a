/*
 * Hands each block to the tanh loop of the widest available instruction set.
 */
#include "engine/blocks/VectorTanh.h"

#include "engine/simd/InstructionSets.h"

void vectorTanh (float* samples, size_t numSamples) noexcept
{
    simdLoops().tanhBlock (samples, numSamples);
}
