// The cloud plug-in's JSON reading and writing of dictionaries, with the platform's two error paths: an object that
// holds a value JSON cannot express (a non-finite number) is written as "{}" after "json serialization error: …",
// and a text that is no UTF-8 has no data to read, so it is the empty dictionary after "jsonData was null when
// converted from the passed in string". Both are logged; neither is a crash.
#pragma once

#include <string>

namespace ubiquity
{
struct JsonObjectRead
{
    enum Status
    {
        kObject,          // `json` is the object's compact text
        kNoUtf8Data,      // the text is no UTF-8: `json` is "{}"
        kNotJson,         // no JSON object (no log, as the platform's reader gives nothing)
        kNotExpressible,  // an object with a value JSON cannot express: `json` is "{}"
    };
    Status status = kNotJson;
    std::string json;
};

// Reads the text as a JSON object (the literals NaN and Infinity are read as the numbers they name, as another
// device may have stored them) and writes it back compact.
JsonObjectRead ObjectFromJson(const std::string& text);
} // namespace ubiquity
