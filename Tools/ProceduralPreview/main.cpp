// velmo-procedural-preview <graph text> <output folder>: writes the graph's assembly ("<name>.sga") and one PNG per
// output ("<name>_<uid>.png", computed at the inputs' defaults) for whoever authors a graph as text.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/ImageConversion/ImageEncoding.h"
#include "Tools/ProceduralPreview/GraphText.h"
#include "Tools/ProceduralPreview/PreviewOutputs.h"

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: velmo-procedural-preview <graph text> <output folder>\n");
        return 2;
    }
    const std::string path = argv[1], folder = argv[2];
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        std::fprintf(stderr, "%s: cannot be read\n", path.c_str());
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SubstanceAssembly assembly;
    std::string error;
    if (!ParseSubstanceGraphText(text, assembly, error))
    {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
        return 1;
    }
    const size_t slash = path.find_last_of('/'), dot = path.find_last_of('.');
    const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1,
                                         dot == std::string::npos || (slash != std::string::npos && dot < slash) ? std::string::npos
                                                                                                                  : dot - (slash == std::string::npos ? 0 : slash + 1));
    const std::vector<uint8_t> bytes = WriteSubstanceAssembly(assembly);
    std::ofstream out(folder + "/" + name + ".sga", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out)
    {
        std::fprintf(stderr, "%s/%s.sga: cannot be written\n", folder.c_str(), name.c_str());
        return 1;
    }
    std::map<uint32_t, PreviewImage> images;
    if (!ComputePreviewOutputs(assembly, images, error))
    {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
        return 1;
    }
    for (auto& entry : images)
    {
        PreviewImage& image = entry.second;
        const std::string png = folder + "/" + name + "_" + std::to_string(entry.first) + ".png";
        ImageReference reference(int32_t(image.width), int32_t(image.height), int32_t(image.width * 4), 4, image.rgba.data());
        if (!EncodeImageToPNGFile(reference, core::string(png.c_str())))
        {
            std::fprintf(stderr, "%s: cannot be written\n", png.c_str());
            return 1;
        }
        std::printf("%s %ux%u\n", png.c_str(), image.width, image.height);
    }
    return 0;
}
