// Decoders of compressed image files: a header read, then one decode into a pixel block in a
// requested format. A failure at any step leaves the decoder failed with size 0 and logs the
// library's message as an engine error.
#pragma once
#include <cstddef>
#include <cstdint>
#include "Runtime/Graphics/Image/TextureFormat.h"

// Reads up to size bytes; fewer than asked means the end of the data.
typedef size_t (*ImageReadFunction)(void* user, uint8_t* buffer, size_t size);

struct ImageReadStream
{
    void* user = nullptr;
    ImageReadFunction read = nullptr;
};

struct MemoryImageSource
{
    const uint8_t* data = nullptr;
    uint64_t remaining = 0;
};
size_t ReadImageBytesFromMemory(void* source, uint8_t* buffer, size_t size);

class ImageDecoder
{
public:
    virtual ~ImageDecoder() {}
    void Open(void* user, ImageReadFunction read);
    void OpenMemory(const uint8_t* data, size_t size);
    virtual void ReadHeader() = 0;
    // flip: the file's first row lands in the destination's last row.
    virtual void Decode(uint8_t* pixels, int32_t rowBytes, bool flip, TextureFormat format) = 0;

    bool Failed() const { return m_Failed; }
    uint32_t Width() const { return m_Width; }
    uint32_t Height() const { return m_Height; }

protected:
    void Fail()
    {
        m_Failed = true;
        m_Width = m_Height = 0;
    }

    bool m_Failed = false;
    uint32_t m_Width = 0;
    uint32_t m_Height = 0;
    ImageReadStream m_Stream;
    MemoryImageSource m_Memory;
};

class PngDecoder : public ImageDecoder
{
public:
    ~PngDecoder() override;
    void ReadHeader() override;
    // Formats 4, 5 and 14.
    void Decode(uint8_t* pixels, int32_t rowBytes, bool flip, TextureFormat format) override;

private:
    void Release();
    void* m_Read = nullptr;  // png_structp
    void* m_Info = nullptr;  // png_infop
};

class JpegDecoder : public ImageDecoder
{
public:
    ~JpegDecoder() override;
    void ReadHeader() override;
    // Formats 3, 4, 5, 8 and 14; a JPEG decoder decodes once.
    void Decode(uint8_t* pixels, int32_t rowBytes, bool flip, TextureFormat format) override;

private:
    void Release();
    struct State;
    State* m_State = nullptr;
};

// Images above this size on either axis are refused from the header, before anything is allocated.
enum { kMaxDecodedImageDimension = 16384 };
