#pragma once

#include <json/value.h>

#include <optional>
#include <string>
#include <string_view>

// Reading the game's JSON files with one set of conversion rules: a missing or null
// member is empty (text, 0, list), true/false read as "true"/"false" or 1/0, a real
// number in the 32-bit range is truncated, and every other type mismatch makes the whole
// file unreadable. The readers throw JsonTypeError for that; each loader catches it, so
// nothing escapes the loaders.
namespace json_fields {

struct JsonTypeError {};

// The value tree of exactly these bytes (comments allowed), or nothing when they are not
// valid JSON.
std::optional<Json::Value> Parse(std::string_view bytes);
// The same for bytes that must hold a JSON object: nothing for any other value.
std::optional<Json::Value> ParseObject(std::string_view bytes);
// A value as JSON on one line, non-ASCII text as UTF-8: the bodies the launcher sends.
std::string Compact(const Json::Value& value);

std::string Text(const Json::Value& object, std::string_view name);
std::string Text(const Json::Value& value);
int Int(const Json::Value& object, std::string_view name);

// A member that must be an object (or missing/null, giving a null value).
const Json::Value& Object(const Json::Value& object, std::string_view name);

// A member that must be an array (or missing/null, giving a null value of size 0).
const Json::Value& Array(const Json::Value& object, std::string_view name);

// Element i of an array, which must be an object or null.
const Json::Value& ObjectElement(const Json::Value& array, Json::ArrayIndex i);

}  // namespace json_fields
