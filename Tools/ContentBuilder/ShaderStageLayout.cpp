#include "Tools/ContentBuilder/ShaderStageLayout.h"
#include "Runtime/GfxDevice/ExtractIfdefBlocks.h"

namespace
{
// The stage names in the order the GLSL back end takes the blocks out.
const char* const kStageNames[] = {"VERTEX", "FRAGMENT", "GEOMETRY", "DOMAIN", "HULL"};

std::string ToStd(const core::string& text)
{
    return std::string(text.c_str(), text.size());
}
}  // namespace

bool GlslTextHoldsCode(const std::string& text)
{
    size_t p = 0;
    while (p < text.size())
    {
        const char c = text[p];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f')
            ++p;
        else if (text.compare(p, 2, "//") == 0)
        {
            const size_t end = text.find('\n', p);
            p = end == std::string::npos ? text.size() : end + 1;
        }
        else if (text.compare(p, 2, "/*") == 0)
        {
            const size_t end = text.find("*/", p + 2);
            p = end == std::string::npos ? text.size() : end + 2;
        }
        else
            return true;
    }
    return false;
}

namespace
{
// The block's text (which begins with the rest of its "#ifdef" line) with the shared text after its version line,
// or after that first line when it has none.
std::string WithSharedText(const std::string& block, const std::string& shared)
{
    const size_t version = block.find("#version");
    const size_t lineEnd = block.find('\n', version != std::string::npos ? version : 0);
    const size_t at = lineEnd == std::string::npos ? block.size() : lineEnd + 1;
    std::string text = block.substr(0, at);
    if (!text.empty() && text.back() != '\n')
        text += '\n';
    text += shared;
    if (!shared.empty() && shared.back() != '\n')
        text += '\n';
    return text + block.substr(at);
}
}  // namespace

std::string MoveSharedTextIntoStages(const std::string& source)
{
    core::string rest(source.c_str(), source.size(), kMemTempAlloc);
    std::string blocks[5];
    bool anyBlock = false;
    for (int i = 0; i < 5; ++i)
    {
        core::string remainder(kMemTempAlloc);
        blocks[i] = ToStd(ExtractIfdefBlocks(kStageNames[i], rest, &remainder));
        anyBlock = anyBlock || remainder.size() != rest.size();
        rest = remainder;
    }
    const std::string shared = ToStd(rest);
    if (!anyBlock || !GlslTextHoldsCode(shared) || shared.find("#version") != std::string::npos)
        return source;
    // A stage directive left outside opens a block without its end: the source stays as it is.
    for (const char* name : kStageNames)
        if (shared.find(std::string("#ifdef ") + name) != std::string::npos)
            return source;
    std::string out;
    for (int i = 0; i < 5; ++i)
        if (!blocks[i].empty())
            out += std::string("#ifdef ") + kStageNames[i] + WithSharedText(blocks[i], shared) + "#endif\n";
    return out;
}
