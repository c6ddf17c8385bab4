// Bodies of Game.LocaleNative, Game.LocaleFixedProvider, Game.LocaleInfo and Game.LocaleInfoLabel.
#include "Managed/Game/Shell/Plugins/NativePlugins.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/vm/Reflection.h"

using namespace corvan::vm;
using game::shell::plugins::NativeEntry;
using game::shell::plugins::TakeNativeString;

namespace
{
const NativeEntry<char*()> kCountryCode{"Locale_GetCountryCode"};
const NativeEntry<char*()> kLanguageCode{"Locale_GetLanguageCode"};
const NativeEntry<char*()> kPreferredLanguage{"Locale_GetPreferredLanguage"};
const NativeEntry<char*()> kCurrencyCode{"Locale_GetCurrencyCode"};
const NativeEntry<char*()> kCurrencySymbol{"Locale_GetCurrencySymbol"};

CorvanObject* Provider() { return Game_LocaleInfo_get_Provider(nullptr); }
} // namespace

ManagedStringHeader* Game_LocaleNative_GetCountryCode(const VmMethodRecord*) { return TakeNativeString(kCountryCode()); }
ManagedStringHeader* Game_LocaleNative_GetLanguageCode(const VmMethodRecord*) { return TakeNativeString(kLanguageCode()); }
ManagedStringHeader* Game_LocaleNative_GetPreferredLanguage(const VmMethodRecord*) { return TakeNativeString(kPreferredLanguage()); }
ManagedStringHeader* Game_LocaleNative_GetCurrencyCode(const VmMethodRecord*) { return TakeNativeString(kCurrencyCode()); }
ManagedStringHeader* Game_LocaleNative_GetCurrencySymbol(const VmMethodRecord*) { return TakeNativeString(kCurrencySymbol()); }

ManagedStringHeader* Game_LocaleFixedProvider_GetCountryCode(Game_LocaleFixedProvider*, const VmMethodRecord*)
{
    return Game_LocaleFixedProvider_GetCountryCode_Uses().Str_US;
}
ManagedStringHeader* Game_LocaleFixedProvider_GetLanguageCode(Game_LocaleFixedProvider*, const VmMethodRecord*)
{
    return Game_LocaleFixedProvider_GetLanguageCode_Uses().Str_en;
}
ManagedStringHeader* Game_LocaleFixedProvider_GetPreferredLanguage(Game_LocaleFixedProvider*, const VmMethodRecord*)
{
    return Game_LocaleFixedProvider_GetPreferredLanguage_Uses().Str_en_US;
}
ManagedStringHeader* Game_LocaleFixedProvider_GetCurrencyCode(Game_LocaleFixedProvider*, const VmMethodRecord*)
{
    return Game_LocaleFixedProvider_GetCurrencyCode_Uses().Str_USD;
}
ManagedStringHeader* Game_LocaleFixedProvider_GetCurrencySymbol(Game_LocaleFixedProvider*, const VmMethodRecord*)
{
    return Game_LocaleFixedProvider_GetCurrencySymbol_Uses().Str_x;
}

// s_provider ??= OnLocalePlatform() ? new NativeDeviceLocale() : new LocaleFixedProvider();
CorvanObject* Game_LocaleInfo_get_Provider(const VmMethodRecord*)
{
    const auto uses = Game_LocaleInfo_get_Provider_Uses();
    auto* statics = StaticFieldsOf<Game_LocaleInfo_StaticFields>(uses.LocaleInfo);
    if (statics->s_provider != nullptr)
        return statics->s_provider;
    if (game::shell::plugins::OnLocalePlatform())
    {
        auto* device = NewObject<Game_NativeDeviceLocale>(uses.NativeDeviceLocale);
        Game_NativeDeviceLocale_ctor(device, nullptr);
        statics->s_provider = &device->object;
    }
    else
    {
        auto* fixed = NewObject<Game_LocaleFixedProvider>(uses.LocaleFixedProvider);
        Game_LocaleFixedProvider_ctor(fixed, nullptr);
        statics->s_provider = &fixed->object;
    }
    return statics->s_provider;
}

void Game_LocaleInfo_set_Provider(CorvanObject* value, const VmMethodRecord*)
{
    StaticFieldsOf<Game_LocaleInfo_StaticFields>(Game_LocaleInfo_set_Provider_Uses().LocaleInfo)->s_provider = value;
}

ManagedStringHeader* Game_LocaleInfo_GetCountryCode(const VmMethodRecord*) { return Game_ILocaleProvider_GetCountryCode_Interface(Provider()); }
ManagedStringHeader* Game_LocaleInfo_GetLanguageCode(const VmMethodRecord*) { return Game_ILocaleProvider_GetLanguageCode_Interface(Provider()); }
ManagedStringHeader* Game_LocaleInfo_GetPreferredLanguage(const VmMethodRecord*) { return Game_ILocaleProvider_GetPreferredLanguage_Interface(Provider()); }
ManagedStringHeader* Game_LocaleInfo_GetCurrencyCode(const VmMethodRecord*) { return Game_ILocaleProvider_GetCurrencyCode_Interface(Provider()); }
ManagedStringHeader* Game_LocaleInfo_GetCurrencySymbol(const VmMethodRecord*) { return Game_ILocaleProvider_GetCurrencySymbol_Interface(Provider()); }

// string.Format(format, new object[] { preferred language, language, country, currency code, currency symbol })
ManagedStringHeader* Game_LocaleInfoLabel_Describe(const VmMethodRecord*)
{
    const auto uses = Game_LocaleInfoLabel_Describe_Uses();
    ManagedArrayHeader* values = CodegenNewVector(uses.System_Object_Array, 5);
    ManagedStringHeader* facts[] = {Game_LocaleInfo_GetPreferredLanguage(nullptr), Game_LocaleInfo_GetLanguageCode(nullptr),
                                    Game_LocaleInfo_GetCountryCode(nullptr), Game_LocaleInfo_GetCurrencyCode(nullptr),
                                    Game_LocaleInfo_GetCurrencySymbol(nullptr)};
    for (int32_t i = 0; i < 5; ++i)
        StoreArrayReference(values, i, reinterpret_cast<CorvanObject*>(facts[i]));
    return System_String_Format_String_ObjectArray(uses.Str_Language_0_1_2, values, nullptr);
}

// GetComponent<Text>().text = Describe();
void Game_LocaleInfoLabel_Start(Game_LocaleInfoLabel* receiver, const VmMethodRecord*)
{
    const auto uses = Game_LocaleInfoLabel_Start_Uses();
    auto* type = reinterpret_cast<System_Type*>(GetReflectionTypeObject(uses.TextType));
    auto* text = reinterpret_cast<VelmoEngine_UI_Text*>(
        VelmoEngine_Component_GetComponentOfType(AsBase<VelmoEngine_Component>(CodegenNullCheck(receiver)), type, nullptr));
    if (text != nullptr && reinterpret_cast<VelmoEngine_Object*>(text)->cachedPtr == 0)
        text = nullptr;
    VelmoEngine_UI_Text_set_text_Virtual(CodegenNullCheck(text), Game_LocaleInfoLabel_Describe(nullptr));
}
