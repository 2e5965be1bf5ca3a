/*
 * Keeps local bodies in step with what the server reports, without running their own logic. Frames
 * pass through aplicar_quadro, which creates, moves and removes bodies by network id; slower
 * details are stored by id with a revision and applied to a body once per revision, whichever of
 * the two arrives first. The player given to espelhar is updated in place and is not among the
 * mirrored bodies. Ground items follow a complete list, and events replay attacks, spells and
 * speech on bodies already known. espelhar has to run before frames arrive, since it connects the
 * signals and starts _process.
 */
#include "src/rede/cliente/espelho.hpp"

#include <algorithm>
#include <optional>
#include <span>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/text_format.hpp"
#include "engine/render/node2d.hpp"
#include "engine/world2d/area_2d.hpp"
#include "engine/world2d/camera_2d.hpp"
#include "engine/world2d/collision_object_2d.hpp"
#include "engine/world2d/scene_registry.hpp"
#include "src/combat/ground_effect.hpp"
#include "src/combat/ground_projectile.hpp"
#include "src/combat/projectile.hpp"
#include "src/core/attack_data.hpp"
#include "src/core/character_class.hpp"
#include "src/core/definitions.hpp"
#include "src/core/grid.hpp"
#include "src/core/item_registry.hpp"
#include "src/core/papel.hpp"
#include "src/core/spell_data.hpp"
#include "src/entities/components/bank_component.hpp"
#include "src/entities/components/character_visual.hpp"
#include "src/entities/components/combat_component.hpp"
#include "src/entities/components/componente_de.hpp"
#include "src/entities/components/equipment_component.hpp"
#include "src/entities/components/interaction_component.hpp"
#include "src/entities/components/inventory_component.hpp"
#include "src/entities/components/loadout_component.hpp"
#include "src/entities/components/movement_component.hpp"
#include "src/entities/components/player_input.hpp"
#include "src/entities/components/skills_component.hpp"
#include "src/entities/components/spell_component.hpp"
#include "src/entities/components/stance_component.hpp"
#include "src/entities/components/stats_component.hpp"
#include "src/entities/monster/monster.hpp"
#include "src/entities/monster/monster_ai.hpp"
#include "src/entities/npc/npc.hpp"
#include "src/entities/player/player.hpp"
#include "src/event_bus/event_bus.hpp"
#include "src/parties/parties.hpp"
#include "src/rede/catalogo.hpp"
#include "src/rede/protocolo.hpp"
#include "src/rede/rede.hpp"
#include "src/scene_director/scene_director.hpp"
#include "src/time_of_day/time_of_day.hpp"
#include "src/ui/hud/fala_personagem.hpp"
#include "src/ui/ui_locale.hpp"
#include "src/world/game_map/game_map.hpp"
#include "src/world/items/item_drop.hpp"

using engine::Node;
using engine::Variant;

namespace {

constexpr int64_t MENOR_SPEED = 1;
constexpr int64_t MAIOR_SPEED = 100000;
// The order matches the slots membros_de fills for monsters and players, where a null marks a
// member that kind of body lacks.
constexpr const char* MEMBROS_DESARMADOS[] = {"ai", "input", "combat", "stats", "spells", "interaction"};

// Monsters and players expose the component directly; other bodies are searched for it. The result
// may be null, so callers check it.
MovementComponent* movimento_de(Node* corpo) {
    if (auto* m = dynamic_cast<Monster*>(corpo)) {
        return m->movement;
    }
    if (auto* p = dynamic_cast<Player*>(corpo)) {
        return p->movement();
    }
    return componente_de<MovementComponent>(corpo);
}

StatsComponent* ficha_de(Node* corpo) {
    if (auto* m = dynamic_cast<Monster*>(corpo)) {
        return m->stats;
    }
    if (auto* p = dynamic_cast<Player*>(corpo)) {
        return p->stats();
    }
    return componente_de<StatsComponent>(corpo);
}

CharacterVisual* visual_de(Node* corpo) {
    if (auto* m = dynamic_cast<Monster*>(corpo)) {
        return m->visual;
    }
    if (auto* p = dynamic_cast<Player*>(corpo)) {
        return p->visual();
    }
    return componente_de<CharacterVisual>(corpo);
}

// The members a body's own logic runs in, by the names the bodies give them.
std::vector<Node*> membros_de(Node* corpo) {
    std::vector<Node*> membros;
    if (auto* m = dynamic_cast<Monster*>(corpo)) {
        membros = {m->ai, nullptr, m->combat, m->stats, nullptr, nullptr};
    } else if (auto* p = dynamic_cast<Player*>(corpo)) {
        membros = {nullptr, p->input(), p->combat(), p->stats(), p->spells(), p->interaction()};
    } else {
        for (const char* nome : MEMBROS_DESARMADOS) {
            membros.push_back(corpo->get_node_or_null(nome));
        }
    }
    return membros;
}

engine::Vector2i celula_de(const Variant& v) {
    return {static_cast<int>(engine::read_int(v, "x")), static_cast<int>(engine::read_int(v, "y"))};
}

// A number outside DOWN..RIGHT would be no valid enumerator, so it falls back to DOWN before the
// cast.
Direction::Facing rumo_de(int64_t valor) {
    return valor >= Direction::DOWN && valor <= Direction::RIGHT ? static_cast<Direction::Facing>(valor)
                                                                  : Direction::DOWN;
}

// The mode is read out of the snapshot (0 when absent) and the skull refreshed last, so that it
// sees both new values.
void aplicar_pvp(Player& p, const Variant& snapshot) {
    p.pvp().replica = snapshot;
    p.pvp().mode = static_cast<int>(engine::read_int(snapshot, "mode", 0));
    p.atualizar_skull();
}

// Replaces a component from its save dictionary only when it holds something else.
template <class Componente>
void repor(Componente* c, const Variant& posses, std::string_view chave) {
    // A missing key leaves the component untouched. The comparison matters because the own state
    // arrives repeatedly, and loading equal contents each time would rebuild the component for
    // nothing.
    const Variant* novo = engine::field(posses, chave);
    if (c && novo && *novo != c->to_save()) {
        c->from_save(*novo);
    }
}

// The spell of this id among those the body's class offers; none when it offers no such spell.
std::shared_ptr<const SpellData> magia_oferecida(Player& p, const std::string& id) {
    // Looking only among the class's own pieces means an id from the network cannot bring in a
    // spell this body does not offer.
    LoadoutComponent* lo = p.loadout();
    if (!lo) {
        return nullptr;
    }
    for (const LoadoutComponent::Peca& peca : lo->disponiveis()) {
        if (auto s = std::dynamic_pointer_cast<const SpellData>(peca); s && s->id == id) {
            return s;
        }
    }
    return nullptr;
}

}  // namespace

Espelho::Espelho() : engine::Node(NOME) {
    // Nothing to age or request until espelhar names a player; it turns processing on.
    set_process(false);
}

Espelho::~Espelho() = default;

// Gives the network id stored by _criar or aplicar_quedas. Zero means no network id, and the rest
// of the class treats 0 the same way.
int64_t Espelho::nome_de(const Node* quem) {
    if (!quem || !engine::is_instance_valid(quem)) {
        return 0;
    }
    return engine::as_int(quem->get_meta(NOME_DE_REDE)).value_or(0);
}

void Espelho::espelhar(Player* eu, std::string cena_do_jogador) {
    _eu = eu;
    _cena_do_jogador = std::move(cena_do_jogador);
    // Revision 0 means "nothing applied yet", so details already stored for this id are applied in
    // full to the newly given player.
    _revisao_do_eu = 0;
    _esperando = true;
    // Zero makes the first world request go out on the next client frame instead of after a full
    // interval.
    _ate_pedir = 0.0;
    _esperado = 0.0;
    Rede* rede = Rede::de(*this);
    // espelhar may be called again with another player. The signals are connected only once, since
    // a second connection would apply each frame twice.
    if (rede && !_ligado) {
        _ligado = true;
        rede->quadro_recebido.connect(
            [this](int64_t, const Variant& entidades, const Variant& sumiram) { aplicar_quadro(entidades, sumiram); },
            this);
        rede->detalhes_recebidos.connect(
            [this](const Variant& entidades, const Variant& proprio) { aplicar_detalhes(entidades, proprio); }, this);
        rede->evento_recebido.connect([this](const Variant& evento) { aplicar_evento(evento); }, this);
    }
    set_process(true);
}

Node* Espelho::corpo_de(int64_t id) const {
    auto it = _corpos.find(id);
    return it == _corpos.end() ? nullptr : it->second.corpo.get();
}

ItemDrop* Espelho::queda_de(int64_t id) const {
    auto it = _quedas.find(id);
    return it == _quedas.end() ? nullptr : it->second.get();
}

Player* Espelho::_local() const {
    return _eu.get();
}

Node* Espelho::_mapa() const {
    SceneDirector* diretor = SceneDirector::de(*this);
    return diretor ? diretor->current_map() : nullptr;
}

// Frame callback.

void Espelho::_process(double delta) {
    // Until the own player's record arrives, the request is repeated every PEDIR_MUNDO_A_CADA
    // seconds; _esperado only measures the wait for the log.
    if (_esperando && Papel::atual() == Papel::Qual::CLIENTE) {
        _esperado += delta;
        _ate_pedir -= delta;
        if (_ate_pedir <= 0.0) {
            _ate_pedir = PEDIR_MUNDO_A_CADA;
            _pedir_mundo();
        }
    }
    // The silent ids are collected first and removed after the loop, because _remover erases from
    // _corpos and would invalidate the iteration.
    std::vector<int64_t> calados;
    for (auto& [id, e] : _corpos) {
        // Only a frame record sets this back to zero; details for the same id do not keep a body
        // alive.
        e.calado += delta;
        if (e.calado >= SILENCIO_ATE_SUMIR) {
            calados.push_back(id);
        }
    }
    // Details of an id that never got a body would otherwise stay for the
    // whole session: the server stopped naming it, so they go as a silent
    // body would.
    const int64_t meu = [this] {
        Rede* rede = Rede::de(*this);
        return rede ? rede->meu_id : 0;
    }();
    for (auto it = _detalhes.begin(); it != _detalhes.end();) {
        // The own id is exempt because the local player has no entry in _corpos and its details
        // would otherwise age out. Details with a body leave together with it in _remover.
        if (it->first == meu || _corpos.count(it->first)) {
            ++it;
            continue;
        }
        it->second.calado += delta;
        it = it->second.calado >= SILENCIO_ATE_SUMIR ? _detalhes.erase(it) : std::next(it);
    }
    for (int64_t id : calados) {
        _remover(id);
    }
}

void Espelho::_pedir_mundo() {
    Rede* rede = Rede::de(*this);
    // Without an id from the server or an open transport the request is skipped; _process tries
    // again at the next interval.
    if (!rede || rede->meu_id <= 0 || !rede->transporte_aberto()) {
        return;
    }
    engine::Log::info(PEDINDO_O_MUNDO);
    rede->confirmar_mundo_pronto();
}

// Frames.

void Espelho::aplicar_quadro(const Variant& entidades, const Variant& sumiram) {
    Rede* rede = Rede::de(*this);
    const int64_t meu = rede ? rede->meu_id : 0;
    if (entidades.is_array()) {
        for (const Variant& r : entidades) {
            _aplicar_registro(r);
            // The wait ends only with a record of the own id. Records of other bodies are applied
            // meanwhile but do not count as being in the world.
            if (_esperando && meu > 0 && engine::read_int(r, "id") == meu) {
                _esperando = false;
                engine::Log::info(engine::format_printf("World sync: authoritative player received after %.1fs",
                                                        {Variant(_esperado)}));
            }
        }
    }
    // Departures come after the records, so an id present in both lists ends up removed. An entry
    // that is not an integer becomes 0, which no body uses.
    if (sumiram.is_array()) {
        for (const Variant& id : sumiram) {
            _remover(engine::as_int(id).value_or(0));
        }
    }
}

// Applies one record: position first, then life, then stored details whose revision this body has
// not had yet.
void Espelho::_aplicar_registro(const Variant& registro) {
    const int64_t id = engine::read_int(registro, "id");
    if (id == 0) {
        return;
    }
    Rede* rede = Rede::de(*this);
    // The own id never gets a mirrored body, even while no local player is set; otherwise the
    // player would see a double.
    if (rede && rede->meu_id > 0 && id == rede->meu_id) {
        if (Player* eu = _local()) {
            _posicionar(*eu, registro);
            _vestir(*eu, registro);
            _dar_detalhes(id, *eu, _revisao_do_eu);
        }
        return;
    }
    Node* corpo = corpo_de(id);
    if (corpo) {
        _corpos[id].calado = 0.0;
    } else {
        corpo = _criar(id, engine::read_int(registro, "especie", Catalogo::NENHUMA));
        if (!corpo) {
            return;
        }
        // The 0 revision makes details that arrived before the body be applied just below, as a
        // first sighting.
        _corpos[id] = Espelhado{corpo, 0.0, 0};
    }
    _posicionar(*corpo, registro);
    _vestir(*corpo, registro);
    _dar_detalhes(id, *corpo, _corpos[id].revisao);
}

// Builds a body for a species, or returns null. Up to add_child the unique_ptr owns the node, so
// each early return frees it, and the next record for the id tries again.
Node* Espelho::_criar(int64_t id, int64_t especie) {
    const std::string_view caminho = Catalogo::caminho_de(especie);
    engine::SceneTree* tree = get_tree();
    if (caminho.empty() || !tree) {
        return nullptr;
    }
    const engine::SceneRegistry& cenas = tree->scene_registry();
    const bool classe = Catalogo::e_classe(especie);
    // A class species uses the player's scene; other species share one monster scene and are told
    // apart by the "data" path set below.
    const std::string_view cena = classe ? std::string_view(_cena_do_jogador) : CENA_DO_MONSTRO;
    if (cena.empty() || !cenas.has_scene(cena)) {
        return nullptr;
    }
    std::unique_ptr<Node> feito = cenas.instantiate(cena);
    if (!feito) {
        return nullptr;
    }
    auto* jogador = dynamic_cast<Player*>(feito.get());
    if (classe && !jogador) {
        return nullptr;
    }
    if (!classe && !feito->set_property("data", Variant(std::string(caminho)))) {
        return nullptr;
    }
    feito->set_name(std::string(NOME) + std::to_string(id));
    // This is what nome_de reads to get from a node back to its network id.
    feito->set_meta(NOME_DE_REDE, id);
    if (jogador) {
        // Set while the body is still outside the tree, so it never enters as the locally
        // controlled player.
        jogador->definir_controle_local(false);
    }
    Node* corpo = add_child(std::move(feito));
    if (jogador) {
        jogador->apply_class(
            Definitions::of(*tree).loader().load_as<CharacterClass>(std::string(caminho), corpo->get_name()));
        // Hidden until _aplicar_detalhes_em succeeds in setting an outfit, so the body does not
        // show the scene's default look meanwhile.
        if (auto* sprite = jogador->get_node_as<engine::Node2D>("Sprite")) {
            sprite->set_visible(false);
        }
    }
    if (MovementComponent* mv = movimento_de(corpo)) {
        mv->usar_mapa(_mapa());
    }
    // Comes last, so anything switched on while the body entered the tree or took its class is
    // switched off as well.
    _desarmar(*corpo);
    return corpo;
}

// Stops the body deciding for itself. Movement and visual are not among the members disarmed, so
// the body can still be moved and drawn from the records.
void Espelho::_desarmar(Node& corpo) {
    corpo.set_process(false);
    corpo.set_physics_process(false);
    if (auto* colisor = dynamic_cast<engine::CollisionObject2D*>(&corpo)) {
        // With no layer and no mask the body neither blocks others nor collides with them; its
        // position belongs to the server.
        colisor->set_collision_layer(0);
        colisor->set_collision_mask(0);
    }
    for (Node* membro : membros_de(&corpo)) {
        if (membro) {
            membro->set_process(false);
            membro->set_physics_process(false);
            // A sensor looks over every body and area of its tree each
            // physics tick whatever its own callbacks: the interaction
            // sensor of a mirrored body would keep doing it for nothing,
            // once per body in view.
            if (auto* sensor = dynamic_cast<engine::Area2D*>(membro)) {
                sensor->set_monitoring(false);
            }
        }
    }
    if (auto* p = dynamic_cast<Player*>(&corpo)) {
        if (engine::Camera2D* camera = p->camera()) {
            camera->set_process(false);
        }
    }
}

void Espelho::_posicionar(Node& corpo, const Variant& registro) {
    const engine::Vector2i casa = celula_de(engine::read_dict(registro, "casa"));
    MovementComponent* mv = movimento_de(&corpo);
    if (!mv) {
        // Without a movement component there is nothing to step with, so the body is set straight
        // onto the centre of its tile.
        if (auto* n2d = dynamic_cast<engine::Node2D*>(&corpo)) {
            n2d->set_global_position(Grid::centro_de(casa));
        }
        return;
    }
    // Reconciled first, then turned to the server's facing, and only then drawn, because
    // update_visual needs the new facing and whether a step is now under way.
    mv->reconciliar_da_rede(casa);
    mv->facing = rumo_de(engine::read_int(registro, "rumo"));
    if (CharacterVisual* v = visual_de(&corpo)) {
        v->update_visual(mv->facing, mv->is_moving());
    }
}

void Espelho::_vestir(Node& corpo, const Variant& registro) {
    if (StatsComponent* s = ficha_de(&corpo)) {
        // Fields absent from the record fall back to the current values, so a partial record does
        // not reset life.
        s->espelhar_vida(engine::read_int(registro, "vida", s->health),
                         engine::read_int(registro, "vida_max", s->max_health()));
    }
    // Death is one bit of the flags. A monster gets it through its own method, while other bodies
    // are simply hidden, and shown again once the bit clears.
    const bool vivo = (engine::read_int(registro, "bandeiras") & Protocolo::E_MORTO) == 0;
    if (auto* m = dynamic_cast<Monster*>(&corpo)) {
        m->espelhar_vida(vivo);
    } else if (auto* n2d = dynamic_cast<engine::Node2D*>(&corpo)) {
        n2d->set_visible(vivo);
    }
}

// Details and own state.

void Espelho::_dar_detalhes(int64_t id, Node& corpo, uint64_t& revisao) {
    auto it = _detalhes.find(id);
    // Records come up to twenty times a second; details change far less
    // often, so the same details are applied once.
    if (it == _detalhes.end() || it->second.revisao == revisao) {
        return;
    }
    // A caller's revision of 0 marks the first sighting. With details at revision 7, a body at 0
    // takes them as first time and stores 7; the next record finds 7 == 7 and returns; revision 9
    // is applied as an ordinary change.
    const bool primeira_vez = revisao == 0;
    revisao = it->second.revisao;
    _aplicar_detalhes_em(corpo, it->second.dados, primeira_vez);
}

// Takes the own state and the details of other entities. Each field is optional, and an absent one
// leaves its target as it was.
void Espelho::aplicar_detalhes(const Variant& entidades, const Variant& proprio) {
    Player* eu = _local();
    StatsComponent* ficha = eu ? eu->stats() : nullptr;
    if (const Variant* v = engine::field(proprio, "speed"); v && ficha) {
        // Keeps the speed within 1..100000: 0 or a value that is not an integer becomes 1, and
        // 250000 becomes 100000.
        ficha->replicated_speed = std::clamp<int64_t>(engine::as_int(*v).value_or(MENOR_SPEED), MENOR_SPEED,
                                                      MAIOR_SPEED);
    }
    if (const Variant* v = engine::field(proprio, "pvp"); v && eu) {
        aplicar_pvp(*eu, *v);
    }
    if (const Variant* v = engine::field(proprio, "hora_mundo")) {
        TimeOfDay* relogio = TimeOfDay::de(*this);
        if (const std::optional<double> hora = engine::as_real(*v); relogio && hora) {
            relogio->sincronizar(*hora);
        }
    }
    if (const Variant* v = engine::field(proprio, "party")) {
        if (Parties* grupos = Parties::de(*this)) {
            grupos->receber(*v);
        }
    }
    if (const Variant* v = engine::field(proprio, "drops")) {
        // An absent field leaves the ground items alone, while an empty list removes them.
        aplicar_quedas(*v);
    }
    Rede* rede = Rede::de(*this);
    const int64_t meu = rede ? rede->meu_id : 0;
    if (entidades.is_array()) {
        for (const Variant& d : entidades) {
            const int64_t id = engine::read_int(d, "id");
            if (id == 0) {
                continue;
            }
            Detalhes& guardados = _detalhes[id];
            // Any mention counts as a sign of life, even when the contents are unchanged.
            guardados.calado = 0.0;
            // Equal data keeps its revision, so the bodies that already took it skip it. Changed
            // data takes the next number of a counter shared by all ids.
            if (guardados.revisao == 0 || guardados.dados != d) {
                guardados.dados = d;
                guardados.revisao = ++_ultima_revisao;
            }
            if (meu > 0 && id == meu) {
                if (eu) {
                    _dar_detalhes(id, *eu, _revisao_do_eu);
                }
            } else if (Node* corpo = corpo_de(id)) {
                _dar_detalhes(id, *corpo, _corpos[id].revisao);
            }
        }
    }
    // Runs after the entity loop, so the player's name, level and outfit are in place before the
    // own possessions and slots are loaded.
    if (eu) {
        _aplicar_proprio(proprio);
    }
}

void Espelho::_aplicar_detalhes_em(Node& corpo, const Variant& detalhes, bool primeira_vez) {
    auto* p = dynamic_cast<Player*>(&corpo);
    if (const Variant* roupa = engine::field(detalhes, "outfit"); p && roupa && roupa->is_object()) {
        // The sprite hidden by _criar is shown only once an outfit was accepted.
        if (p->set_outfit(*roupa)) {
            if (auto* sprite = p->get_node_as<engine::Node2D>("Sprite")) {
                sprite->set_visible(true);
            }
        }
    }
    const Variant* passo_dado = engine::field(detalhes, "passo");
    if (const std::optional<double> passo = passo_dado ? engine::as_real(*passo_dado) : std::nullopt) {
        if (MovementComponent* mv = movimento_de(&corpo)) {
            mv->rede_tempo_do_passo = *passo;
        }
    }
    // The step time above applies to monsters too; everything from here on exists only for
    // players.
    if (!p) {
        return;
    }
    // The local player's snapshot comes with the own state in aplicar_detalhes, so the public one
    // must not overwrite it.
    if (const Variant* pvp = engine::field(detalhes, "pvp"); pvp && p != _local()) {
        aplicar_pvp(*p, *pvp);
    }
    const Variant* nome = engine::field(detalhes, "nome");
    // Without a name the rest is left alone: guild tag, level and name plate change only together
    // with it.
    if (!nome) {
        return;
    }
    p->set_display_name(engine::as_text(*nome).value_or(""));
    p->guild_tag = engine::read_text(detalhes, "guild_tag", "");
    if (StatsComponent* s = p->stats()) {
        const int64_t nivel = engine::read_int(detalhes, "level", s->level);
        if (nivel != s->level) {
            // A body seen for the first time is not levelling up: its level
            // is only news to this client.
            s->espelhar_level(nivel, p->character_class_data.get(), !primeira_vez);
        }
    }
    // Redrawn last, when name, guild tag and level are all set.
    p->_atualizar_placa();
}

void Espelho::_aplicar_proprio(const Variant& proprio) {
    Player* eu = _local();
    if (!eu) {
        return;
    }
    eu->definir_rede_pronto(true);
    eu->definir_espera_de_pocao(engine::read_real(proprio, "pocao_espera", eu->consumable_wait()),
                                engine::read_real(proprio, "pocao_intervalo", eu->consumable_last()));
    if (const Variant* posses = engine::field(proprio, "posses"); posses && posses->is_object()) {
        // Each possession is compared and replaced on its own, so a change in the inventory does
        // not reload the bank.
        repor(eu->bank(), *posses, "banco");
        repor(eu->equipment(), *posses, "equipamento");
        repor(eu->inventory(), *posses, "inventario");
        repor(eu->skills(), *posses, "pericias");
    }
    if (StatsComponent* s = eu->stats()) {
        s->espelhar_mana_e_experiencia(engine::read_int(proprio, "mana", s->mana),
                                       engine::read_int(proprio, "mana_max", s->max_mana()),
                                       engine::read_int(proprio, "xp", s->experience));
    }
    if (const Variant* slots = engine::field(proprio, "slots")) {
        // The slots are reloaded only when they differ from what the loadout would save, since
        // this runs with each batch of details.
        if (LoadoutComponent* lo = eu->loadout(); lo && *slots != lo->to_save()) {
            lo->from_save(*slots);
        }
    }
    if (const Variant* esperas = engine::field(proprio, "esperas"); esperas && esperas->is_object()) {
        if (SpellComponent* magias = eu->spells()) {
            // The waits are handed over as a complete new map. Entries that are not numbers are
            // left out instead of becoming a wait of zero.
            std::map<std::string, double> copia;
            for (const auto& [id, resta] : esperas->items()) {
                if (const std::optional<double> s = engine::as_real(resta)) {
                    copia[id] = *s;
                }
            }
            magias->definir_esperas(std::move(copia));
        }
    }
    // Only a real boolean changes the stance; a missing or different value does not switch it off.
    if (const Variant* postura = engine::field(proprio, "postura"); postura && postura->is_boolean()) {
        if (StanceComponent* st = eu->stance()) {
            if (postura->get<bool>()) {
                st->ativar();
            } else {
                st->desativar();
            }
        }
    }
}

// Replica ground items.

void Espelho::aplicar_quedas(const Variant& lista) {
    engine::SceneTree* tree = get_tree();
    Node* mapa = _mapa();
    // Ids confirmed by this list. If the argument is no list at all it stays empty, and the sweep
    // below removes every item.
    std::map<int64_t, bool> presentes;
    if (lista.is_array() && tree) {
        ItemRegistry& itens = Definitions::of(*tree).items();
        for (const Variant& e : lista) {
            const int64_t id = engine::read_int(e, "id");
            std::shared_ptr<const ItemData> item = id == 0 ? nullptr : itens.item(engine::read_text(e, "item"));
            // An id of 0 or an item the registry does not know is skipped, so an existing drop
            // with that id is also swept away.
            if (!item) {
                continue;
            }
            presentes[id] = true;
            ItemDrop* queda = queda_de(id);
            if (!queda) {
                std::unique_ptr<ItemDrop> nova = ItemDrop::fazer(tree->scene_registry());
                if (!nova || !mapa) {
                    continue;  // freed here, unparented
                }
                // Marked before it joins the map, so it is already a replica when it enters the
                // tree.
                nova->replica = true;
                queda = mapa->add_child(std::move(nova));
                // The map owns the node; this table only keeps track of it.
                _quedas[id] = queda;
            }
            queda->set_meta(NOME_DE_REDE, id);
            // Done for new and existing drops alike, so quantity, tile and age follow the latest
            // list.
            queda->setup(item, engine::read_int(e, "quantidade", 1));
            queda->set_global_position(Grid::centro_de(celula_de(engine::read_dict(e, "casa"))));
            queda->set_age(engine::read_real(e, "idade", 0.0));
        }
    }
    for (auto it = _quedas.begin(); it != _quedas.end();) {
        if (presentes.count(it->first)) {
            ++it;
            continue;
        }
        // The drop is a child of the map and may already be gone with it; the entry is erased
        // either way.
        if (ItemDrop* velha = it->second.get()) {
            velha->queue_free();
        }
        it = _quedas.erase(it);
    }
}

// Removal.

void Espelho::_remover(int64_t id) {
    // Out of the tree at once, freed at the end of the frame: a body made
    // again for the same id in this frame takes its name.
    Node* corpo = corpo_de(id);
    engine::SceneTree* tree = get_tree();
    // remove_child hands back ownership, which is passed on to the tree. A body with another
    // parent cannot be taken out this way and is only queued for freeing.
    if (corpo && tree && corpo->get_parent() == this) {
        tree->free_at_end_of_frame(remove_child(corpo));
    } else if (corpo) {
        corpo->queue_free();
    }
    _corpos.erase(id);
    // The details go as well, so a body made again for this id starts from what the server sends
    // afterwards.
    _detalhes.erase(id);
}

void Espelho::limpar() {
    aplicar_quedas(Variant::array());
    // The ids are copied first because _remover erases from the map being walked. The local player
    // and the signal connections are not touched.
    std::vector<int64_t> ids;
    for (const auto& [id, e] : _corpos) {
        ids.push_back(id);
    }
    for (int64_t id : ids) {
        _remover(id);
    }
    _corpos.clear();
}

// Game events.

Node* Espelho::_ator(const Variant& evento, const char* chave) const {
    // Resolves an id in an event to a body: the local player for the own id, a mirrored body for
    // others, null for 0 or an unknown id.
    const int64_t id = engine::read_int(evento, chave);
    if (id == 0) {
        return nullptr;
    }
    Rede* rede = Rede::de(*this);
    if (rede && rede->meu_id > 0 && id == rede->meu_id) {
        return _local();
    }
    return corpo_de(id);
}

void Espelho::aplicar_evento(const Variant& evento) {
    const std::string tipo = engine::read_text(evento, "tipo");
    EventBus* bus = EventBus::de(*this);
    // The event types up to the actor lookup concern no body and return on their own; the later
    // ones need an actor.
    if (tipo == "estado_inicial") {
        const Variant* bytes = engine::field(evento, "quadro");
        if (bytes && bytes->is_binary()) {
            const auto& b = bytes->get_binary();
            const Variant q = Protocolo::desempacotar_quadro(std::span<const uint8_t>(b.data(), b.size()));
            if (!q.empty()) {
                // The packed frame takes the same path as a regular one, so it creates bodies and
                // can end the wait for the own player. An empty result is skipped.
                aplicar_quadro(engine::read_array(q, "entidades"), engine::read_array(q, "sumiram"));
            }
        }
        return;
    }
    if (tipo == "evento_global") {
        const std::string categoria = engine::read_text(evento, "categoria");
        // Only these two categories are passed on; others are dropped.
        if (bus && (categoria == "GLOBAL_EVENT_BLACK_SKULL" || categoria == "GLOBAL_ANNOUNCEMENT")) {
            bus->global_event.emit(evento);
        }
        return;
    }
    if (tipo == "npc") {
        Node* mapa = _mapa();
        const std::string caminho = engine::read_text(evento, "caminho");
        // The path comes from the server, yet it may only name something
        // inside the current map.
        if (!_local() || !mapa || !bus || caminho.empty() || caminho.front() == '/' ||
            caminho.find("..") != std::string::npos) {
            return;
        }
        if (auto* npc = dynamic_cast<Npc*>(mapa->get_node_or_null(caminho))) {
            bus->npc_interacted.emit(npc, _local());
        }
        return;
    }
    if (tipo == "recusa") {
        if (bus) {
            bus->aviso_pedido.emit(UiLocale::event(evento, "texto"));
        }
        return;
    }
    Node* ator = _ator(evento, "id");
    // An event about a body not mirrored here has nothing to be shown on, so it is dropped rather
    // than kept for later.
    if (!ator) {
        return;
    }
    if (tipo == "ataque") {
        Node* alvo = _ator(evento, "alvo");
        if (!alvo) {
            return;
        }
        CombatComponent* combate = nullptr;
        if (auto* p = dynamic_cast<Player*>(ator)) {
            p->_on_attack_performed(alvo, 0);
            combate = p->combat();
        } else if (auto* m = dynamic_cast<Monster*>(ator)) {
            m->_on_attack_performed(alvo, 0);
            combate = m->combat;
        }
        // Only a ranged attack sends a projectile; a melee one ends with the reaction above.
        if (combate && combate->attack && combate->attack->is_ranged()) {
            const AttackData& a = *combate->attack;
            _atirar(a.projectile_scene, *ator, *alvo, a.projectile_speed, a.impact_effect, a.requires_line_of_sight);
        }
        return;
    }
    auto* p = dynamic_cast<Player*>(ator);
    if ((tipo == "magia" || tipo == "flecha") && p) {
        if (tipo == "magia") {
            _magia(*p, evento);
            return;
        }
        const std::shared_ptr<const SpellData> magia = magia_oferecida(*p, engine::read_text(evento, "magia"));
        Node* alvo = _ator(evento, "alvo");
        // An arrow is drawn only if the shooter's class offers the spell, the spell has a
        // projectile and the target is known here.
        if (magia && alvo && magia->tem_projetil()) {
            _atirar(magia->projectile_scene, *ator, *alvo, magia->projectile_speed, magia->impact_effect,
                    magia->requires_line_of_sight);
        }
    }
    if (tipo == "fala" && p) {
        FalaPersonagem::mostrar(*p, engine::read_text(evento, "texto"));
    }
}

// Shows a cast: turn the caster, play the gesture, then the ground effect, either at once or when
// the thrown ball lands.
void Espelho::_magia(Node& ator, const Variant& evento) {
    auto* p = dynamic_cast<Player*>(&ator);
    SpellComponent* magias = p ? p->spells() : nullptr;
    const std::shared_ptr<const SpellData> magia =
        magias ? magia_oferecida(*p, engine::read_text(evento, "magia")) : nullptr;
    if (!magia) {
        return;
    }
    // A spell without a centre in the event is centred on the caster's logical tile.
    const engine::Vector2i centro = engine::has_field(evento, "centro")
                                        ? celula_de(engine::read_dict(evento, "centro"))
                                        : Grid::celula_logica_de(&ator);
    if (CharacterVisual* v = p->visual()) {
        // The difference of the two positions points from the caster to the centre, for example
        // right and down for a centre in that direction.
        v->face_towards(Grid::centro_de(centro) - Grid::posicao_visual_de(&ator));
    }
    magias->gesto(*magia);
    // May run long after this method returns. It shares ownership of the spell, but holds the
    // caster's component weakly, because the body can be removed while the ball is still flying;
    // then no effect is played.
    auto efeito = [this, magia, centro, magias = engine::WeakRef<SpellComponent>(magias)] {
        SpellComponent* m = magias.get();
        if (m && !magia->effect_frames.empty()) {
            GroundEffect::tocar(this, m->folha(magia->effect_frames), magia->centro_visual(centro),
                                magia->effect_size_in_tiles);
        }
    };
    if (!magia->tem_bola_de_lancamento()) {
        efeito();
        return;
    }
    GroundProjectile* bola =
        GroundProjectile::lancar(this, magia->cast_projectile, Grid::posicao_visual_de(&ator), Grid::centro_de(centro),
                                 magia->cast_projectile_speed, magia->cast_projectile_scale);
    if (bola) {
        // Bound to this node as the owner of the connection, since the effect uses it as the
        // parent to play in.
        bola->chegou.connect(efeito, this);
    }
}

void Espelho::_atirar(const std::string& cena, Node& ator, Node& alvo, double velocidade, const std::string& impacto,
                      bool precisa_de_visao) {
    engine::SceneTree* tree = get_tree();
    std::unique_ptr<Projectile> feito = tree ? Projectile::fazer(*tree, cena) : nullptr;
    if (!feito) {
        return;
    }
    // Added to this node first, so that the global position is worked out with its final parent,
    // and launched last, from the shooter's visual position.
    Projectile* tiro = add_child(std::move(feito));
    tiro->set_global_position(Grid::posicao_visual_de(&ator));
    tiro->launch(&alvo, 0, velocidade, &ator, impacto, precisa_de_visao);
}
