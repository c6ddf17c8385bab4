// An assembly's header is compiled against once, whatever program holds it: it must depend only on the assembly and
// the assemblies it references, and a program must list every assembly after those it references.
#include "Tools/metagen/AssemblyHeaderWriter.h"
#include "Tools/metagen/DeclarationReader.h"
#include "Tools/metagen/ProgramBuilder.h"
#include "Tools/metagen/RegistrationSourceWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace metagen
{
namespace
{
// The program over the named texts, in order; its headers by assembly name.
std::map<std::string, std::string> HeadersOf(const std::vector<std::pair<std::string, std::string>>& texts,
                                             Diagnostics* diagnostics, std::string* registration = nullptr)
{
    std::vector<AssemblyDecl> assemblies(texts.size());
    for (size_t i = 0; i < texts.size(); ++i)
        if (!ReadDeclarationText(texts[i].second, texts[i].first + ".decl.json", &assemblies[i], diagnostics))
            return {};
    Program program;
    if (!BuildProgram(std::move(assemblies), &program, diagnostics))
        return {};
    std::map<std::string, std::string> headers;
    for (size_t a = 0; a < program.assemblies.size(); ++a)
        headers[program.assemblies[a].name] = BuildAssemblyHeader(program, static_cast<int32_t>(a), diagnostics);
    if (registration)
        *registration = BuildRegistrationSource(program);
    return headers;
}

// A core with a generic type made from templates and an interface; two assemblies over it that do not know each
// other, each with usage lists, an interface of its own, instances and a use of the core's interface.
const char* const kCore = R"({ "assembly": "Core", "types": [
    { "namespace": "System", "name": "Object" },
    { "namespace": "System", "name": "ValueType" },
    { "namespace": "System", "name": "Int32", "kind": "struct", "fields": [ { "name": "m_value", "type": "int32" } ] },
    { "namespace": "System", "name": "String" },
    { "namespace": "Core", "name": "IRun", "kind": "interface", "methods": [ { "name": "Run", "attributes": ["virtual", "abstract"] } ] },
    { "namespace": "Core", "name": "Box`1", "genericParameters": ["T"], "fields": [ { "name": "m_Value", "type": "T" } ],
      "methods": [ { "name": "Get", "return": "T" } ] } ],
    "instances": ["Core.Box`1<object>"] })";

std::string Leaf(const std::string& name, const std::string& instance)
{
    return R"({ "assembly": ")" + name + R"(", "types": [
        { "namespace": ")" + name + R"(", "name": "IStep", "kind": "interface", "methods": [ { "name": "Step", "attributes": ["virtual", "abstract"] } ] },
        { "namespace": ")" + name + R"(", "name": "P", "kind": "struct", "fields": [ { "name": "a", "type": "int32" } ] },
        { "namespace": ")" + name + R"(", "name": "User", "fields": [ { "name": "m_Box", "type": "Core.Box`1<)" + instance + R"(>" } ],
          "methods": [ { "name": "Use", "uses": { "classes": ["Core.IRun", "Core.Box`1<)" + instance + R"(>"], "strings": ["hello"] } },
                       { "name": "Again", "uses": { "classes": ["Core.Box`1<int32>"] } } ] } ],
        "instances": ["Core.Box`1<)" + instance + R"(>"] })";
}

TEST(AssemblyHeaders, AreTheSameInEveryProgramThatHoldsTheAssembly)
{
    // B alone over the core, and after A, which numbers usage lists, slots and generic instances before B's.
    Diagnostics diagnostics;
    const auto alone = HeadersOf({{"Core", kCore}, {"B", Leaf("B", "B.P")}}, &diagnostics);
    std::string registration;
    const auto beside = HeadersOf({{"Core", kCore}, {"A", Leaf("A", "A.P")}, {"B", Leaf("B", "B.P")}}, &diagnostics,
                                  &registration);
    ASSERT_FALSE(diagnostics.HasErrors()) << diagnostics.Joined();
    EXPECT_EQ(alone.at("Core"), beside.at("Core"));
    EXPECT_EQ(alone.at("B"), beside.at("B"));
    // B's lists are numbered after its assembly's base, which the registration defines; and the registration
    // defines the version symbol each header refers to.
    EXPECT_NE(beside.at("B").find("B_MethodUsageListBase, B_User_Use_UsageListId"), std::string::npos);
    EXPECT_NE(registration.find("extern const uint32_t B_MethodUsageListBase = 2;"), std::string::npos) << registration;
    for (const auto& [name, header] : beside)
    {
        AssemblyDecl assembly;
        assembly.name = name;
        const std::string symbol = AssemblyInterfaceSymbolOfHeader(assembly, header);
        EXPECT_NE(header.find("= &" + symbol + ";"), std::string::npos) << name;
        EXPECT_NE(registration.find("extern \"C\" const char " + symbol + " = 0;"), std::string::npos) << name;
    }
}

TEST(AssemblyHeaders, NameAnotherVersionWhenTheAssemblyChanges)
{
    Diagnostics diagnostics;
    const auto before = HeadersOf({{"Core", kCore}, {"B", Leaf("B", "B.P")}}, &diagnostics);
    std::string changed = Leaf("B", "B.P");
    changed.replace(changed.find(R"("type": "int32" })"), 17, R"("type": "int32" }, { "name": "b", "type": "int32" })");
    const auto after = HeadersOf({{"Core", kCore}, {"B", changed}}, &diagnostics);
    ASSERT_FALSE(diagnostics.HasErrors()) << diagnostics.Joined();
    AssemblyDecl b;
    b.name = "B";
    EXPECT_NE(AssemblyInterfaceSymbolOfHeader(b, before.at("B")), AssemblyInterfaceSymbolOfHeader(b, after.at("B")));
    EXPECT_EQ(before.at("Core"), after.at("Core"));
}

TEST(AssemblyHeaders, ProgramsListingAnAssemblyBeforeOneItReferencesAreRefused)
{
    Diagnostics diagnostics;
    HeadersOf({{"B", Leaf("B", "B.P")}, {"Core", kCore}}, &diagnostics);
    EXPECT_NE(diagnostics.Joined().find("the assembly 'B' references 'Core', which is listed after it"),
              std::string::npos)
        << diagnostics.Joined();
}

TEST(AssemblyHeaders, AnInstanceGivenByAnAssemblyBesideIsRefused)
{
    // A and B both give Box<int32>, and neither references the other: each one's bodies would define its entry points.
    Diagnostics diagnostics;
    HeadersOf({{"Core", kCore}, {"A", Leaf("A", "int32")}, {"B", Leaf("B", "int32")}}, &diagnostics);
    EXPECT_NE(diagnostics.Joined().find("is also given by the assembly 'A', which this assembly does not reference"),
              std::string::npos)
        << diagnostics.Joined();
}

// The real assemblies: each header the same in every program of the tree that holds it.
TEST(AssemblyHeaders, OfTheTreesAssembliesAreTheSameInEachOfItsPrograms)
{
    const std::filesystem::path managed = std::filesystem::path(METAGEN_MSCORLIB_DECLARATION).parent_path().parent_path();
    auto declaration = [&](const std::string& folder, const std::string& assembly) {
        return (managed / folder / (assembly + ".decl.json")).string();
    };
    const std::vector<std::vector<std::pair<std::string, std::string>>> programs = {
        {{"mscorlib", "mscorlib"}},
        {{"mscorlib", "mscorlib"}, {"ClassLibraryTests", "ClassLibraryTests"}},
        {{"mscorlib", "mscorlib"}, {"VelmoEngine", "VelmoEngine"}},
        {{"mscorlib", "mscorlib"}, {"VelmoEngine", "VelmoEngine"}, {"ScriptingTests", "ScriptingTests"},
         {"BindingsTests", "BindingsTests"}},
        {{"mscorlib", "mscorlib"}, {"VelmoEngine", "VelmoEngine"}, {"VelmoEngine.UI", "VelmoEngine.UI"},
         {"Game", "Game"}, {"GameTests", "GameTests"}},
    };
    std::map<std::string, std::string> first;  // assembly, its header in the first program that holds it
    for (const auto& list : programs)
    {
        Diagnostics diagnostics;
        std::vector<AssemblyDecl> assemblies(list.size());
        for (size_t i = 0; i < list.size(); ++i)
            ASSERT_TRUE(ReadDeclarationFile(declaration(list[i].first, list[i].second), &assemblies[i], &diagnostics))
                << diagnostics.Joined();
        Program program;
        ASSERT_TRUE(BuildProgram(std::move(assemblies), &program, &diagnostics)) << diagnostics.Joined();
        for (size_t a = 0; a < program.assemblies.size(); ++a)
        {
            const std::string header = BuildAssemblyHeader(program, static_cast<int32_t>(a), &diagnostics);
            const auto [it, inserted] = first.emplace(program.assemblies[a].name, header);
            EXPECT_TRUE(inserted || it->second == header)
                << program.assemblies[a].name << "'s header differs in the program of " << list.back().second;
        }
        EXPECT_FALSE(diagnostics.HasErrors()) << diagnostics.Joined();
    }
}
} // namespace
} // namespace metagen
