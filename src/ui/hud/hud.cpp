/*
 * Builds the in-game overlay in code and keeps it in step with the player, the target, the map and
 * the server's social answers. Construction happens once on entering the tree, `bind` then
 * attaches a player and fills the pieces, and the layout is assembled in a deferred call after
 * that. Later changes arrive mostly through signals that call the `_mostrar_` and `_refresh_`
 * methods, while `_process` polls what it compares or counts down itself. Clicks and keys go the
 * other way, out through the player's `pedidos()` or the event bus, and a refusal comes back as
 * text for `_avisar`. The player is held through a handle that can turn null, so methods fetch it
 * again each time they run.
 */
#include "src/ui/hud/hud.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/world2d/scene_registry.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/tween.hpp"
#include "engine/input/input_hub.hpp"
#include "engine/os/os.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/color_rect.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/texture_rect.hpp"
#include "src/core/acoes.hpp"
#include "src/core/character_class.hpp"
#include "src/core/consumable_data.hpp"
#include "src/core/equipment_data.hpp"
#include "src/core/spell_data.hpp"
#include "src/entities/components/combat_component.hpp"
#include "src/entities/components/equipment_component.hpp"
#include "src/entities/components/inventory_component.hpp"
#include "src/entities/components/loadout_component.hpp"
#include "src/entities/components/spell_component.hpp"
#include "src/entities/components/stance_component.hpp"
#include "src/entities/components/stats_component.hpp"
#include "src/entities/monster/monster.hpp"
#include "src/entities/npc/npc.hpp"
#include "src/entities/player/pedidos_do_jogador.hpp"
#include "src/entities/player/player.hpp"
#include "src/event_bus/event_bus.hpp"
#include "src/game_state/game_state.hpp"
#include "src/scene_director/scene_director.hpp"
#include "src/settings/settings.hpp"
#include "src/entities/components/player_input.hpp"
#include "src/rede/rede.hpp"
#include "src/ui/admin/admin_client.hpp"
#include "src/ui/hud/botao_redondo.hpp"
#include "src/ui/hud/caixa_de_conversa.hpp"
#include "src/ui/hud/day_clock.hpp"
#include "src/ui/hud/escolha_dos_slots.hpp"
#include "src/ui/hud/faixa_global.hpp"
#include "src/ui/hud/hud_layout.hpp"
#include "src/ui/hud/manche.hpp"
#include "src/ui/hud/menu_do_jogador.hpp"
#include "src/ui/hud/mini_map.hpp"
#include "src/ui/hud/painel_de_troca.hpp"
#include "src/ui/hud/party_panel.hpp"
#include "src/ui/hud/pk_timer.hpp"
#include "src/ui/hud/pvp_button.hpp"
#include "src/ui/hud/world_map.hpp"
#include "src/ui/quorim_item_slot.hpp"
#include "src/ui/ui_kit.hpp"
#include "src/ui/ui_locale.hpp"
#include "src/world/game_map/game_map.hpp"

namespace {

using engine::Control;

constexpr double ESPACO_DAS_BARRAS = 2.0;
constexpr double ESPACO_DOS_BOTOES = 8.0;
constexpr double ESPACO_DOS_SLOTS = 8.0;
constexpr double TOPO_DA_REGIAO = 12.0;
constexpr double TOPO_DO_MINIMAPA = 58.0;  // below the buttons: 10 + 40 + 8
constexpr double TOPO_DO_RELOGIO = 196.0;  // below the minimap: 58 + 132 + 6
constexpr double ALVO_LARGURA = 180.0;
constexpr double ALVO_BARRA_L = 160.0;
constexpr double ALVO_BARRA_A = 12.0;
constexpr double POCOES_X = -125.0;  // the two groups span 250 px centred: 112 + 26 + 112
constexpr double HABILIDADES_X = 13.0;
constexpr double AVISO_BASE = 80.0;
constexpr int FONTE_DA_REGIAO = 13;
constexpr int FONTE_DO_AVISO = 13;
constexpr int CONTORNO_DO_AVISO = 6;
constexpr int FONTE_DA_TECLA = 11;
constexpr int FONTE_DO_ESTADO = 9;
constexpr int CONTORNO = 4;
constexpr int FONTE_DO_NOME_DO_ALVO = 12;
constexpr double SOMBRA_DO_ALVO = 8.0;
constexpr float OPACIDADE_VAZIA = 0.45f;
constexpr float OPACIDADE_DA_CAPA = 0.55f;
constexpr double RECUO_DO_ICONE = 3.0;
constexpr const char* LIGADO = "ON";
constexpr const char* LETRAS[] = {"Q", "E"};
constexpr const char* ICONE_AMIGOS = "assets/ui/friends.svg";
constexpr const char* ICONE_CONFIG = "assets/ui/engrenagem.png";

// A piece anchored to a corner or edge of the screen at `x`, `y` from the
// anchor, growing away from it as its content asks.
void ancorar(Control& c, double ax, double ay, double x, double y, Control::GrowDirection gh,
             Control::GrowDirection gv) {
    // Opposite sides get the same anchor and the same offset, so the rectangle starts with no size
    // and the content's minimum size opens it in the grow direction. With `ax` 1, `x` -MARGIN and
    // BEGIN, the piece keeps its right edge at the margin and widens to the left.
    c.set_anchor(engine::SIDE_LEFT, ax);
    c.set_anchor(engine::SIDE_RIGHT, ax);
    c.set_anchor(engine::SIDE_TOP, ay);
    c.set_anchor(engine::SIDE_BOTTOM, ay);
    c.set_offset(engine::SIDE_LEFT, x);
    c.set_offset(engine::SIDE_RIGHT, x);
    c.set_offset(engine::SIDE_TOP, y);
    c.set_offset(engine::SIDE_BOTTOM, y);
    c.set_h_grow_direction(gh);
    c.set_v_grow_direction(gv);
}

std::unique_ptr<engine::Label> rotulo_de_tecla(std::string texto) {
    auto l = UiKit::label(std::move(texto), FONTE_DA_TECLA, UiKit::TEXT, false);
    l->set_horizontal_alignment(engine::Label::HAlign::RIGHT);
    l->set_vertical_alignment(engine::Label::VAlign::TOP);
    l->add_theme_constant_override("outline_size", CONTORNO);
    l->add_theme_color_override("font_outline_color", {0, 0, 0, 1});
    // The label lies over a clickable slot box, so it must let the mouse through or clicks on the
    // key's corner would not reach the box.
    l->set_mouse_filter(Control::MouseFilter::IGNORE);
    l->set_auto_translate(false);
    return l;
}

// Tries the three kinds of body that carry a display name and falls back to the node's own name,
// so a target of another kind still gets a title.
std::string nome_de(const engine::Node& alvo) {
    if (const auto* p = dynamic_cast<const Player*>(&alvo)) {
        return p->display_name();
    }
    if (const auto* m = dynamic_cast<const Monster*>(&alvo)) {
        return m->display_name();
    }
    if (const auto* n = dynamic_cast<const Npc*>(&alvo)) {
        return n->display_name();
    }
    return alvo.get_name();
}

// Null for an NPC or any other node without stats. `_on_alvo_mudou` then shows 0 of 0 in the bar.
const StatsComponent* ficha_de(const engine::Node& alvo) {
    if (const auto* p = dynamic_cast<const Player*>(&alvo)) {
        return p->stats();
    }
    if (const auto* m = dynamic_cast<const Monster*>(&alvo)) {
        return m->stats;
    }
    return nullptr;
}

}  // namespace

Hud::Hud() : engine::CanvasLayer(NOME, CAMADA) {}

Hud::~Hud() = default;

void Hud::registrar_cena(engine::SceneRegistry& registry) {
    registry.register_scene(CENA, [] { return std::make_unique<Hud>(); });
}

// The third is an integer division: with a maximum of 100 the limit is 33, so 33 is critical and
// 34 is not. Zero health does not count as critical, and with a maximum below 3 the limit is 0, so
// no positive value does.
bool Hud::vida_critica(int64_t atual, int64_t maximo) { return atual > 0 && atual <= maximo / 3; }

void Hud::_enter_tree() {
    engine::CanvasLayer::_enter_tree();
    // A node can enter the tree more than once. The flag keeps a second entry from building every
    // piece again and overwriting the member pointers.
    if (!_construido) {
        _construido = true;
        _construir();
    }
}

// Every piece that `bind` and the signal handlers dereference without a check, such as
// `_minimapa`, `_troca`, `_faixa` and `_conversa`, is created here. A new piece used by them has
// to be created here too, not in the deferred layout step.
void Hud::_construir() {
    add_child(std::make_unique<AdminClient>());
    _criar_barras();
    _criar_regiao();
    _criar_botoes();
    _criar_mapas();
    _criar_slots();
    _criar_alvo();
    _criar_sociais();
    auto faixa = std::make_unique<FaixaGlobal>();
    // When a banner hides, the region name is reconsidered at once instead of waiting for the next
    // periodic pass in `_process`.
    faixa->ao_esconder = [this] { _atualizar_regiao(); };
    _faixa = add_child(std::move(faixa));
    // After `bind`, which follows construction at once: the first places
    // applied already see the built and filled pieces.
    call_deferred([this] { _montar_layout(); });
}

// Runs deferred from `_construir`, so each registered pointer is already set. The parts are
// registered before `apply_layout`, which places them. The string keys name the parts to the
// layout, so they must stay distinct.
void Hud::_montar_layout() {
    _layout = add_child(std::make_unique<HudLayout>());
    _layout->register_part("weapon", *_armas);
    _layout->register_part("potions", *_pocoes);
    _layout->register_part("skills", *_habilidades);
    _layout->register_part("chat", *_conversa);
    _layout->register_part("minimap", *_minimapa);
    _layout->register_part("world_clock", *_relogio);
    _layout->register_part("joystick", *_manche);
    _layout->fixed = {_barras, _botoes};
    _layout->apply_layout();
    if (EventBus* bus = EventBus::de(*this)) {
        // Connected here and not in `_ready` because the handler needs `_layout`, which exists
        // only from this method on. The chat is closed before editing begins, since an open text
        // field would keep taking the keys.
        bus->hud_edit_requested.connect(
            [this] {
                _conversa->fechar();
                _layout->begin();
            },
            this);
    }
}

// Subscribes to the sources that do not depend on a player; those that do are connected in
// `_ligar_jogador`. Each service is looked up and skipped when absent, so the overlay also comes
// up in a tree without a bus, network, settings or input hub.
void Hud::_ready() {
    if (EventBus* bus = EventBus::de(*this)) {
        bus->map_loaded.connect([this](GameMap* m) { _on_map_loaded(m); }, this);
        bus->aviso_pedido.connect([this](const std::string& t) { _avisar(t); }, this);
        bus->global_event.connect([this](const engine::Variant& e) { _mostrar_evento_global(e); }, this);
        bus->jogador_clicado.connect(
            [this](engine::Node* corpo, int64_t id, engine::Vector2 onde) { _on_jogador_clicado(corpo, id, onde); },
            this);
    }
    if (Rede* rede = Rede::de(*this)) {
        rede->social_respondeu.connect([this](const engine::Variant& r) { _ao_social(r); }, this);
    }
    if (Settings* s = Settings::de(*this)) {
        s->idioma_mudou.connect([this] { _on_idioma_mudou(); }, this);
        // `_criar_sociais` applies the stored setting when the stick is made; this connection only
        // carries later changes.
        s->joystick_mudou.connect([this](bool ligado) { _manche->set_visible(ligado); }, this);
    }
    if (engine::InputHub* hub = engine::InputHub::of(*this)) {
        hub->router().connect(
            engine::InputRouter::Stage::UNHANDLED, [this](const engine::InputEvent& e) { _on_input(e); }, this);
    }
}

// Stacks the health, mana and experience bars in the top left corner. They start without values:
// `bind` writes the first ones and the stats signals the rest.
void Hud::_criar_barras() {
    auto coluna = std::make_unique<engine::VBoxContainer>("Barras");
    coluna->add_theme_constant_override("separation", ESPACO_DAS_BARRAS);
    coluna->set_mouse_filter(Control::MouseFilter::IGNORE);
    _vida = coluna->add_child(UiKit::bar(UiKit::HEALTH, UiKit::HEALTH_BACK, BAR_WIDTH, ALTURA_VIDA, FONTE_BARRA));
    _mana = coluna->add_child(UiKit::bar(UiKit::MANA, UiKit::MANA_BACK, BAR_WIDTH, ALTURA_MANA, FONTE_BARRA));
    _xp = coluna->add_child(UiKit::bar(UiKit::XP, UiKit::XP_BACK, BAR_WIDTH, ALTURA_XP, FONTE_BARRA));
    ancorar(*coluna, 0, 0, MARGIN, MARGIN, Control::GrowDirection::END, Control::GrowDirection::END);
    _barras = add_child(std::move(coluna));
}

void Hud::_criar_regiao() {
    auto regiao = UiKit::label("", FONTE_DA_REGIAO, UiKit::GOLD);
    regiao->set_name("Regiao");
    regiao->set_mouse_filter(Control::MouseFilter::IGNORE);
    ancorar(*regiao, 0.5, 0, 0, TOPO_DA_REGIAO, Control::GrowDirection::BOTH, Control::GrowDirection::END);
    _regiao = add_child(std::move(regiao));
}

// Lays out the row in the top right corner. The row is anchored by its right edge and grows to the
// left, so a child that appears or widens pushes the others away from the screen's edge, not past
// it. The friends and settings buttons only emit on the bus; the map button acts on this class
// directly.
void Hud::_criar_botoes() {
    auto linha = std::make_unique<engine::HBoxContainer>("Botoes");
    linha->add_theme_constant_override("separation", ESPACO_DOS_BOTOES);
    linha->set_mouse_filter(Control::MouseFilter::IGNORE);
    auto* pk = linha->add_child(std::make_unique<PkTimer>());
    // Keeps the timer at its own height, centred, instead of stretched to the height of the
    // buttons beside it.
    pk->set_v_size_flags(Control::SIZE_SHRINK_CENTER);
    linha->add_child(std::make_unique<PvpButton>());
    auto amigos = BotaoRedondo::criar(ICONE_AMIGOS, "UI_FRIENDS");
    amigos->pressed.connect(
        [this] {
            if (EventBus* bus = EventBus::de(*this)) {
                bus->amigos_pedidos.emit();
            }
        },
        this);
    linha->add_child(std::move(amigos));
    auto config = BotaoRedondo::criar(ICONE_CONFIG, "TEXT_SETTINGS_ESC");
    config->pressed.connect(
        [this] {
            if (EventBus* bus = EventBus::de(*this)) {
                bus->config_pedida.emit();
            }
        },
        this);
    linha->add_child(std::move(config));
    _botao_mapa = linha->add_child(UiKit::action_button("TEXT_MAP", [this] { _alternar_mapa(); }, false, REDONDO));
    ancorar(*linha, 1, 0, -MARGIN, MARGIN, Control::GrowDirection::BEGIN, Control::GrowDirection::END);
    _botoes = add_child(std::move(linha));
}

void Hud::_criar_mapas() {
    auto mini = std::make_unique<MiniMap>();
    ancorar(*mini, 1, 0, -MARGIN, TOPO_DO_MINIMAPA, Control::GrowDirection::BEGIN, Control::GrowDirection::END);
    _minimapa = add_child(std::move(mini));
    // The world map gets no anchoring here. It works from the minimap, which `_on_map_loaded`
    // hands to it, so both must exist before the first map arrives.
    _mapa_do_mundo = add_child(std::make_unique<WorldMap>());
    auto relogio = std::make_unique<DayClock>();
    ancorar(*relogio, 1, 0, -MARGIN, TOPO_DO_RELOGIO, Control::GrowDirection::BEGIN, Control::GrowDirection::END);
    _relogio = add_child(std::move(relogio));
}

// Builds the potion, ability and weapon slots and stores pointers to their inner widgets in the
// `Slot` records that the refresh methods write to. The boxes are owned by the tree; the records
// only point into it. The potion and ability groups hang from the bottom centre, one on each side
// of the middle, and the weapon from the bottom right.
void Hud::_criar_slots() {
    auto grupo = [](std::string_view nome) {
        auto g = std::make_unique<engine::HBoxContainer>(nome);
        g->add_theme_constant_override("separation", ESPACO_DOS_SLOTS);
        g->set_mouse_filter(Control::MouseFilter::IGNORE);
        return g;
    };
    // Relies on the child order of `UiKit::slot_box`: the icon first, the count label second. If
    // that order changed, the casts would give null, and the refresh methods use the results
    // unchecked.
    auto item = [](Slot& s) {
        auto caixa = UiKit::slot_box();
        caixa->set_custom_minimum_size({BOTAO, BOTAO});
        s.icone = dynamic_cast<Control*>(caixa->get_child(0));
        s.contador = dynamic_cast<engine::Label*>(caixa->get_child(1));
        return caixa;
    };
    auto pocoes = grupo("Pocoes");
    for (int i = 0; i < ATALHOS; ++i) {
        Slot& s = _atalho[static_cast<std::size_t>(i)];
        auto caixa = item(s);
        // The number is only a first text. `_atualizar_teclas` soon replaces it with the name of
        // the key bound to the action.
        s.tecla = caixa->add_child(rotulo_de_tecla(std::to_string(i + 1)));
        // The lambda captures `i` by value, because the loop variable is gone by the time a click
        // arrives.
        caixa->gui_input.connect(
            [this, i](const engine::InputEvent& e) {
                if (UiKit::is_left_click(e)) {
                    _usar_atalho(i);
                }
            },
            this);
        s.caixa = pocoes->add_child(std::move(caixa));
        // Index 0 goes to the first action and any other index to the second, so more slots than
        // two would need actions of their own; otherwise they would overwrite each other's entry.
        _teclas[std::string(i == 0 ? Acoes::QUICK_SLOT_1 : Acoes::QUICK_SLOT_2)] = s.tecla;
    }
    ancorar(*pocoes, 0.5, 1, POCOES_X, -RODAPE, Control::GrowDirection::END, Control::GrowDirection::BEGIN);
    _pocoes = add_child(std::move(pocoes));

    // Ability boxes are put together by hand because they need a cover and a state label that
    // `slot_box` does not provide. Their inner pieces ignore the mouse so that a click anywhere
    // lands on the box.
    auto habilidades = grupo("Habilidades");
    for (int i = 0; i < PERICIAS; ++i) {
        Slot& s = _pericia[static_cast<std::size_t>(i)];
        auto caixa = std::make_unique<engine::PanelContainer>("Habilidade");
        caixa->set_custom_minimum_size({BOTAO, BOTAO});
        caixa->add_theme_stylebox_override("panel",
                                           UiKit::panel_style(UiKit::SLOT, UiKit::SLOT_BORDER, 1, 0, UiKit::RADIUS_SLOT));
        auto icone = std::make_unique<engine::TextureRect>("Icone");
        icone->set_stretch_mode(engine::TextureRect::StretchMode::KEEP_ASPECT_CENTERED);
        icone->set_expand(true);
        icone->set_mouse_filter(Control::MouseFilter::IGNORE);
        auto capa = std::make_unique<engine::ColorRect>("Capa", engine::Color{0, 0, 0, OPACIDADE_DA_CAPA});
        capa->set_mouse_filter(Control::MouseFilter::IGNORE);
        // The cover starts hidden and is shown by `_atualizar_esperas` while the spell in the slot
        // is cooling down.
        capa->set_visible(false);
        auto estado = UiKit::label("", FONTE_DO_ESTADO, UiKit::GOLD);
        estado->set_vertical_alignment(engine::Label::VAlign::BOTTOM);
        estado->add_theme_constant_override("outline_size", CONTORNO);
        estado->add_theme_color_override("font_outline_color", {0, 0, 0, 1});
        estado->set_mouse_filter(Control::MouseFilter::IGNORE);
        estado->set_auto_translate(false);
        s.icone = caixa->add_child(std::move(icone));
        s.capa = caixa->add_child(std::move(capa));
        s.estado = caixa->add_child(std::move(estado));
        s.tecla = caixa->add_child(rotulo_de_tecla(LETRAS[i]));
        caixa->gui_input.connect(
            [this, i](const engine::InputEvent& e) {
                if (UiKit::is_left_click(e)) {
                    _usar_habilidade(i);
                }
            },
            this);
        s.caixa = habilidades->add_child(std::move(caixa));
        _teclas[std::string(i == 0 ? Acoes::ABILITY_SLOT_1 : Acoes::ABILITY_SLOT_2)] = s.tecla;
    }
    ancorar(*habilidades, 0.5, 1, HABILIDADES_X, -RODAPE, Control::GrowDirection::END, Control::GrowDirection::BEGIN);
    _habilidades = add_child(std::move(habilidades));

    auto armas = std::make_unique<engine::VBoxContainer>("Armas");
    armas->set_mouse_filter(Control::MouseFilter::IGNORE);
    // The weapon box reuses the potion slot's builder but gets no key label, so `_arma.tecla` is
    // never set here and no entry goes into `_teclas`.
    auto caixa = item(_arma);
    caixa->gui_input.connect(
        [this](const engine::InputEvent& e) {
            if (UiKit::is_left_click(e)) {
                _usar_arma();
            }
        },
        this);
    _arma.caixa = armas->add_child(std::move(caixa));
    ancorar(*armas, 1, 1, -MARGIN, -RODAPE, Control::GrowDirection::BEGIN, Control::GrowDirection::BEGIN);
    _armas = add_child(std::move(armas));
}

// Builds the target's name and health panel, hidden until `_on_alvo_mudou` has something to show.
void Hud::_criar_alvo() {
    auto painel = std::make_unique<engine::PanelContainer>("Alvo");
    engine::StyleBox estilo = UiKit::panel_style(UiKit::PANEL, UiKit::BORDER_FORTE, 1, SOMBRA_DO_ALVO, UiKit::RADIUS_SLOT);
    estilo.set_content_margin_all(6);
    painel->add_theme_stylebox_override("panel", estilo);
    painel->set_custom_minimum_size({ALVO_LARGURA, 0});
    auto coluna = std::make_unique<engine::VBoxContainer>();
    coluna->add_theme_constant_override("separation", 3);
    auto nome = UiKit::label("", FONTE_DO_NOME_DO_ALVO, UiKit::TEXT);
    nome->set_auto_translate(false);
    _alvo_nome = coluna->add_child(std::move(nome));
    auto barra = UiKit::bar(UiKit::HEALTH, UiKit::HEALTH_BACK, ALVO_BARRA_L, ALVO_BARRA_A, FONTE_BARRA);
    barra->set_h_size_flags(Control::SIZE_SHRINK_CENTER);
    _alvo_vida = coluna->add_child(std::move(barra));
    painel->add_child(std::move(coluna));
    // The panel starts 90 px left of the centre and grows to the right, so at its minimum width of
    // 180 px it is centred. Content that asks for more extends it to the right only.
    ancorar(*painel, 0.5, 0, -ALVO_LARGURA / 2, MARGIN, Control::GrowDirection::END, Control::GrowDirection::END);
    painel->set_visible(false);
    _alvo_painel = add_child(std::move(painel));
}

// Ties the overlay to a player. It needs the pieces from `_construir`, so it is called after the
// node has entered the tree. A null player or one without stats is logged and leaves the current
// state untouched.
void Hud::bind(Player* player) {
    if (!player || !player->stats()) {
        engine::Log::error(JOGADOR_INVALIDO);
        return;
    }
    // Set before anything else, because `_on_map_loaded` and the refresh methods read the player
    // from `_jogador` and not from a parameter.
    _jogador = player;
    const SceneDirector* diretor = SceneDirector::de(*this);
    _on_map_loaded(diretor ? diretor->current_map() : nullptr);
    _ligar_jogador(*player);
    StatsComponent& ficha = *player->stats();
    // The signals connected above report only later changes, so the present values have to be
    // drawn once by hand. The target and the slots below need the same.
    _mostrar_vida(ficha.health, ficha.max_health());
    _mostrar_mana(ficha.mana, ficha.max_mana());
    _mostrar_xp(ficha.experience, ficha.experience_to_next());
    _on_alvo_mudou(player->combat() ? player->combat()->target() : nullptr);
    _refresh_atalhos();
    _refresh_armas();
    _refresh_habilidades();
    if (PlayerInput* entrada = player->input()) {
        // The player's input component gets a pointer to the on-screen stick, which stays owned by
        // this overlay.
        entrada->joystick = _manche;
    }
    _troca->usar(player);
}

// Connects the player's components to the display. Only the stats are required, as `bind` has
// checked; each of the others may be missing, and then its part of the overlay gets no updates.
void Hud::_ligar_jogador(Player& p) {
    StatsComponent& ficha = *p.stats();
    ficha.health_changed.connect([this](int64_t a, int64_t m) { _mostrar_vida(a, m); }, this);
    ficha.mana_changed.connect([this](int64_t a, int64_t m) { _mostrar_mana(a, m); }, this);
    ficha.experience_changed.connect([this](int64_t a, int64_t m) { _mostrar_xp(a, m); }, this);
    if (CombatComponent* cc = p.combat()) {
        cc->target_changed.connect([this](engine::Node* alvo) { _on_alvo_mudou(alvo); }, this);
    }
    if (InventoryComponent* mochila = p.inventory()) {
        // The bag feeds both the potion slots and the weapon slot, since an unequipped weapon can
        // be the one on show. A change of equipment concerns only the weapon.
        mochila->changed.connect(
            [this] {
                _refresh_atalhos();
                _refresh_armas();
            },
            this);
    }
    if (EquipmentComponent* eq = p.equipment()) {
        eq->changed.connect([this] { _refresh_armas(); }, this);
    }
    if (LoadoutComponent* lo = p.loadout()) {
        lo->mudou.connect([this] { _refresh_habilidades(); }, this);
    }
    if (StanceComponent* st = p.stance()) {
        // The stance decides whether a toggled ability is drawn as lit, so the slots are redrawn
        // although the loadout itself did not change.
        st->mudou.connect([this](const std::shared_ptr<const StanceData>&, bool) { _refresh_habilidades(); }, this);
    }
}

void Hud::_mostrar_vida(int64_t atual, int64_t maximo) {
    UiKit::set_bar(*_vida, atual, maximo);
    // The colour is set on every update and not just on entering danger, so healing above a third
    // turns the bar back to its normal colour.
    UiKit::set_bar_color(*_vida, vida_critica(atual, maximo) ? UiKit::WARN : UiKit::HEALTH);
}

void Hud::_mostrar_mana(int64_t atual, int64_t maximo) { UiKit::set_bar(*_mana, atual, maximo); }

void Hud::_mostrar_xp(int64_t atual, int64_t maximo) { UiKit::set_bar(*_xp, atual, maximo, ""); }

void Hud::_on_alvo_mudou(engine::Node* alvo) {
    // The earlier target's health no longer reaches the panel, whether or
    // not that body still exists.
    _vida_do_alvo.disconnect();
    _alvo = alvo;
    // A body already queued for deletion is treated as no target, so no signal of it is connected
    // and nothing is read from it.
    if (!alvo || alvo->is_queued_for_deletion()) {
        _alvo_painel->set_visible(false);
        return;
    }
    _alvo_nome->set_text(nome_de(*alvo));
    auto ouvir = [this](engine::Signal<int64_t, int64_t>& sinal) {
        _vida_do_alvo = sinal.connect([this](int64_t a, int64_t m) { _mostrar_vida_do_alvo(a, m); }, this);
    };
    // A player reports health through its stats component, a monster through a signal of its own.
    // Other targets have neither, so their bar stays at what is written below.
    if (auto* p = dynamic_cast<Player*>(alvo); p && p->stats()) {
        ouvir(p->stats()->health_changed);
    } else if (auto* m = dynamic_cast<Monster*>(alvo)) {
        ouvir(m->health_changed);
    }
    // Fills the bar with the current health now; the signal would leave the previous target's
    // value in place until the first hit.
    const StatsComponent* ficha = ficha_de(*alvo);
    _mostrar_vida_do_alvo(ficha ? ficha->health : 0, ficha ? ficha->max_health() : 0);
    _alvo_painel->set_visible(true);
}

void Hud::_mostrar_vida_do_alvo(int64_t atual, int64_t maximo) { UiKit::set_bar(*_alvo_vida, atual, maximo); }

// Tooltips are stored as text already translated, so a language change does not reach them by
// itself and the slots must be written again. Without a bound player there is nothing to rewrite.
void Hud::_on_idioma_mudou() {
    Player* p = _jogador.get();
    if (!p || !p->stats()) {
        return;
    }
    _mostrar_vida(p->stats()->health, p->stats()->max_health());
    _mostrar_mana(p->stats()->mana, p->stats()->max_mana());
    _refresh_armas();
    _refresh_habilidades();
    _refresh_atalhos();
}

// Runs on each map load and once from `bind`, where the map may be null. The minimap gets the map
// first, because the world map is then given that minimap as its source.
void Hud::_on_map_loaded(engine::Node* mapa) {
    _minimapa->usar_mapa(mapa, _jogador.get());
    _mapa_do_mundo->usar(_minimapa, _jogador.get());
}

// Splits the work by how quickly it must show: cooldowns run on every frame, while the region, the
// key names and the weapon check run once per INTERVALO.
void Hud::_process(double delta) {
    _proxima -= delta;
    if (_proxima <= 0.0) {
        _proxima = INTERVALO;
        const Player* p = _jogador.get();
        // No signal used here tells of a class change, so it is compared on each pass. The flag
        // covers a player whose class data was missing at `bind`: `_refresh_armas` returns early
        // then, leaves the flag false, and is tried again until it succeeds.
        if (p && (!_arma_desenhada || p->character_class_data != _classe_da_arma)) {
            _refresh_armas();
        }
        _atualizar_regiao();
        _atualizar_teclas();
    }
    _atualizar_esperas();
}

// Milliseconds from the monotonic clock, so changing the system's time cannot stretch or cut the
// announcement's deadline. Outside the tree it gives 0.
int64_t Hud::_agora_ms() {
    engine::SceneTree* tree = get_tree();
    return tree ? tree->os().clock().monotonic_ms() : 0;
}

void Hud::_atualizar_regiao() {
    _regiao->set_text(_minimapa->regiao_atual());
    // The region name shares the top centre with the banner. It stays hidden until the deadline
    // set by `_mostrar_evento_global` and returns on the first pass at or after it.
    _regiao->set_visible(_agora_ms() >= _fim_do_anuncio);
}

// Reads the bindings again on each pass instead of listening for changes, so a key rebound in the
// settings appears here within one INTERVALO.
void Hud::_atualizar_teclas() {
    const Settings* s = Settings::de(*this);
    if (!s) {
        return;
    }
    for (auto& [acao, rotulo] : _teclas) {
        rotulo->set_text(s->nome_do_atalho(s->atalho_de(acao)));
    }
}

// Null for an action without a slot label. The lookup is by `string_view`, which needs the map's
// comparison to accept one directly.
const engine::Label* Hud::rotulo_da_tecla(std::string_view acao) const {
    auto it = _teclas.find(acao);
    return it == _teclas.end() ? nullptr : it->second;
}

// Guards the slot actions: there must be a living player, and the layout editor must be closed so
// that dragging pieces does not use them. A missing GameState counts as not editing. The callers
// dereference the player on the strength of this check.
bool Hud::_pode_clicar() const {
    const GameState* estado = GameState::de(*this);
    return _jogador.get() && !(estado && estado->editing_hud);
}

void Hud::_alternar_mapa() {
    if (_mapa_do_mundo) {
        _mapa_do_mundo->alternar();
    }
}

// Handles the keys for chat, map and quick slots. While the layout is being edited none of them
// acts.
void Hud::_on_input(const engine::InputEvent& event) {
    const GameState* estado = GameState::de(*this);
    engine::InputHub* hub = engine::InputHub::of(*this);
    if (!hub || (estado && estado->editing_hud)) {
        return;
    }
    const engine::Input& entrada = hub->input();
    // While typing, keys are letters: only "ui_cancel" means something, and
    // it closes the field alone.
    if (_conversa && _conversa->escrevendo()) {
        if (entrada.is_action_event_pressed(event, Acoes::UI_CANCEL)) {
            _conversa->fechar();
            hub->router().set_input_as_handled();
        }
        // Returns without marking the event as handled, so this method neither acts on the letter
        // nor claims it.
        return;
    }
    if (entrada.is_action_event_pressed(event, Acoes::CONVERSAR) && _conversa) {
        _conversa->abrir();
    } else if (entrada.is_action_event_pressed(event, Acoes::TOGGLE_MAP)) {
        _alternar_mapa();
    } else if (entrada.is_action_event_pressed(event, Acoes::QUICK_SLOT_1)) {
        _usar_atalho(0);
    } else if (entrada.is_action_event_pressed(event, Acoes::QUICK_SLOT_2)) {
        _usar_atalho(1);
    } else {
        // An event that matches no action leaves before the line below, so it is not reported as
        // handled and stays available to others.
        return;
    }
    hub->router().set_input_as_handled();
}

// Shows a short notice near the bottom of the screen. The label is created on the first notice and
// reused, so a newer text replaces the one showing and nothing queues up.
void Hud::_avisar(const std::string& texto) {
    if (!_aviso) {
        auto aviso = UiKit::label("", FONTE_DO_AVISO, UiKit::WARN);
        aviso->set_name("Aviso");
        aviso->add_theme_constant_override("outline_size", CONTORNO_DO_AVISO);
        aviso->add_theme_color_override("font_outline_color", {0, 0, 0, 1});
        aviso->set_mouse_filter(Control::MouseFilter::IGNORE);
        // The text has already gone through `UiLocale::render`, so the label must not try to
        // translate it again.
        aviso->set_auto_translate(false);
        ancorar(*aviso, 0.5, 1, 0, -AVISO_BASE, Control::GrowDirection::BOTH, Control::GrowDirection::BEGIN);
        _aviso = add_child(std::move(aviso));
    }
    _aviso->set_text(UiLocale::render(texto));
    if (_tween_do_aviso) {
        // Without this, the fade of the previous notice would go on lowering the opacity of the
        // new text. The opacity is then restored, since the old fade may have been halfway down.
        _tween_do_aviso->kill();
    }
    _aviso->set_opacity(1.0f);
    _tween_do_aviso = create_tween();
    // The steps run in sequence: full opacity for AVISO_FICA, then a fade to zero over AVISO_SOME.
    _tween_do_aviso->tween_interval(AVISO_FICA);
    _tween_do_aviso->tween_property<double>(
        _aviso, [this] { return static_cast<double>(_aviso->get_opacity()); },
        [this](double a) { _aviso->set_opacity(static_cast<float>(a)); }, 0.0,
        AVISO_SOME);
}

void Hud::_mostrar_evento_global(const engine::Variant& evento) {
    double duracao = 0.0;
    // The order matters: `mostrar` has to accept the event before `e_anuncio` speaks about it. An
    // unknown category or a skull banner ends here and leaves the region name as it is.
    if (!_faixa->mostrar(evento, &duracao) || !_faixa->e_anuncio()) {
        return;
    }
    // The duration comes in seconds and the clock in milliseconds, so 7.5 s adds 7500.
    // `_atualizar_regiao` compares against this deadline.
    _fim_do_anuncio = _agora_ms() + static_cast<int64_t>(std::llround(duracao * 1000.0));
    _regiao->set_visible(false);
}

void Hud::_refresh_atalhos() {
    // The list holds bag positions, which go stale when the bag changes. It is emptied before any
    // early return, so a click cannot use a position from a bag that is gone.
    _escolhidos.clear();
    const Player* p = _jogador.get();
    const InventoryComponent* mochila = p ? p->inventory() : nullptr;
    if (!mochila) {
        return;
    }
    _escolhidos = EscolhaDosSlots::pocoes(*mochila);
    for (std::size_t i = 0; i < _atalho.size(); ++i) {
        Slot& s = _atalho[i];
        auto* icone = dynamic_cast<engine::TextureRect*>(s.icone);
        // There may be fewer potions than slots. A slot beyond the list is cleared like an empty
        // one, icon, count and mark together.
        const ItemStack* pilha = i < _escolhidos.size() ? mochila->slot_at(_escolhidos[i]) : nullptr;
        if (!pilha || pilha->empty()) {
            icone->set_texture("");
            s.contador->set_text("");
            UiKit::mark_slot(*s.caixa, false);
            continue;
        }
        icone->set_texture(pilha->item->icon);
        // The number is the bag's count for the item, not the size of the one stack the slot
        // points to: stacks of 20 and 5 of the same potion are meant to read 25.
        s.contador->set_text(std::to_string(mochila->count_of(pilha->item.get())));
        UiKit::mark_slot(*s.caixa, true);
    }
}

void Hud::_usar_atalho(int i) {
    Player* p = _jogador.get();
    // Keys and clicks both arrive here. With a single potion in the list, using the second slot is
    // silently ignored.
    if (!_pode_clicar() || i < 0 || static_cast<std::size_t>(i) >= _escolhidos.size()) {
        return;
    }
    // An empty string means the request was accepted; anything else is the reason for the refusal
    // and goes to the player as a notice.
    if (const std::string motivo = p->pedidos()->usar_item(_escolhidos[static_cast<std::size_t>(i)]); !motivo.empty()) {
        _avisar(motivo);
    }
}

// Redraws what changes with the loadout or the stance: icon, tooltip, lit state and frame. The
// cooldown is left to `_atualizar_esperas`.
void Hud::_refresh_habilidades() {
    const Player* p = _jogador.get();
    const LoadoutComponent* lo = p ? p->loadout() : nullptr;
    if (!lo) {
        return;
    }
    const StanceComponent* postura = p->stance();
    for (int i = 0; i < PERICIAS; ++i) {
        Slot& s = _pericia[static_cast<std::size_t>(i)];
        const LoadoutComponent::Peca h = lo->no_slot(i);
        auto* icone = dynamic_cast<engine::TextureRect*>(s.icone);
        icone->set_texture(h ? h->icon : "");
        icone->set_opacity(h ? 1.0f : OPACIDADE_VAZIA);
        // Hidden for now even if the spell is cooling down; the next `_atualizar_esperas` shows it
        // again with the remaining time.
        s.capa->set_visible(false);
        if (!h) {
            // The slot number in the tooltip counts from 1, so index 0 reads as slot 1.
            s.caixa->set_tooltip_text(UiLocale::text("TEXT_SLOT_D_IS_EMPTY_CHOOSE_AN_ABILITY_IN_THE_ABILITIES_TAB_I",
                                                     engine::Variant::array({i + 1})));
            s.estado->set_text("");
            s.caixa->add_theme_stylebox_override(
                "panel", UiKit::panel_style(UiKit::SLOT, UiKit::SLOT_BORDER, 1, 0, UiKit::RADIUS_SLOT));
            continue;
        }
        s.caixa->set_tooltip_text(h->display_name + "   [" + LETRAS[i] + "]");
        // Lit needs both an ability that can be toggled and an active stance. The thicker frame
        // and the ON text below follow from this one value.
        const bool aceso = h->e_alternavel() && postura && postura->esta_ativa();
        s.estado->set_text(aceso ? LIGADO : "");
        s.caixa->add_theme_stylebox_override(
            "panel", aceso ? UiKit::panel_style(UiKit::SLOT_FILLED, UiKit::SLOT_EQUIPADO, 2, 0, UiKit::RADIUS_SLOT)
                           : UiKit::panel_style(UiKit::SLOT_FILLED, UiKit::SLOT_BORDER, 1, 0, UiKit::RADIUS_SLOT));
    }
}

void Hud::_atualizar_esperas() {
    const Player* p = _jogador.get();
    const LoadoutComponent* lo = p ? p->loadout() : nullptr;
    const SpellComponent* magias = p ? p->spells() : nullptr;
    if (!lo || !magias) {
        return;
    }
    for (int i = 0; i < PERICIAS; ++i) {
        Slot& s = _pericia[static_cast<std::size_t>(i)];
        const LoadoutComponent::Peca h = lo->no_slot(i);
        const auto* magia = dynamic_cast<const SpellData*>(h.get());
        // Only spells have a cooldown here. For an empty slot or another kind of ability the cover
        // goes off, and the state text stays as `_refresh_habilidades` wrote it.
        if (!magia) {
            s.capa->set_visible(false);
            continue;
        }
        const double resta = magias->espera_de(magia);
        s.capa->set_visible(resta > 0.0);
        if (resta > 0.0) {
            // Rounded up, so 2.3 s reads 3 and 0.2 s reads 1; the counter does not show 0 while
            // the spell is still unavailable.
            s.estado->set_text(std::to_string(static_cast<int64_t>(std::ceil(resta))));
        } else if (s.estado->get_text() != LIGADO) {
            s.estado->set_text("");
        }
    }
}

void Hud::_usar_habilidade(int i) {
    Player* p = _jogador.get();
    if (!_pode_clicar()) {
        return;
    }
    if (const LoadoutComponent* lo = p->loadout(); lo && !lo->no_slot(i)) {
        if (EventBus* bus = EventBus::de(*this)) {
            bus->habilidades_pedidas.emit();
        }
        return;
    }
    if (const std::string motivo = p->pedidos()->usar_slot(i); !motivo.empty()) {
        _avisar(motivo);
    }
}

void Hud::_refresh_armas() {
    const Player* p = _jogador.get();
    const CharacterClass* classe = p ? p->character_class_data.get() : nullptr;
    if (!classe) {
        return;
    }
    _classe_da_arma = p->character_class_data;
    _arma_desenhada = true;
    const EquipmentComponent* eq = p->equipment();
    const InventoryComponent* mochila = p->inventory();
    const EquipmentComponent::Piece usada = eq ? eq->item_in(EquipmentData::Slot::WEAPON) : nullptr;
    std::shared_ptr<const EquipmentData> mostrada = usada && usada->weapon_category == classe->weapon ? usada : nullptr;
    if (!mostrada && mochila) {
        if (const int64_t i = EscolhaDosSlots::arma_da_mochila(*mochila, classe->weapon); i >= 0) {
            mostrada = std::dynamic_pointer_cast<const EquipmentData>(mochila->slot_at(i)->item);
        }
    }
    auto* icone = dynamic_cast<engine::TextureRect*>(_arma.icone);
    icone->set_texture(mostrada ? mostrada->icon : (classe->starting_weapon ? classe->starting_weapon->icon : ""));
    _arma.caixa->set_tooltip_text(mostrada ? UiLocale::resource_text(mostrada.get(), "display_name", mostrada->display_name)
                                           : UiLocale::text("TEXT_NO_S_WEAPON", engine::Variant::array({classe->weapon})));
    UiKit::mark_slot(*_arma.caixa, mostrada != nullptr, mostrada && mostrada == usada);
}

void Hud::_usar_arma() {
    Player* p = _jogador.get();
    if (!_pode_clicar()) {
        return;
    }
    const CharacterClass* classe = p->character_class_data.get();
    const InventoryComponent* mochila = p->inventory();
    const int64_t i = classe && mochila ? EscolhaDosSlots::arma_da_mochila(*mochila, classe->weapon) : -1;
    if (i < 0) {
        _avisar("TEXT_YOU_DON_T_HAVE_A_WEAPON_OF_THIS_TYPE");
        return;
    }
    if (const std::string motivo = p->pedidos()->equipar(i); !motivo.empty()) {
        _avisar(motivo);
    }
}

void Hud::_criar_sociais() {
    auto conversa = std::make_unique<CaixaDeConversa>();
    // Above the slot row, which spans the bottom centre on narrow screens.
    ancorar(*conversa, 0, 1, MARGIN, -(RODAPE + BOTAO + MARGIN), Control::GrowDirection::END,
            Control::GrowDirection::BEGIN);
    _conversa = add_child(std::move(conversa));

    auto manche = std::make_unique<Manche>();
    ancorar(*manche, 1, 1, -MARGIN, -(RODAPE + BOTAO + MARGIN), Control::GrowDirection::BEGIN,
            Control::GrowDirection::BEGIN);
    _manche = add_child(std::move(manche));
    const Settings* s = Settings::de(*this);
    _manche->set_visible(s && s->joystick);

    _grupo = add_child(std::make_unique<PartyPanel>());
    _criar_convite_de_troca();
    _troca = add_child(std::make_unique<PainelDeTroca>());

    auto menu = std::make_unique<MenuDoJogador>();
    menu->trocar_pedido.connect(
        [this](int64_t id) {
            if (PedidosDoJogador* porta = _porta()) {
                porta->pedir_troca(id);
            }
        },
        this);
    menu->seguir_pedido.connect(
        [this](engine::Node* corpo) {
            if (Player* p = _jogador.get(); p && p->input()) {
                p->input()->seguir_corpo(corpo);
            }
        },
        this);
    menu->amigo_pedido.connect(
        [this](const std::string& nome) {
            _pedir_social({{"o_que", "amigo_mudar"}, {"nome", nome}, {"juntar", true}});
        },
        this);
    _menu = add_child(std::move(menu));
}

void Hud::_criar_convite_de_troca() {
    auto suporte = std::make_unique<Control>("ConviteDeTroca");
    suporte->set_anchors_preset(Control::LayoutPreset::FULL_RECT);
    suporte->set_mouse_filter(Control::MouseFilter::IGNORE);
    engine::VBoxContainer* coluna = UiKit::centered_frame(*suporte, 12.0, false, 280.0);
    auto texto = UiKit::label("", 14, UiKit::TEXT);
    texto->set_autowrap(true);
    texto->set_auto_translate(false);
    _texto_do_convite = coluna->add_child(std::move(texto));
    auto linha = std::make_unique<engine::HBoxContainer>("Botoes");
    linha->add_theme_constant_override("separation", 10);
    linha->set_alignment(engine::BoxContainer::Alignment::CENTER);
    linha->add_child(UiKit::action_button("TEXT_ACCEPT", [this] {
        _convite_de_troca->hide();
        if (PedidosDoJogador* porta = _porta()) {
            porta->aceitar_a_troca();
        }
    }, true));
    linha->add_child(UiKit::action_button("TEXT_DECLINE", [this] {
        _convite_de_troca->hide();
        if (PedidosDoJogador* porta = _porta()) {
            porta->cancelar_a_troca();
        }
    }));
    coluna->add_child(std::move(linha));
    suporte->hide();
    _convite_de_troca = add_child(std::move(suporte));
}

PedidosDoJogador* Hud::_porta() const {
    Player* p = _jogador.get();
    return p ? p->pedidos() : nullptr;
}

void Hud::_pedir_social(engine::Variant pedido) {
    if (PedidosDoJogador* porta = _porta()) {
        porta->pedir_social(pedido);
    }
}

void Hud::_on_jogador_clicado(engine::Node* corpo, int64_t id, engine::Vector2 onde) {
    // The trade window is modal: no other player's menu opens over it.
    if (_troca->aberto()) {
        return;
    }
    _menu->abrir(corpo, id, onde);
    _pedir_social({{"o_que", "quem"}, {"id", id}});
}

void Hud::_ao_social(const engine::Variant& resposta) {
    const std::string o_que = engine::read_text(resposta, "o_que");
    EventBus* bus = EventBus::de(*this);
    if (o_que == "quem") {
        _menu->dizer_quem_e(engine::read_int(resposta, "id"), engine::read_text(resposta, "nome"),
                            engine::read_int(resposta, "level", 1));
    } else if (o_que == "recado" || o_que == "erro") {
        if (bus) {
            bus->aviso_pedido.emit(UiLocale::event(resposta, engine::has_field(resposta, "texto") ? "texto" : "porque"));
        }
    } else if (o_que == "troca_convite") {
        _texto_do_convite->set_text(UiLocale::text("TEXT_S_WANTS_TO_TRADE_WITH_YOU",
                                                   engine::Variant::array({engine::read_text(resposta, "de", "?")})));
        _convite_de_troca->show();
    } else if (o_que == "troca_convidada") {
        if (bus) {
            bus->aviso_pedido.emit(UiLocale::text("TEXT_INVITE_SENT_TO_S",
                                                  engine::Variant::array({engine::read_text(resposta, "com", "?")})));
        }
    } else if (o_que == "troca_estado") {
        _convite_de_troca->hide();
        _troca->mostrar(resposta);
    } else if (o_que == "troca_feita") {
        _troca->fechar();
        if (bus) {
            bus->aviso_pedido.emit("TEXT_TRADE_COMPLETE");
        }
    } else if (o_que == "troca_fim") {
        _convite_de_troca->hide();
        _troca->fechar();
        if (bus) {
            bus->aviso_pedido.emit(UiLocale::event(
                engine::has_field(resposta, "porque") ? resposta
                                                      : engine::Variant{{"porque", "TEXT_TRADE_CANCELED"}},
                "porque"));
        }
    } else if (o_que == "amigos") {
        if (bus) {
            bus->amigos_chegaram.emit(engine::read_array(resposta, "lista"));
        }
    }
}
