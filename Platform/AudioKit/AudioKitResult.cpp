/*
 * Turns a result code into fixed English text. The strings are literals, so the caller neither
 * frees nor changes them.
 */
#include "Platform/AudioKit/AudioKitResult.h"

namespace AudioKit
{
// Takes a plain int, so a number that is no Result can be passed as well.
const char* ErrorString(int result)
{
    switch (result)
    {
        case kOk: return "No errors.";
        case kErrChannelAlloc: return "Error trying to allocate a channel.";
        case kErrFileBad: return "Error loading file.";
        case kErrFileCouldNotSeek: return "Media file could not be seeked.";
        // Code 22 is the ordinary end of a read; 21 below means needed data was cut short.
        case kErrFileEof: return "End of file reached.";
        case kErrFileEndOfData: return "End of file unexpectedly reached while trying to read essential data (truncated?).";
        case kErrFileNotFound: return "File not found.";
        case kErrFormat: return "Unsupported file or audio format.";
        // Memory_Initialize also returns this code, there meaning that kit blocks are still live.
        case kErrInitialized: return "Cannot call this command after System::init.";
        case kErrInvalidHandle: return "An invalid object handle was used.";
        case kErrInvalidParam: return "An invalid parameter was passed to this function.";
        case kErrPluginHandle: return "The unit has no plug-in state.";
        case kErrUnsupported: return "The requested operation is not supported.";
        case kErrPlugin: return "A plug-in callback failed.";
        case kErrMemory: return "Not enough memory or resources.";
        case kErrNotReady: return "Operation could not be performed because specified sound/DSP connection is not ready.";
        case kErrOutputInit: return "Error initializing output device.";
        case kErrUninitialized: return "This command failed because System::init was not called.";
        // Catches the gaps between codes too: 11, -1 and kResultCount (96) all end here.
        default: return "Unknown error.";
    }
}
}  // namespace AudioKit
