/*
 * Looks up the reader singleton through the node's tree on each call, and answers null when any
 * link is absent.
 */
#include "src/entities/components/imagens.hpp"

#include "engine/core/scene_tree.hpp"

const engine::PixelBuffer* Imagens::de(const engine::Node* node, std::string_view game_path) {
    engine::SceneTree* tree = node ? node->get_tree() : nullptr;
    const auto* imagens = tree ? tree->get_singleton_as<Imagens>(NAME) : nullptr;
    return imagens && imagens->_leitor ? imagens->_leitor(game_path) : nullptr;
}
