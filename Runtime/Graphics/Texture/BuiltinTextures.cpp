/*
 * Builds the engine's built-in textures once, on the graphics-initialized callback or on the first
 * call of a getter that needs them, and keeps them in one process-wide State. Init creates the
 * textures, collects their ids into a table by dimension, derives the default bindings from it and
 * finally hands the ids to the device. Two-dimensional textures are filled pixel by pixel through
 * a callback; the solid and rotation callbacks take their input from the shared State, so it has
 * to be set up before each creation.
 */
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include <cstring>
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/GfxDevice/ShaderData/BuiltinShaderValueNames.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"
#include "Runtime/Graphics/Image/ImageBlitter.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Texture/BuiltinTexturePixels.h"
#include "Runtime/Graphics/Texture/BuiltinWhiteTexture.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/CubemapArray.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/Texture2DArray.h"
#include "Runtime/Graphics/Texture/Texture3D.h"

namespace
{
// Hidden everywhere, never saved or unloaded.
const uint32_t kBuiltin2DHideFlags = 125, kBuiltinHideFlags = 61;
const uint32_t kDefaultGrey = 0x80808080u;

struct State
{
    bool initialized = false;
    Texture2D* normalMap = nullptr;
    Texture2D* white = nullptr;
    Texture2D* black = nullptr;
    Texture2D* randomRotation = nullptr;
    Texture2D* red = nullptr;
    Texture2D* grey = nullptr;
    Texture2D* greyscaleRamp = nullptr;
    Texture2D* halo = nullptr;
    Texture2D* attenuation = nullptr;
    Cubemap* blackCube = nullptr;
    Texture2D* default2D = nullptr;
    Texture3D* default3D = nullptr;
    Texture2DArray* default2DArray = nullptr;
    CubemapArray* defaultCubeArray = nullptr;
    Cubemap* defaultCube = nullptr;
    Texture2D* ditherMask2D = nullptr;
    Texture3D* ditherMask3D = nullptr;
    Texture2D* specularLookup = nullptr;
    // Indexed by the device's dimension number, 0 to 6. An entry is 0 where there is no texture to
    // offer.
    int32_t defaultIds[7] = {};
    BuiltinTextureBinding bindings[7];
    RandomRotationState rotation;
    uint32_t solidColor = 0;  // the colour the solid fill writes (bytes in format order)
};

State& Builtins()
{
    static State state;
    return state;
}

// A null texture gives 0, which is how a texture the device cannot support shows up in the tables
// below.
int32_t IdOf(const Texture* texture) { return texture != nullptr ? texture->GetTextureID() : 0; }

// The callback has no parameter for a colour, so it comes from the State. The bytes are copied in
// memory order: on a little-endian machine the lowest byte is red.
void FillSolid(Texture2D&, uint8_t* pixel, int32_t, int32_t, int32_t, int32_t) { std::memcpy(pixel, &Builtins().solidColor, 4); }
// Each pixel advances the shared generator, so the contents depend on the order in which the
// pixels are visited and on nothing else drawing from it.
void FillRotation(Texture2D&, uint8_t* pixel, int32_t, int32_t, int32_t, int32_t) { NextRandomRotation(Builtins().rotation, pixel); }
// The column itself is the value, which fits a byte because the ramp is 256 pixels wide.
void FillRamp(Texture2D&, uint8_t* pixel, int32_t x, int32_t, int32_t, int32_t) { std::memset(pixel, x, 4); }
void FillHalo(Texture2D&, uint8_t* pixel, int32_t x, int32_t y, int32_t w, int32_t h) { *pixel = HaloAlpha(x, y, w, h); }
// The 16 patterns of 4 x 4 are stacked in a 4 x 64 image. Pixel (2, 37) belongs to pattern 37 / 4
// = 9, at index 1 * 4 + 2 = 6.
void FillDither(Texture2D&, uint8_t* pixel, int32_t x, int32_t y, int32_t, int32_t) { *pixel = DitherPatternPixel(y / 4, (y % 4) * 4 + x); }
void FillAttenuation(Texture2D& t, uint8_t* pixel, int32_t x, int32_t, int32_t w, int32_t)
{
    // The pixel size is taken from the texture itself, so one callback serves both the 16-bit
    // format and its 8-bit substitute. Writing two bytes into an 8-bit image would spill into the
    // next pixel.
    const bool wide = t.GetImageData()->format == kTexFormatAlphaLum16;
    const uint32_t v = AttenuationTexel(x, w, wide);
    if (wide)
    {
        const uint16_t v16 = uint16_t(v);
        // Copied as bytes, so the pixel pointer needs no 16-bit alignment.
        std::memcpy(pixel, &v16, 2);
    }
    else
        *pixel = uint8_t(v);
}
void FillSpecular(Texture2D& t, uint8_t* pixel, int32_t x, int32_t y, int32_t w, int32_t h)
{
    const bool wide = t.GetImageData()->format == kTexFormatAlphaLum16;
    const uint32_t v = SpecularLookupTexel(x, y, w, h, wide);
    if (wide)
    {
        const uint16_t v16 = uint16_t(v);
        std::memcpy(pixel, &v16, 2);
    }
    else
        *pixel = uint8_t(v);
}

Texture2D* Solid(const char* name, uint32_t color, bool colorSpace, bool mipMaps = false)
{
    // Must be set before the creation below, which runs FillSolid at once.
    Builtins().solidColor = color;
    return CreateBuiltinTexture2D(name, 4, 4, kTexFormatRGBA32, &FillSolid, colorSpace, mipMaps);
}

void Clamp(Texture& texture)
{
    GLTextureSettings& settings = texture.GetSettingsForWrite();
    // Without clamping, filtering at the end of a ramp would blend in the opposite end.
    settings.m_WrapU = settings.m_WrapV = settings.m_WrapW = 1;
    texture.ApplySettings();
}

// Creates and registers an empty texture of type T. Defaults come first, so that the hide flags
// and whatever the caller sets next are kept; the caller still has to initialise the storage.
template <class T>
T* Produce()
{
    T* texture = static_cast<T*>(Object::Produce(T::GetTypeRecordStatic(), 0, kMemTexture, ObjectCreationMode::Register));
    texture->RestoreDefaults();
    texture->ApplyHideFlags(kBuiltinHideFlags);
    return texture;
}

// A 1 x 1 cube whose six faces hold one colour.
Cubemap* SolidCube(const char* name, uint32_t color)
{
    Cubemap* cube = Produce<Cubemap>();
    cube->SetObjectName(name);
    cube->SetStoredColorSpace(1);
    // If the storage cannot be made, the cube is still named, clamped and returned, so callers get
    // an object in either case.
    if (cube->InitTexture(1, 1, kTexFormatRGBA32, 0, 6, 1, 0))
    {
        for (int face = 0; face < 6; ++face)
        {
            ImageReference texel;
            if (cube->GetWritableImage(texel, face, 0))
                ClearImagePixels(texel, color, 3);
        }
        cube->Apply(false, false);
    }
    Clamp(*cube);
    return cube;
}

void ClearTexel(uint8_t* texel, uint32_t color)
{
    // Wraps the caller's four bytes as a 1 x 1 image, so they are written by the same routine as
    // the faces of the solid cubes.
    const ImageReference image(1, 1, 4, kTexFormatRGBA32, texel);
    ClearImagePixels(image, color, 3);
}
}  // namespace

// The callback runs for the pixels before this returns, so state it reads has to be ready
// beforehand. It must write exactly as many bytes as the format has per pixel.
Texture2D* CreateBuiltinTexture2D(const char* name, int32_t width, int32_t height, int32_t format,
                                  void (*fill)(Texture2D& texture, uint8_t* pixel, int32_t x, int32_t y, int32_t width, int32_t height),
                                  bool color, bool mipMaps)
{
    Texture2D* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::GetTypeRecordStatic(), 0, kMemTexture, ObjectCreationMode::Register));
    texture->RestoreDefaults();
    texture->ApplyHideFlags(kBuiltin2DHideFlags);
    texture->InitTexture(width, height, TextureFormat(format), mipMaps ? uint32_t(kTextureCreateMipMaps) : 0u, 1, -1, 0);
    texture->SetStoredColorSpace(color ? 1 : 0);
    if (name != nullptr)
        texture->SetObjectName(name);
    texture->GetSettingsForWrite().m_Aniso = 0;
    texture->ForEachPixel(fill);
    // The callback's pixels are the source of the smaller levels, so the rebuild can come only
    // after the fill.
    if (mipMaps)
        texture->ApplyWithMipRebuild();
    else
        texture->ApplyWithoutMipRebuild();
    return texture;
}

namespace BuiltinTextures
{
void Init()
{
    State& s = Builtins();
    if (s.initialized)
        return;
    // Set before the work starts, so a call that comes back here while the textures are being
    // built returns at once instead of building them twice.
    s.initialized = true;
    const GraphicsCaps& caps = GraphicsCapsInstance();
    // The attenuation and specular tables use 16 bits where the device supports them and 8
    // otherwise; their callbacks handle just these two formats.
    const int32_t wideFormat = caps.supportsTextureFormat[kTexFormatAlphaLum16] ? kTexFormatAlphaLum16 : kTexFormatAlpha8;
    // In memory the bytes are 7F 7F FF 7F: x and y in the middle and z at full, a normal pointing
    // straight out. It holds data, not colour, hence the false.
    s.normalMap = Solid("VelmoNormalMap", 0x7FFF7F7Fu, false);
    // One white texture serves the built-in properties and the managed white texture.
    s.white = BuiltinWhiteTexture();
    s.black = Solid("VelmoBlack", 0x00000000u, true);
    s.randomRotation = CreateBuiltinTexture2D("VelmoRandomRotation", 16, 16, kTexFormatRGBA32, &FillRotation, false, false);
    s.red = Solid("VelmoRed", 0x000000FFu, true, true);
    s.grey = Solid("VelmoGrey", 0x7F7F7F7Fu, true);
    s.greyscaleRamp = CreateBuiltinTexture2D("VelmoGrayscaleRamp", 256, 2, kTexFormatRGBA32, &FillRamp, false, false);
    Clamp(*s.greyscaleRamp);
    s.halo = CreateBuiltinTexture2D("VelmoHalo", 64, 64, kTexFormatAlpha8, &FillHalo, false, false);
    Clamp(*s.halo);
    s.attenuation = CreateBuiltinTexture2D("VelmoAttenuation", 1024, 1, wideFormat, &FillAttenuation, false, false);
    Clamp(*s.attenuation);
    s.blackCube = SolidCube("VelmoBlackCube", 0x00000000u);
    // This texture is 16 x 16 and so does not go through Solid, which makes 4 x 4 ones; the colour
    // therefore has to be set here.
    s.solidColor = kDefaultGrey;
    s.default2D = CreateBuiltinTexture2D("VelmoDefault2D", 16, 16, kTexFormatRGBA32, &FillSolid, true, false);
    // Without the capability the pointer stays null, and its table entry and property get the id
    // 0.
    if (caps.has3DTextures)
    {
        s.default3D = Produce<Texture3D>();
        s.default3D->SetObjectName("VelmoDefault3D");
        s.default3D->SetStoredColorSpace(1);
        // The texels may be touched only if the storage was made.
        if (s.default3D->InitTexture(1, 1, 1, kTexFormatRGBA32, false))
        {
            ClearTexel(s.default3D->GetTexels(), kDefaultGrey);
            s.default3D->Apply(false);
        }
    }
    if (caps.has2DArrayAnd3DTextures)
    {
        s.default2DArray = Produce<Texture2DArray>();
        s.default2DArray->SetObjectName("VelmoDefault2DArray");
        s.default2DArray->SetStoredColorSpace(1);
        if (s.default2DArray->InitTexture(1, 1, 1, kTexFormatRGBA32, false))
        {
            ClearTexel(s.default2DArray->GetTexels(), kDefaultGrey);
            s.default2DArray->Apply(false);
        }
    }
    if (caps.hasCubeArrayTextures)
    {
        s.defaultCubeArray = CubemapArray::Create();
        s.defaultCubeArray->ApplyHideFlags(kBuiltinHideFlags);
        s.defaultCubeArray->SetObjectName("VelmoDefaultCubeArray");
        s.defaultCubeArray->SetStoredColorSpace(1);
        if (s.defaultCubeArray->InitTexture(1, 1, 1, kTexFormatRGBA32, false))
        {
            // The six faces lie one after another, GetFaceSize bytes apart.
            for (int face = 0; face < 6; ++face)
                ClearTexel(s.defaultCubeArray->GetTexels() + face * s.defaultCubeArray->GetFaceSize(), kDefaultGrey);
            s.defaultCubeArray->Apply(false);
        }
    }
    s.defaultCube = SolidCube("VelmoDefaultCube", kDefaultGrey);

    // Ids are collected only now, when the default textures exist; an earlier read would give 0.
    s.defaultIds[0] = 0;
    s.defaultIds[2] = IdOf(s.default2D);
    s.defaultIds[3] = IdOf(s.default3D);
    s.defaultIds[4] = IdOf(s.defaultCube);
    s.defaultIds[5] = IdOf(s.default2DArray);
    s.defaultIds[6] = IdOf(s.defaultCubeArray);
    // Entry 1 ("any" dimension) is the 2D default; it is copied before the bindings are filled, so an
    // unassigned "any" property binds the 2D default rather than nothing.
    s.defaultIds[1] = s.defaultIds[2];
    const int32_t nameID = ShaderPropertyIdForName("default TexEnvs");
    for (int d = 0; d < 7; ++d)
        s.bindings[d] = BuiltinTextureBinding{s.defaultIds[d], d, nameID};

    s.ditherMask2D = CreateBuiltinTexture2D("VelmoDitherMask2D", 4, 64, kTexFormatAlpha8, &FillDither, false, false);
    s.ditherMask2D->GetSettingsForWrite().m_FilterMode = 0;
    s.ditherMask2D->ApplySettings();
    if (caps.has3DTextures)
    {
        s.ditherMask3D = Produce<Texture3D>();
        s.ditherMask3D->SetObjectName("VelmoDitherMask3D");
        if (s.ditherMask3D->InitTexture(4, 4, 16, kTexFormatAlpha8, false))
        {
            // Both images hold 256 one-byte pixels in the same row order (4 x 64 and 4 x 4 x 16),
            // so slice k of the volume is pattern k. The 2D mask has to be built first.
            std::memcpy(s.ditherMask3D->GetTexels(), s.ditherMask2D->GetImageData()->pixels.data(), 256);
            s.ditherMask3D->GetSettingsForWrite().m_FilterMode = 0;
            s.ditherMask3D->GetSettingsForWrite().m_Aniso = 0;
            s.ditherMask3D->Apply(false);
        }
    }
    s.specularLookup = CreateBuiltinTexture2D("VelmoNHxRoughness", 256, 64, wideFormat, &FillSpecular, false, false);
    Clamp(*s.specularLookup);

    // Comes last because it copies the ids out of the State; a texture created after it would not
    // reach the device.
    BindBuiltinProperties();
}

bool IsInitialized() { return Builtins().initialized; }

// The texture bound to built-in texture property i, or null.
const Texture* PropertyTexture(int index)
{
    // The list is in the order of the property numbers and is put together on each call, so it
    // shows the State as it is now. The halo and the attenuation ramp have no property here and
    // are reached through their own getters.
    const State& s = Builtins();
    const Texture* textures[kBuiltinTextureCount] = {
        s.white, s.black, s.red,   s.grey,  s.grey,  s.greyscaleRamp, s.greyscaleRamp, s.normalMap,      s.blackCube,      s.black,     s.black,
        s.black, s.white, s.black, s.black, s.black, s.ditherMask3D,  s.ditherMask2D,  s.randomRotation, s.specularLookup, s.blackCube, nullptr,
        nullptr};
    return index >= 0 && index < kBuiltinTextureCount ? textures[index] : nullptr;
}

int32_t BuiltinPropertyTextureId(int index) { return IdOf(PropertyTexture(index)); }

void BindBuiltinProperties()
{
    // Texture properties left unassigned bind the default of their dimension.
    GetGfxDeviceHooks().defaultTextureForDimension = [](int dimension) { return DefaultTextureId(dimension); };
    // The hook above is set even without a device. Calling this again once a device exists fills
    // in its values.
    if (!HasGfxDevice())
        return;
    BuiltinShaderValues& values = GetGfxDevice().GetBuiltinValues();
    // Properties 21 and 22 (the second reflection probe and the probe volume) are bound by their owners.
    for (int i = 0; i <= 20; ++i)
    {
        const Texture* texture = PropertyTexture(i);
        values.textures[i].textureID = IdOf(texture);
        // An absent texture gets dimension 0 along with id 0, so no stale dimension is left
        // behind.
        values.textures[i].dimension = texture != nullptr ? texture->GetDimension() : 0;
    }
    values.dirty = true;
}

// The getters that return a texture build the set on demand, so they can be used before the
// callback has run; after the first time Init returns at once.
Texture2D* White()
{
    Init();
    return Builtins().white;
}
Texture2D* Black()
{
    Init();
    return Builtins().black;
}
Texture2D* Attenuation()
{
    Init();
    return Builtins().attenuation;
}
Texture2D* Halo()
{
    Init();
    return Builtins().halo;
}
Cubemap* BlackCube()
{
    Init();
    return Builtins().blackCube;
}
// The lookups from here on do not call Init: before it has run, the ids are 0.
int32_t BlackTextureId() { return IdOf(Builtins().black); }
int32_t BlackCubeTextureId() { return IdOf(Builtins().blackCube); }
int32_t DefaultTextureId(int dimension) { return dimension >= 0 && dimension < 7 ? Builtins().defaultIds[dimension] : 0; }
// Null is returned only for a dimension outside 0 to 6. The pointer leads into the State, so it
// stays valid and the caller must not free it.
const BuiltinTextureBinding* DefaultBinding(int dimension) { return dimension >= 0 && dimension < 7 ? &Builtins().bindings[dimension] : nullptr; }
}  // namespace BuiltinTextures

void InstallBuiltinTextures()
{
    // Keeps Init from being registered again when this is called more than once.
    static bool s_Installed = false;
    if (s_Installed)
        return;
    s_Installed = true;
    GetEngineCallbacks().graphicsInitialized.Register(&BuiltinTextures::Init);
}
