#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/variant.hpp"

namespace engine {

// printf-style formatting over Variant arguments, safe for formats and
// arguments from outside (catalogues in content packs, arguments from peers).
// Understands %s, %d (and %i), %f and %x with the flags "-+ 0", a width and
// a precision, and "%%". Nothing is read that was not given: a
// placeholder without an argument stays visible as "%!d(MISSING)", arguments
// left over are shown at the end as "%!(EXTRA ...)", a width or precision
// past 256 is capped, and an unknown conversion is copied as it stands.
// Type mismatches are converted: a text for %d is read as a number when it is
// one and shown as it is otherwise; a real for %d is truncated.
std::string format_printf(std::string_view format, const std::vector<Variant>& args);

// The text form of a value as %s shows it: texts as they are, integers in
// decimal, reals in their shortest exact form with ".0" when whole, true/false,
// "null", and JSON for arrays and dictionaries.
std::string variant_to_text(const Variant& valor);

}  // namespace engine
