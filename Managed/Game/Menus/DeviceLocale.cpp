// Bodies of Game.NativeDeviceLocale: the locale plug-in's answers, reached through LocaleNative.
#include "Game.gen.h"

// Passes each locale question straight to the LocaleNative call of the same name and returns its
// string as it comes. The receiver is unused, so answers depend on no instance state, and nothing
// is cached or checked for null here.
ManagedStringHeader* Game_NativeDeviceLocale_GetCountryCode(Game_NativeDeviceLocale*, const VmMethodRecord*) { return Game_LocaleNative_GetCountryCode(nullptr); }
ManagedStringHeader* Game_NativeDeviceLocale_GetLanguageCode(Game_NativeDeviceLocale*, const VmMethodRecord*) { return Game_LocaleNative_GetLanguageCode(nullptr); }
ManagedStringHeader* Game_NativeDeviceLocale_GetPreferredLanguage(Game_NativeDeviceLocale*, const VmMethodRecord*)
{
    return Game_LocaleNative_GetPreferredLanguage(nullptr);
}
ManagedStringHeader* Game_NativeDeviceLocale_GetCurrencyCode(Game_NativeDeviceLocale*, const VmMethodRecord*) { return Game_LocaleNative_GetCurrencyCode(nullptr); }
ManagedStringHeader* Game_NativeDeviceLocale_GetCurrencySymbol(Game_NativeDeviceLocale*, const VmMethodRecord*) { return Game_LocaleNative_GetCurrencySymbol(nullptr); }
