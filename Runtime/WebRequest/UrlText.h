// URL texts the request needs natively: a reference resolved against a base (RFC 3986 section 5.2), the scheme,
// and the URL with its user and password left out for logging.
#pragma once
#include <string>

std::string ResolveUrlReference(const std::string& base, const std::string& reference);
// The lower-case scheme, or empty when the text has none.
std::string UrlScheme(const std::string& url);
// "scheme://user:password@host/..." as "scheme://host/..."; other texts unchanged.
std::string UrlWithoutCredentials(const std::string& url);
