#include "Tools/ContentBuilder/KeptGlslEs100Forms.h"
#include "Tools/ContentBuilder/BuildCacheFiles.h"
#include "Tools/ContentBuilder/GlslEs100Form.h"
#include "Tools/ContentBuilder/ProgramResultCache.h"
#include <map>
#include <mutex>

namespace
{
constexpr char kKeptName[] = "glsl-es100-forms";
// Past this the kept answers start afresh, so texts of sources long changed do not pile up.
constexpr size_t kMostKeptBytes = size_t(64) << 20;

struct Answer
{
    bool formed = false;
    std::string text;  // the form, or the reason there is none
};

struct Kept
{
    std::mutex lock;
    bool read = false;
    bool changed = false;
    size_t bytes = 0;
    std::map<std::string, Answer> answers;
};

Kept& TheKept()
{
    static Kept* kept = new Kept();
    return *kept;
}

// The kept answers, or none when the bytes are not a whole list of them.
void ReadAnswers(const std::string& bytes, Kept& kept)
{
    std::map<std::string, Answer> answers;
    size_t at = 0;
    while (at < bytes.size())
    {
        std::string text;
        Answer answer;
        if (!ReadCachePiece(bytes, bytes.size(), at, text) || at >= bytes.size() || static_cast<unsigned char>(bytes[at]) > 1)
            return;
        answer.formed = bytes[at++] == 1;
        if (!ReadCachePiece(bytes, bytes.size(), at, answer.text))
            return;
        answers[std::move(text)] = std::move(answer);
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
            std::string bytes;
            if (FindProgramResult(kKeptName, bytes))
                ReadAnswers(bytes, kept);
        }
        const auto found = kept.answers.find(es300);
        if (found != kept.answers.end())
        {
            (found->second.formed ? es100 : reason) = found->second.text;
            return found->second.formed;
        }
    }
    Answer answer;
    std::string form;
    answer.formed = GlslEs100Form(es300, form, reason);
    answer.text = answer.formed ? form : reason;
    if (answer.formed)
        es100 = form;
    std::lock_guard<std::mutex> hold(kept.lock);
    if (kept.bytes > kMostKeptBytes)
    {
        kept.answers.clear();
        kept.bytes = 0;
    }
    kept.bytes += es300.size() + answer.text.size() + 17;
    kept.answers[es300] = std::move(answer);
    kept.changed = true;
    return kept.answers[es300].formed;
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
        PutCachePiece(bytes, text);
        bytes += static_cast<char>(answer.formed ? 1 : 0);
        PutCachePiece(bytes, answer.text);
    }
    StoreProgramResult(kKeptName, bytes);
    kept.changed = false;
}
