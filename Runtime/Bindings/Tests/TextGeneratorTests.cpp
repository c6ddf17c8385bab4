// The managed TextGenerator over its native record: lists made with their capacities, generations cached by text
// and settings, settings a static font cannot honour reset with a warning, faults logged by PopulateAndLog, the
// records copied into managed lists, disposal, and GUIText's text.
#include "Runtime/Bindings/Tests/TrackedObjectsTest.h"

#include "Runtime/Bindings/Tests/ManagedCallTesting.h"
#include "VelmoEngine.gen.h"

#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/TextRendering/Bindings/TextBindings.h"
#include "Runtime/TextRendering/GUIText.h"
#include "Runtime/TextRendering/NativeTextGenerator.h"
#include "Runtime/TextRendering/Tests/StaticTestFont.h"

#include <string>

namespace
{
// Installs the bindings during static initialisation, before any test starts the runtime. SetUp
// checks the stored result.
const bool kTextGeneratorTextBindingsInstalled = InstallTextBindings();

// What Raised returns when a call reaches a generator whose native record has been disposed.
const char* const kGetRef = "NullReferenceException: GetRef";

using Generator = VelmoEngine_TextGenerator;
using Settings = VelmoEngine_TextGenerationSettings;

class TextGeneratorTest : public TrackedObjectsTest
{
protected:
    void SetUp() override
    {
        // A fatal failure here returns before the base set-up and skips the test body, so no test
        // runs without its bindings.
        ASSERT_TRUE(kTextGeneratorTextBindingsInstalled);
        TrackedObjectsTest::SetUp();
    }
    static ManagedStringHeader* Text(const char* text) { return reinterpret_cast<ManagedStringHeader*>(ScriptingStringFromUtf8(text)); }
    // Makes a native font with fixed test glyphs and returns its managed wrapper. Each call
    // creates a separate font object, even for the same name, and tests use that to change nothing
    // but the font. The instance ID goes on the fixture's list of objects, and the name is what
    // the size warning quotes.
    VelmoEngine_Font* StaticFont(const char* name = "Boxes")
    {
        Font* font = static_cast<Font*>(Object::Produce(Font::GetTypeRecordStatic(), 0, kMemFont, ObjectCreationMode::Register));
        MakeStaticTestFont(*font);
        font->SetObjectName(name);
        objects.push_back(font->GetInstanceID());
        return Managed<VelmoEngine_Font>(font);
    }
    // A negative capacity, the default, selects the parameterless constructor; zero or more goes
    // to the constructor that takes a capacity. The generator is remembered so that TearDown can
    // dispose it.
    Generator* NewGenerator(int32_t capacity = -1)
    {
        auto* generator = reinterpret_cast<Generator*>(ScriptingObjectNew(FindEngineClassByName("TextGenerator")));
        if (capacity < 0)
            VelmoEngine_TextGenerator_ctor(generator, nullptr);
        else
            VelmoEngine_TextGenerator_ctor_Capacity(generator, capacity, nullptr);
        generators.push_back(generator);
        return generator;
    }
    void TearDown() override
    {
        // Generators are disposed before the base fixture tears down. A test may have disposed its
        // generator already, which is fine because a second Dispose does nothing.
        for (Generator* generator : generators)
            VelmoEngine_TextGenerator_Dispose(generator, nullptr);
        TrackedObjectsTest::TearDown();
    }
    // A 200 × 100 box, white, the font's own size, upper left, pivot at the box's centre.
    static Settings Box(VelmoEngine_Font* font)
    {
        // Value initialisation zeroes every field not set below, so the size is 0, which stands
        // for the font's own, and rich text and best fit are off. Tests change single fields from
        // this starting point.
        Settings s{};
        s.font = font;
        s.color = VelmoEngine_Color{1.0f, 1.0f, 1.0f, 1.0f};
        s.lineSpacing = 1.0f;
        s.scaleFactor = 1.0f;
        s.extents = VelmoEngine_Vector2{200.0f, 100.0f};
        s.pivot = VelmoEngine_Vector2{0.5f, 0.5f};
        return s;
    }
    // Views the native record behind a generator, so that tests can compare it with the managed
    // copies or write to it. It must not be used after Dispose, which sets nativePtr to 0.
    static NativeTextGenerator& Record(Generator* generator) { return *reinterpret_cast<NativeTextGenerator*>(generator->nativePtr); }
    // Takes an untyped pointer because the three lists have different element types but the same
    // layout. It reports the length of the item array, which is the room available and not the
    // number of elements in use.
    static int32_t Capacity(const void* list)
    {
        // Every list's item array follows the object header.
        auto* items = *reinterpret_cast<ManagedArrayHeader* const*>(static_cast<const uint8_t*>(list) + 16);
        return items != nullptr ? int32_t(items->max_length) : 0;
    }

    std::vector<Generator*> generators;
};
}  // namespace

TEST_F(TextGeneratorTest, ANewGeneratorHasItsListsAndNoCharacters)
{
    Generator* generator = NewGenerator();
    // The capacities count one character more than asked for, with four vertices each: 51
    // characters make 204 vertices. A requested capacity of 3 gives (3 + 1) × 4 = 16 in the last
    // check.
    EXPECT_EQ(Capacity(generator->vertexList), 204);
    EXPECT_EQ(Capacity(generator->characterList), 51);
    EXPECT_EQ(Capacity(generator->lineList), 20);
    EXPECT_EQ(VelmoEngine_TextGenerator_get_characterCount(generator, nullptr), 0);
    // The visible count is the character count less the end character, so a generator that has
    // produced nothing reports -1. After "ab" the two counts are 3 and 2.
    EXPECT_EQ(VelmoEngine_TextGenerator_get_visibleCharacterCount(generator, nullptr), -1);
    EXPECT_EQ(Capacity(NewGenerator(3)->vertexList), 16);
}

TEST_F(TextGeneratorTest, APopulatedTextCopiesItsRecordsIntoTheLists)
{
    Generator* generator = NewGenerator();
    VelmoEngine_Font* font = StaticFont();
    ASSERT_TRUE(VelmoEngine_TextGenerator_Populate(generator, Text("ab"), Box(font), nullptr));
    // Two glyph quads and the end quad; three characters (the end one too); one line.
    auto* vertices = VelmoEngine_TextGenerator_get_vertexList(generator, nullptr);
    // Three quads of four vertices each. This is an ASSERT because the code below reads the first
    // element of the array.
    ASSERT_EQ(vertices->_size, 12);
    auto* first = static_cast<VelmoEngine_UIVertex*>(ManagedArrayElements(vertices->_items));
    // The expected values come from the native record and not from constants, so the test checks
    // the copy and stays independent of the layout's own arithmetic.
    const UIVertex& native = Record(generator).vertices[0];
    EXPECT_EQ(first->position.x, native.position.x);
    EXPECT_EQ(first->position.y, native.position.y);
    EXPECT_EQ(first->uv0.x, native.uv0.x);
    EXPECT_EQ(VelmoEngine_TextGenerator_get_characterCount(generator, nullptr), 3);
    EXPECT_EQ(VelmoEngine_TextGenerator_get_visibleCharacterCount(generator, nullptr), 2);
    auto* characters = VelmoEngine_TextGenerator_get_characterList(generator, nullptr);
    ASSERT_EQ(characters->_size, 3);
    // Index 1 is the "b". Each test glyph is 10 wide, a width the measuring test relies on as
    // well.
    EXPECT_EQ(static_cast<VelmoEngine_UICharInfo*>(ManagedArrayElements(characters->_items))[1].width, 10.0f);
    auto* lines = VelmoEngine_TextGenerator_get_lineList(generator, nullptr);
    ASSERT_EQ(lines->_size, 1);
    const UILineInfo& line = Record(generator).lines[0];
    const auto& managedLine = static_cast<VelmoEngine_UILineInfo*>(ManagedArrayElements(lines->_items))[0];
    EXPECT_EQ(managedLine.height, line.height);
    EXPECT_EQ(managedLine.top, line.topY);
    EXPECT_EQ(managedLine.leading, line.leading);
    // The extents are the box's, at the origin whatever the pivot.
    const VelmoEngine_Rect extents = VelmoEngine_TextGenerator_get_rectExtents(generator, nullptr);
    // With the pivot at the centre, a rectangle placed relative to the pivot would start at (-100,
    // -50); zero shows that the pivot is left out.
    EXPECT_EQ(extents.m_XMin, 0.0f);
    EXPECT_EQ(extents.m_YMin, 0.0f);
    EXPECT_NEAR(extents.m_Width, 200.0f, 0.001f);
    EXPECT_NEAR(extents.m_Height, 100.0f, 0.001f);
}

// A copy reuses a long enough item array and raises the version once, whatever the count.
TEST_F(TextGeneratorTest, CopyingReusesALongEnoughArrayAndRaisesTheVersion)
{
    Generator* generator = NewGenerator();
    auto* vertices = generator->vertexList;
    ManagedArrayHeader* items = vertices->_items;
    const int32_t version = vertices->_version;
    // Nothing has been generated yet, so this copies zero vertices. The array stays in place and
    // the size stays 0, but the version still rises, which is how running enumerators notice a
    // change.
    VelmoEngine_TextGenerator_GetVertices(generator, vertices, nullptr);
    EXPECT_EQ(vertices->_items, items);
    EXPECT_EQ(vertices->_size, 0);
    EXPECT_EQ(vertices->_version, version + 1);
    // Sixty glyph quads and the end quad come to 61 × 4 = 244 vertices, more than the 204 the
    // first array can hold, so the next copy has to replace the array.
    ASSERT_TRUE(VelmoEngine_TextGenerator_Populate(generator, Text(std::string(60, 'x').c_str()), Box(StaticFont()), nullptr));
    VelmoEngine_TextGenerator_GetVertices(generator, vertices, nullptr);
    EXPECT_NE(vertices->_items, items);
    EXPECT_EQ(vertices->_size, int32_t(Record(generator).vertices.size()));
    // Two copies, two steps: neither the Populate between them nor the change of array adds to the
    // version.
    EXPECT_EQ(vertices->_version, version + 2);
}

TEST_F(TextGeneratorTest, ListsOfNoneOrAnotherTypeAreRefused)
{
    Generator* generator = NewGenerator();
    EXPECT_EQ(Raised([&] { VelmoEngine_TextGenerator_GetLines(generator, nullptr, nullptr); }),
              "ArgumentException: The results list cannot be null");
    // A character list handed to the vertex copy: its array could not hold vertices.
    EXPECT_NE(Raised([&] {
                  // The internal call takes a plain object, so the compiler cannot catch a wrong
                  // list and the element type has to be checked at run time.
                  VelmoEngine_TextGenerator_GetVerticesInternal(generator, reinterpret_cast<CorvanObject*>(generator->characterList), nullptr);
              }).find("ArgumentException"),
              std::string::npos);
    // The refusal comes before any write, so the list that was handed over is unchanged.
    EXPECT_EQ(generator->characterList->_size, 0);
}

// The same text and equal settings reuse the last generation: the record is not touched again.
TEST_F(TextGeneratorTest, EqualRequestsGenerateOnceAndChangesRegenerate)
{
    Generator* generator = NewGenerator();
    VelmoEngine_Font* font = StaticFont();
    Settings settings = Box(font);
    ASSERT_TRUE(VelmoEngine_TextGenerator_Populate(generator, Text("abc"), settings, nullptr));
    // Tells a new generation from a cached one. It plants -1 in the record's width, a value no
    // generation produces, and repeats the request: if -1 is still there, the record was not
    // touched. Each request is compared with the last one generated, so the order of the checks
    // below matters.
    auto generatedAgain = [&](const char* text, const Settings& s) {
        Record(generator).extentsWidth = -1.0f;
        VelmoEngine_TextGenerator_Populate(generator, Text(text), s, nullptr);
        return Record(generator).extentsWidth != -1.0f;
    };
    EXPECT_FALSE(generatedAgain("abc", settings));
    Settings nearly = settings;
    // This gives 0.99999988, a different float from 1, so the settings are compared with a
    // tolerance and not bit by bit.
    nearly.color.r -= 1e-7f;
    EXPECT_FALSE(generatedAgain("abc", nearly));
    Settings redder = settings;
    redder.color.g = 0.0f;
    EXPECT_TRUE(generatedAgain("abc", redder));
    // The settings are those of the call before; the text alone has changed.
    EXPECT_TRUE(generatedAgain("abd", redder));
    Settings otherFont = redder;
    // Both fonts have the same glyphs and would lay out alike, so it is the font object itself
    // that counts as a difference.
    otherFont.font = StaticFont("Other");
    EXPECT_TRUE(generatedAgain("abd", otherFont));
    // The next request equals the last one in text and settings, so only the dropped cache can
    // make it generate again.
    VelmoEngine_TextGenerator_Invalidate(generator, nullptr);
    EXPECT_TRUE(generatedAgain("abd", otherFont));
}

TEST_F(TextGeneratorTest, AStaticFontAskedForASizeWarnsAndUsesItsOwn)
{
    Generator* generator = NewGenerator();
    Settings settings = Box(StaticFont("Boxes"));
    settings.fontSize = 14;
    CapturedLog log;
    // Resetting the size is reported as a warning and not as a fault, so the call still succeeds.
    EXPECT_EQ(VelmoEngine_TextGenerator_PopulateWithFaults(generator, Text("a"), settings, nullptr), VelmoEngine_TextGenerationFault_None);
    // The requested 14 was put back to 0, the font's own size, before the layout ran.
    EXPECT_EQ(Record(generator).laidOutSize, 0);
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].type, LogType_Warning);
    EXPECT_NE(log.entries[0].message.find("'Boxes'"), std::string::npos) << log.entries[0].message;
    // Best fit is a second warning of its own; a cached request warns no more.
    settings.bestFit = true;
    VelmoEngine_TextGenerator_PopulateWithFaults(generator, Text("a"), settings, nullptr);
    VelmoEngine_TextGenerator_PopulateWithFaults(generator, Text("a"), settings, nullptr);
    // The first call warned once about the size. The second warned about the size and about best
    // fit, and the third was served from the cache: 1 + 2 + 0 = 3.
    EXPECT_EQ(log.entries.size(), 3u);
}

TEST_F(TextGeneratorTest, NoFontIsFaultFourWithoutAMessage)
{
    Generator* generator = NewGenerator();
    CapturedLog log;
    EXPECT_EQ(VelmoEngine_TextGenerator_PopulateWithFaults(generator, Text("a"), Box(nullptr), nullptr), VelmoEngine_TextGenerationFault_NoFont);
    // Another text is used so that the request is not answered from the cache. The call returns
    // false for the missing font but logs nothing, unlike the size and style faults.
    EXPECT_FALSE(VelmoEngine_TextGenerator_PopulateAndLog(generator, Text("b"), Box(nullptr), nullptr, nullptr));
    EXPECT_TRUE(log.entries.empty());
    EXPECT_EQ(VelmoEngine_TextGenerator_get_characterCount(generator, nullptr), 0);
}

// Markup asking a static font for another size or a style sets faults 1 and 2, which PopulateAndLog logs as errors.
TEST_F(TextGeneratorTest, PopulateAndLogLogsSizeAndStyleFaults)
{
    Generator* generator = NewGenerator();
    Settings settings = Box(StaticFont());
    // Without rich text the tags would be laid out as ordinary characters and would ask the font
    // for nothing.
    settings.richText = true;
    CapturedLog log;
    EXPECT_FALSE(VelmoEngine_TextGenerator_PopulateAndLog(generator, Text("<size=20>a</size><b>b</b>"), settings, nullptr, nullptr));
    int errors = 0;
    // Counts the errors alone, adding each comparison as 0 or 1, so log entries of another type do
    // not disturb the result.
    for (const CapturedLog::Entry& entry : log.entries)
        errors += entry.type == LogType_Error;
    EXPECT_EQ(errors, 2);
    // The same generator succeeds on plain text, so the faults belong to a single generation and
    // do not carry over.
    EXPECT_TRUE(VelmoEngine_TextGenerator_PopulateAndLog(generator, Text("ab"), settings, nullptr, nullptr));
}

// Measuring goes through the cache with its own modes: the width ignores the caller's wrapping, the height keeps it.
TEST_F(TextGeneratorTest, MeasuringWidthOverflowsAndHeightWraps)
{
    Generator* generator = NewGenerator();
    Settings settings = Box(StaticFont());
    // At 10 a glyph, 25 has room for two glyphs in a line. The zero height must not cut the
    // measured height short.
    settings.extents = VelmoEngine_Vector2{25.0f, 0.0f};
    // Four glyphs of 10 make 40, although the box is 25 wide: measuring the width lets the line
    // run on.
    EXPECT_NEAR(VelmoEngine_TextGenerator_MeasureWidth(generator, Text("aaaa"), settings, nullptr), 40.0f, 0.01f);
    const float oneLine = VelmoEngine_TextGenerator_MeasureHeight(generator, Text("a"), settings, nullptr);
    // Each word is 20 wide, and two words with a space between them exceed 25, so the text takes
    // three lines. That is why its height must be more than twice that of one line.
    const float wrapped = VelmoEngine_TextGenerator_MeasureHeight(generator, Text("aa aa aa"), settings, nullptr);
    EXPECT_GT(oneLine, 0.0f);
    EXPECT_GT(wrapped, 2.0f * oneLine);
}

TEST_F(TextGeneratorTest, DisposingTwiceFreesOnceAndLaterCallsRaise)
{
    Generator* generator = NewGenerator();
    VelmoEngine_TextGenerator_Dispose(generator, nullptr);
    EXPECT_EQ(generator->nativePtr, 0);
    // The first call set nativePtr to 0, so this one finds nothing to free and must not raise.
    VelmoEngine_TextGenerator_Dispose(generator, nullptr);
    EXPECT_EQ(Raised([&] { VelmoEngine_TextGenerator_get_characterCount(generator, nullptr); }), kGetRef);
    // The font and settings are valid, so the error can come only from the generator's missing
    // record.
    EXPECT_EQ(Raised([&] { VelmoEngine_TextGenerator_Populate(generator, Text("a"), Box(StaticFont()), nullptr); }), kGetRef);
}

TEST_F(TextGeneratorTest, AGUITextsTextIsSet)
{
    // The component class names form a variable argument list that the final nullptr ends.
    GameObject* go = CreateGameObject("Screen Text", "Transform", "GUIText", nullptr);
    gameObjects.push_back(go);
    auto* text = go->FindComponent<TextRenderingPrivate::GUIText>();
    ASSERT_NE(text, nullptr);
    auto* managed = Managed<VelmoEngine_GUIText>(text);
    VelmoEngine_GUIText_set_text(managed, Text("Level 3"), nullptr);
    EXPECT_EQ(text->GetText(), core::string("Level 3"));
    // A null managed string is accepted and clears the text instead of raising.
    VelmoEngine_GUIText_set_text(managed, nullptr, nullptr);
    EXPECT_EQ(text->GetText(), core::string(""));
}
