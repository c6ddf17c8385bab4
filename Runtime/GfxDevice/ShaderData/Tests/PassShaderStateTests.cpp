/*
 * Tests two things: merging queued properties into a sheet's grouped arrays, and the life of the
 * global pass state with copies taken from it. The sheet test compares group bounds, ids and
 * descriptors before and after a commit. The state test changes the original and the copy in turn
 * to show that neither affects the other.
 */
#include <gtest/gtest.h>
#include "Runtime/Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/GfxDevice/ShaderData/PassShaderState.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"

namespace
{
// Collects one group's ids in stored order, so a comparison checks both membership and order.
std::vector<int32_t> Ids(const ShaderPropertySheet& sheet, int type)
{
    std::vector<int32_t> ids;
    for (int i = sheet.GetTypeBegin(type); i < sheet.GetTypeEnd(type); ++i)
        ids.push_back(sheet.GetPropertyId(i));
    return ids;
}
}  // namespace

TEST(ShaderPropertySheetPending, CommitKeepsGroupOrderAndAppendsInQueueOrder)
{
    ShaderPropertySheet sheet(kMemShader);
    sheet.AddProperty(1, kShaderPropFloat, 1);   // a
    sheet.AddProperty(2, kShaderPropFloat, 1);   // b
    sheet.AddProperty(3, kShaderPropVector, 1);  // c
    sheet.AddProperty(9, kShaderPropTexture, 1);
    // The bounds are 0, 2, 3, 3, 4, 4 here: two floats, one vector, no matrix, one texture and no
    // buffer.
    const int32_t before[6] = {sheet.GetBounds()[0], sheet.GetBounds()[1], sheet.GetBounds()[2],
                               sheet.GetBounds()[3], sheet.GetBounds()[4], sheet.GetBounds()[5]};
    ShaderPropertySheet::CommitPendingProperties(sheet);  // nothing queued: unchanged
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(sheet.GetBounds()[i], before[i]);

    const uint32_t textureDesc = sheet.GetDescriptor(sheet.GetTypeBegin(kShaderPropTexture));
    // Kinds are queued interleaved to show that each entry goes to its own group. The descriptors
    // are mere markers: queueing adds no value bytes, so the values of these entries must not be
    // read.
    EXPECT_TRUE(sheet.QueueProperty(kShaderPropVector, 4, 0x44));  // d
    EXPECT_TRUE(sheet.QueueProperty(kShaderPropFloat, 5, 0x55));   // e
    EXPECT_TRUE(sheet.QueueProperty(kShaderPropVector, 6, 0x66));  // f
    EXPECT_FALSE(sheet.QueueProperty(kShaderPropTexture, 7, 0));
    ShaderPropertySheet::CommitPendingProperties(sheet);
    EXPECT_EQ(sheet.GetPendingCount(), 0);
    EXPECT_EQ(Ids(sheet, kShaderPropFloat), (std::vector<int32_t>{1, 2, 5}));
    EXPECT_EQ(Ids(sheet, kShaderPropVector), (std::vector<int32_t>{3, 4, 6}));
    EXPECT_EQ(Ids(sheet, kShaderPropTexture), (std::vector<int32_t>{9}));
    EXPECT_EQ(sheet.GetBounds()[1], before[1] + 1);
    // Bounds add up the growth of all groups before them: one float plus two vectors moves this
    // one from 3 to 6.
    EXPECT_EQ(sheet.GetBounds()[2], before[2] + 3);
    EXPECT_EQ(sheet.GetBounds()[4], before[4] + 3);
    EXPECT_EQ(sheet.GetBounds()[5], before[5] + 3);
    EXPECT_EQ(sheet.GetDescriptor(sheet.GetTypeBegin(kShaderPropTexture)), textureDesc) << "descriptors move with their ids";
    EXPECT_EQ(sheet.GetDescriptor(sheet.GetTypeBegin(kShaderPropVector) + 2), 0x66u);
}

TEST(PassShaderState, GlobalInstanceAndIndependentCopies)
{
    RegisterRuntimeInitializeAndCleanup::InitializeAll();
    // The runtime's initialisation does not create the global state, and an earlier test must not
    // have left one behind.
    EXPECT_EQ(gPassShaderState, nullptr);
    PassShaderState* global = PassShaderState::CreateGlobal();
    ASSERT_EQ(global, gPassShaderState);
    EXPECT_TRUE(global->m_ApplyStencilState);
    EXPECT_FALSE(global->m_JobifiedRendering);
    EXPECT_TRUE(global->m_Keywords.IsEmpty());
    // Set before copying, so that the keyword comparison below is not between two empty sets.
    global->m_Keywords.Enable(ShaderKeywordNames::IndexForName("FOG_EXP"));
    global->m_GlobalProperties->StoreFloat(100, 0, 2.0f);

    PassShaderState copy;
    PassShaderState::CopyFrom(copy, *global);
    copy.m_ApplyStencilState = false;
    EXPECT_EQ(copy.m_Keywords, global->m_Keywords);
    // Property 100 was stored before the copy and 101 after it, so the copy holds only the first
    // if it has a sheet of its own.
    global->m_GlobalProperties->StoreFloat(101, 0, 3.0f);
    EXPECT_TRUE(copy.m_GlobalProperties->HasProperty(100));
    EXPECT_FALSE(copy.m_GlobalProperties->HasProperty(101)) << "later global changes do not reach the copy";
    EXPECT_TRUE(global->m_ApplyStencilState);

    PassShaderState::DestroyGlobal();
    EXPECT_EQ(gPassShaderState, nullptr);
    // Destroying again with no instance must be harmless. The copy is still alive here and is
    // destroyed after the global state.
    PassShaderState::DestroyGlobal();
}
