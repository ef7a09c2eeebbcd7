#include "Translate.h"

namespace
{
TTranslateHook GTranslateHook = nullptr;
}

void SetTranslateHook(TTranslateHook AHook)
{
    GTranslateHook = AHook;
}

std::string Tr(const char* AContext, const char* ASourceText)
{
    return GTranslateHook ? GTranslateHook(AContext, ASourceText) : std::string(ASourceText);
}
