#pragma once

#include <cstdint>
#include <string>

// The interface builder's shared helpers. Only number grouping lives here for
// now; the palette, fonts and widgets come with the client shell.
class UiKit final {
public:
    // Digits in groups of three from the right, "," between them in English
    // and "." in every other locale; "-" before a negative value.
    static std::string amount(int64_t value);
    static std::string amount(int64_t value, char separator);
};
