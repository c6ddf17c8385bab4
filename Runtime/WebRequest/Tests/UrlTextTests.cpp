#include <gtest/gtest.h>
#include <random>
#include <string>
#include "Runtime/WebRequest/UrlText.h"

namespace
{
TEST(UrlText, ResolvesTheStandardsExamples)
{
    const std::string base = "http://a/b/c/d;p?q";
    const std::pair<const char*, const char*> cases[] = {
        {"g:h", "g:h"}, {"g", "http://a/b/c/g"}, {"./g", "http://a/b/c/g"}, {"g/", "http://a/b/c/g/"},
        {"/g", "http://a/g"}, {"//g", "http://g"}, {"?y", "http://a/b/c/d;p?y"}, {"g?y", "http://a/b/c/g?y"},
        {"#s", "http://a/b/c/d;p?q#s"}, {"g#s", "http://a/b/c/g#s"}, {"g?y#s", "http://a/b/c/g?y#s"},
        {";x", "http://a/b/c/;x"}, {"g;x", "http://a/b/c/g;x"}, {"g;x?y#s", "http://a/b/c/g;x?y#s"},
        {"", "http://a/b/c/d;p?q"}, {".", "http://a/b/c/"}, {"./", "http://a/b/c/"}, {"..", "http://a/b/"},
        {"../", "http://a/b/"}, {"../g", "http://a/b/g"}, {"../..", "http://a/"}, {"../../", "http://a/"},
        {"../../g", "http://a/g"},
        // abnormal examples
        {"../../../g", "http://a/g"}, {"../../../../g", "http://a/g"}, {"/./g", "http://a/g"},
        {"/../g", "http://a/g"}, {"g.", "http://a/b/c/g."}, {".g", "http://a/b/c/.g"}, {"g..", "http://a/b/c/g.."},
        {"..g", "http://a/b/c/..g"}, {"./../g", "http://a/b/g"}, {"./g/.", "http://a/b/c/g/"},
        {"g/./h", "http://a/b/c/g/h"}, {"g/../h", "http://a/b/c/h"}, {"g;x=1/./y", "http://a/b/c/g;x=1/y"},
        {"g;x=1/../y", "http://a/b/c/y"}, {"g?y/./x", "http://a/b/c/g?y/./x"}, {"g?y/../x", "http://a/b/c/g?y/../x"},
        {"g#s/./x", "http://a/b/c/g#s/./x"}, {"g#s/../x", "http://a/b/c/g#s/../x"}, {"http:g", "http:g"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResolveUrlReference(base, c.first), c.second) << c.first;
    EXPECT_EQ(ResolveUrlReference("https://host:8443/a/b", "//other/x"), "https://other/x");
    EXPECT_EQ(ResolveUrlReference("http://host", "next"), "http://host/next");
}

TEST(UrlText, SchemesAndCredentials)
{
    EXPECT_EQ(UrlScheme("HTTPS://x/"), "https");
    EXPECT_EQ(UrlScheme("/relative"), "");
    EXPECT_EQ(UrlScheme("file:///tmp/x"), "file");
    EXPECT_EQ(UrlWithoutCredentials("http://user:secret@host:80/p?q=a@b"), "http://host:80/p?q=a@b");
    EXPECT_EQ(UrlWithoutCredentials("http://host/p@x"), "http://host/p@x");
    EXPECT_EQ(UrlWithoutCredentials("no url"), "no url");
}

TEST(UrlText, SurvivesRandomAndCutInput)
{
    std::mt19937 random(99);
    const char alphabet[] = "ab:/?#.@%;=";
    for (int round = 0; round < 3000; ++round)
    {
        std::string reference(random() % 24, ' ');
        for (char& c : reference)
            c = alphabet[random() % (sizeof(alphabet) - 1)];
        const std::string resolved = ResolveUrlReference("http://a/b/c/d;p?q", reference);
        EXPECT_LE(resolved.size(), reference.size() + 32);
        UrlWithoutCredentials(reference);
        UrlScheme(reference);
    }
}
} // namespace
