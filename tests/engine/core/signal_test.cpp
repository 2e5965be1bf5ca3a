/*
 * Checks object identity and signals, mostly in the awkward moments: handlers that connect,
 * disconnect, emit again or destroy the signal during an emission, and receivers or signals that
 * die before the handles to them. Handlers add to a log or to a sum with distinct weights, so the
 * result shows which of them ran.
 */
#include "engine/core/signal.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/node.hpp"
#include "engine/core/weak_ref.hpp"

namespace engine {
namespace {

TEST(Object, ids_are_never_reused_and_handles_lapse) {
    std::vector<ObjectId> vistos;
    WeakRef<Node> fraco;
    for (int i = 0; i < 100; ++i) {
        auto n = std::make_unique<Node>("n");
        // The node dies at the end of the iteration, which gives the allocator the chance to reuse
        // its address while the id must still be new.
        vistos.push_back(n->get_instance_id());
        if (i == 0) {
            fraco = n.get();
            EXPECT_EQ(fraco.get(), n.get());
        }
    }
    // Sorting brings equal ids side by side, where adjacent_find would see them.
    std::sort(vistos.begin(), vistos.end());
    EXPECT_EQ(std::adjacent_find(vistos.begin(), vistos.end()), vistos.end());
    // Another node may now sit at the same address; the handle still reads null.
    auto outro = std::make_unique<Node>("outro");
    EXPECT_EQ(fraco.get(), nullptr);
    EXPECT_FALSE(is_instance_valid(vistos.front()));
    EXPECT_TRUE(is_instance_valid(outro.get()));
    // Id 0 stands for no object.
    EXPECT_EQ(Object::from_instance_id(0), nullptr);
}

TEST(Signal, calls_in_connection_order_with_arguments) {
    Signal<int, std::string> s;
    std::vector<std::string> log;
    s.connect([&](int n, std::string t) { log.push_back("a" + std::to_string(n) + t); });
    s.connect([&](int n, std::string t) { log.push_back("b" + std::to_string(n) + t); });
    s.emit(7, "x");
    EXPECT_EQ(log, (std::vector<std::string>{"a7x", "b7x"}));
    EXPECT_EQ(s.connection_count(), 2u);
}

TEST(Signal, one_shot_is_removed_before_its_call) {
    Signal<> s;
    int chamadas = 0;
    s.connect_once([&] {
        ++chamadas;
        // The connection must already be gone here, or the handler would call itself without end.
        s.emit();  // re-entrant emission must not call it again
    });
    s.emit();
    s.emit();
    EXPECT_EQ(chamadas, 1);
    EXPECT_EQ(s.connection_count(), 0u);
}

TEST(Signal, changes_during_an_emission) {
    Signal<> s;
    std::vector<std::string> log;
    Connection c;
    s.connect([&] {
        log.push_back("primeiro");
        // c is captured by reference and gets its value further down, before the first emit().
        c.disconnect();
        s.connect([&] { log.push_back("novo"); });
    });
    c = s.connect([&] { log.push_back("desligado"); });
    s.emit();
    EXPECT_EQ(log, (std::vector<std::string>{"primeiro"}));
    log.clear();
    s.emit();
    // The first handler adds one more each time; the one added now waits.
    EXPECT_EQ(log, (std::vector<std::string>{"primeiro", "novo"}));
    EXPECT_FALSE(c.is_connected());
}

TEST(Signal, never_reaches_a_freed_receiver) {
    Signal<int> s;
    int recebido = 0;
    auto receptor = std::make_unique<Node>("r");
    // The second argument ties the connection to a receiver: once it is freed, emit(10) skips the
    // handler and the sum stays 1 instead of 11.
    Connection c = s.connect([&](int v) { recebido += v; }, receptor.get());
    s.emit(1);
    receptor.reset();
    s.emit(10);
    EXPECT_EQ(recebido, 1);
    EXPECT_FALSE(c.is_connected());
    EXPECT_EQ(s.connection_count(), 0u);
}

TEST(Signal, disconnect_receiver_and_outliving_handles) {
    Connection sobra;
    {
        Signal<> s;
        Node a("a");
        Node b("b");
        int n = 0;
        s.connect([&] { n += 1; }, &a);
        s.connect([&] { n += 10; }, &a);
        sobra = s.connect([&] { n += 100; }, &b);
        // Removes both connections of a at once; b's remains, so the sum is 100 and not 111.
        s.disconnect_receiver(&a);
        s.emit();
        EXPECT_EQ(n, 100);
    }
    sobra.disconnect();  // the signal is gone: nothing happens
    EXPECT_FALSE(sobra.is_connected());
}

TEST(Signal, may_be_destroyed_by_its_own_handler) {
    auto s = std::make_unique<Signal<>>();
    int depois = 0;
    // The signal object is gone while its emission is still running, so emit() must not depend on
    // the object's own storage after a handler returns.
    s->connect([&] { s.reset(); });
    s->connect([&] { ++depois; });
    s->emit();
    EXPECT_EQ(s, nullptr);
    EXPECT_EQ(depois, 1);  // the emission in progress finished
}

}  // namespace
}  // namespace engine
