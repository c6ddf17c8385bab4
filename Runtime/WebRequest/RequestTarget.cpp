/*
 * Turns request text into a whole URL by testing its form from the most specific to the least.
 * ResolveRequestTarget borrows the scheme, and for "/x" also the host and port, from the local
 * base, and leaves the remaining relative texts to ResolveUrlReference.
 */
#include "Runtime/WebRequest/RequestTarget.h"
#include "Runtime/WebRequest/UrlText.h"
#include <cctype>

namespace
{
bool IsLabelCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-';
}

// "host[:port]" of a whole URL, or empty.
std::string AuthorityOf(const std::string& url)
{
    const size_t start = url.find("://");
    if (start == std::string::npos)
        return std::string();
    const size_t end = url.find_first_of("/?#", start + 3);
    return url.substr(start + 3, end == std::string::npos ? std::string::npos : end - start - 3);
}
} // namespace

bool StartsWithHostName(const std::string& text)
{
    size_t i = 0;
    int labels = 0;
    while (true)
    {
        const size_t labelStart = i;
        while (i < text.size() && IsLabelCharacter(text[i]))
            ++i;
        // An empty label fails, which refuses a leading dot, a double dot and a dot at the end.
        if (i == labelStart)
            return false;
        ++labels;
        if (i < text.size() && text[i] == '.')
        {
            ++i;
            continue;
        }
        break;
    }
    if (labels < 2)
        return false;
    if (i < text.size() && text[i] == ':')
    {
        const size_t portStart = ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
            ++i;
        // A colon must be followed by at least one digit.
        if (i == portStart)
            return false;
    }
    return i == text.size() || text[i] == '/' || text[i] == '?' || text[i] == '#';
}

std::string ResolveRequestTarget(const std::string& target, const std::string& localBase)
{
    const std::string scheme = UrlScheme(localBase);
    // Must come before the single slash test, which "//host/x" would also pass.
    if (target.compare(0, 2, "//") == 0)
        return scheme + ":" + target;
    if (!target.empty() && target[0] == '/')
        return scheme + "://" + AuthorityOf(localBase) + target;
    // Tested before the scheme, because in "example.com:80/x" the part before the colon also has
    // the form of a scheme.
    if (StartsWithHostName(target))
        return scheme + "://" + target;
    if (!UrlScheme(target).empty())
        return target;
    return ResolveUrlReference(localBase, target);
}
