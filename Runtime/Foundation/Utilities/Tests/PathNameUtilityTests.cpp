#include "Runtime/Foundation/Utilities/PathNameUtility.h"
#include <gtest/gtest.h>
#include <cstring>
#include <string>

namespace
{
struct UnaryCase
{
    const char* input;
    const char* expected;
};

void ExpectUnary(core::string (*function)(const core::string&), const UnaryCase* cases, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        EXPECT_STREQ(function(core::string(cases[i].input)).c_str(), cases[i].expected) << "input '" << cases[i].input << "'";
}

TEST(PathNameUtility, JoinsWithExactlyOneSeparator)
{
    const struct { const char* a; const char* b; const char* expected; } cases[] = {
        {"a/", "/b", "a/b"}, {"a", "b", "a/b"}, {"a/", "b", "a/b"}, {"a", "/b", "a/b"},
        {"", "b", "b"},      {"a", "", "a"},    {"", "", ""},       {"/", "/", "/"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(JoinPaths(c.a, c.b).c_str(), c.expected) << c.a << " + " << c.b;
}

TEST(PathNameUtility, FindsTheParentDirectory)
{
    const UnaryCase cases[] = {
        {"/a/b/", "/a"}, {"/a", "/"}, {"a", ""}, {"", ""}, {"///", ""}, {"a/b", "a"}, {"a//b", "a"}, {"/a/b//c", "/a/b"},
    };
    ExpectUnary(&ParentDirectory, cases, std::size(cases));
    EXPECT_STREQ(RemoveLastPathComponent("c:\\dir\\file", "\\/").c_str(), "c:\\dir");
}

TEST(PathNameUtility, SplitsExtensions)
{
    const UnaryCase extensions[] = {
        {"a/b.c", "c"}, {"a/b.c/d", ""}, {".bashrc", "bashrc"}, {"a.tar.gz", "gz"}, {"noext", ""}, {"dir.x/", ""},
    };
    ExpectUnary(&GetPathExtension, extensions, std::size(extensions));

    const UnaryCase stripped[] = {
        {"a/b.c", "a/b"}, {".bashrc", ""}, {"a.b/c", "a.b/c"}, {"plain", "plain"}, {"a.tar.gz", "a.tar"},
    };
    ExpectUnary(&StripPathExtension, stripped, std::size(stripped));

    EXPECT_STREQ(AppendPathExtension("a/b", "txt").c_str(), "a/b.txt");
    EXPECT_STREQ(AppendPathExtension("a/b", "").c_str(), "a/b");
}

TEST(PathNameUtility, PicksComponentsAndSeparators)
{
    const UnaryCase last[] = {{"a/b/c", "c"}, {"c", "c"}, {"a/", ""}, {"", ""}};
    ExpectUnary(&LastPathComponent, last, std::size(last));

    const UnaryCase afterFirst[] = {{"a/b/c", "b/c"}, {"abc", ""}, {"/x", "x"}};
    ExpectUnary(&PathAfterFirstSeparator, afterFirst, std::size(afterFirst));

    const UnaryCase stripLeading[] = {{"//server", "//server"}, {"/a", "a"}, {"/", "/"}, {"a", "a"}, {"", ""}};
    ExpectUnary(&StripLeadingSeparator, stripLeading, std::size(stripLeading));
}

TEST(PathNameUtility, ConvertsBackslashes)
{
    char text[] = "a\\b\\c";
    char* end = ConvertBackslashesToSlashes(text);
    EXPECT_STREQ(text, "a/b/c");
    EXPECT_EQ(end, text + strlen(text));

    // A non-owning view gets its own copy before it is changed.
    const char* foreign = "x\\y";
    core::string view;
    view.assign_external(foreign);
    ConvertBackslashesInString(view);
    EXPECT_STREQ(view.c_str(), "x/y");
    EXPECT_STREQ(foreign, "x\\y");
}

TEST(PathNameUtility, SkipsPathPrefixes)
{
    const char* text = "/data/dir//file";
    EXPECT_STREQ(SkipPathPrefix(text, "/data/dir", 9, true), "file");
    EXPECT_EQ(SkipPathPrefix(text, "/other", 6, true), text);
    EXPECT_EQ(SkipPathPrefix(text, "dir", 3, true), text);
    EXPECT_STREQ(SkipPathPrefix(text, "dir", 3, false), "file");
    EXPECT_EQ(SkipPathPrefix(text, "nothere", 7, false), text);
    // An empty prefix (an unset current directory) leaves absolute paths absolute.
    EXPECT_EQ(SkipPathPrefix(text, "", 0, true), text);
}

TEST(PathNameUtility, ReplacesOnlyARealPrefix)
{
    const struct { const char* path; const char* oldPrefix; const char* newPrefix; const char* expected; } cases[] = {
        {"/old/dir/file", "/old", "/new", "/new/dir/file"},
        {"C:\\old\\file", "C:/old", "/mnt", "/mnt/file"},
        {"/old", "/old", "/new", "/new"},
        {"ab", "/a/much/longer/prefix", "/new", "ab"},  // shorter than the prefix: untouched
        {"/other/file", "/old/", "/new", "/other/file"},
        {"", "/old", "/new", ""},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(ReplacePathPrefix(c.path, c.oldPrefix, c.newPrefix).c_str(), c.expected) << c.path;

    // A path that ends exactly where a longer prefix would read on: heap text with nothing after it.
    std::string tight(3, 'p');
    core::string heapPath(tight.c_str(), tight.size());
    EXPECT_STREQ(ReplacePathPrefix(heapPath, "ppppppppppppppppppppppppppppppppp", "/x").c_str(), "ppp");
}
} // namespace
