/*
 * Rewrites a GLSL ES 3.00 program as GLSL ES 1.00, or gives the reason why it cannot be done.
 * GlslEs100Form cuts the program into its vertex and fragment blocks, and a StageForm per block
 * does the work on whole lines and words, without a parser. It first collects the sampler names,
 * then goes through the lines in order, rewriting global declarations before the code on the same
 * line. Each line has a twin with its comments blanked: searches use the twin, and edits go to
 * both so that columns stay equal. The first failure ends the work.
 */
#include "Tools/ContentBuilder/GlslEs100Form.h"
#include <cctype>
#include <map>
#include <set>
#include <vector>
#include "Runtime/GfxDevice/ExtractIfdefBlocks.h"
#include "Tools/ContentBuilder/GlslLiveLines.h"
#include "Tools/ContentBuilder/ShaderStageLayout.h"

namespace
{
bool IsWordChar(char c)
{
    // The cast matters: isalnum is undefined for the negative values a plain char can have.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// What GLSL ES 3.00 has and 1.00 lacks, met as a word.
const std::set<std::string>& MissingWords()
{
    // Compared with whole words, so "around" does not match "round". sampler3D is not listed,
    // because Code allows it through an extension.
    static const std::set<std::string> words = {
        "uint", "uvec2", "uvec3", "uvec4", "usampler2D", "usampler3D", "usamplerCube", "usampler2DArray", "isampler2D",
        "isampler3D", "isamplerCube", "isampler2DArray", "sampler2DArray", "sampler2DShadow", "samplerCubeShadow",
        "sampler2DArrayShadow", "texelFetch", "texelFetchOffset", "textureSize", "textureOffset", "textureProjOffset",
        "textureLodOffset", "textureProjLod", "textureProjLodOffset", "textureGrad", "textureGradOffset", "textureProjGrad",
        "textureProjGradOffset", "gl_VertexID", "gl_InstanceID", "inverse", "transpose", "determinant", "outerProduct", "round",
        "roundEven", "trunc", "modf", "isnan", "isinf", "sinh", "cosh", "tanh", "asinh", "acosh", "atanh", "floatBitsToInt",
        "floatBitsToUint", "intBitsToFloat", "uintBitsToFloat", "packSnorm2x16", "unpackSnorm2x16", "packUnorm2x16",
        "unpackUnorm2x16", "packHalf2x16", "unpackHalf2x16", "mat2x2", "mat2x3", "mat2x4", "mat3x2", "mat3x3", "mat3x4", "mat4x2",
        "mat4x3", "mat4x4", "switch", "flat", "centroid", "gl_FragData"};
    return words;
}

const std::set<std::string>& SamplerWords()
{
    // Types that GLSL ES 1.00 lacks are listed too, so that a refused texture call can name the
    // type of its sampler.
    static const std::set<std::string> words = {"sampler2D", "samplerCube", "samplerExternalOES", "sampler3D", "sampler2DArray",
                                                "sampler2DShadow", "samplerCubeShadow", "sampler2DArrayShadow"};
    return words;
}

// The lines of a text with their comments blanked to spaces, so that words are found in code only and at the
// same positions as in the text.
std::vector<std::string> CodeViews(const std::vector<std::string>& lines)
{
    std::vector<std::string> views;
    // Carried from line to line, as a block comment may span several.
    bool inBlock = false;
    for (const std::string& line : lines)
    {
        std::string view = line;
        for (size_t i = 0; i < view.size(); ++i)
        {
            if (inBlock)
            {
                // At the last character compare sees one character and cannot match, so view[i +
                // 1] is never past the end.
                if (view.compare(i, 2, "*/") == 0)
                {
                    view[i] = view[i + 1] = ' ';
                    ++i;
                    inBlock = false;
                }
                else
                    view[i] = ' ';
            }
            else if (view.compare(i, 2, "//") == 0)
            {
                for (size_t j = i; j < view.size(); ++j)
                    view[j] = ' ';
                break;
            }
            else if (view.compare(i, 2, "/*") == 0)
            {
                view[i] = view[i + 1] = ' ';
                ++i;
                inBlock = true;
            }
        }
        views.push_back(view);
    }
    return views;
}

struct Word
{
    size_t at;
    std::string text;
};

// The words of a code view, with what follows a '.' (members and swizzles) left out.
std::vector<Word> Words(const std::string& view)
{
    std::vector<Word> words;
    for (size_t i = 0; i < view.size();)
    {
        if (!IsWordChar(view[i]))
        {
            ++i;
            continue;
        }
        size_t end = i;
        // A word that starts with a digit takes its dots along, so "1.5" is one word and its 5 is
        // not mistaken for a member.
        while (end < view.size() && (IsWordChar(view[end]) || (std::isdigit(static_cast<unsigned char>(view[i])) && view[end] == '.')))
            ++end;
        // Looks back over spaces for a '.': in "light.inverse" only "light" is a word here, so a
        // member may share its name with a missing function.
        size_t before = i;
        while (before > 0 && view[before - 1] == ' ')
            --before;
        if (before == 0 || view[before - 1] != '.')
            words.push_back({i, view.substr(i, end - i)});
        i = end;
    }
    return words;
}

bool IsDirective(const std::string& view)
{
    const size_t at = view.find_first_not_of(" \t\r");
    return at != std::string::npos && view[at] == '#';
}

// The name of the first argument of the call whose '(' follows position from, or "" when it is not a plain name.
std::string FirstArgument(const std::string& view, size_t from)
{
    size_t at = view.find_first_not_of(" \t", from);
    if (at == std::string::npos || view[at] != '(')
        return std::string();
    at = view.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos)
        return std::string();
    // "(_MainTex, uv)" gives "_MainTex". An argument that starts with another '(' gives an empty
    // name, which no sampler has.
    size_t end = at;
    while (end < view.size() && IsWordChar(view[end]))
        ++end;
    return view.substr(at, end - at);
}

// Converts one stage. The constructor splits the text, and Make edits the lines in place, so an
// object serves for one call.
class StageForm
{
public:
    StageForm(const std::string& text, bool fragment) : m_Fragment(fragment)
    {
        size_t at = 0;
        for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', at))
        {
            m_Lines.push_back(text.substr(at, end - at));
            at = end + 1;
        }
        // What follows the last newline is a line too, even when empty, so joining the lines again
        // gives back the same line ends.
        m_Lines.push_back(text.substr(at));
        m_Views = CodeViews(m_Lines);
        m_Live = GlslLiveLines(m_Lines);
    }

    bool Make(std::string& out, std::string& reason)
    {
        // Has to come first: Code looks up the sampler type of every texture call it rewrites.
        CollectSamplers();
        int depth = 0;
        // A declaration starts a statement: a line that goes on a function's parameters is not one.
        bool statementStart = true;
        // The line count stands for "no #version line found yet".
        size_t versionLine = m_Lines.size();
        for (size_t i = 0; i < m_Lines.size() && m_Reason.empty(); ++i)
        {
            // These lines are neither checked nor changed, but they are still copied to the
            // output.
            if (m_Live[i] == GlslLineLive::kNo)
                continue;
            m_Line = i;
            if (IsDirective(m_Views[i]))
            {
                // Only the first #version line is rewritten; it also fixes where the extensions
                // go.
                if (m_Views[i].find("#version") != std::string::npos && versionLine == m_Lines.size())
                {
                    if (m_Views[i].find("300") == std::string::npos || m_Views[i].find("es") == std::string::npos)
                        Fail("a version other than 300 es");
                    m_Lines[i] = "#version 100";
                    versionLine = i;
                }
                // Other directives are kept as written, with no word in them checked or replaced.
                continue;
            }
            if (depth == 0 && statementStart && DropsPrecisionOfMissingType(i))
                continue;
            // Before Code, because a fragment output turns the line into a directive, which Code
            // then skips, and because Code moves depth past the braces of this line.
            if (depth == 0 && statementStart)
                Declaration(i);
            if (!m_Reason.empty())
                break;
            Code(i, depth);
            const size_t last = m_Views[i].find_last_not_of(" \t\r");
            // After "void f(vec2 a," the next line "in vec2 b)" starts no statement, so its "in"
            // is not taken for a global. Blank lines and directives leave the state as it was.
            if (last != std::string::npos && !IsDirective(m_Views[i]))
                statementStart = m_Views[i][last] == ';' || m_Views[i][last] == '{' || m_Views[i][last] == '}';
        }
        if (m_Reason.empty() && versionLine == m_Lines.size())
            m_Reason = std::string(m_Fragment ? "the fragment" : "the vertex") + " stage has no \"#version 300 es\" line";
        // Outputs are kept by name, so one name declared in two preprocessor branches counts once.
        if (m_Reason.empty() && m_Outputs.size() > 1)
            m_Reason = "the fragment stage writes " + std::to_string(m_Outputs.size()) + " outputs (GLSL ES 1.00 has one)";
        if (!m_Reason.empty())
        {
            reason = m_Reason;
            return false;
        }
        // Cleared after all the checks, so a failed stage leaves the caller's text alone.
        out.clear();
        for (size_t i = 0; i < m_Lines.size(); ++i)
        {
            out += m_Lines[i];
            if (i + 1 < m_Lines.size())
                out += '\n';
            // GLSL wants #extension lines ahead of any other code, so they follow #version
            // directly.
            if (i == versionLine)
                for (const std::string& extension : m_Extensions)
                    out += "#extension " + extension + " : require\n";
        }
        return true;
    }

private:
    void Fail(const std::string& what)
    {
        // Keeps the first reason and drops later ones. The line is counted from 1 within the
        // stage's own text, not within the whole program.
        if (m_Reason.empty())
            m_Reason = std::string(m_Fragment ? "the fragment" : "the vertex") + " stage uses " + what + ", which GLSL ES 1.00 lacks (line " +
                       std::to_string(m_Line + 1) + " of the stage)";
    }

    // The sampler type of every name the kept lines declare as a sampler; a name declared as two types is kept
    // empty, so that a texture call on it cannot be given a form.
    void CollectSamplers()
    {
        for (size_t i = 0; i < m_Lines.size(); ++i)
        {
            if (m_Live[i] == GlslLineLive::kNo || IsDirective(m_Views[i]))
                continue;
            const std::vector<Word> words = Words(m_Views[i]);
            // The name is the word right after the type on the same line: "uniform sampler2D
            // _MainTex;" maps _MainTex to sampler2D. Function parameters are found in the same
            // way.
            for (size_t w = 0; w + 1 < words.size(); ++w)
                if (SamplerWords().count(words[w].text) != 0)
                {
                    const auto found = m_Samplers.find(words[w + 1].text);
                    if (found == m_Samplers.end())
                        m_Samplers[words[w + 1].text] = words[w].text;
                    else if (found->second != words[w].text)
                        found->second.clear();
                }
        }
    }

    // A default precision for a type GLSL ES 1.00 lacks says nothing about the stage's own code: the line goes (a use of
    // the type fails where it stands).
    bool DropsPrecisionOfMissingType(size_t i)
    {
        const std::vector<Word> words = Words(m_Views[i]);
        // "precision highp sampler2DArray;" has exactly three words and a missing type, so it
        // goes; "precision highp float;" stays.
        if (words.size() != 3 || words[0].text != "precision" || MissingWords().count(words[2].text) == 0)
            return false;
        // Emptied rather than removed, so the line numbers in failure messages and the matching
        // entries of the other vectors still hold.
        m_Lines[i].clear();
        m_Views[i].clear();
        return true;
    }

    // A global in / out / uniform declaration at the start of line i.
    void Declaration(size_t i)
    {
        const std::string& view = m_Views[i];
        const size_t start = view.find_first_not_of(" \t\r");
        if (start == std::string::npos)
            return;
        size_t at = start;
        std::string layout;
        // Moves at to the start of the next word but not past it, so the caller adds the word's
        // length before asking again. Gives an empty string at the line's end or at a character
        // that is not part of a word.
        auto word = [&]() {
            at = view.find_first_not_of(" \t\r", at);
            if (at == std::string::npos)
                at = view.size();
            size_t end = at;
            while (end < view.size() && IsWordChar(view[end]))
                ++end;
            return view.substr(at, end - at);
        };
        std::string first = word();
        // From "layout(location = 0) in vec3 pos;" this takes "location = 0" and goes on with
        // "in".
        if (first == "layout")
        {
            const size_t open = view.find('(', at);
            const size_t close = open == std::string::npos ? std::string::npos : view.find(')', open);
            if (close == std::string::npos)
                return;
            layout = view.substr(open + 1, close - open - 1);
            at = close + 1;
            first = word();
        }
        // Remembered because the replacement below covers the whole front of the line and has to
        // put the word back. "invariant gl_Position;" is neither in nor out, so that line stays as
        // it is.
        const bool invariant = first == "invariant";
        if (invariant)
        {
            at += first.size();
            first = word();
        }
        bool smooth = false;
        while (first == "smooth" || first == "flat" || first == "centroid")
        {
            if (first != "smooth")
            {
                Fail(first + " varyings");
                return;
            }
            // Plain interpolation is what a varying gets in GLSL ES 1.00 anyway, so the word is
            // simply dropped.
            smooth = true;
            at += first.size();
            first = word();
        }
        if (first == "uniform")
        {
            at += first.size();
            const std::string type = word();
            at += type.size();
            // A block shows as '{' after its name, or as nothing when the brace stands on the next
            // line. A plain uniform is written the same in both versions and stays.
            const size_t next = view.find_first_not_of(" \t\r", at);
            if (!layout.empty() || next == std::string::npos || view[next] == '{')
                Fail("uniform blocks");
            return;
        }
        if (first != "in" && first != "out")
        {
            if (!layout.empty() || smooth)
                Fail("a layout or interpolation qualifier on \"" + first + "\"");
            return;
        }
        // Everything between start and here is replaced: layout, qualifiers and the in or out
        // itself.
        const size_t after = at + first.size();
        if (first == "out" && m_Fragment)
        {
            FragmentOutput(i, view.substr(after), layout);
            return;
        }
        // GLSL ES 1.00 interpolates every attribute and varying: none is an integer or a boolean.
        std::vector<Word> declared = Words(view.substr(after));
        // Skips a precision word so that the type comes first, as in "in highp vec3 pos;".
        if (!declared.empty() && (declared[0].text == "lowp" || declared[0].text == "mediump" || declared[0].text == "highp"))
            declared.erase(declared.begin());
        if (!declared.empty() && (declared[0].text == "int" || declared[0].text.compare(0, 4, "ivec") == 0 || declared[0].text == "bool" ||
                                  declared[0].text.compare(0, 4, "bvec") == 0))
        {
            Fail("an " + first + " of type " + declared[0].text);
            return;
        }
        // A vertex input becomes an attribute; a vertex output and a fragment input both become
        // varyings. "layout(location = 0) in vec3 pos;" turns into "attribute vec3 pos;".
        const std::string replacement = std::string(invariant ? "invariant " : "") + (first == "in" && !m_Fragment ? "attribute" : "varying");
        m_Lines[i] = m_Lines[i].substr(0, start) + replacement + m_Lines[i].substr(after);
        // The same edit on the view keeps its columns equal to the line's, which Code needs for
        // its own replacements.
        m_Views[i] = m_Views[i].substr(0, start) + replacement + m_Views[i].substr(after);
    }

    // The one fragment output becomes gl_FragColor under its own name.
    void FragmentOutput(size_t i, const std::string& rest, const std::string& layout)
    {
        std::vector<Word> words = Words(rest);
        if (!words.empty() && (words[0].text == "lowp" || words[0].text == "mediump" || words[0].text == "highp"))
            words.erase(words.begin());
        if (words.size() < 2)
        {
            Fail("a fragment output it does not name");
            return;
        }
        if (words[0].text != "vec4")
        {
            Fail("a fragment output of type " + words[0].text);
            return;
        }
        // No location counts as 0. "location = 1" is refused, because gl_FragColor is a single
        // colour.
        const size_t location = layout.find("location");
        if (location != std::string::npos)
        {
            const size_t digit = layout.find_first_of("0123456789", location);
            if (digit == std::string::npos || std::stoi(layout.substr(digit)) != 0)
            {
                Fail("a fragment output at a location other than 0 (several render targets)");
                return;
            }
        }
        // Word positions are relative to rest, so this is the place just after the name, where a
        // '[' would make it an array.
        const size_t name = words[1].at + words[1].text.size();
        if (rest.find_first_not_of(" \t\r", name) != std::string::npos && rest[rest.find_first_not_of(" \t\r", name)] == '[')
        {
            Fail("an array of fragment outputs");
            return;
        }
        m_Outputs.insert(words[1].text);
        // The define takes the place of the whole line, so later uses of the name need no edit:
        // "out vec4 color;" becomes "#define color gl_FragColor".
        m_Lines[i] = "#define " + words[1].text + " gl_FragColor";
        // The view becomes a directive too, which makes Code and the statement tracking in Make
        // pass over this line.
        m_Views[i] = m_Lines[i];
    }

    void Extension(const char* name) { m_Extensions.insert(name); }

    // Checks and rewrites the code of one line. The depth it updates carries over to the next line
    // and tells Make whether a declaration is global.
    void Code(size_t i, int& depth)
    {
        const std::string& view = m_Views[i];
        if (IsDirective(view))
            return;
        for (size_t c = 0; c < view.size(); ++c)
        {
            const char ch = view[c];
            // The neighbours tell doubled operators from single ones: "a && b" passes, "a & b"
            // fails, and "<" or "<=" passes where "<<" fails.
            const char next = c + 1 < view.size() ? view[c + 1] : '\0';
            const char before = c > 0 ? view[c - 1] : '\0';
            if (ch == '{')
                ++depth;
            else if (ch == '}')
                --depth;
            else if (ch == '%' || ch == '~' || (ch == '<' && next == '<') || (ch == '>' && next == '>'))
                return Fail(std::string("the integer operator ") + ch + (ch == '<' || ch == '>' ? std::string(1, ch) : std::string()));
            else if ((ch == '&' || ch == '|' || ch == '^') && next != ch && before != ch)
                return Fail(std::string("the bit operator ") + ch);
            else if (ch == ']')
            {
                // A ']' followed by '(' is a constructor such as "float[2](1.0, 2.0)"; "a[i] *
                // (b)" does not match.
                const size_t open = view.find_first_not_of(" \t", c + 1);
                if (open != std::string::npos && view[open] == '(')
                    return Fail("an array constructor");
            }
        }
        // Words are replaced from the back, so that the positions of the ones before stay true.
        const std::vector<Word> words = Words(view);
        for (size_t w = words.size(); w-- > 0;)
        {
            const Word& word = words[w];
            std::string replacement;
            if (std::isdigit(static_cast<unsigned char>(word.text[0])))
            {
                // Covers hexadecimal literals as well: both "1u" and "0xFFu" end in the suffix.
                if (word.text.back() == 'u' || word.text.back() == 'U')
                    return Fail("the unsigned literal " + word.text);
                continue;
            }
            if (MissingWords().count(word.text) != 0)
                return Fail(word.text);
            if (word.text == "texture" || word.text == "textureProj" || word.text == "textureLod")
            {
                // Read from the live view, where words further right may already be replaced. In
                // "texture(a, texture(b, uv).xy)" the inner call is done first, and the outer one
                // still finds a.
                const std::string sampler = FirstArgument(view, word.at + word.text.size());
                const auto found = m_Samplers.find(sampler);
                const std::string type = found != m_Samplers.end() ? found->second : std::string();
                // GLSL ES 1.00 has the sampler's kind in the function name. Null covers an unknown
                // or ambiguous sampler, other sampler types, textureProj on a cube and textureLod
                // on a 3D texture, all of which are refused.
                const char* dimension = type == "sampler2D"                                     ? "2D"
                                        : type == "samplerCube" && word.text != "textureProj" ? "Cube"
                                        : type == "sampler3D" && word.text != "textureLod"    ? "3D"
                                                                                              : nullptr;
                if (dimension == nullptr)
                    return Fail(word.text + " on " + (sampler.empty() ? "an expression" : "\"" + sampler + "\"") +
                                (type.empty() ? " (no one sampler type)" : " (a " + type + ")"));
                // On a sampler2D, texture becomes texture2D and textureProj becomes texture2DProj;
                // textureLod on a samplerCube in a vertex stage becomes textureCubeLod.
                replacement = std::string("texture") + dimension + (word.text == "textureProj" ? "Proj" : "");
                if (word.text == "textureLod")
                {
                    // A fragment stage picks its level only through an extension that OpenGL ES 2 devices (Mesa's
                    // among them) may lack, and no other sampling gives the level asked for.
                    if (m_Fragment)
                        return Fail("textureLod (GL_EXT_shader_texture_lod is not on every device)");
                    replacement += "Lod";
                }
            }
            else if (word.text == "sampler3D")
                Extension("GL_OES_texture_3D");
            else if (word.text == "gl_FragDepth" && m_Fragment)
            {
                // The extension gives the depth output this name of its own, so it needs both the
                // new word and the #extension line. The derivative functions below keep their
                // names.
                replacement = "gl_FragDepthEXT";
                Extension("GL_EXT_frag_depth");
            }
            else if ((word.text == "dFdx" || word.text == "dFdy" || word.text == "fwidth") && m_Fragment)
                Extension("GL_OES_standard_derivatives");
            // An empty replacement means that the word stays as written.
            if (!replacement.empty())
            {
                // Line and view change together, so the positions of the words still to come fit
                // both.
                m_Lines[i].replace(word.at, word.text.size(), replacement);
                m_Views[i].replace(word.at, word.text.size(), replacement);
            }
        }
    }

    bool m_Fragment;
    // The text being rewritten; Make joins it into the result.
    std::vector<std::string> m_Lines;
    // The lines without their comments, matched to m_Lines by index and column.
    std::vector<std::string> m_Views;
    std::vector<GlslLineLive> m_Live;
    std::map<std::string, std::string> m_Samplers;
    std::set<std::string> m_Outputs;
    // A set, so an extension needed in several places is required once.
    std::set<std::string> m_Extensions;
    // Empty as long as nothing has failed; Make's loop runs on that condition.
    std::string m_Reason;
    // The line being worked on, counted from 0, for Fail's message.
    size_t m_Line = 0;
};
}  // namespace

bool GlslEs100Stage(const std::string& es300, bool fragment, std::string& es100, std::string& reason)
{
    return StageForm(es300, fragment).Make(es100, reason);
}

bool GlslEs100Form(const std::string& es300, std::string& es100, std::string& reason)
{
    core::string rest(es300.c_str(), es300.size(), kMemTempAlloc);
    std::string stages[2];
    const char* const names[] = {"VERTEX", "FRAGMENT"};
    for (int s = 0; s < 2; ++s)
    {
        core::string remainder(kMemTempAlloc);
        const core::string block = ExtractIfdefBlocks(names[s], rest, &remainder);
        stages[s].assign(block.c_str(), block.size());
        // Each pass goes on with what the one before left, so after both passes rest holds just
        // the text outside the two blocks.
        rest = remainder;
    }
    // Tested before the general check below, which would also refuse such a program but with a
    // less exact reason.
    for (const char* other : {"GEOMETRY", "HULL", "DOMAIN"})
        if (rest.find((std::string("#ifdef ") + other).c_str()) != core::string::npos)
        {
            reason = "the program has a geometry or tessellation stage, which OpenGL ES 2 lacks";
            return false;
        }
    if (GlslTextHoldsCode(std::string(rest.c_str(), rest.size())) || stages[0].empty() || stages[1].empty())
    {
        reason = "the program is not one vertex and one fragment block with nothing outside them";
        return false;
    }
    // Filled stage by stage: when the fragment stage fails, the vertex block is already in es100,
    // so the text counts only when the result is true.
    es100.clear();
    for (int s = 0; s < 2; ++s)
    {
        // The block begins with the rest of its "#ifdef" line.
        const size_t lineEnd = stages[s].find('\n');
        // Starting after that line also makes the stage's line numbers count from the first line
        // inside the block. A block without any newline gives an empty body, which then fails for
        // lack of a #version line.
        const std::string body = lineEnd == std::string::npos ? std::string() : stages[s].substr(lineEnd + 1);
        std::string form;
        if (!GlslEs100Stage(body, s == 1, form, reason))
            return false;
        es100 += std::string("#ifdef ") + names[s] + "\n" + form;
        // Puts "#endif" on a line of its own when the stage's text does not end with a newline.
        if (!form.empty() && form.back() != '\n')
            es100 += '\n';
        es100 += "#endif\n";
    }
    return true;
}
