#include "Tools/ProceduralPreview/PreviewOutputs.h"
#include <cstdlib>
#include "Platform/SubstanceKit/SubstanceKit.h"

namespace
{
struct Collected
{
    std::map<uint32_t, uint32_t> sourceOf;  // declared uid → graph output uid
    std::map<uint32_t, PreviewImage>* images;
};
Collected* s_Collecting = nullptr;

void* Allocate(size_t bytes, size_t) { return std::malloc(bytes == 0 ? 1 : bytes); }
void Release(void* memory) { std::free(memory); }

void OnOutput(SubstanceHandle*, uint32_t uid, void*, void* pixels, const SubstanceOutputDescriptor& d)
{
    PreviewImage& image = (*s_Collecting->images)[s_Collecting->sourceOf[uid]];
    image.width = d.width;
    image.height = d.height;
    const uint8_t* p = static_cast<const uint8_t*>(pixels);
    image.rgba.assign(p, p + size_t(d.width) * d.height * 4);
    std::free(pixels);
}

bool Check(int32_t code, const char* call, std::string& error)
{
    if (code != 0)
        error = std::string(call) + " failed with code " + std::to_string(code);
    return code == 0;
}
}

bool ComputePreviewOutputs(const SubstanceAssembly& assembly, std::map<uint32_t, PreviewImage>& images, std::string& error)
{
    images.clear();
    if (assembly.outputs.empty())
        return true;
    const std::vector<uint8_t> bytes = WriteSubstanceAssembly(assembly);
    SubstanceLinkerContext* linker = nullptr;
    SubstanceLinkerHandle* linking = nullptr;
    SubstanceContext* context = nullptr;
    SubstanceHandle* handle = nullptr;
    Collected collected{{}, &images};
    std::vector<uint32_t> declared;
    bool ok = Check(substanceLinkerContextInit(&linker, kSubstanceLinkerVersion, kSubstanceLinkerPlatform), "the linker context", error) &&
              Check(substanceLinkerHandleInit(&linking, linker), "the linker handle", error) &&
              Check(substanceLinkerHandlePushAssemblyMemory(linking, bytes.data(), uint32_t(bytes.size())), "the assembly push", error);
    for (size_t i = 0; ok && i < assembly.outputs.size(); ++i)
    {
        SubstanceChannelBlock block = {};
        for (uint32_t c = 0; c < 4; ++c)
            block.channels[c] = {assembly.outputs[i].uid, c, 0.0f, 1.0f};
        uint32_t uid = 0;
        ok = Check(substanceLinkerHandleSetOutputFormat(linking, &uid, kSubstancePixelRGBA8, 1, 2, block), "the output declaration", error) &&
             Check(substanceLinkerHandleSelectOutputs(linking, 1, uid), "the output selection", error);
        collected.sourceOf[uid] = assembly.outputs[i].uid;
        declared.push_back(uid);
    }
    const void* linked = nullptr;
    size_t size = 0;
    ok = ok && Check(substanceLinkerHandleLink(linking, &linked, &size), "the link", error) &&
         Check(substanceContextInit(&context, &Allocate, &Release), "the engine context", error) &&
         Check(substanceContextSetOutputCallback(context, &OnOutput), "the output callback", error) &&
         Check(substanceHandleInit(&handle, context, linked, size, nullptr), "the handle", error) &&
         Check(substanceHandlePushOutputs(handle, 2, declared.data(), uint32_t(declared.size()), nullptr), "the output request", error);
    if (ok)
    {
        s_Collecting = &collected;
        ok = Check(substanceHandleStart(handle, 0), "the computation", error);
        s_Collecting = nullptr;
    }
    if (handle != nullptr)
        substanceHandleRelease(handle);
    if (context != nullptr)
        substanceContextRelease(context);
    if (linking != nullptr)
        substanceLinkerHandleRelease(linking);
    if (linker != nullptr)
        substanceLinkerContextRelease(linker);
    return ok;
}
