#pragma once

#include <string>

// Translation of user-visible texts from code without Qt. The source texts are German; the
// language layer installs a hook that looks them up in the loaded catalogue (by context and
// source text). Until a hook is installed, texts come back unchanged.
//
// Write translatable texts as Tr("Context", "Deutscher Text") with string literals, so that the
// catalogue check finds them.
using TTranslateHook = std::string (*)(const char* AContext, const char* ASourceText);

void SetTranslateHook(TTranslateHook AHook);
std::string Tr(const char* AContext, const char* ASourceText);

// Counts the changes of what Tr gives (a hook set, catalogues installed): a text translated once
// may be kept while the count stays the same. Whoever installs catalogues calls
// TranslationsChanged; SetTranslateHook does so itself.
unsigned TranslationsVersion();
void TranslationsChanged();
