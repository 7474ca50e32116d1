/*
 * Wraps the JsonCpp value tree in one set of conversions for the loaders. Parse builds the tree,
 * and the named readers go through Member, which finds a member or gives a shared null, before
 * they check its type. Object, Array and ObjectElement return references instead of copies, so the
 * parsed root must outlive what is read from it.
 */
#include "launcher/meta/JsonFields.h"

#include <json/reader.h>
#include <json/writer.h>

#include <cmath>
#include <cstdint>
#include <exception>
#include <memory>

namespace json_fields {
namespace {

const Json::Value& Member(const Json::Value& object, std::string_view name) {
    // Static, because callers keep a reference to it after the call returns.
    static const Json::Value null;
    // Null counts as an object without members, so nested reads such as Object(Object(root, "a"),
    // "b") need no check in between.
    if (object.isNull()) {
        return null;
    }
    if (!object.isObject()) {
        throw JsonTypeError{};
    }
    const Json::Value* member = object.find(name.data(), name.data() + name.size());
    return member != nullptr ? *member : null;
}

const Json::Value& RequireObjectOrNull(const Json::Value& value) {
    if (!value.isNull() && !value.isObject()) {
        throw JsonTypeError{};
    }
    return value;
}

}  // namespace

std::optional<Json::Value> Parse(std::string_view bytes) {
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    // The reader throws instead of failing for some input, such as nesting deeper than
    // its stack limit; for us that is just one more kind of text that is not JSON.
    try {
        if (!reader->parse(bytes.data(), bytes.data() + bytes.size(), &root, &errors)) {
            return std::nullopt;
        }
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return root;
}

std::optional<Json::Value> ParseObject(std::string_view bytes) {
    std::optional<Json::Value> root = Parse(bytes);
    if (!root || !root->isObject()) {
        return std::nullopt;
    }
    return root;
}

std::string Compact(const Json::Value& value) {
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    writer["emitUTF8"] = true;
    return Json::writeString(writer, value);
}

std::string Text(const Json::Value& value) {
    switch (value.type()) {
        case Json::nullValue:
            return {};
        case Json::stringValue: {
            const char* begin = nullptr;
            const char* end = nullptr;
            // The begin and end pointers keep a zero byte inside the text, where a plain C string
            // would stop early.
            value.getString(&begin, &end);
            return std::string(begin, end);
        }
        case Json::booleanValue:
            return value.asBool() ? "true" : "false";
        default:
            throw JsonTypeError{};
    }
}

std::string Text(const Json::Value& object, std::string_view name) {
    return Text(Member(object, name));
}

int Int(const Json::Value& object, std::string_view name) {
    const Json::Value& value = Member(object, name);
    switch (value.type()) {
        case Json::nullValue:
            return 0;
        case Json::booleanValue:
            return value.asBool() ? 1 : 0;
        case Json::intValue:
        case Json::uintValue:
            // A whole number outside int, such as 2147483648, is refused instead of wrapping.
            if (!value.isInt()) {
                throw JsonTypeError{};
            }
            return value.asInt();
        case Json::realValue: {
            const double number = value.asDouble();
            // The range is tested before the cast, since converting a double that does not fit an
            // int is undefined. The negated form also refuses NaN. 12.9 becomes 12 and -12.9
            // becomes -12, but 2147483647.5 is refused.
            if (!(number >= double(INT32_MIN) && number <= double(INT32_MAX))) {
                throw JsonTypeError{};
            }
            return static_cast<int>(std::trunc(number));
        }
        default:
            throw JsonTypeError{};
    }
}

const Json::Value& Object(const Json::Value& object, std::string_view name) {
    return RequireObjectOrNull(Member(object, name));
}

const Json::Value& Array(const Json::Value& object, std::string_view name) {
    // A null value has size 0, so callers can loop over a missing list without a check.
    const Json::Value& value = Member(object, name);
    if (!value.isNull() && !value.isArray()) {
        throw JsonTypeError{};
    }
    return value;
}

const Json::Value& ObjectElement(const Json::Value& array, Json::ArrayIndex i) {
    return RequireObjectOrNull(array[i]);
}

}  // namespace json_fields
