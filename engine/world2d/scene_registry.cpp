/*
 * Builds node trees from a scene path, by a registered factory or by loading a map file.
 * `instantiate` tries the factory first, then checks the path, looks for the file and passes it to
 * a loader that gets this registry too. Failures found here go through `_fail`; success leaves the
 * caller's `erro` untouched.
 */
#include "engine/world2d/scene_registry.hpp"

#include "engine/core/log.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/world2d/tiled_map_loader.hpp"

namespace engine {

SceneRegistry::SceneRegistry(GameFs& fs) : _fs(fs) {}

// Registering a path again replaces its factory.
void SceneRegistry::register_scene(std::string_view path, SceneFactory factory) {
    _scenes[std::string(path)] = std::move(factory);
}

void SceneRegistry::register_object_class(std::string_view class_name, ObjectFactory factory) {
    _classes[std::string(class_name)] = std::move(factory);
}

const SceneRegistry::ObjectFactory* SceneRegistry::get_object_factory(std::string_view class_name) const {
    auto it = _classes.find(class_name);
    // An empty `std::function` counts as no factory, because calling it would throw.
    return it == _classes.end() || !it->second ? nullptr : &it->second;
}

bool SceneRegistry::has_scene(std::string_view path) const {
    if (_scenes.contains(path)) {
        return true;
    }
    return _map_file(path).has_value();
}

std::optional<std::string> SceneRegistry::_map_file(std::string_view path) const {
    for (std::string_view extensao : MAP_EXTENSIONS) {
        std::string arquivo = std::string(path) + std::string(extensao);
        if (GameFs::is_valid_path(arquivo) && _fs.exists(arquivo)) {
            return arquivo;
        }
    }
    return std::nullopt;
}

std::unique_ptr<Node> SceneRegistry::instantiate(std::string_view path, std::string* erro) const {
    // An empty factory falls through to the map file, but one that returns null ends the search
    // with an error.
    if (auto it = _scenes.find(path); it != _scenes.end() && it->second) {
        std::unique_ptr<Node> cena = it->second();
        if (!cena) {
            _fail(erro, "SceneRegistry: the factory of '" + std::string(path) + "' made nothing");
        }
        return cena;
    }
    std::string motivo;
    // Checked apart from `_map_file`, which gives the same empty result for a bad path and a
    // missing file; here the reason is kept for the message.
    if (!GameFs::is_valid_path(std::string(path) + std::string(MAP_EXTENSIONS[0]), &motivo)) {
        _fail(erro, "SceneRegistry: '" + std::string(path) + "' is no scene path: " + motivo);
        return nullptr;
    }
    const std::optional<std::string> arquivo = _map_file(path);
    if (!arquivo) {
        _fail(erro, "SceneRegistry: no scene '" + std::string(path) + "' (no factory, no " + std::string(path) +
                        ".tmj and no " + std::string(path) + ".json)");
        return nullptr;
    }
    TiledMapLoader loader(_fs, *this);
    std::unique_ptr<Node> mapa = loader.load(*arquivo, &motivo);
    if (!mapa) {
        _fail(erro, motivo);
    }
    return mapa;
}

// The reason is logged even when the caller passes no `erro`.
void SceneRegistry::_fail(std::string* erro, const std::string& motivo) {
    Log::error(motivo);
    if (erro) {
        *erro = motivo;
    }
}

}  // namespace engine
