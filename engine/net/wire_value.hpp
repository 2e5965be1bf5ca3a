#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/variant.hpp"

namespace engine {

// Variants on the wire as MessagePack: integers and reals stay distinct, byte
// arrays travel as its binary type. Decoding never throws and never trusts:
// the buffer is first walked without recursion, so a value nested deeper than
// `max_depth`, a count larger than the bytes that could hold it, an extension
// type, trailing bytes or a truncated buffer are refused before the library
// sees them; a map key that is not a text is refused too.
std::optional<std::string> encode_wire_value(const Variant& valor);
std::optional<Variant> decode_wire_value(std::string_view buffer, std::size_t max_depth = 32);

}  // namespace engine
