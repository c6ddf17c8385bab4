// The bundle builder over damaged content sources, run as the build runs it (velmo-build-data, with the managed
// runtime): a fault in a prefab, scene or script asset fails the build naming the file and line; cut and bit-flipped
// sources give such an error or a bundle, never a crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>

#include "Tools/ContentBuilder/LaunchImagePainter.h"

namespace
{
// What one run of the build tool left behind. A run that ended by a signal, or was never started
// because popen failed, keeps status -1, so checks for 0 or 1 fail on it without a special case.
struct BuildRun
{
    int status = -1;
    bool signalled = false;
    // Standard output and standard error in one text, since the command ends in 2>&1; a message is
    // found whichever stream it went to.
    std::string output;
};

// kLeftOut adds --no-launch-images to the command, while kWritten adds no flag at all, so the
// images come from the tool's default behaviour.
enum class LaunchImages
{
    kLeftOut,
    kWritten
};

// Owns a temporary directory with two parts: Content, a private copy of the sources that a test
// may damage, and Bundle, the output of the latest Build. Tests hold it as a local and do not copy
// it: a second object with the same m_Root would delete the directory for both.
class ContentCopy
{
public:
    ContentCopy()
    {
        // mkdtemp overwrites the six X characters in place, so this has to be a writable array and
        // not a pointer to a literal. The returned pointer is into this array; m_Root takes its
        // own copy of the text.
        char pattern[] = "/tmp/velmo-content-XXXXXX";
        m_Root = mkdtemp(pattern);
        // Content does not exist yet, so the recursive copy creates it with the whole tree below
        // it. This overload throws on failure, which ends the test before it can build a partial
        // copy.
        std::filesystem::copy(std::string(::velmo_test_paths::TestPath("VELMO_CONTENT_SOURCES")), m_Root + "/Content", std::filesystem::copy_options::recursive);
    }
    // Also runs when an ASSERT leaves the test early, so a failed case does not leave its
    // directory behind.
    ~ContentCopy() { std::filesystem::remove_all(m_Root); }

    // Returns the bytes unchanged, so offsets found in the text are offsets in the file. A file
    // that cannot be opened gives an empty string and no error; callers that need content have to
    // check for that.
    std::string Read(const std::string& path) const
    {
        std::ifstream in(m_Root + "/Content/" + path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void Write(const std::string& path, const std::string& text) const
    {
        // The stream is a temporary that closes at the end of this statement, so the bytes are on
        // disk before a following Build starts the tool. A file that does not exist is created,
        // but its folder must be there already.
        std::ofstream(m_Root + "/Content/" + path, std::ios::binary | std::ios::trunc) << text;
    }
    // The path as the tool prints it, because Build passes the same Content directory on the
    // command line. With an empty path it gives the folder with its closing slash, the prefix that
    // NamesASourceLine looks for.
    std::string Source(const std::string& path) const { return m_Root + "/Content/" + path; }

    // The game's bundle, or with a first scene (a content path) the bundle of that scene. The launch images are left
    // out unless asked for: they read no content, and painting them is most of a build's time, which the cases that
    // build a damaged copy again and again would spend for nothing.
    BuildRun Build(const std::string& firstScene = "", LaunchImages launchImages = LaunchImages::kLeftOut) const
    {
        // Without this, files of an earlier build would answer BundleHasScene and BundleHasFile:
        // the first test builds with launch images and then expects a second build to have none.
        std::filesystem::remove_all(m_Root + "/Bundle");
        // The order is tool, optional flag, bundle directory, content directory, optional first
        // scene. Build("Tests/Board") thus ends in '/tmp/velmo-content-.../Bundle'
        // '/tmp/velmo-content-.../Content' 'Tests/Board' 2>&1. The single quotes keep paths with
        // spaces whole, so no path may hold a single quote itself.
        const std::string command = "'" + std::string(::velmo_test_paths::TestPath("VELMO_BUILD_DATA")) + "'" +
                                    (launchImages == LaunchImages::kLeftOut ? " --no-launch-images" : "") + " '" + m_Root + "/Bundle' '" + m_Root +
                                    "/Content'" + (firstScene.empty() ? "" : " '" + firstScene + "'") + " 2>&1";
        BuildRun run;
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr)
            return run;
        char buffer[4096];
        // Reads up to the end of the output before pclose: a tool that fills the pipe would
        // otherwise wait for a reader, or be ended by SIGPIPE once the pipe closes. The count n
        // goes to append because the buffer has no terminating zero.
        for (size_t n; (n = fread(buffer, 1, sizeof(buffer), pipe)) > 0;)
            run.output.append(buffer, n);
        // pclose waits for the process and gives a wait status, not an exit code. An exit with
        // code 1 has to be unpacked by WEXITSTATUS, and only after WIFEXITED says that the process
        // exited by itself.
        const int status = pclose(pipe);
        run.signalled = WIFSIGNALED(status);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return run;
    }
    // Tells a real bundle from a mere exit code 0. Only the file's existence is looked at, not its
    // content.
    bool BundleHasScene() const { return std::filesystem::exists(m_Root + "/Bundle/Data/level0"); }
    // The name is relative to the bundle's root, such as Info.plist.
    bool BundleHasFile(const std::string& name) const { return std::filesystem::exists(m_Root + "/Bundle/" + name); }

private:
    std::string m_Root;
};

// True when the output has "<folder><path>:<line>: " somewhere.
bool NamesASourceLine(const std::string& output, const std::string& folder)
{
    // Tries each place where the folder appears, moving on by one character, since the output may
    // name a content file without a line before it names one with a line.
    for (size_t at = output.find(folder); at != std::string::npos; at = output.find(folder, at + 1))
    {
        // In "/Content/Scenes/Board.scene:12: tag" this colon follows "scene", the digits run over
        // 12, and ": " comes next, so it matches. The search starts at the folder's own first
        // character, so the folder must hold no colon.
        const size_t colon = output.find(':', at);
        size_t digits = colon + 1;
        while (digits < output.size() && output[digits] >= '0' && output[digits] <= '9')
            ++digits;
        // With no colon found, colon + 1 wraps to 0 and the digit scan runs from the start of the
        // output to no effect; the first test rejects it here. The second wants at least one
        // digit, so "Board.scene: text" does not count as naming a line.
        if (colon != std::string::npos && digits > colon + 1 && output.compare(digits, 2, ": ") == 0)
            return true;
    }
    return false;
}

// The text with `from` (which must be there once) replaced by `to`.
std::string Replaced(const std::string& text, const std::string& from, const std::string& to)
{
    // When the text is absent, at is npos and at + 1 wraps to 0, so the second search covers the
    // whole text, finds nothing too, and only the first expectation fails. They are EXPECTs
    // because an ASSERT cannot be used in a function that returns a value. The text then comes
    // back unchanged.
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    EXPECT_EQ(text.find(from, at + 1), std::string::npos) << from;
    return at == std::string::npos ? text : text.substr(0, at) + to + text.substr(at + from.size());
}
} // namespace

TEST(ContentBuildProcess, TheCommittedContentBuilds)
{
    ContentCopy content;
    // The one build here that asks for the launch images. The loop over kLaunchImageFiles, the
    // list in the painter's header, then wants each of them in the bundle, so a name added there
    // is checked without a change here.
    const BuildRun run = content.Build("", LaunchImages::kWritten);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(content.BundleHasScene());
    for (const LaunchImageFile& file : kLaunchImageFiles)
        EXPECT_TRUE(content.BundleHasFile(file.name)) << file.name;
    // The process tests' bundle: the same content with their first scene; a build that only checks the content has
    // all but the launch images.
    const BuildRun tests = content.Build("Tests/Board");
    EXPECT_EQ(tests.status, 0) << tests.output;
    EXPECT_TRUE(content.BundleHasScene());
    // Shows that the flag drops the images only and not the other files beside the scene data.
    EXPECT_TRUE(content.BundleHasFile("Info.plist"));
    for (const LaunchImageFile& file : kLaunchImageFiles)
        EXPECT_FALSE(content.BundleHasFile(file.name)) << file.name;
    // A first scene the content lacks fails the build naming the file.
    const BuildRun missing = content.Build("Tests/Nowhere");
    // Exactly 1 is the tool's code for a reported error; a crash would show as another value.
    EXPECT_EQ(missing.status, 1);
    // The scene is passed without extension, but the message has to name the real file with
    // .scene. No line is expected, as there is no file to have one.
    EXPECT_NE(missing.output.find(content.Source("Tests/Nowhere.scene")), std::string::npos) << missing.output;
}

// Each row puts one fault into an otherwise good copy, builds, and compares the complete
// "path:line: message". A reworded builder message, or a component class added to the known list,
// therefore means changing the rows that quote it.
TEST(ContentBuildProcess, BadSourcesFailNamingTheFileAndLine)
{
    struct Case
    {
        const char* path;
        // Must occur exactly once in the file, which is why some rows carry neighbouring lines,
        // such as "updateMode = 0" together with the script line after it. With kAtTheChange it
        // must also begin on the line the error names.
        const char* from;
        // May be empty, which deletes the text, as in the row that takes the 111111 pattern out of
        // the connections.
        const char* to;
        int line; // kAtTheChange: the line the replaced text begins on, so that edits elsewhere in a source move no case
        const char* error;
    };
    // Lines count from 1, so 0 cannot be a real one. A row gives a number when the error is
    // reported elsewhere than where its text begins: the LightProbe row's text begins on the
    // object's line, but the error belongs to the component one line below.
    constexpr int kAtTheChange = 0;
    // Shared by four rows: curves with different frame counts, an unknown property, a frame of two
    // numbers, and a second rootPosition.
    constexpr char kCurvesForm[] = "curves needs [{ path = \"...\", property = \"position\" | \"scale\" | \"eulerAngles\" | \"rootPosition\", frames = [(x, y, z), ...] }, ...], every curve with as many frames and at most one rootPosition";
    // Shared by three rows: a list cut down to two points, a point with one number, and 2e6, which
    // is over the limit of 1000000.
    constexpr char kPointsForm[] = "points needs a list of 3 to 1000 points (x, y), each number finite and at most 1000000 from 0";
    const Case cases[] = {
        {"Prefabs/TileView.prefab", "\"Tile View\"\ncomponent SpriteRenderer", "\"Tile View\"\ncomponent LightProbe", 4,
         "unknown component class 'LightProbe' (the content knows SpriteRenderer, SpriteMask, Camera, MeshFilter, MeshRenderer, GUILayer, FlareLayer, CircleCollider2D, BoxCollider2D, "
         "PolygonCollider2D, Canvas, CanvasRenderer, CanvasGroup, AudioSource, TextMesh, GUIText, AudioListener, Light, ReflectionProbe, ProbeVolume, LineRenderer, TrailRenderer, BoxCollider, SphereCollider, CapsuleCollider, MeshCollider, Rigidbody, Animator, SampledClipPlayer, NetworkView)"},
        // A sampled clip's curves all have as many frames, of three numbers, and a property it knows.
        {"Tests/Animation.scene", "frames = [(-2, -2, 0), (2, -2, 0)] }]", "frames = [(-2, -2, 0), (2, -2, 0)] }, { path = \"A\", property = \"scale\", frames = [(1, 1, 1)] }]",
         kAtTheChange, kCurvesForm},
        {"Tests/Animation.scene", "property = \"position\"", "property = \"color\"", kAtTheChange,
         kCurvesForm},
        {"Tests/Animation.scene", "frames = [(-2, -2, 0), (2, -2, 0)]", "frames = [(-2, -2), (2, -2, 0)]", kAtTheChange,
         kCurvesForm},
        {"Tests/Animation.scene", "sampleRate = 0.5\nloop = false\ncurves = [{ path = \"\", property = \"position\"",
         "sampleRate = 0\nloop = false\ncurves = [{ path = \"\", property = \"position\"", kAtTheChange,
         "sampleRate needs a number above 0 and at most 1000"},
        // One root moves as root motion; a second has nowhere to go.
        {"Tests/Animation.scene", "property = \"rootPosition\", frames = [(0, 0, 0), (4, 0, 0)] }]",
         "property = \"rootPosition\", frames = [(0, 0, 0), (4, 0, 0)] }, { path = \"\", property = \"rootPosition\", frames = [(0, 0, 0), (1, 0, 0)] }]",
         kAtTheChange, kCurvesForm},
        // An Animator's flags take true or false.
        {"Tests/Animation.scene", "applyRootMotion = true", "linearVelocityBlending = 1", kAtTheChange,
         "linearVelocityBlending needs true or false"},
        // Its modes are the enums' values only.
        {"Tests/Animation.scene", "updateMode = 0\nscript Game.AnimatorProbe", "updateMode = 3\nscript Game.AnimatorProbe",
         kAtTheChange, "updateMode needs a whole number from 0 to 2"},
        {"Tests/Animation.scene", "cullingMode = 0\nupdateMode = 0\napplyRootMotion", "cullingMode = -1\nupdateMode = 0\napplyRootMotion",
         kAtTheChange, "cullingMode needs a whole number from 0 to 2"},
        {"Tests/Board.scene", "cullingMask = 256", "cullingMask = 4294967296", kAtTheChange, "cullingMask needs a whole number from 0 to 4294967295"},
        {"Prefabs/SquareTile.prefab", "size = (1, 1)", "size = (0, 1)", kAtTheChange, "size needs two numbers above 0 and at most 1000000"},
        {"Prefabs/HexTile.prefab", "(0.288675, 0.5), (-0.288675, 0.5), (-0.57735, 0), (-0.288675, -0.5), (0.288675, -0.5)]", "(0.288675, 0.5)]", kAtTheChange, kPointsForm},
        {"Prefabs/HexTile.prefab", "points = [(0.57735, 0), ", "points = [(0.57735), ", kAtTheChange, kPointsForm},
        {"Prefabs/HexTile.prefab", "points = [(0.57735, 0), ", "points = [(0.57735, 2e6), ", kAtTheChange, kPointsForm},
        {"Prefabs/HexTile.prefab", "points = [", "pointz = [", kAtTheChange, "a PolygonCollider2D has no field 'pointz'"},
        {"Tests/Board.scene", "material = @\"Materials/Sprites-Tile\"", "material = @\"Meshes/SpriteQuad\"", kAtTheChange,
         "material refers to a Mesh, not a material"},
        // A camera's target is a render texture of the content.
        {"Tests/RenderTexture.scene", "targetTexture = @\"RenderTextures/CameraTarget\"   # cleared by this camera", "targetTexture = @\"Materials/RenderTexture-Screen\"", kAtTheChange,
         "targetTexture refers to a Material, not a render texture"},
        {"Tests/RenderTexture.scene", "targetTexture = @\"RenderTextures/CameraTarget\"   # cleared by this camera", "targetTexture = 3", kAtTheChange,
         "targetTexture needs a reference to a render texture"},
        {"Prefabs/TileView.prefab", "script Game.SampleTileView", "script Game.NoSuchView", kAtTheChange, "no script class 'Game.NoSuchView' in Game.dll"},
        {"Prefabs/TileView.prefab", "sortingOrder = 8", "sortingOrdr = 8", kAtTheChange, "a SpriteRenderer has no field 'sortingOrdr'"},
        {"Prefabs/TileView.prefab", "color = (1, 1, 0.4, 1)", "color = (1, 1, 1.4, 1)", kAtTheChange, "color components are from 0 to 1"},
        {"Prefabs/TileView.prefab", "scale = (0.5, 0.5, 1)", "scale = (0.5, 0.5)", kAtTheChange, "scale needs a tuple of 3 numbers"},
        {"Prefabs/TileView.prefab", "parent = &view", "parent = &nowhere", kAtTheChange, "no object with the id 'nowhere' in this file"},
        {"Tests/Board.scene", "prefab = @\"Prefabs/TileView\"", "prefab = @\"Prefabs/Missing\"", kAtTheChange,
         "no asset 'Prefabs/Missing' (paths are content paths without extension, such as \"Sprites/HexTile\")"},
        {"Tests/Board.scene", "prefab = @\"Prefabs/TileView\"", "prefab = @\"Sprites/HexTile\"", kAtTheChange, "prefab refers to a Sprite, not a VelmoEngine.GameObject"},
        {"Tests/Board.scene", "text = \"Arial\"", "text = 5", kAtTheChange, "text needs a text"},
        {"Tests/Board.scene", "fontSize = 32", "fontSize = 501", kAtTheChange, "fontSize needs a whole number from 0 to 500"},
        {"Tests/Board.scene", "anchor = 0", "anchor = 9", kAtTheChange, "anchor needs a whole number from 0 to 8"},
        {"Tests/GUIText.scene", "text = \"Tap here\"", "text = 3", kAtTheChange, "text needs a text"},
        {"Tests/GUIText.scene", "alignment = 1", "alignment = 3", kAtTheChange, "alignment needs a whole number from 0 to 2"},
        {"Tests/GUIText.scene", "text = \"Not here\"", "fontSize = 4", kAtTheChange, "a GUIText has no field 'fontSize'"},
        {"Tests/Board.scene", "beatNumber = 7", "beatNumber = 7.5", kAtTheChange, "beatNumber needs a whole number from -2147483648 to 2147483647"},
        {"Tests/Board.scene", "sceneLabel = \"hex board\"", "sceneLable = \"hex board\"", kAtTheChange, "Game.SceneHeartbeat has no serialized field 'sceneLable'"},
        // A stored listener's record sits in a list of a record of a record: its faults are found there too.
        {"Tests/Board.scene", "target = &storedListenerPanel", "target = &nowhere", kAtTheChange, "no object with the id 'nowhere' in this file"},
        {"Tests/Board.scene", "methodName = \"SendMessage\", mode = 5", "methodName = \"SendMessage\", mode = 5.5", kAtTheChange,
         "m_OnClick persistentListeners: listeners: element 0: mode: needs a whole number from -2147483648 to 2147483647"},
        {"Palettes/Palettes.asset", "thirdColor = (0.36, 0.62, 0.33, 1)", "thirdColor = (0.36, 1.62, 0.33, 1)", kAtTheChange,
         "palettes element 2: thirdColor: needs colour components from 0 to 1"},
        {"Palettes/Palettes.asset", "fixedPalette = {", "fixedPalette = [", kAtTheChange, "'mainColor' is no value (texts are written in double quotes)"},
        {"Board/Connections.asset", "pattern = \"001011\"", "pattern = \"00101x\"", kAtTheChange, "the pattern \"00101x\" is not six characters '0' or '1'"},
        {"Board/Connections.asset", "pattern = \"001011\"", "pattern = \"111000\"", kAtTheChange, "the pattern \"111000\" is a turn of the one on line 8: a class has one pattern"},
        {"Board/Connections.asset", ",\n  { pattern = \"111111\", sprite = @\"Sprites/tile_111111\" }", "", 4,
         "levels use connection classes the patterns lack: 111111"},
        {"Board/Connections.asset", "sprite = @\"Sprites/tile_000101\"", "sprite = @\"Sprites/tile_999999\"", kAtTheChange,
         "no asset 'Sprites/tile_999999' (paths are content paths without extension, such as \"Sprites/HexTile\")"},
        {"Levels/default.parameters", "maxHeight = 7", "maxHeight = 7.5", kAtTheChange, "maxHeight needs a whole number, not \"7.5\""},
        {"Scenes/Board.scene", "tag = 5", "tag = 70000", kAtTheChange, "tag needs a whole number from 0 to 65535"},
        {"Scenes/Board.scene", "hexTilePrefab = @\"Prefabs/HexTile#view\"", "hexTilePrefab = @\"Prefabs/HexTile#rotor\"", kAtTheChange,
         "hexTilePrefab refers to a GameObject, not a Game.TileView"},
        {"Scenes/Board.scene", "audioSource = &tileSource", "audioSource = &runner", kAtTheChange,
         "audioSource refers to a ZiviDozavadod, not a VelmoEngine.AudioSource"},
        {"Prefabs/HexTile.prefab", "rotor = &rotor", "rotor = &main", kAtTheChange, "rotor refers to a SpriteRenderer, not a VelmoEngine.Transform"},
        {"Audio/Game.mixer", "group Effects parent Master", "group Effects parent Music2", kAtTheChange, "the parent 'Music2' is not a group above"},
        {"Audio/Game.mixer", "Music -80  Effects 0", "Music -80  Effects loud", kAtTheChange, "'loud' is no volume in dB (-200 to 40)"},
        {"Audio/Game.mixer", "start Both", "start Everything", kAtTheChange, "no snapshot 'Everything'"},
        {"Scenes/Board.scene", "output = @\"Audio/Game#Music\"", "output = @\"Sounds/Music\"", kAtTheChange, "output refers to a AudioClip, not a mixer group"},
        {"Scenes/Board.scene", "clip = @\"Sounds/Music\"", "clip = @\"Sounds/Song\"", kAtTheChange,
         "no asset 'Sounds/Song' (paths are content paths without extension, such as \"Sprites/HexTile\")"},
        {"Localisation/Localization.asset", "textTable = @\"Localisation/German\"", "textTable = @\"Localisation/Klingon\"", kAtTheChange,
         "no asset 'Localisation/Klingon' (paths are content paths without extension, such as \"Sprites/HexTile\")"},
        {"Localisation/Localization.asset", "\"Localisation/Arabic\", font = @\"Fonts/Arial\"", "\"Localisation/Arabic\", font = @\"Fonts/Naskh\"",
         kAtTheChange, "no asset 'Fonts/Naskh' (paths are content paths without extension, such as \"Sprites/HexTile\")"},
        {"Localisation/Localization.asset", "\"Localisation/German\", font = @\"Fonts/Arial\"", "\"Localisation/German\"", kAtTheChange,
         "the language entry 'de' has no font (font = @\"Fonts/<Font>\")"},
        {"Localisation/Localization.asset", "textTable = @\"Localisation/English\", ", "", kAtTheChange,
         "the language entry 'en' has no text table (textTable = @\"Localisation/<Language>\")"},
        {"Localisation/German.txt", "loading=L\xC3\xA4" "dt", "loading=L\xE4" "dt", kAtTheChange, "the text table is not UTF-8"},
        {"Localisation/German.txt", "level_label=Stufe {0}", "level_label=Stufe {0", kAtTheChange,
         "the translation of 'level_label' is no format text: a format item that is not closed by '}'"},
        {"Localisation/English.txt", "level_label=Level {0}", "level_label=Level {1}", kAtTheChange,
         "the translation of 'level_label' is no format text: the argument {1}, which the game never gives (it gives 1)"},
    };
    // One copy serves all rows, which saves copying the content for each; it works because each
    // row puts its file back before the next one starts.
    ContentCopy content;
    for (const Case& c : cases)
    {
        const std::string original = content.Read(c.path);
        content.Write(c.path, Replaced(original, c.from, c.to));
        // The tests' scenes are built only into their bundle: a scene of theirs is built as its first scene.
        const std::string path = c.path;
        // rfind with position 0 tests for a prefix. The last six characters are compared with
        // ".scene", and the size test keeps size() - 6 from wrapping on a shorter path.
        const bool testScene = path.rfind("Tests/", 0) == 0 && path.size() > 6 && path.compare(path.size() - 6, 6, ".scene") == 0;
        // "Tests/Animation.scene" is built as the first scene "Tests/Animation". Another kind of
        // file under Tests/ would go through Tests/Board, and the rest through the game's own
        // bundle.
        const BuildRun run = content.Build(testScene ? path.substr(0, path.size() - 6) : path.rfind("Tests/", 0) == 0 ? "Tests/Board" : "");
        // Restored before the checks and before the next row, whose build would otherwise stop at
        // this row's fault.
        content.Write(c.path, original);
        EXPECT_EQ(run.status, 1) << c.path << ": " << c.to << "\n" << run.output;
        const size_t at = original.find(c.from);
        // Replaced has already recorded a failure if the text is gone. This stops the test,
        // because the line below cannot be worked out from npos.
        ASSERT_NE(at, std::string::npos) << c.path << " no longer holds: " << c.from;
        const int line =
            c.line != kAtTheChange ? c.line : 1 + static_cast<int>(std::count(original.begin(), original.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
        const std::string expected = content.Source(c.path) + ":" + std::to_string(line) + ": " + c.error;
        // A search and not an equality, as the tool may print other lines around the error.
        EXPECT_NE(run.output.find(expected), std::string::npos) << "expected: " << expected << "\n" << run.output;
    }
}

TEST(ContentBuildProcess, TheFormsDocumentedExampleBuilds)
{
    // The example the form's document shows, as one more prefab of the content: it stays a file the builder takes.
    std::ifstream in(::velmo_test_paths::TestPath("VELMO_OBJECT_FORMAT_DOC"), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string doc = text.str();
    // The heading, an empty line and a fence with no language word must stand in the document
    // exactly like this, or the example is not found.
    const std::string opening = "## Example\n\n```\n";
    const size_t start = doc.find(opening);
    // Also stops the test when the document could not be opened, since its text is then empty.
    ASSERT_NE(start, std::string::npos);
    // The search starts behind the opening fence so that it does not find that one again. The
    // example itself can hold no triple backtick, as the text would end there.
    const size_t end = doc.find("```", start + opening.size());
    ASSERT_NE(end, std::string::npos);
    ContentCopy content;
    // Placed beside the real prefabs under a name of its own, so references in the example resolve
    // against the full content and no committed prefab is overwritten.
    content.Write("Prefabs/Example.prefab", doc.substr(start + opening.size(), end - start - opening.size()));
    const BuildRun run = content.Build();
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(content.BundleHasScene());
}

// Makes 13 files times 24 rounds, 312 builds in all, which is why these builds leave out the
// launch images. It does not foretell which error a damage gives, only the shape of the outcome.
TEST(ContentBuildProcess, DamagedSourcesGiveAnErrorOrABundleNeverACrash)
{
    const char* const paths[] = {"Prefabs/TileView.prefab", "Prefabs/HexTile.prefab", "Scenes/Board.scene", "Palettes/Palettes.asset", "Board/Connections.asset",
                                 "Sprites/tile_000111.sprite", "Textures/tile_000111.texture", "Levels/default.parameters",
                                 "Audio/Game.mixer", "Scenes/Startup.scene", "Scenes/BuildSettings.list",
                                 "Localisation/Localization.asset", "Localisation/Arabic.txt"};
    ContentCopy content;
    // A fixed seed, with plain remainders in place of a library distribution: the standard fixes
    // the numbers mt19937 gives, so a failing path and round come back on another machine as long
    // as the sources are the same.
    std::mt19937 random(48);
    for (const char* path : paths)
    {
        const std::string original = content.Read(path);
        // An empty text would also make the remainder by damaged.size() below a division by zero.
        ASSERT_FALSE(original.empty()) << path;
        for (int round = 0; round < 24; ++round)
        {
            // Starts from the original each round, so damages do not add up and a failure comes
            // from one cut or one bit.
            std::string damaged = original;
            // Even rounds cut, odd rounds flip a single bit. The remainder is at most size - 1, so
            // a cut loses at least one byte and may leave none: a file of 100 bytes keeps 0 to 99.
            if (round % 2 == 0)
                damaged.resize(random() % damaged.size());
            else
                damaged[random() % damaged.size()] ^= static_cast<char>(1 << (random() % 8));
            content.Write(path, damaged);
            const BuildRun run = content.Build();
            EXPECT_FALSE(run.signalled) << path << " round " << round << "\n" << run.output;
            // Catches crashes that signalled misses: popen runs the tool through a shell, which
            // may itself report a killed child as an exit code above 128, such as 139 for SIGSEGV.
            EXPECT_TRUE(run.status == 0 || run.status == 1) << path << " round " << round << "\n" << run.output;
            // The error names a content file and line: the damaged one, or one that refers to what it no longer holds.
            if (run.status == 1)
            {
                // A parameter set missing a key or with keys that disagree is wrong as a whole: its error names the file.
                const bool wholeSet = std::string(path).rfind("Levels/", 0) == 0 && run.output.find(content.Source(path) + ": ") != std::string::npos;
                // Any content file will do, not just the damaged one: a cut HexTile prefab can
                // lose the id that Scenes/Board.scene refers to as Prefabs/HexTile#view, and the
                // error then stands at the scene's line.
                EXPECT_TRUE(wholeSet || NamesASourceLine(run.output, content.Source(""))) << run.output;
            }
            else if (run.status == 0)
            {
                // A flipped bit in a comment, for instance, may leave the source valid; exit code
                // 0 then has to come with a scene.
                EXPECT_TRUE(content.BundleHasScene()) << path << " round " << round;
            }
        }
        // Once per file is enough, since each round overwrites the last one; without it the next
        // file's builds would carry two damages.
        content.Write(path, original);
    }
}
