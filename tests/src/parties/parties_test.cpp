/*
 * Tests the party rules from invitation to shared experience. Each test builds a Cenario, places
 * players by cell and sends requests the way a peer would, as a dictionary whose "o_que" names the
 * action. Parties answers through the test room, which stores notices and experience gains for the
 * test to read back. Time comes from a manual clock, so deadlines are checked to the millisecond.
 * Tables of cases cover the order of the checks: each row starts from a new Cenario, changes one
 * thing and repeats the same request.
 */
#include "src/parties/parties.hpp"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/scene_tree.hpp"
#include "engine/os/fake_os.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/render/node2d.hpp"
#include "src/core/const.hpp"
#include "src/core/grid.hpp"
#include "src/core/papel.hpp"
#include "src/rede/identidades.hpp"
#include "src/rede/rede.hpp"
#include "src/ui/ui_locale.hpp"
#include "tests/src/parties/sala_de_teste.hpp"

using engine::Node;
using engine::Variant;
using Celula = Grid::Celula;

namespace {

using teste::SalaDeTeste;

// Parties on a tree with a stepped clock, two maps and players placed by cell.
struct Cenario {
    // Rules and room are handed to Parties before it enters the tree. The texts come from the
    // project's own files, read through fs, so messages are compared with the real catalogue.
    Cenario() {
        fs.add_base(QUORIM_SOURCE_DIR);
        UiLocale::set_game_fs(&fs);
        UiLocale::reset();
        tree.set_os(os);
        auto dono = std::make_unique<Parties>();
        dono->regras = regras;
        auto s = std::make_unique<SalaDeTeste>();
        // Ownership of the room moves to Parties below; this raw pointer stays behind for the
        // tests to inspect it.
        sala = s.get();
        dono->usar_sala(std::move(s));
        parties = tree.add_singleton(std::move(dono));
        mapa_a = tree.get_root()->add_child(std::make_unique<Node>("MapaA"));
        mapa_b = tree.get_root()->add_child(std::make_unique<Node>("MapaB"));
        // Both nodes are in the map group, and a body belongs to the map it hangs under.
        // Reparenting a body is therefore enough to put it on another map.
        mapa_a->add_to_group(Const::GROUP_MAP);
        mapa_b->add_to_group(Const::GROUP_MAP);
    }
    // The role and the UiLocale file system are global and would leak into the next test. This
    // body runs before the members are destroyed, so UiLocale lets go of fs while it still exists.
    ~Cenario() {
        Papel::definir(Papel::Qual::SOZINHO);
        UiLocale::set_game_fs(nullptr);
        UiLocale::reset();
    }
    // UiLocale holds the address of this object's fs, so a copy would share that global state and
    // clear it when destroyed.
    Cenario(const Cenario&) = delete;
    Cenario& operator=(const Cenario&) = delete;

    // Parties holds the same shared rules object, so a change here takes effect at once, even in
    // the middle of a scenario.
    void com_regras(const std::function<void(WorldRules&)>& mudar) { mudar(*regras); }

    // Adds a body to map A and registers it in the room under its peer, together with a sheet:
    // alive, named "P" plus the peer, with 50 of 100 life. Parties learns about players through
    // the room, so a body left out of it belongs to no peer.
    Node* jogador(int peer, Celula celula, const std::string& classe = "knight", int64_t level = 10) {
        auto corpo = std::make_unique<engine::Node2D>("Jogador" + std::to_string(peer));
        corpo->set_position(Grid::centro_de(celula));
        Node* bruto = mapa_a->add_child(std::move(corpo));
        sala->corpos[peer] = bruto;
        sala->fichas[bruto] = Parties::Ficha{true, "P" + std::to_string(peer), classe, level, 50, 100};
        return bruto;
    }
    // Throws when the peer has no body, so it cannot be used after a test has erased that peer
    // from corpos.
    Node* corpo(int peer) { return sala->corpos.at(peer); }
    Parties::Ficha& ficha(int peer) { return sala->fichas[corpo(peer)]; }
    // The cast holds because jogador() builds each of these bodies as a Node2D.
    void por_em(int peer, Celula celula) {
        static_cast<engine::Node2D*>(corpo(peer))->set_position(Grid::centro_de(celula));
    }
    // Not registered in the room, so besides being a kill it also serves as a body that belongs to
    // no peer.
    Node* monstro(Celula celula) {
        auto m = std::make_unique<engine::Node2D>("Lobo");
        m->set_position(Grid::centro_de(celula));
        return mapa_a->add_child(std::move(m));
    }

    // Requests name entities by id, and the callback turns an id back into a node. An id that was
    // never given out is how a test names an unknown entity.
    void pedir(int peer, const Variant& pedido) {
        parties->atender(peer, pedido, [this](int64_t id) { return identidades.no_de(id); });
    }
    void convidar(int de, int para) {
        pedir(de, {{"o_que", "party_convidar"}, {"id", identidades.nome_de(corpo(para))}});
    }
    void aceitar(int peer) { pedir(peer, {{"o_que", "party_aceitar"}}); }
    // An invitation accepted at once, and the notices forgotten.
    void juntar(int lider, int peer) {
        convidar(lider, peer);
        aceitar(peer);
        sala->avisos.clear();
    }
    // Five points of damage are enough under the default rules to mark the peer as active at the
    // current clock time.
    void lutar(int peer) { parties->registrar(corpo(peer), 5); }

    // Notices to `peer` of kind `o_que`, taken out of the list.
    std::vector<Variant> tirar(int peer, const std::string& o_que) {
        // Splits the notices in two: matches are returned and the others are kept in their order.
        // A later query still finds the other kinds, and an empty list at the end proves that
        // nothing unexpected was sent.
        std::vector<Variant> achados;
        std::vector<std::pair<int, Variant>> resto;
        for (auto& [p, aviso] : sala->avisos) {
            if (p == peer && engine::read_text(aviso, "o_que") == o_que) {
                achados.push_back(aviso);
            } else {
                resto.emplace_back(p, aviso);
            }
        }
        sala->avisos = std::move(resto);
        return achados;
    }
    std::vector<std::string> recados(int peer) {
        std::vector<std::string> textos;
        for (const Variant& a : tirar(peer, "recado")) {
            textos.push_back(engine::read_text(a, "texto"));
        }
        return textos;
    }
    // The last "party_estado" sent to `peer`, taking every one out; null when none.
    Variant estado(int peer) {
        // Null means that no state was sent at all, while an empty object is a real notice saying
        // that the peer has no party. The tests rely on that difference.
        const std::vector<Variant> todos = tirar(peer, "party_estado");
        return todos.empty() ? Variant() : engine::read_dict(todos.back(), "estado");
    }
    std::vector<int> membros(int lider) {
        // Uses find because operator[] would insert an empty party, and several tests check that
        // grupos is empty.
        const auto it = parties->grupos.find(lider);
        return it == parties->grupos.end() ? std::vector<int>{} : it->second;
    }

    std::shared_ptr<WorldRules> regras = std::make_shared<WorldRules>();
    engine::GameFs fs;
    // Declared before the tree, which uses it, so it is destroyed after the tree.
    engine::FakeOs os;
    engine::SceneTree tree;
    Identidades identidades;
    // Not owned here: the tree keeps Parties and the map nodes alive, and Parties keeps the room.
    Parties* parties = nullptr;
    SalaDeTeste* sala = nullptr;
    Node* mapa_a = nullptr;
    Node* mapa_b = nullptr;
};

std::string fonte(const char* chave) { return UiLocale::source(chave); }
// The expected list when a peer must get this message exactly once and no other.
std::vector<std::string> so(const char* chave) { return {fonte(chave)}; }

// Takes each key to its text and back to the key. The other tests build their expected messages
// with fonte(), so a key missing from the catalogue could go unnoticed there, with the same
// fallback text on both sides.
TEST(Parties, the_party_texts_are_in_the_catalogue_and_recognised) {
    Cenario c;
    for (const char* chave : {"TEXT_PARTY_INVITE_SENT", "TEXT_ONLY_THE_LEADER_CAN_INVITE_PLAYERS",
                              "TEXT_PARTY_FULL_5_MEMBERS", "TEXT_MOVE_CLOSER_TO_SEND_AN_INVITE",
                              "TEXT_THIS_PLAYER_ALREADY_HAS_A_PENDING_INVITE", "TEXT_INVITE_EXPIRED_OR_INVALID",
                              "TEXT_THE_LEADER_IS_UNAVAILABLE", "TEXT_PARTY_FULL"}) {
        SCOPED_TRACE(chave);
        EXPECT_NE(fonte(chave), UiLocale::INDISPONIVEL);
        EXPECT_EQ(engine::read_text(UiLocale::packet(fonte(chave)), "key"), chave);
    }
}

// The clock stands at 0, so the 30 seconds told to the target become a deadline of 30,000 ms. The
// invitation is stored under the invited peer, which therefore has at most one pending.
TEST(Parties, an_invitation_reaches_the_target_and_is_confirmed_to_the_inviter) {
    Cenario c;
    c.jogador(1, {0, 0});
    c.jogador(2, {8, 3});  // 8 cells is still close enough
    c.convidar(1, 2);
    EXPECT_EQ(c.recados(1), so("TEXT_PARTY_INVITE_SENT"));
    const std::vector<Variant> convite = c.tirar(2, "party_convite");
    ASSERT_EQ(convite.size(), 1u);
    EXPECT_EQ(convite[0]["de"], "P1");
    EXPECT_EQ(convite[0]["lider"], 1);
    EXPECT_DOUBLE_EQ(convite[0]["segundos"].get<double>(), 30.0);
    ASSERT_TRUE(c.parties->convites.count(2));
    EXPECT_EQ(c.parties->convites[2].lider, 1);
    EXPECT_EQ(c.parties->convites[2].ate, 30'000);
    // Both expected notices were taken out above, so nothing else was sent to anyone.
    EXPECT_TRUE(c.sala->avisos.empty());
    EXPECT_TRUE(c.parties->grupos.empty());  // no party until someone accepts
}

// Players 1 (the inviter, at 0,0) and 2 (the target, at 3,3) exist. Each row
// breaks one check, and where it shows the order a later one too; no key
// means the request is ignored without an answer.
struct CasoDeConvite {
    const char* nome;
    // Runs once players 1 and 2 exist and before the request. Null leaves the starting situation
    // as it is.
    std::function<void(Cenario&)> montar;
    const char* chave;
    std::function<int64_t(Cenario&)> alvo = nullptr;  // the target's entity id, else player 2's
};

TEST(Parties, each_check_of_an_invitation_in_order) {
    // Two rows break a later check as well, by moving the target 40 cells away. The answer must
    // still be about the leader or the full party, which proves that distance is checked after
    // both. Distance is the larger of the two axis differences: {-9, 2} counts as 9 and is
    // refused, while {8, 3} in the test above counts as 8 and passes.
    const std::vector<CasoDeConvite> casos = {
        {"an unknown entity", nullptr, nullptr, [](Cenario&) -> int64_t { return 999; }},
        {"a hidden target", [](Cenario& c) { c.corpo(2)->set_meta("admin_invisible", true); }, nullptr},
        {"a body of no peer", nullptr, nullptr,
         [](Cenario& c) { return c.identidades.nome_de(c.monstro({1, 1})); }},
        {"oneself", nullptr, nullptr, [](Cenario& c) { return c.identidades.nome_de(c.corpo(1)); }},
        {"a target already in a party",
         [](Cenario& c) {
             // A third player leads here, so the target's party is not the inviter's.
             c.jogador(3, {1, 1});
             c.juntar(3, 2);
         },
         nullptr},
        {"a member who does not lead, even far away",
         [](Cenario& c) {
             c.jogador(3, {1, 1});
             c.juntar(3, 1);
             c.por_em(2, {40, 0});
         },
         "TEXT_ONLY_THE_LEADER_CAN_INVITE_PLAYERS"},
        {"a full party, even far away",
         [](Cenario& c) {
             // Peers 3 to 6 join player 1, which makes five members, the default limit.
             for (int p = 3; p <= 6; ++p) {
                 c.jogador(p, {1, 1});
                 c.juntar(1, p);
             }
             c.por_em(2, {40, 0});
         },
         "TEXT_PARTY_FULL_5_MEMBERS"},
        {"a dead inviter", [](Cenario& c) { c.ficha(1).vivo = false; }, "TEXT_MOVE_CLOSER_TO_SEND_AN_INVITE"},
        {"a dead target", [](Cenario& c) { c.ficha(2).vivo = false; }, "TEXT_MOVE_CLOSER_TO_SEND_AN_INVITE"},
        {"another map", [](Cenario& c) { c.corpo(2)->reparent(c.mapa_b); }, "TEXT_MOVE_CLOSER_TO_SEND_AN_INVITE"},
        {"nine cells away", [](Cenario& c) { c.por_em(2, {-9, 2}); }, "TEXT_MOVE_CLOSER_TO_SEND_AN_INVITE"},
        {"someone else's invitation, valid to its deadline",
         [](Cenario& c) {
             c.jogador(3, {1, 1});
             c.convidar(3, 2);
             // The invitation was made at 0 and its deadline is 30,000 ms, a moment that still
             // counts as valid.
             c.os.manual_clock.advance_ms(30'000);
         },
         "TEXT_THIS_PLAYER_ALREADY_HAS_A_PENDING_INVITE"},
        {"an expired invitation is replaced",
         [](Cenario& c) {
             c.jogador(3, {1, 1});
             c.convidar(3, 2);
             // One millisecond past the deadline the old invitation no longer blocks a new one.
             c.os.manual_clock.advance_ms(30'001);
         },
         "TEXT_PARTY_INVITE_SENT"},
    };
    for (const CasoDeConvite& caso : casos) {
        SCOPED_TRACE(caso.nome);
        Cenario c;
        c.jogador(1, {0, 0});
        c.jogador(2, {3, 3});
        if (caso.montar) {
            caso.montar(c);
        }
        // Forgets what the set-up itself sent, so the checks below see just the answer to this
        // request.
        c.sala->avisos.clear();
        // Worked out after the set-up, since a row may have to create the entity it aims at.
        const int64_t alvo = caso.alvo ? caso.alvo(c) : c.identidades.nome_de(c.corpo(2));
        c.pedir(1, {{"o_que", "party_convidar"}, {"id", alvo}});
        const bool enviado = caso.chave && std::string(caso.chave) == "TEXT_PARTY_INVITE_SENT";
        EXPECT_EQ(c.recados(1), caso.chave ? so(caso.chave) : std::vector<std::string>{});
        EXPECT_EQ(c.tirar(2, "party_convite").size(), enviado ? 1u : 0u);
        if (enviado) {
            // In the expired row this was 3 before the request, so 1 proves that the invitation
            // was replaced.
            EXPECT_EQ(c.parties->convites[2].lider, 1);
        }
    }
}

// The default text has the number 5 written into it. With another limit a different key is used,
// with the number filled in, and packet() must still recognise the finished text and find that
// key.
TEST(Parties, the_full_text_names_the_real_limit) {
    Cenario c;
    c.com_regras([](WorldRules& r) { r.party_max_members = 3; });
    for (int p = 1; p <= 4; ++p) {
        c.jogador(p, {0, p});
    }
    // Players 1, 2 and 3 fill the lowered limit, so player 4 is the one refused.
    c.juntar(1, 2);
    c.juntar(1, 3);
    c.convidar(1, 4);
    const std::vector<std::string> textos = c.recados(1);
    ASSERT_EQ(textos.size(), 1u);
    EXPECT_EQ(textos[0], "The party is full (3 members).");
    EXPECT_EQ(engine::read_text(UiLocale::packet(textos[0]), "key"), "TEXT_PARTY_FULL_MAX_MEMBERS");
}

TEST(Parties, accepting_makes_the_inviter_lead_and_tells_every_member) {
    Cenario c;
    c.jogador(1, {0, 0}, "knight", 10);
    c.jogador(2, {1, 0}, "mage", 12);
    // Player 2 has already fought before joining. Without this the inactive flag expected below
    // would prove nothing, since it shows that joining discards earlier activity.
    c.lutar(2);
    c.convidar(1, 2);
    c.aceitar(2);
    EXPECT_EQ(c.membros(1), (std::vector<int>{1, 2}));
    EXPECT_EQ(c.parties->lider_de(1), 1);
    EXPECT_EQ(c.parties->lider_de(2), 1);
    EXPECT_FALSE(c.parties->convites.count(2));
    const Variant para_1 = c.estado(1);
    // Each member gets its own copy of the state: the leader is the same in both, but "eu" names
    // the receiver.
    const Variant para_2 = c.estado(2);
    EXPECT_EQ(para_1["lider"], 1);
    EXPECT_EQ(para_1["eu"], 1);
    EXPECT_EQ(para_2["eu"], 2);
    ASSERT_EQ(para_2["membros"].size(), 2u);
    EXPECT_EQ(para_2["membros"][1],
              (Variant{{"peer", 2}, {"nome", "P2"}, {"level", 12}, {"classe", "mage"},
                       {"vida", 50}, {"max", 100}, {"ativo", false}}));  // a new member starts inactive

    // The portrait is worked out when asked for, so this fight shows at once. It happens at 0 ms
    // and counts for 30,000 ms, so at 30,001 the member is inactive again.
    c.lutar(1);
    EXPECT_TRUE(c.parties->retrato(2)["membros"][0]["ativo"].get<bool>());
    c.os.manual_clock.advance_ms(30'001);
    EXPECT_FALSE(c.parties->retrato(2)["membros"][0]["ativo"].get<bool>());
    // Peer 7 is in no party, and the answer is an empty object rather than null.
    EXPECT_EQ(c.parties->retrato(7), Variant::object());
}

struct CasoDeAceite {
    const char* nome;
    std::function<void(Cenario&)> montar;  // players 1 to 4 exist; 1 invited 2
    // The text that player 2 must get; each row here ends in a refusal.
    const char* chave;
};

TEST(Parties, each_check_of_an_acceptance_in_order) {
    const std::vector<CasoDeAceite> casos = {
        {"no invitation", [](Cenario& c) { c.parties->convites.clear(); }, "TEXT_INVITE_EXPIRED_OR_INVALID"},
        {"after 31 s", [](Cenario& c) { c.os.manual_clock.advance_ms(31'000); }, "TEXT_INVITE_EXPIRED_OR_INVALID"},
        {"already in a party",
         [](Cenario& c) {
             // Written by hand because player 2 still holds the invitation from player 1. An
             // invitation from player 3 would be refused, and accepting one would use up the one
             // under test.
             c.parties->grupos[3] = {3, 2};
             c.parties->grupo_de[3] = 3;
             c.parties->grupo_de[2] = 3;
         },
         "TEXT_INVITE_EXPIRED_OR_INVALID"},
        {"the inviter left the world", [](Cenario& c) { c.sala->corpos.erase(1); }, "TEXT_THE_LEADER_IS_UNAVAILABLE"},
        {"the inviter joined someone else's party", [](Cenario& c) { c.juntar(3, 1); },
         "TEXT_THE_LEADER_IS_UNAVAILABLE"},
        {"the party filled up meanwhile",
         [](Cenario& c) {
             // With a limit of two, player 3 takes the last place before player 2 answers.
             c.com_regras([](WorldRules& r) { r.party_max_members = 2; });
             c.juntar(1, 3);
         },
         "TEXT_PARTY_FULL"},
    };
    for (const CasoDeAceite& caso : casos) {
        SCOPED_TRACE(caso.nome);
        Cenario c;
        for (int p = 1; p <= 4; ++p) {
            c.jogador(p, {0, p});
        }
        c.convidar(1, 2);
        caso.montar(c);
        c.sala->avisos.clear();
        // A copy taken after the set-up, since some rows form parties themselves. A refusal must
        // not change them.
        const auto antes = c.parties->grupos;
        c.aceitar(2);
        EXPECT_EQ(c.recados(2), so(caso.chave));
        EXPECT_EQ(c.parties->grupos, antes);
        EXPECT_FALSE(c.parties->convites.count(2));  // a refused acceptance still uses the invitation up
    }
}

// With room for one, nobody can form a party, and a refusal leaves no party of one behind.
TEST(Parties, a_party_never_lives_with_one_member_whatever_the_limit) {
    // Neither limit leaves room for a second member, and zero must behave like one.
    for (const int64_t limite : {1, 0}) {
        SCOPED_TRACE(limite);
        Cenario c;
        c.jogador(1, {0, 0});
        c.jogador(2, {1, 0});
        // Stored directly, so the acceptance is reached with an invitation that is still valid,
        // its deadline being 30,000 ms on a clock at 0.
        c.parties->convites[2] = Parties::Convite{1, 30'000};
        c.com_regras([limite](WorldRules& r) { r.party_max_members = limite; });
        c.aceitar(2);
        EXPECT_EQ(c.recados(2), so("TEXT_PARTY_FULL"));
        EXPECT_TRUE(c.parties->grupos.empty());
        // Both maps matter: grupos goes from a leader to its members and grupo_de from a peer to
        // its leader. An entry left in either would count the peer as still in a party.
        EXPECT_TRUE(c.parties->grupo_de.empty());
        c.convidar(1, 2);
        EXPECT_EQ(c.recados(1).size(), 1u);
        EXPECT_TRUE(c.tirar(2, "party_convite").empty());
    }
}

// Neither side gets a notice, not even the inviter. Accepting afterwards fails as if there had
// been no invitation.
TEST(Parties, declining_forgets_the_invitation_silently) {
    Cenario c;
    c.jogador(1, {0, 0});
    c.jogador(2, {1, 0});
    c.convidar(1, 2);
    c.sala->avisos.clear();
    c.pedir(2, {{"o_que", "party_recusar"}});
    EXPECT_FALSE(c.parties->convites.count(2));
    EXPECT_TRUE(c.sala->avisos.empty());
    c.aceitar(2);
    EXPECT_EQ(c.recados(2), so("TEXT_INVITE_EXPIRED_OR_INVALID"));
}

// Each request below fails for its own reason: a hidden requester, a peer without a body, a client
// role, an unknown action and a value that is not a dictionary. None gets an answer, so one check
// at the end covers them.
TEST(Parties, requests_need_the_authority_a_body_and_a_visible_requester) {
    Cenario c;
    c.jogador(1, {0, 0});
    c.jogador(2, {1, 0});
    c.corpo(1)->set_meta("admin_invisible", true);
    c.convidar(1, 2);
    // Undone before the next requests, which would otherwise be ignored for this reason instead of
    // their own.
    c.corpo(1)->remove_meta("admin_invisible");
    c.pedir(9, {{"o_que", "party_convidar"}, {"id", c.identidades.nome_de(c.corpo(2))}});  // no body
    Papel::definir(Papel::Qual::CLIENTE);
    c.convidar(1, 2);
    // Back to a role with authority, so that the last two requests are refused for what they
    // contain.
    Papel::definir(Papel::Qual::SOZINHO);
    c.pedir(1, {{"o_que", "party_festa"}});
    c.pedir(1, Variant::array());
    EXPECT_TRUE(c.sala->avisos.empty());
    EXPECT_TRUE(c.parties->convites.empty());
}

TEST(Parties, when_the_leader_leaves_the_first_to_join_leads_with_the_carried_experience) {
    Cenario c;
    c.jogador(1, {0, 0}, "knight");
    c.jogador(2, {1, 0}, "archer");
    c.jogador(3, {2, 0}, "mage");
    c.juntar(1, 2);
    c.juntar(1, 3);
    Node* lobo = c.monstro({1, 1});
    // All three fight after joining, because a new member starts inactive and would get no share.
    for (int p = 1; p <= 3; ++p) {
        c.lutar(p);
    }
    c.parties->premiar(c.corpo(1), lobo, 7);  // 770 hundredths: shares 3, 2, 2; 70 carried; rotation 1
    c.parties->convites[4] = Parties::Convite{1, 30'000};  // the leader's invitation dies with its leaving
    c.sala->avisos.clear();

    c.pedir(1, {{"o_que", "party_sair"}});
    // Parties are stored under their leader's peer, so the handover moves the members to key 2.
    // Player 2 leads because it joined before player 3.
    EXPECT_EQ(c.membros(2), (std::vector<int>{2, 3}));
    EXPECT_FALSE(c.parties->grupos.count(1));
    EXPECT_EQ(c.parties->lider_de(3), 2);
    // Zero is the answer for a peer in no party.
    EXPECT_EQ(c.parties->lider_de(1), 0);
    EXPECT_FALSE(c.parties->convites.count(4));
    // Leaving also forgets the activity, so it cannot count in a party joined later.
    EXPECT_FALSE(c.parties->atividade.count(1));
    EXPECT_EQ(c.estado(1), Variant::object());
    EXPECT_EQ(c.estado(2)["lider"], 2);
    EXPECT_EQ(c.estado(3)["lider"], 2);

    // The remainder (70) and rotation (1) followed the new leader: two
    // members of two classes, 7 xp: 7 x 105 + 70 = 805, 8 points from position 1.
    c.sala->ganhos.clear();
    c.parties->premiar(c.corpo(2), lobo, 7);
    // Without the 70 carried over, 735 hundredths would make 7 points and the shares would be
    // unequal. Two equal shares of 4 show that the remainder was kept.
    EXPECT_EQ(c.sala->ganhos[c.corpo(2)], std::vector<int64_t>{4});
    EXPECT_EQ(c.sala->ganhos[c.corpo(3)], std::vector<int64_t>{4});
}

// A party of one is not kept, so the member left behind is told the same as the one who went: an
// empty state.
TEST(Parties, when_one_of_two_leaves_the_party_ends_for_both) {
    Cenario c;
    c.jogador(1, {0, 0});
    c.jogador(2, {1, 0});
    c.juntar(1, 2);
    c.pedir(2, {{"o_que", "party_sair"}});
    EXPECT_TRUE(c.parties->grupos.empty());
    EXPECT_TRUE(c.parties->grupo_de.empty());
    EXPECT_EQ(c.estado(1), Variant::object());
    EXPECT_EQ(c.estado(2), Variant::object());

    // Leaving the world: no notice goes to a peer without a body.
    c.juntar(1, 2);
    // The body goes first, as when a player leaves the world. sair() must then work from the peer
    // number alone.
    c.sala->corpos.erase(2);
    c.parties->sair(2);
    EXPECT_EQ(c.estado(1), Variant::object());
    EXPECT_TRUE(c.tirar(2, "party_estado").empty());
    c.parties->sair(2);  // twice is harmless
    EXPECT_TRUE(c.sala->avisos.empty());
}

struct CasoDeExpulsao {
    const char* nome;
    // quem sends the request, alvo is the peer to be expelled, and sai tells whether that peer
    // really leaves.
    int quem;
    int alvo;
    bool sai;
};

TEST(Parties, only_the_leader_expels_a_member_of_its_own_party) {
    const CasoDeExpulsao casos[] = {
        {"the leader expels a member", 1, 3, true},
        {"a member cannot expel", 2, 3, false},
        {"the leader cannot expel itself", 1, 1, false},
        {"a member of another party", 1, 5, false},
        {"a peer in no party", 1, 7, false},
    };
    for (const CasoDeExpulsao& caso : casos) {
        SCOPED_TRACE(caso.nome);
        Cenario c;
        for (int p = 1; p <= 6; ++p) {
            c.jogador(p, {0, p});
        }
        // Gives two parties, {1, 2, 3} and {4, 5}. Player 6 stays outside, and peer 7 does not
        // exist at all.
        c.juntar(1, 2);
        c.juntar(1, 3);
        c.juntar(4, 5);
        c.pedir(caso.quem, {{"o_que", "party_expulsar"}, {"peer", caso.alvo}});
        const std::vector<int> ficam = caso.sai ? std::vector<int>{1, 2} : std::vector<int>{1, 2, 3};
        EXPECT_EQ(c.membros(1), ficam);
        EXPECT_EQ(c.membros(4), (std::vector<int>{4, 5}));
        // The notices from joining were cleared, so a state sent to player 3 can only come from
        // the expulsion.
        EXPECT_EQ(c.estado(3).is_null(), !caso.sai);
    }
}

// The minimum itself counts: with a limit of 3, damage of 2 is ignored and 3 is recorded, with the
// clock time as its value.
TEST(Parties, activity_counts_only_damage_from_the_minimum_up) {
    Cenario c;
    c.jogador(1, {0, 0});
    c.com_regras([](WorldRules& r) { r.party_min_damage = 3; });
    c.parties->registrar(c.corpo(1), 2);
    EXPECT_FALSE(c.parties->atividade.count(1));
    c.os.manual_clock.advance_ms(1'500);
    c.parties->registrar(c.corpo(1), 3);
    EXPECT_EQ(c.parties->atividade[1], 1'500);
    c.parties->registrar(c.monstro({0, 0}), 50);  // a body of no peer
    c.parties->registrar(nullptr, 50);
    // Neither the monster nor the null body added an entry.
    EXPECT_EQ(c.parties->atividade.size(), 1u);
}

// The killer (1, level 10, at 0,0) and member 2 are in a party; the monster
// stands at 0,0. Each row changes member 2 and says whether it still shares.
struct CasoDeElegivel {
    const char* nome;
    std::function<void(Cenario&)> mudar;
    bool elegivel;
};

TEST(Parties, who_shares_a_kill) {
    // The limits are inclusive. {18, -18} counts as 18 cells, since the larger axis difference
    // decides. A fight at 30,000 ms is exactly 30 s old on a clock at 60,000. Levels may differ by
    // a factor of two either way: 20 to 10 and 10 to 5 pass, while 21 to 10 gives 2.1 and 10 to 4
    // gives 2.5.
    const std::vector<CasoDeElegivel> casos = {
        {"close, active and of a near level", nullptr, true},
        {"18 cells from the monster", [](Cenario& c) { c.por_em(2, {18, -18}); }, true},
        {"19 cells from the monster", [](Cenario& c) { c.por_em(2, {19, 0}); }, false},
        {"dead", [](Cenario& c) { c.ficha(2).vivo = false; }, false},
        {"on another map", [](Cenario& c) { c.corpo(2)->reparent(c.mapa_b); }, false},
        {"never fought", [](Cenario& c) { c.parties->atividade.erase(2); }, false},
        {"last fought 30 s ago", [](Cenario& c) { c.parties->atividade[2] = 30'000; }, true},
        {"last fought 31 s ago", [](Cenario& c) { c.parties->atividade[2] = 29'000; }, false},
        {"level 20 to the killer's 10", [](Cenario& c) { c.ficha(2).level = 20; }, true},
        {"level 21 to the killer's 10", [](Cenario& c) { c.ficha(2).level = 21; }, false},
        {"level 5 to the killer's 10", [](Cenario& c) { c.ficha(2).level = 5; }, true},
        {"level 4 to the killer's 10", [](Cenario& c) { c.ficha(2).level = 4; }, false},
        {"any level with the ratio off",
         [](Cenario& c) {
             c.ficha(2).level = 500;
             // A ratio of 0 switches the level test off instead of excluding everyone.
             c.com_regras([](WorldRules& r) { r.party_max_level_ratio = 0.0; });
         },
         true},
        {"out of the world", [](Cenario& c) { c.sala->corpos.erase(2); }, false},
    };
    for (const CasoDeElegivel& caso : casos) {
        SCOPED_TRACE(caso.nome);
        Cenario c;
        // A late start leaves room to set activity times 30 and 31 s in the past.
        c.os.manual_clock.advance_ms(60'000);  // the fights below happen at 60 s
        c.jogador(1, {0, 0});
        c.jogador(2, {3, 3});
        c.juntar(1, 2);
        c.lutar(1);
        c.lutar(2);
        Node* lobo = c.monstro({0, 0});
        if (caso.mudar) {
            caso.mudar(c);
        }
        const std::vector<Node*> quem = c.parties->elegiveis(c.corpo(1), lobo);
        // The killer is in the list in each row, and comes first even when nobody shares with it.
        const std::vector<Node*> esperado =
            caso.elegivel ? std::vector<Node*>{c.corpo(1), c.corpo(2)} : std::vector<Node*>{c.corpo(1)};
        EXPECT_EQ(quem, esperado);
    }
}

// This killer is dead, has not fought and stands 40 cells away, which would each exclude a party
// member. Without a party none of that is looked at.
TEST(Parties, a_killer_without_a_party_takes_everything_without_tests_or_bonus) {
    Cenario c;
    c.jogador(1, {0, 0}, "mage");
    c.ficha(1).vivo = false;
    Node* lobo = c.monstro({40, 40});
    EXPECT_EQ(c.parties->elegiveis(c.corpo(1), lobo), std::vector<Node*>{c.corpo(1)});
    c.parties->premiar(c.corpo(1), lobo, 10);
    // A kill worth nothing adds no gain at all, not even a zero.
    c.parties->premiar(c.corpo(1), lobo, 0);
    EXPECT_EQ(c.sala->ganhos[c.corpo(1)], std::vector<int64_t>{10});
    EXPECT_TRUE(c.parties->elegiveis(nullptr, lobo).empty());
}

struct CasoDePremio {
    const char* nome;
    // Entry i is the class of peer i + 1. Peer 1 leads the party and makes the kills.
    std::vector<std::string> classes;
    std::vector<int64_t> abates;
    std::vector<std::vector<int64_t>> ganhos;  // per member, over every kill
};

TEST(Parties, kills_share_with_the_bonus_and_carry_remainder_and_rotation) {
    // Each xp point is worth 100 hundredths with one class, 105 with two and 110 with three. A
    // knight and a mage get 1050 for 10 xp, so 10 points with 50 carried, then 1050 + 50 = 1100,
    // so 11 points. Points that do not divide evenly go one each from the rotation position, which
    // moves on by the number handed out. In the worked example, 770 gives 3, 2, 2, and then 770 +
    // 70 = 840 gives 8 points, shared 2, 3, 3 from position 1.
    const CasoDePremio casos[] = {
        {"two knights", {"knight", "knight"}, {10, 10}, {{5, 5}, {5, 5}}},
        {"a knight and a mage", {"knight", "mage"}, {10, 10}, {{5, 6}, {5, 5}}},
        {"the worked example", {"knight", "archer", "mage"}, {7, 7}, {{3, 2}, {2, 3}, {2, 3}}},
        {"an unknown class spoils the bonus", {"knight", "bard"}, {11}, {{6}, {5}}},
    };
    for (const CasoDePremio& caso : casos) {
        SCOPED_TRACE(caso.nome);
        Cenario c;
        for (std::size_t i = 0; i < caso.classes.size(); ++i) {
            const int peer = static_cast<int>(i) + 1;
            c.jogador(peer, {peer, 0}, caso.classes[i]);
            if (peer > 1) {
                c.juntar(1, peer);
            }
            // Comes after joining, which would have cleared the activity.
            c.lutar(peer);
        }
        Node* lobo = c.monstro({0, 0});
        // The same party makes each kill in turn, so remainder and rotation pass from one to the
        // next.
        for (const int64_t xp : caso.abates) {
            c.parties->premiar(c.corpo(1), lobo, xp);
        }
        for (std::size_t i = 0; i < caso.classes.size(); ++i) {
            EXPECT_EQ(c.sala->ganhos[c.corpo(static_cast<int>(i) + 1)], caso.ganhos[i]) << "member " << i + 1;
        }
    }
}

// A client does not work out parties itself; it keeps the last portrait it was sent. mudou fires
// when that portrait changes, so receiving the same one twice announces it once.
TEST(Parties, a_client_keeps_its_portrait_and_announces_changes) {
    Cenario c;
    std::vector<Variant> anunciados;
    c.parties->mudou.connect([&anunciados](const Variant& e) { anunciados.push_back(e); });
    const Variant retrato{{"lider", 4}, {"eu", 6}, {"membros", Variant::array()}};

    c.parties->receber(retrato);  // the authority keeps no copy
    EXPECT_TRUE(anunciados.empty());

    // From here on the same call is handled as on a client.
    Papel::definir(Papel::Qual::CLIENTE);
    c.parties->receber(retrato);
    c.parties->receber(retrato);
    EXPECT_EQ(anunciados, std::vector<Variant>{retrato});
    EXPECT_EQ(c.parties->estado_cliente, retrato);

    // The transport closing clears it.
    Rede* rede = c.tree.add_singleton(std::make_unique<Rede>());
    // Closing the connection empties the portrait and announces that too, so listeners do not go
    // on showing a party from the old session.
    rede->desligar();
    EXPECT_EQ(c.parties->estado_cliente, Variant::object());
    ASSERT_EQ(anunciados.size(), 2u);
    EXPECT_EQ(anunciados[1], Variant::object());
}

}  // namespace
