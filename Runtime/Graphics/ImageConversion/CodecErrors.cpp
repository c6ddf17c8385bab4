/*
 * Sends fatal libpng and libjpeg errors to the engine log and then jumps, so the failing library
 * call never returns; callers must have set their recovery point with setjmp before reading or
 * decoding.
 */
#include "Runtime/Graphics/ImageConversion/CodecErrors.h"
#include "Runtime/Foundation/Logging/LogAssert.h"

void PngLogErrorAndJump(png_structp png, png_const_charp message)
{
    ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__, "PNG: %s", message);
    png_longjmp(png, 1);
}

void PngIgnoreWarning(png_structp, png_const_charp)
{
}

namespace
{
void JpegErrorExit(j_common_ptr info)
{
    char message[JMSG_LENGTH_MAX];
    info->err->format_message(info, message);
    ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__, "JPEG: %s", message);
    // The cast works because manager is the first member of JpegErrorBlock, so both share one
    // address.
    longjmp(reinterpret_cast<JpegErrorBlock*>(info->err)->jump, 1);
}

void JpegOutputMessage(j_common_ptr)
{
}
}  // namespace

jpeg_error_mgr* InitJpegErrorBlock(JpegErrorBlock& block)
{
    jpeg_error_mgr* manager = jpeg_std_error(&block.manager);
    manager->error_exit = &JpegErrorExit;
    manager->output_message = &JpegOutputMessage;
    return manager;
}
