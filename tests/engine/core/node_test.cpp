/*
 * Tests the node tree: lifecycle order, sibling names, path lookup, groups, metadata and
 * ownership. A parent takes each child as a unique_ptr and add_child returns a raw pointer to it;
 * remove_child hands the ownership back. Where order matters, RecordingNode appends "name:event"
 * entries to a Journal, which is cleared after the setup so that only the events under test are
 * compared. Deferred deletion takes effect in tree.step.
 */
#include "engine/core/node.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_tree.hpp"
#include "engine/core/weak_ref.hpp"
#include "tests/engine/core/recording_node.hpp"

namespace engine {
namespace {

using testing::RecordingNode;
using Journal = std::vector<std::string>;

// Returns the subtree detached and owned by the caller. Its nodes keep writing to j until they are
// freed, so j must outlive them. B1 is attached before b is moved into a, because b is empty
// afterwards.
std::unique_ptr<RecordingNode> arvore_abc(Journal& j) {
    // A with children B (with child B1) and C.
    auto a = std::make_unique<RecordingNode>("A", j);
    auto b = std::make_unique<RecordingNode>("B", j);
    b->add_child(std::make_unique<RecordingNode>("B1", j));
    a->add_child(std::move(b));
    a->add_child(std::make_unique<RecordingNode>("C", j));
    return a;
}

TEST(Node, enter_top_down_ready_bottom_up_exit_bottom_up) {
    Journal j;  // outlives the tree, whose nodes write to it when freed
    SceneTree tree;
    Node* a = tree.get_root()->add_child(arvore_abc(j));
    // The whole subtree enters, parent before child, before any node becomes ready. Ready then
    // runs children first, so A is told only once B1, B and C are ready.
    EXPECT_EQ(j, (Journal{"A:enter", "B:enter", "B1:enter", "C:enter", "B1:ready", "B:ready", "C:ready", "A:ready"}));

    j.clear();
    std::unique_ptr<Node> fora = tree.get_root()->remove_child(a);
    // Exit is the exact reverse of the enter order A, B, B1, C, so a node leaves after its
    // descendants.
    EXPECT_EQ(j, (Journal{"C:exit", "B1:exit", "B:exit", "A:exit"}));
    EXPECT_FALSE(fora->is_inside_tree());
    EXPECT_FALSE(fora->get_child(0)->is_inside_tree());

    // Entering again does not run "ready" a second time.
    j.clear();
    tree.get_root()->add_child(std::move(fora));
    EXPECT_EQ(j, (Journal{"A:enter", "B:enter", "B1:enter", "C:enter"}));
}

TEST(Node, a_child_added_to_a_ready_parent_is_ready_at_once) {
    Journal j;  // outlives the tree, whose nodes write to it when freed
    SceneTree tree;
    Node* a = tree.get_root()->add_child(std::make_unique<RecordingNode>("A", j));
    // Drops A's own enter and ready entries, leaving only what the new child causes.
    j.clear();
    a->add_child(std::make_unique<RecordingNode>("Novo", j));
    EXPECT_EQ(j, (Journal{"Novo:enter", "Novo:ready"}));
    // Outside the tree nothing runs until it enters.
    j.clear();
    auto solto = std::make_unique<RecordingNode>("Solto", j);
    solto->add_child(std::make_unique<RecordingNode>("Filho", j));
    EXPECT_TRUE(j.empty());
}

TEST(Node, sibling_names_stay_unique) {
    struct Caso {
        const char* pedido;
        const char* esperado;
    };
    // The rows share one parent and run in order, so each depends on the names taken before it. A
    // taken name without a number gets 2, then 3; one that ends in a number counts on from it, 7
    // to 8. Slashes and dots, which have a meaning in paths, become underscores.
    const Caso casos[] = {
        {"Espelho", "Espelho"}, {"Espelho", "Espelho2"}, {"Espelho", "Espelho3"},
        {"Monstro7", "Monstro7"}, {"Monstro7", "Monstro8"}, {"a/b.c", "a_b_c"},
    };
    Node pai("pai");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.pedido);
        EXPECT_EQ(pai.add_child(std::make_unique<Node>(c.pedido))->get_name(), c.esperado);
    }
    Node* n = pai.get_node_or_null("Espelho2");
    ASSERT_NE(n, nullptr);
    // Monstro7 and Monstro8 are both held by siblings, so the count goes on to 9.
    n->set_name("Monstro7");  // taken, and so is the next number
    EXPECT_EQ(n->get_name(), "Monstro9");
    EXPECT_EQ(pai.get_node_or_null("Monstro9"), n);
    EXPECT_EQ(pai.get_node_or_null("Espelho2"), nullptr);
    // Espelho is still held by the first child, but the rename above released Espelho2, so the
    // node gets that name back.
    n->set_name("Espelho");  // its old name is free again
    EXPECT_EQ(n->get_name(), "Espelho2");
    EXPECT_NE(Node().get_name(), Node().get_name());  // automatic names differ
}

TEST(Node, paths) {
    SceneTree tree;
    Node* main = tree.get_root()->add_child(std::make_unique<Node>("Main"));
    Node* world = main->add_child(std::make_unique<Node>("World"));
    Node* espelho = world->add_child(std::make_unique<Node>("Espelho"));
    Node* ui = main->add_child(std::make_unique<Node>("UI"));
    Node* hud = ui->add_child(std::make_unique<Node>("Painel"))->add_child(std::make_unique<Node>("Hud"));
    hud->set_unique_name(true);

    struct Caso {
        const char* caminho;
        Node* de;
        Node* esperado;
    };
    // Each path is resolved from the node in the second column. "%Hud" finds the node below main
    // at any depth, but not from world, whose subtree lacks it. An absolute path must begin with
    // the root's own name. From main, "../../.." climbs past the root and gives null instead of
    // stopping there.
    const Caso casos[] = {
        {"World/Espelho", main, espelho},
        {".", world, world},
        {"..", world, main},
        {"../UI", world, ui},
        {"../../Main/World/./Espelho", world, espelho},
        {"/root/Main/World", hud, world},
        {"%Hud", main, hud},
        {"%Hud", world, nullptr},
        {"World/Nada", main, nullptr},
        {"", main, nullptr},
        {"/outro/Main", main, nullptr},
        {"../../..", main, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caminho);
        EXPECT_EQ(c.de->get_node_or_null(c.caminho), c.esperado);
    }
    EXPECT_EQ(espelho->get_path(), "/root/Main/World/Espelho");
    EXPECT_EQ(main->find_child("Esp*"), espelho);
    // With recursion off only World and UI, the direct children, are tried.
    EXPECT_EQ(main->find_child("Esp*", false), nullptr);
    EXPECT_EQ(main->find_children("?u*").size(), 1u);  // "Hud"
}

TEST(Node, groups_list_members_in_tree_order) {
    SceneTree tree;
    Node* raiz = tree.get_root();
    auto fora = std::make_unique<Node>("Tardio");
    fora->add_to_group("monster");  // joins before it enters
    Node* b = raiz->add_child(std::make_unique<Node>("B"));
    Node* a = raiz->add_child(std::make_unique<Node>("A"));
    Node* b1 = b->add_child(std::make_unique<Node>("B1"));
    a->add_to_group("monster");
    b1->add_to_group("monster");
    b->add_to_group("monster");
    // The nodes joined as a, b1, b, yet the list follows the tree: B, its child B1, then A.
    EXPECT_EQ(tree.get_nodes_in_group("monster"), (std::vector<Node*>{b, b1, a}));
    EXPECT_TRUE(tree.get_nodes_in_group("nenhum").empty());

    Node* tardio = b->add_child(std::move(fora));
    // Moving a to index 0 changes its place in the group list without joining again. Tardio comes
    // last because it is the last child of b.
    raiz->move_child(a, 0);
    EXPECT_EQ(tree.get_nodes_in_group("monster"), (std::vector<Node*>{a, b, b1, tardio}));

    std::unique_ptr<Node> tirado = raiz->remove_child(b);
    // Taking b out also drops its descendants b1 and tardio from the list.
    EXPECT_EQ(tree.get_nodes_in_group("monster"), (std::vector<Node*>{a}));
    EXPECT_TRUE(tirado->is_in_group("monster"));  // membership stays with the node
    a->remove_from_group("monster");
    // The group ceases to exist for the tree with its last member inside, although the detached b
    // still counts itself as a member.
    EXPECT_FALSE(tree.has_group("monster"));
}

TEST(Node, metadata_holds_variants) {
    Node n;
    EXPECT_FALSE(n.has_meta("admin_god"));
    EXPECT_EQ(n.get_meta("admin_god", false), false);
    n.set_meta("admin_god", true);
    // The nested braces build an array with one object, hence the [0]["nome"] lookup below.
    n.set_meta("zonas", Variant::array({{{"nome", "Cidade"}, {"pz", true}}}));
    EXPECT_EQ(n.get_meta("admin_god"), true);
    EXPECT_EQ(n.get_meta("zonas")[0]["nome"], "Cidade");
    n.remove_meta("admin_god");
    EXPECT_FALSE(n.has_meta("admin_god"));
    // Without a default argument, a missing key reads as a null variant.
    EXPECT_TRUE(n.get_meta("nada").is_null());
}

TEST(Node, reparent_keeps_the_node_alive) {
    Journal j;  // outlives the tree, whose nodes write to it when freed
    SceneTree tree;
    Node* a = tree.get_root()->add_child(std::make_unique<Node>("A"));
    Node* b = tree.get_root()->add_child(std::make_unique<Node>("B"));
    Node* x = a->add_child(std::make_unique<RecordingNode>("X", j));
    WeakRef<Node> fraco = x;
    j.clear();
    EXPECT_TRUE(x->reparent(b));
    // The move shows up as an exit and an enter with no "freed" between them, and ready does not
    // run again. The weak handle therefore still resolves to the same node.
    EXPECT_EQ(j, (Journal{"X:exit", "X:enter"}));
    EXPECT_EQ(fraco.get(), x);
    EXPECT_EQ(x->get_parent(), b);
    EXPECT_EQ(a->get_child_count(), 0);
    // By now x is a child of b, so this move would close a cycle. It is refused with false.
    EXPECT_FALSE(b->reparent(x));  // never under its own descendant
    EXPECT_FALSE(a->reparent(a));
}

TEST(Node, queue_free_frees_children_first_and_lapses_handles) {
    Journal j;  // outlives the tree, whose nodes write to it when freed
    SceneTree tree;
    Node* a = tree.get_root()->add_child(arvore_abc(j));
    WeakRef<Node> b1 = a->get_node_or_null("B/B1");
    ASSERT_TRUE(b1);
    j.clear();
    a->queue_free();
    EXPECT_TRUE(a->is_queued_for_deletion());
    EXPECT_TRUE(b1);  // still answers until the end of the frame
    // A zero delta is enough, since the deletion waits for the end of a frame and not for elapsed
    // time. After this call a dangles and must not be used.
    tree.step(0.0);
    // All four nodes exit before the first one is freed, and both passes go children first.
    EXPECT_EQ(j, (Journal{"C:exit", "B1:exit", "B:exit", "A:exit", "C:freed", "B1:freed", "B:freed", "A:freed"}));
    EXPECT_FALSE(b1);
}

TEST(Node, child_index_and_type_tests) {
    // Declared before pai so that it is destroyed after it: r writes to the journal when freed.
    Journal j;
    Node pai;
    Node* a = pai.add_child(std::make_unique<Node>("a"));
    Node* r = pai.add_child(std::make_unique<RecordingNode>("r", j));
    // Negative indexes count from the end, so -1 is the last child. Index 2 equals the child count
    // and gives null.
    EXPECT_EQ(pai.get_child(-1), r);
    EXPECT_EQ(pai.get_child(2), nullptr);
    EXPECT_EQ(r->get_index(), 1);
    EXPECT_TRUE(r->is<RecordingNode>());
    EXPECT_FALSE(a->is<RecordingNode>());
    // The node "a" exists but has another type, so the typed lookup gives null.
    EXPECT_EQ(pai.get_node_as<RecordingNode>("a"), nullptr);
    EXPECT_EQ(pai.get_node_as<RecordingNode>("r"), r);
    EXPECT_TRUE(pai.is_ancestor_of(r));
    EXPECT_FALSE(r->is_ancestor_of(&pai));
}

}  // namespace
}  // namespace engine
