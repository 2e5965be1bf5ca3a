#pragma once

#include "engine/core/node.hpp"

// Switches every text control to smooth (linear) sampling, so text scales
// cleanly, while pixel-art pictures keep their crisp nearest-pixel default.
// One node for the whole process, started before the first screen: on start
// it treats every node already in the tree, then each node the tree adds.
// Labels, rich logs, text fields (spin boxes included), buttons of every
// kind and popup menus are switched at the end of the frame they arrive in,
// through a weak handle, so a node freed or queued for freeing in that frame
// is left alone.
class TextRendering final : public engine::Node {
public:
    static constexpr const char* NOME = "TextRendering";

    TextRendering();

    // Whether `node` is a control that shows text.
    static bool mostra_texto(const engine::Node& node);

private:
    void _enter_tree() override;
    void _agendar(engine::Node& node);
    void _visitar(engine::Node& node);
};
