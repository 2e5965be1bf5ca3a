#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/node.hpp"
#include "engine/core/object.hpp"
#include "engine/core/scene_services.hpp"
#include "engine/core/scene_tree_timer.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/weak_ref.hpp"

namespace engine {

class Tween;

// The main loop's tree. One frame (`step`) runs, in this order: as many whole
// 60 Hz physics steps as the elapsed time holds (capped, the remainder
// carried), each with the physics timers, tweens and callbacks and a flush of
// deferred calls; then the frame callbacks in priority order (lower first,
// then tree order); deferred calls; frame timers and tweens; deferred calls
// again; the queued frees; and last a pending change of the main scene.
// Nothing here needs a window: tests step the tree by hand with a fixed delta.
class SceneTree final : public Object {
public:
    using SceneFactory = std::function<std::unique_ptr<Node>()>;

    static constexpr int PHYSICS_TICKS_PER_SECOND = 60;
    // Capped so a stall never spirals into ever longer frames.
    static constexpr int MAX_PHYSICS_STEPS_PER_FRAME = 8;

    // The tree takes its services from whoever builds it; a tree built
    // without them gets the fakes a test would use.
    explicit SceneTree(SceneServices services = fake_scene_services());
    ~SceneTree() override;

    Node* get_root() const { return _root.get(); }

    // The platform every node reaches through its tree. `os` must outlive the tree.
    Os& os();
    void set_os(Os& os) { _services.os = &os; }
    // Every read of game data goes through this one file system; unless one
    // is handed in, it is made on first use over the platform's game data
    // folder. `fs` must outlive the tree.
    GameFs& game_fs();
    void set_game_fs(GameFs& fs) { _services.game_fs = &fs; }
    // Scenes by path, over the game file system; made on first use unless
    // handed in with the services.
    SceneRegistry& scene_registry();

    // One frame of `delta` seconds.
    void step(double delta);
    uint64_t get_frame_count() const { return _frames; }
    uint64_t get_physics_frame_count() const { return _physics_frames; }
    static constexpr double physics_delta() { return 1.0 / PHYSICS_TICKS_PER_SECOND; }

    // Global singletons live under the root before the main scene, so a
    // reload of the main scene leaves them be.
    template <class T>
    T* add_singleton(std::unique_ptr<T> node) {
        T* bruto = node.get();
        _add_singleton(std::unique_ptr<Node>(std::move(node)));
        return bruto;
    }
    Node* get_singleton(std::string_view name) const;
    template <class T>
    T* get_singleton_as(std::string_view name) const {
        return dynamic_cast<T*>(get_singleton(name));
    }

    // The main scene.
    Node* get_current_scene() const { return _current_scene.get(); }
    // Replaces the main scene now. `factory`, when given, is what a reload uses.
    void set_current_scene(std::unique_ptr<Node> scene, SceneFactory factory = {});
    // Replaces the main scene at the end of this frame; false without a factory.
    bool change_scene_to(SceneFactory factory);
    // Builds the main scene anew from its factory at the end of this frame;
    // false when the scene has no factory.
    bool reload_current_scene();

    // Whether anything ever draws this tree. A dedicated server's tree is
    // never drawn, so what only follows the picture (a plate over its body)
    // rests there. Set before the world is built; drawn by default.
    void set_drawn(bool desenhada) { _drawn = desenhada; }
    bool is_drawn() const { return _drawn; }

    void set_pause(bool pausado) { _paused = pausado; }
    bool is_paused() const { return _paused; }

    void quit(int exit_code = 0);
    bool is_quitting() const { return _quitting; }
    int get_exit_code() const { return _exit_code; }

    // Group members in tree order.
    std::vector<Node*> get_nodes_in_group(std::string_view group);
    Node* get_first_node_in_group(std::string_view group);
    bool has_group(std::string_view group) const;
    void call_group(std::string_view group, const std::function<void(Node*)>& fn);

    // A one-shot timer. With `owner`, the timer is dropped once the owner is freed.
    std::shared_ptr<SceneTreeTimer> create_timer(double seconds, bool process_always = true,
                                                 bool process_in_physics = false, const Object* owner = nullptr);
    // Calls `fn` once after `seconds`, unless `owner` is freed first.
    std::shared_ptr<SceneTreeTimer> after(double seconds, std::function<void()> fn, const Object* owner = nullptr);
    // Calls `fn` once at the start of the next physics step.
    void on_next_physics_step(std::function<void()> fn, const Object* owner = nullptr);

    std::shared_ptr<Tween> create_tween();

    // Runs `fn` after this frame's callbacks, unless `owner` is freed first.
    void call_deferred(std::function<void()> fn, const Object* owner = nullptr);
    // Frees a node already taken out of its parent at the end of this frame,
    // with the queued frees; until then it still answers.
    void free_at_end_of_frame(std::unique_ptr<Node> node);

    Signal<> process_frame;  // before the frame callbacks
    Signal<> physics_frame;  // before each physics step's callbacks
    Signal<Node*> node_added;
    Signal<Node*> node_removed;

private:
    friend class Node;

    struct Group {
        std::vector<Node*> members;
        uint64_t sorted_version = 0;
    };

    void _physics_step();
    void _frame_step(double delta);
    void _process_timers(double delta, bool physics);
    void _process_tweens(double delta, bool physics);
    void _apply_pending_scene();
    void _add_singleton(std::unique_ptr<Node> node);

    void _mark_order_dirty() { ++_structure_version; }
    void _ensure_order();
    void _group_add(const std::string& group, Node* node);
    void _group_remove(const std::string& group, Node* node);

    std::unique_ptr<Node> _root;
    SceneServices _services;
    // The services made for this tree, freed after its nodes.
    std::shared_ptr<Os> _own_os;
    std::shared_ptr<GameFs> _own_game_fs;
    std::shared_ptr<SceneRegistry> _own_scene_registry;
    std::vector<std::unique_ptr<Node>> _detached_to_free;
    // The main scene is the root's last child, after the singletons.
    WeakRef<Node> _current_scene;
    SceneFactory _current_factory;
    SceneFactory _pending_factory;
    bool _scene_change_pending = false;

    double _physics_accum = 0.0;
    uint64_t _frames = 0;
    uint64_t _physics_frames = 0;
    bool _paused = false;
    bool _drawn = true;
    bool _quitting = false;
    int _exit_code = 0;

    uint64_t _structure_version = 1;
    uint64_t _order_version = 0;
    // A node by its id, and by its address while no object has been retired
    // since the order was made (`_order_retirements`), which spares a lookup.
    struct Ordenado {
        ObjectId id;
        Node* node;
    };
    std::vector<Ordenado> _process_order;
    std::vector<Ordenado> _physics_order;
    uint64_t _order_retirements = 0;
    std::unordered_map<std::string, Group> _groups;

    std::vector<std::shared_ptr<SceneTreeTimer>> _timers;
    std::vector<std::shared_ptr<Tween>> _tweens;
};

}  // namespace engine
