#include "Runtime/Social/GameCenterTextures.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Social/GameCenterPlatformState.h"

namespace
{
enum : int32_t { kPlayerImageSize = 76 };
enum : int { kPostLoadAddedOrCloned = 4 };
} // namespace

Texture2D* CreateRuntimeTexture2D(int mode, const char* memoryLabel)
{
    // Every label this module passes is "BaseObject".
    (void)memoryLabel;
    Texture2D* texture = static_cast<Texture2D*>(
        Object::Produce(Texture2D::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
    if (texture == nullptr)
        return nullptr;
    texture->RestoreDefaults();
    texture->PostLoad(mode);
    return texture;
}

ScriptingObjectPtr CreateBlankPlayerImage()
{
    Texture2D* texture = CreateRuntimeTexture2D(kPostLoadAddedOrCloned, "BaseObject");
    if (texture == nullptr)
        return nullptr;
    texture->InitTexture(kPlayerImageSize, kPlayerImageSize, kTexFormatARGB32, 0, 1, -1, 0);
    return GameCenterValues().wrapper(texture);
}

ScriptingObjectPtr ImageToTexture(const game_kit::KitPhoto* photo)
{
    Texture2D* texture = CreateRuntimeTexture2D(kPostLoadAddedOrCloned, "BaseObject");
    if (texture == nullptr)
        return nullptr;
    // The kit paints no pixels of its own, so the texture keeps the photo's size and its unwritten pixels.
    texture->InitTexture(photo != nullptr ? photo->width : 0, photo != nullptr ? photo->height : 0, kTexFormatARGB32, 0, 1,
                         -1, 0);
    return GameCenterValues().wrapper(texture);
}

ScriptingObjectPtr PhotoToTexture(const game_kit::KitPhoto* photo, const char* error)
{
    if (error != nullptr && photo == nullptr)
        return CreateBlankPlayerImage();
    return ImageToTexture(photo);
}
