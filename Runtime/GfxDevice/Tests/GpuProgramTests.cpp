/*
 * Checks the value stream that a GpuProgramParamTable writes for a shader, along with the rules
 * for which programs get created. A table is filled with parameters, closed with
 * ComputeStreamSize, and then written from a local sheet, a global sheet and the built-in values.
 * The tests read the resulting bytes at fixed offsets, so they pin the layout: loose values,
 * constant buffers, textures, then buffers. Two longer tests compare the fast repeated write with
 * a full lookup, which passing a patch list forces.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include "Runtime/Foundation/Memory/EngineAllocationCount.h"
#include "Runtime/Foundation/Utilities/Tests/RecordedLogEntries.h"
#include "Runtime/GfxDevice/BuiltinShaderValues.h"
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParamTable.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"

namespace
{
// Fakes the parts of the renderer that the table and program code reach through hooks. The
// property names are global as well, so they are set up before a test turns a name into an ID and
// dropped after it.
class GpuProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ShaderPropertyNames::Initialize();
        GetGfxDeviceHooks() = GfxDeviceHooks();
        // Both create hooks return a bare GpuProgram allocated under kMemShader; the test deletes
        // it under the same label.
        GetGfxDeviceHooks().createGlslGpuProgram = [](int, const char*, const void*) { return VELMO_NEW(GpuProgram, kMemShader)(); };
        GetGfxDeviceHooks().createMetalGpuProgram = [](int, const char*, size_t, const void*) { return VELMO_NEW(GpuProgram, kMemShader)(); };
        // Default textures are numbered 900 plus the dimension, so an ID in the stream tells which
        // default was chosen: 904 is the one for dimension 4.
        GetGfxDeviceHooks().defaultTextureForDimension = [](int dimension) { return 900 + dimension; };
        GraphicsCaps& caps = GraphicsCapsInstance();
        // Type 3 is the one supported shader type, which is why the cases below create type 3 on
        // OpenGL and skip types 1, 4, 12 and 24.
        caps.gles.supportedShaderTypes[0] = 3;
        caps.gles.supportedShaderTypeCount = 1;
    }
    void TearDown() override
    {
        GetGfxDeviceHooks() = GfxDeviceHooks();
        ResetGraphicsCaps();
        ShaderPropertyNames::Cleanup();
    }

    // Copies the four bytes out instead of casting the pointer, since a byte stream promises
    // neither alignment nor an int object at that place.
    static int32_t Int(const dynamic_array<uint8_t>& stream, size_t offset)
    {
        int32_t v;
        std::memcpy(&v, stream.data() + offset, 4);
        return v;
    }
    static float Float(const dynamic_array<uint8_t>& stream, size_t offset)
    {
        float v;
        std::memcpy(&v, stream.data() + offset, 4);
        return v;
    }
    BuiltinShaderValues builtins;
};

TEST_F(GpuProgramTest, ProgramTypeRules)
{
    RecordedLogEntries log;
    struct Case
    {
        int renderer, type;
        // Created and skipped are not opposites: with no renderer a type is neither.
        bool created, skipped;
    } cases[] = {
        {kRendererOpenGLES3, 1, false, true},   {kRendererOpenGLES3, 3, true, false},  {kRendererOpenGLES3, 4, false, true},
        {kRendererGLSL, 3, true, false},        {kRendererMetal, 3, false, true},      {kRendererOpenGLES2, 12, false, true},
        {kRendererMetal, 23, true, false},      {kRendererOpenGLES3, 24, false, true}, {kRendererMetal, 25, false, true},
        {kRendererNone, 1, false, false},       {kRendererNone, 3, false, false},
    };
    for (const Case& c : cases)
    {
        GpuProgram* program = CreateGpuProgramForRenderer(c.renderer, c.type, "", 0, nullptr);
        EXPECT_EQ(c.created, program != nullptr) << c.renderer << " " << c.type;
        EXPECT_EQ(c.skipped, IsProgramTypeSkipped(c.renderer, c.type)) << c.renderer << " " << c.type;
        if (program != nullptr)
            VELMO_DELETE(program, kMemShader);
    }
    // Skipping a type is normal and must stay silent; only the unknown type below may log.
    EXPECT_EQ(0u, log.Count());
    EXPECT_EQ(nullptr, CreateGpuProgramForRenderer(kRendererOpenGLES3, 99, "", 0, nullptr));
    // An unknown type is an error, not a skip, so a caller can tell the two apart.
    EXPECT_FALSE(IsProgramTypeSkipped(kRendererOpenGLES3, 99));
    EXPECT_TRUE(log.Contains(
        "GpuProgram creation error: shader program type is unrecognised. You might have a precompiled shader asset from an old Velmo version."));
}

TEST_F(GpuProgramTest, ShaderLevelFromRequirements)
{
    struct Case
    {
        uint32_t flags;
        // Single flags show how the level follows from what is needed: 0x4000 alone gives 5 and
        // 0x20000 gives 6, but both together, 0x24000, need 7. 0x40000 also ends at 7, the highest
        // level in the table. No flags at all gives 2, not 0.
        int level;
    } cases[] = {{0, 2}, {1, 0}, {0x21, 1}, {0xE3, 2}, {0xFF7, 3}, {0x201FFF, 4}, {0xCFF7, 5}, {0x233FFF, 6}, {0x23FFFF, 7},
                 {0x10, 2}, {0x400, 3}, {0x1000, 4}, {0x4000, 5}, {0x20000, 6}, {0x24000, 7}, {0x40000, 7}};
    for (const Case& c : cases)
        EXPECT_EQ(c.level, ShaderLevelFromRequirements(c.flags)) << std::hex << c.flags;
    // The value is the level turned into a shader model number: level 7 reads 50, and the level 2
    // that stands for no flags reads 30.
    EXPECT_EQ(50, ShaderLevelValue(0x23FFFF));
    EXPECT_EQ(30, ShaderLevelValue(0));
}

TEST_F(GpuProgramTest, EmptyTableStreamsSixteenBytes)
{
    GpuProgramParamTable table;
    ASSERT_TRUE(table.ComputeStreamSize());
    dynamic_array<uint8_t> stream;
    // Both sheets may be null; a table without parameters has nothing to look up and still writes
    // its closing words.
    ASSERT_TRUE(table.WriteValueStream(nullptr, nullptr, builtins, stream, 0, nullptr, nullptr));
    ASSERT_EQ(16u, stream.size());
    // A value header is the element count in the high 16 bits and the location in the low 16. This
    // word has count 0 and location 0xFFFF, which marks the end of a list of values.
    EXPECT_EQ(0x0000FFFF, Int(stream, 0));
    // The number of textures, none here. The -1 after it ends the list of buffers.
    EXPECT_EQ(0, Int(stream, 4));
    EXPECT_EQ(-1, Int(stream, 8));
    EXPECT_EQ(0, Int(stream, 12));
}

TEST_F(GpuProgramTest, ArraysPadWithZerosAndBuffersOfEngineKindsAreBare)
{
    GpuProgramParamTable table;
    // Declared with four elements, while the sheet below stores two, so the write has to make up
    // the difference.
    table.AddVectorParam("_Colors", 0, 4, kShaderParamFloat, 4, -1, nullptr);
    table.AddValueParam("_Scale", 1, 0, kShaderParamFloat, 1, 1, 0, -1, nullptr);
    // Returns the buffer's index, which later parameters pass to be placed inside that buffer; -1
    // means a loose parameter.
    int instancing = table.AddConstantBuffer("InstancingBuffer", 1, 64, kConstantBufferInstancing);
    table.AddVectorParam("_PerInstance", 0, 2, kShaderParamFloat, 4, instancing, nullptr);
    ASSERT_TRUE(table.ComputeStreamSize());
    EXPECT_EQ(1, table.GetLooseScalarCount());
    EXPECT_EQ(1, table.GetLooseVectorCount());

    ShaderPropertySheet sheet(kMemShader);
    Vector4f two[2] = {Vector4f(1, 2, 3, 4), Vector4f(5, 6, 7, 8)};
    sheet.StoreArray(ShaderPropertyIdForName("_Colors"), kShaderPropVector, two, 2);
    sheet.StoreFloat(ShaderPropertyIdForName("_Scale"), 0, 0.25f);
    sheet.StoreArray(ShaderPropertyIdForName("_PerInstance"), kShaderPropVector, two, 2);

    dynamic_array<uint8_t> stream;
    ASSERT_TRUE(table.WriteValueStream(&sheet, nullptr, builtins, stream, 0, nullptr, nullptr));
    // Scalar first: header (1 << 16 | 0), 0.25.
    EXPECT_EQ((1 << 16) | 0, Int(stream, 0));
    // The scalar was added second but is written first: loose scalars come before loose vectors.
    EXPECT_EQ(0.25f, Float(stream, 4));
    // Vector array: header (4 << 16 | 1), two copied elements and two zero elements.
    EXPECT_EQ((4 << 16) | 1, Int(stream, 8));
    // The array's data starts at byte 12, after the scalar's 8 bytes and this array's 4-byte
    // header. The second element is 16 bytes further on.
    EXPECT_EQ(5.0f, Float(stream, 12 + 16));
    // Bytes 32 to 63 are the two elements the sheet doesn't have. They must be zero rather than
    // whatever the memory held.
    for (int i = 32; i < 64; i += 4)
        EXPECT_EQ(0.0f, Float(stream, 12 + size_t(i)));
    // 12 + 4 * 16 = 76, where the end mark of the loose values follows the fourth element.
    EXPECT_EQ(0x0000FFFF, Int(stream, 76));
    // The instancing buffer is a bare terminator in the full stream.
    EXPECT_EQ(0x0000FFFF, Int(stream, 80));
    EXPECT_EQ(0, Int(stream, 84));
    // The computed size is an upper limit used for reserving space; the stream actually written
    // may be shorter.
    EXPECT_LE(stream.size(), size_t(table.GetStreamSize()));

    // The second kind of stream is written from one sheet alone. Here arrays are as long as the
    // sheet's data, not padded to the declared size, and the instancing buffer does get its
    // values.
    dynamic_array<uint8_t> sheetStream;
    ASSERT_TRUE(table.WritePropertySheetStream(sheet, sheetStream));
    // Loose: scalar (1 element), vector array with the sheet's 2 elements; then the instancing buffer filled.
    EXPECT_EQ((1 << 16) | 0, Int(sheetStream, 0));
    EXPECT_EQ((2 << 16) | 1, Int(sheetStream, 8));
    // Skips the loose part: 8 bytes of scalar, the array's 4-byte header, 32 bytes for two
    // elements, and the 4-byte end mark, which makes 48.
    size_t cb = 8 + 4 + 32 + 4;
    EXPECT_EQ((2 << 16) | 0, Int(sheetStream, cb));
    EXPECT_EQ(1.0f, Float(sheetStream, cb + 4));
}

TEST_F(GpuProgramTest, TexturesFallBackToTheDimensionDefault)
{
    GpuProgramParamTable table;
    table.AddTextureParam("_MainTex", 0, 0, 2, nullptr);
    // Stored in neither sheet, so the write has to use the default for dimension 4.
    table.AddTextureParam("_Missing", 1, -1, 4, nullptr);
    table.AddBufferParam("_Data", 2, 0, 0, nullptr);
    ASSERT_TRUE(table.ComputeStreamSize());
    ShaderPropertySheet local(kMemShader);
    local.StoreTextureId(TexturePropertyNames(ShaderPropertyIdForName("_MainTex")), 55, 4, 4, 0.25f, 0.25f);
    ShaderPropertySheet global(kMemShader);
    global.StoreBuffer(ShaderPropertyIdForName("_Data"), 77, 0);

    dynamic_array<uint8_t> stream;
    bool usedDefault = false;
    GpuProgramPatchList patches;
    // The 100 is where this stream will start in a larger one; it affects the recorded patch
    // offsets, not the bytes.
    ASSERT_TRUE(table.WriteValueStream(&local, &global, builtins, stream, 100, &patches, &usedDefault));
    EXPECT_TRUE(usedDefault);
    // With no values, the end mark takes bytes 0 to 3 and the texture count follows. The entries
    // start at byte 8 and are 12 bytes each, with the texture ID in their last word.
    EXPECT_EQ(2, Int(stream, 4));
    EXPECT_EQ(55, Int(stream, 8 + 8));
    // The second entry starts at 8 + 12 = 20, so its ID is at 28: 900 + 4 = 904.
    EXPECT_EQ(904, Int(stream, 20 + 8));
    EXPECT_EQ(0, Int(stream, 32));
    // Buffers follow the textures at byte 32, with the buffer ID in the second word; it was found
    // in the global sheet. The -1 after it closes the list.
    EXPECT_EQ(77, Int(stream, 36));
    EXPECT_EQ(-1, Int(stream, 40));
    // Patch records are for values that didn't come from the local sheet, so _MainTex has none
    // while _Missing and the global _Data have one each.
    ASSERT_EQ(1u, patches.textures.size());
    EXPECT_EQ(kValueSourceMissing, patches.textures[0].source);
    // The start of the entry in this stream, 20, plus the 100 passed in.
    EXPECT_EQ(100 + 20, patches.textures[0].streamOffset);
    ASSERT_EQ(1u, patches.buffers.size());
    EXPECT_EQ(kValueSourceGlobal, patches.buffers[0].source);
}

TEST_F(GpuProgramTest, BuiltinsAndPatchRecordsBySource)
{
    GpuProgramParamTable table;
    table.AddVectorParam("_Time", 0, 0, kShaderParamFloat, 4, -1, nullptr);
    table.AddVectorParam("_Local", 1, 0, kShaderParamFloat, 4, -1, nullptr);
    table.AddVectorParam("_Global", 2, 0, kShaderParamFloat, 4, -1, nullptr);
    table.AddVectorParam("_Nowhere", 3, 0, kShaderParamFloat, 4, -1, nullptr);
    table.AddMatrixParam("velmo_ObjectToWorld", 4, 0, kShaderParamFloat, 4, 4, -1, nullptr);
    table.AddMatrixParam("velmo_MatrixV", 5, 0, kShaderParamFloat, 4, 4, -1, nullptr);
    ASSERT_TRUE(table.ComputeStreamSize());
    // Object-to-world goes only to the built-in binding; the view matrix is also an ordinary parameter.
    EXPECT_EQ(4, table.GetBuiltinMatrix(kPerDrawObjectToWorld).location);
    EXPECT_EQ(5, table.GetBuiltinMatrix(kPerDrawMatrixV).location);
    // Six parameters were added, and velmo_ObjectToWorld is not kept among the loose ones.
    EXPECT_EQ(5u, table.GetLooseParams().size());
    for (const ValueParameter& p : table.GetLooseParams())
        EXPECT_NE(ShaderPropertyIdForName("velmo_ObjectToWorld"), p.nameID);

    // This is the slot behind _Time; the four different numbers make it easy to find in the
    // stream.
    builtins.vectors[73] = Vector4f(9, 8, 7, 6);
    ShaderPropertySheet local(kMemShader), global(kMemShader);
    local.StoreVector(ShaderPropertyIdForName("_Local"), Vector4f(1, 1, 1, 1), 0);
    global.StoreVector(ShaderPropertyIdForName("_Global"), Vector4f(2, 2, 2, 2), 0);
    dynamic_array<uint8_t> stream;
    GpuProgramPatchList patches;
    ASSERT_TRUE(table.WriteValueStream(&local, &global, builtins, stream, 0, &patches, nullptr));
    // Counts the records by source, so the checks don't depend on the order in which they were
    // made.
    int sources[8] = {};
    for (const GpuProgramPatchRecord& r : patches.values)
        ++sources[r.source];
    EXPECT_EQ(1, sources[kValueSourceGlobal]);
    EXPECT_EQ(3, sources[kValueSourceBuiltin] + sources[kValueSourceMissing]);   // _Time, _Nowhere, the view matrix
    // The two are _Time and the view matrix, which leaves _Nowhere as the missing one of the
    // three.
    EXPECT_EQ(2, sources[kValueSourceBuiltin]);
    bool foundTime = false;
    // Searches the stream in 4-byte steps for 9 followed by 8, so the test doesn't rely on where
    // _Time is placed among the values. The bound keeps both reads inside the stream.
    for (size_t i = 0; i + 20 <= stream.size(); i += 4)
        if (Float(stream, i) == 9.0f && Float(stream, i + 4) == 8.0f)
            foundTime = true;
    EXPECT_TRUE(foundTime);
}

// Repeated writes reuse the finished stream of the last sheet layouts; whatever changed in between, each
// write must give the bytes a fresh lookup gives (a patch list forces the lookup).
TEST_F(GpuProgramTest, RepeatedWritesMatchAFreshLookup)
{
    // One table with every kind of entry used in this file: scalar, vectors, an array, matrices,
    // ordinary and instancing buffers, textures, a data buffer and a tail entry. A mistake in
    // reusing any of them shows up as a difference in the bytes.
    GpuProgramParamTable table;
    table.AddValueParam("_Scale", 0, 0, kShaderParamFloat, 1, 1, 0, -1, nullptr);
    int location = 1;
    // From the local sheet, the global sheet, the built-ins, and a property added later.
    for (const char* name : {"_Local", "_Global", "_Time", "_Later"})
        table.AddVectorParam(name, location++, 0, kShaderParamFloat, 4, -1, nullptr);
    table.AddVectorParam("_Colors", 5, 4, kShaderParamFloat, 4, -1, nullptr);
    table.AddMatrixParam("_Matrix", 6, 0, kShaderParamFloat, 4, 4, -1, nullptr);
    table.AddMatrixParam("velmo_MatrixV", 7, 0, kShaderParamFloat, 4, 4, -1, nullptr);
    table.AddVectorParam("_Narrow", 8, 0, kShaderParamFloat, 3, -1, nullptr);
    int cb = table.AddConstantBuffer("CB", 0, 64, kConstantBufferOrdinary);
    table.AddVectorParam("_InBuffer", 0, 0, kShaderParamFloat, 4, cb, nullptr);
    int instancing = table.AddConstantBuffer("InstancingBuffer", 1, 64, kConstantBufferInstancing);
    table.AddVectorParam("_PerInstance", 0, 2, kShaderParamFloat, 4, instancing, nullptr);
    table.AddTextureParam("_MainTex", 0, 0, 2, nullptr);
    table.AddTextureParam("_Absent", 1, -1, 4, nullptr);
    table.AddBufferParam("_Data", 2, 0, 0, nullptr);
    table.AddTailEntry(0x1122334455667788ull);
    ASSERT_TRUE(table.ComputeStreamSize());

    ShaderPropertySheet local(kMemShader), global(kMemShader);
    const int32_t mainTex = ShaderPropertyIdForName("_MainTex");
    local.StoreFloat(ShaderPropertyIdForName("_Scale"), 0, 0.5f);
    local.StoreVector(ShaderPropertyIdForName("_Local"), Vector4f(1, 2, 3, 4), 0);
    global.StoreVector(ShaderPropertyIdForName("_Global"), Vector4f(5, 6, 7, 8), 0);
    Vector4f two[2] = {Vector4f(9, 9, 9, 9), Vector4f(8, 8, 8, 8)};
    local.StoreArray(ShaderPropertyIdForName("_Colors"), kShaderPropVector, two, 2);
    local.StoreMatrix(ShaderPropertyIdForName("_Matrix"), Matrix4x4f::identity, 0);
    global.StoreVector(ShaderPropertyIdForName("_Narrow"), Vector4f(3, 3, 3, 3), 0);
    global.StoreVector(ShaderPropertyIdForName("_InBuffer"), Vector4f(4, 4, 4, 4), 0);
    local.StoreTextureId(TexturePropertyNames(mainTex), 55, 4, 4, 0.25f, 0.25f);
    global.StoreBuffer(ShaderPropertyIdForName("_Data"), 77, 0);
    builtins.vectors[73] = Vector4f(7, 7, 7, 7);
    builtins.matrices[1].m_Data[5] = 2.0f;

    // Writes the same inputs twice, first without a patch list, which may reuse earlier work, then
    // with one, which looks everything up. A failed assertion leaves only this lambda, so the
    // steps after it still run.
    auto expectFreshBytes = [&](const char* step) {
        dynamic_array<uint8_t> planned, lookedUp;
        bool plannedDefault = false, lookedUpDefault = false;
        GpuProgramPatchList patches;
        ASSERT_TRUE(table.WriteValueStream(&local, &global, builtins, planned, 0, nullptr, &plannedDefault));
        ASSERT_TRUE(table.WriteValueStream(&local, &global, builtins, lookedUp, 0, &patches, &lookedUpDefault));
        // The sizes have to agree before the memory is compared, or the comparison could read past
        // the shorter stream.
        ASSERT_EQ(lookedUp.size(), planned.size()) << step;
        EXPECT_EQ(0, std::memcmp(lookedUp.data(), planned.data(), planned.size())) << step;
        EXPECT_EQ(lookedUpDefault, plannedDefault) << step;
    };
    expectFreshBytes("first write");
    // Nothing has changed since the first write, so this is the plain case of reuse.
    expectFreshBytes("second write");
    // Properties that are already stored get new values of the same type, so the layouts stay the
    // same. Reused work must remember where to read, not what it read.
    local.StoreVector(ShaderPropertyIdForName("_Local"), Vector4f(-1, -2, -3, -4), 0);
    global.StoreBuffer(ShaderPropertyIdForName("_Data"), 78, 0);
    builtins.vectors[73] = Vector4f(1, 0, 0, 1);
    builtins.matrices[1].m_Data[5] = -3.0f;
    expectFreshBytes("values changed in place");
    // Until now _Later was found nowhere. Adding it changes the global sheet's layout, so work
    // kept from before no longer fits.
    global.StoreVector(ShaderPropertyIdForName("_Later"), Vector4f(6, 6, 6, 6), 0);
    expectFreshBytes("a property added");
    // The property stays in the sheet but its texture ID is now 0. Both ways of writing have to
    // agree on the bytes and on whether a default was used.
    local.StoreTextureId(TexturePropertyNames(mainTex), 0, 1, 1, 1, 1);
    expectFreshBytes("texture cleared");
    // Asks for more room than the sheet has in use, so its values may move to new memory. An
    // address kept from an earlier write would then point to freed storage.
    local.ReserveValueBytes(local.GetValueSize() + 4096);
    local.StoreFloat(ShaderPropertyIdForName("_Scale"), 0, 0.75f);
    expectFreshBytes("value buffer moved");
    // Other built-in values and no global sheet: what was kept for the earlier combination must
    // not be applied to this one.
    BuiltinShaderValues otherBuiltins;
    dynamic_array<uint8_t> planned, lookedUp;
    GpuProgramPatchList patches;
    ASSERT_TRUE(table.WriteValueStream(&local, nullptr, otherBuiltins, planned, 0, nullptr, nullptr));
    ASSERT_TRUE(table.WriteValueStream(&local, nullptr, otherBuiltins, lookedUp, 0, &patches, nullptr));
    ASSERT_EQ(lookedUp.size(), planned.size());
    EXPECT_EQ(0, std::memcmp(lookedUp.data(), planned.data(), planned.size()));
}

// Materials sharing a program each have their own sheet: drawn in turn, each write must give that
// material's values (the same bytes as a fresh lookup), and once every material has been written the
// table must neither build again nor allocate, also with as many materials as it keeps plans for. Past
// that, and for a material whose layout changed or a sheet made where a freed one was, the bytes must
// still be right.
TEST_F(GpuProgramTest, MaterialsDrawnInTurnKeepTheirOwnStreams)
{
    GpuProgramParamTable table;
    table.AddVectorParam("_Color", 0, 0, kShaderParamFloat, 4, -1, nullptr);
    table.AddVectorParam("_Extra", 1, 0, kShaderParamFloat, 4, -1, nullptr);
    table.AddMatrixParam("_Matrix", 2, 0, kShaderParamFloat, 4, 4, -1, nullptr);
    table.AddVectorParam("_Fog", 3, 0, kShaderParamFloat, 4, -1, nullptr);
    table.AddTextureParam("_MainTex", 0, 0, 2, nullptr);
    ASSERT_TRUE(table.ComputeStreamSize());
    const int32_t color = ShaderPropertyIdForName("_Color"), extra = ShaderPropertyIdForName("_Extra");
    const int32_t matrix = ShaderPropertyIdForName("_Matrix"), mainTex = ShaderPropertyIdForName("_MainTex");
    // Shared by all materials, so the differences between their streams come from their own
    // sheets.
    ShaderPropertySheet global(kMemShader);
    global.StoreVector(ShaderPropertyIdForName("_Fog"), Vector4f(0.5f, 0.5f, 0.5f, 1), 0);

    // Material m: its colour (m, 1, 2, 3) and texture 100 + m; odd ones also hold _Extra and a matrix,
    // stored before the colour, so the layouts differ.
    auto makeMaterial = [&](int m) {
        std::unique_ptr<ShaderPropertySheet> sheet(new ShaderPropertySheet(kMemShader));
        if (m % 2 == 1)
        {
            sheet->StoreMatrix(matrix, Matrix4x4f::identity, 0);
            sheet->StoreVector(extra, Vector4f(-float(m), 0, 0, 0), 0);
        }
        sheet->StoreVector(color, Vector4f(float(m), 1, 2, 3), 0);
        sheet->StoreTextureId(TexturePropertyNames(mainTex), 100 + m, 4, 4, 0.25f, 0.25f);
        return sheet;
    };
    // Nine sheets, one more than the table keeps plans for, so that the last case goes past the
    // limit.
    std::vector<std::unique_ptr<ShaderPropertySheet>> materials;
    for (int m = 0; m < 9; ++m)
        materials.push_back(makeMaterial(m));

    // The room is reserved in advance, so a growing stream can't show up in the allocation count
    // taken below.
    dynamic_array<uint8_t> planned(kMemShader), lookedUp(kMemShader);
    planned.reserve(4096);
    lookedUp.reserve(4096);
    // Returns a bool instead of asserting, so the caller can add which case and material failed.
    // The expected colour is needed too: two equal streams could both belong to the wrong
    // material.
    auto writeMatches = [&](const ShaderPropertySheet* sheet, float expectedColor) {
        // Shrinking to zero keeps the reserved memory; the write then starts from an empty stream.
        planned.resize_uninitialized(0);
        lookedUp.resize_uninitialized(0);
        GpuProgramPatchList patches;
        if (!table.WriteValueStream(sheet, &global, builtins, planned, 0, nullptr, nullptr) ||
            !table.WriteValueStream(sheet, &global, builtins, lookedUp, 0, &patches, nullptr))
            return false;
        // _Color is the first loose value: its header, then x.
        return planned.size() == lookedUp.size() && std::memcmp(planned.data(), lookedUp.data(), planned.size()) == 0 &&
               Float(planned, 4) == expectedColor;
    };

    struct Case
    {
        const char* what;
        int materials;
        bool steady;   // no build and no allocation once each material has been written
    };
    // With nine materials in turn and eight plans kept, some plan has to be replaced, so the last
    // case checks values only and sets no limit on builds.
    const Case cases[] = {{"two materials", 2, true}, {"as many as the kept plans", 8, true}, {"one more than the kept plans", 9, false}};
    for (const Case& c : cases)
    {
        // Gives each material its first write, which is when its plan may be built; the counters
        // are read after this round.
        for (int m = 0; m < c.materials; ++m)
            ASSERT_TRUE(writeMatches(materials[size_t(m)].get(), float(m))) << c.what << ", first round, material " << m;
        const uint64_t builds = GpuProgramValueStreamPlanBuilds();
        const uint64_t allocations = EngineAllocationCount();
        // The planned path alone (the lookup path allocates its patch records).
        for (int round = 0; round < 3; ++round)
            for (int m = 0; m < c.materials; ++m)
            {
                planned.resize_uninitialized(0);
                ASSERT_TRUE(table.WriteValueStream(materials[size_t(m)].get(), &global, builtins, planned, 0, nullptr, nullptr));
                ASSERT_EQ(Float(planned, 4), float(m)) << c.what << ", round " << round << ", material " << m;
                // The header of _Color: one element at location 0.
                ASSERT_EQ(Int(planned, 0), 1 << 16) << c.what;
            }
        if (c.steady)
        {
            // Builds and allocations are checked separately, since a plan could be reused and
            // memory still be allocated on each write.
            EXPECT_EQ(GpuProgramValueStreamPlanBuilds(), builds) << c.what;
            EXPECT_EQ(EngineAllocationCount(), allocations) << c.what;
        }
        for (int m = 0; m < c.materials; ++m)
            EXPECT_TRUE(writeMatches(materials[size_t(m)].get(), float(m))) << c.what << ", last round, material " << m;
    }

    // A material whose layout changes between its draws, and one whose values change in place.
    materials[0]->StoreVector(extra, Vector4f(7, 7, 7, 7), 0);
    // Another material is written in between, so going back to material 0 has to find its own plan
    // and notice that the sheet has gained a property.
    EXPECT_TRUE(writeMatches(materials[1].get(), 1.0f));
    EXPECT_TRUE(writeMatches(materials[0].get(), 0.0f)) << "layout changed";
    // The property exists already, so only its value changes; a plan that had copied the colour
    // would still give 1 here.
    materials[1]->StoreVector(color, Vector4f(11, 1, 2, 3), 0);
    EXPECT_TRUE(writeMatches(materials[0].get(), 0.0f));
    EXPECT_TRUE(writeMatches(materials[1].get(), 11.0f)) << "value changed in place";
    // Sheets freed and others made (often at the same addresses) with new values: no plan of the freed
    // ones may be taken for them.
    for (int m = 0; m < 2; ++m)
    {
        // Freed before the new sheet is made, which gives the allocator the chance to hand out the
        // same address again.
        materials[size_t(m)].reset();
        // Adding 20 keeps odd numbers odd, so the new material 1 stores the same properties in the
        // same order as the freed one. Neither its address nor its layout need differ; the colour
        // of 21 shows whose values were written.
        materials[size_t(m)] = makeMaterial(m + 20);
    }
    EXPECT_TRUE(writeMatches(materials[0].get(), 20.0f)) << "sheet made after a freed one";
    EXPECT_TRUE(writeMatches(materials[1].get(), 21.0f)) << "sheet made after a freed one";
}

TEST_F(GpuProgramTest, OversizeTablesAreRefused)
{
    RecordedLogEntries log;
    GpuProgramParamTable huge;
    // Each array has 0x7FFF matrices of 64 bytes, just under 2 MiB. With the 40 * 30 in the
    // buffers there are 1240 arrays, about 2.6 billion bytes in all, more than a signed 32-bit
    // size can hold. Each count by itself still fits its header, so it is the total that has to be
    // refused.
    for (int i = 0; i < 40; ++i)
        huge.AddMatrixParam(("_M" + std::to_string(i)).c_str(), i, 0x7FFF, kShaderParamFloat, 4, 4, -1, nullptr);
    for (int cb = 0; cb < 40; ++cb)
    {
        int index = huge.AddConstantBuffer(("CB" + std::to_string(cb)).c_str(), cb, 0, kConstantBufferOrdinary);
        for (int i = 0; i < 30; ++i)
            huge.AddMatrixParam(("_C" + std::to_string(cb) + "_" + std::to_string(i)).c_str(), i, 0x7FFF, kShaderParamFloat, 4, 4, index, nullptr);
    }
    EXPECT_FALSE(huge.ComputeStreamSize());
    EXPECT_TRUE(log.Contains("GpuProgram parameter table refused"));
    dynamic_array<uint8_t> stream;
    // Once refused, a table can't be written: the call fails and leaves the stream empty.
    EXPECT_FALSE(huge.WriteValueStream(nullptr, nullptr, builtins, stream, 0, nullptr, nullptr));
    EXPECT_EQ(0u, stream.size());

    GpuProgramParamTable wide;
    // The other limit: 0x10000 elements don't fit the 16 bits that a header has for the count.
    wide.AddVectorParam("_Wide", 0, 0x10000, kShaderParamFloat, 4, -1, nullptr);
    EXPECT_FALSE(wide.ComputeStreamSize());
}

TEST_F(GpuProgramTest, ValueOffsetsAndArrayNames)
{
    GpuProgramParamTable table;
    table.AddVectorParam("_A", 0, 0, kShaderParamFloat, 4, -1, nullptr);
    table.AddMatrixParam("_B", 1, 2, kShaderParamFloat, 4, 4, -1, nullptr);
    int cb = table.AddConstantBuffer("CB", 0, 32, kConstantBufferOrdinary);
    table.AddVectorParam("_C", 0, 0, kShaderParamFloat, 3, cb, nullptr);
    GpuProgramValueOffsets offsets;
    BuildValueOffsets(offsets, table);
    ASSERT_EQ(3u, offsets.offsets.size());
    // Offsets count floats, not bytes. _A takes 4, so _B starts at 4; its two matrices take 32, so
    // _C starts at 36, and its three floats bring the cache to 39. Constant buffers follow the
    // loose values.
    EXPECT_EQ(0, offsets.offsets[0]);
    EXPECT_EQ(4, offsets.offsets[1]);
    EXPECT_EQ(36, offsets.offsets[2]);
    ASSERT_EQ(39u, offsets.cache.size());
    // The last cache entry is compared by its bits because it is a NaN, which is unequal even to
    // itself. For the same reason no value compares equal to an entry that hasn't been written
    // yet.
    uint32_t bits;
    std::memcpy(&bits, &offsets.cache[38], 4);
    EXPECT_EQ(0x7FC00000u, bits);

    bool endsWithIndex = false;
    // The size given is 0, so it is the "[0]" ending that makes this an array.
    EXPECT_TRUE(IsArrayParameterName("_Lights[0]", 10, 0, &endsWithIndex));
    EXPECT_TRUE(endsWithIndex);
    // Brackets with no name before them don't count as an index. The flag was true from the call
    // above, so this also shows that it is written on failure.
    EXPECT_FALSE(IsArrayParameterName("[0]", 3, 1, &endsWithIndex));
    EXPECT_FALSE(endsWithIndex);
    // A size above 1 is enough without an ending, and the flag pointer may be null.
    EXPECT_TRUE(IsArrayParameterName("_Plain", 6, 2, nullptr));
}
}  // namespace
