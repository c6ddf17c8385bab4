// The bytes a gzip stream holds, for tests that read what was uploaded; empty when the stream is broken.
#pragma once
#include <string>
#include <zlib.h>

inline std::string GunzipText(const std::string& compressed)
{
    z_stream stream{};
    if (inflateInit2(&stream, 31) != Z_OK)
        return std::string();
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    std::string out;
    char buffer[4096];
    int result = Z_OK;
    while (result == Z_OK)
    {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof(buffer);
        result = inflate(&stream, Z_NO_FLUSH);
        out.append(buffer, sizeof(buffer) - stream.avail_out);
    }
    inflateEnd(&stream);
    return result == Z_STREAM_END ? out : std::string();
}
