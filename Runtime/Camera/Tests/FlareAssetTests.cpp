// The Flare asset's stored form: read back whole by stream and by name, and cut or bit-flipped copies read without
// a crash, every element list they leave building its quads inside its own vertices.
#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/FlareGeometry.h"
#include "Runtime/Serialize/Tests/LogCapture.h"
#include "Runtime/Serialize/Tests/StoredFormFuzz.h"

namespace
{
// Owns the objects its tests create. They are plain pointers, valid until TearDown deletes them.
class FlareAssetTest : public testing::Test
{
protected:
    // Registration has to come first, because NewFlare produces its object from the class's type
    // record.
    static void SetUpTestSuite() { EnsureNativeClassesRegistered(); }
    void TearDown() override
    {
        for (Object* object : m_Objects)
            DeleteObjectNow(object);
        m_Objects.clear();
    }
    Flare* NewFlare()
    {
        Flare* flare = static_cast<Flare*>(Object::Produce(Flare::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
        // Listed as soon as it exists, so TearDown deletes it even when an ASSERT ends the test
        // early.
        m_Objects.push_back(flare);
        return flare;
    }
    // Three elements of distinct values, layout 1, no fog, a texture reference.
    Flare* Written()
    {
        Flare* flare = NewFlare();
        flare->SetObjectName("Sun");
        flare->SetTextureLayout(1);
        flare->SetUseFog(false);
        // Just an instance id, with no texture object behind it; the tests compare the id and do
        // not load a texture.
        flare->GetTexture().SetInstanceID(4242);
        for (int i = 0; i < 3; ++i)
        {
            FlareElement e;
            e.imageIndex = i + 1;
            e.position = 0.5f * float(i);
            e.size = 10.0f + float(i);
            e.color = ColorRGBAf(0.1f * float(i), 0.2f, 0.3f, 1.0f);
            // Over the three elements the four flags read true-false-true, false-true-false,
            // false-false-true and false-true-true. No two patterns match, so swapping any two
            // flags in the stored form would show up.
            e.useLightColor = i != 1;
            e.rotate = i == 1;
            e.zoom = i == 2;
            e.fade = i != 0;
            flare->GetElements().push_back(e);
        }
        return flare;
    }
    std::vector<Object*> m_Objects;
};

// Compares field by field and exactly, floats included, since storing and reading back should not
// change a value. The index is printed to tell which element differs.
void ExpectSameElements(const Flare& a, const Flare& b)
{
    // Stops here on different sizes, so the loop cannot index past the end of the shorter list.
    ASSERT_EQ(a.GetElements().size(), b.GetElements().size());
    for (size_t i = 0; i < a.GetElements().size(); ++i)
    {
        const FlareElement& x = a.GetElements()[i];
        const FlareElement& y = b.GetElements()[i];
        EXPECT_EQ(x.imageIndex, y.imageIndex) << i;
        EXPECT_EQ(x.position, y.position) << i;
        EXPECT_EQ(x.size, y.size) << i;
        EXPECT_EQ(x.color, y.color) << i;
        EXPECT_EQ(x.useLightColor, y.useLightColor) << i;
        EXPECT_EQ(x.rotate, y.rotate) << i;
        EXPECT_EQ(x.zoom, y.zoom) << i;
        EXPECT_EQ(x.fade, y.fade) << i;
    }
}

TEST_F(FlareAssetTest, ReadsBackWholeByStreamAndByName)
{
    Flare* written = Written();
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    {
        MemoryCacheWriter writer(bytes);
        ASSERT_GE(WriteObjectToCache(*written, writer, kTransferSkipOwnerBoundFields), 0);
    }
    // Made with the same transfer flags as the write, so the tree describes the fields that are
    // really in the bytes.
    TypeTree tree;
    GenerateTypeTree(static_cast<Object&>(*written), tree, kTransferSkipOwnerBoundFields);
    for (bool byName : {false, true})
    {
        SCOPED_TRACE(byName ? "by name" : "by stream");
        // A fresh object for each way of reading, so values left by the stream read cannot hide a
        // field the read by name missed.
        Flare* read = NewFlare();
        MemoryCacheReader reader(bytes);
        if (byName)
            ASSERT_TRUE(ReadObjectByName(*read, tree.Root(), reader, 0, bytes.size(), kTransferSkipOwnerBoundFields, kMemBaseObject));
        else
            ASSERT_TRUE(ReadObjectFromCache(*read, reader, 0, bytes.size(), kTransferSkipOwnerBoundFields, kMemBaseObject));
        EXPECT_STREQ(read->GetName().c_str(), "Sun");
        EXPECT_EQ(read->GetTextureLayout(), 1);
        EXPECT_FALSE(read->GetUseFog());
        EXPECT_EQ(read->GetTexture().GetInstanceID(), 4242);
        ExpectSameElements(*written, *read);
    }
}

TEST_F(FlareAssetTest, DamagedCopiesReadWithoutACrashAndBuildInsideTheirVertices)
{
    Flare* written = Written();
    Flare* read = NewFlare();
    std::vector<FlareVertex> vertices;
    LogCapture log;
    FuzzReads(*written, *read, 98, [&] {
        // Whatever element list and layout the damage left, its quads fill exactly their own vertices.
        const dynamic_array<FlareElement>& elements = read->GetElements();
        // Damage can leave a huge element count; longer lists are skipped to bound the memory and
        // time of each round.
        if (elements.size() > 4096)
            return;
        FlareRenderRecord record;
        record.brightness = 1.0f;
        record.position = Vector3f(0, 0, 10);
        record.textureLayout = read->GetTextureLayout();
        record.useFog = read->GetUseFog();
        // The record borrows the list's storage, so it must be used before the flare is read into
        // again.
        record.elements = elements.data();
        record.elementCount = uint32_t(elements.size());
        // One vertex more than the quads need. An empty list still leaves one vertex, so back() is
        // valid, and three elements leave the extra one right after the third quad.
        vertices.assign(elements.size() * kFlareVerticesPerElement + 1, FlareVertex{});
        // A marker just past the last quad: a build that runs over by one vertex would overwrite
        // it.
        vertices.back().position.x = 12345.0f;
        BuildFlareVertices(record, vertices.data());
        EXPECT_EQ(vertices.back().position.x, 12345.0f);
    });
}
}  // namespace
