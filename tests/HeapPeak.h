#pragma once

// The most heap a piece of work holds at once, counted through the address sanitizer's allocation
// hooks: what the work still holds at its end says nothing about the lists it built and freed on
// the way. Without the sanitizer there is nothing to count with, and HeapPeakCounts() is false.

#include <cstddef>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VLT_HEAP_PEAK 1
#endif
#endif

#ifdef VLT_HEAP_PEAK
#include <sanitizer/allocator_interface.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <iterator>

namespace HeapPeakDetail
{
// The sizes of the blocks handed out while counting, by address: the sanitizer no longer knows a
// block's size when it reports it freed. Open addressing in fixed arrays, since the hooks must
// not allocate; a block that finds no room counts as never freed, so the peak errs high.
constexpr std::size_t CSlots = std::size_t{1} << 16;
inline std::uintptr_t GAddresses[CSlots];
inline std::size_t GSizes[CSlots];
inline std::atomic_flag GLock = ATOMIC_FLAG_INIT;
inline bool GCounting = false;
inline std::ptrdiff_t GInUse = 0;
inline std::ptrdiff_t GPeak = 0;
constexpr std::uintptr_t CTombstone = 1;

struct TLock
{
    TLock()
    {
        while (GLock.test_and_set(std::memory_order_acquire))
        {
        }
    }
    ~TLock() { GLock.clear(std::memory_order_release); }
};

inline std::size_t SlotOf(std::uintptr_t AAddress)
{
    return (AAddress >> 4) * 0x9E3779B97F4A7C15ull % CSlots;
}

inline void OnMalloc(const volatile void* APointer, std::size_t ASize)
{
    const TLock lock;
    if (!GCounting)
        return;
    GInUse += static_cast<std::ptrdiff_t>(ASize);
    GPeak = std::max(GPeak, GInUse);
    const auto address = reinterpret_cast<std::uintptr_t>(APointer);
    for (std::size_t probe = 0, slot = SlotOf(address); probe < CSlots; ++probe, slot = (slot + 1) % CSlots)
        if (GAddresses[slot] <= CTombstone)
        {
            GAddresses[slot] = address;
            GSizes[slot] = ASize;
            return;
        }
}

inline void OnFree(const volatile void* APointer)
{
    const TLock lock;
    if (!GCounting)
        return;
    const auto address = reinterpret_cast<std::uintptr_t>(APointer);
    for (std::size_t probe = 0, slot = SlotOf(address); probe < CSlots && GAddresses[slot] != 0;
         ++probe, slot = (slot + 1) % CSlots)
        if (GAddresses[slot] == address)
        {
            GInUse -= static_cast<std::ptrdiff_t>(GSizes[slot]);
            GAddresses[slot] = CTombstone;
            return;
        }
}
// Once for the whole program: every installation would report each block once more.
inline void InstallOnce()
{
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree) != 0;
    (void)installed;
}
} // namespace HeapPeakDetail

inline constexpr bool HeapPeakCounts()
{
    return true;
}

// The peak, in bytes above what was in use when AWork started.
template <class TWork> std::ptrdiff_t HeapPeakOf(TWork&& AWork)
{
    HeapPeakDetail::InstallOnce();
    {
        const HeapPeakDetail::TLock lock;
        std::fill(std::begin(HeapPeakDetail::GAddresses), std::end(HeapPeakDetail::GAddresses), 0);
        HeapPeakDetail::GInUse = 0;
        HeapPeakDetail::GPeak = 0;
        HeapPeakDetail::GCounting = true;
    }
    AWork();
    const HeapPeakDetail::TLock lock;
    HeapPeakDetail::GCounting = false;
    return HeapPeakDetail::GPeak;
}
#else
inline constexpr bool HeapPeakCounts()
{
    return false;
}

template <class TWork> std::ptrdiff_t HeapPeakOf(TWork&& AWork)
{
    AWork();
    return 0;
}
#endif
