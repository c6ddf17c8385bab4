/*
 * Parses mesh text in two passes. The first cuts the lines into blocks of keyword, argument and
 * number rows; the second applies the blocks to the mesh in text order, checking them against the
 * vertex count found in between. Problems go through one Reader, which remembers that something
 * failed while parsing goes on, so a single run can report several. Submeshes are collected and
 * set last, once the whole text has proved valid.
 */
#include "Tools/ContentBuilder/MeshText.h"
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Graphics/Mesh/Mesh.h"

namespace
{
// One keyword line with the rows up to its 'end'. Rows stay empty for the one-line keywords (name,
// readable, compression).
struct Block
{
    std::string keyword;
    std::string argument;
    int line = 0;
    std::vector<std::vector<double>> rows;
    // The text line of each row, pushed together with it, so that the second pass can still name
    // the line of a bad row.
    std::vector<int> rowLines;
};

class Reader
{
public:
    explicit Reader(const std::string& path) : m_Path(path) {}

    // Reports and returns, leaving the caller to go on. Nothing sets m_Ok back to true, so a later
    // Ok() covers every earlier problem.
    void Fail(int line, const std::string& message)
    {
        const std::string text = m_Path + ":" + std::to_string(line) + ": " + message;
        ReportLogMessage(text.c_str(), 0, m_Path.c_str(), line, kLogModeError);
        m_Ok = false;
    }
    bool Ok() const { return m_Ok; }

private:
    std::string m_Path;
    bool m_Ok = true;
};

// Without a '#', find gives npos and substr keeps the whole line. Splitting at whitespace also
// drops the '\r' of a CRLF line, which matters because ReadMeshFile reads in binary mode.
std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    std::istringstream in(line.substr(0, line.find('#')));
    std::string word;
    while (in >> word)
        words.push_back(word);
    return words;
}

// The word must be a number to its last character and finite: "1.5x", "nan" and "1e999" are
// refused. An empty word fails as well, which is how a 'readable' or 'compression' without an
// argument gets caught.
bool ParseNumber(const std::string& word, double& value)
{
    char* end = nullptr;
    value = std::strtod(word.c_str(), &end);
    return end != word.c_str() && *end == '\0' && std::isfinite(value);
}

int TopologyNamed(const std::string& name)
{
    // The position in this table is the topology value returned, so the order must follow the
    // primitive type constants.
    static const char* const kNames[kPrimitiveTypeCount] = {"triangles", "strip", "quads", "lines", "linestrip", "points"};
    for (int i = 0; i < kPrimitiveTypeCount; ++i)
        if (name == kNames[i])
            return i;
    return -1;
}

// The channel a block keyword names, with the component counts it accepts.
int ChannelNamed(const std::string& name, int& minimum, int& maximum)
{
    struct Entry
    {
        const char* name;
        int channel, minimum, maximum;
    };
    static const Entry kEntries[] = {{"vertices", kShaderChannelVertex, 3, 3}, {"normals", kShaderChannelNormal, 3, 3},
                                     {"tangents", kShaderChannelTangent, 4, 4}, {"colors", kShaderChannelColor, 4, 4},
                                     {"uv0", kShaderChannelTexCoord0, 1, 4},   {"uv1", kShaderChannelTexCoord1, 1, 4},
                                     {"uv2", kShaderChannelTexCoord2, 1, 4},   {"uv3", kShaderChannelTexCoord3, 1, 4}};
    for (const Entry& e : kEntries)
        if (name == e.name)
        {
            minimum = e.minimum;
            maximum = e.maximum;
            return e.channel;
        }
    // The two counts are left unwritten here, so a caller may read them only after a result of 0
    // or more.
    return -1;
}
}  // namespace

bool ReadMeshText(const std::string& path, const std::string& text, Mesh& mesh)
{
    Reader reader(path);
    std::vector<Block> blocks;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    Block* open = nullptr;
    while (std::getline(lines, line))
    {
        ++number;
        const std::vector<std::string> words = Words(line);
        if (words.empty())
            continue;
        if (open != nullptr)
        {
            // Only a lone "end" closes a block. Any other line is taken as a row, so after a
            // forgotten 'end' the next keyword is reported as not being a number.
            if (words[0] == "end" && words.size() == 1)
            {
                open = nullptr;
                continue;
            }
            std::vector<double> row;
            for (const std::string& word : words)
            {
                double value;
                if (!ParseNumber(word, value))
                {
                    reader.Fail(number, "'" + word + "' is not a number");
                    break;
                }
                row.push_back(value);
            }
            // A row cut short by a bad word is stored too; that does no harm, since the failure
            // already recorded stops the read before the second pass.
            open->rows.push_back(row);
            open->rowLines.push_back(number);
            continue;
        }
        Block block;
        block.keyword = words[0];
        block.line = number;
        block.argument = words.size() > 1 ? words[1] : "";
        int minimum, maximum;
        const bool channelBlock = ChannelNamed(block.keyword, minimum, maximum) >= 0;
        // Words allowed on the line, keyword included: a channel keyword stands alone, the others
        // may have one argument. A name may hold spaces and is exempt.
        const size_t allowed = channelBlock ? 1 : 2;
        if (block.keyword == "name")
        {
            // The rest of the line, comment stripped, is the name.
            const std::string stripped = line.substr(0, line.find('#'));
            // For "name Big Crate  # x" the name starts at 5 and its last character is at 13, so 9
            // characters are taken: "Big Crate".
            const size_t start = stripped.find_first_not_of(" \t", stripped.find("name") + 4);
            const size_t last = stripped.find_last_not_of(" \t\r");
            block.argument = start == std::string::npos ? "" : stripped.substr(start, last - start + 1);
        }
        else if (words.size() > allowed)
            reader.Fail(number, "too many words after '" + block.keyword + "'");
        blocks.push_back(block);
        // The pointer into the vector stays valid because no block is pushed while one is open;
        // pushing could move the elements.
        if (channelBlock || block.keyword == "submesh")
            open = &blocks.back();
    }
    if (open != nullptr)
        reader.Fail(open->line, "the '" + open->keyword + "' block has no 'end'");

    // Counted before any block is applied, because a submesh or another channel may stand above
    // 'vertices' in the text and is checked against this number.
    uint32_t vertexCount = 0;
    bool haveVertices = false;
    for (const Block& block : blocks)
        if (block.keyword == "vertices")
        {
            vertexCount = uint32_t(block.rows.size());
            haveVertices = true;
        }
    if (!haveVertices)
        reader.Fail(1, "the mesh has no 'vertices' block");
    if (vertexCount > 65535)
        reader.Fail(1, "a mesh may not have more than 65535 vertices");
    // Up to here the mesh has not been touched.
    if (!reader.Ok())
        return false;

    // Held back until all blocks are read: the mesh is resized once to the final number of
    // submeshes, and its vertices may come later in the text than the indices.
    struct PendingSubMesh
    {
        int topology;
        std::vector<uint32_t> indices;
    };
    std::vector<PendingSubMesh> subMeshes;
    for (const Block& block : blocks)
    {
        int minimum = 0, maximum = 0;
        const int channel = ChannelNamed(block.keyword, minimum, maximum);
        if (block.keyword == "name")
        {
            mesh.SetObjectName(block.argument.c_str());
        }
        else if (block.keyword == "readable" || block.keyword == "compression")
        {
            double value;
            const int highest = block.keyword == "readable" ? 1 : 3;
            // Refuses fractions as well as values out of range, so the conversion to uint8_t below
            // is exact: 'compression 3' passes, 'compression 2.5' and 'readable 2' do not.
            if (!ParseNumber(block.argument, value) || value != std::floor(value) || value < 0 || value > highest)
            {
                reader.Fail(block.line, "'" + block.keyword + "' takes a whole number from 0 to " + std::to_string(highest));
                continue;
            }
            if (block.keyword == "readable")
                mesh.SetIsReadable(value != 0);
            else
                mesh.SetMeshCompression(uint8_t(value));
        }
        else if (block.keyword == "submesh")
        {
            const int topology = TopologyNamed(block.argument);
            if (topology < 0)
            {
                reader.Fail(block.line, "unknown topology '" + block.argument + "' (triangles, strip, quads, lines, linestrip, points)");
                continue;
            }
            PendingSubMesh sub{topology, {}};
            // Row breaks carry no meaning in a submesh: the indices of all rows are joined, so a
            // triangle may run over two lines.
            for (size_t r = 0; r < block.rows.size(); ++r)
                for (double value : block.rows[r])
                {
                    // Checked before the conversion: a value outside uint32_t's range has no integer to become.
                    if (value != std::floor(value) || value < 0 || value >= vertexCount)
                    {
                        reader.Fail(block.rowLines[r], "index " + std::to_string(value) + " is not a vertex of the mesh (" + std::to_string(vertexCount) +
                                                           " vertices)");
                        continue;
                    }
                    sub.indices.push_back(uint32_t(value));
                }
            // A refused index was left out above, so this message can follow from that one. An
            // empty submesh passes.
            if (topology == kPrimitiveTriangles && sub.indices.size() % 3 != 0)
                reader.Fail(block.line, "a triangles submesh needs a multiple of 3 indices, it has " + std::to_string(sub.indices.size()));
            subMeshes.push_back(sub);
        }
        else if (channel >= 0)
        {
            // The first row sets the width of the whole block: if a 'uv0' block starts with two
            // numbers, each later row needs two.
            const int width = block.rows.empty() ? minimum : int(block.rows[0].size());
            std::vector<float> values;
            for (size_t r = 0; r < block.rows.size(); ++r)
            {
                const int w = int(block.rows[r].size());
                if (w < minimum || w > maximum || w != width)
                    reader.Fail(block.rowLines[r], "'" + block.keyword + "' rows take " +
                                                       (minimum == maximum ? std::to_string(minimum) : std::to_string(width)) + " numbers, this one has " +
                                                       std::to_string(w));
                // Exactly width floats are stored per row, padded or cut, so a row of the wrong
                // length does not shift the rows after it.
                for (int k = 0; k < width; ++k)
                    values.push_back(k < w ? float(block.rows[r][size_t(k)]) : 0.0f);
            }
            if (channel != kShaderChannelVertex && block.rows.size() != vertexCount)
                reader.Fail(block.line, "'" + block.keyword + "' has " + std::to_string(block.rows.size()) + " rows for " + std::to_string(vertexCount) +
                                            " vertices");
            // After any failure the mesh's channels are no longer set, but the remaining blocks
            // are still checked for their own problems.
            if (!reader.Ok())
                continue;
            const uint32_t n = uint32_t(block.rows.size());
            // The casts rely on the tight packing of values: these four channels accept a single
            // width, 3 or 4, equal to the number of floats in the type. Only uv sets vary, so they
            // pass their width along.
            switch (channel)
            {
                case kShaderChannelVertex: mesh.SetVertices(reinterpret_cast<const Vector3f*>(values.data()), n); break;
                case kShaderChannelNormal: mesh.SetNormals(reinterpret_cast<const Vector3f*>(values.data()), n); break;
                case kShaderChannelTangent: mesh.SetTangents(reinterpret_cast<const Vector4f*>(values.data()), n); break;
                case kShaderChannelColor: mesh.SetColors(reinterpret_cast<const ColorRGBAf*>(values.data()), n); break;
                default: mesh.SetUv(channel - kShaderChannelTexCoord0, values.data(), width, n); break;
            }
        }
        else
            reader.Fail(block.line, "unknown keyword '" + block.keyword + "'");
    }
    if (!reader.Ok())
        return false;
    // Without a 'submesh' block the mesh keeps the submeshes it came with.
    if (!subMeshes.empty())
    {
        mesh.ResizeSubMeshes(uint32_t(subMeshes.size()), false);
        for (size_t s = 0; s < subMeshes.size(); ++s)
            mesh.SetIndices(subMeshes[s].indices.data(), uint32_t(subMeshes[s].indices.size()), uint32_t(s), subMeshes[s].topology, Mesh::kIndices32Bit);
    }
    mesh.RecalculateBounds();
    return true;
}

bool ReadMeshFile(const std::string& path, Mesh& mesh)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        const std::string text = path + ":0: the file cannot be opened";
        ReportLogMessage(text.c_str(), 0, path.c_str(), 0, kLogModeError);
        return false;
    }
    std::ostringstream content;
    // An empty file adds nothing to content, and ReadMeshText then reports the missing 'vertices'
    // block.
    content << in.rdbuf();
    return ReadMeshText(path, content.str(), mesh);
}
