#include "Runtime/WebRequest/UrlText.h"
#include <cctype>

namespace
{
struct UrlParts
{
    bool hasScheme = false, hasAuthority = false, hasQuery = false, hasFragment = false;
    std::string scheme, authority, path, query, fragment;
};

bool IsSchemeText(const std::string& text)
{
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0])))
        return false;
    for (char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return false;
    return true;
}

UrlParts Split(const std::string& url)
{
    UrlParts parts;
    std::string rest = url;
    const size_t hash = rest.find('#');
    if (hash != std::string::npos)
    {
        parts.hasFragment = true;
        parts.fragment = rest.substr(hash + 1);
        rest.resize(hash);
    }
    const size_t question = rest.find('?');
    if (question != std::string::npos)
    {
        parts.hasQuery = true;
        parts.query = rest.substr(question + 1);
        rest.resize(question);
    }
    const size_t colon = rest.find(':');
    if (colon != std::string::npos && colon < rest.find('/') && IsSchemeText(rest.substr(0, colon)))
    {
        parts.hasScheme = true;
        parts.scheme = rest.substr(0, colon);
        rest.erase(0, colon + 1);
    }
    if (rest.compare(0, 2, "//") == 0)
    {
        parts.hasAuthority = true;
        const size_t slash = rest.find('/', 2);
        parts.authority = rest.substr(2, slash == std::string::npos ? std::string::npos : slash - 2);
        rest = slash == std::string::npos ? std::string() : rest.substr(slash);
    }
    parts.path = rest;
    return parts;
}

// RFC 3986 section 5.2.4.
std::string RemoveDotSegments(std::string input)
{
    std::string output;
    while (!input.empty())
    {
        if (input.compare(0, 3, "../") == 0)
            input.erase(0, 3);
        else if (input.compare(0, 2, "./") == 0)
            input.erase(0, 2);
        else if (input.compare(0, 3, "/./") == 0)
            input.erase(0, 2);
        else if (input == "/.")
            input = "/";
        else if (input.compare(0, 4, "/../") == 0 || input == "/..")
        {
            input = input.size() == 3 ? std::string("/") : input.substr(3);
            const size_t last = output.rfind('/');
            output.resize(last == std::string::npos ? 0 : last);
        }
        else if (input == "." || input == "..")
            input.clear();
        else
        {
            const size_t next = input.find('/', input[0] == '/' ? 1 : 0);
            output += input.substr(0, next);
            input = next == std::string::npos ? std::string() : input.substr(next);
        }
    }
    return output;
}

std::string MergePaths(const UrlParts& base, const std::string& reference)
{
    if (base.hasAuthority && base.path.empty())
        return "/" + reference;
    const size_t last = base.path.rfind('/');
    return last == std::string::npos ? reference : base.path.substr(0, last + 1) + reference;
}

std::string Compose(const UrlParts& parts)
{
    std::string result;
    if (parts.hasScheme)
        result += parts.scheme + ":";
    if (parts.hasAuthority)
        result += "//" + parts.authority;
    result += parts.path;
    if (parts.hasQuery)
        result += "?" + parts.query;
    if (parts.hasFragment)
        result += "#" + parts.fragment;
    return result;
}
} // namespace

std::string ResolveUrlReference(const std::string& base, const std::string& reference)
{
    const UrlParts r = Split(reference);
    const UrlParts b = Split(base);
    UrlParts t;
    if (r.hasScheme)
    {
        t = r;
        t.path = RemoveDotSegments(r.path);
    }
    else
    {
        if (r.hasAuthority)
        {
            t.hasAuthority = true;
            t.authority = r.authority;
            t.path = RemoveDotSegments(r.path);
            t.hasQuery = r.hasQuery;
            t.query = r.query;
        }
        else
        {
            if (r.path.empty())
            {
                t.path = b.path;
                t.hasQuery = r.hasQuery ? true : b.hasQuery;
                t.query = r.hasQuery ? r.query : b.query;
            }
            else
            {
                t.path = RemoveDotSegments(r.path[0] == '/' ? r.path : MergePaths(b, r.path));
                t.hasQuery = r.hasQuery;
                t.query = r.query;
            }
            t.hasAuthority = b.hasAuthority;
            t.authority = b.authority;
        }
        t.hasScheme = b.hasScheme;
        t.scheme = b.scheme;
    }
    t.hasFragment = r.hasFragment;
    t.fragment = r.fragment;
    return Compose(t);
}

std::string UrlScheme(const std::string& url)
{
    const UrlParts parts = Split(url);
    std::string scheme = parts.hasScheme ? parts.scheme : std::string();
    for (char& c : scheme)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme;
}

std::string UrlWithoutCredentials(const std::string& url)
{
    const size_t start = url.find("://");
    if (start == std::string::npos)
        return url;
    const size_t hostStart = start + 3;
    const size_t authorityEnd = url.find_first_of("/?#", hostStart);
    const size_t at = url.rfind('@', authorityEnd == std::string::npos ? std::string::npos : authorityEnd - 1);
    if (at == std::string::npos || at < hostStart || (authorityEnd != std::string::npos && at > authorityEnd))
        return url;
    return url.substr(0, hostStart) + url.substr(at + 1);
}
