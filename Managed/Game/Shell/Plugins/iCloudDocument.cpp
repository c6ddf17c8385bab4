// Bodies of Game.iCloudDocument: one document of the iCloud document folder read from the native side's record, and
// the list of them from the "documentStoreUpdated" payload. A payload of the wrong shape raises (null-reference,
// invalid-cast, format errors), which ends the message's handler.
#include "Managed/Game/Shell/ShellSupport.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Casts.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/vm/Exceptions.h"

#include <cmath>
#include <cstdio>

using namespace corvan::vm;

namespace
{
using Dictionary = System_Collections_Generic_Dictionary_2_Object_Object;
using List = System_Collections_Generic_List_1_Object;

constexpr int64_t kTicksPerSecond = 10000000;
constexpr int64_t kUnixEpochTicks = 621355968000000000;
constexpr int64_t kMaxTicks = 3155378975999999999;

// The text of the value under the key; false when the key is absent. A present key with a null value raises the
// null-reference error.
bool TextAt(Dictionary* values, ManagedStringHeader* key, ManagedStringHeader*& text)
{
    CorvanObject* value = nullptr;
    if (!System_Collections_Generic_Dictionary_2_Object_Object_TryGetValue(values, &key->object, &value, nullptr))
        return false;
    if (value == nullptr)
        RaiseNullReferenceException();
    text = System_Object_ToString_Virtual(reinterpret_cast<System_Object*>(value));
    return true;
}

// 1970-01-01 UTC plus the seconds, rounded to the millisecond as the date type adds seconds; a date outside the
// type's range raises the argument error through its constructor.
System_DateTime UnixDate(double seconds)
{
    const double milliseconds = seconds * 1000 + (seconds >= 0 ? 0.5 : -0.5);
    int64_t ticks = -1;
    if (std::isfinite(milliseconds) && std::fabs(milliseconds) < 9.2e14)
        ticks = kUnixEpochTicks + static_cast<int64_t>(milliseconds) * 10000;
    System_DateTime date{};
    System_DateTime_ctor_1(&date, ticks >= 0 && ticks <= kMaxTicks ? ticks : -1, System_DateTimeKind_Utc, nullptr);
    return date;
}

std::string DateText(const System_DateTime& date)
{
    int64_t seconds = date.ticks / kTicksPerSecond;
    int64_t days = seconds / 86400;
    const int64_t rest = seconds % 86400;
    // Days since 0001-01-01 to a civil date (proleptic Gregorian).
    days += 306; // counted from 0000-03-01
    const int64_t era = days / 146097;
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    const int64_t day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    const int64_t month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    const int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    char text[64];
    std::snprintf(text, sizeof(text), "%04lld-%02lld-%02lld %02lld:%02lld:%02lld", static_cast<long long>(year), static_cast<long long>(month),
                  static_cast<long long>(day), static_cast<long long>(rest / 3600), static_cast<long long>(rest / 60 % 60),
                  static_cast<long long>(rest % 60));
    return text;
}
} // namespace

Game_iCloudDocument* Game_iCloudDocument_FromDictionary(System_Collections_Generic_Dictionary_2_String_Object* values, const VmMethodRecord*)
{
    const auto uses = Game_iCloudDocument_FromDictionary_Uses();
    auto* dictionary = reinterpret_cast<Dictionary*>(CodegenNullCheck(values));
    auto* document = NewObject<Game_iCloudDocument>(uses.iCloudDocument);
    Game_iCloudDocument_ctor(document, nullptr);
    ManagedStringHeader* text = nullptr;
    if (TextAt(dictionary, uses.Str_filename, text))
        document->fileName = text;
    if (TextAt(dictionary, uses.Str_isDownloaded, text))
        document->isDownloaded = System_Boolean_Parse(text, nullptr);
    if (TextAt(dictionary, uses.Str_contentChangedDate, text))
        document->contentChangedDate = UnixDate(System_Double_Parse_String(text, nullptr));
    if (TextAt(dictionary, uses.Str_downloadStatus, text))
        document->downloadStatus = text;
    if (TextAt(dictionary, uses.Str_path, text))
        document->path = text;
    return document;
}

// var decoded = (List<object>)Json.Deserialize(json); var list = new List<iCloudDocument>(decoded.Count);
// foreach (var o in decoded) list.Add(FromDictionary((Dictionary<string, object>)o));
System_Collections_Generic_List_1_Game_iCloudDocument* Game_iCloudDocument_ListFromJson(ManagedStringHeader* json, const VmMethodRecord*)
{
    const auto uses = Game_iCloudDocument_ListFromJson_Uses();
    CorvanObject* decoded = Game_CloudJson_Decode(json, nullptr);
    auto* entries = reinterpret_cast<List*>(CodegenNullCheck(IsInstanceOfClass(decoded, uses.System_Collections_Generic_List_1_Object)));
    auto* result = NewObject<System_Collections_Generic_List_1_Game_iCloudDocument>(uses.System_Collections_Generic_List_1_Game_iCloudDocument);
    auto* shared = reinterpret_cast<List*>(result);
    System_Collections_Generic_List_1_Object_ctor_1(shared, entries->_size, nullptr);
    for (int32_t i = 0; i < entries->_size; ++i)
    {
        CorvanObject* entry = LoadArrayElement<CorvanObject*>(entries->_items, i);
        auto* values = reinterpret_cast<System_Collections_Generic_Dictionary_2_String_Object*>(
            CastClass(entry, uses.System_Collections_Generic_Dictionary_2_String_Object));
        System_Collections_Generic_List_1_Object_Add(shared, &Game_iCloudDocument_FromDictionary(values, nullptr)->object, nullptr);
    }
    return result;
}

ManagedStringHeader* Game_iCloudDocument_ToString(Game_iCloudDocument* receiver, const VmMethodRecord*)
{
    CodegenNullCheck(receiver);
    const std::string line = "iCloudDocument " + game::shell::Utf8(receiver->fileName) + ", downloaded " +
                             (receiver->isDownloaded ? "True" : "False") + ", changed " + DateText(receiver->contentChangedDate);
    return NewStringFromUtf8(line.c_str());
}
