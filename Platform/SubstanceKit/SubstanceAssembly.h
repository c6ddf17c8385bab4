// Graph assemblies: the kit's own small binary form of a procedural graph (little-endian).
//   u32 magic "SGA1", u16 input count, u16 output count
//   input:  u32 uid, u8 type (0..10), u8 name length, u16 0, f32 default[4], f32 minimum, f32 maximum, name bytes
//   output: u32 uid, u8 rule, u8 log2 width, u8 log2 height, u8 altering input count, u8 colour A[4],
//           u8 colour B[4], u32 colour input uid, u32 parameter input uid, u32 altering input uids[count]
// An output's pixels follow its rule: solid colour A; a horizontal gradient A..B; a checker of A and B whose cell is
// the parameter in pixels; value noise between A and B seeded by the parameter. The colour input (a float input of
// three or four components, 0..1) replaces colour A. The inputs named "$outputsize" (log2 width and height),
// "$randomseed" and "$time" drive every output of the graph. Assemblies are outside input: the reader checks every
// length and value.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum SubstancePixelRule : uint8_t
{
    kSubstanceRuleSolid = 0,
    kSubstanceRuleGradient = 1,
    kSubstanceRuleChecker = 2,
    kSubstanceRuleNoise = 3,
};

inline constexpr uint32_t kSubstanceAssemblyMagic = 0x31414753;  // "SGA1"
inline constexpr uint32_t kSubstanceMaxLog2Size = 12;

struct SubstanceAssemblyInput
{
    uint32_t uid = 0;
    int32_t type = 0;
    float defaultValue[4] = {};
    float minimum = 0;
    float maximum = 1;
    std::string name;
};

struct SubstanceAssemblyOutput
{
    uint32_t uid = 0;
    uint8_t rule = kSubstanceRuleSolid;
    uint8_t log2Width = 0;
    uint8_t log2Height = 0;
    uint8_t colorA[4] = {};
    uint8_t colorB[4] = {};
    uint32_t colorInputUid = 0;
    uint32_t parameterInputUid = 0;
    std::vector<uint32_t> alteringInputs;
};

struct SubstanceAssembly
{
    std::vector<SubstanceAssemblyInput> inputs;
    std::vector<SubstanceAssemblyOutput> outputs;
};

// False, with a reason, for data that does not read: short, a bad magic, a type or rule out of range, a size past
// 2^12, a zero or repeated uid, a colour or parameter input that is not in the graph, trailing bytes.
bool ReadSubstanceAssembly(const void* data, size_t size, SubstanceAssembly& assembly, std::string* reason = nullptr);
std::vector<uint8_t> WriteSubstanceAssembly(const SubstanceAssembly& assembly);
