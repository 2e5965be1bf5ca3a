/*
 * Walks the whole tree once on entry and listens for nodes added later. Both paths go through
 * `_agendar`, which drops nodes that show no text and defers the filter change for the rest.
 */
#include "src/ui/text_rendering.hpp"

#include "engine/core/scene_tree.hpp"
#include "engine/core/weak_ref.hpp"
#include "engine/ui/base_button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/popup_menu.hpp"
#include "engine/ui/rich_log.hpp"

TextRendering::TextRendering() : engine::Node(NOME) {}

bool TextRendering::mostra_texto(const engine::Node& node) {
    // dynamic_cast matches derived classes too, so a new kind of button needs no entry of its own.
    return dynamic_cast<const engine::Label*>(&node) || dynamic_cast<const engine::RichLog*>(&node) ||
           dynamic_cast<const engine::LineEdit*>(&node) || dynamic_cast<const engine::BaseButton*>(&node) ||
           dynamic_cast<const engine::PopupMenu*>(&node);
}

void TextRendering::_enter_tree() {
    engine::SceneTree* tree = get_tree();
    // A node met by both this signal and the walk is merely scheduled twice, and setting the same
    // filter again changes nothing.
    tree->node_added.connect([this](engine::Node* n) {
        if (n) {
            _agendar(*n);
        }
    }, this);
    _visitar(*tree->get_root());
}

void TextRendering::_visitar(engine::Node& node) {
    _agendar(node);
    for (int i = 0; i < node.get_child_count(); ++i) {
        _visitar(*node.get_child(i));
    }
}

void TextRendering::_agendar(engine::Node& node) {
    if (!mostra_texto(node)) {
        return;
    }
    engine::WeakRef<engine::CanvasItem> fraco(dynamic_cast<engine::CanvasItem*>(&node));
    // Runs after the code that added the node, so it overrides a filter set there.
    get_tree()->call_deferred(
        [fraco] {
            engine::CanvasItem* item = fraco.get();
            if (!item || item->is_queued_for_deletion()) {
                return;
            }
            item->set_texture_filter(engine::CanvasItem::TextureFilter::LINEAR);
        },
        this);
}
