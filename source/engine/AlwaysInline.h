#pragma once

// For the vector loops that keep their filter states in registers: they only do so when every
// step is inlined into the loop, which the compilers' own judgement does not always do.
#if defined(__GNUC__) || defined(__clang__)
#define VRAK_ALWAYS_INLINE __attribute__ ((always_inline)) inline
#define VRAK_LAMBDA_ALWAYS_INLINE __attribute__ ((always_inline))
#else
#define VRAK_ALWAYS_INLINE __forceinline
#define VRAK_LAMBDA_ALWAYS_INLINE
#endif
