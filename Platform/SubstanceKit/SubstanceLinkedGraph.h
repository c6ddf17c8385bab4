// The linked block: the kit's own binary form of a linked graph, made by the linker and read by the engine when a
// handle is created (little-endian).
//   u32 magic "SGL1", u32 input count, u32 source count, u32 output count
//   input:  u32 uid, u8 type, u8 role, u8 constant, u8 0, f32 value[4]
//   source: u32 uid, u8 rule, u8 log2 width, u8 log2 height, u8 0, u8 colour A[4], u8 colour B[4], u32 colour input,
//           u32 parameter input, u32 size input, u32 seed input, u32 time input
//   output: u32 uid, u8 pixel format, u8 mipmaps, u8 levels flag, u8 0, 4 x {u32 source uid, u32 channel, f32 a, f32 b}
// A stored block is outside input: the reader checks lengths, values and that every uid it refers to is present.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "Platform/SubstanceKit/SubstanceKit.h"

inline constexpr uint32_t kSubstanceLinkedMagic = 0x314C4753;  // "SGL1"

enum SubstanceInputRole : uint8_t
{
    kSubstanceRoleOrdinary = 0,
    kSubstanceRoleOutputSize = 1,
    kSubstanceRoleRandomSeed = 2,
    kSubstanceRoleTime = 3,
};

struct SubstanceLinkedInput
{
    uint32_t uid = 0;
    int32_t type = 0;
    uint8_t role = kSubstanceRoleOrdinary;
    bool constant = false;
    float value[4] = {};
};

struct SubstanceLinkedSource
{
    uint32_t uid = 0;
    uint8_t rule = 0;
    uint8_t log2Width = 0;
    uint8_t log2Height = 0;
    uint8_t colorA[4] = {};
    uint8_t colorB[4] = {};
    uint32_t colorInput = 0;
    uint32_t parameterInput = 0;
    uint32_t sizeInput = 0;
    uint32_t seedInput = 0;
    uint32_t timeInput = 0;
};

struct SubstanceLinkedOutput
{
    uint32_t uid = 0;
    uint8_t pixelFormat = 0;
    uint8_t mipmaps = 0;
    uint8_t levelsFlag = 0;
    SubstanceChannelBlock block = {};
};

struct SubstanceLinkedGraph
{
    std::vector<SubstanceLinkedInput> inputs;
    std::vector<SubstanceLinkedSource> sources;
    std::vector<SubstanceLinkedOutput> outputs;

    const SubstanceLinkedInput* FindInput(uint32_t uid) const;
    const SubstanceLinkedSource* FindSource(uint32_t uid) const;
};

bool ReadSubstanceLinkedGraph(const void* data, size_t size, SubstanceLinkedGraph& graph, std::string* reason = nullptr);
std::vector<uint8_t> WriteSubstanceLinkedGraph(const SubstanceLinkedGraph& graph);
