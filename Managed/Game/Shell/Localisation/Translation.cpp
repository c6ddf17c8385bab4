// Bodies of the translation: Game.LocalizationManager's TranslateKey, Translate, CurrentLanguage, CurrentFont and
// ShapeRightToLeft, and Game.RightToLeftShaping.
#include "Managed/Game/Shell/Localisation/LocalisationSupport.h"
#include "Managed/Game/Shell/Text/RightToLeftLines.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Dispatch.h"
#include "Libraries/libcorvan/include/codegen/ExceptionHandling.h"
#include "Libraries/libcorvan/include/codegen/GenericContext.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/Reflection.h"

using namespace corvan::vm;
using namespace game::localisation;

namespace
{
// Turns a key into the text shown to the player. The static calls find the manager through its
// singleton, look the key up in the loaded texts, fill in the arguments, and for Arabic shape the
// result and put its lines in reading order. Missing pieces degrade step by step: without a
// manager or an entry the key itself is returned, and without platform shaping the text stays
// unshaped. TranslateWhereLoaded looks for the manager first, so it can return null without a log
// line where there is none.
template <typename Uses>
Game_LocalizationManager* Manager(const Uses& uses)
{
    return reinterpret_cast<Game_LocalizationManager*>(CallStaticMethod<CorvanObject*>(uses.Game_SceneSingleton_1_Game_LocalizationManager_get_Instance));
}
} // namespace

ManagedStringHeader* Game_LocalizationManager_TranslateKey(Game_LocalizationManager* receiver, ManagedStringHeader* key, int32_t shaping,
                                                           ManagedArrayHeader* arguments, const VmMethodRecord*)
{
    CorvanObject* found = nullptr;
    // The null test comes first because a dictionary lookup throws on a null key. A null key thus
    // ends in the warning and comes back as null.
    if (key == nullptr || !System_Collections_Generic_Dictionary_2_Object_Object_TryGetValue(TextsOf(CodegenNullCheck(receiver)), &key->object, &found, nullptr))
    {
        LogWarning("Localisation: no translation of '" + Utf8(key) + "' for the locale '" + Utf8(Game_LocalizationManager_LocaleCodeInUse(receiver, nullptr)) +
                   "'");
        return key;
    }
    // String.Format throws on a null argument array, so a call without arguments gets an empty
    // one. Formatting still runs then, which turns doubled braces in the table into single ones.
    if (arguments == nullptr)
        arguments = CodegenNewVector(Game_LocalizationManager_TranslateKey_Uses().System_Object_Array, 0);
    ManagedStringHeader* text = System_String_Format_String_ObjectArray(reinterpret_cast<ManagedStringHeader*>(found), arguments, nullptr);
    // A shaping value of 1 returns the text unshaped. Shaping comes after formatting because the
    // arguments become part of the line: reordering first would move the placeholders and treat
    // the inserted text separately.
    if (shaping != 1 && Utf8(Game_LocalizationManager_CurrentLanguage(nullptr)) == kRightToLeftLanguage)
        return Game_LocalizationManager_ShapeRightToLeft(text, nullptr);
    return text;
}

// Instance?.TranslateKey(...) ?? key: without a manager (logged by the lookup) the key shows itself.
ManagedStringHeader* Game_LocalizationManager_Translate(ManagedStringHeader* key, int32_t shaping, ManagedArrayHeader* arguments, const VmMethodRecord*)
{
    // Uses the singleton's getter, so each call sees the manager present at that time and callers
    // need not hold one.
    Game_LocalizationManager* manager = Manager(Game_LocalizationManager_Translate_Uses());
    return manager == nullptr ? key : Game_LocalizationManager_TranslateKey(manager, key, shaping, arguments, nullptr);
}

ManagedStringHeader* game::localisation::TranslateWhereLoaded(const char* key, CorvanObject* argument)
{
    // The singleton's own lookup, FindFirstObjectOfType(typeof(T)), without its error for a missing instance.
    const VmMethodRecord* instance = Game_LocalizationManager_Translate_Uses().Game_SceneSingleton_1_Game_LocalizationManager_get_Instance;
    // The closed singleton class's context (its type argument) is built with the class, which no call may have set
    // up yet.
    EnsureClassInitialized(instance->declaring_class);
    // Entry 0 of the class context is the singleton's type argument, the manager class, so the
    // search is for that type.
    auto* type = reinterpret_cast<System_Type*>(GetReflectionTypeObject(ClassContextEntry<const TypeDescriptor>(instance, 0)));
    auto* manager = reinterpret_cast<VelmoEngine_Object*>(VelmoEngine_Object_FindFirstObjectOfType(type, nullptr));
    // An object whose native side is gone still has a managed reference; the zero pointer marks it
    // and it counts as not loaded.
    if (manager == nullptr || manager->cachedPtr == 0)
        return nullptr;
    // The one argument fills placeholder {0}: a table text "Level {0}" with the argument 7 becomes
    // "Level 7".
    ManagedArrayHeader* arguments = CodegenNewVector(Game_LocalizationManager_TranslateKey_Uses().System_Object_Array, 1);
    StoreArrayReference(arguments, 0, argument);
    return Game_LocalizationManager_Translate(NewStringFromUtf8(key), 0, arguments, nullptr);
}

// SplitLocaleCode(Instance.LocaleCodeInUse()).first
ManagedStringHeader* Game_LocalizationManager_CurrentLanguage(const VmMethodRecord*)
{
    // A manager is required here, unlike in Translate and CurrentFont. The result is the language
    // of the locale in use, not of the entry chosen: on a device set to "fr_FR" without a French
    // entry it is "fr" although the default texts are loaded.
    Game_LocalizationManager* manager = Manager(Game_LocalizationManager_CurrentLanguage_Uses());
    auto* parts = reinterpret_cast<Game_Pair_2_Object_Object*>(
        Game_LocalizationManager_SplitLocaleCode(Game_LocalizationManager_LocaleCodeInUse(CodegenNullCheck(manager), nullptr), nullptr));
    return reinterpret_cast<ManagedStringHeader*>(parts->m_First);
}

VelmoEngine_Font* Game_LocalizationManager_CurrentFont(const VmMethodRecord*)
{
    Game_LocalizationManager* manager = Manager(Game_LocalizationManager_CurrentFont_Uses());
    // Null means no manager or no font loaded; LocalizedText then leaves the font of its text as
    // it is.
    return manager == nullptr ? nullptr : manager->m_font;
}

ManagedStringHeader* Game_LocalizationManager_ShapeRightToLeft(ManagedStringHeader* text, const VmMethodRecord*)
{
    // Letters are shaped first and the lines ordered afterwards, so the ordering works on the
    // final characters.
    ManagedStringHeader* shaped = Game_RightToLeftShaping_Shape(text, nullptr);
    const int32_t length = shaped == nullptr ? 0 : StringLength(shaped);
    // A null or empty shaped text is passed as an empty literal with length 0, so StringChars is
    // never called on null.
    const std::u16string result = game::RightToLeftLinesInReadingOrder(length == 0 ? u"" : StringChars(shaped), length, true);
    return NewStringFromUtf16(result.data(), static_cast<int64_t>(result.size()));
}

ManagedStringHeader* Game_RightToLeftShaping_Shape(ManagedStringHeader* text, const VmMethodRecord*)
{
    // Starts as the input, so there is a text to return whether or not the platform call succeeds.
    ManagedStringHeader* shaped = text;
    TryCatch([&] { shaped = Game_RightToLeftShaping_ShapeArabic(text, nullptr); }, Game_RightToLeftShaping_Shape_Uses().MissingMethodException,
             [&](CorvanObject*) {
                 LogWarning("Localisation: this platform has no right-to-left shaping; the text is shown unshaped");
                 shaped = text;
             });
    return shaped;
}
