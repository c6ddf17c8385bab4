/*
 * Reads an assembly's JSON declaration, and the part files it names, into one AssemblyDecl. The
 * text is parsed by RapidJSON, a Reader copies the tree into declaration structs, parts are
 * appended to the same AssemblyDecl, and type extensions are folded in once everything is read.
 * Most problems do not stop the reading: they are recorded in the Diagnostics with a path into the
 * JSON, so one run can report many. Success is judged at the end by whether the error count grew,
 * so after a false result the output may be partly filled. Names and type references are only
 * stored as text here.
 */
#include "Tools/metagen/DeclarationReader.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>

namespace metagen
{
namespace
{
using Value = rapidjson::Value;

// Copies one parsed JSON document into declaration structs. It keeps no state besides the source
// name and the diagnostics, so each file gets its own Reader while they all fill the same
// AssemblyDecl.
class Reader
{
public:
    Reader(const std::string& source, Diagnostics* diagnostics) : m_Source(source), m_Diagnostics(diagnostics) {}

    // Joins the file and the place in it, as in "a.json: $.types[0].fields[2].offset", so errors
    // in parts can be told from those in the main file.
    void Fail(const std::string& path, const std::string& what) { m_Diagnostics->Error(m_Source + ": " + path, what); }

    // False only when the value is not an object, in which case there are no members to look up.
    // An unknown key is reported but still returns true, so the known keys beside a misspelled one
    // are read and checked as well.
    bool CheckKeys(const Value& object, const std::string& path, std::initializer_list<const char*> known)
    {
        if (!object.IsObject())
        {
            Fail(path, "expected an object");
            return false;
        }
        for (auto member = object.MemberBegin(); member != object.MemberEnd(); ++member)
        {
            bool found = false;
            // The key is compared as a std::string because comparing two char pointers would
            // compare addresses.
            for (const char* key : known)
                found = found || member->name.GetString() == std::string(key);
            if (!found)
                Fail(path, std::string("unknown key '") + member->name.GetString() + "'");
        }
        return true;
    }

    // Leaves *out as it was when the key is missing or has the wrong type, so a caller can set a
    // default first, as ReadType does with "class". An explicit null counts as a wrong type, not
    // as missing.
    void String(const Value& object, const char* key, const std::string& path, std::string* out, bool required)
    {
        auto member = object.FindMember(key);
        if (member == object.MemberEnd())
        {
            if (required)
                Fail(path, std::string("missing '") + key + "'");
            return;
        }
        if (!member->value.IsString())
        {
            Fail(path + "." + key, "expected a string");
            return;
        }
        *out = member->value.GetString();
    }

    // Appends to the list and does not clear it, which lets the main file and its parts add to the
    // same one. An item that is no string is reported and skipped, and the others are kept.
    void Strings(const Value& object, const char* key, const std::string& path, std::vector<std::string>* out)
    {
        auto member = object.FindMember(key);
        if (member == object.MemberEnd())
            return;
        if (!member->value.IsArray())
        {
            Fail(path + "." + key, "expected an array of strings");
            return;
        }
        for (const Value& item : member->value.GetArray())
        {
            if (item.IsString())
                out->push_back(item.GetString());
            else
                Fail(path + "." + key, "expected an array of strings");
        }
    }

    // The result tells a given value from a missing one, which *out alone cannot when the value is
    // 0. Negative numbers, fractions and values above 32 bits are reported and give false.
    bool Unsigned(const Value& object, const char* key, const std::string& path, uint32_t* out)
    {
        auto member = object.FindMember(key);
        if (member == object.MemberEnd())
            return false;
        if (!member->value.IsUint())
        {
            Fail(path + "." + key, "expected an unsigned integer");
            return false;
        }
        *out = member->value.GetUint();
        return true;
    }

    // Null means there is nothing to read, either because the key is missing or because it was
    // reported as no array. The pointer leads into the parsed document and is valid only as long
    // as that is.
    const Value* Array(const Value& object, const char* key, const std::string& path)
    {
        auto member = object.FindMember(key);
        if (member == object.MemberEnd())
            return nullptr;
        if (!member->value.IsArray())
        {
            Fail(path + "." + key, "expected an array");
            return nullptr;
        }
        return &member->value;
    }

    void ReadConstant(const Value& value, const std::string& path, ConstantDecl* out)
    {
        // The order of the tests matters: IsNumber is also true for integers, so both integer
        // tests must come before it. The text 3 becomes an integer constant and 3.0 a floating
        // one.
        if (value.IsBool())
        {
            out->kind = ConstantDecl::Kind::kBoolean;
            out->integer = value.GetBool() ? 1 : 0;
        }
        else if (value.IsInt64())
        {
            out->kind = ConstantDecl::Kind::kInteger;
            out->integer = value.GetInt64();
        }
        else if (value.IsUint64())
        {
            out->kind = ConstantDecl::Kind::kInteger;
            // Only values above the int64 maximum get here. They keep their 64 bits, so
            // 18446744073709551615 is stored as -1.
            out->integer = static_cast<int64_t>(value.GetUint64());
        }
        else if (value.IsNumber())
        {
            out->kind = ConstantDecl::Kind::kFloat;
            out->floating = value.GetDouble();
        }
        else if (value.IsString())
        {
            out->kind = ConstantDecl::Kind::kString;
            out->text = value.GetString();
        }
        else
            Fail(path, "a constant must be a number, a boolean or a string");
    }

    // "customAttributes": [ { "type": "Ns.SomeAttribute", "arguments": [ 3, "text", null ] } ]
    void ReadCustomAttributes(const Value& object, const std::string& path, std::vector<CustomAttributeDecl>* out)
    {
        const Value* attributes = Array(object, "customAttributes", path);
        if (attributes == nullptr)
            return;
        for (rapidjson::SizeType i = 0; i < attributes->Size(); ++i)
        {
            const std::string itemPath = path + ".customAttributes[" + std::to_string(i) + "]";
            const Value& item = (*attributes)[i];
            if (!CheckKeys(item, itemPath, {"type", "arguments"}))
                continue;
            CustomAttributeDecl attribute;
            String(item, "type", itemPath, &attribute.type, true);
            if (const Value* arguments = Array(item, "arguments", itemPath))
                for (rapidjson::SizeType a = 0; a < arguments->Size(); ++a)
                {
                    // The entry is added before its value is looked at, so arguments keep their
                    // positions. For null it stays as constructed, which the attribute resolver
                    // takes as a null argument; ReadConstant itself would report null as an error.
                    attribute.arguments.emplace_back();
                    if (!(*arguments)[a].IsNull())
                        ReadConstant((*arguments)[a], itemPath + ".arguments[" + std::to_string(a) + "]",
                                     &attribute.arguments.back());
                }
            out->push_back(std::move(attribute));
        }
    }

    // Only the name is required here. A missing type is not reported, and the struct's text is
    // left as it was.
    void ReadField(const Value& object, const std::string& path, FieldDecl* out)
    {
        if (!CheckKeys(object, path, {"name", "type", "attributes", "offset", "value", "data", "customAttributes"}))
            return;
        ReadCustomAttributes(object, path, &out->customAttributes);
        String(object, "name", path, &out->name, true);
        String(object, "type", path, &out->type, false);
        Strings(object, "attributes", path, &out->attributes);
        uint32_t offset = 0;
        // Set only when the key is present, so an explicit offset of 0 stays different from no
        // offset.
        if (Unsigned(object, "offset", path, &offset))
            out->offset = offset;
        auto value = object.FindMember("value");
        if (value != object.MemberEnd())
            ReadConstant(value->value, path + ".value", &out->constant);
        // Presence decides, not content: a field without "data" keeps its initial data unset,
        // which differs from having zero bytes of it.
        if (object.HasMember("data"))
        {
            std::string data;
            String(object, "data", path, &data, false);
            ReadHexBytes(data, path + ".data", out);
        }
    }

    // Pairs of hexadecimal digits; spaces between pairs are allowed.
    void ReadHexBytes(const std::string& text, const std::string& path, FieldDecl* out)
    {
        std::vector<uint8_t> bytes;
        // Holds the first digit of a pair while the second is awaited; -1 means no digit is
        // waiting. In "1F a0" the 1 waits, F completes 1 << 4 | 15 = 31, and a0 then gives 160.
        int high = -1;
        for (char c : text)
        {
            // A space is skipped only between pairs, so "1 F" is an error and not the byte 0x1F.
            if (c == ' ' && high < 0)
                continue;
            const int digit = c >= '0' && c <= '9' ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            if (digit < 0)
            {
                Fail(path, "expected pairs of hexadecimal digits");
                return;
            }
            if (high < 0)
                high = digit;
            else
            {
                bytes.push_back(static_cast<uint8_t>(high << 4 | digit));
                high = -1;
            }
        }
        // A digit still waiting at the end means an odd number of digits, as in "1F a".
        if (high >= 0)
        {
            Fail(path, "expected pairs of hexadecimal digits");
            return;
        }
        // Stored only after the whole text has been read, so a bad digit leaves the field's data
        // untouched.
        out->initialData = std::move(bytes);
    }

    // Each list is optional; a missing one simply adds nothing.
    void ReadUses(const Value& object, const std::string& path, UsageDecl* out)
    {
        if (!CheckKeys(object, path, {"classes", "types", "methods", "fields", "strings"}))
            return;
        Strings(object, "classes", path, &out->classes);
        Strings(object, "types", path, &out->types);
        Strings(object, "methods", path, &out->methods);
        Strings(object, "fields", path, &out->fields);
        Strings(object, "strings", path, &out->strings);
    }

    // Each entry names exactly one of "type", "class" or "method".
    void ReadRgctx(const Value& object, const std::string& path, std::vector<RgctxDecl>* out)
    {
        const Value* entries = Array(object, "rgctx", path);
        if (entries == nullptr)
            return;
        for (rapidjson::SizeType i = 0; i < entries->Size(); ++i)
        {
            const std::string itemPath = path + ".rgctx[" + std::to_string(i) + "]";
            const Value& item = (*entries)[i];
            if (!CheckKeys(item, itemPath, {"type", "class", "method"}))
                continue;
            // CheckKeys has limited which keys are accepted but not how many there are, so the
            // count is checked apart from it.
            if (item.MemberCount() != 1)
            {
                Fail(itemPath, "an rgctx entry names exactly one of 'type', 'class' or 'method'");
                continue;
            }
            RgctxDecl entry;
            const std::string key = item.MemberBegin()->name.GetString();
            // The last choice needs no test of its own, since any key outside the three accepted
            // ones has already been reported as an error.
            entry.kind = key == "type" ? RgctxDecl::Kind::kType
                         : key == "class" ? RgctxDecl::Kind::kClass
                                          : RgctxDecl::Kind::kMethod;
            String(item, key.c_str(), itemPath, &entry.text, true);
            out->push_back(entry);
        }
    }

    // A missing key means false, so flags need to be written only where they are true. A value
    // such as 1 or "true" is reported and also read as false.
    bool Bool(const Value& object, const char* key, const std::string& path)
    {
        auto member = object.FindMember(key);
        if (member == object.MemberEnd())
            return false;
        if (!member->value.IsBool())
        {
            Fail(path + "." + key, "expected true or false");
            return false;
        }
        return member->value.GetBool();
    }

    // An auto-property, as the C# compiler makes it: a private backing field and accessors metagen writes
    // (get_<Name>, and set_<Name> unless "readonly").
    void AddAutoProperty(const Value& object, const std::string& path, PropertyDecl* property, TypeDecl* type)
    {
        std::string valueType;
        String(object, "type", path, &valueType, true);
        // Without a type neither the field nor the accessors can be declared, so nothing is added;
        // String has already reported it.
        if (valueType.empty())
            return;
        // A property named Count gets the field "<Count>k__BackingField". The angle brackets
        // cannot occur in a C# identifier, so it cannot clash with a field written in C#.
        const std::string field = "<" + property->name + ">k__BackingField";
        // The values are given by position, so a change in the order of FieldDecl's members must
        // be followed here.
        type->fields.push_back(FieldDecl{field, valueType, {"private"}, std::nullopt, {}, std::nullopt, {}});
        MethodDecl getter;
        // An accessor name given with "get" or "set" wins over the made-up one. The final name is
        // written back to the property below, so property and method agree.
        getter.name = property->getter.empty() ? "get_" + property->name : property->getter;
        getter.returnType = valueType;
        getter.attributes = {"public", "specialname"};
        getter.generated = true;
        // Ties the accessor to its field by name; marked as generated, the method needs no body in
        // the declaration.
        getter.autoPropertyField = field;
        property->getter = getter.name;
        type->methods.push_back(getter);
        // The getter is already added at this point, so a read-only property ends up with the
        // field and the getter alone.
        if (Bool(object, "readonly", path))
            return;
        MethodDecl setter;
        setter.name = property->setter.empty() ? "set_" + property->name : property->setter;
        // The one parameter has the property's own type, and the return type is left as MethodDecl
        // sets it.
        setter.parameters.push_back(ParameterDecl{"value", valueType, {}});
        setter.attributes = {"public", "specialname"};
        setter.generated = true;
        setter.autoPropertyField = field;
        property->setter = setter.name;
        type->methods.push_back(setter);
    }

    // Copies a method's keys as they are; only the name is required. Whether the keys make sense
    // together is not checked here.
    void ReadMethod(const Value& object, const std::string& path, MethodDecl* out)
    {
        if (!CheckKeys(object, path, {"name", "return", "parameters", "attributes", "implements", "body", "uses",
                                      "genericParameters", "rgctx", "reverseCallable", "generated", "releases",
                                      "native", "inline", "customAttributes"}))
            return;
        ReadCustomAttributes(object, path, &out->customAttributes);
        String(object, "native", path, &out->native, false);
        out->inlineBody = Bool(object, "inline", path);
        out->reverseCallable = Bool(object, "reverseCallable", path);
        out->generated = Bool(object, "generated", path);
        String(object, "releases", path, &out->releases, false);
        Strings(object, "genericParameters", path, &out->genericParameters);
        ReadRgctx(object, path, &out->rgctx);
        String(object, "name", path, &out->name, true);
        String(object, "return", path, &out->returnType, false);
        Strings(object, "attributes", path, &out->attributes);
        Strings(object, "implements", path, &out->implements);
        auto body = object.FindMember("body");
        // Three cases stay apart: no key leaves both members alone, null sets noBody, and a string
        // names the C++ symbol.
        if (body != object.MemberEnd())
        {
            if (body->value.IsNull())
                out->noBody = true;
            else if (body->value.IsString())
                out->body = body->value.GetString();
            else
                Fail(path + ".body", "expected a C++ symbol or null");
        }
        if (const Value* parameters = Array(object, "parameters", path))
        {
            for (rapidjson::SizeType i = 0; i < parameters->Size(); ++i)
            {
                const std::string itemPath = path + ".parameters[" + std::to_string(i) + "]";
                const Value& item = (*parameters)[i];
                ParameterDecl parameter;
                if (CheckKeys(item, itemPath, {"name", "type", "attributes"}))
                {
                    String(item, "name", itemPath, &parameter.name, true);
                    String(item, "type", itemPath, &parameter.type, true);
                    Strings(item, "attributes", itemPath, &parameter.attributes);
                }
                // Added even when the item is malformed, so the parameter count and the positions
                // of later parameters still match the JSON.
                out->parameters.push_back(parameter);
            }
        }
        auto uses = object.FindMember("uses");
        if (uses != object.MemberEnd())
            ReadUses(uses->value, path + ".uses", &out->uses);
    }

    // Reads a type and, by recursion, its nested types. Fields and methods are read before
    // properties because auto-properties append to both lists; the declared members thus come
    // first and the generated ones after them.
    void ReadType(const Value& object, const std::string& path, TypeDecl* out)
    {
        // Read before the keys are checked, because it decides which set of keys is allowed.
        if (Bool(object, "extends", path))
        {
            // Only what can be appended to a declaration made elsewhere: the layout and the kind stay in one place.
            if (!CheckKeys(object, path, {"namespace", "name", "extends", "interfaces", "methods", "properties",
                                          "events"}))
                return;
            out->extends = true;
        }
        else if (!CheckKeys(object, path,
                            {"namespace", "name", "kind", "parent", "underlying", "interfaces", "attributes", "layout",
                             "packing", "fields", "methods", "properties", "events", "nested", "genericParameters",
                             "rgctx", "extends", "marshalled", "customAttributes"}))
            return;
        ReadCustomAttributes(object, path, &out->customAttributes);
        String(object, "namespace", path, &out->nameSpace, false);
        String(object, "name", path, &out->name, true);
        // A type without "kind" is a class. An unknown kind is reported, and reading continues so
        // that errors in the members show up too.
        std::string kind = "class";
        String(object, "kind", path, &kind, false);
        if (kind == "class")
            out->kind = TypeKind::kClass;
        else if (kind == "struct")
            out->kind = TypeKind::kStruct;
        else if (kind == "enum")
            out->kind = TypeKind::kEnum;
        else if (kind == "interface")
            out->kind = TypeKind::kInterface;
        else
            Fail(path + ".kind", "expected class, struct, enum or interface, not '" + kind + "'");
        // Assigned only when the key is present, so a type that names no parent can be told from
        // one that does.
        if (object.HasMember("parent"))
        {
            std::string parent;
            String(object, "parent", path, &parent, true);
            out->parent = parent;
        }
        String(object, "underlying", path, &out->underlying, false);
        Strings(object, "interfaces", path, &out->interfaces);
        Strings(object, "attributes", path, &out->attributes);
        std::string layout;
        String(object, "layout", path, &layout, false);
        if (!layout.empty())
        {
            // Records that the declaration chose a layout itself, so an explicit "auto" can be
            // told from leaving the key out.
            out->layoutGiven = true;
            if (layout == "auto")
                out->layout = LayoutKind::kAuto;
            else if (layout == "sequential")
                out->layout = LayoutKind::kSequential;
            else if (layout == "explicit")
                out->layout = LayoutKind::kExplicit;
            else
                Fail(path + ".layout", "expected auto, sequential or explicit");
        }
        // The result is not needed: without the key, packing keeps the value it was constructed
        // with.
        Unsigned(object, "packing", path, &out->packing);
        out->marshalled = Bool(object, "marshalled", path);
        Strings(object, "genericParameters", path, &out->genericParameters);
        ReadRgctx(object, path, &out->rgctx);
        if (const Value* fields = Array(object, "fields", path))
            for (rapidjson::SizeType i = 0; i < fields->Size(); ++i)
            {
                // The element is created first and filled in place, so the list has one entry per
                // JSON item even when an item is malformed.
                out->fields.emplace_back();
                ReadField((*fields)[i], path + ".fields[" + std::to_string(i) + "]", &out->fields.back());
            }
        if (const Value* methods = Array(object, "methods", path))
            for (rapidjson::SizeType i = 0; i < methods->Size(); ++i)
            {
                out->methods.emplace_back();
                ReadMethod((*methods)[i], path + ".methods[" + std::to_string(i) + "]", &out->methods.back());
            }
        if (const Value* properties = Array(object, "properties", path))
            for (rapidjson::SizeType i = 0; i < properties->Size(); ++i)
            {
                const std::string itemPath = path + ".properties[" + std::to_string(i) + "]";
                PropertyDecl property;
                if (CheckKeys((*properties)[i], itemPath, {"name", "get", "set", "auto", "type", "readonly", "customAttributes"}))
                {
                    ReadCustomAttributes((*properties)[i], itemPath, &property.customAttributes);
                    String((*properties)[i], "name", itemPath, &property.name, true);
                    String((*properties)[i], "get", itemPath, &property.getter, false);
                    String((*properties)[i], "set", itemPath, &property.setter, false);
                    // Runs before the property is stored, because it fills in the accessor names
                    // that the stored copy must carry.
                    if (Bool((*properties)[i], "auto", itemPath))
                        AddAutoProperty((*properties)[i], itemPath, &property, out);
                }
                out->properties.push_back(property);
            }
        if (const Value* events = Array(object, "events", path))
            for (rapidjson::SizeType i = 0; i < events->Size(); ++i)
            {
                const std::string itemPath = path + ".events[" + std::to_string(i) + "]";
                const Value& item = (*events)[i];
                EventDecl event;
                if (CheckKeys(item, itemPath, {"name", "type", "add", "remove", "raise"}))
                {
                    String(item, "name", itemPath, &event.name, true);
                    String(item, "type", itemPath, &event.type, true);
                    String(item, "add", itemPath, &event.add, false);
                    String(item, "remove", itemPath, &event.remove, false);
                    String(item, "raise", itemPath, &event.raise, false);
                }
                // A malformed event is added too, with whatever could be read; its error already
                // makes the whole read fail.
                out->events.push_back(event);
            }
        if (const Value* nested = Array(object, "nested", path))
            for (rapidjson::SizeType i = 0; i < nested->Size(); ++i)
            {
                out->nested.emplace_back();
                const std::string itemPath = path + ".nested[" + std::to_string(i) + "]";
                // The pointer to the last element stays valid during the recursion, since the
                // inner call grows only that type's own lists.
                ReadType((*nested)[i], itemPath, &out->nested.back());
                // Extensions are matched by namespace and name among the assembly's top-level
                // types, so a nested one would never be merged.
                if (out->nested.back().extends)
                    Fail(itemPath, "a nested type is extended through its outer type's extension, not on its own");
            }
    }

    void ReadAssembly(const Value& root, AssemblyDecl* out)
    {
        if (!CheckKeys(root, "$", {"assembly", "image", "version", "culture", "publicKeyToken", "flags",
                                   "entryPoint", "types", "genericMethodInstances", "instances", "parts",
                                   "inlineBodies", "customAttributes"}))
            return;
        ReadCustomAttributes(root, "$", &out->customAttributes);
        String(root, "assembly", "$", &out->name, true);
        String(root, "image", "$", &out->image, false);
        // An assembly "Game" without "image" gets "Game.dll".
        if (out->image.empty())
            out->image = out->name + ".dll";
        std::string version;
        String(root, "version", "$", &version, false);
        // sscanf returns how many numbers it stored, so "1.2.3" gives 3 and is reported. No
        // version at all is accepted and leaves the version as constructed.
        if (!version.empty() &&
            sscanf(version.c_str(), "%d.%d.%d.%d", &out->version[0], &out->version[1], &out->version[2],
                   &out->version[3]) != 4)
            Fail("$.version", "expected four numbers such as 1.0.0.0");
        String(root, "culture", "$", &out->culture, false);
        std::string token;
        String(root, "publicKeyToken", "$", &token, false);
        if (!token.empty())
        {
            if (token.size() != 16)
                Fail("$.publicKeyToken", "expected 16 hexadecimal digits");
            // Takes two digits at a time, so 16 digits give 8 bytes. The length is tested in the
            // loop condition as well, so a token of the wrong length yields one error and no
            // bytes.
            for (size_t i = 0; i + 1 < token.size() && token.size() == 16; i += 2)
            {
                unsigned byte = 0;
                if (sscanf(token.substr(i, 2).c_str(), "%2x", &byte) != 1)
                    Fail("$.publicKeyToken", "expected 16 hexadecimal digits");
                out->publicKeyToken.push_back(static_cast<uint8_t>(byte));
            }
        }
        Unsigned(root, "flags", "$", &out->flags);
        String(root, "entryPoint", "$", &out->entryPoint, false);
        // Kept as written for now; ReadAssemblyText joins each one to the folder before opening
        // it.
        Strings(root, "parts", "$", &out->partPaths);
        Strings(root, "inlineBodies", "$", &out->inlineBodyHeaders);
        ReadContents(root, out);
    }

    // A part file holds only the assembly's contents; the identity keys stay in the main file.
    void ReadPart(const Value& root, AssemblyDecl* out)
    {
        // Identity keys, and "parts" itself, are unknown keys here and are reported. A part
        // therefore cannot name further parts.
        if (CheckKeys(root, "$", {"types", "genericMethodInstances", "instances"}))
            ReadContents(root, out);
    }

private:
    // Shared by the main file and its parts. Everything is appended, so the lists hold the main
    // file's items first and then each part's, in the order the parts are named.
    void ReadContents(const Value& root, AssemblyDecl* out)
    {
        if (const Value* types = Array(root, "types", "$"))
            for (rapidjson::SizeType i = 0; i < types->Size(); ++i)
            {
                out->types.emplace_back();
                ReadType((*types)[i], "$.types[" + std::to_string(i) + "]", &out->types.back());
            }
        if (const Value* instances = Array(root, "genericMethodInstances", "$"))
            for (rapidjson::SizeType i = 0; i < instances->Size(); ++i)
            {
                const std::string itemPath = "$.genericMethodInstances[" + std::to_string(i) + "]";
                GenericMethodInstanceDecl instance;
                if (CheckKeys((*instances)[i], itemPath, {"method", "body"}))
                {
                    String((*instances)[i], "method", itemPath, &instance.method, true);
                    String((*instances)[i], "body", itemPath, &instance.body, true);
                }
                // Like parameters and events, an instance is added even when malformed, and the
                // recorded error rejects the result.
                out->genericMethodInstances.push_back(instance);
            }
        Strings(root, "instances", "$", &out->instances);
    }

    std::string m_Source;
    // Not owned; it must outlive the Reader and is shared by the Readers of all the files.
    Diagnostics* m_Diagnostics;
};
} // namespace

namespace
{
bool ParseJson(const std::string& text, const std::string& sourceName, rapidjson::Document* document,
               Diagnostics* diagnostics)
{
    // The flags admit comments and trailing commas, which strict JSON forbids, so declaration
    // files can be annotated by hand.
    document->Parse<rapidjson::kParseCommentsFlag | rapidjson::kParseTrailingCommasFlag>(text.c_str(), text.size());
    if (!document->HasParseError())
        return true;
    // The offset counts bytes from the start of the text, not lines.
    diagnostics->Error(sourceName, std::string("invalid JSON at byte ") + std::to_string(document->GetErrorOffset()) +
                                       ": " + rapidjson::GetParseError_En(document->GetParseError()));
    return false;
}

bool ReadWholeFile(const std::string& path, std::string* text, Diagnostics* diagnostics)
{
    // Binary mode keeps the bytes as they are on disk, so the byte offset in a parse error matches
    // the file even with CRLF line ends.
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        diagnostics->Error(path, "cannot open the declaration file");
        return false;
    }
    std::stringstream contents;
    contents << file.rdbuf();
    *text = contents.str();
    return true;
}

// Folds every extension into the full declaration of its type, keeping the members' order: the full declaration's
// own first, then each extension's in the order the files were read.
void MergeExtensions(AssemblyDecl* assembly, Diagnostics* diagnostics)
{
    std::vector<TypeDecl> kept;
    std::vector<TypeDecl> extensions;
    // Splits the types in two while keeping their order on both sides. The elements are moved
    // from, so assembly->types must not be used until it is replaced at the end.
    for (TypeDecl& type : assembly->types)
        (type.extends ? extensions : kept).push_back(std::move(type));
    for (TypeDecl& extension : extensions)
    {
        // Only full declarations are searched, so an extension cannot extend another one. Because
        // this runs after every file is read, an extension may come before the type it extends, or
        // in a different file.
        auto base = std::find_if(kept.begin(), kept.end(), [&](const TypeDecl& type) {
            return type.nameSpace == extension.nameSpace && type.name == extension.name;
        });
        if (base == kept.end())
        {
            diagnostics->Error(assembly->sourcePath, "an extension of " + extension.nameSpace + "." + extension.name +
                                                         ", which the assembly does not declare");
            continue;
        }
        auto append = [](auto& to, auto& from) { to.insert(to.end(), from.begin(), from.end()); };
        // An extension adds to the end of each list, so with methods A and B in the declaration
        // and C in the extension the result is A, B, C.
        append(base->interfaces, extension.interfaces);
        append(base->methods, extension.methods);
        append(base->properties, extension.properties);
        append(base->events, extension.events);
    }
    assembly->types = std::move(kept);
}

// Reads the main file's text and then its parts from `folder`; empty `folder`: no files to read parts from.
bool ReadAssemblyText(const std::string& text, const std::string& sourceName, const std::filesystem::path* folder,
                      AssemblyDecl* out, Diagnostics* diagnostics)
{
    // The Diagnostics may already hold errors from other assemblies, so only growth past this
    // count means that this one failed.
    const size_t errorsBefore = diagnostics->Errors().size();
    rapidjson::Document document;
    if (!ParseJson(text, sourceName, &document, diagnostics))
        return false;
    out->sourcePath = sourceName;
    Reader(sourceName, diagnostics).ReadAssembly(document, out);
    // Text read without a folder has nothing to resolve part names against, so naming parts there
    // is an error and the loop below ends at once.
    if (!out->partPaths.empty() && folder == nullptr)
        diagnostics->Error(sourceName, "parts are read only from a declaration file");
    // Parts are named relative to the main file's folder and kept joined to it as written, so the paths stay
    // relative when metagen runs from the checkout's top.
    for (std::string& part : out->partPaths)
    {
        if (folder == nullptr)
            break;
        // Replaces the entry itself, so partPaths ends up with paths that can be opened. With
        // folder "decl/core", "../shared/a.json" becomes "decl/shared/a.json", with forward
        // slashes on every platform. ReadPart never adds to partPaths, so the loop's reference
        // stays valid.
        part = (*folder / part).lexically_normal().generic_string();
        std::string partText;
        rapidjson::Document partDocument;
        // A part that cannot be opened or parsed is reported and skipped, and the remaining parts
        // are still read.
        if (ReadWholeFile(part, &partText, diagnostics) && ParseJson(partText, part, &partDocument, diagnostics))
            Reader(part, diagnostics).ReadPart(partDocument, out);
    }
    MergeExtensions(out, diagnostics);
    return diagnostics->Errors().size() == errorsBefore;
}
} // namespace

// Reads a declaration already in memory. sourceName is only used to label it in errors and as the
// source path; partsFolder may be null when the text names no parts.
bool ReadDeclarationText(const std::string& text, const std::string& sourceName, AssemblyDecl* out,
                         Diagnostics* diagnostics, const std::filesystem::path* partsFolder)
{
    return ReadAssemblyText(text, sourceName, partsFolder, out, diagnostics);
}

bool ReadDeclarationFile(const std::string& path, AssemblyDecl* out, Diagnostics* diagnostics)
{
    std::string text;
    if (!ReadWholeFile(path, &text, diagnostics))
        return false;
    // For "decl/a.json" this is "decl"; for a bare file name it is empty, and parts are then
    // opened just as they are named. The pointer passed on is used only during the call, so a
    // local is enough.
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    return ReadAssemblyText(text, path, &folder, out, diagnostics);
}
} // namespace metagen
