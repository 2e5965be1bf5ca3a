#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/node.hpp"
#include "engine/world2d/tiled_object.hpp"

namespace engine {

class GameFs;

// Scenes by path. A path ("src/world/maps/mundo/mundo") names a scene without
// its extension: a factory registered under it wins; otherwise the map file
// `<path>.tmj`, or else `<path>.json` (both are Tiled's JSON map), is read
// from the game file system. Objects of a map are made by the factory
// registered under their Tiled class, and so is the map's root: by its class
// when the map has one, else by the default map class (a plain Node2D when
// neither is set). Every failure is an empty result, logged and handed back
// with its reason.
class SceneRegistry final {
public:
    using SceneFactory = std::function<std::unique_ptr<Node>()>;
    // A factory may refuse: null, with the reason in `erro`.
    using ObjectFactory = std::function<std::unique_ptr<Node>(const TiledObject& objeto, std::string& erro)>;

    // Tried in this order.
    static constexpr std::string_view MAP_EXTENSIONS[] = {".tmj", ".json"};

    // `fs` must outlive the registry.
    explicit SceneRegistry(GameFs& fs);
    SceneRegistry(const SceneRegistry&) = delete;
    SceneRegistry& operator=(const SceneRegistry&) = delete;

    void register_scene(std::string_view path, SceneFactory factory);
    void register_object_class(std::string_view class_name, ObjectFactory factory);
    // Null when no factory has that class.
    const ObjectFactory* get_object_factory(std::string_view class_name) const;
    // The class of a map root whose map names none: Tiled 1.8 cannot give a
    // map a class, and drops one when it saves.
    void set_default_map_class(std::string_view class_name) { _default_map_class = class_name; }
    const std::string& get_default_map_class() const { return _default_map_class; }

    // Whether `path` names a registered scene or an existing map file.
    bool has_scene(std::string_view path) const;
    std::unique_ptr<Node> instantiate(std::string_view path, std::string* erro = nullptr) const;
    // As `instantiate`, and a root of another type than T is a failure too.
    template <class T>
    std::unique_ptr<T> instantiate_as(std::string_view path, std::string_view type_name, std::string* erro = nullptr) const {
        std::unique_ptr<Node> raiz = instantiate(path, erro);
        if (!raiz) {
            return nullptr;
        }
        if (T* certo = dynamic_cast<T*>(raiz.get())) {
            raiz.release();
            return std::unique_ptr<T>(certo);
        }
        _fail(erro, "SceneRegistry: the root of '" + std::string(path) + "' is not a " + std::string(type_name));
        return nullptr;
    }

    GameFs& game_fs() const { return _fs; }

private:
    static void _fail(std::string* erro, const std::string& motivo);
    // The map file of `path` that exists, in the order of MAP_EXTENSIONS.
    std::optional<std::string> _map_file(std::string_view path) const;

    GameFs& _fs;
    std::map<std::string, SceneFactory, std::less<>> _scenes;
    std::map<std::string, ObjectFactory, std::less<>> _classes;
    std::string _default_map_class;
};

}  // namespace engine
