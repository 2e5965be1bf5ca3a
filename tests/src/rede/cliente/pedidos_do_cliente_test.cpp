/*
 * Runs the client's request door, `PedidosDoCliente`, against a real transport, to check that a
 * request becomes one network call and leaves the player's own possessions untouched. A test acts
 * on `porta`, then calls `proxima`, which steps client and server together until the server
 * records something new, and compares the call's name and arguments. State comes back the other
 * way through `chegam_as_posses`, which sends it as a server call for the client to apply. Calls
 * enter `ouvidas` only while `rodar` is looping, so a request made between two loops is not seen
 * until the next one.
 */
#include "src/rede/cliente/pedidos_do_cliente.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_tree.hpp"
#include "engine/core/translation_server.hpp"
#include "engine/net/net_host.hpp"
#include "engine/os/fake_os.hpp"
#include "engine/os/files.hpp"
#include "engine/os/game_fs.hpp"
#include "src/core/definitions.hpp"
#include "src/core/equipment_data.hpp"
#include "src/core/grid.hpp"
#include "src/core/item_registry.hpp"
#include "src/core/papel.hpp"
#include "src/core/shop_data.hpp"
#include "src/core/spell_data.hpp"
#include "src/entities/components/bank_component.hpp"
#include "src/entities/components/combat_component.hpp"
#include "src/entities/components/equipment_component.hpp"
#include "src/entities/components/inventory_component.hpp"
#include "src/entities/components/loadout_component.hpp"
#include "src/entities/npc/npc.hpp"
#include "src/entities/player/player.hpp"
#include "src/rede/cliente/espelho.hpp"
#include "src/rede/protocolo.hpp"
#include "src/rede/rede.hpp"
#include "src/rede/segredo.hpp"
#include "src/ui/ui_locale.hpp"
#include "src/world/items/item_drop.hpp"
#include "tests/src/core/mapa_de_teste.hpp"
#include "tests/support/temp_folder.hpp"

namespace {

using engine::NetEvent;
using engine::Variant;
using Slot = EquipmentData::Slot;

// With 3000 steps of 16 ms, a wait gives up after 48 seconds of manual clock time, however little
// real time that takes.
constexpr int64_t PASSO_MS = 16;
constexpr int PASSOS = 3000;  // far above what a loopback session needs
// Network ids given to nodes through the `NOME_DE_REDE` meta. They differ from each other and from
// the slots and amounts used below, so an id in the wrong argument shows up as a mismatch.
constexpr int64_t OUTRO = 41;
constexpr int64_t QUEDA = 77;

// Builds the argument list of a "pedir" call: one binary value holding the packed kind and its two
// numbers. Intentions without a parameter leave both at 0, which is also what giving up a target
// looks like: ATACAR with 0, 0.
Variant intencao(Protocolo::Intencao tipo, int64_t x = 0, int64_t y = 0) {
    return Variant::array({Variant::binary(Protocolo::empacotar_intencao(tipo, x, y))});
}

// A client's tree over the build's game data, joined over DTLS on
// 127.0.0.1 to a bare server transport that records every call it hears:
// a map, the local archer steered here with the client's door, as the
// client's road makes it, and the mirror started on it. Both ends are
// polled in a bounded loop on one manual clock.
class PortaDoCliente : public ::testing::Test {
protected:
    PortaDoCliente() {
        os.user_data = pasta.path() / "usuario";
        os.game_data = pasta.path() / "jogo";
        engine::files::make_dirs(os.user_data);
        engine::files::make_dirs(os.game_data);
        fs.add_base(QUORIM_GAME_DATA_DIR);
        fs.add_base(os.game_data);  // the certificate the client trusts
        tree.set_os(os);
        tree.set_game_fs(fs);
        UiLocale::set_game_fs(&fs);
        UiLocale::reset();
        // The refusals are compared as English text, so the language is fixed here whatever an
        // earlier test left behind.
        engine::TranslationServer::set_locale("en");
        // The secrets have to exist before the server's options are built from the same folders
        // further down.
        EXPECT_TRUE(Segredo::gerar(os));
        ItemDrop::registrar(tree.scene_registry());
        rede = tree.add_singleton(std::make_unique<Rede>());

        std::string erro;
        int codigo = 0;
        engine::NetHostConfig cfg;
        cfg.protocol_version = Rede::VERSAO_DA_REDE;
        // Port 0 lets the system pick a free port, so parallel runs do not collide; the client
        // then joins whatever `local_port` reports.
        servidor = engine::NetHost::serve(Segredo::opcoes_do_servidor(os, fs),
                                          *engine::NetAddress::resolve("127.0.0.1", 0), Rede::tabela(), cfg, erro,
                                          codigo);
        EXPECT_TRUE(servidor) << erro;
        EXPECT_TRUE(rede->entrar("127.0.0.1", servidor->local_port()));
        // Waits for both sides, not just the client: `chegam_as_posses` takes the first entry of
        // `peers()`, which must not be empty.
        EXPECT_TRUE(rodar([&] { return rede->conexao_ativa() && servidor->peers().size() == 1; }));

        auto corpo = Player::criar(true);
        corpo->set_position(Grid::centro_de({2, 2}));
        eu = m.mapa->add_child(std::move(corpo));
        // The door has to be in place before `porta` is read from the body below. `porta` is a
        // plain pointer to what the player holds, so replacing the door later would leave it
        // pointing at the old one.
        eu->usar_pedidos(std::make_unique<PedidosDoCliente>(*eu));
        eu->apply_class(Definitions::of(tree).items().character_class("archer"));
        espelho = tree.get_root()->add_child(std::make_unique<Espelho>());
        espelho->espelhar(eu, std::string(Player::CENA));
        porta = eu->pedidos();
    }
    // The catalogue source and the role are process-wide and would leak into the next test.
    // `UiLocale` also points at `fs`, a member that is destroyed right after this body, so the
    // pointer must be cleared here.
    ~PortaDoCliente() override {
        rede->desligar();
        UiLocale::set_game_fs(nullptr);
        UiLocale::reset();
        Papel::definir(Papel::Qual::SOZINHO);
    }

    // Steps both ends until `pronto` holds, or returns false when the steps run out. The condition
    // is tested after a step, so at least one step runs even if it already held.
    template <class Cond>
    bool rodar(Cond pronto) {
        for (int i = 0; i < PASSOS; ++i) {
            // The clock moves first, so the client's step and the server's poll see the same
            // instant.
            os.manual_clock.advance_ms(PASSO_MS);
            tree.step(static_cast<double>(PASSO_MS) / 1000.0);
            servidor->poll(os.manual_clock.monotonic_ms());
            for (NetEvent& e : servidor->take_events()) {
                // Connection notices and other events are dropped; only calls are kept, in the
                // order the server took them.
                if (e.kind == NetEvent::Kind::CALL) {
                    ouvidas.push_back(std::move(e));
                }
            }
            if (pronto()) {
                return true;
            }
        }
        return false;
    }
    // The next call the server hears, as {name, arguments}; null when none comes.
    Variant proxima() {
        // Counting starts now, so the result is the first call recorded from here on. If one loop
        // brings in two calls, the second stays in `ouvidas` and the following `proxima` passes
        // over it; a test that must rule out extra calls has to check the size of `ouvidas` too.
        const std::size_t antes = ouvidas.size();
        if (!rodar([&] { return ouvidas.size() > antes; })) {
            return Variant();
        }
        const NetEvent& e = ouvidas[antes];
        return Variant::array({e.call.decl.name, e.call.args});
    }
    // The server's possessions, as its own state carries them.
    void chegam_as_posses(const Variant& posses) {
        // The first argument is an empty list, so the message carries nothing but the possessions.
        // A failed ASSERT leaves only this helper, not the test that called it.
        const int peer = servidor->peers().front();
        ASSERT_TRUE(servidor->call(peer, "detalhes_jogo", Variant::array({Variant::array(), {{"posses", posses}}})));
    }
    // Gathers the four parts that requests could alter, in the key layout the server's message
    // uses, so one comparison covers bag, bank, worn items and skills.
    static Variant posses_de(const Player& p) {
        return Variant{{"banco", p.bank()->to_save()},
                       {"equipamento", p.equipment()->to_save()},
                       {"inventario", p.inventory()->to_save()},
                       {"pericias", p.skills()->to_save()}};
    }
    std::shared_ptr<const ItemData> item(std::string_view id) { return Definitions::of(tree).items().item(id); }
    std::shared_ptr<const ShopData> loja() {
        return Definitions::of(tree).loader().load_as<ShopData>("data/shops/general_store");
    }

    // Members are destroyed in reverse order, which matters here: the server and the tree go
    // before the `fs`, `os` and folder they were given. `tree` refers into `m` and must stay below
    // it.
    engine::testing::TempFolder pasta;
    engine::FakeOs os;
    engine::GameFs fs;
    teste::MapaDeTeste m{12, 12};
    engine::SceneTree& tree = m.tree;
    // This and the pointers `eu`, `espelho` and `porta` own nothing; the tree keeps the objects
    // alive.
    Rede* rede = nullptr;
    std::unique_ptr<engine::NetHost> servidor;
    std::vector<NetEvent> ouvidas;
    Player* eu = nullptr;
    Espelho* espelho = nullptr;
    PedidosDoJogador* porta = nullptr;
};

TEST_F(PortaDoCliente, a_purchase_a_sale_and_wearing_change_nothing_until_the_servers_possessions_arrive) {
    InventoryComponent& mochila = *eu->inventory();
    mochila.add_gold(100);
    // The order of the two adds decides the slot numbers that the expected calls name.
    mochila.add(item("short_bow"));     // slot 0
    mochila.add(item("hp_potion"), 5);  // slot 1
    const std::shared_ptr<const ShopData> geral = loja();
    ASSERT_TRUE(geral);
    const Variant antes = posses_de(*eu);

    // An empty answer means only that the request was accepted for sending. The outcome comes
    // later with the server's possessions.
    EXPECT_EQ(porta->comprar(geral.get(), item("hp_potion")), "");
    EXPECT_EQ(proxima(), Variant::array({"_pedir_operacao_npc", Variant::array({"comprar", 0, "hp_potion"})}));
    EXPECT_EQ(porta->vender(geral.get(), 1), "");
    EXPECT_EQ(proxima(), Variant::array({"_pedir_operacao_npc", Variant::array({"vender", 1, "hp_potion"})}));
    EXPECT_EQ(porta->equipar(0), "");
    EXPECT_EQ(proxima(), Variant::array({"_item_remoto", Variant::array({"equipar", 0, "short_bow", 1})}));
    EXPECT_EQ(posses_de(*eu), antes) << "the window shows nothing the server has not done";

    // The server did all three: its copy of the body is what the authority's door makes of them.
    auto feito = Player::criar(false);
    Player* servido = m.mapa->add_child(std::move(feito));
    servido->apply_class(eu->character_class_data);
    // The copy starts from the client's exact state, so any difference afterwards comes from the
    // three operations.
    ASSERT_TRUE(servido->from_save(eu->to_save()));
    // The role is shared by the whole process, so it is switched just for the copy's operations
    // and put back before the loop runs again. The connected client is never stepped under the
    // wrong role.
    Papel::definir(Papel::Qual::SOZINHO);
    ASSERT_EQ(servido->buy_from(geral.get(), item("hp_potion")), "");
    ASSERT_EQ(servido->sell_to(geral.get(), 1), "");
    ASSERT_EQ(servido->pedidos()->equipar(0), "");
    Papel::definir(Papel::Qual::CLIENTE);
    const Variant depois = posses_de(*servido);
    // Guards the wait below: if the operations cancelled out, "differs from before" could never
    // come true.
    ASSERT_NE(depois, antes);

    chegam_as_posses(depois);
    // The wait ends at the first difference and the full comparison follows at once, so the parts
    // have to be applied together, not spread over several steps.
    ASSERT_TRUE(rodar([&] { return posses_de(*eu) != antes; }));
    EXPECT_EQ(posses_de(*eu), depois);
    EXPECT_EQ(eu->equipment()->item_in(Slot::WEAPON)->id, "short_bow");
}

TEST_F(PortaDoCliente, every_request_goes_out_as_the_call_the_server_has_always_heard) {
    InventoryComponent& mochila = *eu->inventory();
    mochila.add(item("short_bow"));     // slot 0
    mochila.add(item("hp_potion"), 5);  // slot 1
    // Fills vault slot 0, because the withdrawal call names the item found there, "bone", and not
    // just the slot.
    eu->bank()->from_save(Variant{{"gold", 9}, {"slots", {{{"id", "bone"}, {"qtd", 2}}}}});
    // Puts the bow on directly, without the door. Slot 0 still holds a bow afterwards, which is
    // why both the "wear" and the "take off" cases expect "short_bow".
    ASSERT_EQ(eu->equip_item(std::dynamic_pointer_cast<const EquipmentData>(item("short_bow"))), "");
    const std::shared_ptr<const ShopData> geral = loja();
    engine::Node2D* rato = m.mapa->add_child(std::make_unique<engine::Node2D>("Rato"));
    rato->set_meta(Espelho::NOME_DE_REDE, OUTRO);
    auto npc_do_mapa = std::make_unique<Npc>("Vendedor");
    ASSERT_TRUE(npc_do_mapa->set_property("data", Variant("data/npcs/armorer")));
    Npc* vendedor = m.mapa->add_child(std::move(npc_do_mapa));
    engine::Node2D* alavanca = m.mapa->add_child(std::make_unique<engine::Node2D>("Alavanca"));
    auto queda = std::make_unique<ItemDrop>();
    queda->setup(item("hp_potion"), 1);
    queda->replica = true;
    // The pick-up call sends this id in the position where the bag requests send a slot.
    queda->set_meta(Espelho::NOME_DE_REDE, QUEDA);
    ItemDrop* pilha = m.mapa->add_child(std::move(queda));
    // Arguments of a character operation: action, number, item id. The number is a slot or an
    // amount depending on the action, and the id is empty for gold.
    const auto npc = [](Variant a, Variant v, Variant i) {
        return Variant::array({"_pedir_operacao_npc", Variant::array({std::move(a), std::move(v), std::move(i)})});
    };
    // Arguments of an item operation: action, slot or network id, item id, quantity. Coins use
    // slot 0 and the id "gold", so dropping 25 gives "gold", 0, "gold", 25.
    const auto item_remoto = [](Variant a, Variant i, Variant id, Variant q) {
        return Variant::array(
            {"_item_remoto", Variant::array({std::move(a), std::move(i), std::move(id), std::move(q)})});
    };
    struct Caso {
        const char* nome;
        std::function<void()> pedido;
        Variant ouvida;
    };
    // The cases share one player and may do so because no request changes anything locally: the
    // potions in slot 1 are still there for "drop" after "sell", "bank an item" and "use".
    const Caso casos[] = {
        {"walk", [&] { porta->andar({7, -2}); }, Variant::array({"pedir", intencao(Protocolo::ANDAR, 7, -2)})},
        {"stop", [&] { porta->parar(); }, Variant::array({"pedir", intencao(Protocolo::PARAR)})},
        {"attack a mirrored body", [&] { porta->atacar(rato); },
         Variant::array({"pedir", intencao(Protocolo::ATACAR, OUTRO)})},
        {"stop attacking", [&] { porta->atacar(nullptr); }, Variant::array({"pedir", intencao(Protocolo::ATACAR)})},
        {"a slot", [&] { porta->usar_slot(1); }, Variant::array({"pedir", intencao(Protocolo::HABILIDADE, 1)})},
        {"talk to a character", [&] { porta->interagir(*vendedor); }, npc("interagir", 0, "Vendedor")},
        {"use something else", [&] { porta->interagir(*alavanca); },
         Variant::array({"pedir", intencao(Protocolo::INTERAGIR)})},
        {"pick up", [&] { porta->coletar(*pilha); }, item_remoto("coletar", QUEDA, "hp_potion", 1)},
        {"buy", [&] { porta->comprar(geral.get(), item("mana_potion")); }, npc("comprar", 0, "mana_potion")},
        {"sell", [&] { porta->vender(geral.get(), 1); }, npc("vender", 1, "hp_potion")},
        {"bank all gold", [&] { porta->depositar_ouro(-1); }, npc("depositar_ouro", -1, "")},
        {"withdraw gold", [&] { porta->sacar_ouro(30); }, npc("sacar_ouro", 30, "")},
        {"bank an item", [&] { porta->depositar_item(1); }, npc("depositar_item", 1, "hp_potion")},
        {"withdraw an item", [&] { porta->sacar_item(0); }, npc("sacar_item", 0, "bone")},
        {"use", [&] { porta->usar_item(1); }, item_remoto("usar", 1, "hp_potion", 1)},
        {"wear", [&] { porta->equipar(0); }, item_remoto("equipar", 0, "short_bow", 1)},
        {"take off", [&] { porta->remover(static_cast<int>(Slot::WEAPON)); },
         item_remoto("remover", static_cast<int>(Slot::WEAPON), "short_bow", 1)},
        {"drop", [&] { porta->largar(1, 2); }, item_remoto("dropar", 1, "hp_potion", 2)},
        {"drop coins", [&] { porta->largar_ouro(25); }, item_remoto("gold", 0, "gold", 25)},
        {"a chat line", [&] { porta->enviar_chat("local", "ola a todos", ""); },
         Variant::array({"_chat_remoto", Variant::array({"local", "ola a todos", ""})})},
        {"a private line", [&] { porta->enviar_chat("privado", "so para ti", "Ana"); },
         Variant::array({"_chat_remoto", Variant::array({"privado", "so para ti", "Ana"})})},
        {"speech, cleaned", [&] { porta->dizer("  ola\t "); }, Variant::array({"falar", Variant::array({"ola"})})},
        {"the slots", [&] { porta->ajustar_slots(Variant::array({"", "arrow_rain"})); },
         Variant::array({"ajustar_slots", Variant::array({Variant::array({"", "arrow_rain"})})})},
        {"social", [&] { porta->pedir_social({{"o_que", "amigos"}}); },
         Variant::array({"pedir_social", Variant::array({{{"o_que", "amigos"}}})})},
        {"account", [&] { porta->pedir_conta({{"o_que", "deslogar"}}); },
         Variant::array({"pedir_conta", Variant::array({{{"o_que", "deslogar"}}})})},
    };
    const std::string antes = engine::dump_json(posses_de(*eu));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        c.pedido();
        // Each call is heard before the next case starts, so a failure is reported under the right
        // case name.
        EXPECT_EQ(proxima(), c.ouvida);
    }
    EXPECT_EQ(engine::dump_json(posses_de(*eu)), antes);
    // One call per case in total; this catches a request that sent its expected call and then
    // another one, which `proxima` alone would miss.
    EXPECT_EQ(ouvidas.size(), std::size(casos));
}

TEST_F(PortaDoCliente, what_it_could_not_even_ask_for_is_refused_here_and_never_sent) {
    InventoryComponent& mochila = *eu->inventory();
    mochila.add(item("hp_potion"), 5);  // slot 0; the rest is empty
    const std::shared_ptr<const ShopData> geral = loja();
    struct Caso {
        const char* nome;
        std::function<std::string()> pedido;
        const char* recusa;
    };
    // Slot 3, the vault and the head slot are empty here, and `SLOT_COUNT` is not a slot at all;
    // the door must answer that with the same refusal instead of looking it up.
    const Caso casos[] = {
        {"buy nothing", [&] { return porta->comprar(geral.get(), nullptr); }, "Nothing for sale."},
        {"buy from nobody", [&] { return porta->comprar(nullptr, item("hp_potion")); }, "Nothing for sale."},
        {"sell to nobody", [&] { return porta->vender(nullptr, 0); }, "No buyer available."},
        {"sell an empty slot", [&] { return porta->vender(geral.get(), 3); }, "Empty slot."},
        {"bank an empty slot", [&] { return porta->depositar_item(3); }, "Empty slot."},
        {"withdraw an empty vault slot", [&] { return porta->sacar_item(0); }, "Empty slot."},
        {"use an empty slot", [&] { return porta->usar_item(3); }, "Empty slot."},
        {"wear an empty slot", [&] { return porta->equipar(3); }, "Empty slot."},
        {"take off nothing", [&] { return porta->remover(static_cast<int>(Slot::HEAD)); }, "Empty slot."},
        {"no such equipment slot", [&] { return porta->remover(EquipmentData::SLOT_COUNT); }, "Empty slot."},
        {"drop an empty slot", [&] { return porta->largar(3, 1); }, "Empty slot."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(c.pedido(), c.recusa);
    }
    porta->dizer(" \t ");  // nothing to say
    // The next call the server hears is the one asked after them all.
    porta->parar();
    // Nothing was polled during the refusals, so a request that had slipped out ahead of this one
    // would be returned in its place and fail the comparison.
    EXPECT_EQ(proxima(), Variant::array({"pedir", intencao(Protocolo::PARAR)}));
}

TEST_F(PortaDoCliente, a_ground_spell_is_aimed_here_and_cast_by_the_server_at_the_chosen_cell) {
    LoadoutComponent* lo = eu->loadout();
    std::shared_ptr<const SpellData> chuva;
    // Entries can be null, hence the check before reading the id. The cast gives null for a piece
    // that is not a spell, and the assertion below covers both that and a missing entry.
    for (const LoadoutComponent::Peca& p : lo->disponiveis()) {
        if (p && p->id == "arrow_rain") {
            chuva = std::dynamic_pointer_cast<const SpellData>(p);
        }
    }
    ASSERT_TRUE(chuva && chuva->mira_no_chao);
    ASSERT_EQ(lo->equipar(1, chuva), "");
    // Succeeds without sending: a spell aimed at the ground waits for a cell, unlike the plain
    // slot use in the table above, which goes out at once.
    EXPECT_EQ(porta->usar_slot(1), "");
    EXPECT_EQ(eu->magia_armada(), chuva) << "armed here, nothing asked yet";
    EXPECT_EQ(porta->lancar_mirado({4, 5}), "");
    EXPECT_EQ(eu->magia_armada(), nullptr);
    // The slot, 1, was remembered from `usar_slot`, since `lancar_mirado` receives only the cell.
    // Being the first call heard, it also shows that arming the spell sent nothing.
    EXPECT_EQ(proxima(), Variant::array({"habilidade_mirada", Variant::array({1, engine::make_cell(4, 5)})}));
    // The target shows at once, and the request names it by the mirror's id.
    engine::Node2D* rato = m.mapa->add_child(std::make_unique<engine::Node2D>("Rato"));
    rato->set_meta(Espelho::NOME_DE_REDE, OUTRO);
    eu->mirar(rato);
    EXPECT_EQ(eu->combat()->target(), rato);
    EXPECT_EQ(proxima(), Variant::array({"pedir", intencao(Protocolo::ATACAR, OUTRO)}));
    eu->cancelar_alvo();
    // The local target is gone before the server has heard anything; the call checked next is what
    // tells it.
    EXPECT_EQ(eu->combat()->target(), nullptr);
    EXPECT_EQ(proxima(), Variant::array({"pedir", intencao(Protocolo::ATACAR)}));
}

}  // namespace
