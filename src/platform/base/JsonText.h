#pragma once
// JSON text for files people read and diff: a value that fits in `width`
// columns stays on one line ({"a": 1, "b": [1, 2]}); a longer one puts each
// member or element on a line of its own, indented by two spaces. Key order
// is the value's own. Deterministic; pure.
#include <string>

#include <nlohmann/json.hpp>

namespace tv {

std::string ReadableJson(const nlohmann::ordered_json& value, int width = 110);

}  // namespace tv
