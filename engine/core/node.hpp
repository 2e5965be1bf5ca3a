#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/variant.hpp"

namespace engine {

class SceneTree;
class Tween;

// A node of the scene tree. It owns its children, in insertion order, and
// names are unique among siblings (a clashing name gets a number). Entering
// the tree runs top-down, "ready" bottom-up and once, leaving bottom-up.
// Frame and physics callbacks run while the node is in the tree and allowed to
// process; a node that does not override a callback costs nothing after its
// first frame. `queue_free` frees at the end of the frame; until then the node
// still answers and says it is queued.
class Node : public Object {
public:
    enum class ProcessMode { INHERIT, PAUSABLE, WHEN_PAUSED, ALWAYS, DISABLED };

    explicit Node(std::string_view name = {});
    ~Node() override;

    // Names.
    const std::string& get_name() const { return _name; }
    void set_name(std::string_view name);
    // A node marked unique is found from any ancestor by "%Name".
    void set_unique_name(bool unico) { _unique_name = unico; }
    bool is_unique_name() const { return _unique_name; }

    // Structure.
    Node* get_parent() const { return _parent; }
    template <class T>
    T* add_child(std::unique_ptr<T> child) {
        T* bruto = child.get();
        _add_child(std::unique_ptr<Node>(std::move(child)));
        return bruto;
    }
    // Takes the child out (leaving the tree if it was in it) and hands it back.
    std::unique_ptr<Node> remove_child(Node* child);
    // Moves this node under `new_parent`, keeping it alive throughout.
    bool reparent(Node* new_parent);
    int get_child_count() const { return static_cast<int>(_children.size()); }
    // A negative index counts from the end; out of range is null.
    Node* get_child(int index) const;
    std::vector<Node*> get_children() const;
    int get_index() const;
    void move_child(Node* child, int to_index);
    bool is_ancestor_of(const Node* other) const;

    // Paths: "World/Espelho", ".", "..", "../Irmao", "/root/Main/World", "%Unico".
    Node* get_node_or_null(std::string_view path) const;
    bool has_node(std::string_view path) const { return get_node_or_null(path) != nullptr; }
    template <class T>
    T* get_node_as(std::string_view path) const {
        return dynamic_cast<T*>(get_node_or_null(path));
    }
    // First descendant whose name matches `pattern` ('*' and '?' wildcards), in tree order.
    Node* find_child(std::string_view pattern, bool recursive = true) const;
    std::vector<Node*> find_children(std::string_view pattern, bool recursive = true) const;
    // "/root/World/Espelho" in the tree; the relative path from the top ancestor outside it.
    std::string get_path() const;

    // Sets a named property from data (a map object's custom property, a
    // localised text). False when this kind of node has no such property or
    // the value does not fit it; the base class has none.
    virtual bool set_property(std::string_view name, const Variant& value);

    // Type tests.
    template <class T>
    bool is() const {
        return dynamic_cast<const T*>(this) != nullptr;
    }
    template <class T>
    T* as() {
        return dynamic_cast<T*>(this);
    }

    // Tree membership.
    SceneTree* get_tree() const { return _tree; }
    bool is_inside_tree() const { return _tree != nullptr; }
    bool is_node_ready() const { return _ready_done; }

    // Groups: a node may join before it enters the tree; it is listed while in it.
    void add_to_group(std::string_view group);
    void remove_from_group(std::string_view group);
    bool is_in_group(std::string_view group) const;
    const std::vector<std::string>& get_groups() const { return _groups; }

    // Metadata.
    void set_meta(std::string_view key, Variant value);
    Variant get_meta(std::string_view key, const Variant& fallback = nullptr) const;
    bool has_meta(std::string_view key) const;
    void remove_meta(std::string_view key);
    const Variant& get_meta_dict() const { return _meta; }

    // Processing.
    void set_process(bool ligado);
    bool is_processing() const { return _process_on; }
    void set_physics_process(bool ligado);
    bool is_physics_processing() const { return _physics_on; }
    void set_process_priority(int prioridade);
    int get_process_priority() const { return _process_priority; }
    void set_physics_process_priority(int prioridade);
    int get_physics_process_priority() const { return _physics_priority; }
    void set_process_mode(ProcessMode modo) { _process_mode = modo; }
    ProcessMode get_process_mode() const { return _process_mode; }
    // Whether this node's callbacks run now, given the pause state and the
    // process modes up the tree.
    bool can_process() const;

    // Lifetime.
    void queue_free();
    bool is_queued_for_deletion() const { return _queued_free; }
    // Runs `fn` after this frame's callbacks, unless this node is freed first.
    void call_deferred(std::function<void()> fn) const;
    // A tween that dies with this node and pauses with it.
    std::shared_ptr<Tween> create_tween();

    Signal<> tree_entered;
    Signal<> tree_exiting;
    Signal<> tree_exited;
    Signal<> ready;
    Signal<> renamed;
    Signal<Node*> child_entered_tree;
    Signal<Node*> child_exiting_tree;

protected:
    virtual void _enter_tree() {}
    virtual void _exit_tree() {}
    virtual void _ready() {}

private:
    // The frame and physics callbacks. Override them in any section; the base
    // versions are private because they only mark the node as having nothing
    // to do each frame, and a derived class calling them would switch its own
    // callbacks off.
    virtual void _process(double delta);
    virtual void _physics_process(double delta);

    friend class SceneTree;
    friend class MessageQueue;

    void _add_child(std::unique_ptr<Node> child);
    std::string _unique_child_name(const std::string& wanted, const Node* except) const;
    Node* _child_named(std::string_view name) const;
    Node* _find_unique(std::string_view name) const;
    void _propagate_enter_tree(SceneTree* tree);
    void _propagate_ready();
    void _propagate_exit_tree();
    void _propagate_after_exit_tree();
    void _retire_subtree();
    // Frees a node already out of its parent: every handle into the subtree
    // reads as null before the first destructor runs.
    static void _free_detached(std::unique_ptr<Node> node);
    void _run_process(double delta);
    void _run_physics(double delta);

    std::string _name;
    Node* _parent = nullptr;
    SceneTree* _tree = nullptr;
    std::vector<std::unique_ptr<Node>> _children;
    std::unordered_map<std::string, Node*> _children_by_name;
    std::vector<std::string> _groups;
    Variant _meta = Variant::object();

    bool _unique_name = false;
    bool _ready_done = false;
    bool _queued_free = false;
    bool _process_on = true;
    bool _physics_on = true;
    // Set when the base callback ran: the node has nothing to do each frame.
    bool _process_default = false;
    bool _physics_default = false;
    int _process_priority = 0;
    int _physics_priority = 0;
    ProcessMode _process_mode = ProcessMode::INHERIT;
    uint64_t _tree_order = 0;
};

}  // namespace engine
