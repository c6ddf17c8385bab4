// Bodies of the language choice: Game.LocalizationManager's constructor, Awake, LoadLanguage, LocaleCodeInUse,
// FindLanguageEntry and SplitLocaleCode, and Game.DevicePreferredLanguage.
#include "Managed/Game/Shell/Localisation/LocalisationSupport.h"

#include "Libraries/libcorvan/include/codegen/ExceptionHandling.h"
#include "Libraries/libcorvan/vm/Exceptions.h"

#include <algorithm>
#include <cctype>

using namespace corvan::vm;
using namespace game::localisation;
using EntryList = System_Collections_Generic_List_1_Object;

namespace
{
// Locale codes are ASCII; compared without regard to case.
std::string Lower(ManagedStringHeader* text)
{
    // A null text becomes the empty string, so an entry without a region code compares equal to a
    // locale without a region.
    std::string lower = Utf8(text);
    // The cast to unsigned char matters: tolower is undefined for negative values, which a plain
    // char can hold for bytes above 127.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

Game_LanguageEntry* EntryAt(EntryList* list, int32_t i)
{
    return reinterpret_cast<Game_LanguageEntry*>(System_Collections_Generic_List_1_Object_get_Item(list, i, nullptr));
}
} // namespace

void Game_LocalizationManager_ctor(Game_LocalizationManager* receiver, const VmMethodRecord*)
{
    // The object starts with an empty dictionary, so a key looked up before LoadLanguage has run
    // is simply missing rather than a null access.
    auto* texts = NewObject<Texts>(Game_LocalizationManager_ctor_Uses().System_Collections_Generic_Dictionary_2_String_String);
    System_Collections_Generic_Dictionary_2_Object_Object_ctor_0(texts, nullptr);
    receiver->m_texts = reinterpret_cast<System_Collections_Generic_Dictionary_2_String_String*>(texts);
    receiver->forcedLanguage = EmptyString();
    Game_SceneSingleton_1_Object_ctor(reinterpret_cast<Game_SceneSingleton_1_Object*>(receiver), nullptr);
}

// Texts must be loaded before the first translation is asked for; LocalizedText asks in its Start.
void Game_LocalizationManager_Awake(Game_LocalizationManager* receiver, const VmMethodRecord*) { Game_LocalizationManager_LoadLanguage(receiver, nullptr); }

// forcedLanguage != "" ? forcedLanguage : DevicePreferredLanguage.Get()
ManagedStringHeader* Game_LocalizationManager_LocaleCodeInUse(Game_LocalizationManager* receiver, const VmMethodRecord*)
{
    // Worked out at each call and not stored. A change of forcedLanguage therefore shows at once
    // in CurrentLanguage, while texts and font stay as they are until LoadLanguage runs again.
    ManagedStringHeader* forced = CodegenNullCheck(receiver)->forcedLanguage;
    if (forced != nullptr && StringLength(forced) > 0)
        return forced;
    return Game_DevicePreferredLanguage_Get(nullptr);
}

// Cuts the code at the first separator and takes the region up to the next one, dropping the rest:
// "en_US" gives "en" and "US", "zh_Hant_TW" gives "zh" and "Hant". A code without a separator has
// an empty region, and a null or empty code gives two empty texts, so neither part is ever null.
Game_Pair_2_String_String* Game_LocalizationManager_SplitLocaleCode(ManagedStringHeader* code, const VmMethodRecord*)
{
    const int32_t length = code == nullptr ? 0 : StringLength(code);
    int32_t cut = 0;
    while (cut < length && StringChars(code)[cut] != kLocaleSeparator)
        ++cut;
    ManagedStringHeader* language = length == 0 ? EmptyString() : NewStringFromUtf16(StringChars(code), cut);
    ManagedStringHeader* region = EmptyString();
    if (cut < length)
    {
        int32_t end = cut + 1;
        while (end < length && StringChars(code)[end] != kLocaleSeparator)
            ++end;
        // For "en_US" the cut is 2 and the end 5, so two characters are copied from index 3. A
        // trailing separator, as in "en_", gives a length of 0.
        region = NewStringFromUtf16(StringChars(code) + cut + 1, end - cut - 1);
    }
    auto* pair = NewObject<Game_Pair_2_Object_Object>(Game_LocalizationManager_SplitLocaleCode_Uses().Game_Pair_2_String_String);
    Game_Pair_2_Object_Object_ctor(pair, &language->object, &region->object, nullptr);
    return reinterpret_cast<Game_Pair_2_String_String*>(pair);
}

// Picks the table for the locale in use. A language with a single entry is taken whatever its
// region: "fr_CA" gets a lone fr/FR entry. Among several entries the region decides, so with pt/BR
// and pt/PT, "pt_PT" gets the second. If no region fits, as for "pt_AO", the default en/us entry
// is returned, or null when the list has none.
Game_LanguageEntry* Game_LocalizationManager_FindLanguageEntry(Game_LocalizationManager* receiver, const VmMethodRecord*)
{
    auto* parts = reinterpret_cast<Game_Pair_2_Object_Object*>(
        Game_LocalizationManager_SplitLocaleCode(Game_LocalizationManager_LocaleCodeInUse(receiver, nullptr), nullptr));
    const std::string language = Lower(reinterpret_cast<ManagedStringHeader*>(parts->m_First));
    const std::string region = Lower(reinterpret_cast<ManagedStringHeader*>(parts->m_Second));
    Game_LocalizationParameters* parameters = receiver->parameters;
    auto* list = parameters == nullptr ? nullptr : reinterpret_cast<EntryList*>(parameters->languages);
    if (list == nullptr)
        return nullptr;
    const int32_t count = System_Collections_Generic_List_1_Object_get_Count(list, nullptr);
    Game_LanguageEntry* fallback = nullptr;
    for (int32_t i = 0; i < count; ++i)
    {
        Game_LanguageEntry* entry = EntryAt(list, i);
        if (entry == nullptr)
            continue;
        if (Lower(entry->languageCode) == language)
        {
            Game_LanguageEntry* only = nullptr;
            int32_t same = 0;
            Game_LanguageEntry* ofRegion = nullptr;
            // The inner pass covers the whole list, not just what follows i, because whether the
            // language has one entry or several must be known before choosing. With duplicate
            // regions the first one wins.
            for (int32_t j = 0; j < count; ++j)
            {
                Game_LanguageEntry* other = EntryAt(list, j);
                if (other == nullptr || Lower(other->languageCode) != language)
                    continue;
                ++same;
                only = other;
                if (ofRegion == nullptr && Lower(other->regionCode) == region)
                    ofRegion = other;
            }
            if (same == 1)
                return only;
            if (ofRegion != nullptr)
                return ofRegion;
        }
        // Reached also by entries of the wanted language whose regions do not fit, so "en_GB" with
        // en/AU and en/US ends at en/US. The search goes on after a default is found, since a
        // better match may come later in the list.
        if (Lower(entry->languageCode) == kDefaultLanguage && Lower(entry->regionCode) == kDefaultRegion)
            fallback = entry;
    }
    return fallback;
}

void Game_LocalizationManager_LoadLanguage(Game_LocalizationManager* receiver, const VmMethodRecord*)
{
    auto* texts = NewObject<Texts>(Game_LocalizationManager_LoadLanguage_Uses().System_Collections_Generic_Dictionary_2_String_String);
    System_Collections_Generic_Dictionary_2_Object_Object_ctor_0(texts, nullptr);
    // Texts and font are replaced before the search, so when no entry is found nothing of the
    // previously loaded language remains.
    CodegenNullCheck(receiver)->m_texts = reinterpret_cast<System_Collections_Generic_Dictionary_2_String_String*>(texts);
    receiver->m_font = nullptr;
    Game_LanguageEntry* entry = Game_LocalizationManager_FindLanguageEntry(receiver, nullptr);
    if (entry == nullptr)
    {
        LogError("Localisation: no language entry for '" + Utf8(Game_LocalizationManager_LocaleCodeInUse(receiver, nullptr)) +
                 "' and no default entry: every key shows itself");
        return;
    }
    Game_LocalizationManager_ParseTextTable(receiver, entry->textTable, nullptr);
    receiver->m_font = entry->font;
}

// The platform's answer; where it has no locale service (no such call), the empty text, so the default entry is
// taken.
ManagedStringHeader* Game_DevicePreferredLanguage_Get(const VmMethodRecord*)
{
    ManagedStringHeader* code = nullptr;
    TryCatch([&] { code = Game_DevicePreferredLanguage_Query(nullptr); }, Game_DevicePreferredLanguage_Get_Uses().MissingMethodException,
             [&](CorvanObject*) { code = nullptr; });
    // Callers get a text in either case; an empty one splits into an empty language and region.
    return code == nullptr ? EmptyString() : code;
}
