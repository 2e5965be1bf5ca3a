/*
 * Breaks text into lines and shortens single lines, asking a TextMeasure for the width of each
 * candidate string. wrap_text splits at newlines and hands each paragraph to quebrar_paragrafo,
 * which fills lines word by word and calls cabe for a word too wide for a line. Cuts inside a word
 * or before an ellipsis fall on offsets from utf8::code_point_starts, so a multi-byte character
 * stays whole.
 */
#include "engine/ui/text_layout.hpp"

#include "engine/core/utf8.hpp"

namespace engine {

namespace {

constexpr const char* ELLIPSIS = "\xE2\x80\xA6";

// The longest prefix of `word` (in whole code points, at least one) that fits.
std::size_t cabe(std::string_view word, double max_width, TextMeasure& m, FontFace face, int size) {
    // starts[i] is the byte length of the first i code points, so an index here doubles as a
    // count. The result is at least one code point even when that alone is too wide; otherwise the
    // cutting loop in quebrar_paragrafo would not advance.
    const auto starts = utf8::code_point_starts(word);
    std::size_t melhor = 1;
    for (std::size_t i = 1; i < starts.size(); ++i) {
        if (m.width(word.substr(0, starts[i]), face, size) > max_width) {
            break;
        }
        melhor = i;
    }
    return starts[std::min(melhor, starts.size() - 1)];
}

void quebrar_paragrafo(std::string_view p, double max_width, TextMeasure& m, FontFace face, int size,
                       std::vector<std::string>& out) {
    std::string linha;
    std::size_t i = 0;
    // The bound includes p.size() so that an empty paragraph still gives one empty line and a
    // trailing space is kept as an empty last word.
    while (i <= p.size()) {
        std::size_t fim = p.find(' ', i);
        if (fim == std::string_view::npos) {
            fim = p.size();
        }
        std::string_view palavra = p.substr(i, fim - i);
        const std::string tentativa = linha.empty() ? std::string(palavra) : linha + " " + std::string(palavra);
        if (m.width(tentativa, face, size) <= max_width || (linha.empty() && palavra.empty())) {
            linha = tentativa;
        } else {
            if (!linha.empty()) {
                out.push_back(linha);
                linha.clear();
            }
            // With 6 px per character and a width of 30, "ab cdefghi" gives "ab", then "cdefg";
            // "hi" stays in linha, where the next word may join it.
            while (!palavra.empty() && m.width(palavra, face, size) > max_width) {
                const std::size_t corte = cabe(palavra, max_width, m, face, size);
                out.emplace_back(palavra.substr(0, corte));
                palavra.remove_prefix(corte);
            }
            linha = std::string(palavra);
        }
        i = fim + 1;
    }
    out.push_back(linha);
}

}  // namespace

std::vector<std::string> wrap_text(std::string_view text, double max_width, TextMeasure& measure, FontFace face,
                                   int size) {
    std::vector<std::string> linhas;
    std::size_t i = 0;
    // Text ending in a newline gives a last empty line, and empty text gives one empty line.
    while (true) {
        const std::size_t fim = text.find('\n', i);
        const std::string_view p = text.substr(i, fim == std::string_view::npos ? std::string_view::npos : fim - i);
        if (max_width > 0.0) {
            quebrar_paragrafo(p, max_width, measure, face, size, linhas);
        } else {
            linhas.emplace_back(p);
        }
        if (fim == std::string_view::npos) {
            break;
        }
        i = fim + 1;
    }
    return linhas;
}

std::string ellipsize(std::string_view text, double max_width, TextMeasure& measure, FontFace face, int size) {
    // A width of zero or less means no limit, as in wrap_text.
    if (max_width <= 0.0 || measure.width(text, face, size) <= max_width) {
        return std::string(text);
    }
    const auto starts = utf8::code_point_starts(text);
    // Drops one more code point per turn. With 6 px per character and a width of 30, "abcdefg"
    // becomes "abcd…", five characters wide.
    for (std::size_t n = starts.size() - 1; n > 0; --n) {
        std::string tentativa = std::string(text.substr(0, starts[n - 1])) + ELLIPSIS;
        if (measure.width(tentativa, face, size) <= max_width) {
            return tentativa;
        }
    }
    // The ellipsis comes back even when it is itself wider than max_width.
    return ELLIPSIS;
}

}  // namespace engine
