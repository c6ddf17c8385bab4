// The libpng and libjpeg error hooks shared by the decoders and encoders: the library's message
// becomes an engine error, then control jumps back to the caller's recovery point.
#pragma once
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <png.h>

void PngLogErrorAndJump(png_structp png, png_const_charp message);
void PngIgnoreWarning(png_structp png, png_const_charp message);

// The library's error manager followed by the jump buffer its error exit jumps to.
struct JpegErrorBlock
{
    jpeg_error_mgr manager;
    jmp_buf jump;
};
// Installs the standard manager with the logging error exit and a silent message output.
jpeg_error_mgr* InitJpegErrorBlock(JpegErrorBlock& block);
