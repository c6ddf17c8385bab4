/*
 * Implements the calls managed code makes on textures, image conversion and screenshots. The
 * texture calls turn the managed wrapper into its native object, check pointer arguments and pass
 * the work on. Bad arguments end in a managed exception, while failed encoding is logged and
 * answered with null. The raise helpers must not return, because the code after them uses what was
 * just checked. InstallTextureBindings only hands over RegisterTextureInternalCalls, which gives
 * the call table to the scripting runtime when it is run.
 */
#include "Runtime/Graphics/TextureBindings/TextureBindings.h"
#include <algorithm>
#include <cstring>
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/Bindings/BindingChecks.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Math/ColorRGBA.h"
#include "Runtime/Foundation/Math/Vector2.h"
#include "Runtime/Foundation/Utilities/ApplicationDirectories.h"
#include "Runtime/Foundation/Utilities/PathNameUtility.h"
#include "Runtime/Graphics/ImageConversion/ImageEncoding.h"
#include "Runtime/Graphics/ImageConversion/TextureImageLoading.h"
#include "Runtime/Graphics/ScreenCapture/ScreenCapture.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace
{
// Read in place through a pointer from managed code, so the order of the four floats is a memory
// layout and has to stay as it is.
struct ManagedRect
{
    float x, y, width, height;
};

// The gate for calls that touch the pixels kept in memory: whoever gets a reference back may go on
// without testing readability again.
Texture2D& ReadableOrRaise(ScriptingObjectPtr wrapper)
{
    Texture2D& texture = NativeOrRaise<Texture2D>(wrapper);
    if (!texture.IsReadable())
        RaiseVelmoException("Texture '%s' is not readable, the texture memory can not be accessed from scripts. You can make the texture readable in "
                            "the Texture Import Settings.",
                            texture.GetObjectName());
    return texture;
}

// Formats PNG encoding refuses: the block-compressed ones.
bool IsCompressedForEncoding(int32_t format)
{
    // The ranges include both ends: 12 and 24 are refused, 13 and 23 pass.
    return (format >= 10 && format <= 12) || (format >= 24 && format <= 36) || (format >= 41 && format <= 59);
}

int32_t TextureInternalGetWidth(ScriptingObjectPtr texture)
{
    return NativeOrRaise<Texture>(texture).GetDataWidth();
}

int32_t TextureInternalGetHeight(ScriptingObjectPtr texture)
{
    return NativeOrRaise<Texture>(texture).GetDataHeight();
}

// The descriptor's size, whether or not the surfaces exist yet.
int32_t RenderTextureInternalGetWidth(ScriptingObjectPtr texture)
{
    return NativeOrRaise<RenderTexture>(texture).GetWidth();
}

bool RenderTextureGetEnableRandomWrite(ScriptingObjectPtr self)
{
    // Masks out the one flag, so other flags set on the render texture do not affect the answer.
    return (NativeOrRaise<RenderTexture>(self).GetFlags() & kRTRandomWrite) != 0;
}

// Refused with a message once the surfaces exist.
void RenderTextureSetEnableRandomWrite(ScriptingObjectPtr self, bool value)
{
    NativeOrRaise<RenderTexture>(self).AssignRandomWrite(value);
}

int32_t RenderTextureInternalGetHeight(ScriptingObjectPtr texture)
{
    return NativeOrRaise<RenderTexture>(texture).GetHeight();
}

void TextureSetFilterMode(ScriptingObjectPtr self, int32_t mode)
{
    NativeOrRaise<Texture>(self).AssignFilterMode(mode);
}

int32_t TextureGetWrapMode(ScriptingObjectPtr self)
{
    // One mode stands for the whole texture, and it is the one of the U axis.
    return NativeOrRaise<Texture>(self).GetSettings().m_WrapU;
}

void TextureGetTexelSize(ScriptingObjectPtr self, Vector2f* out)
{
    const Texture& texture = NativeOrRaise<Texture>(self);
    // The wrapper is resolved before the pointer is tested, so when both are bad the exception is
    // about the texture.
    if (out == nullptr)
        RaiseNullReferenceExceptionNoMessage();
    texture.GetTexelSize(out->x, out->y);
}

// Builds the native texture completely before tying it to the managed object. The wrapper is bound
// only after InitTexture has succeeded, so a failed creation never leaves it pointing at a
// destroyed texture. PostLoad comes last, when size, colour space and wrapper are all in place.
void Texture2DInternalCreate(ScriptingObjectPtr self, int32_t width, int32_t height, int32_t format, bool mipmap, bool linear, intptr_t nativeTexture)
{
    // Tested before anything is produced, so there is nothing to clean up on this path.
    if (self == nullptr)
        RaiseNullReferenceExceptionNoMessage();
    Texture2D* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::GetTypeRecordStatic(), 0, kMemTexture, ObjectCreationMode::Register));
    // A program whose native classes leave textures out produces none: an exception, not a write through null.
    if (texture == nullptr)
        RaiseVelmoException("Failed to create texture because the texture class is not registered.");
    texture->RestoreDefaults();
    // A native texture handle other than 0 sets its own flag and is also passed on below.
    const uint32_t flags = (mipmap ? kTextureCreateMipMaps : 0u) | (nativeTexture != 0 ? kTextureCreateNativeTexture : 0u);
    if (!texture->InitTexture(width, height, format, flags, 1, -1, nativeTexture))
    {
        // The object was registered when it was produced and no wrapper owns it yet, so it has to
        // be destroyed before the exception leaves this function.
        DestroyObjectChecked(texture, false);
        RaiseVelmoException("Failed to create texture because of invalid parameters.");
    }
    // The argument is turned round: linear stores 0, anything else stores 1.
    texture->AssignColorSpace(linear ? 0 : 1);
    ScriptingBindWrapper(self, texture);
    texture->PostLoad(4);
}

void Texture2DSetPixel(ScriptingObjectPtr self, int32_t x, int32_t y, const ColorRGBAf* color)
{
    Texture2D& texture = ReadableOrRaise(self);
    if (color == nullptr)
        RaiseNullReferenceExceptionNoMessage();
    texture.SetPixel(0, x, y, *color);
}

void Texture2DGetPixelBilinear(ScriptingObjectPtr self, float u, float v, ColorRGBAf* out)
{
    const Texture2D& texture = ReadableOrRaise(self);
    if (out == nullptr)
        RaiseNullReferenceExceptionNoMessage();
    *out = texture.GetPixelBilinear(0, u, v);
}

void Texture2DSetPixels(ScriptingObjectPtr self, int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight, ScriptingArrayPtr colors,
                        int32_t mipLevel)
{
    Texture2D& texture = ReadableOrRaise(self);
    const int32_t count = ScriptingArrayLength(colors);
    // The colours are read straight from the managed array. An empty array has no element 0 to
    // take the address of, so it goes on as null with a count of 0.
    const ColorRGBAf* data = count > 0 ? static_cast<const ColorRGBAf*>(ScriptingArrayElementAddress(colors, 0, sizeof(ColorRGBAf))) : nullptr;
    texture.SetPixels(x, y, blockWidth, blockHeight, count, data, mipLevel, 0);
}

void Texture2DApply(ScriptingObjectPtr self, bool updateMipmaps, bool makeNoLongerReadable)
{
    ReadableOrRaise(self).Apply(updateMipmaps, makeNoLongerReadable);
}

// The devices here read back bottom row first, as textures keep their rows: nothing to flip.
void Texture2DReadPixels(ScriptingObjectPtr self, const ManagedRect* source, int32_t destX, int32_t destY, bool recalculateMipMaps)
{
    Texture2D& texture = ReadableOrRaise(self);
    if (source == nullptr)
        RaiseNullReferenceExceptionNoMessage();
    // The casts cut towards zero, each value on its own: x = 10.9 reads from 10, and a width of
    // 4.7 becomes 4.
    texture.ReadPixels(0, int32_t(source->x), int32_t(source->y), int32_t(source->width), int32_t(source->height), destX, destY, false,
                       recalculateMipMaps);
}

// Encodes into a native buffer first and copies afterwards, because a managed array needs its
// length when it is made. An unreadable texture raises, but the other failures log an error and
// answer null, so managed callers have to expect a null array.
ScriptingArrayPtr ImageConversionEncodeToPNG(ScriptingObjectPtr tex)
{
    Texture2D& texture = ReadableOrRaise(tex);
    // A format of -1 is judged as 5, which lies outside the compressed ranges, so such a texture
    // goes on to the image lookup.
    const int32_t format = texture.GetFormat() == -1 ? 5 : texture.GetFormat();
    if (IsCompressedForEncoding(format))
    {
        VELMO_LOG_ERROR_OBJECT("Unsupported texture format - Texture2D::EncodeTo functions do not support compressed texture formats.",
                               texture.GetInstanceID());
        return nullptr;
    }
    ImageReference image;
    if (!texture.GetWritableImage(image, 0, 0))
    {
        VELMO_LOG_ERROR_OBJECT("Unable to retrieve image reference", texture.GetInstanceID());
        return nullptr;
    }
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    // Empty output counts as a failure too, so the copy below always has a first element to write
    // to.
    if (!EncodeImageToPNG(image, bytes) || bytes.empty())
    {
        VELMO_LOG_ERROR("Failed to encode to PNG");
        return nullptr;
    }
    // The element class is looked up as the runtime's own Byte, and the length is exactly that of
    // the encoded data.
    ScriptingArrayPtr result = ScriptingArrayNew(FindClassInAssembly("mscorlib.dll", "System", "Byte"), 1, int64_t(bytes.size()));
    std::memcpy(ScriptingArrayElementAddress(result, 0, 1), bytes.data(), bytes.size());
    return result;
}

// Does not ask for a readable texture, unlike the pixel calls above: only a valid wrapper and a
// data array are required.
bool ImageConversionLoadImage(ScriptingObjectPtr tex, ScriptingArrayPtr data, bool markNonReadable)
{
    Texture2D& texture = NativeOrRaise<Texture2D>(tex);
    if (data == nullptr)
        RaiseArgumentNullException("data");
    const int32_t format = texture.GetFormat();
    // Formats 10 to 12 ask the loader for mode 2, all others for 0: a texture of format 11 passes
    // 2, one of format 5 passes 0.
    const int keepCompressed = (format >= 10 && format <= 12) ? 2 : 0;
    const uint32_t length = ScriptingArrayLengthNonNull(data);
    // An empty array is not refused here. The loader gets null with a length of 0, and its answer
    // goes back to the caller.
    const uint8_t* bytes = length > 0 ? static_cast<const uint8_t*>(ScriptingArrayElementAddress(data, 0, 1)) : nullptr;
    return LoadImageIntoTexture2D(texture, bytes, length, keepCompressed, markNonReadable);
}

void ScreenCaptureCaptureScreenshot(ScriptingStringPtr fileName, int32_t superSize)
{
    // A null name does not raise; it goes on as a default-constructed string.
    const core::string name = fileName != nullptr ? ManagedStringRefToUtf8(fileName) : core::string();
    // Sizes out of range are pulled in rather than refused: -3 becomes 0, and anything above the
    // maximum becomes the maximum. The name is a local, so the pointer passed here is good only
    // until this function returns.
    RequestScreenshot(name.c_str(), std::clamp(superSize, 0, int32_t(kMaxScreenshotSuperSize)));
}

bool ScreenCaptureIsCaptureInProgress()
{
    return IsScreenshotInProgress();
}

void RegisterTextureInternalCalls()
{
    // Each string names a managed method and has to match its declaration, and the parameter list
    // of the function beside it has to match too. The entries with INTERNAL_ in capitals are those
    // whose functions take a structure by pointer, either to read it or to write the result
    // through it.
    static const InternalCallEntry kCalls[] = {
        {"VelmoEngine.Texture::Internal_GetWidth", corvan::vm::InternalCallOf<&TextureInternalGetWidth>()},
        {"VelmoEngine.Texture::Internal_GetHeight", corvan::vm::InternalCallOf<&TextureInternalGetHeight>()},
        {"VelmoEngine.Texture::set_filterMode", corvan::vm::InternalCallOf<&TextureSetFilterMode>()},
        {"VelmoEngine.Texture::get_wrapMode", corvan::vm::InternalCallOf<&TextureGetWrapMode>()},
        {"VelmoEngine.Texture::INTERNAL_get_texelSize", corvan::vm::InternalCallOf<&TextureGetTexelSize>()},
        {"VelmoEngine.Texture2D::Internal_Create", corvan::vm::InternalCallOf<&Texture2DInternalCreate>()},
        {"VelmoEngine.Texture2D::INTERNAL_CALL_SetPixel", corvan::vm::InternalCallOf<&Texture2DSetPixel>()},
        {"VelmoEngine.Texture2D::INTERNAL_CALL_GetPixelBilinear", corvan::vm::InternalCallOf<&Texture2DGetPixelBilinear>()},
        {"VelmoEngine.Texture2D::SetPixels", corvan::vm::InternalCallOf<&Texture2DSetPixels>()},
        {"VelmoEngine.Texture2D::Apply", corvan::vm::InternalCallOf<&Texture2DApply>()},
        {"VelmoEngine.Texture2D::INTERNAL_CALL_ReadPixels", corvan::vm::InternalCallOf<&Texture2DReadPixels>()},
        {"VelmoEngine.RenderTexture::Internal_GetWidth", corvan::vm::InternalCallOf<&RenderTextureInternalGetWidth>()},
        {"VelmoEngine.RenderTexture::Internal_GetHeight", corvan::vm::InternalCallOf<&RenderTextureInternalGetHeight>()},
        {"VelmoEngine.RenderTexture::get_enableRandomWrite", corvan::vm::InternalCallOf<&RenderTextureGetEnableRandomWrite>()},
        {"VelmoEngine.RenderTexture::set_enableRandomWrite", corvan::vm::InternalCallOf<&RenderTextureSetEnableRandomWrite>()},
        {"VelmoEngine.ImageConversion::EncodeToPNG", corvan::vm::InternalCallOf<&ImageConversionEncodeToPNG>()},
        {"VelmoEngine.ImageConversion::LoadImage", corvan::vm::InternalCallOf<&ImageConversionLoadImage>()},
        {"VelmoEngine.ScreenCapture::CaptureScreenshot", corvan::vm::InternalCallOf<&ScreenCaptureCaptureScreenshot>()},
        {"VelmoEngine.ScreenCapture::IsCaptureInProgress", corvan::vm::InternalCallOf<&ScreenCaptureIsCaptureInProgress>()},
    };
    RegisterInternalCalls(kCalls);
}
}  // namespace

bool InstallTextureBindings()
{
    // Only the function's address is handed over; no call is registered until the registrar runs.
    return AddInternalCallRegistrar(&RegisterTextureInternalCalls);
}

// The element size is fixed at 4 bytes, so 3 values copy 12 bytes. The template in the header
// checks this when compiling; a direct caller has to make sure that both the values and the
// element class fit.
ScriptingArrayPtr CopyToManagedArray(const void* values, size_t count, ScriptingClassPtr elementClass)
{
    ScriptingArrayPtr array = ScriptingArrayNew(elementClass, 4, int64_t(count));
    // A count of 0 gives an empty array without touching the values, which may then be null.
    if (array != nullptr && count != 0)
        std::memcpy(ScriptingArrayElementAddress(array, 0, 4), values, count * 4);
    return array;
}
