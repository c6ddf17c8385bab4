// What the localisation bodies share: the texts dictionary's shared form, log lines and the fixed texts.
#pragma once

#include "Game.gen.h"

#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

#include <string>

namespace game::localisation
{
using Texts = System_Collections_Generic_Dictionary_2_Object_Object;

// The separator the locale service writes between language and region.
constexpr char16_t kLocaleSeparator = u'_';
// The entry taken when the device's language has none.
constexpr char kDefaultLanguage[] = "en";
constexpr char kDefaultRegion[] = "us";
// The one right-to-left language the game ships.
constexpr char kRightToLeftLanguage[] = "ar";

inline Texts* TextsOf(Game_LocalizationManager* manager) { return reinterpret_cast<Texts*>(manager->m_texts); }

inline void LogWarning(const std::string& text)
{
    VelmoEngine_Debug_LogWarningMessage(&corvan::vm::NewStringFromUtf8(text.c_str())->object, nullptr);
}
inline void LogError(const std::string& text)
{
    VelmoEngine_Debug_LogErrorMessage(&corvan::vm::NewStringFromUtf8(text.c_str())->object, nullptr);
}
inline std::string Utf8(ManagedStringHeader* text) { return text == nullptr ? std::string() : corvan::vm::StringToUtf8(text); }

// LocalizationManager.Translate(key, 0, new object[] { argument }) when a localisation manager is loaded; null
// otherwise, without a log line, so a view in a scene the localisation does not reach keeps its own text.
ManagedStringHeader* TranslateWhereLoaded(const char* key, CorvanObject* argument);
} // namespace game::localisation
