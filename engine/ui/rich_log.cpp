/*
 * Stores text as paragraphs of styled runs and turns them into positioned words when the log is
 * measured or drawn. Adding text copies the current style into the runs, so popping a style later
 * leaves earlier text as it was. Methods that change the paragraphs trim the oldest where needed
 * and then ask for a new minimum size. Measuring and drawing share `_layout`, which keeps the
 * height asked for in step with what is painted.
 */
#include "engine/ui/rich_log.hpp"

#include <algorithm>

namespace engine {

RichLog::RichLog(std::string_view name) : Control(name) {
    set_auto_translate(false);
    set_mouse_filter(MouseFilter::PASS);
}

void RichLog::add_text(std::string_view text) {
    // With no style pushed, the theme's default colour is looked up now and stored in the run.
    const Style s = _styles.empty() ? Style{get_theme_color("default_color"), false} : _styles.back();
    if (_paragraphs.empty()) {
        _paragraphs.emplace_back();
    }
    // A "\n" in the text starts a new paragraph; nothing else is special.
    std::size_t i = 0;
    // "a\nb" adds "a" to the last paragraph and "b" to a new one. "a\n" leaves an empty paragraph
    // open, which the next call fills.
    while (i <= text.size()) {
        const std::size_t fim = std::min(text.find('\n', i), text.size());
        if (fim > i) {
            _paragraphs.back().push_back({std::string(text.substr(i, fim - i)), s.color, s.bold});
        }
        if (fim == text.size()) {
            break;
        }
        _paragraphs.emplace_back();
        i = fim + 1;
    }
    _trim();
    update_minimum_size();
}

void RichLog::push_color(Color c) {
    // A colour pushed inside bold stays bold, since each entry holds the whole style and `pop`
    // drops one entry.
    const bool negrito = !_styles.empty() && _styles.back().bold;
    _styles.push_back({c, negrito});
}

void RichLog::push_bold() {
    const Color c = _styles.empty() ? get_theme_color("default_color") : _styles.back().color;
    _styles.push_back({c, true});
}

void RichLog::pop() {
    if (!_styles.empty()) {
        _styles.pop_back();
    }
}

void RichLog::newline() {
    _paragraphs.emplace_back();
    _trim();
    update_minimum_size();
}

void RichLog::add_paragraph(std::vector<Run> runs) {
    _paragraphs.push_back(std::move(runs));
    _trim();
    update_minimum_size();
}

void RichLog::set_paragraphs(std::vector<std::vector<Run>> paragraphs) {
    _paragraphs = std::move(paragraphs);
    // Styles still pushed belong to the old text, so later additions start from the default again.
    _styles.clear();
    _trim();
    update_minimum_size();
}

void RichLog::clear() {
    _paragraphs.clear();
    _styles.clear();
    update_minimum_size();
}

void RichLog::set_max_paragraphs(std::size_t n) {
    _max_paragraphs = n;
    _trim();
    update_minimum_size();
}

void RichLog::_trim() {
    // Zero means no limit. Paragraphs go from the front, so the newest stay.
    if (_max_paragraphs > 0 && _paragraphs.size() > _max_paragraphs) {
        _paragraphs.erase(_paragraphs.begin(),
                          _paragraphs.begin() + static_cast<std::ptrdiff_t>(_paragraphs.size() - _max_paragraphs));
    }
}

std::string RichLog::get_plain_text() const {
    std::string t;
    for (std::size_t i = 0; i < _paragraphs.size(); ++i) {
        if (i > 0) {
            t += '\n';
        }
        for (const Run& r : _paragraphs[i]) {
            t += r.text;
        }
    }
    return t;
}

// Places words left to right, wrapping greedily; `height`, when given, receives the total.
std::vector<RichLog::Piece> RichLog::_layout(double width, double* height) const {
    TextMeasure& m = get_text_measure();
    const int size = get_theme_font_size();
    const double linha = m.line_height(FontFace::SANS, size);
    std::vector<Piece> pecas;
    double y = 0.0;
    for (const auto& paragrafo : _paragraphs) {
        double x = 0.0;
        for (const Run& r : paragrafo) {
            const FontFace face = r.bold ? FontFace::BOLD : FontFace::SANS;
            std::size_t i = 0;
            while (i < r.text.size()) {
                // One word with the spaces after it.
                std::size_t fim = r.text.find(' ', i);
                fim = fim == std::string::npos ? r.text.size() : r.text.find_first_not_of(' ', fim);
                // Spaces that end the run stay with its last word.
                fim = fim == std::string::npos ? r.text.size() : fim;
                const std::string palavra = r.text.substr(i, fim - i);
                const double w = m.width(palavra, face, size);
                // A word at the start of a line is never moved down, so one wider than the log
                // overflows instead of leaving a blank line. A width of zero or less turns
                // wrapping off. At width 100, words of 60 and 50 make 110, so the second starts a
                // new line.
                if (x > 0.0 && width > 0.0 && x + w > width) {
                    x = 0.0;
                    y += linha;
                }
                pecas.push_back({{x, y}, palavra, r.color, r.bold});
                x += w;
                i = fim;
            }
        }
        // Added even for an empty paragraph, which therefore shows as a blank line.
        y += linha;
    }
    if (height) {
        *height = y;
    }
    return pecas;
}

std::vector<RichLog::Piece> RichLog::layout() const {
    return _layout(get_size().x - get_theme_stylebox("normal").get_minimum_size().x, nullptr);
}

Vector2 RichLog::_get_minimum_size() const {
    const Vector2 margens = get_theme_stylebox("normal").get_minimum_size();
    double altura = 0.0;
    // The height depends on the current width, which is why a resize has to ask for the minimum
    // again.
    _layout(get_size().x - margens.x, &altura);
    return Vector2{0, altura} + margens;
}

void RichLog::_draw() {
    const StyleBox estilo = get_theme_stylebox("normal");
    estilo.draw(*this, {{0, 0}, get_size()});
    const Vector2 origem{estilo.get_margin(SIDE_LEFT), estilo.get_margin(SIDE_TOP)};
    TextMeasure& m = get_text_measure();
    const int size = get_theme_font_size();
    for (const Piece& p : layout()) {
        const FontFace face = p.bold ? FontFace::BOLD : FontFace::SANS;
        // Pieces are placed by their top, so the ascent is added to reach the baseline.
        draw_text_line(origem + p.position + Vector2{0, m.ascent(face, size)}, p.text, face, size, p.color);
    }
}

}  // namespace engine
