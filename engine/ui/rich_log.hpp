#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/control.hpp"

namespace engine {

// A log of paragraphs made of coloured and bold runs (chat, combat log).
// Texts are shown exactly as given: nothing in them is read as markup, so a
// player typing "[b]" or "<color>" sees those characters. Paragraphs wrap at
// spaces to the width; the minimum height is what they take, so the log
// grows inside a scroll container (which can follow its end). The oldest
// paragraphs go once `max_paragraphs` is passed. Never translated.
class RichLog final : public Control {
public:
    struct Run {
        std::string text;
        Color color;
        bool bold = false;
    };
    struct Piece {
        Vector2 position;  // top-left of the piece in the log
        std::string text;
        Color color;
        bool bold = false;
    };

    explicit RichLog(std::string_view name = {});

    // Adds to the last paragraph in the style on top of the stack.
    void add_text(std::string_view text);
    void push_color(Color c);
    void push_bold();
    void pop();
    void newline();
    void add_paragraph(std::vector<Run> runs);
    // Replaces every paragraph at once, laying out once: a log refilled
    // line by line would lay out all it holds on every line.
    void set_paragraphs(std::vector<std::vector<Run>> paragraphs);
    void clear();
    void set_max_paragraphs(std::size_t n);
    std::size_t get_paragraph_count() const { return _paragraphs.size(); }
    const std::vector<Run>& get_paragraph(std::size_t i) const { return _paragraphs.at(i); }
    // The text of every paragraph, one per line.
    std::string get_plain_text() const;
    // The pieces as laid out at the current width.
    std::vector<Piece> layout() const;
    std::string_view get_theme_kind() const override { return "RichLog"; }

protected:
    Vector2 _get_minimum_size() const override;
    void _draw() override;
    void _on_resized() override { update_minimum_size(); }

private:
    struct Style {
        Color color;
        bool bold = false;
    };
    std::vector<Piece> _layout(double width, double* height) const;
    void _trim();

    std::vector<std::vector<Run>> _paragraphs;
    std::vector<Style> _styles;
    std::size_t _max_paragraphs = 0;
};

}  // namespace engine
