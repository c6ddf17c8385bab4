// The capability record's lifetime follows the runtime's initialisation and clean-up.
#include <gtest/gtest.h>
#include "Runtime/Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"

// Cleaning up first removes a record that an earlier test may have made.
TEST(GraphicsCapsHolder, MadeByInitialisationOrFirstQueryAndGoneAfterCleanup)
{
    RegisterRuntimeInitializeAndCleanup::CleanupAll();
    EXPECT_FALSE(IsGraphicsCapsCreated());
    RegisterRuntimeInitializeAndCleanup::InitializeAll();
    EXPECT_TRUE(IsGraphicsCapsCreated()) << "the runtime's initialisation makes the record";

    // A changed value would reveal a record that outlived the clean-up.
    GraphicsCapsInstance().maxRenderTargets = 3;
    RegisterRuntimeInitializeAndCleanup::CleanupAll();
    EXPECT_FALSE(IsGraphicsCapsCreated());
    // The query itself creates the record, so the check for its absence has to come before it.
    EXPECT_EQ(GraphicsCapsInstance().maxRenderTargets, GraphicsCaps().maxRenderTargets) << "a later query starts from the defaults";
    EXPECT_TRUE(IsGraphicsCapsCreated());
}
