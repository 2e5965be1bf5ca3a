/*
 * Drives a SceneTree by hand with step(delta) and checks what ran, in which order and how often.
 * Nodes report through a shared journal of strings or through counters, and a hook run inside the
 * frame callback lets a test change the tree in the middle of a frame. Taken together, the
 * expectations fix the shape of a frame: physics steps, then frame callbacks, then deferred calls,
 * then the freeing of queued nodes. The tree owns the nodes, so the raw pointers kept by the tests
 * are valid just as long as the node stays in it.
 */
#include "engine/core/scene_tree.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/timer.hpp"
#include "engine/os/fake_os.hpp"
#include "engine/os/files.hpp"
#include "engine/os/game_fs.hpp"
#include "tests/support/temp_folder.hpp"
#include "engine/core/weak_ref.hpp"
#include "tests/engine/core/recording_node.hpp"

namespace engine {
namespace {

using testing::RecordingNode;
using Journal = std::vector<std::string>;

// Counts its callbacks and records the deltas it saw.
class Contador final : public Node {
public:
    explicit Contador(std::string_view name = "Contador") : Node(name) {}
    int frames = 0;
    int fisica = 0;
    // Runs inside the frame callback, which is how a test adds, frees or defers something while
    // the tree is still going through its nodes.
    std::function<void()> ao_processar;

private:
    void _process(double) override {
        // Counted before the hook runs, so a hook sees frames == 1 during the node's first frame;
        // several tests use that to act just once.
        ++frames;
        if (ao_processar) {
            ao_processar();
        }
    }
    void _physics_process(double delta) override {
        ++fisica;
        // A physics step gets the fixed 1/60 s whatever delta was given to step(): a frame of 2/60
        // s makes two such calls, not one long one.
        EXPECT_DOUBLE_EQ(delta, 1.0 / 60.0);
    }
};

// Frame time is saved up and spent in whole steps of 1/60 s. With frames of 0.7 of a step the sum
// goes 0.7, 1.4, 1.1 (0.4 carried over plus 0.7), giving 0, 1 and 2 steps so far. Zero and
// negative deltas add nothing and leave no debt, since the full step that follows still counts.
TEST(SceneTree, physics_steps_per_frame_at_uneven_frame_times) {
    struct Caso {
        const char* nome;
        std::vector<double> deltas;
        std::vector<int> passos;  // physics steps seen after each frame, cumulative
    };
    const double p = 1.0 / 60.0;
    // In the one-second stall, 60 steps would be due but 8 run. The next ordinary frame adds just
    // one, to reach 9, so the surplus is dropped and not paid back later.
    const Caso casos[] = {
        {"exatamente 60 Hz", {p, p, p}, {1, 2, 3}},
        {"120 Hz alterna", {p / 2, p / 2, p / 2, p / 2}, {0, 1, 1, 2}},
        {"30 Hz faz dois", {2 * p, 2 * p}, {2, 4}},
        {"resto carregado", {0.7 * p, 0.7 * p, 0.7 * p}, {0, 1, 2}},
        {"zero e negativo", {0.0, -1.0, p}, {0, 0, 1}},
        {"travada limitada", {1.0, p}, {8, 9}},
        {"sessenta quadros", std::vector<double>(60, p), {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        SceneTree tree;
        Contador* n = tree.get_root()->add_child(std::make_unique<Contador>());
        for (std::size_t i = 0; i < c.deltas.size(); ++i) {
            tree.step(c.deltas[i]);
            // The sixty-frame case has an empty list and is judged by its total after the loop.
            if (i < c.passos.size()) {
                EXPECT_EQ(n->fisica, c.passos[i]) << "after frame " << i;
            }
        }
        // The frame callback runs once per step() call, even for a zero or negative delta and
        // however many physics steps were made.
        EXPECT_EQ(n->frames, static_cast<int>(c.deltas.size()));
        if (c.passos.empty()) {
            // Sixty additions of 1/60 must not lose a step to floating-point rounding.
            EXPECT_EQ(n->fisica, 60);
        }
    }
}

TEST(SceneTree, frame_callbacks_by_priority_then_tree_order) {
    Journal j;  // outlives the tree, whose nodes write to it when freed
    SceneTree tree;
    Node* raiz = tree.get_root();
    auto* a = raiz->add_child(std::make_unique<RecordingNode>("A", j, true));
    auto* b = a->add_child(std::make_unique<RecordingNode>("B", j, true));
    auto* c = raiz->add_child(std::make_unique<RecordingNode>("C", j, true));
    // A lower number goes first: C is last in tree order, yet -100 puts it ahead of A and B, which
    // share the default.
    c->set_process_priority(-100);
    b->set_process(false);
    // Drops the entries written while the nodes entered the tree, leaving just those of the next
    // step.
    j.clear();
    // A zero delta still runs the frame callbacks but makes no physics step, so no ":physics"
    // entries get in the way.
    tree.step(0.0);
    EXPECT_EQ(j, (Journal{"C:process", "A:process"}));
    b->set_process(true);
    j.clear();
    // Switching B back on returns it to its place in tree order, after its parent A.
    tree.step(0.0);
    EXPECT_EQ(j, (Journal{"C:process", "A:process", "B:process"}));
}

TEST(SceneTree, physics_runs_before_the_frame_callbacks) {
    Journal j;  // outlives the tree, whose nodes write to it when freed
    SceneTree tree;
    tree.get_root()->add_child(std::make_unique<RecordingNode>("N", j, true));
    j.clear();
    // Two steps' worth of time in one frame: both physics calls come first, then the single frame
    // callback.
    tree.step(2.0 / 60.0);
    EXPECT_EQ(j, (Journal{"N:physics", "N:physics", "N:process"}));
}

TEST(SceneTree, a_node_added_during_a_frame_starts_next_frame) {
    SceneTree tree;
    Contador* pai = tree.get_root()->add_child(std::make_unique<Contador>("Pai"));
    Contador* novo = nullptr;
    pai->ao_processar = [&] {
        // The hook runs again in the second frame; without this test it would add another child
        // and novo would point to that one, with no frames counted.
        if (!novo) {
            novo = pai->add_child(std::make_unique<Contador>("Novo"));
        }
    };
    tree.step(0.0);
    ASSERT_NE(novo, nullptr);
    EXPECT_EQ(novo->frames, 0);
    tree.step(0.0);
    EXPECT_EQ(novo->frames, 1);
}

TEST(SceneTree, a_node_freed_outright_by_an_earlier_callback_is_not_called) {
    SceneTree tree;
    Contador* primeiro = tree.get_root()->add_child(std::make_unique<Contador>("Primeiro"));
    Contador* segundo = tree.get_root()->add_child(std::make_unique<Contador>("Segundo"));
    Contador* terceiro = tree.get_root()->add_child(std::make_unique<Contador>("Terceiro"));
    // The removal below then happens in a frame whose order already existed beforehand.
    tree.step(0.0);  // every callback runs once, and the order is made
    ASSERT_EQ(segundo->frames, 1);
    primeiro->ao_processar = [&] {
        // Cleared after the removal, because the pointer dangles from then on and the hook would
        // otherwise pass it to remove_child() again in a later frame.
        if (segundo) {
            tree.get_root()->remove_child(segundo);  // and gone at once
            segundo = nullptr;
        }
    };
    tree.step(0.0);
    EXPECT_EQ(segundo, nullptr);
    EXPECT_EQ(terceiro->frames, 2);  // the ones after it still run
}

TEST(SceneTree, deferred_calls_run_after_callbacks_in_order_and_lapse_with_owner) {
    Journal j;  // outlives the tree, whose nodes write to it when freed
    SceneTree tree;
    Contador* n = tree.get_root()->add_child(std::make_unique<Contador>());
    Node* dono = tree.get_root()->add_child(std::make_unique<Node>("Dono"));
    n->ao_processar = [&] {
        j.push_back("process");
        // The counter is already 2 in the second step, so that step writes "process" and defers
        // nothing new.
        if (n->frames > 1) {
            return;
        }
        tree.call_deferred([&] {
            // The nested call goes to the back of the queue: it is made while d1 runs, when d2 and
            // dono are already waiting, and so comes out last.
            j.push_back("d1");
            tree.call_deferred([&] { j.push_back("d1.1"); });  // same flush
        });
        n->call_deferred([&] { j.push_back("d2"); });
        dono->call_deferred([&] { j.push_back("dono"); });
        dono->queue_free();
    };
    tree.step(0.0);
    // The owner was only queued, so its call still ran this frame.
    EXPECT_EQ(j, (Journal{"process", "d1", "d2", "dono", "d1.1"}));

    j.clear();
    Node* outro = tree.get_root()->add_child(std::make_unique<Node>("Outro"));
    // A call deferred through a node belongs to that node. This one is dropped when Outro is
    // freed, whereas the call on Dono above ran because a queued node lives until after the flush.
    outro->call_deferred([&] { j.push_back("nunca"); });
    tree.get_root()->remove_child(outro);  // freed before the flush
    tree.step(0.0);
    EXPECT_EQ(j, (Journal{"process"}));
}

TEST(SceneTree, queued_node_answers_until_the_end_of_the_frame) {
    Journal j;  // outlives the tree, whose nodes write to it when freed
    SceneTree tree;
    Contador* n = tree.get_root()->add_child(std::make_unique<Contador>());
    Node* alvo = tree.get_root()->add_child(std::make_unique<RecordingNode>("Alvo", j));
    // Reads as null once the node is freed, so it can be tested after the step when alvo itself
    // may no longer be used.
    WeakRef<Node> fraco = alvo;
    bool viu_na_chamada = false;
    n->ao_processar = [&] {
        if (n->frames == 1) {
            alvo->queue_free();
            alvo->queue_free();  // twice is once
            // Looks at the node from the deferred phase, later than the frame callbacks but before
            // queued nodes are freed: it must still exist and already be marked.
            tree.call_deferred([&] { viu_na_chamada = fraco && fraco->is_queued_for_deletion(); });
        }
    };
    tree.step(0.0);
    EXPECT_TRUE(viu_na_chamada);
    EXPECT_FALSE(fraco);
    // The journal also holds the enter and ready entries, so the check counts the freed entry
    // alone.
    EXPECT_EQ(std::count(j.begin(), j.end(), "Alvo:freed"), 1);
}

// A timer fires in the first frame whose summed time reaches its length: 0.1 s at 0.03 s a frame
// gives 0.09 after three frames and 0.12 after four, so it fires in the fourth.
TEST(SceneTree, one_shot_timers_in_fixed_steps) {
    struct Caso {
        const char* nome;
        double segundos;
        bool fisica;
        double delta;
        int quadro_esperado;  // the frame in which it fires (1-based)
    };
    // A physics timer counts physics steps, not frame time. At 0.001 s a frame the first step
    // comes in frame 17, when 0.017 s passes 1/60, and that one step already covers the 0.01 s
    // asked for.
    const Caso casos[] = {
        {"frame 0.1 s a 0.05", 0.1, false, 0.05, 2},
        {"frame 0.1 s a 0.03", 0.1, false, 0.03, 4},
        {"zero dispara no primeiro", 0.0, false, 0.05, 1},
        {"fisica 0.04 s a 1/60", 0.04, true, 1.0 / 60.0, 3},
        {"fisica parada sem passo", 0.01, true, 0.001, 17},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        SceneTree tree;
        int disparos = 0;
        uint64_t quadro = 0;
        auto t = tree.create_timer(c.segundos, true, c.fisica);
        t->timeout.connect([&] {
            ++disparos;
            // Physics timers fire before the tree has counted the current frame, hence the extra 1
            // to get the same 1-based number as for frame timers.
            quadro = tree.get_frame_count() + (c.fisica ? 1 : 0);
        });
        // Forty frames go well past the latest expected firing, frame 17, so a timer firing twice
        // would show in the count.
        for (int i = 0; i < 40; ++i) {
            tree.step(c.delta);
        }
        EXPECT_EQ(disparos, 1);
        EXPECT_EQ(quadro, static_cast<uint64_t>(c.quadro_esperado));
    }
}

TEST(SceneTree, timers_drop_with_their_owner_and_wait_while_paused) {
    SceneTree tree;
    int disparos = 0;
    Node* dono = tree.get_root()->add_child(std::make_unique<Node>("Dono"));
    // The callbacks add 1, 10 and 100, so the sum tells which of them ran.
    tree.after(0.1, [&] { disparos += 1; }, dono);
    tree.after(0.1, [&] { disparos += 10; });
    // The false makes this timer stop with the pause; the ones from after() keep counting through
    // it.
    auto pausavel = tree.create_timer(0.1, false);
    pausavel->timeout.connect([&] { disparos += 100; });
    dono->queue_free();
    tree.set_pause(true);
    for (int i = 0; i < 5; ++i) {
        tree.step(0.05);
    }
    // Five steps make 0.25 s. The owned timer lapsed when Dono was freed at the end of the first,
    // at 0.05 s, and the pausable one has not moved.
    EXPECT_EQ(disparos, 10);
    tree.set_pause(false);
    tree.step(0.05);
    tree.step(0.05);
    // Two unpaused steps of 0.05 s complete the 0.1 s, which adds the 100.
    EXPECT_EQ(disparos, 110);
}

TEST(SceneTree, waiting_for_the_next_physics_step) {
    SceneTree tree;
    int vezes = 0;
    tree.on_next_physics_step([&] { ++vezes; });
    tree.step(0.001);  // no physics step yet
    EXPECT_EQ(vezes, 0);
    // The 0.001 s left from the step before plus 1/60 s is enough for one physics step; the
    // request is used up by it and does not run again.
    tree.step(1.0 / 60.0);
    EXPECT_EQ(vezes, 1);
    tree.step(1.0 / 60.0);
    EXPECT_EQ(vezes, 1);
}

TEST(SceneTree, pause_stops_pausable_nodes_only) {
    SceneTree tree;
    Node* raiz = tree.get_root();
    auto* jogo = raiz->add_child(std::make_unique<Contador>("Jogo"));
    auto* ui = raiz->add_child(std::make_unique<Node>("UI"));
    ui->set_process_mode(Node::ProcessMode::ALWAYS);
    // Painel sets no mode and takes ALWAYS from its parent; Desligado, under the same parent,
    // overrides it with DISABLED.
    auto* painel = ui->add_child(std::make_unique<Contador>("Painel"));
    auto* menu = raiz->add_child(std::make_unique<Contador>("Menu"));
    menu->set_process_mode(Node::ProcessMode::WHEN_PAUSED);
    auto* desligado = ui->add_child(std::make_unique<Contador>("Desligado"));
    desligado->set_process_mode(Node::ProcessMode::DISABLED);
    // One frame unpaused, then one paused, each long enough for a physics step. Jogo runs in the
    // first, Menu in the second, Painel in both.
    tree.step(1.0 / 60.0);
    tree.set_pause(true);
    tree.step(1.0 / 60.0);
    EXPECT_EQ(jogo->frames, 1);
    EXPECT_EQ(jogo->fisica, 1);
    EXPECT_EQ(painel->frames, 2);
    EXPECT_EQ(menu->frames, 1);
    EXPECT_EQ(desligado->frames, 0);
}

TEST(SceneTree, singletons_outlive_a_reload_of_the_main_scene) {
    Journal j;  // outlives the tree, whose nodes write to it when freed
    SceneTree tree;
    auto* bus = tree.add_singleton(std::make_unique<RecordingNode>("EventBus", j));
    int construcoes = 0;
    // Used twice: the test calls it for the first scene, and the tree keeps it to build the
    // replacement on reload.
    auto fabrica = [&]() -> std::unique_ptr<Node> {
        ++construcoes;
        return std::make_unique<RecordingNode>("Main", j);
    };
    std::vector<std::string> erros;
    Log::set_sink([&](LogLevel, std::string_view m) { erros.emplace_back(m); });
    EXPECT_FALSE(tree.reload_current_scene());  // no scene yet
    tree.set_current_scene(fabrica(), fabrica);
    auto* tardio = tree.add_singleton(std::make_unique<Node>("GameState"));
    EXPECT_EQ(tree.get_root()->get_child(-1), tree.get_current_scene());  // scene stays last
    WeakRef<Node> antiga = tree.get_current_scene();

    j.clear();
    EXPECT_TRUE(tree.reload_current_scene());
    // A true result means that the reload was accepted, not that it is done; the old scene stays
    // current until the step ends.
    EXPECT_EQ(tree.get_current_scene(), antiga.get());  // only at the end of the frame
    tree.step(0.0);
    // The old scene leaves and is freed before the new one enters, so the two are never in the
    // tree together. No EventBus entry appears, as the singleton is not touched.
    EXPECT_EQ(j, (Journal{"Main:exit", "Main:freed", "Main:enter", "Main:ready"}));
    EXPECT_FALSE(antiga);
    EXPECT_EQ(construcoes, 2);
    EXPECT_EQ(tree.get_singleton("EventBus"), bus);
    EXPECT_EQ(tree.get_singleton_as<Node>("GameState"), tardio);
    EXPECT_EQ(tree.get_singleton("Main"), nullptr);
    EXPECT_TRUE(bus->is_inside_tree());

    // A factory that fails keeps the scene there is.
    EXPECT_TRUE(tree.change_scene_to([] { return std::unique_ptr<Node>(); }));
    tree.step(0.0);
    ASSERT_NE(tree.get_current_scene(), nullptr);
    EXPECT_EQ(tree.get_current_scene()->get_name(), "Main");
    // The sink writes to a local vector, so it is taken out before that vector goes away.
    Log::set_sink({});
    EXPECT_EQ(erros, (std::vector<std::string>{"SceneTree: the main scene has no factory to reload from",
                                               "SceneTree: the new main scene could not be built; keeping the current one"}));
}

TEST(SceneTree, quit_keeps_its_exit_code) {
    SceneTree tree;
    EXPECT_FALSE(tree.is_quitting());
    tree.quit(3);
    EXPECT_TRUE(tree.is_quitting());
    EXPECT_EQ(tree.get_exit_code(), 3);
}

TEST(SceneTree, call_group_skips_members_freed_by_an_earlier_call) {
    SceneTree tree;
    std::vector<Node*> membros;
    for (const char* nome : {"a", "b", "c"}) {
        Node* n = tree.get_root()->add_child(std::make_unique<Node>(nome));
        n->add_to_group("monster");
        membros.push_back(n);
    }
    std::vector<std::string> vistos;
    tree.call_group("monster", [&](Node* n) {
        vistos.push_back(n->get_name());
        // Compares addresses only; membros[1] dangles after this and is not read again.
        if (n == membros[0]) {
            tree.get_root()->remove_child(membros[1]);  // freed right here
        }
    });
    EXPECT_EQ(vistos, (std::vector<std::string>{"a", "c"}));
}

TEST(Timer, repeats_keeping_cadence_and_dies_with_its_parent) {
    SceneTree tree;
    Node* dono = tree.get_root()->add_child(std::make_unique<Node>("Dono"));
    Timer* t = dono->add_child(std::make_unique<Timer>());
    // Firing times are multiples of 0.1 s, each noticed in the first frame at or after it.
    t->set_wait_time(0.1);
    int disparos = 0;
    t->timeout.connect([&] { ++disparos; });
    t->start();
    for (int i = 0; i < 10; ++i) {
        tree.step(0.035);  // 0.35 s: fires at 0.105, 0.21 and 0.315
    }
    EXPECT_EQ(disparos, 3);
    t->set_one_shot(true);
    // At 0.03 s a frame the 0.05 s are reached in the second frame, at 0.06 s. One-shot then stops
    // the timer, so the other eight frames add nothing.
    t->start(0.05);
    for (int i = 0; i < 10; ++i) {
        tree.step(0.03);
    }
    EXPECT_EQ(disparos, 4);
    EXPECT_TRUE(t->is_stopped());
    t->start();
    dono->queue_free();
    tree.step(0.0);  // freed at the end of this frame, before it could fire
    // A whole second would be enough for the timer to fire if it had survived its parent.
    tree.step(1.0);
    EXPECT_EQ(disparos, 4);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(SceneTree, reads_game_data_through_the_platforms_folder) {
    testing::TempFolder pasta;
    files::make_dirs(pasta / "data");
    files::write(pasta / "data/regras.json", "{\"x\": 1}");
    FakeOs os;
    // Paths given to game_fs() are resolved from this folder, so "data/regras.json" is the file
    // written above.
    os.game_data = pasta.path();
    SceneTree tree;
    // The tree is handed an os object owned by the test; declared before the tree, it is destroyed
    // after it.
    tree.set_os(os);
    auto regras = tree.game_fs().read_json("data/regras.json");
    ASSERT_TRUE(regras);
    EXPECT_EQ(read_int(*regras, "x"), 1);
    // A path that climbs out of the folder gives an empty result.
    EXPECT_FALSE(tree.game_fs().read("../fora").has_value());
}

}  // namespace
}  // namespace engine
