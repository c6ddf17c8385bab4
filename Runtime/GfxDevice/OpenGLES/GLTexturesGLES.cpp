// Texture objects: storage for a graphics format, uploads of levels and regions, copies, sampling
// state on a texture or a sampler object, sparse and buffer textures. A bind made to do the work is
// undone before returning so the unit's shadow stays what the device set.
#include <algorithm>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/GfxDevice/OpenGLES/GLInterfaceGLES.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/Graphics/GfxFormat.h"

namespace
{
// Texture dimensions of the translation tables: 2 2D, 3 3D, 4 cube, 5 2D array, 6 cube array.
enum { kDim2D = 2, kDim3D = 3, kDimCube = 4, kDim2DArray = 5, kDimCubeArray = 6 };
// The dimensions whose storage and uploads use the 3D entry points; for the two array kinds the
// third size counts layers, not depth.
bool IsVolumeDimension(int32_t d) { return d == kDim3D || d == kDim2DArray || d == kDimCubeArray; }
// Array dimensions address a slice through the z offset of an upload, unlike a 3D texture.
bool IsArrayDimension(int32_t d) { return d == kDim2DArray || d == kDimCubeArray; }

// The largest block dimension of a format (1 for formats that are not block-compressed).
int32_t FormatBlockSize(uint32_t format)
{
    // For a block of 4x4x1 the result is 4. Taking the largest side means the level count in
    // AllocateTexture is cut for the side that runs out of whole blocks first.
    const GfxFormatInfo& info = GetGfxFormatInfo(format);
    if ((info.flags & kGfxFormatCompressed) == 0)
        return 1;
    return std::max<int32_t>({1, info.blockWidth, info.blockHeight, info.blockDepth});
}

// Binds name to target on the active unit and binds the unit's previous texture back on leaving.
class ScopedTextureBind
{
public:
    // The previous pair comes in by value because BindTexture overwrites the unit's shadow at
    // once; read afterwards, it would already name the new texture.
    ScopedTextureBind(GLInterfaceGLES& gl, uint32_t name, GLenum target, uint32_t previous, GLenum previousTarget)
        : m_GL(gl), m_Previous(previous), m_PreviousTarget(previousTarget)
    {
        m_GL.BindTexture(name, target);
    }
    // Runs on every way out of the enclosing method, early returns included. It binds on whichever
    // unit is active at that moment, so the method must not change the active unit while this
    // object lives.
    ~ScopedTextureBind() { m_GL.BindTexture(m_Previous, m_PreviousTarget); }

private:
    GLInterfaceGLES& m_GL;
    uint32_t m_Previous;
    GLenum m_PreviousTarget;
};
}  // namespace

// The unit shadow is private; the scoped bind takes the previous pair from here.
#define VELMO_SCOPED_TEXTURE_BIND(name, target)                                                         \
    if (m_ActiveUnit >= kGLMaxTextureUnits)                                                             \
        ActiveTextureUnit(0);                                                                           \
    ScopedTextureBind scopedBind(*this, name, target, m_UnitTexture[m_ActiveUnit],                      \
                                 m_UnitTarget[m_ActiveUnit] != 0 ? m_UnitTarget[m_ActiveUnit] : target)

// Only reserves a name. The texture gets its type from the target of its first bind, which happens
// in AllocateTexture or an upload.
uint32_t GLInterfaceGLES::GenTextureName()
{
    GLuint name = 0;
    gl.glGenTextures(1, &name);
    return name;
}

// The usable level count that AllocateTexture returns is not passed on, so a caller that needs it
// has to generate the name and allocate in two steps.
uint32_t GLInterfaceGLES::CreateTexture(GLenum target, uint32_t format, int mipCount, int width, int height, int depth)
{
    const uint32_t name = GenTextureName();
    AllocateTexture(name, target, format, mipCount, width, height, depth);
    return name;
}

// Gives the texture its storage and returns how many levels can be used, which may be fewer than
// mipCount. Contents stay undefined until an upload. A name that already has immutable storage
// keeps it.
int GLInterfaceGLES::AllocateTexture(uint32_t name, GLenum target, uint32_t format, int mipCount, int width, int height, int depth)
{
    const GraphicsCaps& caps = GraphicsCapsInstance();
    const int32_t dimension = TranslationTablesGLES::GetTextureDimension(target);
    const GLFormatDescGLES& row = m_Tables.GetFormatDesc(format);
    const bool compressed = IsCompressedGfxFormat(format);

    int levels = mipCount;
    if (mipCount >= 2)
    {
        // Levels smaller than one block are dropped from the chain. When a block itself has 3
        // mips, a chain of 9 becomes 9 - 3 + 1 = 7, and a chain of 2 becomes 1 because it is
        // shorter than the block's own. Textures with fewer than two levels skip this.
        const int32_t b = FormatBlockSize(format);
        const int32_t blockMips = CalcMipCount(b, b, b);
        levels = mipCount < blockMips ? 1 : mipCount - blockMips + 1;
    }
    // With hasTextureMaxLevel2 the storage gets the full chain, though sampling is still limited
    // to the usable levels and the return value does not change.
    const int storageLevels = caps.gles.hasTextureMaxLevel2 ? mipCount : levels;

    // When the unit has no recorded target yet, the macro passes the new target as the previous
    // one, so the bind on leaving has a valid target to work with.
    VELMO_SCOPED_TEXTURE_BIND(name, target);
    // An alpha-only format stored in the red channel (ES 3) samples as (0, 0, 0, a) through its swizzle, as the
    // unsized alpha format of ES 2 does.
    if (caps.gles.hasTextureSwizzle && IsAlphaOnlyGfxFormat(format) && row.format == GL_RED)
    {
        const GfxFormatInfo& info = GetGfxFormatInfo(format);
        SetTextureSwizzle(target, int(info.swizzle[0]), int(info.swizzle[1]), int(info.swizzle[2]), int(info.swizzle[3]));
    }
    if (caps.gles.hasTextureStorage && gl.glGetTexParameteriv != nullptr)
    {
        GLint immutable = 0;
        // Immutable storage cannot be specified a second time; GL would raise an error. The
        // swizzle above is set before this test, so it reaches such textures too.
        gl.glGetTexParameteriv(target, GL_TEXTURE_IMMUTABLE_FORMAT, &immutable);
        if (immutable == 1)
            return levels;
    }

    // GL's default minification filter expects mipmaps and would make a texture with a single
    // level incomplete, so that case gets a filter without them.
    gl.glTexParameteri(target, GL_TEXTURE_MIN_FILTER, mipCount < 2 ? GL_NEAREST : GL_NEAREST_MIPMAP_NEAREST);
    gl.glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    if (caps.gles.hasTextureBaseLevel)
        gl.glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, 0);
    // The limit is an index, not a count: 7 usable levels give 6. It keeps the sampler away from
    // levels that are never filled.
    if (caps.hasTextureMaxLevel)
        gl.glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, levels - 1);

    // One call reserves all levels, and for a cube all six faces as well, which is why a cube
    // takes the 2D branch. From then on the sizes and the format are fixed and only sub-image
    // uploads are allowed.
    if ((row.flags & kGLFormatImmutableStorage) != 0 && gl.glTexStorage2D != nullptr)
    {
        if (IsVolumeDimension(dimension))
            gl.glTexStorage3D(target, storageLevels, row.internalFormat, width, height, depth);
        else
            gl.glTexStorage2D(target, storageLevels, row.internalFormat, width, height);
        return levels;
    }

    // In the order of GL's consecutive face constants, the same order UploadTexture relies on when
    // it adds a face index to the first one.
    const GLenum faces[6] = {GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_NEGATIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_Y,
                             GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, GL_TEXTURE_CUBE_MAP_POSITIVE_Z, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z};
    const int faceCount = dimension == kDimCube ? 6 : 1;
    if (compressed)
    {
        if (dimension == kDim2D || dimension == kDimCube)
            for (int i = 0; i < faceCount; ++i)
                gl.glCompressedTexImage2D(dimension == kDimCube ? faces[i] : target, 0, row.internalFormat, width, height, 0, 0, nullptr);
        else if (IsVolumeDimension(dimension) && gl.glCompressedTexImage3D != nullptr)
            gl.glCompressedTexImage3D(target, 0, row.internalFormat, width, height, depth, 0, 0, nullptr);
    }
    else
    {
        // ES 2.0 takes the unsized format as the internal format.
        const GLint internalFormat = static_cast<GLint>(m_Level == kGLES20 ? row.format : row.internalFormat);
        if (dimension == kDim2D || dimension == kDimCube)
            for (int i = 0; i < faceCount; ++i)
                gl.glTexImage2D(dimension == kDimCube ? faces[i] : target, 0, internalFormat, width, height, 0, row.format, row.type, nullptr);
        else if (IsVolumeDimension(dimension) && gl.glTexImage3D != nullptr)
            gl.glTexImage3D(target, 0, internalFormat, width, height, depth, 0, row.format, row.type, nullptr);
        // Only level 0 has been specified so far. Generating mipmaps makes GL allocate the smaller
        // levels, which makes the chain complete before any data arrives.
        if (mipCount > 1 && dimension >= kDim2D && dimension <= kDimCubeArray)
            gl.glGenerateMipmap(target);
    }
    return levels;
}

// Fills one whole level of a face, a slice or a volume. imageSize matters only for compressed
// data; for other formats GL works out the byte count from the sizes, the format and the unpack
// alignment.
void GLInterfaceGLES::UploadTexture(uint32_t name, GLenum target, int faceOrSlice, uint32_t format, int level, int width,
                                    int height, int depth, int imageSize, const void* data)
{
    const int32_t dimension = TranslationTablesGLES::GetTextureDimension(target);
    const GLFormatDescGLES& row = m_Tables.GetFormatDesc(format);
    const bool compressed = IsCompressedGfxFormat(format);
    const bool hasStorage = (row.flags & kGLFormatImmutableStorage) != 0;
    // The six face constants are consecutive, so face 3 gives GL_TEXTURE_CUBE_MAP_NEGATIVE_Y. For
    // other dimensions faceOrSlice is not part of the target.
    const GLenum imageTarget = dimension == kDimCube ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(faceOrSlice) : target;
    // ES 2.0 wants the internal format to equal the unsized format, but a compressed format has
    // only its internal format to go by.
    const GLint internalFormat = static_cast<GLint>(m_Level == kGLES20 && !compressed ? row.format : row.internalFormat);

    VELMO_SCOPED_TEXTURE_BIND(name, target);
    if (compressed)
    {
        // Arrays are written in place from layer faceOrSlice on, with depth as the number of
        // layers, so the level must already have storage.
        if (IsArrayDimension(dimension))
            gl.glCompressedTexSubImage3D(target, level, 0, 0, faceOrSlice, width, height, depth, row.internalFormat, imageSize, data);
        else if (hasStorage)
            gl.glCompressedTexSubImage2D(imageTarget, level, 0, 0, width, height, row.internalFormat, imageSize, data);
        else
            gl.glCompressedTexImage2D(imageTarget, level, row.internalFormat, width, height, 0, imageSize, data);
        return;
    }
    // The same choice between sub-image and full image as for compressed data, driven by the
    // format's storage flag and not by asking GL about the texture.
    if (IsArrayDimension(dimension))
        gl.glTexSubImage3D(target, level, 0, 0, faceOrSlice, width, height, depth, row.format, row.type, data);
    else if (dimension == kDim3D)
    {
        if (hasStorage)
            gl.glTexSubImage3D(target, level, 0, 0, 0, width, height, depth, row.format, row.type, data);
        else
            gl.glTexImage3D(target, level, internalFormat, width, height, depth, 0, row.format, row.type, data);
    }
    else if (hasStorage)
        gl.glTexSubImage2D(imageTarget, level, 0, 0, width, height, row.format, row.type, data);
    else
        gl.glTexImage2D(imageTarget, level, internalFormat, width, height, 0, row.format, row.type, data);
}

// Overwrites part of a level that already has storage. z and depth are used only for an
// uncompressed 3D texture, and imageSize only for a compressed format, where GL also wants x and y
// on block boundaries.
void GLInterfaceGLES::UploadTextureRegion(uint32_t name, GLenum target, uint32_t format, int level, int x, int y, int z,
                                          int width, int height, int depth, int imageSize, const void* data)
{
    const GLFormatDescGLES& row = m_Tables.GetFormatDesc(format);
    VELMO_SCOPED_TEXTURE_BIND(name, target);
    if (IsCompressedGfxFormat(format))
        gl.glCompressedTexSubImage2D(target, level, x, y, width, height, row.internalFormat, imageSize, data);
    else if (TranslationTablesGLES::GetTextureDimension(target) == kDim3D)
        gl.glTexSubImage3D(target, level, x, y, z, width, height, depth, row.format, row.type, data);
    else
        gl.glTexSubImage2D(target, level, x, y, width, height, row.format, row.type, data);
}

// Copies between textures by name, so no unit binding changes. Does nothing without copy support,
// and callers have to check copyTextureSupport themselves if they need another route.
void GLInterfaceGLES::CopyImageSubData(uint32_t srcName, GLenum srcTarget, int srcFace, int srcLevel, int srcX, int srcY,
                                       int srcZ, uint32_t dstName, GLenum dstTarget, int dstLevel, int dstX, int dstY,
                                       int dstZOrFace, int width, int height, int depth, int mipCount, int layerCount)
{
    if (GraphicsCapsInstance().copyTextureSupport == 0 || layerCount < 1 || gl.glCopyImageSubData == nullptr)
        return;
    const bool src3D = srcTarget == GL_TEXTURE_3D;
    const bool dst3D = dstTarget == GL_TEXTURE_3D;
    // Each layer is copied with its whole mip range. The third source coordinate is a depth
    // position for a 3D texture and a face or layer otherwise; both advance by one per layer.
    for (int i = 0; i < layerCount; ++i)
        for (int j = 0; j < mipCount; ++j)
            gl.glCopyImageSubData(srcName, srcTarget, srcLevel + j, srcX, srcY, (src3D ? srcZ : srcFace) + i,
                                  dstName, dstTarget, dstLevel + j, dstX, dstY, dstZOrFace + i,
                                  std::max(1, width >> j), std::max(1, height >> j), dst3D ? std::max(1, depth >> j) : depth);
}

void GLInterfaceGLES::GenerateMipmaps(uint32_t name, GLenum target)
{
    VELMO_SCOPED_TEXTURE_BIND(name, target);
    gl.glGenerateMipmap(target);
}

// Works on the texture already bound to target; nothing is bound here. The tile size is written
// out even on failure, sparseLevels only on success.
bool GLInterfaceGLES::AllocateSparseTexture(GLenum target, uint32_t format, int mipCount, int width, int height,
                                            int& tileWidth, int& tileHeight, int& sparseLevels)
{
    const GLFormatDescGLES& row = m_Tables.GetFormatDesc(format);
    // If the query is unavailable the tile size stays 0, which the test below refuses, so the call
    // ends with the error and false.
    GLint tile[2] = {0, 0};
    if (gl.glGetInternalformativ != nullptr)
    {
        gl.glGetInternalformativ(target, row.internalFormat, GL_VIRTUAL_PAGE_SIZE_X_EXT, 1, &tile[0]);
        gl.glGetInternalformativ(target, row.internalFormat, GL_VIRTUAL_PAGE_SIZE_Y_EXT, 1, &tile[1]);
    }
    tileWidth = tile[0];
    tileHeight = tile[1];
    // A tile size of 0 fits no size at all; all ones means "any".
    auto fits = [](int size, GLint t) { return t == -1 || (t != 0 && size % t == 0); };
    // With a tile of 128, a width of 512 fits, while 300 leaves a remainder of 44 and is refused.
    if (!fits(width, tile[0]) || !fits(height, tile[1]))
    {
        VELMO_LOG_ERROR_FORMAT(
            "Sparse textures on OpenGL must be multiple of tile size. Tile size for this format is %ix%i; trying to create texture of size %ix%i",
            tileWidth, tileHeight, width, height);
        return false;
    }
    if (gl.glTexStorage2D == nullptr)
        return false;
    // Must come before the storage call, since GL does not let an immutable texture turn sparse.
    gl.glTexParameteri(target, GL_TEXTURE_SPARSE_EXT, GL_TRUE);
    gl.glTexStorage2D(target, mipCount, row.internalFormat, width, height);
    GLint levels = 0;
    gl.glGetTexParameteriv(target, GL_NUM_SPARSE_LEVELS_EXT, &levels);
    sparseLevels = levels;
    // Levels from this index on are too small for whole tiles and share one mip tail, which GL
    // commits as a unit. For a 1024 wide texture with 11 levels, 4 of them sparse, one commit at
    // level 4 with width 1024 >> 4 = 64 backs levels 4 to 10.
    if (levels < mipCount)
        CommitSparsePages(target, levels, 0, 0, 0, std::max(1, width >> levels), std::max(1, height >> levels), 1, true);
    return true;
}

// Also acts on the bound texture. Committing gives the region memory and false takes it away
// again, after which its contents are lost.
void GLInterfaceGLES::CommitSparsePages(GLenum target, int level, int x, int y, int z, int width, int height, int depth, bool commit)
{
    if (gl.glTexPageCommitment != nullptr)
        gl.glTexPageCommitment(target, level, x, y, z, width, height, depth, commit ? GL_TRUE : GL_FALSE);
}

// The texture holds no texels of its own: it reads the buffer's storage through the format, so
// later writes to the buffer show up in it.
void GLInterfaceGLES::SetTextureBuffer(uint32_t name, uint32_t format, uint32_t buffer)
{
    if (gl.glTexBuffer == nullptr)
        return;
    VELMO_SCOPED_TEXTURE_BIND(name, GL_TEXTURE_BUFFER);
    gl.glTexBuffer(GL_TEXTURE_BUFFER, m_Tables.GetFormatDesc(format).internalFormat, buffer);
}

// Sets state on whichever texture is bound to target on the active unit, so the caller binds it
// first. Parameters the context does not know are left out, as GL would answer them with an error.
void GLInterfaceGLES::ApplySamplerSettings(GLenum target, const GLSamplerSettings& s, int srgbDecode)
{
    const GraphicsCaps& caps = GraphicsCapsInstance();
    gl.glTexParameteri(target, GL_TEXTURE_WRAP_S, TranslationTablesGLES::WrapMode(s.wrapU, caps.hasMirrorOnce));
    gl.glTexParameteri(target, GL_TEXTURE_WRAP_T, TranslationTablesGLES::WrapMode(s.wrapV, caps.hasMirrorOnce));
    if (caps.has3DTextures)
        gl.glTexParameteri(target, GL_TEXTURE_WRAP_R, TranslationTablesGLES::WrapMode(s.wrapW, caps.hasMirrorOnce));
    gl.glTexParameteri(target, GL_TEXTURE_MAG_FILTER, TranslationTablesGLES::MagFilter(s.filter));
    gl.glTexParameteri(target, GL_TEXTURE_MIN_FILTER, TranslationTablesGLES::MinFilter(s.filter, s.hasMipmaps));
    // Zero or less leaves the texture's current value alone. Larger requests are cut to the device
    // limit: 16 on a device that allows 8 becomes 8.
    if (s.anisotropy > 0 && caps.hasAnisoFilter)
        gl.glTexParameteri(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(s.anisotropy, caps.maxAnisotropy));
    if (caps.hasTextureLodBias)
        gl.glTexParameterf(target, GL_TEXTURE_LOD_BIAS, s.mipBias);
    if (caps.hasShadowSamplers)
    {
        // Mode 1 samples plain depth, mode 0 compares with less-or-equal, and any other value
        // keeps what the texture had.
        if (s.compareMode == 1)
            gl.glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_NONE);
        else if (s.compareMode == 0)
        {
            gl.glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            gl.glTexParameteri(target, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        }
    }
    if (caps.gles.hasSRGBDecode)
        gl.glTexParameteri(target, GL_TEXTURE_SRGB_DECODE_EXT, TranslationTablesGLES::SRGBDecode(srgbDecode));
}

void GLInterfaceGLES::SwizzleUploadedChannels(uint32_t name, GLenum target, uint32_t format)
{
    // Where swizzles exist the BGR and BGRA formats are stored as RGB and RGBA (the tables' choice), so uploaded
    // bytes land with blue in the red channel: the format's swizzle puts them back. Render targets are written
    // through the same storage and need none.
    const GLFormatDescGLES& row = m_Tables.GetFormatDesc(format);
    const GfxFormatInfo& info = GetGfxFormatInfo(format);
    // A swizzle that starts with 2 takes red from the third stored channel, which marks the BGR
    // family. The storage format is checked too, because data stored in its true order must not be
    // swapped a second time.
    if (!GraphicsCapsInstance().gles.hasTextureSwizzle || info.swizzle[0] != 2 || (row.format != GL_RGB && row.format != GL_RGBA))
        return;
    VELMO_SCOPED_TEXTURE_BIND(name, target);
    SetTextureSwizzle(target, int(info.swizzle[0]), int(info.swizzle[1]), int(info.swizzle[2]), int(info.swizzle[3]));
}

// Each argument names the source for one output channel, in the numbering SwizzleSource expects.
// It changes the texture bound to target, so callers hold a scoped bind around it.
void GLInterfaceGLES::SetTextureSwizzle(GLenum target, int r, int g, int b, int a)
{
    gl.glTexParameteri(target, GL_TEXTURE_SWIZZLE_R, TranslationTablesGLES::SwizzleSource(r));
    gl.glTexParameteri(target, GL_TEXTURE_SWIZZLE_G, TranslationTablesGLES::SwizzleSource(g));
    gl.glTexParameteri(target, GL_TEXTURE_SWIZZLE_B, TranslationTablesGLES::SwizzleSource(b));
    gl.glTexParameteri(target, GL_TEXTURE_SWIZZLE_A, TranslationTablesGLES::SwizzleSource(a));
}

// Returns 0 where sampler objects do not exist. Binding sampler 0 to a unit makes GL use the
// texture's own sampling state.
uint32_t GLInterfaceGLES::CreateSamplerObject(int filter, int wrapU, int wrapV, int wrapW, int anisotropy)
{
    if (gl.glGenSamplers == nullptr)
        return 0;
    const GraphicsCaps& caps = GraphicsCapsInstance();
    GLuint sampler = 0;
    gl.glGenSamplers(1, &sampler);
    gl.glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, TranslationTablesGLES::WrapMode(wrapU, caps.hasMirrorOnce));
    gl.glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, TranslationTablesGLES::WrapMode(wrapV, caps.hasMirrorOnce));
    if (caps.has3DTextures)
        gl.glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, TranslationTablesGLES::WrapMode(wrapW, caps.hasMirrorOnce));
    gl.glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, TranslationTablesGLES::MagFilter(filter));
    // The minification filter is chosen as for a texture without mipmaps, so sampling through this
    // object stays on the base level.
    gl.glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, TranslationTablesGLES::MinFilter(filter, false));
    if (anisotropy > 0 && caps.hasAnisoFilter)
        gl.glSamplerParameteri(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(anisotropy, caps.maxAnisotropy));
    return sampler;
}

void GLInterfaceGLES::DeleteSamplerObject(uint32_t& name)
{
    // The caller's name is invalidated even when there was nothing to delete, so a repeated call
    // is harmless.
    if (name != 0 && name != kInvalidGLName && gl.glDeleteSamplers != nullptr)
        gl.glDeleteSamplers(1, &name);
    name = kInvalidGLName;
}

GLenum GLInterfaceGLES::GetTextureTargetOfName(int32_t dimension, uint32_t)
{
    // No dimension has more than one candidate target here, so the name is never asked about.
    return TranslationTablesGLES::GetTextureTarget(dimension);
}
