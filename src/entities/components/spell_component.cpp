/*
 * Casts spells for its caster: `usar` and `usar_em` look for a reason to refuse, `_disparar` pays
 * and plays the gesture, and `_resolver` shows the effect and strikes the targets, at once or when
 * a thrown ball arrives. Later ticks and delayed shots return through scene tree timers. Postponed
 * work carries the generation number current when it was set up and is dropped if that number has
 * moved on or the caster is dead. The answer is -1 for a refusal, otherwise the number of bodies
 * struck, which is 0 while a ball is still on its way.
 */
#include "src/entities/components/spell_component.hpp"

#include <algorithm>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/text_format.hpp"
#include "engine/os/os.hpp"
#include "engine/render/animation_set.hpp"
#include "src/combat/arbitro.hpp"
#include "src/combat/combat_epoch.hpp"
#include "src/combat/damage_math.hpp"
#include "src/combat/ground_effect.hpp"
#include "src/combat/ground_projectile.hpp"
#include "src/combat/projectile.hpp"
#include "src/combat/provocavel.hpp"
#include "src/combat/pvp_rules.hpp"
#include "src/core/const.hpp"
#include "src/core/grid.hpp"
#include "src/core/spell_data.hpp"
#include "src/entities/components/character_visual.hpp"
#include "src/entities/components/equipment_component.hpp"
#include "src/entities/components/stance_component.hpp"
#include "src/entities/components/stats_component.hpp"
#include "src/ui/ui_locale.hpp"

using engine::Node;
using engine::Vector2i;

namespace {

std::string texto(std::string_view chave, const std::vector<engine::Variant>& args = {}) {
    return engine::format_printf(UiLocale::source(chave), args);
}

// The body's AI, when it or one of its children can be taunted.
Provocavel* provocavel_de(Node& corpo) {
    if (auto* p = dynamic_cast<Provocavel*>(&corpo)) {
        return p;
    }
    for (Node* filho : corpo.get_children()) {
        if (auto* p = dynamic_cast<Provocavel*>(filho)) {
            return p;
        }
    }
    return nullptr;
}

}  // namespace

SpellComponent::SpellComponent(std::string_view name) : engine::Node(name) {}

void SpellComponent::_process(double delta) {
    // A finished cooldown is erased, so a spell with no entry is ready. `erase` already answers
    // the next entry, hence no second advance.
    for (auto it = _esperas.begin(); it != _esperas.end();) {
        it->second -= delta;
        it = it->second <= 0.0 ? _esperas.erase(it) : std::next(it);
    }
}

double SpellComponent::espera_de(const SpellData* magia) const {
    if (!magia) {
        return 0.0;
    }
    auto it = _esperas.find(magia->id);
    return it == _esperas.end() ? 0.0 : std::max(0.0, it->second);
}

// Answers the first reason that applies, or an empty text when the cast may go on. It only reads:
// mana is spent in `_disparar`, which can still refuse. A body without stats is not held back by
// mana.
std::string SpellComponent::motivo_da_recusa(const SpellData* magia) const {
    if (!magia) {
        return texto("TEXT_THERE_IS_NO_SPELL_IN_THIS_SLOT");
    }
    if (!Arbitro::vivo(_caster())) {
        return texto("TEXT_YOU_ARE_DEAD");
    }
    if (const double espera = espera_de(magia); espera > 0.0) {
        return texto("TEXT_S_IN_1FS", {magia->display_name, espera});
    }
    const StatsComponent* ficha = stats.get();
    if (ficha && magia->mana_cost > 0 && ficha->mana < magia->mana_cost) {
        return texto("TEXT_NOT_ENOUGH_MANA_D", {magia->mana_cost});
    }
    return {};
}

// The -1 keeps a refusal apart from a cast that struck nobody, which answers 0.
int SpellComponent::_recusar(const SpellData* magia, const std::string& motivo) {
    recusou.emit(magia, motivo);
    return -1;
}

int SpellComponent::usar(const Magia& magia) {
    if (std::string motivo = motivo_da_recusa(magia.get()); !motivo.empty()) {
        return _recusar(magia.get(), motivo);
    }
    // A spell that is not aimed is centred on the caster's own logical cell.
    return _disparar(magia, Grid::celula_logica_de(_caster()));
}

int SpellComponent::usar_em(const Magia& magia, Vector2i celula) {
    // A null spell falls through to the refusal check, which answers for the empty slot; after
    // that check `magia` can be dereferenced.
    if (magia && !magia->mira_no_chao) {
        return usar(magia);
    }
    if (std::string motivo = motivo_da_recusa(magia.get()); !motivo.empty()) {
        return _recusar(magia.get(), motivo);
    }
    Node* caster = _caster();
    const Vector2i daqui = Grid::celula_logica_de(caster);
    // The reach is inclusive: with a reach of 5, distance 5 is accepted and 6 refused.
    if (Grid::distancia(daqui, celula) > magia->alcance_da_mira) {
        return _recusar(magia.get(), texto("TEXT_TOO_FAR_AWAY"));
    }
    // A cast ball breaks on any wall, so its line is checked even for a
    // spell that needs no sight: otherwise the cast would be paid for and
    // never land.
    const bool precisa_de_linha = magia->requires_line_of_sight || magia->tem_bola_de_lancamento();
    if (precisa_de_linha && !Grid::linha_livre(Grid::mapa_de(caster), daqui, celula)) {
        return _recusar(magia.get(), texto("TEXT_PATH_BLOCKED"));
    }
    return _disparar(magia, celula);
}

void SpellComponent::cancelar_pendentes() {
    // Raising the number drops waiting ball arrivals, ticks and delayed shots together, with no
    // list of timers to keep. Mana and cooldowns already paid are not returned.
    ++_geracao;
    CombatEpoch::definir(_caster(), _geracao);
}

// The caster's map, else the caster's parent; null when there is neither, so the result needs a
// check before use as a node.
Node* SpellComponent::_mundo() const {
    Node* caster = _caster();
    Node* mapa = Grid::mapa_de(caster);
    return mapa ? mapa : (caster ? caster->get_parent() : nullptr);
}

bool SpellComponent::_valido(int64_t geracao) const {
    Node* caster = _caster();
    return is_inside_tree() && geracao == _geracao && caster && Arbitro::vivo(caster);
}

int SpellComponent::_disparar(const Magia& magia, Vector2i centro) {
    StatsComponent* ficha = stats.get();
    // Spending comes before everything else, so a failed spend leaves no cooldown, `conjurou`
    // signal or gesture behind.
    if (ficha && magia->mana_cost > 0 && !ficha->spend_mana(magia->mana_cost)) {
        return _recusar(magia.get(), texto("TEXT_NOT_ENOUGH_MANA_D", {magia->mana_cost}));
    }
    // The cooldown starts at the cast, not when a ball lands, and belongs to the spell's id.
    if (magia->cooldown > 0.0) {
        _esperas[magia->id] = magia->cooldown;
    }
    conjurou.emit(magia.get(), centro);
    gesto(*magia);
    Node* caster = _caster();
    if (magia->tem_bola_de_lancamento() && caster) {
        GroundProjectile* bola =
            GroundProjectile::lancar(_mundo(), magia->cast_projectile, Grid::posicao_visual_de(caster),
                                     Grid::centro_de(centro), magia->cast_projectile_speed, magia->cast_projectile_scale);
        // When no ball could be made, the cast is already paid for, so it falls through and
        // resolves at once.
        if (bola) {
            const int64_t geracao = _geracao;
            // The arrival is the only trigger: a ball stopped on its way never resolves.
            bola->chegou.connect(
                [this, magia, centro, geracao] {
                    if (_valido(geracao)) {
                        _resolver(magia, centro);
                    }
                },
                this);
            // The number struck is not known yet; `_resolver` emits `usou` again with the count if
            // the ball arrives and the cast is still valid.
            usou.emit(magia.get(), 0);
            return 0;
        }
    }
    return _resolver(magia, centro);
}

void SpellComponent::gesto(const SpellData& magia) {
    CharacterVisual* v = visual.get();
    if (!v) {
        return;
    }
    const std::string acao = magia.animation.empty() ? std::string(GESTO_PADRAO) : magia.animation;
    // A refused action falls back to the default gesture; the comparison avoids trying that one
    // twice.
    if (!v->play_action(acao, magia.cast_time) && acao != GESTO_PADRAO) {
        v->play_action(GESTO_PADRAO, magia.cast_time);
    }
}

std::shared_ptr<const engine::AnimationSet> SpellComponent::folha(const std::string& caminho) {
    auto it = _folhas.find(caminho);
    if (it != _folhas.end()) {
        return it->second;
    }
    std::shared_ptr<const engine::AnimationSet> lida;
    if (engine::SceneTree* tree = get_tree()) {
        std::string erro;
        lida = engine::AnimationSet::load(tree->game_fs(), caminho, &erro);
        if (!lida) {
            engine::Log::warning("SpellComponent: cannot read the effect " + caminho + ": " + erro);
        }
    }
    // A failed read is stored as null too, so a missing effect is warned about once and not read
    // again on later casts.
    _folhas[caminho] = lida;
    return lida;
}

int SpellComponent::_resolver(const Magia& magia, Vector2i centro) {
    if (!magia->effect_frames.empty() && _caster()) {
        GroundEffect::tocar(_mundo(), folha(magia->effect_frames), magia->centro_visual(centro),
                            magia->effect_size_in_tiles);
    }
    // The first strike happens here, and its count is the only one reported; later ticks add
    // nothing to it.
    const int atingidos = _aplicar(magia, centro);
    const int64_t ticks = std::clamp<int64_t>(magia->ticks, 1, TICKS_MAXIMOS);
    engine::SceneTree* tree = get_tree();
    const int64_t geracao = _geracao;
    // Starts at 2 because the first tick has just been applied: three ticks at an interval of 0.5
    // strike at 0, 0.5 and 1.0 seconds. Zero or negative `ticks` were raised to 1 above, which
    // sets no timer.
    for (int64_t k = 2; tree && k <= ticks; ++k) {
        tree->after(static_cast<double>(k - 1) * magia->intervalo_dos_ticks,
                    [this, magia, centro, geracao] {
                        if (_valido(geracao)) {
                            _aplicar(magia, centro);
                        }
                    },
                    this);
    }
    usou.emit(magia.get(), atingidos);
    return atingidos;
}

int SpellComponent::_aplicar(const Magia& magia, Vector2i centro) {
    if (!_caster()) {
        return 0;
    }
    // Targets are chosen anew on each call, so a later tick strikes whoever stands in the area at
    // that time, around the centre fixed by the cast.
    const std::vector<Node*> alvos = _alvos(*magia, centro);
    int atingidos = 0;
    if (magia->em_area || magia->taunts) {
        for (Node* alvo : alvos) {
            atingidos += _golpear(magia, *alvo, 1) ? 1 : 0;
        }
        return atingidos;
    }
    // Part `i` is the number of shots for target `i`, nearest first. The loop runs over the parts,
    // so `repartir` must not answer more of them than there are targets.
    const std::vector<int64_t> partes = magia->repartir(static_cast<int64_t>(alvos.size()));
    // Handles: a hit may free a body further down the list.
    std::vector<engine::WeakRef<Node>> fracos(alvos.begin(), alvos.end());
    for (std::size_t i = 0; i < partes.size(); ++i) {
        if (Node* alvo = fracos[i].get()) {
            atingidos += _golpear(magia, *alvo, partes[i]) ? 1 : 0;
        }
    }
    return atingidos;
}

std::vector<Node*> SpellComponent::_alvos(const SpellData& magia, Vector2i centro) const {
    Node* caster = _caster();
    engine::SceneTree* tree = get_tree();
    if (!caster || !tree) {
        return {};
    }
    // Monsters are candidates for every spell, players only for one that does damage, so a pure
    // taunt passes players by.
    std::vector<Node*> candidatos = tree->get_nodes_in_group(Const::GROUP_MONSTER);
    if (magia.causa_dano()) {
        for (Node* p : tree->get_nodes_in_group(Const::GROUP_PLAYER)) {
            // The caster is never its own target, whatever the PvP rules say.
            if (p != caster && PvpRules::allowed(caster, p)) {
                candidatos.push_back(p);
            }
        }
    }
    const engine::Rect2i area = magia.area_em(centro);
    Node* mapa = Grid::mapa_de(caster);
    // Holds the distance and id of each body found, so the sort compares stored values instead of
    // asking the nodes again.
    struct Achado {
        int distancia;
        engine::ObjectId id;
        Node* corpo;
    };
    std::vector<Achado> achados;
    for (Node* n : candidatos) {
        if (n == caster || n->is_queued_for_deletion() || !Arbitro::vivo(n) || !Grid::mesmo_mapa(caster, n)) {
            continue;
        }
        const Vector2i celula = Grid::celula_logica_de(n);
        if (!area.has_point(celula)) {
            continue;
        }
        // Sight is traced from the spell's centre, not from the caster, so a wall beside the
        // impact can shelter a body the caster could see.
        if (magia.requires_line_of_sight && !Grid::linha_livre(mapa, centro, celula)) {
            continue;
        }
        achados.push_back({Grid::distancia(centro, celula), n->get_instance_id(), n});
    }
    // Nearest first; the older body first at equal distance, so a cast is the
    // same on every run.
    std::sort(achados.begin(), achados.end(), [](const Achado& a, const Achado& b) {
        return a.distancia != b.distancia ? a.distancia < b.distancia : a.id < b.id;
    });
    std::vector<Node*> alvos;
    alvos.reserve(achados.size());
    for (const Achado& a : achados) {
        alvos.push_back(a.corpo);
    }
    return alvos;
}

bool SpellComponent::_golpear(const Magia& magia, Node& alvo, int64_t tiros) {
    bool atingido = false;
    if (magia->causa_dano() && Arbitro::pode_ferir(&alvo)) {
        // A shot may free the body, so the handle is read again before each one and the rest are
        // dropped once it is gone.
        engine::WeakRef<Node> fraco(&alvo);
        for (int64_t k = 0; k < std::max<int64_t>(1, tiros); ++k) {
            Node* ainda = fraco.get();
            if (!ainda) {
                break;
            }
            // Rolled for each shot, so shots of one cast can differ. Delays are multiples of the
            // interval: three shots at 0.2 leave at 0, 0.2 and 0.4 seconds.
            const int64_t dano = _dano(*magia);
            if (magia->tem_projetil()) {
                _lancar(magia, *ainda, dano, static_cast<double>(k) * magia->intervalo_entre_disparos);
            } else {
                Arbitro::aplicar(_caster(), ainda, dano, "magia");
            }
        }
        // Counts as struck once shots were attempted, even if a projectile is later dropped or
        // stopped on its way.
        atingido = true;
    }
    if (magia->taunts) {
        if (Provocavel* ai = provocavel_de(alvo)) {
            ai->provocar(_caster(), magia->taunt_seconds);
        }
        // A taunt counts even when the body has no AI to provoke.
        atingido = true;
    }
    return atingido;
}

int64_t SpellComponent::_dano(const SpellData& magia) const {
    engine::SceneTree* tree = get_tree();
    // The random source lives in the tree; outside it the minimum damage serves as the base.
    // `golpe_de` then works the stats, equipment, skill and stance into that base.
    const int64_t base = tree ? magia.rolar_dano(tree->os().rng()) : magia.damage_min;
    return DamageMath::golpe_de(base, stats.get(), equipment.get(), skills.get(), stance.get(), trained_skill);
}

void SpellComponent::_lancar(const Magia& magia, Node& alvo, int64_t dano, double atraso) {
    engine::SceneTree* tree = get_tree();
    if (!tree) {
        return;
    }
    // A delayed shot calls this method again with no delay, so the checks further down run when it
    // leaves, not when it was scheduled. Its damage was rolled beforehand and is carried along.
    if (atraso > 0.0) {
        const int64_t geracao = _geracao;
        engine::WeakRef<Node> fraco(&alvo);
        tree->after(
            atraso,
            [this, magia, fraco, dano, geracao] {
                Node* ainda = fraco.get();
                // The target is held weakly while waiting and may have died or changed maps, so
                // both ends are checked again before the shot leaves.
                if (ainda && _valido(geracao) && Grid::mesmo_mapa(_caster(), ainda)) {
                    _lancar(magia, *ainda, dano, 0.0);
                }
            },
            this);
        return;
    }
    Node* caster = _caster();
    // A shot turned away here ends without a signal or a refund, and its target stays in the count
    // already made.
    if (!Arbitro::pode_ferir(&alvo) || !Grid::mesmo_mapa(caster, &alvo) || !PvpRules::allowed(caster, &alvo)) {
        return;
    }
    std::unique_ptr<Projectile> feito = Projectile::fazer(*tree, magia->projectile_scene);
    if (!feito) {
        engine::Log::error(std::string(ERRO_DE_CENA));
        return;
    }
    Node* mundo = _mundo();
    if (!mundo) {
        return;
    }
    // The world takes ownership of the projectile, and the plain pointer is used for the rest of
    // the setup. Position and training are set before `launch`, so the flight starts from the
    // caster with its training already attached.
    Projectile* tiro = mundo->add_child(std::move(feito));
    tiro->set_global_position(Grid::posicao_visual_de(caster));
    if (SkillsComponent* s = skills.get()) {
        tiro->treinar(*s, trained_skill);
    }
    tiro->launch(&alvo, dano, magia->projectile_speed, caster, magia->impact_effect, magia->requires_line_of_sight);
    projetil_lancado.emit(magia.get(), &alvo);
}
