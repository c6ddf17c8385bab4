// FFmpeg's libraries, opened when the first container is opened rather than mapped at process start: a run that plays
// no clip (most of them) never pays for mapping and relocating them and the hundred libraries they bring along.
// Every call the layer makes goes through one table of pointers resolved by dlsym once; the pointers take their
// types from FFmpeg's own headers, so a changed signature still fails the build.
#pragma once
#include <string>
#include <vector>
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace MediaKit
{
#define VELMO_MEDIA_CALLS(X)                                                                                     \
    X(av_dict_get) X(av_frame_alloc) X(av_frame_free) X(av_frame_unref) X(av_free) X(av_freep)                  \
    X(av_log_set_level) X(av_malloc) X(av_packet_alloc) X(av_packet_free) X(av_packet_unref) X(av_read_frame)   \
    X(av_seek_frame) X(av_strerror) X(avcodec_alloc_context3) X(avcodec_find_decoder) X(avcodec_flush_buffers)  \
    X(avcodec_free_context) X(avcodec_open2) X(avcodec_parameters_to_context) X(avcodec_receive_frame)          \
    X(avcodec_send_packet) X(avformat_alloc_context) X(avformat_close_input) X(avformat_find_stream_info)       \
    X(avformat_free_context) X(avformat_open_input) X(avio_alloc_context) X(avio_context_free)                  \
    X(swr_alloc_set_opts2) X(swr_convert) X(swr_free) X(swr_init) X(sws_freeContext) X(sws_getCachedContext)    \
    X(sws_scale)

struct MediaLibraryCalls
{
#define VELMO_MEDIA_CALL_POINTER(name) decltype(&::name) name = nullptr;
    VELMO_MEDIA_CALLS(VELMO_MEDIA_CALL_POINTER)
#undef VELMO_MEDIA_CALL_POINTER
};

// Opens the libraries and resolves every call on first use; later calls return the same table. Null, with `error`
// naming the library or call that is missing, when they cannot be loaded (a later call tries again).
const MediaLibraryCalls* LoadMediaLibraries(std::string* error);

// True once a table has been handed out.
bool MediaLibrariesLoaded();

// The loaded table. Only for code that holds a container opened through it, so the load has succeeded.
const MediaLibraryCalls& MediaCalls();

// Test hook: the file names to open instead of Debian's, tried afresh on every load while set (the real table, once
// loaded, is kept for later); an empty list restores Debian's names.
void SetMediaLibraryNamesForTesting(std::vector<std::string> names);
}  // namespace MediaKit
