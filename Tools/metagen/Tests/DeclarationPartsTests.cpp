// An assembly declared over several files: parts and type extensions.
#include "Tools/metagen/DeclarationReader.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace metagen
{
namespace
{
// Writes declaration files into a temporary folder and reads them back through
// ReadDeclarationFile, checking how a main file and the parts it lists become one AssemblyDecl.
// SetUp makes the folder and its Sub directory before each test, Write fills them, and TearDown
// removes everything. A test has to write the parts before it reads the main file, since reading
// the main file opens them.
class DeclarationParts : public testing::Test
{
protected:
    void SetUp() override
    {
        // One folder per test and process: ctest runs the cases side by side.
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        m_Folder = std::filesystem::path(testing::TempDir()) /
                   ("declaration-parts-" + std::string(test->name()) + "-" + std::to_string(getpid()));
        // Clears what an interrupted run may have left under the same name, since TearDown would
        // not have run then.
        std::filesystem::remove_all(m_Folder);
        std::filesystem::create_directories(m_Folder / "Sub");
    }
    void TearDown() override { std::filesystem::remove_all(m_Folder); }

    // Replaces a file of the same name. The stream is closed at the end of its statement, so the
    // text is complete on disk when the path is returned; the folder must already exist.
    std::string Write(const std::string& name, const std::string& text)
    {
        const std::filesystem::path path = m_Folder / name;
        std::ofstream(path) << text;
        return path.generic_string();
    }

    std::filesystem::path m_Folder;
};

TEST_F(DeclarationParts, PartsFollowTheMainFileAndExtensionsJoinTheirType)
{
    const std::string main = Write("A.decl.json", R"({"assembly": "A", "parts": ["Sub/Second.json"], "types": [
        { "namespace": "N", "name": "Value", "kind": "struct", "fields": [ { "name": "v", "type": "int32" } ],
          "methods": [ { "name": "First" } ] } ]})");
    // The part names no assembly of its own. Its path in "parts" is relative to the main file's
    // folder.
    Write("Sub/Second.json", R"({"types": [
        { "namespace": "N", "name": "IThing", "kind": "interface" },
        { "namespace": "N", "name": "Value", "extends": true, "interfaces": ["N.IThing"],
          "methods": [ { "name": "Second" } ] } ],
      "instances": ["N.Box`1<int32>"]})");
    AssemblyDecl assembly;
    Diagnostics diagnostics;
    ASSERT_TRUE(ReadDeclarationFile(main, &assembly, &diagnostics)) << diagnostics.Joined();
    // Three type entries but two types: the one with "extends" is merged into N.Value. Types of
    // the main file come first.
    ASSERT_EQ(assembly.types.size(), 2u);
    EXPECT_EQ(assembly.types[0].name, "Value");
    EXPECT_EQ(assembly.types[1].name, "IThing");
    const TypeDecl& value = assembly.types[0];
    // The extension states no kind, and the struct declared in the main file stays a struct.
    EXPECT_EQ(value.kind, TypeKind::kStruct);
    ASSERT_EQ(value.methods.size(), 2u);
    EXPECT_EQ(value.methods[0].name, "First");
    EXPECT_EQ(value.methods[1].name, "Second");
    EXPECT_EQ(value.interfaces, std::vector<std::string>{"N.IThing"});
    EXPECT_EQ(assembly.instances, std::vector<std::string>{"N.Box`1<int32>"});
    ASSERT_EQ(assembly.partPaths.size(), 1u);
    EXPECT_EQ(assembly.partPaths[0], (m_Folder / "Sub/Second.json").generic_string());
}

TEST_F(DeclarationParts, MistakesAreErrorsNamingTheFile)
{
    struct Case
    {
        const char* part;
        const char* expected;
    };
    // In turn: extending a type nobody declared, adding fields through an extension, a part that
    // names an assembly, and JSON that breaks off.
    const Case cases[] = {
        {R"({"types": [ { "namespace": "N", "name": "Missing", "extends": true } ]})", "does not declare"},
        {R"({"types": [ { "namespace": "N", "name": "Value", "extends": true,
              "fields": [ { "name": "w", "type": "int32" } ] } ]})", "fields"},
        {R"({"assembly": "B"})", "assembly"},
        {R"({"types": [ )", "invalid JSON"},
    };
    // Both files are written anew on each pass, so P.json holds only the current mistake.
    for (const Case& c : cases)
    {
        const std::string main = Write("A.decl.json", R"({"assembly": "A", "parts": ["P.json"], "types": [
            { "namespace": "N", "name": "Value", "kind": "struct" } ]})");
        Write("P.json", c.part);
        AssemblyDecl assembly;
        Diagnostics diagnostics;
        EXPECT_FALSE(ReadDeclarationFile(main, &assembly, &diagnostics)) << c.part;
        EXPECT_NE(diagnostics.Joined().find(c.expected), std::string::npos) << diagnostics.Joined();
    }

    // The main file itself is valid; the error must name the part that does not exist.
    const std::string missing = Write("M.decl.json", R"({"assembly": "A", "parts": ["Nowhere.json"]})");
    AssemblyDecl assembly;
    Diagnostics diagnostics;
    EXPECT_FALSE(ReadDeclarationFile(missing, &assembly, &diagnostics));
    EXPECT_NE(diagnostics.Joined().find("Nowhere.json"), std::string::npos) << diagnostics.Joined();

    AssemblyDecl fromText;
    Diagnostics textDiagnostics;
    // Declarations given as text may not list parts at all, and reading them must fail.
    EXPECT_FALSE(ReadDeclarationText(R"({"assembly": "A", "parts": ["P.json"]})", "text", &fromText, &textDiagnostics));
}
} // namespace
} // namespace metagen
