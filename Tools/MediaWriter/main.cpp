// velmo-media-writer: writes a test clip of colour bars and a tone on each audio channel (440 Hz, 660 Hz, ...).
//   velmo-media-writer OUT [--prores] [--mov] [--size WxH] [--fps N] [--frames N] [--no-audio] [--audio-tracks N] [--audio-channels N] [--depth N]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include "Tools/MediaWriter/TestClipWriter.h"

int main(int argc, char** argv)
{
    // An option where the output path belongs (e.g. "--help") would otherwise be taken as a file to write.
    if (argc < 2 || argv[1][0] == '-')
    {
        std::fprintf(stderr, "usage: velmo-media-writer OUT [--prores] [--mov] [--size WxH] [--fps N] [--frames N] "
                             "[--no-audio] [--audio-tracks N] [--audio-channels N] [--depth N]\n");
        return 2;
    }
    MediaWriter::ClipOptions options;
    for (int i = 2; i < argc; ++i)
    {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == "--prores")
            options.codec = MediaWriter::VideoCodec::kProRes4444;
        else if (arg == "--mov")
            options.quickTimeContainer = true;
        else if (arg == "--audio-tracks" && hasValue)
            options.audioTrackCount = std::atoi(argv[++i]);
        else if (arg == "--audio-channels" && hasValue)
            options.audioChannels = std::atoi(argv[++i]);
        else if (arg == "--no-audio")
            options.withAudio = false;
        else if (arg == "--size" && hasValue && std::sscanf(argv[i + 1], "%dx%d", &options.width, &options.height) == 2)
            ++i;
        else if (arg == "--fps" && hasValue)
            options.framesPerSecond = std::atoi(argv[++i]);
        else if (arg == "--frames" && hasValue)
            options.frameCount = std::atoi(argv[++i]);
        else if (arg == "--depth" && hasValue)
            options.declaredDepth = std::atoi(argv[++i]);
        else
        {
            std::fprintf(stderr, "velmo-media-writer: unknown argument %s\n", arg.c_str());
            return 2;
        }
    }
    if (options.width <= 0 || options.height <= 0 || options.framesPerSecond <= 0 || options.frameCount <= 0)
    {
        std::fprintf(stderr, "velmo-media-writer: size, fps and frames must be positive\n");
        return 2;
    }
    std::string error;
    if (!MediaWriter::WriteTestClip(argv[1], options, &error))
    {
        std::fprintf(stderr, "velmo-media-writer: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
