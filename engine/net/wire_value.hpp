#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/variant.hpp"

namespace engine {

// The shape a value may take on the wire. A decoder checks it over the whole
// buffer before it builds anything, so a hostile buffer costs one linear walk
// and no memory; an encoder checks it before it writes, so a sender's mistake
// shows where it is made.
struct WireLimits {
    // Nested lists and dictionaries; never past MAX_NESTING, whatever is asked.
    std::size_t max_depth = 32;
    std::size_t max_keys = std::numeric_limits<std::size_t>::max();    // keys of any one dictionary
    std::size_t max_entries = std::numeric_limits<std::size_t>::max(); // list items plus dictionary keys, in all
};

// Variants on the wire as MessagePack: integers and reals stay distinct, byte
// arrays travel as its binary type. Every text (values and dictionary keys)
// is valid UTF-8 on the wire, both ways: the encoder refuses a value holding
// an invalid one rather than write a str strict decoders refuse.
// Decoding never throws and never trusts: the buffer is first walked without
// recursion, so a value past `limits`, a count larger than the bytes that
// could hold it, an extension type, a dictionary key that is not a text or
// appears twice, invalid UTF-8, trailing bytes or a truncated buffer are
// refused before anything is built; building is then linear in the buffer.
// A refusal says why in `motivo` when it is given.
std::optional<std::string> encode_wire_value(const Variant& valor, const WireLimits& limits = {},
                                             std::string* motivo = nullptr);
std::optional<Variant> decode_wire_value(std::string_view buffer, const WireLimits& limits = {},
                                         std::string* motivo = nullptr);

// The first item of a buffer that holds a list whose first item is a text,
// read without decoding the rest: a call's name, so its own limits can be
// chosen before the call is decoded. Empty for anything else.
std::optional<std::string_view> wire_leading_text(std::string_view buffer);

}  // namespace engine
