// The URL a script's request text stands for, made whole against a local base URL: scheme-relative ("//host/x"),
// path-absolute ("/x") and host-first ("example.com/x") texts take the base's scheme (and host), as RFC 3986 reads
// them; texts with a scheme are kept; anything else is resolved against the base.
#pragma once
#include <string>

std::string ResolveRequestTarget(const std::string& target, const std::string& localBase);
// True when the text starts with a host name of two or more dot-separated labels, an optional port and then the
// end, "/", "?" or "#".
bool StartsWithHostName(const std::string& text);
