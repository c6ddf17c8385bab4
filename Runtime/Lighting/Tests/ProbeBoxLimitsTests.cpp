// The one bound both kinds of probe box keep: a stored size or offset within a million units on every axis stays,
// one beyond it (or not a number) takes its default with a warning, for probe volumes and reflection probes alike.
#include <gtest/gtest.h>
#include <cmath>
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"
#include "Runtime/Lighting/Probes/ProbeVolume.h"
#include "Runtime/Lighting/Probes/ReflectionProbe.h"

namespace
{
// Stores each test vector as both size and offset of a newly produced volume and probe, runs their
// consistency checks, then compares the four fields and the log count. Objects are made anew for
// each case and deleted at its end, so no case inherits another's fields.
template<class T>
T& Produced()
{
    T* object = static_cast<T*>(Object::Produce(T::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
    object->RestoreDefaults();
    return *object;
}

TEST(ProbeBoxLimits, BoxesWithinAMillionUnitsStayAndLargerOnesTakeTheirDefaults)
{
    EnsureNativeClassesRegistered();
    struct Case
    {
        Vector3f value;
        bool kept;
    };
    const Case cases[] = {
        {Vector3f(1e6f, -1e6f, 3.0f), true},
        {Vector3f(2.0f, 1.01e6f, 2.0f), false},
        {Vector3f(-2e6f, 0.0f, 0.0f), false},
        {Vector3f(0.0f, 0.0f, INFINITY), false},
        {Vector3f(NAN, 1.0f, 1.0f), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.value.x << " " << c.value.y << " " << c.value.z);
        LogCapture log;
        ProbeVolume& volume = Produced<ProbeVolume>();
        volume.m_BoundingBoxSize = c.value;
        volume.m_BoundingBoxOrigin = c.value;
        volume.CheckConsistency();
        ReflectionProbe& probe = Produced<ReflectionProbe>();
        probe.m_BoxSize = c.value;
        probe.m_BoxOffset = c.value;
        probe.CheckConsistency();
        if (c.kept)
        {
            EXPECT_EQ(volume.m_BoundingBoxSize, c.value);
            EXPECT_EQ(volume.m_BoundingBoxOrigin, c.value);
            EXPECT_EQ(probe.m_BoxSize, c.value);
            EXPECT_EQ(probe.m_BoxOffset, c.value);
        }
        else
        {
            // Infinity is the volume's own default size, so (0, 0, INFINITY) still changes: x goes
            // from 0 to infinity.
            EXPECT_TRUE(std::isinf(volume.m_BoundingBoxSize.x) && volume.m_BoundingBoxSize.x > 0) << "unset size";
            EXPECT_EQ(volume.m_BoundingBoxOrigin, Vector3f(0, 0, 0));
            EXPECT_EQ(probe.m_BoxSize, Vector3f(10, 10, 10));
            EXPECT_EQ(probe.m_BoxOffset, Vector3f(0, 0, 0));
        }
        // Four fields fall back but two entries are expected, so a warning per field would fail.
        EXPECT_EQ(log.Take().size(), c.kept ? 0u : 2u);
        // EXPECT failures do not return, so both deletes still run; an ASSERT above would skip
        // them.
        DeleteObjectNow(&probe);
        DeleteObjectNow(&volume);
    }
}
}  // namespace
