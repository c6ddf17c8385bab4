// Bodies of Game.RemotePromo's cached picture: the PNG in the persistent data folder and its address in the
// preferences. The file is written by replacing it (a kill mid-write leaves the old picture or the new one, never a
// mix with a stale tail), and read without ever making it; a missing file, or bytes that are no picture, is no
// picture (null, logged), never the engine's stand-in reported as the promotion.
#include "Managed/Game/Menus/PromptSupport.h"
#include "Managed/Game/Shell/Saves/SaveFiles.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"

#include <cstring>

using namespace corvan::vm;
using namespace game::menus;

namespace
{
constexpr const char* kCacheFileName = "/promo_picture.png";
} // namespace

// Sprite.Create(texture, new Rect(0, 0, texture.width, texture.height), new Vector2(0.5f, 0.5f))
VelmoEngine_Sprite* Game_RemotePromo_MakeSprite(VelmoEngine_Texture2D* texture, const VmMethodRecord*)
{
    auto* base = AsBase<VelmoEngine_Texture>(CodegenNullCheck(texture));
    VelmoEngine_Rect rect{};
    VelmoEngine_Rect_ctor(&rect, 0.0f, 0.0f, float(VelmoEngine_Texture_Internal_GetWidth(base, nullptr)),
                          float(VelmoEngine_Texture_Internal_GetHeight(base, nullptr)), nullptr);
    return VelmoEngine_Sprite_Create(texture, rect, VelmoEngine_Vector2{0.5f, 0.5f}, nullptr);
}

// new Texture2D(4, 4, TextureFormat.RGB24, false)
VelmoEngine_Texture2D* Game_RemotePromo_NewTexture(const VmMethodRecord*)
{
    auto* texture = NewObject<VelmoEngine_Texture2D>(Game_RemotePromo_NewTexture_Uses().Texture2D);
    VelmoEngine_Texture2D_Internal_Create(texture, 4, 4, VelmoEngine_TextureFormat_RGB24, false, false, 0, nullptr);
    return texture;
}

ManagedStringHeader* Game_RemotePromo_CachePath(const VmMethodRecord*)
{
    const std::string folder = TextOrEmpty(VelmoEngine_Application_get_persistentDataPath(nullptr));
    return NewStringFromUtf8((folder + kCacheFileName).c_str());
}

// File.WriteAllBytes(CachePath(), texture.EncodeToPNG()), as a replacing write.
bool Game_RemotePromo_SaveTexture(VelmoEngine_Texture2D* texture, const VmMethodRecord*)
{
    Log(Level::Info, "Promotion picture: saving the cache");
    const std::string folder = TextOrEmpty(VelmoEngine_Application_get_persistentDataPath(nullptr));
    if (folder.empty() || folder[0] != '/')
    {
        Log(Level::Warning, "Promotion picture: no persistent data folder, the picture is not cached");
        return false;
    }
    ManagedArrayHeader* png = VelmoEngine_ImageConversion_EncodeToPNG(texture, nullptr);
    if (png == nullptr || ArrayLength(png) == 0)
    {
        Log(Level::Error, "Promotion picture: the picture could not be encoded, it is not cached");
        return false;
    }
    const std::string bytes(reinterpret_cast<const char*>(&ArrayElementAt<uint8_t>(png, 0)), ArrayLength(png));
    // The writer logs a failure once under this label and leaves the old picture as it was.
    std::string error;
    return game::saves::ReplaceFile(folder + kCacheFileName, bytes, "Promotion picture: the cache was not written", error);
}

// var texture = new Texture2D(4, 4, RGB24, false); texture.LoadImage(File.ReadAllBytes(CachePath()));
// texture.filterMode = Bilinear; return texture;   (null for a missing or unreadable file or one that is no picture)
VelmoEngine_Texture2D* Game_RemotePromo_LoadTexture(const VmMethodRecord*)
{
    const auto uses = Game_RemotePromo_LoadTexture_Uses();
    Log(Level::Info, "Promotion picture: loading the cache");
    const std::string path = TextOrEmpty(Game_RemotePromo_CachePath(nullptr));
    std::string bytes;
    std::string error;
    if (!game::saves::ReadWholeFile(path, bytes, error) || bytes.empty())
    {
        Log(Level::Warning, "Promotion picture: no cached picture at " + path + (error.empty() ? std::string() : ": " + error));
        return nullptr;
    }
    ManagedArrayHeader* data = CodegenNewVector(uses.System_Byte_Array, static_cast<int64_t>(bytes.size()));
    std::memcpy(&ArrayElementAt<uint8_t>(data, 0), bytes.data(), bytes.size());
    VelmoEngine_Texture2D* texture = Game_RemotePromo_NewTexture(nullptr);
    if (!VelmoEngine_ImageConversion_LoadImage(texture, data, false, nullptr))
    {
        Log(Level::Error, "Promotion picture: the cached file " + path + " is no picture");
        VelmoEngine_Object_DestroyWithoutDelay(AsBase<VelmoEngine_Object>(texture), nullptr);
        return nullptr;
    }
    VelmoEngine_Texture_set_filterMode(AsBase<VelmoEngine_Texture>(texture), VelmoEngine_FilterMode_Bilinear, nullptr);
    return texture;
}

ManagedStringHeader* Game_RemotePromo_GetSavedImageUrl(const VmMethodRecord*)
{
    return VelmoEngine_PlayerPrefs_GetString(Game_RemotePromo_GetSavedImageUrl_Uses().Str_promo_cachedImageUrl, NewStringFromUtf8(""), nullptr);
}

void Game_RemotePromo_SaveImageUrl(ManagedStringHeader* url, const VmMethodRecord*)
{
    VelmoEngine_PlayerPrefs_SetStringOrThrow(Game_RemotePromo_SaveImageUrl_Uses().Str_promo_cachedImageUrl, url, nullptr);
}
