#pragma once
// XML property lists (Apple's plist DTD): dict, array, string, integer, real, true/false, data, date.
// Malformed or hostile input (truncated, wrong types, binary plist, absurd nesting or sizes) gives a
// clear error message and no value, never a crash or an unbounded allocation.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace cw {

struct PlistValue;
using PlistDict = std::map<std::string, PlistValue>;
using PlistArray = std::vector<PlistValue>;

struct PlistValue {
    enum class Type { String, Integer, Real, Bool, Data, Date, Array, Dict };
    Type type = Type::String;
    std::string string; // String, Date (as written); Data holds the decoded bytes here too
    int64_t integer = 0;
    double real = 0;
    bool boolean = false;
    std::shared_ptr<PlistArray> array;
    std::shared_ptr<PlistDict> dict;

    bool isDict() const { return type == Type::Dict && dict; }
    bool isArray() const { return type == Type::Array && array; }
    // Numeric view of integer, real, bool or a numeric string.
    std::optional<double> asNumber() const;
    std::optional<std::string> asString() const;
    // Member of a dict, or null.
    const PlistValue* get(const std::string& key) const;
};

struct PlistResult {
    std::optional<PlistValue> value;
    std::string error; // empty on success
};

PlistResult parsePropertyList(const std::string& text);
PlistResult parsePropertyListFile(const std::string& path);

} // namespace cw
