/*
 * Turns a line-based text into a SubstanceAssembly. A head line opens an input or output, and the
 * 'key = value' lines below it fill the one opened last. Parser carries the line number and the
 * error text through these steps, and parsing stops at the first mistake. Once all lines are read,
 * the result is written to bytes and read back, which leaves the checks across blocks to the
 * assembly reader.
 */
#include "Tools/ProceduralPreview/GraphText.h"
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace
{
// Refers to the caller's error string, so a message set by a failed check is already in place and
// the caller need only return false.
struct Parser
{
    std::string& error;
    int line = 0;

    bool Fail(const std::string& text)
    {
        error = "line " + std::to_string(line) + ": " + text;
        return false;
    }
    static std::string Trim(const std::string& s)
    {
        const size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
        // Both searches fail together on a blank string, so testing one is enough. Stripping '\r'
        // lets text with CRLF line ends parse the same.
        return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
    }
    // Replaces the contents of `out` with the words of `value`; the bounds on the count are
    // inclusive.
    bool Numbers(const std::string& value, std::vector<double>& out, size_t least, size_t most)
    {
        out.clear();
        std::istringstream in(value);
        std::string word;
        while (in >> word)
        {
            char* end = nullptr;
            const double v = std::strtod(word.c_str(), &end);
            // The whole word must be consumed, so '12px' fails. The finite test turns away 'nan',
            // 'inf' and '1e999', which strtod takes without stopping short.
            if (end == word.c_str() || *end != '\0' || !std::isfinite(v))
                return Fail("'" + word + "' is not a number");
            out.push_back(v);
        }
        if (out.size() < least || out.size() > most)
            return Fail("expected " + std::to_string(least) + (least == most ? "" : " to " + std::to_string(most)) + " numbers");
        return true;
    }
    bool Uid(double v, uint32_t& out)
    {
        // The range is tested before the cast, since converting a double that does not fit is
        // undefined. A double holds every 32-bit whole number exactly, so no uid is rounded.
        if (v < 1 || v > 4294967295.0 || v != std::floor(v))
            return Fail("a uid is a whole number from 1");
        out = uint32_t(v);
        return true;
    }
    bool Byte(double v, uint8_t& out)
    {
        if (v < 0 || v > 255 || v != std::floor(v))
            return Fail("a colour byte is a whole number from 0 to 255");
        out = uint8_t(v);
        return true;
    }
};

int32_t TypeNamed(const std::string& name)
{
    // The position in the table is the type's number. 6 and 7 have no name here, and the test for
    // an empty entry keeps an empty value from matching 6.
    static const char* const kNames[] = {"float", "float2", "float3", "float4", "int", "image", "", "", "int2", "int3", "int4"};
    for (int32_t t = 0; t <= 10; ++t)
        if (name == kNames[t] && *kNames[t] != '\0')
            return t;
    return -1;
}

// The result is the position in the table, stored as the output's rule; -1 marks an unknown name.
int32_t RuleNamed(const std::string& name)
{
    static const char* const kNames[] = {"solid", "gradient", "checker", "noise"};
    for (int32_t r = 0; r < 4; ++r)
        if (name == kNames[r])
            return r;
    return -1;
}
}

bool ParseSubstanceGraphText(const std::string& text, SubstanceAssembly& assembly, std::string& error)
{
    // The caller's assembly is emptied first and filled as lines are read, so after a failure it
    // holds whatever came before the mistake.
    assembly = SubstanceAssembly();
    Parser p{error};
    std::istringstream lines(text);
    std::string raw;
    enum { kNone, kInput, kOutput } block = kNone;
    std::vector<double> n;
    while (std::getline(lines, raw))
    {
        // Counted before blank and comment lines are skipped, so messages match the line numbers
        // of the text.
        ++p.line;
        // A '#' starts a comment anywhere in a line, so no name or value can contain one.
        const std::string line = Parser::Trim(raw.substr(0, raw.find('#')));
        if (line.empty())
            continue;
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
        {
            std::istringstream head(line);
            std::string kind, uidText, name, extra;
            head >> kind >> uidText >> name;
            // A fourth word is refused, so a name is a single word without spaces.
            if ((kind != "input" && kind != "output") || name.empty() || (head >> extra))
                return p.Fail("expected 'input <uid> <name>', 'output <uid> <name>' or 'key = value'");
            uint32_t uid = 0;
            if (!p.Numbers(uidText, n, 1, 1) || !p.Uid(n[0], uid))
                return false;
            if (kind == "input")
            {
                if (name.size() > 255)
                    return p.Fail("an input name is at most 255 bytes");
                SubstanceAssemblyInput input;
                input.uid = uid;
                input.name = name;
                assembly.inputs.push_back(input);
                block = kInput;
            }
            else
            {
                SubstanceAssemblyOutput output;
                output.uid = uid;
                assembly.outputs.push_back(output);
                block = kOutput;
            }
            continue;
        }
        const std::string key = Parser::Trim(line.substr(0, equals)), value = Parser::Trim(line.substr(equals + 1));
        if (block == kInput)
        {
            // `block` changes only after an element is pushed, so back() has an element here and
            // in the output branch.
            SubstanceAssemblyInput& input = assembly.inputs.back();
            if (key == "type")
            {
                input.type = TypeNamed(value);
                if (input.type < 0)
                    return p.Fail("unknown input type '" + value + "'");
            }
            else if (key == "default")
            {
                if (!p.Numbers(value, n, 1, 4))
                    return false;
                // Components not given keep what they had: 'default = 0.5' sets only the first.
                for (size_t i = 0; i < n.size(); ++i)
                    input.defaultValue[i] = float(n[i]);
            }
            else if (key == "range")
            {
                if (!p.Numbers(value, n, 2, 2))
                    return false;
                input.minimum = float(n[0]);
                input.maximum = float(n[1]);
            }
            else
                return p.Fail("unknown input key '" + key + "'");
        }
        else if (block == kOutput)
        {
            SubstanceAssemblyOutput& output = assembly.outputs.back();
            if (key == "rule")
            {
                const int32_t rule = RuleNamed(value);
                if (rule < 0)
                    return p.Fail("unknown pixel rule '" + value + "'");
                output.rule = uint8_t(rule);
            }
            else if (key == "size")
            {
                if (!p.Numbers(value, n, 2, 2))
                    return false;
                // Both numbers are checked before either is stored. They are exponents: 'size = 8
                // 9' means 256 by 512, and 0 means one pixel.
                for (double v : n)
                    if (v < 0 || v > kSubstanceMaxLog2Size || v != std::floor(v))
                        return p.Fail("a size is a whole log2 from 0 to 12");
                output.log2Width = uint8_t(n[0]);
                output.log2Height = uint8_t(n[1]);
            }
            else if (key == "color-a" || key == "color-b")
            {
                if (!p.Numbers(value, n, 4, 4))
                    return false;
                uint8_t* color = key == "color-a" ? output.colorA : output.colorB;
                for (size_t i = 0; i < 4; ++i)
                    if (!p.Byte(n[i], color[i]))
                        return false;
            }
            else if (key == "color-input" || key == "parameter-input")
            {
                uint32_t uid = 0;
                if (!p.Numbers(value, n, 1, 1) || !p.Uid(n[0], uid))
                    return false;
                (key == "color-input" ? output.colorInputUid : output.parameterInputUid) = uid;
            }
            else if (key == "altered-by")
            {
                if (!p.Numbers(value, n, 1, 255))
                    return false;
                // A second 'altered-by' line replaces the first list and does not add to it.
                output.alteringInputs.clear();
                for (double v : n)
                {
                    uint32_t uid = 0;
                    if (!p.Uid(v, uid))
                        return false;
                    output.alteringInputs.push_back(uid);
                }
            }
            else
                return p.Fail("unknown output key '" + key + "'");
        }
        else
            return p.Fail("a key before the first input or output");
    }
    // Checked after the loop, so the message carries the number of the last line.
    if (assembly.inputs.size() > 65535 || assembly.outputs.size() > 65535)
        return p.Fail("too many inputs or outputs");
    // The assembly reader checks what spans blocks: repeated uids and references to inputs that do not exist.
    const std::vector<uint8_t> bytes = WriteSubstanceAssembly(assembly);
    // Only the verdict and the reason are used; this copy is thrown away. The message names no
    // line, because the fault may lie between blocks.
    SubstanceAssembly check;
    std::string reason;
    if (!ReadSubstanceAssembly(bytes.data(), bytes.size(), check, &reason))
    {
        error = "the graph does not hold together: " + reason;
        return false;
    }
    return true;
}
