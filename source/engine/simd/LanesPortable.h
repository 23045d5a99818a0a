/*
 * Each vector is a plain array, four floats in F or four 32-bit integers in I, and most operations
 * are built from two helpers: each fills lane k with op (k), and eachLane pairs the lanes of two
 * vectors. Floats, integer lanes and masks are reinterpreted through memcpy, so bits move
 * unchanged, and the free operators at the end give F the arithmetic the kernels are written with.
 */
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>

// Four lanes in plain C++, the same operations as Sse2Lanes lane by lane with the same results
// (masks all ones or all zeros per lane, integer arithmetic wrapping, a truncation out of range
// giving INT32_MIN as the processor's instruction does), so that the kernels run unchanged where
// there is no SSE2, and give the same bits. Tests run them beside the SSE2 ones.
namespace
{
    struct PortableLanes
    {
        struct F
        {
            float v[4];
        };

        struct I
        {
            std::int32_t v[4];
        };

        static constexpr size_t width = 4;

        // A vector of op (k) for each lane k.
        template <typename V, typename Op>
        static V each (Op op) noexcept
        {
            return { { op (0), op (1), op (2), op (3) } };
        }

        // op on the lanes of a and b, pair by pair.
        template <typename V, typename Op>
        static V eachLane (V a, V b, Op op) noexcept
        {
            return { { op (a.v[0], b.v[0]), op (a.v[1], b.v[1]), op (a.v[2], b.v[2]), op (a.v[3], b.v[3]) } };
        }

        // The same bits as another type of the same size.
        template <typename To, typename From>
        static To bitCast (From x) noexcept
        {
            static_assert (sizeof (To) == sizeof (From));
            To y;
            std::memcpy (&y, &x, sizeof y);
            return y;
        }

        static std::uint32_t bitsOf (float x) noexcept { return bitCast<std::uint32_t> (x); }
        static float floatOf (std::uint32_t b) noexcept { return bitCast<float> (b); }

        // A float mask is an all-ones bit pattern, not a number: select reads it back through
        // bitsOf, so only its bits matter.
        static float maskF (bool on) noexcept { return floatOf (on ? 0xffffffffu : 0u); }
        static std::int32_t maskI (bool on) noexcept { return on ? -1 : 0; }
        // For instance 0xffffffff gives -1 and 0x80000000 gives INT32_MIN.
        static std::int32_t wrap (std::uint32_t x) noexcept { return (std::int32_t) x; } // two's complement

        static F load (const float* p) noexcept { return { { p[0], p[1], p[2], p[3] } }; }
        static void store (float* p, F a) noexcept { std::memcpy (p, a.v, sizeof a.v); }
        static F set (float x) noexcept { return { { x, x, x, x } }; }
        static I setI (int x) noexcept { return { { x, x, x, x } }; }
        static F asFloat (I a) noexcept { return bitCast<F> (a); }
        static I asBits (F a) noexcept { return bitCast<I> (a); }

        static F xorF (F a, F b) noexcept
        {
            return each<F> ([&] (int k) { return floatOf (bitsOf (a.v[k]) ^ bitsOf (b.v[k])); });
        }
        static F isNaN (F a) noexcept
        {
            return each<F> ([&] (int k) { return maskF (std::isnan (a.v[k])); });
        }

        static F select (F mask, F a, F b) noexcept
        {
            return each<F> ([&] (int k) {
                const auto m = bitsOf (mask.v[k]);
                // Bits set in the mask come from a and clear ones from b, so an all-ones lane
                // takes a and an all-zero lane takes b.
                return floatOf ((m & bitsOf (a.v[k])) | (~m & bitsOf (b.v[k])));
            });
        }

        static I addI (I a, I b) noexcept
        {
            // Summed unsigned, where overflow wraps instead of being undefined: INT32_MAX + 1
            // gives INT32_MIN.
            return each<I> ([&] (int k) { return wrap ((std::uint32_t) a.v[k] + (std::uint32_t) b.v[k]); });
        }
        static I subI (I a, I b) noexcept
        {
            return each<I> ([&] (int k) { return wrap ((std::uint32_t) a.v[k] - (std::uint32_t) b.v[k]); });
        }
        static I andI (I a, I b) noexcept { return eachLane (a, b, std::bit_and<std::int32_t>()); }
        static I orI (I a, I b) noexcept { return eachLane (a, b, std::bit_or<std::int32_t>()); }
        static I lessI (I a, I b) noexcept
        {
            return each<I> ([&] (int k) { return maskI (a.v[k] < b.v[k]); });
        }
        static I greaterI (I a, I b) noexcept
        {
            return each<I> ([&] (int k) { return maskI (a.v[k] > b.v[k]); });
        }
        static I equalI (I a, I b) noexcept
        {
            return each<I> ([&] (int k) { return maskI (a.v[k] == b.v[k]); });
        }
        static I selectI (I mask, I a, I b) noexcept
        {
            return each<I> ([&] (int k) { return (mask.v[k] & a.v[k]) | (~mask.v[k] & b.v[k]); });
        }
        static I shiftExponent (I a) noexcept
        {
            // Shifted unsigned so negative lanes are defined and bits pushed past bit 31 drop; 127
            // << 23 gives the bits of 1.0f.
            return each<I> ([&] (int k) { return wrap ((std::uint32_t) a.v[k] << 23); });
        }

        static I truncate (F a) noexcept
        {
            return each<I> ([&] (int k) {
                const auto x = a.v[k];
                // Converting an out-of-range float is undefined in C++, hence the test. The lower
                // bound rounds back to -2^31 in float, so exactly -2^31 takes the other branch and
                // still gives INT32_MIN; 3e9f and NaN (false in both comparisons) give INT32_MIN,
                // -2.7f gives -2.
                return x > -2147483648.0f - 1.0f && x < 2147483648.0f ? (std::int32_t) x : INT32_MIN;
            });
        }

        static F toFloat (I a) noexcept
        {
            return each<F> ([&] (int k) { return (float) a.v[k]; });
        }
        // Float == counts -0 as zero and NaN as non-zero, as the vector sets' unordered not-equal
        // compare does.
        static bool allZero (F a) noexcept { return a.v[0] == 0.0f && a.v[1] == 0.0f && a.v[2] == 0.0f && a.v[3] == 0.0f; }
        // With lanes of all ones or all zeros, the AND is negative only when every lane is on, and
        // anyLane's OR when at least one is.
        static bool allLanes (I mask) noexcept { return (mask.v[0] & mask.v[1] & mask.v[2] & mask.v[3]) < 0; }
        static bool anyLane (I mask) noexcept { return (mask.v[0] | mask.v[1] | mask.v[2] | mask.v[3]) < 0; }
        static I setIndices (int first) noexcept { return { { first, first + 1, first + 2, first + 3 } }; }
        static F gather (const float* base, I indices) noexcept
        {
            // No bounds check: each index must already lie inside the array, as the delay-line
            // reads ensure by masking first.
            return each<F> ([&] (int k) { return base[indices.v[k]]; });
        }

        // For the oversampling loop.
        static F set4 (float a, float b, float c, float d) noexcept { return { { a, b, c, d } }; }
        static F less (F a, F b) noexcept
        {
            // Any comparison with a NaN is false, so such lanes get a zero mask.
            return each<F> ([&] (int k) { return maskF (a.v[k] < b.v[k]); });
        }
        static F greater (F a, F b) noexcept
        {
            return each<F> ([&] (int k) { return maskF (a.v[k] > b.v[k]); });
        }
        static F clearSign (F a) noexcept
        {
            // Absolute value by clearing bit 31 alone: -0 becomes 0 and a NaN stays a NaN.
            return each<F> ([&] (int k) { return floatOf (bitsOf (a.v[k]) & 0x7fffffffu); });
        }
        static F lowPairTwice (F a) noexcept { return { { a.v[0], a.v[1], a.v[0], a.v[1] } }; }
        static F highPairTwice (F a) noexcept { return { { a.v[2], a.v[3], a.v[2], a.v[3] } }; }
        // With a = {1,2,3,4} and b = {5,6,7,8}, lowPairs gives {1,2,5,6} and
        // lowOfFirstHighOfSecond gives {1,2,7,8}; the band split uses the latter to take low-pass
        // lanes from one output and high-pass lanes from another.
        static F lowPairs (F a, F b) noexcept { return { { a.v[0], a.v[1], b.v[0], b.v[1] } }; }
        static F lowOfFirstHighOfSecond (F a, F b) noexcept { return { { a.v[0], a.v[1], b.v[2], b.v[3] } }; }
        static float firstLane (F a) noexcept { return a.v[0]; }
        static float secondLane (F a) noexcept { return a.v[1]; }
    };

    // The arithmetic operators, lane by lane, as the vector types of the other sets have them.
    inline PortableLanes::F operator+ (PortableLanes::F a, PortableLanes::F b) noexcept { return PortableLanes::eachLane (a, b, std::plus<float>()); }
    inline PortableLanes::F operator- (PortableLanes::F a, PortableLanes::F b) noexcept { return PortableLanes::eachLane (a, b, std::minus<float>()); }
    inline PortableLanes::F operator* (PortableLanes::F a, PortableLanes::F b) noexcept { return PortableLanes::eachLane (a, b, std::multiplies<float>()); }
    inline PortableLanes::F operator/ (PortableLanes::F a, PortableLanes::F b) noexcept { return PortableLanes::eachLane (a, b, std::divides<float>()); }
}
