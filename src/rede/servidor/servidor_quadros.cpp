// What the snapshot loop reads of the world: one record per moving body, the
// own state and possessions of a player, the ground items near it, and the
// game events of bodies and of the world (swings, casts, shots, the boss's
// telegraphs and vortices, the dungeon props' state) to the players around.
#include <bit>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>

#include "engine/core/scene_tree.hpp"
#include "engine/os/os.hpp"
#include "engine/world2d/character_body_2d.hpp"
#include "src/core/ability_data.hpp"
#include "src/core/character_class.hpp"
#include "src/core/corpo.hpp"
#include "src/core/grid.hpp"
#include "src/core/oculto.hpp"
#include "src/core/item_data.hpp"
#include "src/core/monster_data.hpp"
#include "src/core/spell_data.hpp"
#include "src/entities/components/bank_component.hpp"
#include "src/entities/components/combat_component.hpp"
#include "src/entities/components/componente_de.hpp"
#include "src/entities/components/equipment_component.hpp"
#include "src/entities/components/inventory_component.hpp"
#include "src/entities/components/loadout_component.hpp"
#include "src/entities/components/movement_component.hpp"
#include "src/entities/components/skills_component.hpp"
#include "src/entities/components/spell_component.hpp"
#include "src/entities/components/stance_component.hpp"
#include "src/entities/components/stats_component.hpp"
#include "src/entities/monster/monster.hpp"
#include "src/entities/player/player.hpp"
#include "src/parties/parties.hpp"
#include "src/rede/catalogo.hpp"
#include "src/core/eventos_do_mundo.hpp"
#include "src/rede/servidor/guild_service.hpp"
#include "src/rede/interesse.hpp"
#include "src/rede/rede.hpp"
#include "src/rede/servidor/servidor.hpp"
#include "src/scene_director/scene_director.hpp"
#include "src/time_of_day/time_of_day.hpp"
#include "src/world/game_map/game_map.hpp"
#include "src/world/items/item_drop.hpp"

using engine::Variant;

namespace {

// Meta key for a body whose signals are already connected. `_ligar_feedback` meets the same bodies
// on each gathering pass; without the mark every pass would add another connection and one swing
// would go out many times.
constexpr const char* MARCA_FEEDBACK = "feedback_rede";

CombatComponent* combate_de(engine::Node& corpo) {
    if (auto* m = dynamic_cast<Monster*>(&corpo)) {
        return m->combat;
    }
    return componente_de<CombatComponent>(&corpo);
}

// What a record reads of a moving body, found with as few searches as its
// type allows: players and monsters hold their parts; anything else is
// searched by its children. The entity source runs this for every body
// twenty times a second.
struct Partes {
    // Borrowed pointers, good for the call that filled them. Null means the body has no such part,
    // so readers test each one. At most one of `jogador` and `monstro` is set.
    Player* jogador = nullptr;
    const Monster* monstro = nullptr;
    const Corpo* vivo = nullptr;
    const StatsComponent* stats = nullptr;
    const MovementComponent* movimento = nullptr;
};

Partes partes_de(engine::Node& corpo) {
    Partes p;
    // Monsters first: most bodies are.
    if ((p.monstro = dynamic_cast<const Monster*>(&corpo))) {
        p.vivo = p.monstro;
        p.stats = p.monstro->stats;
        p.movimento = p.monstro->movement;
    } else if ((p.jogador = dynamic_cast<Player*>(&corpo))) {
        p.vivo = p.jogador;
        p.stats = p.jogador->stats();
        p.movimento = p.jogador->movement();
    } else {
        p.vivo = dynamic_cast<const Corpo*>(&corpo);
        p.stats = componente_de<StatsComponent>(&corpo);
    }
    // Reached by bodies of the last branch and by a player or monster whose own movement is null.
    // The cast gives null when the grid's answer is not a `MovementComponent`.
    if (!p.movimento) {
        p.movimento = dynamic_cast<const MovementComponent*>(Grid::movimento_de(&corpo));
    }
    return p;
}

// The species travels as the catalog's index of the resource path. Data without a path cannot be
// looked up and gives `NENHUMA`, as does a body that is neither monster nor player.
int64_t especie_de(const Partes& p) {
    if (p.monstro && p.monstro->data && !p.monstro->data->resource_path().empty()) {
        return Catalogo::indice_de(p.monstro->data->resource_path());
    }
    if (p.jogador && p.jogador->character_class_data && !p.jogador->character_class_data->resource_path().empty()) {
        return Catalogo::indice_de(p.jogador->character_class_data->resource_path());
    }
    return Catalogo::NENHUMA;
}

Variant celula(engine::Vector2i c) { return engine::make_cell(c.x, c.y); }

}  // namespace

// `Rede` pulls the world through these functions. They capture a bare `this`, so they may run only
// while this object lives. `detalhes_de` passes no peer, which makes `_detalhes` search for the
// owner itself.
void Servidor::_ligar_o_mundo(Rede& rede) {
    rede.fonte_das_entidades = [this](bool com_detalhes) { return _juntar_entidades(com_detalhes); };
    rede.detalhes_de = [this](engine::Node& corpo, int64_t id) { return _detalhes(corpo, id, std::nullopt); };
    rede.assinatura_das_posses = [this](engine::Node& corpo) { return _assinatura_das_posses(corpo); };
    rede.estado_proprio = [this](int peer, engine::Node& corpo, bool com_posses) {
        return _estado_proprio(peer, corpo, com_posses);
    };
    rede.posses_de = [this](engine::Node& corpo) { return _posses(corpo); };
    rede.tratar_intencao = [this](int peer, const Variant& pedido) { _atender(peer, pedido); };
    rede.estado_inicial_enviado.connect([this](int peer) { _enviar_props(peer); }, this);
}

// Null outside the tree, without a scene director or with no current map, so callers must test it.
engine::Node* Servidor::_mapa_atual() const {
    SceneDirector* diretor = get_tree() ? SceneDirector::de(*this) : nullptr;
    return diretor ? diretor->current_map() : nullptr;
}

double Servidor::_agora_unix() const { return get_tree() ? get_tree()->os().clock().unix_time() : 0.0; }

// Walks the direct children of the world node and then of the current map; a body nested deeper
// gets no record. Without a world node the list is empty, even if a map is loaded.
std::vector<Rede::Entidade> Servidor::_juntar_entidades(bool com_detalhes) {
    std::vector<Rede::Entidade> tudo;
    engine::Node* mundo = _mundo.get();
    if (!mundo) {
        return tudo;
    }
    // Each player body's peer, found once for the whole pass.
    std::unordered_map<const engine::Node*, int> donos;
    if (Rede* rede = _rede()) {
        for (int peer : rede->peers()) {
            if (const engine::Node* corpo = rede->corpo_de(peer)) {
                donos.emplace(corpo, peer);
            }
        }
    }
    engine::Node* mapa = _mapa_atual();
    tudo.reserve(mundo->get_child_count() + (mapa ? mapa->get_child_count() : 0));
    for (engine::Node* filho : mundo->get_children()) {
        _talvez(tudo, filho, com_detalhes, &donos);
    }
    if (mapa) {
        for (engine::Node* filho : mapa->get_children()) {
            _talvez(tudo, filho, com_detalhes, &donos);
        }
    }
    return tudo;
}

// Adds at most one record, and none for a null node, a node that is not a moving body or one
// queued for deletion. `donos` maps body to peer and is optional; without it a player's owner is
// found by a search.
void Servidor::_talvez(std::vector<Rede::Entidade>& tudo, engine::Node* no, bool com_detalhes,
                       const std::unordered_map<const engine::Node*, int>* donos) {
    // Moving bodies only: non-player characters are static bodies and ground
    // items trigger areas.
    if (!no || !dynamic_cast<engine::CharacterBody2D*>(no) || no->is_queued_for_deletion()) {
        return;
    }
    engine::Node& corpo = *no;
    const Partes partes = partes_de(corpo);
    Rede::Entidade e;
    Protocolo::Registro& r = e.registro;
    // Game events name bodies through the same registry, so a receiver can match their `id` and
    // `alvo` to this record.
    r.id = identidades.nome_de(&corpo);
    const Grid::Celula casa = partes.movimento ? partes.movimento->celula() : Grid::celula_logica_de(&corpo);
    r.casa_x = casa.x;
    r.casa_y = casa.y;
    // A body without stats reports 0 of 0 health, which does not mark it dead: `E_MORTO` comes
    // from `is_alive` below.
    r.vida = partes.stats ? partes.stats->health : 0;
    r.vida_max = partes.stats ? partes.stats->max_health() : 0;
    r.rumo = partes.movimento ? static_cast<int64_t>(partes.movimento->facing) : 0;
    if (corpo.is_in_group("player")) {
        r.bandeiras |= Protocolo::E_JOGADOR;
    }
    if (partes.vivo && !partes.vivo->is_alive()) {
        r.bandeiras |= Protocolo::E_MORTO;
    }
    if (partes.monstro && partes.monstro->data && partes.monstro->data->e_chefe) {
        r.bandeiras |= Protocolo::E_CHEFE;
    }
    r.especie = especie_de(partes);
    r.oculto = Oculto::por_admin(&corpo);
    // Only a player body has a peer: monsters skip the search of the table.
    if (partes.jogador && donos) {
        auto achado = donos->find(&corpo);
        r.dono = achado != donos->end() ? achado->second : 0;
    } else if (partes.jogador) {
        r.dono = _peer_do_corpo(&corpo);
    }
    e.corpo = &corpo;
    if (com_detalhes) {
        if (partes.jogador) {
            // A player's details depend on its session, guild and PvP clock:
            // the dictionary itself is the simplest faithful signature.
            e.detalhes = _detalhes(corpo, r.id, static_cast<int>(r.dono));
            e.assinatura_dos_detalhes = std::hash<Variant>{}(e.detalhes);
        } else {
            // Anything else has only its step time besides the id.
            const double passo = partes.movimento ? partes.movimento->tempo_do_passo() : -1.0;
            // `detalhes` stays empty here and just the signature is filled; `detalhes_de` builds
            // the dictionary when asked. The step time is folded by its exact bits, so 0.25 and
            // 0.3 are different inputs, and -1.0 stands for a body with no movement.
            e.assinatura_dos_detalhes =
                Interesse::misturar(Interesse::INICIO_DA_ASSINATURA, std::bit_cast<uint64_t>(passo));
        }
    }
    // Done for every body that gets a record, so a new one has its signals connected on its first
    // pass.
    _ligar_feedback(corpo);
    tudo.push_back(std::move(e));
}

// `peer` has three meanings: absent, search for the owner; 0, known to have none; another value,
// used as given, which spares the search during a gathering pass.
Variant Servidor::_detalhes(engine::Node& corpo, int64_t id, std::optional<int> peer) {
    Variant detalhes{{"id", id}};
    const Partes partes = partes_de(corpo);
    if (Player* p = partes.jogador) {
        const int dono = peer ? *peer : _peer_do_corpo(&corpo);
        const Variant* s = dono ? sessao(dono) : nullptr;
        // -1 stands for a player body with no session, and the guild lookup below still runs with
        // it.
        const int64_t personagem = s ? engine::read_int(*s, "personagem", -1) : -1;
        GuildService* guilds = _guilds();
        detalhes["pvp"] = p->pvp().snapshot(_agora_unix());
        detalhes["nome"] = p->display_name();
        detalhes["guild_tag"] = guilds ? guilds->tag_for_character(personagem) : std::string();
        detalhes["outfit"] = p->outfit();
        detalhes["level"] = p->level();
    }
    if (partes.movimento) {
        detalhes["passo"] = partes.movimento->tempo_do_passo();
    }
    return detalhes;
}

// Turns the body's own signals into network events. The mark is set before the components are
// looked up, so one added to the body later is not connected by a later pass.
void Servidor::_ligar_feedback(engine::Node& corpo) {
    if (corpo.has_meta(MARCA_FEEDBACK)) {
        return;
    }
    corpo.set_meta(MARCA_FEEDBACK, true);
    // The handlers hold the body weakly: a signal that fires after it is gone finds null and sends
    // nothing, and the connection does not keep the body alive.
    engine::WeakRef<engine::Node> quem(&corpo);
    if (CombatComponent* combate = combate_de(corpo)) {
        combate->attack_performed.connect(
            [this, quem](engine::Node* alvo, int64_t) {
                if (engine::Node* c = quem.get()) {
                    _emitir_feedback(*c, Variant{{"tipo", "ataque"}, {"alvo", _id_ou_zero(alvo)}});
                }
            },
            this);
    }
    if (!dynamic_cast<Player*>(&corpo)) {
        return;
    }
    if (SpellComponent* magias = componente_de<SpellComponent>(&corpo)) {
        magias->conjurou.connect(
            [this, quem](const SpellData* magia, engine::Vector2i centro) {
                if (engine::Node* c = quem.get()) {
                    _emitir_feedback(*c, Variant{{"tipo", "magia"},
                                                 {"magia", magia ? magia->id : std::string()},
                                                 {"centro", celula(centro)}});
                }
            },
            this);
        magias->projetil_lancado.connect(
            [this, quem](const SpellData* magia, engine::Node* alvo) {
                if (engine::Node* c = quem.get()) {
                    _emitir_feedback(*c, Variant{{"tipo", "flecha"},
                                                 {"magia", magia ? magia->id : std::string()},
                                                 {"alvo", _id_ou_zero(alvo)}});
                }
            },
            this);
    }
}

// 0 tells the receiver there is no target; a node queued for deletion counts as none.
int64_t Servidor::_id_ou_zero(engine::Node* no) {
    return (no && !no->is_queued_for_deletion()) ? identidades.nome_de(no) : 0;
}

void Servidor::_emitir_feedback(engine::Node& corpo, Variant evento) {
    evento["id"] = identidades.nome_de(&corpo);
    _emitir_perto(corpo, evento);
}

// Sends to each peer whose body is on the origin's map within `Interesse::RAIO` cells, limit
// included, so the origin's own peer hears itself too. When an admin has hidden the origin, its
// own peer is the one that still gets the event.
void Servidor::_emitir_perto(engine::Node& origem, const Variant& evento) {
    Rede* rede = _rede();
    if (!rede) {
        return;
    }
    const bool oculto = Oculto::por_admin(&origem);
    const Grid::Celula aqui = Grid::celula_logica_de(&origem);
    for (int peer : rede->peers()) {
        engine::Node* corpo = rede->corpo_de(peer);
        if (!corpo || (oculto && corpo != &origem)) {
            continue;
        }
        // Readiness is not asked: a peer still loading hears what happens
        // around it, and its mirror applies it once the world is there.
        if (Grid::mesmo_mapa(corpo, &origem) &&
            Grid::distancia(Grid::celula_logica_de(corpo), aqui) <= Interesse::RAIO) {
            rede->enviar_evento(peer, evento);
        }
    }
}

// Routes an event by its `tipo`: a prop's state goes to everyone on the map and is remembered,
// while anything else goes to the players near and is not kept. `dado` is copied so that missing
// identifiers can be filled in; if it is not an object, an empty one takes its place.
void Servidor::_emitir_do_mundo(engine::Node& origem, const Variant& dado) {
    Variant evento = dado.is_object() ? dado : Variant::object();
    const std::string tipo = engine::read_text(evento, "tipo");
    if (tipo == EventosDoMundo::TELEGRAFO && !evento.contains("id")) {
        evento["id"] = identidades.nome_de(&origem);
    } else if (tipo == EventosDoMundo::VORTICE && !evento.contains("vortice")) {
        evento["vortice"] = static_cast<int64_t>(origem.get_instance_id());
    }
    if (tipo != EventosDoMundo::PROP) {
        _emitir_perto(origem, evento);
        return;
    }
    engine::Node* mapa = _mapa_atual();
    // A path supplied by the sender is kept. Otherwise it is worked out from the map, and with no
    // map the node's name stands in.
    if (!evento.contains("caminho")) {
        evento["caminho"] = mapa ? _caminho_no_mapa(*mapa, origem) : origem.get_name();
    }
    // One entry per prop: after two changes a newcomer gets the latest, not both. It is stored
    // before the sending, so it is kept even with no peer connected, and the weak reference lets
    // `_enviar_props` notice a freed prop.
    _estado_das_props[origem.get_instance_id()] = {engine::WeakRef<engine::Node>(&origem), evento};
    // A prop changes the map for everyone on it, near or far.
    Rede* rede = _rede();
    // Without `Rede` the list is empty, which keeps the loop from using the null pointer.
    for (int peer : rede ? rede->peers() : std::vector<int>()) {
        engine::Node* corpo = rede->corpo_de(peer);
        if (corpo && Grid::mesmo_mapa(corpo, &origem)) {
            rede->enviar_evento(peer, evento);
        }
    }
}

// Brings a peer up to date with props that changed before it came. Those on other maps are skipped
// but stay in the table.
void Servidor::_enviar_props(int peer) {
    Rede* rede = _rede();
    engine::Node* corpo = rede ? rede->corpo_de(peer) : nullptr;
    if (!corpo) {
        return;
    }
    for (auto it = _estado_das_props.begin(); it != _estado_das_props.end();) {
        engine::Node* prop = it->second.first.get();
        if (!prop) {
            // `erase` returns the next entry, which is why the loop advances by hand: a `++it`
            // after it would skip a prop.
            it = _estado_das_props.erase(it);
            continue;
        }
        if (Grid::mesmo_mapa(corpo, prop)) {
            rede->enviar_evento(peer, it->second.second);
        }
        ++it;
    }
}

Variant Servidor::_drops_visiveis(engine::Node& jogador) {
    Variant drops = Variant::array();
    engine::SceneTree* tree = get_tree();
    if (!tree) {
        return drops;
    }
    const Grid::Celula aqui = Grid::celula_logica_de(&jogador);
    for (engine::Node* no : tree->get_nodes_in_group(ItemDrop::GRUPO)) {
        auto* pilha = dynamic_cast<ItemDrop*>(no);
        // Cell numbers mean nothing between maps, so the map is checked here, before the distance.
        if (!pilha || !pilha->item || pilha->is_queued_for_deletion() || !Grid::mesmo_mapa(&jogador, pilha)) {
            continue;
        }
        const Grid::Celula onde = pilha->celula();
        if (Grid::distancia(aqui, onde) > Interesse::RAIO) {
            continue;
        }
        // This is an instance id, not a name from `identidades`, so it must not be compared with
        // the ids of bodies.
        drops.push_back(Variant{{"id", static_cast<int64_t>(pilha->get_instance_id())},
                                {"item", pilha->item->id},
                                {"quantidade", pilha->quantity},
                                {"casa", celula(onde)},
                                {"idade", pilha->age()}});
    }
    return drops;
}

// A missing component is written as an empty object, so the four keys are present whatever the
// body has. Content added to these records must be folded into `_assinatura_das_posses` too, or it
// could change while the signature stays the same.
Variant Servidor::_posses(engine::Node& corpo) {
    auto registro = [&corpo](auto* componente) { return componente ? componente->to_save() : Variant::object(); };
    return Variant{{"equipamento", registro(componente_de<EquipmentComponent>(&corpo))},
                   {"inventario", registro(componente_de<InventoryComponent>(&corpo))},
                   {"pericias", registro(componente_de<SkillsComponent>(&corpo))},
                   {"banco", registro(componente_de<BankComponent>(&corpo))}};
}

// Folds the values one by one into a running hash, so their order is part of the result. A caller
// can thus notice changed possessions without building the dictionaries of `_posses`.
uint64_t Servidor::_assinatura_das_posses(engine::Node& corpo) {
    // The same content `_posses` writes: items by definition, quantities,
    // gold, worn pieces and trained skills.
    uint64_t h = Interesse::INICIO_DA_ASSINATURA;
    auto juntar = [&h](uint64_t valor) { h = Interesse::misturar(h, valor); };
    // Items count by the address of their definition, which is cheap but holds for this process
    // alone: a signature must not be stored and compared after a restart.
    auto ponteiro = [](const void* p) { return static_cast<uint64_t>(reinterpret_cast<std::uintptr_t>(p)); };
    auto bolsa = [&](const ItemHolder* guarda) {
        // Folded first, so that having no bag differs from having an empty one.
        juntar(guarda ? 1 : 0);
        if (!guarda) {
            return;
        }
        juntar(static_cast<uint64_t>(guarda->gold));
        // The count fixes where the backpack's slots end and the bank's values begin.
        juntar(guarda->slots().size());
        for (const ItemStack& pilha : guarda->slots()) {
            juntar(ponteiro(pilha.item.get()));
            juntar(static_cast<uint64_t>(pilha.quantity));
        }
    };
    bolsa(componente_de<InventoryComponent>(&corpo));
    bolsa(componente_de<BankComponent>(&corpo));
    const EquipmentComponent* equipamento = componente_de<EquipmentComponent>(&corpo);
    juntar(equipamento ? 1 : 0);
    if (equipamento) {
        for (const EquipmentComponent::Piece& peca : equipamento->pecas()) {
            juntar(ponteiro(peca.get()));
        }
    }
    const SkillsComponent* pericias = componente_de<SkillsComponent>(&corpo);
    juntar(pericias ? 1 : 0);
    for (int i = 0; pericias && i < SkillsComponent::SKILL_COUNT; ++i) {
        const auto qual = static_cast<SkillsComponent::Skill>(i);
        juntar(static_cast<uint64_t>(pericias->level(qual)));
        juntar(static_cast<uint64_t>(pericias->points(qual)));
        juntar(static_cast<uint64_t>(pericias->training_hits(qual)));
    }
    return h;
}

// Missing components give neutral values, such as 0 mana or two empty slots, instead of missing
// keys. The party is looked up by `peer` and the rest mostly read from `corpo`, so the two must
// belong together. A body that is no `Player` gives an empty object.
Variant Servidor::_estado_proprio(int peer, engine::Node& corpo, bool com_posses) {
    auto* p = dynamic_cast<Player*>(&corpo);
    if (!p) {
        return Variant::object();
    }
    const StatsComponent* stats = p->stats();
    Variant esperas = Variant::object();
    if (const SpellComponent* magias = p->spells()) {
        for (const auto& [id, resta] : magias->esperas()) {
            esperas[id] = resta;
        }
    }
    const LoadoutComponent* slots = p->loadout();
    const StanceComponent* postura = p->stance();
    const TimeOfDay* relogio = TimeOfDay::de(*this);
    Parties* grupos = Parties::de(*this);
    Variant estado{{"mana", stats ? stats->mana : 0},
                   {"mana_max", stats ? stats->max_mana() : 0},
                   {"xp", stats ? stats->experience : 0},
                   {"slots", slots ? slots->to_save() : Variant{{"slots", Variant::array({"", ""})}}},
                   {"esperas", std::move(esperas)},
                   {"postura", postura && postura->esta_ativa()},
                   {"pvp", p->pvp().snapshot(_agora_unix(), true)},
                   {"speed", stats ? stats->speed() : 0},
                   {"hora_mundo", relogio ? relogio->hora() : 0.0},
                   {"party", grupos ? grupos->retrato(peer) : Variant::object()},
                   {"drops", _drops_visiveis(corpo)},
                   {"pocao_espera", p->consumable_wait()},
                   {"pocao_intervalo", p->consumable_last()}};
    // When possessions are not asked for, the key is absent, which a reader can tell from an empty
    // backpack.
    if (com_posses) {
        estado["posses"] = _posses(corpo);
    }
    return estado;
}
