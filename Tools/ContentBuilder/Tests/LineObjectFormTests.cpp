// Line and trail renderers in the object form: positions, space, loop and the look of both, and the range
// checks that fail the build naming the line.
#include <string>

#include "Runtime/Lines/LineRenderer.h"
#include "Runtime/Lines/TrailRenderer.h"
#include "Tools/ContentBuilder/Tests/ObjectFormFixture.h"

namespace
{
// Binds the shared fixture to one source name and bundle path; the source name is what the
// expected errors below begin with.
class LineObjectForm : public ObjectFormFixture
{
protected:
    LineObjectForm() : ObjectFormFixture("Lines.scene", "Scenes/Lines") {}
};

TEST_F(LineObjectForm, ALineAndATrailWithTheirFields)
{
    std::string error;
    // One text builds both objects: a field belongs to the component opened last, so the fields
    // after "component TrailRenderer" go to the trail and leave the line as it was.
    ASSERT_TRUE(Build("object line \"Line\"\ncomponent LineRenderer\npositions = [(0, 0, 0), (1, 2, 3), (-1, 0.5, 0)]\nworldSpace = false\n"
                      "loop = true\nwidth = 0.25\nstartColor = (1, 0, 0, 1)\nendColor = (0, 0, 1, 0.5)\ncornerVertices = 4\ncapVertices = 2\n"
                      "alignment = 1\ntextureMode = 3\nlightingData = true\n"
                      "sortingOrder = -5\nobject trail \"Trail\"\ncomponent TrailRenderer\nenabled = false\ntime = 2\nminVertexDistance = 0.5\nautodestruct = true\nendWidth = 0\n",
                      error))
        << error;
    LineRenderer* line = Find<LineRenderer>();
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->GetPositionCount(), 3u);
    EXPECT_EQ(line->GetPosition(1), Vector3f(1, 2, 3));
    EXPECT_FALSE(line->GetUseWorldSpace());
    EXPECT_TRUE(line->GetLoop());
    const LineParameters& p = line->GetParameters();
    // The single width field lands in the width multiplier.
    EXPECT_EQ(p.widthMultiplier, 0.25f);
    // The start and end colours become keys 0 and 1 of the gradient, so red is looked for in the
    // first key and blue in the second.
    EXPECT_EQ(p.colorGradient.GetKey(0).r, 1.0f);
    EXPECT_EQ(p.colorGradient.GetKey(1).b, 1.0f);
    EXPECT_EQ(p.numCornerVertices, 4);
    EXPECT_EQ(p.numCapVertices, 2);
    EXPECT_EQ(p.alignment, 1);
    EXPECT_EQ(p.textureMode, 3);
    EXPECT_TRUE(p.generateLightingData);
    EXPECT_EQ(line->GetSortingOrder(), -5);
    TrailRenderer* trail = Find<TrailRenderer>();
    ASSERT_NE(trail, nullptr);
    EXPECT_EQ(trail->GetTime(), 2.0f);
    EXPECT_EQ(trail->GetMinVertexDistance(), 0.5f);
    EXPECT_TRUE(trail->GetAutodestruct());
    EXPECT_FALSE(trail->GetEnabled());
    // The text sets endWidth alone. The end drops to 0 while the start stays at 1, so setting one
    // end must not disturb the other.
    EXPECT_EQ(trail->GetParameters().GetEndWidth(), 0.0f);
    EXPECT_EQ(trail->GetParameters().GetStartWidth(), 1.0f);
}

TEST_F(LineObjectForm, OutOfRangeFieldsFailNamingTheLine)
{
    // A point with too few numbers, a number beyond the limit and a point outside a list share
    // this one message.
    const std::string positionsForm = "positions needs a list of 0 to 10000 points (x, y, z), each number finite and at most 1000000 from 0";
    struct Case
    {
        const char* component;
        const char* field;
        std::string error;
    };
    // Several values sit one step past their limit, such as 91 corner vertices where 90 is the
    // most, so a bound moved by one shows up here. The time and positions rows check that a field
    // of one renderer is refused on the other, although both share the width and colour fields.
    const Case cases[] = {
        {"LineRenderer", "positions = [(0, 0)]", positionsForm},
        {"LineRenderer", "positions = [(0, 0, 2000000)]", positionsForm},
        {"LineRenderer", "positions = (0, 0, 0)", positionsForm},
        {"LineRenderer", "width = -1", "width needs a number from 0 to 1000"},
        {"LineRenderer", "startWidth = 1001", "startWidth needs a number from 0 to 1000"},
        {"LineRenderer", "cornerVertices = 91", "cornerVertices needs a whole number from 0 to 90"},
        {"LineRenderer", "alignment = 2", "alignment needs a whole number from 0 to 1"},
        {"LineRenderer", "endColor = (1, 2, 0, 1)", "endColor components are from 0 to 1"},
        {"LineRenderer", "loop = 1", "loop needs true or false"},
        {"LineRenderer", "time = 1", "a LineRenderer has no field 'time'"},
        {"TrailRenderer", "time = -1", "time needs a number from 0 to 1000000"},
        {"TrailRenderer", "capVertices = -1", "capVertices needs a whole number from 0 to 90"},
        {"TrailRenderer", "positions = []", "a TrailRenderer has no field 'positions'"},
    };
    for (const Case& c : cases)
    {
        std::string error;
        EXPECT_FALSE(Build(std::string("object line \"Line\"\ncomponent ") + c.component + "\n" + c.field + "\n", error)) << c.field;
        EXPECT_EQ(error, "Lines.scene:3: " + c.error) << c.field;
        // Build adds to the fixture's list of made objects, so whatever a refused text left there
        // is deleted before the next case.
        Clear();
    }
}
}  // namespace
