#include "Translate.h"

#include <atomic>

namespace
{
TTranslateHook GTranslateHook = nullptr;
// From 1, so that a version kept as 0 stands for none yet.
std::atomic<unsigned> GTranslationsVersion{1};
} // namespace

void SetTranslateHook(TTranslateHook AHook)
{
    GTranslateHook = AHook;
    TranslationsChanged();
}

unsigned TranslationsVersion()
{
    return GTranslationsVersion.load(std::memory_order_acquire);
}

void TranslationsChanged()
{
    GTranslationsVersion.fetch_add(1, std::memory_order_acq_rel);
}

std::string Tr(const char* AContext, const char* ASourceText)
{
    return GTranslateHook ? GTranslateHook(AContext, ASourceText) : std::string(ASourceText);
}
