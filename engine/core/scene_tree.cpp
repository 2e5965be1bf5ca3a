/*
 * Runs the node tree frame by frame, and holds what a frame needs: services made on demand,
 * timers, tweens, groups and the main scene. Both kinds of step walk a copy of a cached node
 * order, which _ensure_order rebuilds once _structure_version has moved on; group queries sort by
 * the numbers that same walk hands out. Callbacks may add, free or move nodes at nearly any point,
 * so loops work on copies and test each entry again before using it. Work that would pull nodes
 * from under running callbacks waits for the tail of _frame_step.
 */
#include "engine/core/scene_tree.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "engine/core/log.hpp"
#include "engine/core/message_queue.hpp"
#include "engine/core/tween.hpp"

namespace engine {

namespace {

// A tree whose builder handed neither a service nor a way to make it is a
// fault of the program, not of its input: say which and stop.
[[noreturn]] void missing_service(std::string_view nome) {
    Log::error("SceneTree: no " + std::string(nome) + " was handed in and none can be made");
    std::abort();
}

}  // namespace

SceneTree::SceneTree(SceneServices services)
    : _root(std::make_unique<Node>("root")), _services(std::move(services)) {
    // The root has no parent to bring it in, so the constructor does it; entering comes before
    // ready.
    _root->_propagate_enter_tree(this);
    _root->_propagate_ready();
}

SceneTree::~SceneTree() {
    // Leave the tree while every node is whole, then free bottom-up.
    _root->_propagate_exit_tree();
    _root->_propagate_after_exit_tree();
    Node::_free_detached(std::move(_root));
    // Nodes handed to free_at_end_of_frame after the last frame step are still waiting here.
    for (auto& n : _detached_to_free) {
        Node::_free_detached(std::move(n));
    }
    _timers.clear();
    _tweens.clear();
    // The queue is static and outlives the tree, while calls left in it may refer to nodes just
    // freed.
    MessageQueue::clear();
}

Os& SceneTree::os() {
    if (!_services.os) {
        if (!_services.make_os) {
            missing_service("platform");
        }
        // The shared pointer keeps the service alive; the raw pointer in _services is what later
        // calls read, so the maker runs once. A service handed in leaves the shared pointer empty.
        _own_os = _services.make_os();
        _services.os = _own_os.get();
    }
    return *_services.os;
}

GameFs& SceneTree::game_fs() {
    if (!_services.game_fs) {
        if (!_services.make_game_fs) {
            missing_service("game file system");
        }
        // Asking for the file system makes the platform first if needed. A platform set with
        // set_os later does not reach a file system already made.
        _own_game_fs = _services.make_game_fs(os());
        _services.game_fs = _own_game_fs.get();
    }
    return *_services.game_fs;
}

SceneRegistry& SceneTree::scene_registry() {
    if (!_services.scene_registry) {
        if (!_services.make_scene_registry) {
            missing_service("scene registry");
        }
        _own_scene_registry = _services.make_scene_registry(game_fs());
        _services.scene_registry = _own_scene_registry.get();
    }
    return *_services.scene_registry;
}

void SceneTree::free_at_end_of_frame(std::unique_ptr<Node> node) {
    if (node) {
        _detached_to_free.push_back(std::move(node));
    }
}

void SceneTree::step(double delta) {
    // Written as a negated comparison so that NaN, which fails every ordering test, becomes zero
    // along with negative values.
    if (!(delta >= 0.0) || !std::isfinite(delta)) {
        delta = 0.0;
    }
    constexpr double passo = physics_delta();
    _physics_accum += delta;
    // The small tolerance keeps sixty frames of 1/60 s from losing a step to rounding.
    int passos = static_cast<int>(std::floor(_physics_accum / passo + 1e-9));
    // A stall drops the time beyond the cap but keeps the fraction of a step. With 0.51 s
    // gathered, 30.6 steps are due: 8 run, about 0.01 s is carried over and the other 22 steps are
    // lost.
    if (passos > MAX_PHYSICS_STEPS_PER_FRAME) {
        passos = MAX_PHYSICS_STEPS_PER_FRAME;
        _physics_accum = std::fmod(_physics_accum, passo);
    } else {
        // 0.04 s holds 2.4 steps, so 2 run and about 0.0067 s stays. The tolerance above can round
        // up to a step not quite reached, hence the floor at zero.
        _physics_accum = std::max(0.0, _physics_accum - passos * passo);
    }
    for (int i = 0; i < passos; ++i) {
        _physics_step();
    }
    _frame_step(delta);
}

void SceneTree::_physics_step() {
    ++_physics_frames;
    constexpr double passo = physics_delta();
    // Signal handlers, timers and tweens run before the order is brought up to date, so nodes they
    // add or remove count in this very step.
    physics_frame.emit();
    _process_timers(passo, true);
    _process_tweens(passo, true);
    _ensure_order();
    // A copy, because a callback that asks for a group can make _ensure_order rewrite the member
    // during the loop.
    const std::vector<Ordenado> ordem = _physics_order;
    // Copied with the list: a rebuild during the loop raises _order_retirements, and comparing
    // with the new value would trust old addresses in this copy.
    const uint64_t retiradas = _order_retirements;
    for (const Ordenado& o : ordem) {
        // A callback may free nodes: the address serves only while none was.
        Node* n = Object::retirements() == retiradas ? o.node : static_cast<Node*>(Object::from_instance_id(o.id));
        // The copy shows the tree as it was before the callbacks; an earlier one may have taken
        // this node out or switched it off.
        if (!n || n->_tree != this || !n->_physics_on || n->_physics_default || !n->can_process()) {
            continue;
        }
        n->_run_physics(passo);
    }
    // Flushed per physics step, so a call deferred in one step runs before the next step of the
    // same frame.
    MessageQueue::flush_calls();
}

void SceneTree::_frame_step(double delta) {
    ++_frames;
    process_frame.emit();
    _ensure_order();
    const std::vector<Ordenado> ordem = _process_order;
    const uint64_t retiradas = _order_retirements;
    for (const Ordenado& o : ordem) {
        // A callback may free nodes: the address serves only while none was.
        Node* n = Object::retirements() == retiradas ? o.node : static_cast<Node*>(Object::from_instance_id(o.id));
        if (!n || n->_tree != this || !n->_process_on || n->_process_default || !n->can_process()) {
            continue;
        }
        n->_run_process(delta);
    }
    MessageQueue::flush_calls();
    _process_timers(delta, false);
    _process_tweens(delta, false);
    MessageQueue::flush_calls();
    MessageQueue::flush_frees();
    // Taken into a local list, so a node queued while these are being freed goes to the member
    // list and waits for the next frame.
    std::vector<std::unique_ptr<Node>> soltos = std::move(_detached_to_free);
    _detached_to_free.clear();
    for (auto& n : soltos) {
        Node::_free_detached(std::move(n));
    }
    // Last, when no node callback of this step is still running inside the scene about to be
    // freed.
    _apply_pending_scene();
}

void SceneTree::_process_timers(double delta, bool physics) {
    // Timers made by a timeout handler wait for the next pass.
    const std::vector<std::shared_ptr<SceneTreeTimer>> lista = _timers;
    for (const auto& t : lista) {
        if (t->processes_in_physics() != physics) {
            continue;
        }
        // Tested before the pause, so a paused tree still lets go of timers whose owner is gone.
        if (t->is_orphaned()) {
            std::erase(_timers, t);
            continue;
        }
        if (_paused && !t->processes_always()) {
            continue;
        }
        // The timer fires in the first pass that reaches zero or below: 0.1 s at 0.04 s a frame
        // leaves 0.06, 0.02, then -0.02 and fires in the third.
        t->set_time_left(t->get_time_left() - delta);
        if (t->get_time_left() <= 0.0) {
            // Removed before the signal, so a handler that sets the time again does not rearm it.
            // The copied list keeps the timer alive meanwhile.
            std::erase(_timers, t);
            t->timeout.emit();
        }
    }
}

void SceneTree::_process_tweens(double delta, bool physics) {
    const std::vector<std::shared_ptr<Tween>> lista = _tweens;
    for (const auto& t : lista) {
        const bool fisica = t->get_process_mode() == Tween::ProcessMode::PHYSICS;
        if (fisica != physics) {
            // A tween of the other clock is not advanced here, but an invalid one is dropped by
            // whichever pass meets it first.
            if (!t->is_valid()) {
                std::erase(_tweens, t);
            }
            continue;
        }
        // The pause is passed on for the tween to judge; false means the tree gives up its share
        // of the tween.
        if (!t->_tree_step(delta, _paused)) {
            std::erase(_tweens, t);
        }
    }
}

void SceneTree::_add_singleton(std::unique_ptr<Node> node) {
    if (!node) {
        return;
    }
    Node* n = node.get();
    _root->add_child(std::move(node));
    // Moves the newcomer to the scene's index to keep the scene last: with the scene at 2, the
    // singleton takes 2 and the scene goes to 3.
    if (Node* cena = _current_scene.get()) {
        _root->move_child(n, cena->get_index());
    }
}

Node* SceneTree::get_singleton(std::string_view name) const {
    Node* n = _root->_child_named(name);
    // The main scene is a child of the root too, so a name that matches it must not count as a
    // singleton.
    return n == _current_scene.get() ? nullptr : n;
}

void SceneTree::set_current_scene(std::unique_ptr<Node> scene, SceneFactory factory) {
    if (Node* antiga = _current_scene.get()) {
        // The old scene is freed at once, so code running inside it must go through
        // change_scene_to instead.
        Node::_free_detached(_root->remove_child(antiga));
    }
    _current_factory = std::move(factory);
    // Set before add_child, so nodes entering the tree already see the new scene as current. A
    // null scene leaves none.
    _current_scene = scene.get();
    if (scene) {
        _root->add_child(std::move(scene));
    }
}

bool SceneTree::change_scene_to(SceneFactory factory) {
    if (!factory) {
        Log::error("SceneTree: change_scene_to without a scene");
        return false;
    }
    // A second request in the same frame replaces the first; only the last factory is run.
    _pending_factory = std::move(factory);
    _scene_change_pending = true;
    return true;
}

bool SceneTree::reload_current_scene() {
    if (!_current_factory) {
        Log::error("SceneTree: the main scene has no factory to reload from");
        return false;
    }
    return change_scene_to(_current_factory);
}

void SceneTree::_apply_pending_scene() {
    if (!_scene_change_pending) {
        return;
    }
    // Flag and factory are cleared before the factory runs, so a scene change requested while
    // building survives until the next frame.
    _scene_change_pending = false;
    SceneFactory fabrica = std::move(_pending_factory);
    _pending_factory = nullptr;
    std::unique_ptr<Node> nova = fabrica();
    // Nothing has been touched yet, so the old scene stays along with its own factory.
    if (!nova) {
        Log::error("SceneTree: the new main scene could not be built; keeping the current one");
        return;
    }
    set_current_scene(std::move(nova), std::move(fabrica));
}

void SceneTree::quit(int exit_code) {
    // Only records the wish; step() does not look at it, and whoever runs the loop must ask
    // is_quitting().
    _quitting = true;
    _exit_code = exit_code;
}

void SceneTree::_ensure_order() {
    // The versions start at 1 and 0, so the first call builds the order.
    if (_order_version == _structure_version) {
        return;
    }
    _order_version = _structure_version;
    struct Entrada {
        int prioridade;
        uint64_t ordem;
        Node* node;
    };
    _order_retirements = Object::retirements();
    std::vector<Entrada> proc;
    std::vector<Entrada> fis;
    uint64_t contador = 0;
    // Pre-order walk without recursion: deep trees cannot overflow the stack.
    std::vector<Node*> pilha{_root.get()};
    while (!pilha.empty()) {
        Node* n = pilha.back();
        pilha.pop_back();
        // Nodes without callbacks are numbered too, because get_nodes_in_group sorts by this
        // number.
        n->_tree_order = contador++;
        if (n->_process_on && !n->_process_default) {
            proc.push_back({n->_process_priority, n->_tree_order, n});
        }
        if (n->_physics_on && !n->_physics_default) {
            fis.push_back({n->_physics_priority, n->_tree_order, n});
        }
        // Pushed in reverse so the first child is popped first: A, B, C go in as C, B, A.
        for (auto it = n->_children.rbegin(); it != n->_children.rend(); ++it) {
            pilha.push_back(it->get());
        }
    }
    // Tree numbers are unique, so ties cannot be left to the unstable sort. Priorities 0, 0, -1 at
    // numbers 3, 7, 9 run as 9, 3, 7.
    auto por_prioridade = [](const Entrada& a, const Entrada& b) {
        return a.prioridade != b.prioridade ? a.prioridade < b.prioridade : a.ordem < b.ordem;
    };
    std::sort(proc.begin(), proc.end(), por_prioridade);
    std::sort(fis.begin(), fis.end(), por_prioridade);
    _process_order.clear();
    _physics_order.clear();
    for (const Entrada& e : proc) {
        _process_order.push_back({e.node->get_instance_id(), e.node});
    }
    for (const Entrada& e : fis) {
        _physics_order.push_back({e.node->get_instance_id(), e.node});
    }
}

void SceneTree::_group_add(const std::string& group, Node* node) {
    Group& g = _groups[group];
    if (std::find(g.members.begin(), g.members.end(), node) == g.members.end()) {
        g.members.push_back(node);
        // The structure version starts at 1 and goes up, so zero forces a new sort at the next
        // query.
        g.sorted_version = 0;
    }
}

void SceneTree::_group_remove(const std::string& group, Node* node) {
    auto it = _groups.find(group);
    if (it == _groups.end()) {
        return;
    }
    // Erasing keeps the others in order, so the sorted version stays valid.
    std::erase(it->second.members, node);
    // Empty groups are removed, which lets has_group test for the key alone.
    if (it->second.members.empty()) {
        _groups.erase(it);
    }
}

std::vector<Node*> SceneTree::get_nodes_in_group(std::string_view group) {
    auto it = _groups.find(std::string(group));
    if (it == _groups.end()) {
        return {};
    }
    Group& g = it->second;
    if (g.sorted_version != _structure_version) {
        // Renumbers the nodes first; sorting by stale numbers would give the old tree order.
        _ensure_order();
        std::sort(g.members.begin(), g.members.end(),
                  [](const Node* a, const Node* b) { return a->_tree_order < b->_tree_order; });
        g.sorted_version = _structure_version;
    }
    return g.members;
}

Node* SceneTree::get_first_node_in_group(std::string_view group) {
    std::vector<Node*> membros = get_nodes_in_group(group);
    return membros.empty() ? nullptr : membros.front();
}

bool SceneTree::has_group(std::string_view group) const {
    return _groups.find(std::string(group)) != _groups.end();
}

void SceneTree::call_group(std::string_view group, const std::function<void(Node*)>& fn) {
    // Ids instead of pointers, since fn may free members. A node that joins the group during the
    // calls is not visited.
    std::vector<ObjectId> ids;
    for (Node* n : get_nodes_in_group(group)) {
        ids.push_back(n->get_instance_id());
    }
    // A member freed or moved out by an earlier call is skipped.
    for (ObjectId id : ids) {
        Node* n = static_cast<Node*>(Object::from_instance_id(id));
        if (n && n->_tree == this && n->is_in_group(group)) {
            fn(n);
        }
    }
}

std::shared_ptr<SceneTreeTimer> SceneTree::create_timer(double seconds, bool process_always, bool process_in_physics,
                                                        const Object* owner) {
    auto t = std::make_shared<SceneTreeTimer>(seconds, process_always, process_in_physics,
                                              owner ? owner->get_instance_id() : 0);
    // The tree holds its own share, so dropping the returned pointer does not cancel the timer.
    _timers.push_back(t);
    return t;
}

std::shared_ptr<SceneTreeTimer> SceneTree::after(double seconds, std::function<void()> fn, const Object* owner) {
    // Counts on the frame clock and goes on while the tree is paused.
    auto t = create_timer(seconds, true, false, owner);
    // The owner guards twice: the timer is dropped once it is freed, and the connection will not
    // call fn.
    t->timeout.connect(std::move(fn), owner);
    return t;
}

void SceneTree::on_next_physics_step(std::function<void()> fn, const Object* owner) {
    // Called from inside a physics_frame handler, this waits for the following step, as emit
    // visits only the slots present when it began.
    physics_frame.connect_once(std::move(fn), owner);
}

std::shared_ptr<Tween> SceneTree::create_tween() {
    auto t = std::make_shared<Tween>();
    _tweens.push_back(t);
    return t;
}

void SceneTree::call_deferred(std::function<void()> fn, const Object* owner) {
    // Runs at the next flush, which for a call made in a physics callback is the end of that
    // physics step.
    MessageQueue::push_call(std::move(fn), owner);
}

}  // namespace engine
