// velmo-media-writer: writes a test clip of colour bars and a 440/660 Hz tone.
//   velmo-media-writer OUT [--prores] [--mov] [--size WxH] [--fps N] [--frames N] [--no-audio] [--audio-tracks N] [--depth N]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include "Tools/MediaWriter/TestClipWriter.h"

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: velmo-media-writer OUT [--prores] [--mov] [--size WxH] [--fps N] [--frames N] "
                             "[--no-audio] [--audio-tracks N] [--depth N]\n");
        return 2;
    }
    MediaWriter::ClipSpec spec;
    for (int i = 2; i < argc; ++i)
    {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == "--prores")
            spec.codec = MediaWriter::VideoCodec::kProRes4444;
        else if (arg == "--mov")
            spec.quickTimeContainer = true;
        else if (arg == "--audio-tracks" && hasValue)
            spec.audioTrackCount = std::atoi(argv[++i]);
        else if (arg == "--no-audio")
            spec.withAudio = false;
        else if (arg == "--size" && hasValue && std::sscanf(argv[i + 1], "%dx%d", &spec.width, &spec.height) == 2)
            ++i;
        else if (arg == "--fps" && hasValue)
            spec.framesPerSecond = std::atoi(argv[++i]);
        else if (arg == "--frames" && hasValue)
            spec.frameCount = std::atoi(argv[++i]);
        else if (arg == "--depth" && hasValue)
            spec.declaredDepth = std::atoi(argv[++i]);
        else
        {
            std::fprintf(stderr, "velmo-media-writer: unknown argument %s\n", arg.c_str());
            return 2;
        }
    }
    if (spec.width <= 0 || spec.height <= 0 || spec.framesPerSecond <= 0 || spec.frameCount <= 0)
    {
        std::fprintf(stderr, "velmo-media-writer: size, fps and frames must be positive\n");
        return 2;
    }
    std::string error;
    if (!MediaWriter::WriteTestClip(argv[1], spec, &error))
    {
        std::fprintf(stderr, "velmo-media-writer: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
