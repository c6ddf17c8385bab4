/*
 * Exercises a 2D polygon made of several point paths: setting, replacing and counting paths,
 * generating the default and ellipse shapes, and zeroing points that are not finite. A shared
 * fixture hooks a log callback before each test and unhooks it afterwards, so messages logged by
 * the polygon collect in one global list. The path tests read that list to tell a reported failure
 * from a silent one, then check that the polygon itself did not change.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include <vector>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Math/Polygon2D.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"

namespace
{
// Global because the callback is a plain function with no fixture to write to. SetUp empties it,
// so a test sees none of the messages of the one before.
std::vector<std::string> g_Messages;

void CaptureLog(const LogEntry& entry, LogType, bool)
{
    g_Messages.push_back(entry.message);
}

class Polygon2DTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Messages.clear();
        GetEngineCallbacks().logEntry.Register(&CaptureLog);
    }
    // Must pass the function that was registered, or the callback would stay hooked and keep
    // appending after the test.
    void TearDown() override { GetEngineCallbacks().logEntry.Unregister(&CaptureLog); }
};

const Vector2f kPoints[3] = {Vector2f(1, 2), Vector2f(3, 4), Vector2f(5, 6)};
}

TEST_F(Polygon2DTest, SetPathCreatesTheFirstPathOfAnEmptyPolygon)
{
    Polygon2D polygon(kMemDefault);
    polygon.SetPath(0, kPoints, 3);
    ASSERT_EQ(1u, polygon.GetPathCount());
    ASSERT_EQ(3u, polygon.GetPath(0).size());
    EXPECT_EQ(Vector2f(5, 6), polygon.GetPath(0)[2]);
    EXPECT_EQ(kMemDefault, polygon.GetPath(0).get_memory_label());
    EXPECT_TRUE(g_Messages.empty());
}

TEST_F(Polygon2DTest, SetPathOutsideThePathsIsReportedAndChangesNothing)
{
    Polygon2D polygon(kMemDefault);
    polygon.SetPathCount(2);
    polygon.SetPath(1, kPoints, 2);
    // With two paths the valid indices are 0 and 1. Index 2, one past the end, is refused as well:
    // SetPath does not append to a polygon that already has paths.
    for (int index : {3, 2, -1})
    {
        // Cleared for each index, so the count of one below belongs to this call alone.
        g_Messages.clear();
        polygon.SetPath(index, kPoints, 3);
        ASSERT_EQ(1u, g_Messages.size()) << index;
        EXPECT_EQ("Failed setting path. Index is out of bounds.", g_Messages[0]);
    }
    EXPECT_EQ(2u, polygon.GetPathCount());
    EXPECT_EQ(2u, polygon.GetPath(1).size());
    EXPECT_EQ(0u, polygon.GetPath(0).size());

    // Only index 0 creates a path in an empty polygon; index 1 would leave a gap and is refused.
    Polygon2D empty;
    empty.SetPath(1, kPoints, 3);
    EXPECT_EQ(0u, empty.GetPathCount());
}

TEST_F(Polygon2DTest, SetPathReplacesAndNewPathsTakeTheLabel)
{
    Polygon2D polygon(kMemDefault);
    polygon.SetPathCount(3);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(kMemDefault, polygon.GetPath(i).get_memory_label());
    polygon.SetPath(2, kPoints, 3);
    // Passes the single point (3, 4) over a path of three, so the old points must be dropped
    // rather than overwritten in place. The other two paths are empty, hence a total of 1.
    polygon.SetPath(2, kPoints + 1, 1);
    ASSERT_EQ(1u, polygon.GetPath(2).size());
    EXPECT_EQ(Vector2f(3, 4), polygon.GetPath(2)[0]);
    EXPECT_EQ(1u, polygon.GetTotalPointCount());
    polygon.SetPathCount(1);
    EXPECT_EQ(1u, polygon.GetPathCount());

    // The points may come from the path being replaced.
    polygon.SetPath(0, kPoints, 3);
    // The source points into the storage being replaced, one point in. Clearing or reallocating
    // the path before copying would lose (3, 4) and (5, 6).
    polygon.SetPath(0, polygon.GetPath(0).data() + 1, 2);
    ASSERT_EQ(2u, polygon.GetPath(0).size());
    EXPECT_EQ(Vector2f(3, 4), polygon.GetPath(0)[0]);
    EXPECT_EQ(Vector2f(5, 6), polygon.GetPath(0)[1]);
}

TEST_F(Polygon2DTest, DefaultAndEllipseShapes)
{
    Polygon2D polygon;
    polygon.SetDefault();
    ASSERT_EQ(1u, polygon.GetPathCount());
    ASSERT_EQ(4u, polygon.GetPath(0).size());
    EXPECT_EQ(Vector2f(-1, -1), polygon.GetPath(0)[0]);
    EXPECT_EQ(Vector2f(-1, 1), polygon.GetPath(0)[3]);

    // Four points are a quarter turn apart, starting at the top and going counter-clockwise. The
    // tolerance absorbs the sine and cosine rounding where a coordinate should be 0.
    polygon.SetEllipse(4, Vector2f(1, 1), Vector2f(0, 0));
    ASSERT_EQ(1u, polygon.GetPathCount());
    const Vector2f expected[4] = {Vector2f(0, 1), Vector2f(-1, 0), Vector2f(0, -1), Vector2f(1, 0)};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(expected[i].x, polygon.GetPath(0)[i].x, 1e-6f);
        EXPECT_NEAR(expected[i].y, polygon.GetPath(0)[i].y, 1e-6f);
    }
    // The first point is the centre plus the vertical radius: (10, 20 + 1).
    polygon.SetEllipse(3, Vector2f(2, 1), Vector2f(10, 20));
    EXPECT_EQ(Vector2f(10, 21), polygon.GetPath(0)[0]);

    polygon.SetEllipse(0, Vector2f(1, 1), Vector2f(0, 0));
    EXPECT_EQ(3u, polygon.GetPath(0).size());  // nothing done
}

TEST_F(Polygon2DTest, ZeroInvalidPoints)
{
    // One bad component zeroes the whole point: (NAN, 2) becomes (0, 0), not (0, 2).
    const Vector2f points[4] = {Vector2f(1, 2), Vector2f(NAN, 2), Vector2f(3, INFINITY), Vector2f(-INFINITY, 0)};
    Polygon2D polygon;
    polygon.SetPath(0, points, 4);
    polygon.ZeroInvalidPoints();
    EXPECT_EQ(Vector2f(1, 2), polygon.GetPath(0)[0]);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(Vector2f(0, 0), polygon.GetPath(0)[i]);
}
