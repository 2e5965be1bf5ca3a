/*
 * Builds, walks and tears down the node tree, keeping the owning child list, the name map and the
 * parent pointers in step. Adding a child links it first, then sends enter callbacks down its
 * subtree and ready callbacks up it. Removal runs in two passes: exit callbacks while the subtree
 * is still linked, then, once it is unlinked, clearing the tree pointers. Handlers may change the
 * tree in the middle of a walk, so the propagation loops go by index and re-read the child count.
 * Deferred frees come back through remove_child and _free_detached, which retires the whole
 * subtree before destroying it.
 */
#include "engine/core/node.hpp"

#include <algorithm>
#include <charconv>

#include "engine/core/log.hpp"
#include "engine/core/message_queue.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/tween.hpp"

namespace engine {

namespace {

// Characters that would break node paths.
bool caractere_invalido(char c) {
    return c == '.' || c == ':' || c == '@' || c == '/' || c == '"' || c == '%';
}

// Replaces each forbidden character instead of dropping it, so "a/b" becomes "a_b" and only empty
// input gives an empty result.
std::string limpar_nome(std::string_view nome) {
    std::string limpo(nome);
    for (char& c : limpo) {
        if (caractere_invalido(c)) {
            c = '_';
        }
    }
    return limpo;
}

// On a mismatch the last '*' is made to swallow one more character and matching resumes after it.
// With "a*c" against "abcc", the star takes "b" and 'c' matches, but the pattern runs out with
// text left, so the star takes "bc" and the last 'c' matches.
bool casa(std::string_view padrao, std::string_view texto) {
    // Iterative wildcard match with one backtrack point for '*'.
    std::size_t p = 0;
    std::size_t t = 0;
    std::size_t estrela = std::string_view::npos;
    std::size_t retorno = 0;
    while (t < texto.size()) {
        if (p < padrao.size() && (padrao[p] == '?' || padrao[p] == texto[t])) {
            ++p;
            ++t;
        } else if (p < padrao.size() && padrao[p] == '*') {
            estrela = p++;
            retorno = t;
        } else if (estrela != std::string_view::npos) {
            p = estrela + 1;
            t = ++retorno;
        } else {
            return false;
        }
    }
    // Stars left at the end match nothing, so "ab*" accepts "ab".
    while (p < padrao.size() && padrao[p] == '*') {
        ++p;
    }
    return p == padrao.size();
}

}  // namespace

Node::Node(std::string_view name) {
    // A generated name skips the cleaning and keeps its '@', a character that names passed in by
    // callers lose, so the two kinds cannot collide at construction.
    _name = name.empty() ? "@Node@" + std::to_string(get_instance_id()) : limpar_nome(name);
}

Node::~Node() {
    _retire();
    // Children go first, last to first, each taking its own children with it.
    while (!_children.empty()) {
        std::unique_ptr<Node> filho = std::move(_children.back());
        _children.pop_back();
        filho->_parent = nullptr;
        filho.reset();
    }
}

void Node::set_name(std::string_view name) {
    std::string novo = limpar_nome(name);
    if (novo.empty() || novo == _name) {
        return;
    }
    if (_parent) {
        // The node's own name counts as free: renaming "A2" to "A" beside a sibling "A" yields
        // "A2" again, and nothing changes or is emitted.
        novo = _parent->_unique_child_name(novo, this);
        if (novo == _name) {
            return;
        }
        _parent->_children_by_name.erase(_name);
        _name = novo;
        _parent->_children_by_name[_name] = this;
    } else {
        _name = novo;
    }
    renamed.emit();
}

std::string Node::_unique_child_name(const std::string& wanted, const Node* except) const {
    auto livre = [&](const std::string& nome) {
        auto it = _children_by_name.find(nome);
        return it == _children_by_name.end() || it->second == except;
    };
    if (livre(wanted)) {
        return wanted;
    }
    // "Espelho" becomes "Espelho2"; "Monstro7" becomes "Monstro8".
    std::size_t corte = wanted.size();
    while (corte > 0 && wanted[corte - 1] >= '0' && wanted[corte - 1] <= '9') {
        --corte;
    }
    const std::string base = wanted.substr(0, corte);
    long long numero = 1;
    if (corte < wanted.size()) {
        // A suffix too large for long long leaves numero at 1, so counting starts from 2. Leading
        // zeros are lost: a clashing "X07" tries "X8" first.
        std::from_chars(wanted.data() + corte, wanted.data() + wanted.size(), numero);
    }
    for (long long n = std::max(numero + 1, 2LL);; ++n) {
        std::string candidato = base + std::to_string(n);
        if (livre(candidato)) {
            return candidato;
        }
    }
}

void Node::_add_child(std::unique_ptr<Node> child) {
    if (!child) {
        return;
    }
    if (child->_parent) {
        Log::error("Node: " + child->_name + " already has a parent");
        return;
    }
    Node* filho = child.get();
    filho->_name = _unique_child_name(filho->_name, nullptr);
    filho->_parent = this;
    _children_by_name[filho->_name] = filho;
    _children.push_back(std::move(child));
    if (_tree) {
        _tree->_mark_order_dirty();
        filho->_propagate_enter_tree(_tree);
        child_entered_tree.emit(filho);
        // If this node is not ready yet, its own ready pass will reach the child later. A node
        // with no parent readies the child at once.
        if (_ready_done || !_parent) {
            filho->_propagate_ready();
        }
    }
}

std::unique_ptr<Node> Node::remove_child(Node* child) {
    if (!child || child->_parent != this) {
        return nullptr;
    }
    if (_tree) {
        child_exiting_tree.emit(child);
        child->_propagate_exit_tree();
    }
    // Searched only now, because exit handlers may have reordered or shrunk the list.
    auto it = std::find_if(_children.begin(), _children.end(),
                           [child](const std::unique_ptr<Node>& n) { return n.get() == child; });
    if (it == _children.end()) {
        return nullptr;  // the child was taken out by its own exit handlers
    }
    std::unique_ptr<Node> dono = std::move(*it);
    _children.erase(it);
    _children_by_name.erase(child->_name);
    child->_parent = nullptr;
    // The exit pass leaves _tree set; it is cleared only here, so tree_exited handlers see neither
    // a parent nor a tree on the removed child.
    if (child->_tree) {
        child->_propagate_after_exit_tree();
    }
    return dono;
}

bool Node::reparent(Node* new_parent) {
    // Moving a node under its own descendant would make a cycle of owners, and a node without a
    // parent has no owning pointer here to hand over.
    if (!new_parent || new_parent == this || is_ancestor_of(new_parent) || !_parent) {
        return false;
    }
    std::unique_ptr<Node> eu = _parent->remove_child(this);
    if (!eu) {
        return false;
    }
    // Within the same parent this moves the node to the end. A name clash under the new one
    // renumbers it, and _ready does not run a second time because _ready_done stays set.
    new_parent->add_child(std::move(eu));
    return true;
}

Node* Node::get_child(int index) const {
    const int n = get_child_count();
    if (index < 0) {
        index += n;
    }
    // With 3 children, -1 became 2 and is valid, while -4 became -1 and gives null.
    if (index < 0 || index >= n) {
        return nullptr;
    }
    return _children[static_cast<std::size_t>(index)].get();
}

std::vector<Node*> Node::get_children() const {
    std::vector<Node*> lista;
    lista.reserve(_children.size());
    for (const auto& c : _children) {
        lista.push_back(c.get());
    }
    return lista;
}

int Node::get_index() const {
    if (!_parent) {
        return -1;
    }
    const auto& irmaos = _parent->_children;
    for (std::size_t i = 0; i < irmaos.size(); ++i) {
        if (irmaos[i].get() == this) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void Node::move_child(Node* child, int to_index) {
    if (!child || child->_parent != this) {
        return;
    }
    const int de = child->get_index();
    const int n = get_child_count();
    if (to_index < 0) {
        to_index += n;
    }
    to_index = std::clamp(to_index, 0, n - 1);
    if (de == to_index) {
        return;
    }
    std::unique_ptr<Node> dono = std::move(_children[static_cast<std::size_t>(de)]);
    _children.erase(_children.begin() + de);
    // The index is the final position, counted after the erase: moving A to 2 in A, B, C, D gives
    // B, C, A, D.
    _children.insert(_children.begin() + to_index, std::move(dono));
    if (_tree) {
        _tree->_mark_order_dirty();
    }
}

bool Node::is_ancestor_of(const Node* other) const {
    for (const Node* n = other ? other->_parent : nullptr; n; n = n->_parent) {
        if (n == this) {
            return true;
        }
    }
    return false;
}

Node* Node::_child_named(std::string_view name) const {
    auto it = _children_by_name.find(std::string(name));
    return it == _children_by_name.end() ? nullptr : it->second;
}

// All direct children are tested before any is descended into, so a marked child here wins over
// one nested in an earlier sibling. The starting node itself is not tested.
Node* Node::_find_unique(std::string_view name) const {
    for (const auto& c : _children) {
        if (c->_unique_name && c->_name == name) {
            return c.get();
        }
    }
    for (const auto& c : _children) {
        if (Node* achado = c->_find_unique(name)) {
            return achado;
        }
    }
    return nullptr;
}

Node* Node::get_node_or_null(std::string_view path) const {
    if (path.empty()) {
        return nullptr;
    }
    const Node* atual = this;
    if (path.front() == '/') {
        if (!_tree) {
            return nullptr;
        }
        // Null stands for "root not matched yet". For "/root/Main", "root" is compared with the
        // root's name and "Main" is then looked up among its children; "/" alone returns null.
        atual = nullptr;
        path.remove_prefix(1);
    }
    while (!path.empty()) {
        const std::size_t barra = path.find('/');
        const std::string_view parte = path.substr(0, barra);
        path = barra == std::string_view::npos ? std::string_view{} : path.substr(barra + 1);
        // Empty parts are skipped, so "a//b" resolves like "a/b", but ahead of the root's name
        // they fail the lookup.
        if (parte.empty() || parte == ".") {
            if (!atual) {
                return nullptr;
            }
            continue;
        }
        if (!atual) {
            // The first name of an absolute path is the root's.
            Node* raiz = _tree->get_root();
            if (parte != raiz->_name) {
                return nullptr;
            }
            atual = raiz;
            continue;
        }
        if (parte == "..") {
            atual = atual->_parent;
        } else if (parte.front() == '%') {
            atual = atual->_find_unique(parte.substr(1));
        } else {
            atual = atual->_child_named(parte);
        }
        if (!atual) {
            return nullptr;
        }
    }
    return const_cast<Node*>(atual);
}

Node* Node::find_child(std::string_view pattern, bool recursive) const {
    for (const auto& c : _children) {
        if (casa(pattern, c->_name)) {
            return c.get();
        }
        if (recursive) {
            if (Node* achado = c->find_child(pattern, true)) {
                return achado;
            }
        }
    }
    return nullptr;
}

std::vector<Node*> Node::find_children(std::string_view pattern, bool recursive) const {
    std::vector<Node*> achados;
    for (const auto& c : _children) {
        if (casa(pattern, c->_name)) {
            achados.push_back(c.get());
        }
        if (recursive) {
            std::vector<Node*> netos = c->find_children(pattern, true);
            achados.insert(achados.end(), netos.begin(), netos.end());
        }
    }
    return achados;
}

std::string Node::get_path() const {
    std::vector<const Node*> cadeia;
    for (const Node* n = this; n; n = n->_parent) {
        cadeia.push_back(n);
    }
    std::string caminho = _tree ? "/" : "";
    for (auto it = cadeia.rbegin(); it != cadeia.rend(); ++it) {
        if (it != cadeia.rbegin()) {
            caminho += '/';
        }
        caminho += (*it)->_name;
    }
    return caminho;
}

bool Node::set_property(std::string_view, const Variant&) {
    return false;
}

void Node::add_to_group(std::string_view group) {
    if (is_in_group(group)) {
        return;
    }
    _groups.emplace_back(group);
    if (_tree) {
        _tree->_group_add(_groups.back(), this);
    }
}

void Node::remove_from_group(std::string_view group) {
    auto it = std::find(_groups.begin(), _groups.end(), group);
    if (it == _groups.end()) {
        return;
    }
    // The tree is told before the erase, since *it refers to the stored string.
    if (_tree) {
        _tree->_group_remove(*it, this);
    }
    _groups.erase(it);
}

bool Node::is_in_group(std::string_view group) const {
    return std::find(_groups.begin(), _groups.end(), group) != _groups.end();
}

void Node::set_meta(std::string_view key, Variant value) {
    _meta[std::string(key)] = std::move(value);
}

Variant Node::get_meta(std::string_view key, const Variant& fallback) const {
    const Variant* v = field(_meta, key);
    return v ? *v : fallback;
}

bool Node::has_meta(std::string_view key) const {
    return has_field(_meta, key);
}

void Node::remove_meta(std::string_view key) {
    _meta.erase(std::string(key));
}

void Node::set_process(bool ligado) {
    if (_process_on == ligado) {
        return;
    }
    _process_on = ligado;
    if (_tree) {
        _tree->_mark_order_dirty();
    }
}

void Node::set_physics_process(bool ligado) {
    if (_physics_on == ligado) {
        return;
    }
    _physics_on = ligado;
    if (_tree) {
        _tree->_mark_order_dirty();
    }
}

void Node::set_process_priority(int prioridade) {
    _process_priority = prioridade;
    if (_tree) {
        _tree->_mark_order_dirty();
    }
}

void Node::set_physics_process_priority(int prioridade) {
    _physics_priority = prioridade;
    if (_tree) {
        _tree->_mark_order_dirty();
    }
}

bool Node::can_process() const {
    if (!_tree) {
        return false;
    }
    ProcessMode modo = ProcessMode::PAUSABLE;
    // The nearest explicit mode wins and ends the climb: an inheriting node under a WHEN_PAUSED
    // parent runs during a pause even if the grandparent is DISABLED. When all inherit, PAUSABLE
    // applies.
    for (const Node* n = this; n; n = n->_parent) {
        if (n->_process_mode != ProcessMode::INHERIT) {
            modo = n->_process_mode;
            break;
        }
    }
    switch (modo) {
    case ProcessMode::DISABLED:
        return false;
    case ProcessMode::ALWAYS:
        return true;
    case ProcessMode::WHEN_PAUSED:
        return _tree->is_paused();
    case ProcessMode::PAUSABLE:
    case ProcessMode::INHERIT:
        return !_tree->is_paused();
    }
    return false;
}

void Node::queue_free() {
    if (_queued_free) {
        return;
    }
    _queued_free = true;
    MessageQueue::push_free(this);
}

void Node::call_deferred(std::function<void()> fn) const {
    // Passing itself as owner is what lets flush_calls drop the call once this node is gone.
    MessageQueue::push_call(std::move(fn), this);
}

std::shared_ptr<Tween> Node::create_tween() {
    if (!_tree) {
        Log::error("Node: " + _name + " cannot create a tween outside the tree");
        return nullptr;
    }
    std::shared_ptr<Tween> t = _tree->create_tween();
    t->bind_node(this);
    return t;
}

void Node::_process(double) {
    // Reached when no override replaces it, so the flag marks a node without frame work.
    _process_default = true;
}

void Node::_physics_process(double) {
    _physics_default = true;
}

void Node::_run_process(double delta) {
    _process(delta);
}

void Node::_run_physics(double delta) {
    _physics_process(delta);
}

void Node::_propagate_enter_tree(SceneTree* tree) {
    if (_tree == tree) {
        return;  // entered already by an add during a parent's enter handler
    }
    // Set before the handlers, so a child added by one enters the tree at once through _add_child;
    // groups are likewise joined first.
    _tree = tree;
    for (const std::string& g : _groups) {
        tree->_group_add(g, this);
    }
    _enter_tree();
    tree_entered.emit();
    tree->node_added.emit(this);
    for (std::size_t i = 0; i < _children.size(); ++i) {
        _children[i]->_propagate_enter_tree(tree);
    }
}

void Node::_propagate_ready() {
    for (std::size_t i = 0; i < _children.size(); ++i) {
        _children[i]->_propagate_ready();
    }
    // A child's handler may have taken this node out of the tree, in which case it stays unready
    // for now.
    if (!_ready_done && _tree) {
        // Set before _ready runs, so children added from inside it are readied immediately by
        // _add_child.
        _ready_done = true;
        _ready();
        ready.emit();
    }
}

void Node::_propagate_exit_tree() {
    for (std::size_t i = _children.size(); i-- > 0;) {
        if (i < _children.size()) {
            _children[i]->_propagate_exit_tree();
        }
    }
    if (!_tree) {
        return;
    }
    _exit_tree();
    tree_exiting.emit();
    _tree->node_removed.emit(this);
    // Group entries go after the handlers, which can still find the node through its groups.
    for (const std::string& g : _groups) {
        _tree->_group_remove(g, this);
    }
    _tree->_mark_order_dirty();
}

// Kept apart from the exit pass so that exit handlers throughout the subtree run with the tree
// pointers still set.
void Node::_propagate_after_exit_tree() {
    for (std::size_t i = _children.size(); i-- > 0;) {
        if (i < _children.size()) {
            _children[i]->_propagate_after_exit_tree();
        }
    }
    if (!_tree) {
        return;
    }
    _tree = nullptr;
    tree_exited.emit();
}

void Node::_free_detached(std::unique_ptr<Node> node) {
    if (!node) {
        return;
    }
    node->_retire_subtree();
    // Children are destroyed whole, last to first, before any part of their
    // parent goes: a child's destructor may still look at its parent.
    while (!node->_children.empty()) {
        std::unique_ptr<Node> filho = std::move(node->_children.back());
        node->_children.pop_back();
        // Without this, a lookup by name during the child's destruction could return a dangling
        // pointer.
        node->_children_by_name.erase(filho->_name);
        filho->_parent = nullptr;
        _free_detached(std::move(filho));
    }
    node.reset();
}

void Node::_retire_subtree() {
    for (const auto& c : _children) {
        c->_retire_subtree();
    }
    // The destructor retires again, which changes nothing: the second erase finds no entry and the
    // count of retirements does not rise.
    _retire();
}

}  // namespace engine
