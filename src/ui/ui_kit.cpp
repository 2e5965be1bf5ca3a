#include "src/ui/ui_kit.hpp"

#include "src/ui/ui_locale.hpp"

std::string UiKit::amount(int64_t value) {
    return amount(value, UiLocale::locale() == "en" ? ',' : '.');
}

std::string UiKit::amount(int64_t value, char separator) {
    const bool negativo = value < 0;
    // The magnitude as unsigned, so the smallest int64 has one too.
    uint64_t mag = negativo ? (~static_cast<uint64_t>(value) + 1) : static_cast<uint64_t>(value);
    std::string digitos = std::to_string(mag);
    std::string saida;
    const std::size_t n = digitos.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) {
            saida += separator;
        }
        saida += digitos[i];
    }
    return negativo ? "-" + saida : saida;
}
