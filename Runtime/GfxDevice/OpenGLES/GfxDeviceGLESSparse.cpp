// Sparse textures: storage paged by the driver, tiles committed and uploaded one by one. Drivers
// without the extension (Mesa among them) refuse creation with a message and answer a 1 x 1 page.
#include <algorithm>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/GfxDevice/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/OpenGLES/SparseTexturesGLES.h"
#include "Runtime/GfxDevice/OpenGLES/TextureRecordGLES.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/Graphics/GfxFormat.h"

// Manages textures whose tiles get memory one at a time. CreateSparseTexture allocates the paged
// storage and keeps its size and page size in m_SparseTextures; UploadSparseTextureTile needs that
// entry and returns quietly without it. An upload turns the tile index into a texel rectangle with
// SparseTileRect, checks the data against it, commits the pages and then sends the texels, while
// null data releases the pages instead. ForgetSparseTexture drops the entry when the texture goes.
SparseTileRectGLES SparseTileRect(const SparseTextureGLES& texture, int tileX, int tileY, int mip)
{
    // The upload checks mip only after asking for the rectangle, so the shift is clamped here:
    // shifting an int by a negative count or by 32 and more is undefined.
    const int shift = std::clamp(mip, 0, 30);
    const int64_t mipWidth = std::max(1, texture.width >> shift), mipHeight = std::max(1, texture.height >> shift);
    // The products are 64-bit because a large tile index times the tile size can exceed an int.
    const int64_t x = int64_t(std::max(tileX, 0)) * texture.tileWidth, y = int64_t(std::max(tileY, 0)) * texture.tileHeight;
    if (tileX < 0 || tileY < 0 || x >= mipWidth || y >= mipHeight)
        return SparseTileRectGLES{0, 0, 0, 0};
    // Tiles at the right and top edges are cut to the mip. With 128 x 128 tiles on a 300 x 100
    // texture, tile (2, 0) starts at 256 and is 44 x 100; tile (3, 0) would start at 384 and comes
    // back empty.
    return SparseTileRectGLES{int32_t(x), int32_t(y), int32_t(std::min<int64_t>(texture.tileWidth, mipWidth - x)),
                              int32_t(std::min<int64_t>(texture.tileHeight, mipHeight - y))};
}

void GfxDeviceGLES::CreateSparseTexture(int32_t textureID, int width, int height, int format, int mipCount, int32_t& outTileWidth,
                                        int32_t& outTileHeight)
{
    // Set before any check, so each early return answers a 1 x 1 page.
    outTileWidth = outTileHeight = 1;
    // An old entry goes even if the new creation fails; tile uploads to that ID are then ignored.
    m_SparseTextures.erase(textureID);
    if (GraphicsCapsInstance().hasSparseTextures == 0)
    {
        VELMO_LOG_ERROR("Sparse textures are not supported by this device (no GL_ARB_sparse_texture or GL_EXT_sparse_texture)");
        return;
    }
    // The block size must not be 0, since UploadSparseTextureTile divides by it.
    if (width < 1 || height < 1 || mipCount < 1 || format <= 0 || format >= int(kGfxFormatCount) || GfxFormatBlockSize(uint32_t(format)) == 0)
    {
        VELMO_LOG_ERROR_FORMAT("Sparse texture %ix%i with %i mips of format %i cannot be created", width, height, mipCount, format);
        return;
    }
    TextureRecordGLES* record = GetOrCreateTextureRecord(textureID);
    if (record == nullptr)
        return;
    if (record->glName == 0)
        record->glName = m_GL.GenTextureName();
    record->target = GL_TEXTURE_2D;
    record->format = uint32_t(format);
    record->width = uint32_t(width);
    record->height = uint32_t(height);
    record->depth = 1;
    record->mipCount = uint32_t(mipCount);
    // The allocation is given a target rather than a name, so the texture has to be bound first.
    BindTextureUnit(record->glName, GL_TEXTURE_2D, 0, -1);
    SparseTextureGLES entry;
    entry.width = width;
    entry.height = height;
    entry.format = uint32_t(format);
    // On failure no entry is stored, which keeps later tile uploads away from this texture.
    if (!m_GL.AllocateSparseTexture(GL_TEXTURE_2D, entry.format, mipCount, width, height, entry.tileWidth, entry.tileHeight,
                                    entry.sparseLevels))
        return;
    // A page size of all ones means any size: tiles are then the whole texture.
    if (entry.tileWidth <= 0)
        entry.tileWidth = width;
    if (entry.tileHeight <= 0)
        entry.tileHeight = height;
    m_SparseTextures[textureID] = entry;
    outTileWidth = entry.tileWidth;
    outTileHeight = entry.tileHeight;
}

void GfxDeviceGLES::UploadSparseTextureTile(int32_t textureID, int tileX, int tileY, int mip, const void* data, int size, int rowBytes)
{
    const auto found = m_SparseTextures.find(textureID);
    const TextureRecordGLES* record = FindTextureRecord(textureID);
    if (found == m_SparseTextures.end() || record == nullptr)
        return;
    const SparseTextureGLES& entry = found->second;
    const SparseTileRectGLES rect = SparseTileRect(entry, tileX, tileY, mip);
    if (mip < 0 || mip >= int(record->mipCount) || rect.width == 0 || rect.height == 0)
    {
        VELMO_LOG_ERROR_FORMAT("Sparse texture tile (%i, %i) at mip %i is outside the texture", tileX, tileY, mip);
        return;
    }
    // Tiles are given whole rows: the bytes must cover every row of the rectangle.
    const bool compressed = IsCompressedGfxFormat(entry.format);
    // Bytes of one row without padding; for block formats a row is a row of blocks. With 4 x 4
    // blocks of 16 bytes, a 128 x 128 tile has 512 bytes a row and 32 rows.
    const uint64_t tight = compressed ? ComputeGfxImageSize(rect.width, 1, entry.format) : uint64_t(rect.width) * GfxFormatBlockSize(entry.format);
    const uint64_t rows = compressed ? ComputeGfxImageSize(rect.width, rect.height, entry.format) / std::max<uint64_t>(tight, 1) : uint64_t(rect.height);
    const uint64_t stride = rowBytes > 0 ? uint64_t(rowBytes) : tight;
    // The last row needs no padding: a 44 x 100 tile at 4 bytes a pixel with rows of 256 bytes
    // needs 99 * 256 + 176 = 25520 bytes. Block formats must be tightly packed, and other strides
    // must be whole pixels because GL counts the row length in pixels.
    if (data != nullptr && (stride < tight || (compressed && stride != tight) || uint64_t(size) < (rows - 1) * stride + tight ||
                            (!compressed && stride % GfxFormatBlockSize(entry.format) != 0)))
    {
        VELMO_LOG_ERROR_FORMAT("Sparse texture tile data of %i bytes (rows of %i) does not cover a %ix%i tile", size, rowBytes, rect.width,
                               rect.height);
        return;
    }
    BindTextureUnit(record->glName, GL_TEXTURE_2D, 0, -1);
    // Committing comes before the upload, as GL drops writes to uncommitted pages. Null data makes
    // the same call release the pages.
    if (mip < entry.sparseLevels)
        m_GL.CommitSparsePages(GL_TEXTURE_2D, mip, rect.x, rect.y, 0, rect.width, rect.height, 1, data != nullptr);
    if (data == nullptr)
        return;
    const bool rowLength = stride != tight;
    if (rowLength)
        m_GL.gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(stride / GfxFormatBlockSize(entry.format)));
    m_GL.UploadTextureRegion(record->glName, GL_TEXTURE_2D, entry.format, mip, rect.x, rect.y, 0, rect.width, rect.height, 1,
                             int(ComputeGfxImageSize(rect.width, rect.height, entry.format)), data);
    // The row length is context state, and left set it would skew every later upload.
    if (rowLength)
        m_GL.gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

void GfxDeviceGLES::ForgetSparseTexture(int32_t textureID)
{
    m_SparseTextures.erase(textureID);
}
