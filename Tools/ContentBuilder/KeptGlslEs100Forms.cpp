#include "Tools/ContentBuilder/KeptGlslEs100Forms.h"
#include "Tools/ContentBuilder/BuildCacheFiles.h"
#include "Tools/ContentBuilder/GlslEs100Form.h"
#include "Tools/ContentBuilder/ProgramResultCache.h"
#include <deque>
#include <map>
#include <mutex>
#include <string_view>

namespace
{
constexpr char kKeptName[] = "glsl-es100-forms";
// Past this the kept answers start afresh, so texts of sources long changed do not pile up.
constexpr size_t kMostKeptBytes = size_t(64) << 20;

struct Answer
{
    bool formed = false;
    std::string_view text;  // the form, or the reason there is none
};

// The answers read are views into the kept file (mapped for the rest of the run); those made here own their texts.
struct Kept
{
    std::mutex lock;
    bool read = false;
    bool changed = false;
    size_t bytes = 0;
    std::map<std::string_view, Answer> answers;
    std::deque<std::string> made;

    std::string_view Own(std::string text)
    {
        made.push_back(std::move(text));
        return made.back();
    }
};

Kept& TheKept()
{
    static Kept* kept = new Kept();
    return *kept;
}

// The kept answers, or none when the bytes are not a whole list of them.
void ReadAnswers(std::string_view bytes, Kept& kept)
{
    std::map<std::string_view, Answer> answers;
    size_t at = 0;
    while (at < bytes.size())
    {
        std::string_view text;
        Answer answer;
        if (!ReadCachePiece(bytes, at, text) || at >= bytes.size() || static_cast<unsigned char>(bytes[at]) > 1)
            return;
        answer.formed = bytes[at++] == 1;
        if (!ReadCachePiece(bytes, at, answer.text))
            return;
        answers[text] = answer;
    }
    kept.answers = std::move(answers);
    kept.bytes = bytes.size();
}
}  // namespace

bool KeptGlslEs100Form(const std::string& es300, std::string& es100, std::string& reason)
{
    Kept& kept = TheKept();
    {
        std::lock_guard<std::mutex> hold(kept.lock);
        if (!kept.read)
        {
            kept.read = true;
            std::string_view bytes;
            if (FindProgramResult(kKeptName, bytes))
                ReadAnswers(bytes, kept);
        }
        const auto found = kept.answers.find(es300);
        if (found != kept.answers.end())
        {
            (found->second.formed ? es100 : reason).assign(found->second.text);
            return found->second.formed;
        }
    }
    std::string form;
    const bool formed = GlslEs100Form(es300, form, reason);
    if (formed)
        es100 = form;
    std::lock_guard<std::mutex> hold(kept.lock);
    if (kept.bytes > kMostKeptBytes)
    {
        kept.answers.clear();
        kept.bytes = 0;
    }
    const std::string_view text = kept.Own(formed ? std::move(form) : reason);
    kept.bytes += es300.size() + text.size() + 17;
    kept.answers[kept.Own(es300)] = Answer{formed, text};
    kept.changed = true;
    return formed;
}

void StoreKeptGlslEs100Forms()
{
    Kept& kept = TheKept();
    std::lock_guard<std::mutex> hold(kept.lock);
    if (!kept.changed)
        return;
    std::string bytes;
    bytes.reserve(kept.bytes);
    for (const auto& [text, answer] : kept.answers)
    {
        PutCachePiece(bytes, text.data(), text.size());
        bytes += static_cast<char>(answer.formed ? 1 : 0);
        PutCachePiece(bytes, answer.text.data(), answer.text.size());
    }
    StoreProgramResult(kKeptName, bytes);
    kept.changed = false;
}
