#pragma once

#include "engine/simd/InstructionSets.h"

#include <utility>

// Every row of the engine's loops table, as a test asks for it: a set this processor lacks gives
// the next narrower row, so a row may repeat.
inline const std::pair<const char*, InstructionSet> instructionSetRows[] {
    { "portable", InstructionSet::portable },
    { "SSE2", InstructionSet::sse2 },
    { "up to AVX2", InstructionSet::avx2 },
    { "up to AVX-512", InstructionSet::avx512 },
};
