#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

// A JSON value as the program builds one, without Qt: text (UTF-8), a whole number, true or
// false, an array or an object. The Qt Core module turns it into Qt's own JSON to write it.
struct JsonValue;
using JsonArray = std::vector<JsonValue>;
// Members in any order: Qt's writer orders an object's keys itself.
using JsonObject = std::vector<std::pair<std::string, JsonValue>>;

struct JsonValue {
    std::variant<std::string, std::int64_t, bool, JsonArray, JsonObject> value;
};
