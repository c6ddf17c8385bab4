// The text form of an audio mixer (Content/Audio/<Name>.mixer) and the mixer assets made from it. One statement a
// line, '#' starting a comment:
//   group NAME [parent NAME]            a group; the first is the master, every other names an earlier one
//   snapshot NAME GROUP DB GROUP DB...   a snapshot: every group's volume in dB (-80 and below is silence)
//   start NAME                           the snapshot the mixer starts at (else the first)
//   expose NAME GROUP                    a parameter scripts may set by name: that group's volume
// Every group's pitch is 1. Errors name the file and line.
#pragma once
#include <string>
#include <vector>
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class AudioMixer;
class BuildSetWriter;
class ContentObjects;
class Object;

struct MixerText
{
    struct Group
    {
        std::string name;
        int parent = -1;
    };
    struct Snapshot
    {
        std::string name;
        std::vector<float> volumes;  // per group
    };
    std::vector<Group> groups;
    std::vector<Snapshot> snapshots;
    std::vector<std::pair<std::string, int>> exposed;  // name, group
    int start = 0;
};

// False with `error` ("SOURCE:LINE: what") on the first fault.
bool ParseMixerText(const std::string& text, const std::string& source, MixerText& out, std::string& error);

// Makes the mixer, its groups and snapshots into `file` of the set; content files name them "<path>" (the mixer),
// "<path>#<group>" and "<path>#<snapshot>".
AudioMixer* BuildMixerAssets(const MixerText& mixer, const std::string& name, const std::string& path, BuildSetWriter& writer, const std::string& file,
                             dynamic_array<Object*>& made, ContentObjects& objects);
// Reads and builds every "*.mixer" of contentFolder/Audio in name order; false (said on standard error) on the first
// fault.
bool BuildContentMixers(const std::string& contentFolder, BuildSetWriter& writer, const std::string& file, dynamic_array<Object*>& made,
                        ContentObjects& objects);
