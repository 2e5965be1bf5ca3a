#include "src/ui/ui_kit.hpp"

#include "src/ui/ui_locale.hpp"

std::string UiKit::amount(int64_t value) { return UiLocale::amount(value); }

std::string UiKit::amount(int64_t value, char separator) { return UiLocale::amount(value, separator); }
