/*
 * Cuts named preprocessor blocks out of a text by plain substring search. ExtractIfdefBlocks finds
 * an opening directive, counts nested conditionals to reach its matching end, then appends the
 * contents to the result and the text before the block to the remainder. The search then continues
 * behind the block, so the pieces keep their source order.
 */
#include "Runtime/GfxDevice/ExtractIfdefBlocks.h"

namespace
{
const size_t npos = core::string::npos;

size_t FindFrom(const core::string& text, const core::string& what, size_t from)
{
    if (from > text.size())
        return npos;
    return text.find(what, from);
}

bool IsBlockNameEnd(char c)
{
    return c == ' ' || (c >= 9 && c <= 13);
}

// The text from position from (clamped to the end) up to before (when before lies after it).
void AppendRange(core::string& out, const core::string& text, size_t from, size_t before)
{
    if (before > text.size())
        before = text.size();
    if (from < before)
        out.append(text.c_str() + from, before - from);
}
}  // namespace

core::string ConcatCStringAndString(const char* text, const core::string& string)
{
    core::string result(string.get_memory_label());
    result.append(text);
    result.append(string);
    return result;
}

core::string ExtractIfdefBlocks(const char* name, const core::string& source, core::string* outRemainder)
{
    core::string result(source.get_memory_label());
    // Clearing happens before source is read, so outRemainder must not be the same string as
    // source.
    if (outRemainder != nullptr)
        outRemainder->clear();
    const core::string directive = ConcatCStringAndString("#ifdef ", core::string(name != nullptr ? name : "", kMemTempAlloc));
    const core::string endif("#endif", kMemTempAlloc);
    const core::string ifText("#if", kMemTempAlloc);
    const size_t kSkipAfterEndif = 7;   // "#endif" and the character after it

    bool foundBlock = false;
    size_t remainderFrom = 0;
    size_t search = 0;
    for (;;)
    {
        size_t p = FindFrom(source, directive, search);
        if (p == npos)
            break;
        size_t c = p + directive.size();
        // The name must end here: at the end of the text there is no block to open.
        if (c >= source.size() || !IsBlockNameEnd(source[c]))
        {
            // The directive was only the start of a longer name, as VERTEX is of VERTEX_LIT, so
            // the search goes on behind it.
            search = c;
            continue;
        }
        int depth = 1;
        size_t scan = c;
        size_t end = npos;
        while (depth > 0)
        {
            size_t e = FindFrom(source, endif, scan);
            size_t nested = FindFrom(source, ifText, scan);
            if (e == npos)
                break;
            // "#if" also matches the start of "#ifdef" and "#ifndef", but not "#endif". Whichever
            // comes first changes the depth, so an inner "#endif" does not close the outer block.
            if (nested != npos && nested < e)
            {
                ++depth;
                scan = nested + 1;
            }
            else
            {
                --depth;
                scan = e + 1;
                if (depth == 0)
                    end = e;
            }
        }
        if (end == npos)
            break;   // unterminated block: keep what was found so far
        // For "#ifdef VERTEX\nA\n#endif\nB", c is 13 and end is 16: the result gets "\nA\n",
        // including the character that ended the name, and the remainder resumes at 23 with "B".
        AppendRange(result, source, c, end);
        if (outRemainder != nullptr)
            AppendRange(*outRemainder, source, remainderFrom, p);
        // If the text ends right at "#endif", this lies one past its end and AppendRange appends
        // nothing.
        remainderFrom = end + kSkipAfterEndif;
        foundBlock = true;
        search = end + 1;
    }
    if (outRemainder != nullptr)
    {
        if (!foundBlock)
            *outRemainder = source;
        else
            AppendRange(*outRemainder, source, remainderFrom, source.size());
    }
    return result;
}
