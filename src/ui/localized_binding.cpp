#include "src/ui/localized_binding.hpp"

#include <cctype>

#include "engine/core/translation_server.hpp"
#include "src/ui/ui_locale.hpp"

namespace {

// Upper case that also covers the accented letters of Portuguese and Spanish
// (UTF-8 two-byte Latin-1 letters: U+00E0..U+00FE, except the division sign).
std::string maiusculas(const std::string& texto) {
    std::string saida;
    saida.reserve(texto.size());
    for (std::size_t i = 0; i < texto.size(); ++i) {
        const auto c = static_cast<unsigned char>(texto[i]);
        if (c == 0xC3 && i + 1 < texto.size()) {
            auto d = static_cast<unsigned char>(texto[i + 1]);
            if (d >= 0xA0 && d <= 0xBE && d != 0xB7) {
                d = static_cast<unsigned char>(d - 0x20);
            }
            saida += static_cast<char>(c);
            saida += static_cast<char>(d);
            ++i;
            continue;
        }
        saida += static_cast<char>(std::toupper(c));
    }
    return saida;
}

}  // namespace

LocalizedBinding::LocalizedBinding() : engine::Node("LocalizedBinding") {}

void LocalizedBinding::refresh() {
    engine::Variant args = parameters;
    if (format_numbers && args.is_array()) {
        for (engine::Variant& a : args) {
            if (a.is_number_integer()) {
                a = UiLocale::amount(*engine::as_int(a));
            }
        }
    }
    std::string texto = UiLocale::text(key, args);
    if (uppercase) {
        texto = maiusculas(texto);
    }
    if (engine::Node* pai = get_parent()) {
        pai->set_property(property, texto);
    }
}

void LocalizedBinding::_enter_tree() {
    _idioma = engine::TranslationServer::locale_changed().connect([this] { refresh(); }, this);
    // The language may have changed while the binding was out of the tree.
    refresh();
}

void LocalizedBinding::_exit_tree() {
    _idioma.disconnect();
}
