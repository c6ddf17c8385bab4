// Method bodies of VelmoEngine.StackTraceUtility: the text the engine logs for a managed exception, the managed
// stack of the calling thread and the post-processing of stack-trace text. A trace has one line per managed frame,
// innermost first: "Namespace.Class:Method (ParameterType,ParameterType)", with " (at file:line)" when the frame
// knows its file.
#include "VelmoEngine.gen.h"
#include "mscorlib.gen.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Managed/VelmoEngine/QualifiedClassName.h"

#include <string>
#include <string_view>
#include <vector>

using corvan::vm::AsBase;

namespace
{
// Exceptions record their frames as method records: the same line without parameter names.
void AppendFrame(std::string& text, const VmMethodRecord* method)
{
    if (method == nullptr || method->declaring_class == nullptr)
        return;
    text.append(velmo_engine_bodies::QualifiedClassName(method->declaring_class)).append(":").append(method->name).append(" ()\n");
}

std::string Utf8(ManagedStringHeader* text)
{
    return text != nullptr ? corvan::vm::StringToUtf8(text) : std::string();
}

std::string NameOf(System_Type* type)
{
    return Utf8(System_Reflection_MemberInfo_get_Name(AsBase<System_Reflection_MemberInfo>(type), nullptr));
}

// The texts of trace post-processing. A frame's file part is kFileMarker + "file:line" + kClosingText.
constexpr std::string_view kLineEnd = "\n";
constexpr std::string_view kFileMarker = " (at ";
constexpr std::string_view kClosingText = ")";
// Lines the runtime writes for frames without managed code.
constexpr std::string_view kSkipMarker = "(native frame)";
// Below the coroutine driver only the engine's own calls into managed code remain.
constexpr std::string_view kStopMarker = "VelmoEngine.SetupCoroutine:";
// The runtime's generated adapters: an adjustor, a reverse call from native code, a method invoker.
constexpr std::string_view kWrapperMarkers[] = {"_Adjustor", "_ReverseCall", "MethodInvoker_"};
// The engine's own location lines ("[file line n]") and other bracketed notes.
constexpr std::string_view kOpeningBracket = "[";
constexpr std::string_view kClosingBracket = "]";
constexpr std::string_view kLocationPrefix = "at ";
constexpr std::string_view kOffsetOpening = " [0x";
constexpr std::string_view kMissingFile = " in <no file>";
// "Frame () --> file:line" becomes "Frame () (at file:line)"; the marker is five characters.
constexpr std::string_view kLocationText = " --> ";
static_assert(kLocationText.size() == 5);
// File names given as URLs become plain paths.
constexpr std::string_view kReplacedText = "file://";
constexpr std::string_view kReplacementText = "";
// The frames of the class library and of the engine's logging path: a run of them collapses to its last line.
constexpr std::string_view kSystemPrefixes[] = {"System.",
                                                "VelmoEngine.Debug:",
                                                "VelmoEngine.Logger:",
                                                "VelmoEngine.DebugLogHandler:",
                                                "VelmoEngine.StackTraceUtility:",
                                                "VelmoEngine.UnhandledExceptionHandler:"};

bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

bool EndsWith(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to)
{
    if (from.empty())
        return;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

std::string_view Trimmed(std::string_view text)
{
    constexpr std::string_view kWhitespace = " \t\r\n\v\f";
    const size_t first = text.find_first_not_of(kWhitespace);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kWhitespace) - first + 1);
}

bool IsSystemStacktraceType(std::string_view line)
{
    for (std::string_view prefix : kSystemPrefixes)
        if (StartsWith(line, prefix))
            return true;
    return false;
}

bool HasWrapperMarker(std::string_view line)
{
    for (std::string_view marker : kWrapperMarkers)
        if (line.find(marker) != std::string_view::npos)
            return true;
    return false;
}

// The line's own clean-up: the leading location prefix, an offset group, the missing-file note, URL file names, the
// project folder and backslashes; then a "-->" location becomes the file part.
std::string CleanedLine(std::string_view piece, std::string_view projectFolder)
{
    std::string line(piece);
    if (StartsWith(line, kLocationPrefix))
        line.erase(0, kLocationPrefix.size());
    const size_t offset = line.find(kOffsetOpening);
    if (offset != std::string::npos)
    {
        const size_t close = line.find(kClosingBracket, offset);
        if (close != std::string::npos)
            line.erase(offset, close + kClosingBracket.size() - offset);
    }
    ReplaceAll(line, kMissingFile, "");
    ReplaceAll(line, kReplacedText, kReplacementText);
    ReplaceAll(line, projectFolder, "");
    for (char& c : line)
        if (c == '\\')
            c = '/';
    const size_t location = line.rfind(kLocationText);
    if (location != std::string::npos)
    {
        line.replace(location, kLocationText.size(), kFileMarker);
        line.append(kClosingText);
    }
    return line;
}

std::string PostprocessText(std::string_view text, bool strip, std::string_view projectFolder)
{
    std::vector<std::string_view> pieces;
    for (size_t start = 0;;)
    {
        const size_t end = text.find('\n', start);
        pieces.push_back(Trimmed(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start)));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < pieces.size(); ++i)
    {
        std::string_view piece = pieces[i];
        if (piece.empty() || piece.front() == '\n' || StartsWith(piece, kSkipMarker))
            continue;
        if (strip && StartsWith(piece, kStopMarker))
            break;
        if (strip && i + 1 < pieces.size() && IsSystemStacktraceType(piece))
        {
            if (IsSystemStacktraceType(pieces[i + 1]))
                continue;
            const size_t file = piece.find(kFileMarker);
            if (file != std::string_view::npos)
                piece = piece.substr(0, file);
        }
        if (HasWrapperMarker(piece))
            continue;
        if (strip && StartsWith(piece, kOpeningBracket) && EndsWith(piece, kClosingBracket))
            continue;
        result.append(CleanedLine(piece, projectFolder)).append(kLineEnd);
    }
    return result;
}
} // namespace

// Stored with file URLs made plain paths, as the trace lines it is cut from are.
void VelmoEngine_StackTraceUtility_SetProjectFolder(ManagedStringHeader* folder, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_StackTraceUtility_SetProjectFolder_Uses();
    if (folder == nullptr)
        corvan::vm::RaiseManagedException(corvan::vm::MakeNullReferenceException());
    std::string text = corvan::vm::StringToUtf8(folder);
    ReplaceAll(text, kReplacedText, kReplacementText);
    corvan::vm::StaticFieldsOf<VelmoEngine_StackTraceUtility_StaticFields>(uses.StackTraceUtility)->projectFolder =
        corvan::vm::NewStringFromUtf8Counted(text.data(), text.size());
}

// static string ExtractStackTrace() => ExtractFormattedStackTrace(new StackTrace(0, true)): the trace starts at this
// method's own frame, so a log made from native code with no managed caller still names where it was taken.
ManagedStringHeader* VelmoEngine_StackTraceUtility_ExtractStackTrace(const VmMethodRecord*)
{
    const auto uses = VelmoEngine_StackTraceUtility_ExtractStackTrace_Uses();
    auto* trace = corvan::vm::NewObject<System_Diagnostics_StackTrace>(uses.StackTrace);
    System_Diagnostics_StackTrace_ctor_Skip(trace, 0, true, nullptr);
    return VelmoEngine_StackTraceUtility_ExtractFormattedStackTrace(trace, nullptr);
}

// One line per frame with a method and a declaring class: "Namespace.Class:Method (Type,Type)". Frames carry no file
// name (the runtime records methods only), so no file and line part is written.
ManagedStringHeader* VelmoEngine_StackTraceUtility_ExtractFormattedStackTrace(System_Diagnostics_StackTrace* stackTrace,
                                                                             const VmMethodRecord*)
{
    std::string text;
    text.reserve(255);
    const int32_t count = System_Diagnostics_StackTrace_get_FrameCount_Virtual(stackTrace);
    for (int32_t i = 0; i < count; ++i)
    {
        System_Diagnostics_StackFrame* frame = System_Diagnostics_StackTrace_GetFrame_Virtual(stackTrace, i);
        System_Reflection_MethodBase* method = frame != nullptr ? System_Diagnostics_StackFrame_GetMethod_Virtual(frame) : nullptr;
        if (method == nullptr)
            continue;
        auto* member = AsBase<System_Reflection_MemberInfo>(method);
        System_Type* declaring = System_Reflection_MemberInfo_get_DeclaringType(member, nullptr);
        if (declaring == nullptr)
            continue;
        const std::string space = Utf8(System_Type_get_Namespace(declaring, nullptr));
        if (!space.empty())
            text.append(space).append(".");
        text.append(NameOf(declaring)).append(":").append(Utf8(System_Reflection_MemberInfo_get_Name(member, nullptr))).append(" (");
        ManagedArrayHeader* parameters = System_Reflection_MethodBase_GetParameters(method, nullptr);
        const int32_t parameterCount = static_cast<int32_t>(corvan::vm::ArrayLength(parameters));
        for (int32_t p = 0; p < parameterCount; ++p)
        {
            if (p > 0)
                text.append(",");
            auto* parameter = corvan::vm::LoadArrayElement<System_Reflection_ParameterInfo*>(parameters, p);
            text.append(NameOf(System_Reflection_ParameterInfo_get_ParameterType(parameter, nullptr)));
        }
        text.append(")\n");
    }
    return corvan::vm::NewStringFromUtf8(text.c_str());
}

// Every line trimmed, blank and runtime-only lines dropped, file parts put in one form; with strip, the engine's own
// frames go too: everything below the coroutine driver, runs of class-library and logging frames but their last
// (without its file part), and bracketed notes such as the engine's "[file line n]".
ManagedStringHeader* VelmoEngine_StackTraceUtility_PostprocessStacktrace(ManagedStringHeader* oldString,
                                                                          bool stripEngineInternalInformation,
                                                                          const VmMethodRecord*)
{
    if (oldString == nullptr)
        return corvan::vm::EmptyString();
    // This method's declaration lists no classes of its own: the folder's class comes through the setter's list.
    const auto uses = VelmoEngine_StackTraceUtility_SetProjectFolder_Uses();
    const std::string folder =
        Utf8(corvan::vm::StaticFieldsOf<VelmoEngine_StackTraceUtility_StaticFields>(uses.StackTraceUtility)->projectFolder);
    const std::string text = PostprocessText(corvan::vm::StringToUtf8(oldString), stripEngineInternalInformation, folder);
    return corvan::vm::NewStringFromUtf8Counted(text.data(), text.size());
}

// "<class name>: <message>", or the class name alone for an exception without a message.
void VelmoEngine_StackTraceUtility_ExtractStringFromExceptionInternal(CorvanObject* exceptiono, ManagedStringHeader** message,
                                                                      ManagedStringHeader** stackTrace, const VmMethodRecord*)
{
    if (exceptiono == nullptr)
        corvan::vm::RaiseManagedException(corvan::vm::MakeArgumentNullException("exception"));
    std::string text = velmo_engine_bodies::QualifiedClassName(corvan::vm::ObjectClass(exceptiono));
    const std::string detail = corvan::vm::ExceptionMessageUtf8(exceptiono);
    if (!detail.empty())
        text.append(": ").append(detail);
    *message = corvan::vm::NewStringFromUtf8(text.c_str());
    std::string trace;
    if (ManagedArrayHeader* frames = corvan::vm::ExceptionFrames(exceptiono))
    {
        const VmMethodRecord* const* records = static_cast<const VmMethodRecord* const*>(ManagedArrayElements(frames));
        for (uint32_t i = 0; i < frames->max_length; ++i)
            AppendFrame(trace, records[i]);
    }
    *stackTrace = corvan::vm::NewStringFromUtf8(trace.c_str());
}
