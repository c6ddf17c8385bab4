// Bodies of Game.LocalizationManager's table reading: ParseTextTable and AddText. A table is content, so a damaged
// line costs only itself: it is skipped with a warning naming its number and the rest of the table is read.
#include "Managed/Game/Shell/Localisation/LocalisationSupport.h"

#include "Managed/Game/Native/TranslationFormat.h"

#include <string_view>

using namespace corvan::vm;
using namespace game::localisation;

namespace
{
constexpr char16_t kSeparator = u'=';
// Removed wherever they appear: carriage returns (tables saved with CRLF) and byte order marks.
bool Removed(char16_t unit) { return unit == u'\r' || unit == u'\xFEFF'; }

ManagedStringHeader* Cleaned(const char16_t* units, int32_t count)
{
    std::u16string kept;
    kept.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        if (!Removed(units[i]))
            kept.push_back(units[i]);
    return NewStringFromUtf16(kept.data(), static_cast<int64_t>(kept.size()));
}
} // namespace

void Game_LocalizationManager_ParseTextTable(Game_LocalizationManager* receiver, VelmoEngine_TextAsset* table, const VmMethodRecord*)
{
    CodegenNullCheck(receiver);
    if (table == nullptr || AsBase<VelmoEngine_Object>(table)->cachedPtr == 0)
    {
        LogError("Localisation: the language entry has no text table");
        return;
    }
    ManagedStringHeader* text = VelmoEngine_TextAsset_get_text(table, nullptr);
    const int32_t length = text == nullptr ? 0 : StringLength(text);
    int32_t line = 1;
    for (int32_t start = 0; start <= length; ++line)
    {
        int32_t end = start;
        while (end < length && StringChars(text)[end] != u'\n')
            ++end;
        const char16_t* units = length == 0 ? u"" : StringChars(text) + start;
        int32_t cut = 0;
        while (cut < end - start && StringChars(text)[start + cut] != kSeparator)
            ++cut;
        ManagedStringHeader* key = Cleaned(units, cut);
        const bool last = end == length;
        if (cut == end - start)
        {
            // A final empty line is the table's closing line break, not a fault.
            if (!(last && StringLength(key) == 0))
                LogWarning("Localisation: text table line " + std::to_string(line) + " has no '=' and is skipped");
        }
        else if (StringLength(key) == 0)
            LogWarning("Localisation: text table line " + std::to_string(line) + " has no key and is skipped");
        else
        {
            ManagedStringHeader* translation = Cleaned(units + cut + 1, end - start - cut - 1);
            std::string problem;
            // Refused here, or it would raise a format error each time its key is shown; the key then falls back
            // as a missing one does.
            if (!game::IsTranslationFormat(std::u16string_view(StringChars(translation), StringLength(translation)), &problem))
                LogWarning("Localisation: text table line " + std::to_string(line) + " (the key '" + Utf8(key) +
                           "') is no format text: " + problem + "; it is skipped");
            else
                Game_LocalizationManager_AddText(receiver, key, translation, nullptr);
        }
        start = end + 1;
    }
}

// if (texts.ContainsKey(key)) Debug.LogError(...); texts[key] = translation;
void Game_LocalizationManager_AddText(Game_LocalizationManager* receiver, ManagedStringHeader* key, ManagedStringHeader* translation, const VmMethodRecord*)
{
    Texts* texts = TextsOf(CodegenNullCheck(receiver));
    if (System_Collections_Generic_Dictionary_2_Object_Object_ContainsKey(texts, &CodegenNullCheck(key)->object, nullptr))
        LogError("Localisation: the key '" + Utf8(key) + "' is in the text table twice; the later translation is kept");
    System_Collections_Generic_Dictionary_2_Object_Object_set_Item(texts, &key->object, &translation->object, nullptr);
}
