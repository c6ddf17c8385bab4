// Which lines a variant's preprocessor keeps: its own #defines decide #ifdef, #ifndef, #if and #elif on defined(),
// !, && and ||; the compiler's names and any other condition leave the lines "maybe".
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Tools/ContentBuilder/GlslLiveLines.h"

namespace
{
// One letter per line: y kept, n left out, m maybe.
std::string LiveOf(const std::string& text)
{
    std::vector<std::string> lines;
    size_t at = 0;
    for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', at))
    {
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    lines.push_back(text.substr(at));
    std::string out;
    for (GlslLineLive live : GlslLiveLines(lines))
        out += live == GlslLineLive::kYes ? 'y' : live == GlslLineLive::kNo ? 'n' : 'm';
    return out;
}
}  // namespace

TEST(GlslLiveLines, TheVariantsDefinesDecideItsBranches)
{
    struct Case
    {
        const char* text;
        const char* live;
    } cases[] = {
        {"#ifdef A\na\n#else\nb\n#endif", "ynyyy"},
        {"#define A\n#ifdef A\na\n#else\nb\n#endif", "yyyyny"},
        {"#define A\n#undef A\n#ifndef A\na\n#endif", "yyyyy"},
        {"#define B\n#if defined(A) && !defined(B)\na\n#elif defined(B) || defined A\nb\n#else\nc\n#endif", "yynyyyny"},
        {"#ifdef A\n#ifdef B\nab\n#endif\n#else\nb\n#endif", "ynnnyyy"},
        // The compiler's names and comparisons are not the builder's to decide.
        {"#ifdef GL_ES\na\n#else\nb\n#endif", "ymymy"},
        {"#if __VERSION__ >= 300\na\n#endif", "ymy"},
        {"#ifdef GL_ES\n#define A\n#endif\n#ifdef A\na\n#endif", "ymyymy"},
        {"#if 0\na\n#elif 1\nb\n#endif", "ynyyy"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LiveOf(c.text), c.live) << c.text;
}
