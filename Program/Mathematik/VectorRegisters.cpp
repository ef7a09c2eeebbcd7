#include "VectorRegisters.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#endif

#if defined(__x86_64__) || defined(__i386__)
namespace
{
// Whether the processor has AVX and the system keeps its registers; asked once.
bool AvxUsable()
{
    static const bool usable = []
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx") != 0;
    }();
    return usable;
}

// The one function of this file compiled for AVX: the rest of the program runs on processors
// without it, where vzeroupper is an invalid instruction.
__attribute__((target("avx"))) void ZeroUpper()
{
    _mm256_zeroupper();
}
} // namespace

void ClearUpperVectorHalves()
{
    if (AvxUsable())
        ZeroUpper();
}

std::optional<bool> UpperVectorHalvesInUse()
{
    constexpr unsigned CXgetbvInUse = 1u << 2;
    constexpr unsigned CAvxState = 1u << 2;
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!AvxUsable() || __get_cpuid_count(0xD, 1, &eax, &ebx, &ecx, &edx) == 0 || (eax & CXgetbvInUse) == 0)
        return std::nullopt;
    unsigned low = 0, high = 0;
    __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(1));
    return (low & CAvxState) != 0;
}
#else
void ClearUpperVectorHalves() {}

std::optional<bool> UpperVectorHalvesInUse()
{
    return std::nullopt;
}
#endif
