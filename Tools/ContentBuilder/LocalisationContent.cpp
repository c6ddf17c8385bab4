/*
 * Builds the language tables and then the assets that refer to them. Each table passes two checks
 * before it becomes a text asset: its bytes have to be well-formed UTF-8, and each translation has
 * to be a valid format text. The asset sources are parsed, checked for incomplete language entries
 * and only then built into objects. The tables register themselves in the target's objects under
 * their content path, so they have to come first for the assets to find them by name. The first
 * fault is printed and ends the work.
 */
#include "Tools/ContentBuilder/LocalisationContent.h"

#include "Managed/Game/Native/TranslationFormat.h"
#include "Runtime/BaseClasses/PreloadData.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Tools/ContentBuilder/BuildSetWriter.h"
#include "Tools/ContentBuilder/ContentFiles.h"
#include "Tools/ContentBuilder/ObjectText.h"
#include "Tools/ContentBuilder/ObjectTreeBuilder.h"

#include <cstdio>

namespace
{
constexpr char kFolder[] = "Localisation";
constexpr char kParametersClass[] = "Game.LocalizationParameters";

// The length of the well-formed UTF-8 sequence at `at` (no overlong forms, surrogates or values past U+10FFFF);
// 0 when there is none.
size_t SequenceLength(std::string_view bytes, size_t at)
{
    // Reading past the end gives 0, and `follows` tests the bounds again, so a sequence cut off by
    // the end of the text has length 0: E2 82 without a third byte is refused.
    const auto byte = [&](size_t i) { return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0u; };
    const unsigned lead = byte(at);
    const auto follows = [&](size_t i, unsigned low, unsigned high) { return i < bytes.size() && byte(i) >= low && byte(i) <= high; };
    if (lead < 0x80)
        return 1;
    // C0 and C1 are left out because they could only start overlong forms of ASCII characters.
    if (lead >= 0xC2 && lead <= 0xDF)
        return follows(at + 1, 0x80, 0xBF) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF)
    {
        // The second byte's range is narrowed for two leads: after E0 a byte below A0 would be
        // overlong, and after ED a byte above 9F would start a surrogate, as ED A0 80 would be
        // U+D800.
        const unsigned low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
        return follows(at + 1, low, high) && follows(at + 2, 0x80, 0xBF) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4)
    {
        // After F0 a second byte below 90 would be overlong; after F4 one above 8F would pass the
        // last code point, as F4 90 80 80 would be U+110000.
        const unsigned low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
        return follows(at + 1, low, high) && follows(at + 2, 0x80, 0xBF) && follows(at + 3, 0x80, 0xBF) ? 4 : 0;
    }
    return 0;
}

// Gives the first field of that name. The pointer leads into the record itself, so it holds only
// while the record is alive and unchanged.
const TextValue* RecordField(const TextValue& record, const char* name)
{
    for (const auto& [key, value] : record.fields)
        if (key == name)
            return &value;
    return nullptr;
}

// Every line's translation (after its first '=') is a format text the game can show; the player would skip any
// other line with a warning, so the build refuses it, naming file, line and key.
bool CheckTranslations(std::string_view bytes, const std::string& source)
{
    int line = 1;
    // The last line needs no newline: for "a=1\nb=2", 7 bytes long, the starts are 0 and 4, and
    // the next start, 8, ends the loop.
    for (size_t start = 0; start <= bytes.size(); ++line)
    {
        size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos)
            end = bytes.size();
        const std::string_view text = bytes.substr(start, end - start);
        const size_t separator = text.find('=');
        std::string problem;
        // Only the first '=' separates, so "k=a=b" has the translation "a=b". A line without any
        // '=' is passed over.
        if (separator != std::string_view::npos && !game::IsTranslationFormat(text.substr(separator + 1), &problem))
        {
            fprintf(stderr, "%s:%d: the translation of '%s' is no format text: %s\n", source.c_str(), line,
                    std::string(text.substr(0, separator)).c_str(), problem.c_str());
            return false;
        }
        start = end + 1;
    }
    return true;
}

bool AddTextTables(const std::string& contentFolder, ObjectTreeTarget& target)
{
    const std::string folder = contentFolder + "/" + kFolder;
    for (const std::string& name : ContentFileNames(folder, ".txt"))
    {
        const std::string source = folder + "/" + name;
        std::string bytes;
        if (!ReadContentFile(source, bytes))
        {
            fprintf(stderr, "%s: cannot be read\n", source.c_str());
            return false;
        }
        // The encoding is checked before the translations, so the format check only sees
        // well-formed text.
        if (const int line = FirstLineNotUtf8(bytes); line > 0)
        {
            fprintf(stderr, "%s:%d: the text table is not UTF-8\n", source.c_str(), line);
            return false;
        }
        if (!CheckTranslations(bytes, source))
            return false;
        const std::string stem = name.substr(0, name.size() - 4);
        TextAsset* table = static_cast<TextAsset*>(Object::Produce(TextAsset::GetTypeRecordStatic(), 0, kMemDefault, ObjectCreationMode::Register));
        target.made.push_back(table);
        table->SetObjectName(stem.c_str());
        table->SetScript(core::string(bytes.data(), bytes.size()));
        target.writer.Add(target.file, *table);
        // The preload list is optional; without one the table is still written and registered.
        if (target.preload != nullptr)
            target.preload->m_Assets.push_back(PPtr<Object>(table));
        target.objects.Add(std::string(kFolder) + "/" + stem, *table);
    }
    return true;
}
} // namespace

int FirstLineNotUtf8(std::string_view bytes)
{
    int line = 1;
    for (size_t at = 0; at < bytes.size();)
    {
        const size_t length = SequenceLength(bytes, at);
        if (length == 0)
            return line;
        line += bytes[at] == '\n';
        at += length;
    }
    return 0;
}

bool CheckLanguageEntries(const ObjectText& text, const std::string& source, std::string& error)
{
    for (const TextBlock& block : text.blocks)
    {
        // Blocks of other classes pass unchecked, as does a block whose languages field is absent
        // or not a list.
        if (block.kind != TextBlock::kAsset || block.className != kParametersClass)
            continue;
        const TextValue* languages = FieldValue(&block, "languages");
        if (languages == nullptr || languages->kind != TextValue::kList)
            continue;
        for (const TextValue& entry : languages->items)
        {
            if (entry.kind != TextValue::kRecord)
                continue;
            const TextValue* code = RecordField(entry, "languageCode");
            // A code of any kind other than text counts as missing, like an empty one.
            const std::string language = code != nullptr && code->kind == TextValue::kText ? code->text : std::string();
            const char* missing = nullptr;
            const TextValue* table = RecordField(entry, "textTable");
            const TextValue* font = RecordField(entry, "font");
            // Only the first gap is reported, in the order code, table, font. A field explicitly
            // set to null counts as missing.
            if (language.empty())
                missing = "no language code (languageCode = \"de\")";
            else if (table == nullptr || table->kind == TextValue::kNull)
                missing = "no text table (textTable = @\"Localisation/<Language>\")";
            else if (font == nullptr || font->kind == TextValue::kNull)
                missing = "no font (font = @\"Fonts/<Font>\")";
            if (missing != nullptr)
            {
                error = source + ":" + std::to_string(entry.line) + ": the language entry" + (language.empty() ? "" : " '" + language + "'") + " has " +
                        missing;
                return false;
            }
        }
    }
    return true;
}

bool AddLocalisationContent(const std::string& contentFolder, ObjectTreeTarget& target)
{
    if (!AddTextTables(contentFolder, target))
        return false;
    for (const std::string& name : ContentFileNames(contentFolder + "/" + kFolder, ".asset"))
    {
        const std::string file = std::string(kFolder) + "/" + name;
        const std::string source = contentFolder + "/" + file;
        std::string bytes, error;
        ObjectText text;
        // Success is judged by `error` staying empty, not by a return value, so each step here has
        // to fill it when it fails. The six characters cut from the file name are ".asset", which
        // leaves the content path.
        if (!ReadContentFile(source, bytes))
            error = source + ": cannot be read";
        else if (ParseObjectText(bytes, source, text, error) && CheckLanguageEntries(text, source, error))
            BuildObjectTree(text, source, file.substr(0, file.size() - 6), target, error);
        if (!error.empty())
        {
            fprintf(stderr, "%s\n", error.c_str());
            return false;
        }
    }
    return true;
}
