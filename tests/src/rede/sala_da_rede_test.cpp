/*
 * Checks that `SalaDaRede` lets `Parties` see the peers and bodies held by `Rede`, with no socket
 * opened. One test binds two bodies to peer numbers, installs the room, and then reads the group's
 * portrait and shares experience through it. The other installs the room in a tree that has no
 * `Rede` and expects empty answers.
 */
#include "src/rede/sala_da_rede.hpp"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/scene_tree.hpp"
#include "engine/os/fake_os.hpp"
#include "engine/render/node2d.hpp"
#include "src/core/character_class.hpp"
#include "src/core/const.hpp"
#include "src/core/corpo.hpp"
#include "src/core/grid.hpp"
#include "src/core/progression_data.hpp"
#include "src/core/world_rules.hpp"
#include "src/entities/components/stats_component.hpp"
#include "src/parties/parties.hpp"
#include "src/rede/rede.hpp"

using engine::Node;
using engine::Variant;

namespace {

// A body that lives and has a character sheet, as the room reads it.
class CorpoComFicha final : public engine::Node2D, public Corpo {
public:
    // The progression table is set before `setup_from_class`, and the component is already in the
    // tree by then. `add_child` takes ownership, so `stats` is a plain pointer that lives as long
    // as this node.
    CorpoComFicha(std::shared_ptr<const CharacterClass> classe, int64_t level) : engine::Node2D("Jogador") {
        auto s = std::make_unique<StatsComponent>();
        s->progression = std::make_shared<ProgressionData>();
        stats = add_child(std::move(s));
        stats->setup_from_class(std::move(classe), level);
    }
    bool is_alive() const override { return stats->is_alive(); }
    void cancelar_acoes() override {}

    StatsComponent* stats = nullptr;
};

TEST(SalaDaRede, the_parties_see_the_networks_peers_and_read_each_sheet) {
    engine::FakeOs os;
    engine::SceneTree tree;
    tree.set_os(os);
    // Never hosts or joins: `ligar_corpo` below is enough to make a peer known.
    Rede* rede = tree.add_singleton(std::make_unique<Rede>());
    auto dono = std::make_unique<Parties>();
    dono->regras = std::make_shared<WorldRules>();
    Parties* parties = tree.add_singleton(std::move(dono));
    EXPECT_TRUE(parties->sala().peers().empty()) << "a new party table knows no peers";
    Node* mapa = tree.get_root()->add_child(std::make_unique<Node>("Mapa"));
    mapa->add_to_group(Const::GROUP_MAP);

    std::vector<CorpoComFicha*> corpos;
    for (const char* id : {"knight", "mage"}) {
        auto classe = std::make_shared<CharacterClass>();
        classe->id = id;
        classe->base_health = 100;
        CorpoComFicha* c = mapa->add_child(std::make_unique<CorpoComFicha>(classe, 3));
        // The bodies become peers 2 and 3, since the vector holds zero and then one element when
        // this runs. The peer number is also the x of the cell, so the two stand side by side.
        const int peer = static_cast<int>(corpos.size()) + 2;
        c->set_position(Grid::centro_de({peer, 0}));
        rede->ligar_corpo(peer, c);
        corpos.push_back(c);
    }
    EXPECT_EQ(parties->peer_de(corpos[0]), 0) << "not before the network's room is installed";
    parties->usar_sala(std::make_unique<SalaDaRede>(*parties));
    EXPECT_EQ(parties->sala().peers(), (std::vector<int>{2, 3}));
    EXPECT_EQ(parties->peer_de(corpos[1]), 3);
    corpos[1]->stats->health = 60;
    // The two tables mirror each other: group 2 lists its members, and each member points back to
    // 2. They are filled by hand here, so both must be written.
    parties->grupos[2] = {2, 3};
    parties->grupo_de = {{2, 2}, {3, 2}};
    parties->registrar(corpos[0], 1);
    parties->registrar(corpos[1], 1);

    // Asked for by peer 3, yet the portrait lists both members, in the order they have in the
    // group.
    const Variant retrato = parties->retrato(3);
    const Variant membros = engine::read_array(retrato, "membros");
    ASSERT_EQ(membros.size(), 2u);
    EXPECT_EQ(membros[0]["peer"], 2);
    EXPECT_EQ(membros[0]["classe"], "knight");
    EXPECT_EQ(membros[1]["classe"], "mage");
    EXPECT_EQ(membros[1]["level"], 3);
    EXPECT_EQ(membros[1]["vida"], 60);
    EXPECT_EQ(membros[1]["max"], corpos[1]->stats->max_health());
    EXPECT_EQ(membros[1]["ativo"], true);

    // A knight and a mage earn the two-class bonus: 10 x 105 hundredths make 5 each.
    auto lobo = std::make_unique<engine::Node2D>("Lobo");
    // Cell (3, 1) is directly beside peer 3 and diagonal to peer 2, so both members are close to
    // the monster.
    lobo->set_position(Grid::centro_de({3, 1}));
    Node* monstro = mapa->add_child(std::move(lobo));
    const int64_t antes = corpos[0]->stats->experience;
    // 10 x 105 is 1050 hundredths: ten whole points are shared now and 50 hundredths wait for the
    // next award.
    parties->premiar(corpos[0], monstro, 10);
    EXPECT_EQ(corpos[0]->stats->experience, antes + 5);
    EXPECT_EQ(corpos[1]->stats->experience, antes + 5);
    // The same award plus the carried part is 1050 + 50 = 1100 hundredths, so eleven points have
    // to be split between two.
    parties->premiar(corpos[0], monstro, 10);
    EXPECT_EQ(corpos[0]->stats->experience, antes + 11);  // 50 hundredths carried make 11 points, 6 to the first
    EXPECT_EQ(corpos[1]->stats->experience, antes + 10);
}

// The room must cope with a missing `Rede`: no peers, a null body for a number, and 0 as the peer
// of a body nobody bound.
TEST(SalaDaRede, a_tree_without_a_transport_has_no_peers) {
    engine::FakeOs os;
    engine::SceneTree tree;
    tree.set_os(os);
    Parties* parties = tree.add_singleton(std::make_unique<Parties>());
    parties->usar_sala(std::make_unique<SalaDaRede>(*parties));
    Node* corpo = tree.get_root()->add_child(std::make_unique<engine::Node2D>("Jogador"));
    EXPECT_TRUE(parties->sala().peers().empty());
    EXPECT_EQ(parties->sala().corpo_de(2), nullptr);
    EXPECT_EQ(parties->peer_de(corpo), 0);
    parties->aviso(2, "ninguem ouve");  // nothing to send it through, and no harm
}

}  // namespace
