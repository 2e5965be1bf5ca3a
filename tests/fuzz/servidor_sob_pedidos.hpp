/*
 * Turns a byte string into at most 48 steps by two players, hands each one to the server in
 * memory, and compares what the world owns before and after it. rodar drives this: montar builds
 * the world, then for each step _ids and _palavras collect what can be named at that moment,
 * _decodificar spends bytes on a call or a wait, _chamar delivers the call, contar totals again,
 * and _julgar weighs any difference against the replies gathered in enviados. Conteudo passes from
 * one world to the next, so worlds are built one after another. Each world runs a single input,
 * since montar adds to the world and clears nothing.
 */
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/variant.hpp"
#include "engine/net/net_host.hpp"
#include "engine/net/rpc_table.hpp"
#include "engine/os/durable_files.hpp"
#include "engine/os/fake_os.hpp"
#include "engine/os/files.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/world2d/scene_registry.hpp"
#include "src/core/control_audit.hpp"
#include "src/core/definitions.hpp"
#include "src/core/grid.hpp"
#include "src/core/item_data.hpp"
#include "src/core/item_registry.hpp"
#include "src/core/npc_data.hpp"
#include "src/core/papel.hpp"
#include "src/core/shop_data.hpp"
#include "src/entities/components/interaction_component.hpp"
#include "src/entities/components/inventory_component.hpp"
#include "src/entities/components/bank_component.hpp"
#include "src/entities/components/movement_component.hpp"
#include "src/entities/components/stats_component.hpp"
#include "src/entities/monster/monster.hpp"
#include "src/entities/npc/npc.hpp"
#include "src/entities/player/player.hpp"
#include "src/event_bus/event_bus.hpp"
#include "src/game_state/game_state.hpp"
#include "src/rede/identidades.hpp"
#include "src/rede/persistencia/persistencia.hpp"
#include "src/rede/protocolo.hpp"
#include "src/rede/rede.hpp"
#include "src/rede/servidor/guild_service.hpp"
#include "src/rede/servidor/servidor.hpp"
#include "src/scene_director/scene_director.hpp"
#include "src/ui/ui_locale.hpp"
#include "src/world/game_map/game_map.hpp"
#include "src/world/items/item_drop.hpp"
#include "tests/support/mapa_aberto.hpp"

// The dedicated server's core with its world and two signed-in players, fed
// a sequence of calls decoded from arbitrary bytes as the transport would
// hand them over, and the rule every sequence must keep: the gold and the
// items of the players (backpack, worn set, vault, stored record when out of
// the world), of the ground and of the guild banks add up to the same totals
// after every call, except where a call that succeeded says they change (a
// purchase, a sale, a use, an administrator's action). Shared by the libFuzzer
// target and the test that replays the inputs that found faults. Knows no
// test framework.
namespace servidor_sob_pedidos {

using engine::Variant;

// A value as text, whatever bytes its strings hold.
inline std::string escrito(const Variant& v, std::size_t teto = std::string::npos) {
    // The replace handler writes bytes that are not valid UTF-8 as the replacement character,
    // where the default handler would throw, and random input often holds such bytes. The limit
    // counts bytes of the dumped text, and the default keeps all of it.
    return v.dump(-1, ' ', false, Variant::error_handler_t::replace).substr(0, teto);
}

// The store's files written without the sync to the disk: a run saves on
// nearly every request, and nothing here outlives the process.
class ArquivosSemEspera final : public engine::DurableFiles {
public:
    bool write_synced(const std::filesystem::path& path, std::string_view content, std::string* erro) override {
        return engine::files::write(path, content, erro);
    }
    // Renames over the target and reports failure through the return value. The two outputs are
    // optional and stay untouched on success.
    bool replace(const std::filesystem::path& from, const std::filesystem::path& to, std::string* erro,
                 int* codigo) override {
        std::error_code ec;
        std::filesystem::rename(from, to, ec);
        if (ec) {
            if (erro) {
                *erro = ec.message();
            }
            if (codigo) {
                *codigo = ec.value();
            }
            return false;
        }
        return true;
    }
};

// Reads the input a byte at a time; past its end every read is zero, so any
// input is a whole sequence.
class Leitor {
public:
    // Keeps a view and no copy, so the input must outlive the reader.
    explicit Leitor(std::span<const uint8_t> bytes) : _bytes(bytes) {}
    bool acabou() const { return _pos >= _bytes.size(); }
    // Does not advance once the end is reached, so acabou stays true from then on.
    uint8_t byte() { return acabou() ? 0 : _bytes[_pos++]; }
    // Takes eight bytes, most significant first: seven zero bytes and then 5 give 5. If the input
    // ends early, zeros fill the low end, so a lone last byte 1 gives 2 to the power of 56.
    int64_t bruto() {
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i) {
            v = (v << 8) | byte();
        }
        return static_cast<int64_t>(v);
    }
    // Spends one byte and wraps it around the list: byte 7 on a list of five picks index 2. The
    // list must not be empty, as the remainder would divide by zero, and entries past index 255
    // cannot be picked. The result refers into the list, so it lasts only as long as the list is
    // unchanged.
    template <typename T>
    const T& de(const std::vector<T>& lista) {
        return lista[byte() % lista.size()];
    }

private:
    std::span<const uint8_t> _bytes;
    std::size_t _pos = 0;
};

// One call a peer sent, kept to say which sequence broke a rule.
struct Chamada {
    // The sender for entries of feitas, the receiver for entries of enviados, which use the same
    // type for the server's replies.
    int peer;
    std::string nome;
    Variant args;
};

// The gold and the item counts the rule adds up.
struct Posses {
    // Gold is kept apart from the item counts, whether it sits in a purse, a vault, a guild bank
    // or a pile on the ground. Moving it between them leaves the sum as it was.
    int64_t ouro = 0;
    std::map<std::string, int64_t> itens;
    // The last two fields are not part of the difference text. _julgar reads them to tell whether
    // characters came, went or died between two counts.
    std::set<std::string> personagens;
    bool alguem_morto = false;

    // Empty when both totals agree, otherwise one piece for each change, such as " gold 500 ->
    // 450;". Callers use emptiness as the test for equality.
    std::string diferenca(const Posses& depois) const {
        std::string d;
        if (ouro != depois.ouro) {
            d += " gold " + std::to_string(ouro) + " -> " + std::to_string(depois.ouro) + ";";
        }
        // The ids of both sides are joined, so an item that appears and one that vanishes both
        // show up. A missing id counts as 0, which makes an entry left at 0 equal to no entry.
        std::set<std::string> ids;
        for (const auto& [id, q] : itens) {
            ids.insert(id);
        }
        for (const auto& [id, q] : depois.itens) {
            ids.insert(id);
        }
        for (const std::string& id : ids) {
            const int64_t a = itens.contains(id) ? itens.at(id) : 0;
            const int64_t b = depois.itens.contains(id) ? depois.itens.at(id) : 0;
            if (a != b) {
                d += " " + id + " " + std::to_string(a) + " -> " + std::to_string(b) + ";";
            }
        }
        return d;
    }
};

// The game's content, read once and lent to each world in turn: reading the
// catalogues and the interface texts again for every input would cost more
// than running it. Neither changes in play.
struct Conteudo {
    Conteudo() {
        // The interface texts are reached through a process-wide pointer to fs. It is set before
        // the reset here and cleared in the destructor, so it does not point at a dead member.
        // Copying is deleted for the same reason.
        fs.add_base(QUORIM_SOURCE_DIR);
        UiLocale::set_game_fs(&fs);
        UiLocale::reset();
    }
    ~Conteudo() {
        UiLocale::set_game_fs(nullptr);
        UiLocale::reset();
    }
    Conteudo(const Conteudo&) = delete;
    Conteudo& operator=(const Conteudo&) = delete;

    engine::GameFs fs;
    std::unique_ptr<Definitions> definicoes;  // null while lent to a world, or before the first
};

// A one-use world: construct it, call rodar once, then read relato or roteiro. The tree owns the
// services, the map and the bodies, and the raw pointers below only borrow them.
class ServidorSobPedidos {
public:
    static constexpr const char* MAPA = "fuzz/mapa_do_servidor";
    static constexpr double TIQUE = 1.0 / Rede::QUADROS_POR_SEGUNDO;
    // Peer numbers, not account numbers: montar ties peer 2 to account 1 and peer 3 to account 2.
    static constexpr int ANA = 2;
    static constexpr int BIA = 3;
    // Waits count towards this limit too, and bytes left over after the last step are ignored.
    static constexpr std::size_t CHAMADAS_POR_ENTRADA = 48;

    explicit ServidorSobPedidos(Conteudo& conteudo) : _conteudo(conteudo) {
        // mkdtemp replaces the X characters in place, so it needs a writable string. Each world
        // gets a folder of its own, and its saves do not reach the next input.
        std::string modelo = (std::filesystem::temp_directory_path() / "quorim_servidor_fuzz.XXXXXX").string();
        if (!mkdtemp(modelo.data())) {
            std::abort();
        }
        _raiz = modelo;
        os.user_data = _raiz;
        // The clock starts at a fixed time and moves only in passo, so replaying an input sees the
        // same times as the first run.
        os.manual_clock.set_unix_time(1'700'000'000.0);
        tree.set_os(os);
        tree.set_game_fs(conteudo.fs);
        // Takes the catalogues out of Conteudo and leaves null there; the destructor puts them
        // back. This has to come before the store is built, which asks for Definitions::of(tree).
        if (conteudo.definicoes) {
            tree.add_singleton(std::move(conteudo.definicoes));
        }
        engine::SceneRegistry& cenas = tree.scene_registry();
        Player::registrar_cena(cenas);
        Monster::registrar_cena(cenas);
        ItemDrop::registrar(cenas);
        // The open test map is registered under MAPA before load_map asks for that name further
        // down.
        cenas.register_scene(MAPA, [] { return teste::mapa_aberto("MapaDoServidor", 40, 30); });
        loja = tree.add_singleton(
            std::make_unique<Persistencia>(os, Definitions::of(tree), std::make_unique<ArquivosSemEspera>()));
        tree.add_singleton(std::make_unique<EventBus>());
        tree.add_singleton(std::make_unique<GameState>());
        auto* diretor = tree.add_singleton(std::make_unique<SceneDirector>());
        rede = tree.add_singleton(std::make_unique<Rede>());
        servidor = tree.add_singleton(std::make_unique<Servidor>());
        // Audit state is static and outlives a world, so it is reset here and again in the
        // destructor to keep one input from influencing the next.
        ControlAudit::_reiniciar();
        // What the server would send to a peer is appended to enviados instead. The callback holds
        // this object's address, which is one reason the class cannot be copied.
        rede->hospedar_sem_rede([this](int peer, const std::string& nome, const Variant& args) {
            enviados.push_back({peer, nome, args});
        });
        auto* mapas = tree.get_root()->add_child(std::make_unique<engine::Node>("Mapas"));
        diretor->set_map_container(mapas);
        mapa = diretor->load_map(MAPA);
        mundo = tree.get_root()->add_child(std::make_unique<engine::Node>("Mundo"));
        // Serving starts last, once the map is loaded and the node that will hold the players
        // exists.
        servidor->servir(mundo, std::string(Player::CENA), true);
    }
    ~ServidorSobPedidos() {
        // Shut down first, while enviados still exists, because the send callback writes into it.
        rede->desligar();
        ControlAudit::_reiniciar();
        // The role is process-wide as well, so it goes back to the single-player value for whoever
        // runs next.
        Papel::definir(Papel::Qual::SOZINHO);
        // Detaches the catalogues before the tree is destroyed, or they would die with it and the
        // next world would have to read them again. Ownership moves from the tree to Conteudo
        // through the release.
        if (engine::Node* d = tree.get_singleton(Definitions::NAME); d && d->get_parent()) {
            std::unique_ptr<engine::Node> devolvida = d->get_parent()->remove_child(d);
            _conteudo.definicoes.reset(static_cast<Definitions*>(devolvida.release()));
        }
        // The overload with an error code is used so that a folder that cannot be removed does not
        // throw out of a destructor.
        std::error_code ignorado;
        std::filesystem::remove_all(_raiz, ignorado);
    }
    ServidorSobPedidos(const ServidorSobPedidos&) = delete;
    ServidorSobPedidos& operator=(const ServidorSobPedidos&) = delete;

    // The world of every input: Ana and Bia signed in side by side (Ana the
    // deployment's owner when `ana_e_dona`), a merchant and a banker beside
    // Ana, a training dummy, and gold and an item lying on the ground.
    void montar(bool ana_e_dona) {
        // Account ids 1 and 2 here must match the ones given to _jogador below. The owner differs
        // from an ordinary player only by the admin_role field.
        const std::string contas = std::string(R"({"1": {"id": 1, "provider": "google", "google_sub": "a",
            "nome": "ana@ex.com", "email": "ana@ex.com")") +
                                   (ana_e_dona ? R"(, "admin_role": "SUPER_ADMIN")" : "") + R"(},
            "2": {"id": 2, "provider": "google", "google_sub": "b", "nome": "bia@ex.com", "email": "bia@ex.com"}})";
        const std::filesystem::path pasta = os.user_data / Persistencia::PASTA;
        engine::files::make_dirs(pasta);
        engine::files::write(pasta / "contas.json", contas);
        // The cells are chosen for reach: the gold at {11, 10} lies between Ana at {10, 10} and
        // Bia at {12, 10}, and the item at {11, 9} is diagonal to both. The dummy stands next to
        // Bia.
        _jogador(ANA, 1, "Ana", {10, 10});
        _jogador(BIA, 2, "Bia", {12, 10});
        _npc({10, 11}, "data/npcs/merchant", "Mercador");
        _npc({9, 10}, "data/npcs/banker", "Banqueiro");
        auto boneco = std::make_unique<Monster>("Boneco");
        boneco->set_property("data", "data/monsters/training_dummy");
        boneco->set_position(Grid::centro_de({13, 10}));
        mapa->add_child(std::move(boneco));
        ItemRegistry& itens = Definitions::of(tree).items();
        _pilha({11, 10}, itens.item("gold"), 120);
        // The item on the ground is the merchant's first ware, so it is also something that can be
        // bought and sold. Without a shop or stock the pile is left out.
        if (const auto* mercador = dynamic_cast<Npc*>(mapa->get_node_or_null("Mercador"));
            mercador && mercador->data && mercador->data->shop && !mercador->data->shop->stock.empty()) {
            _pilha({11, 9}, mercador->data->shop->stock.front(), 2);
        }
        // Both players report ready only after everything is placed. The two steps that follow let
        // the world settle before rodar takes its first count.
        for (int peer : {ANA, BIA}) {
            _chamar(peer, "pronto_para_mundo", Variant::array());
        }
        passos(2);
    }

    // Decodes `bytes` into calls and runs them; "" when every rule held, else
    // what broke and the calls up to there.
    std::string rodar(std::span<const uint8_t> bytes) {
        Leitor l(bytes);
        // The first byte makes Ana the owner in one case out of four. An empty input reads as 0,
        // so it builds the world with Ana as owner and then runs no step.
        montar(l.byte() % 4 == 0);
        // Counted after the setup, so starting kits, purses, vaults and piles are all part of the
        // baseline.
        Posses antes = contar();
        // The end of input is checked only between steps. A call whose bytes run out halfway is
        // still completed, with zeros.
        for (std::size_t i = 0; i < CHAMADAS_POR_ENTRADA && !l.acabou(); ++i) {
            // Marks where the replies to this step begin, so older replies cannot excuse a change
            // made now.
            const std::size_t desde = enviados.size();
            // Refreshed before decoding, since piles, bodies and item ids come and go with each
            // step.
            _ids_agora = _ids();
            _palavras_agora = _palavras(antes);
            const Chamada c = _decodificar(l);
            if (!c.nome.empty()) {
                _relato += "  peer " + std::to_string(c.peer) + " " + c.nome + " " + escrito(c.args) + "\n";
            }
            if (c.nome.empty()) {
                // From 1 to 40 steps, so even a zero byte lets time pass. Waits are judged like
                // calls but are not listed in feitas.
                passos(1 + l.byte() % 40);
            } else {
                // Listed before delivery and even if _chamar then drops it for not fitting its
                // declaration, so the script shows what was decoded.
                feitas.push_back(c);
                _chamar(c.peer, c.nome, c.args);
                passos(2);
                for (std::size_t j = desde; j < enviados.size(); ++j) {
                    if (enviados[j].nome != "quadro" && enviados[j].nome != "detalhes_jogo") {
                        _relato += "    -> peer " + std::to_string(enviados[j].peer) + " " + enviados[j].nome + " " +
                                   escrito(enviados[j].args, 300) + "\n";
                    }
                }
            }
            // Only an account request forces a fresh read of the list of characters. After other
            // steps the remembered set is used.
            Posses depois = contar(c.nome == "pedir_conta");
            if (const std::string falha = _julgar(c, desde, antes, depois); !falha.empty()) {
                return falha + "\n" + roteiro();
            }
            antes = std::move(depois);
        }
        return {};
    }

    // The calls made so far, one a line.
    std::string roteiro() const {
        std::string r;
        for (const Chamada& c : feitas) {
            r += "  peer " + std::to_string(c.peer) + " " + c.nome + " " + escrito(c.args) + "\n";
        }
        return r;
    }
    // The calls and, under each, what the server sent back but frames: for
    // whoever reads why an input fails or what it reaches.
    const std::string& relato() const { return _relato; }

    void passo() {
        // The clock read through the os and the step length given to the tree are separate, so
        // both are advanced. The clock moves first, so the step runs at the new time.
        os.manual_clock.advance_ms(50);
        tree.step(TIQUE);
    }
    void passos(int n) {
        for (int i = 0; i < n; ++i) {
            passo();
        }
    }

    // What the rule adds up, now. The store's table is read again only when
    // `todos` asks (an account request may have made or deleted a character)
    // or a character is out of the world.
    Posses contar(bool todos = true) {
        // Deleted records are left out of the set, so what they still hold is not counted.
        if (todos || _personagens_vistos.empty()) {
            _personagens_vistos.clear();
            const Persistencia::Tabela todas = loja->_ler(Persistencia::PERSONAGENS);
            for (const auto& [id, linha] : todas.items()) {
                if (!linha.value("deleted", false)) {
                    _personagens_vistos.insert(id);
                }
            }
        }
        Posses p;
        p.personagens = _personagens_vistos;
        // Filled at most once in a count, and only if some character is out of the world.
        std::optional<Persistencia::Tabela> tabela;
        for (const std::string& id : _personagens_vistos) {
            auto* vivo = dynamic_cast<Player*>(servidor->corpo_de_personagem(std::stoll(id)));
            // A body waiting for deletion is treated as already gone, and the stored record speaks
            // for the character instead. Each character is thus counted from one source, not from
            // both.
            if (vivo && vivo->is_queued_for_deletion()) {
                vivo = nullptr;
            }
            if (vivo && !vivo->is_alive()) {
                p.alguem_morto = true;
            }
            Variant corpo;
            if (vivo) {
                corpo = vivo->to_save();
            } else {
                if (!tabela) {
                    tabela = loja->_ler(Persistencia::PERSONAGENS);
                }
                const auto linha = tabela->find(id);
                // A missing record becomes an empty object, which adds nothing. A found one is
                // turned into a Variant by writing it as text and parsing it again, so the reads
                // below work the same for live and stored characters.
                corpo = linha == tabela->end()
                            ? Variant::object()
                            : Variant::parse(linha->value("corpo", nlohmann::json::object()).dump());
            }
            _somar(p, engine::read_dict(corpo, "inventario"));
            _somar(p, engine::read_dict(corpo, "banco"));
            const Variant vestidos = engine::read_dict(corpo, "equipamento");
            // A worn piece is stored as a bare id and counts as one. Slots without a string are
            // empty.
            for (auto it = vestidos.begin(); it != vestidos.end(); ++it) {
                if (it.value().is_string()) {
                    ++p.itens[it.value().get<std::string>()];
                }
            }
        }
        for (engine::Node* no : tree.get_nodes_in_group(ItemDrop::GRUPO)) {
            const auto* pilha = dynamic_cast<const ItemDrop*>(no);
            // A pile queued for deletion may still be in the group after its content was picked
            // up, and would then be counted twice.
            if (!pilha || pilha->replica || pilha->is_queued_for_deletion() || !pilha->item) {
                continue;
            }
            // A gold pile goes to the gold total and not to the items, with its extra gold added,
            // so picking it up only moves gold into a purse.
            if (pilha->item->id == "gold") {
                p.ouro += pilha->quantity + pilha->_gold_extra;
            } else {
                p.itens[pilha->item->id] += pilha->quantity;
            }
        }
        for (int64_t ouro : servidor->guild_gold()) {
            p.ouro += ouro;
        }
        return p;
    }

    // Members are destroyed in reverse order, so the tree goes before the os it was given. Keep os
    // declared first.
    engine::FakeOs os;
    engine::SceneTree tree;
    Persistencia* loja = nullptr;
    Rede* rede = nullptr;
    Servidor* servidor = nullptr;
    GameMap* mapa = nullptr;
    engine::Node* mundo = nullptr;
    std::vector<Chamada> enviados;
    std::vector<Chamada> feitas;

private:
    // Works for the backpack and the vault, which share one shape. Gold 500 with slots [null, {id
    // "a", qtd 3}] adds 500 gold and 3 of "a"; an empty slot is no object and is skipped.
    static void _somar(Posses& p, const Variant& dono) {
        p.ouro += engine::read_int(dono, "gold", 0);
        for (const Variant& s : engine::read_array(dono, "slots")) {
            if (s.is_object()) {
                p.itens[engine::read_text(s, "id")] += engine::read_int(s, "qtd", 0);
            }
        }
    }

    void _jogador(int peer, int64_t conta, const std::string& nome, Grid::Celula casa) {
        engine::NetEvent e;
        e.kind = engine::NetEvent::Kind::PEER_CONNECTED;
        e.peer = peer;
        // The connection is announced first, and the body is tied to the peer and the session
        // filled in afterwards, as the calls that follow act through both.
        rede->_receber(e);
        auto feito = Player::criar(false);
        feito->set_name("Jogador" + std::to_string(peer));
        Player* p = mundo->add_child(std::move(feito));
        p->apply_class(Definitions::of(tree).items().character_class("knight"));
        p->set_display_name(nome);
        p->dar_kit_inicial();
        // The map is given to the movement component before the body is settled on a cell of it.
        p->movement()->usar_mapa(mapa);
        p->movement()->assentar(casa);
        p->inventory()->add_gold(500);
        if (BankComponent* cofre = p->bank()) {
            cofre->gold = 300;
        }
        rede->ligar_corpo(peer, p);
        const int64_t personagem = loja->criar_personagem(conta, nome, "knight");
        Variant* s = servidor->sessao(peer);
        (*s)["conta"] = conta;
        (*s)["personagem"] = personagem;
        // Of the level that may found a guild, and stored so.
        if (StatsComponent* atributos = p->stats()) {
            atributos->definir_level(GuildService::MIN_CREATE_LEVEL, 0);
        }
        // Saved last, after the kit, the gold and the level, so the stored record agrees with the
        // body. contar relies on that record once the character leaves the world.
        servidor->guardar(peer);
        _personagens.push_back(personagem);
        _nomes.push_back(nome);
    }
    void _npc(Grid::Celula casa, const std::string& dados, const std::string& nome) {
        auto n = std::make_unique<Npc>(nome);
        n->set_property("data", dados);
        n->set_position(Grid::centro_de(casa));
        mapa->add_child(std::move(n));
    }
    void _pilha(Grid::Celula casa, std::shared_ptr<const ItemData> item, int64_t quantidade) {
        // An id the catalogue does not know gives no pile rather than a null item in the world.
        if (!item) {
            return;
        }
        std::unique_ptr<ItemDrop> p = ItemDrop::fazer(tree.scene_registry());
        p->setup(std::move(item), quantidade);
        p->colocar_em(casa);
        mapa->add_child(std::move(p));
    }

    // A call through the transport's checks: one whose arguments do not fit
    // its declaration never reaches a handler.
    void _chamar(int peer, const std::string& nome, const Variant& args) {
        // A name without a declaration or arguments that do not fit end here with no effect, and
        // the step is then judged as one that must change nothing.
        const engine::RpcDecl* decl = Rede::tabela().find(nome);
        if (!decl || !engine::RpcTable::check_args(*decl, args).empty()) {
            return;
        }
        engine::NetEvent e;
        e.kind = engine::NetEvent::Kind::CALL;
        e.peer = peer;
        e.call.decl = *decl;
        e.call.args = args;
        rede->_receber(e);
    }

    // Whether the totals may differ after `c`, from what the server answered
    // since `desde`; "" when the rule held.
    std::string _julgar(const Chamada& c, std::size_t desde, const Posses& antes, const Posses& depois) {
        const std::string d = antes.diferenca(depois);
        if (d.empty()) {
            return {};
        }
        // A character made, deleted or lost in a fight changes the world's
        // possessions by design.
        if (antes.personagens != depois.personagens || antes.alguem_morto || depois.alguem_morto) {
            return {};
        }
        // Both results arrive as the same "recusa" event to the caller: the text of a completed
        // transaction means success, and any other text means refusal.
        bool feito = false;
        bool recusado = false;
        const std::string completa = UiLocale::source("TEXT_TRANSACTION_COMPLETE");
        for (std::size_t i = desde; i < enviados.size(); ++i) {
            const Chamada& e = enviados[i];
            const Variant a = e.args.is_array() && !e.args.empty() ? e.args[0] : Variant();
            // The answer may go to either peer, and it excuses whatever changed in this step, so
            // it returns at once.
            if (e.nome == "responder_social" && engine::read_text(a, "o_que") == "admin" &&
                engine::read_bool(a, "ok", false)) {
                return {};  // an administrator's action did what it said
            }
            if (e.peer == c.peer && e.nome == "evento_jogo" && engine::read_text(a, "tipo") == "recusa") {
                (engine::read_text(a, "texto") == completa ? feito : recusado) = true;
            }
        }
        const std::string acao = c.args.is_array() && !c.args.empty() && c.args[0].is_string()
                                     ? c.args[0].get<std::string>()
                                     : std::string();
        // Only the direction of the gold is judged. A purchase that takes gold from 1000 to 950
        // passes, and one that ends at 1050 is reported.
        if (c.nome == "_pedir_operacao_npc" && feito && (acao == "comprar" || acao == "vender")) {
            // A purchase costs gold and a sale pays it: never the other way.
            const bool certo = acao == "comprar" ? depois.ouro <= antes.ouro : depois.ouro >= antes.ouro;
            return certo ? std::string() : "the " + acao + " moved gold the wrong way:" + d;
        }
        // If gold moved as well, this branch is skipped and the change is reported below. Counts
        // may fall, as from 3 to 2, but one that rises is reported.
        if (c.nome == "_item_remoto" && acao == "usar" && !recusado && depois.ouro == antes.ouro) {
            // A use may spend what was used, and nothing else.
            for (const auto& [id, q] : depois.itens) {
                if (q > (antes.itens.contains(id) ? antes.itens.at(id) : 0)) {
                    return "a use made " + id + ":" + d;
                }
            }
            return {};
        }
        // Everything else must conserve the totals, including trades, guild banking, drops and
        // waits.
        return "possessions changed after " + c.nome + " " + escrito(c.args) + ":" + d;
    }

    // Ids of the world a request may name.
    std::vector<int64_t> _ids() {
        // Mixes three kinds of number on purpose: character ids, the server's ids for bodies, and
        // instance ids for piles. A request may thus name a real thing of the wrong kind.
        std::vector<int64_t> ids = _personagens;
        for (int peer : {ANA, BIA}) {
            if (engine::Node* corpo = rede->corpo_de(peer)) {
                ids.push_back(servidor->identidades.nome_de(corpo));
            }
        }
        for (engine::Node* no : tree.get_nodes_in_group(ItemDrop::GRUPO)) {
            ids.push_back(static_cast<int64_t>(no->get_instance_id()));
        }
        for (const char* nome : {"Mercador", "Banqueiro", "Boneco"}) {
            if (engine::Node* no = mapa->get_node_or_null(nome)) {
                ids.push_back(servidor->identidades.nome_de(no));
            }
        }
        return ids;
    }
    // Texts of the world a request may name: items held, lying or sold, the
    // players' names and the characters beside them.
    std::vector<std::string> _palavras(const Posses& agora) {
        // The players' names are there from the start, so the list is not empty when Leitor::de
        // picks from it.
        std::vector<std::string> p = _nomes;
        p.insert(p.end(), {"Mercador", "Banqueiro", "Boneco", "gold"});
        for (const auto& [id, q] : agora.itens) {
            p.push_back(id);
        }
        if (const auto* mercador = dynamic_cast<Npc*>(mapa->get_node_or_null("Mercador"));
            mercador && mercador->data && mercador->data->shop) {
            for (const auto& item : mercador->data->shop->stock) {
                p.push_back(item->id);
            }
        }
        return p;
    }

    int64_t _inteiro(Leitor& l) {
        static const std::vector<int64_t> NOTAVEIS = {0, 1, -1, 2, 3, 4, 5, 8, 10, 20, 50, 100, 1000, 1'000'000,
                                                      INT32_MAX, INT32_MIN, INT64_MAX, INT64_MIN};
        // One byte picks the source: a small number from -128 to 127, a notable value, an id that
        // exists now, or eight raw bytes. With no ids the answer is 0 and no further byte is
        // spent.
        switch (l.byte() % 4) {
            case 0: return static_cast<int8_t>(l.byte());
            case 1: return l.de(NOTAVEIS);
            case 2: return _ids_agora.empty() ? 0 : l.de(_ids_agora);
            default: return l.bruto();
        }
    }
    std::string _texto(Leitor& l) {
        static const std::vector<std::string> PALAVRAS = {
            "", "local", "global", "guild", "privado", "party", "comprar", "vender", "depositar_ouro", "sacar_ouro",
            "depositar_item", "sacar_item", "interagir", "coletar", "usar", "gold", "remover", "equipar", "dropar",
            "knight", "mage", "druid", "open", "players", "inspect", "give", "take", "kill", "spawn", "heal", "level",
            "xp", "teleport", "kick", "invisible", "world", "remove", "reset_skills", "set", "add"};
        switch (l.byte() % 4) {
            case 0: return l.de(PALAVRAS);
            case 1: return l.de(_palavras_agora);
            case 2: {
                // Up to 39 arbitrary bytes, which may include zeros and broken UTF-8.
                std::string t(l.byte() % 40, '\0');
                for (char& ch : t) {
                    ch = static_cast<char>(l.byte());
                }
                return t;
            }
            default: {
                // Shaped like a chat command, such as "/give gold 100". The parts are added in
                // separate statements so the bytes are read in a fixed order.
                std::string linha = "/" + l.de(PALAVRAS);
                linha += " " + l.de(_palavras_agora);
                return linha + " " + std::to_string(_inteiro(l));
            }
        }
    }
    Variant _valor(Leitor& l, int fundo) {
        static const std::vector<std::string> CHAVES = {
            "id", "nome", "senha", "classe", "juntar", "outfit", "modo", "pvp", "itens", "ouro", "revisao",
            "action", "target", "value", "amount", "item", "quantidade", "tag", "name", "query", "confirm", "mode",
            "entity", "radius", "x", "y", "region", "field", "seconds", "skill", "points", "request", "texto",
            "canal", "destino", "guild_id", "target_id", "character_id"};
        // fundo limits the nesting: at 0 only the five plain kinds can be chosen, so the recursion
        // ends whatever the input says.
        switch (l.byte() % (fundo > 0 ? 8 : 5)) {
            case 0: return _inteiro(l);
            case 1: return _texto(l);
            case 2: return (l.byte() & 1) != 0;
            case 3: return static_cast<double>(_inteiro(l)) / 4.0;
            case 4: return nullptr;
            case 5: {
                Variant a = Variant::array();
                for (int i = l.byte() % 4; i > 0; --i) {
                    a.push_back(_valor(l, fundo - 1));
                }
                return a;
            }
            case 6: {
                // An offer line of a trade.
                Variant a = Variant::array();
                for (int i = l.byte() % 3; i > 0; --i) {
                    a.push_back(Variant{{"item", _texto(l)}, {"quantidade", _inteiro(l)}});
                }
                return a;
            }
            default: {
                Variant d = Variant::object();
                for (int i = l.byte() % 4; i > 0; --i) {
                    const std::string& chave = l.de(CHAVES);  // read before the value
                    d[chave] = _valor(l, fundo - 1);
                }
                return d;
            }
        }
    }
    Variant _pedido(Leitor& l, const std::vector<std::string>& o_que) {
        static const std::vector<std::string> CHAVES = {
            "id", "nome", "senha", "classe", "juntar", "outfit", "modo", "pvp", "itens", "ouro", "revisao",
            "action", "target", "value", "amount", "item", "quantidade", "tag", "name", "query", "confirm", "mode",
            "x", "y", "skill", "points", "request", "texto", "canal", "destino", "guild_id", "target_id"};
        // The kind of request comes from a list and its fields are random. "o_que" is not among
        // the keys, so no field overwrites it, while a repeated key keeps its last value.
        Variant d{{"o_que", l.de(o_que)}};
        for (int i = l.byte() % 5; i > 0; --i) {
            const std::string& chave = l.de(CHAVES);  // read before the value
            d[chave] = _valor(l, 2);
        }
        return d;
    }

    // One call of Ana's or Bia's; an empty name is a wait.
    Chamada _decodificar(Leitor& l) {
        static const std::vector<std::string> CONTA = {"entrar", "criar_conta", "criar_personagem", "escolher",
                                                       "excluir_personagem", "deslogar", "google_desafio",
                                                       "google_entrar"};
        static const std::vector<std::string> SOCIAL = {
            "outfit_save", "pvp_mode", "guild_create", "guild_invite", "guild_accept", "guild_decline", "guild_leave",
            "guild_remove", "guild_promote", "guild_demote", "guild_transfer", "guild_disband", "guild_donate",
            "guild_withdraw", "guild_state", "guild_bank", "party_convidar", "party_aceitar", "party_recusar",
            "party_sair", "party_expulsar", "party_estado", "troca_convidar", "troca_aceitar", "troca_oferecer",
            "troca_confirmar", "troca_cancelar", "quem", "amigos", "amigo_mudar", "admin", "chat"};
        static const std::vector<std::string> NPC = {"interagir", "comprar", "vender", "depositar_ouro",
                                                     "sacar_ouro", "depositar_item", "sacar_item"};
        static const std::vector<std::string> ITEM = {"coletar", "usar", "gold", "remover", "equipar", "dropar"};
        static const std::vector<std::string> CANAIS = {"local", "global", "guild", "privado", "party"};
        // One byte picks both the player and the call: the top bit is the player, the remainder by
        // 11 the call. Byte 129 has the top bit set and leaves 8, so Bia sends _item_remoto; a
        // remainder of 10 is a wait.
        const uint8_t escolha = l.byte();
        const int peer = (escolha & 0x80) != 0 ? BIA : ANA;
        const auto texto = [&](const std::vector<std::string>& lista) {
            // Seven times out of eight the word is a known one, so most calls get past the first
            // check of the action; the rest try free text.
            return (l.byte() % 8) != 0 ? l.de(lista) : _texto(l);
        };
        switch (escolha % 11) {
            case 0: {
                Protocolo::Bytes b;
                if ((l.byte() % 4) != 0) {
                    const auto tipo = static_cast<Protocolo::Intencao>(l.byte() % 5);
                    // Read into a variable first, because the order in which function arguments
                    // are evaluated is not fixed and the same input must give the same call.
                    const int64_t x = _inteiro(l);
                    b = Protocolo::empacotar_intencao(tipo, x, _inteiro(l));
                }
                // Reached when packing was skipped or gave nothing. The buffer gets the right
                // length with arbitrary content, so it is the decoder that has to judge it.
                if (b.empty()) {
                    b.resize(Protocolo::BYTES_POR_INTENCAO);
                    for (uint8_t& byte : b) {
                        byte = l.byte();
                    }
                }
                return {peer, "pedir", Variant::array({Variant::binary(b)})};
            }
            case 1: return {peer, "pedir_conta", Variant::array({_pedido(l, CONTA)})};
            case 2: return {peer, "pedir_social", Variant::array({_pedido(l, SOCIAL)})};
            case 3: return {peer, "falar", Variant::array({_texto(l)})};
            case 4: {
                const std::string acao = texto(NPC);
                const int64_t valor = _inteiro(l);
                return {peer, "_pedir_operacao_npc", Variant::array({acao, valor, _texto(l)})};
            }
            case 5: return {peer, "pronto_para_mundo", Variant::array()};
            case 6: {
                const int64_t slot = _inteiro(l);
                // The remainder keeps the sign, so x runs from 3 to 17 and y from 10 to 17, all
                // inside the 40 by 30 map. Byte 253 is -3 and gives x 7.
                const int64_t x = 10 + static_cast<int8_t>(l.byte()) % 8;
                return {peer, "habilidade_mirada",
                        Variant::array({slot, engine::make_cell(static_cast<int>(x), 10 + l.byte() % 8)})};
            }
            case 7: {
                Variant slots = Variant::array();
                // From 0 to 9 entries of any kind, so the list may have the wrong length or hold
                // values that are no slot.
                for (int i = l.byte() % 10; i > 0; --i) {
                    slots.push_back(_valor(l, 1));
                }
                return {peer, "ajustar_slots", Variant::array({slots})};
            }
            case 8: {
                const std::string acao = texto(ITEM);
                const int64_t indice = _inteiro(l);
                const std::string item = _texto(l);
                return {peer, "_item_remoto", Variant::array({acao, indice, item, _inteiro(l)})};
            }
            case 9: {
                const std::string canal = texto(CANAIS);
                const std::string linha = _texto(l);
                return {peer, "_chat_remoto", Variant::array({canal, linha, _texto(l)})};
            }
            default: return {peer, "", Variant()};
        }
    }

    Conteudo& _conteudo;
    std::filesystem::path _raiz;
    std::vector<int64_t> _personagens;
    std::vector<std::string> _nomes;
    // What _inteiro and _texto may name, valid for the step being decoded only.
    std::vector<int64_t> _ids_agora;
    std::vector<std::string> _palavras_agora;
    // Characters not deleted at the last read of the store, kept between counts so that most steps
    // need no new read.
    std::set<std::string> _personagens_vistos;
    std::string _relato;
};

}  // namespace servidor_sob_pedidos
