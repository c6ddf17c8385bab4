/*
 * Answers queries about the process arguments by scanning a borrowed argument vector at each
 * lookup, while the mode flags are worked out once. Initialize has to run first, as the argument
 * count is 0 until then and no lookup finds anything. Name lookups go through one search, and
 * IsValueToken decides which arguments after a name belong to it. The state is plain statics
 * without locking.
 */
#include "Runtime/Foundation/Utilities/CommandLine.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include <cstring>

namespace
{
int s_ArgumentCount = 0;
bool s_BatchMode = false;
bool s_RunningTests = false;
bool s_Automated = false;
bool s_FrameSkipsRendering = false;
const char* const* s_Arguments = nullptr;

bool EqualsIgnoringCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
    {
        char ca = *a, cb = *b;
        if (ca >= 'A' && ca <= 'Z')
            ca = char(ca - 'A' + 'a');
        if (cb >= 'A' && cb <= 'Z')
            cb = char(cb - 'A' + 'a');
        if (ca != cb)
            return false;
    }
    // Equal only if both texts ended together: "batch" against "batchmode" stops at the NUL and
    // the 'm', so it doesn't match.
    return *a == *b;
}

// Index of the argument "-name", or -1.
int FindArgument(const char* name)
{
    if (name == nullptr)
        return -1;
    for (int i = 0; i < s_ArgumentCount; ++i)
    {
        const char* arg = s_Arguments[i];
        // Skips exactly one dash, so "--automated" doesn't match "automated". The first match wins
        // when a name is repeated.
        if (arg != nullptr && arg[0] == '-' && EqualsIgnoringCase(arg + 1, name))
            return i;
    }
    return -1;
}
}  // namespace

void CommandLine::Initialize(int argc, const char* const* argv)
{
    // The count and vector must be stored before the HasArgument calls below, which read them. A
    // null vector counts as no arguments.
    s_ArgumentCount = argv ? argc : 0;
    s_Arguments = argv;
    s_BatchMode = HasArgument("batchmode");
    s_RunningTests = HasArgument("runTests") || HasArgument("runEditorTests");
    s_Automated = HasArgument("automated");
    if (!HasArgument("stackTraceLogType"))
        return;
    // Unlike names, the value is compared with regard to case. A missing or unknown value leaves
    // the stack trace modes as they are.
    const char* value = GetArgumentValue("stackTraceLogType");
    if (strcmp(value, "None") == 0)
        SetStackTraceModeForAll(0);
    else if (strcmp(value, "ScriptOnly") == 0)
        SetStackTraceModeForAll(1);
    else if (strcmp(value, "Full") == 0)
        SetStackTraceModeForAll(2);
}

bool CommandLine::HasArgument(const char* name)
{
    return FindArgument(name) >= 0;
}

bool CommandLine::HasArgument(const core::string& name)
{
    return HasArgument(name.c_str());
}

bool CommandLine::IsValueToken(const char* argument)
{
    if (argument == nullptr || argument[0] == '\0')
        return false;
    if (argument[0] != '-')
        return true;
    // "-5" and "-" are values, but "-.5" is taken for a switch.
    return argument[1] == '\0' || (argument[1] >= '0' && argument[1] <= '9');
}

const char* CommandLine::GetArgumentValue(const char* name)
{
    const int i = FindArgument(name);
    if (i < 0 || i + 1 >= s_ArgumentCount || !IsValueToken(s_Arguments[i + 1]))
        return "";
    return s_Arguments[i + 1];
}

dynamic_array<core::string> CommandLine::GetArgumentValues(const char* name)
{
    dynamic_array<core::string> values;
    const int i = FindArgument(name);
    if (i < 0)
        return values;
    // For "-name a -5 -other b" this collects "a" and "-5".
    for (int at = i + 1; at < s_ArgumentCount && IsValueToken(s_Arguments[at]); ++at)
        values.push_back(core::string(s_Arguments[at]));
    return values;
}

bool CommandLine::IsBatchMode() { return s_BatchMode; }
void CommandLine::SetBatchMode(bool batchMode) { s_BatchMode = batchMode; }
bool CommandLine::IsRunningTests() { return s_RunningTests; }
// Worked out at each call, so a later SetBatchMode takes effect here.
bool CommandLine::IsInteractive() { return !s_BatchMode && !s_RunningTests && !s_Automated; }

core::string CommandLine::GetArgumentValue(const core::string& name)
{
    return core::string(GetArgumentValue(name.c_str()));
}

int CommandLine::GetArgumentCount()
{
    return s_ArgumentCount;
}

const char* CommandLine::GetArgument(int index)
{
    return index >= 0 && index < s_ArgumentCount ? s_Arguments[index] : nullptr;
}

void CommandLine::SetFrameSkipsRendering(bool skips)
{
    s_FrameSkipsRendering = skips;
}

bool CommandLine::FrameSkipsRendering()
{
    return s_FrameSkipsRendering;
}
