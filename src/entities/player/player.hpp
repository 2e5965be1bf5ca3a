#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/variant.hpp"
#include "engine/core/vector2.hpp"
#include "engine/core/weak_ref.hpp"
#include "engine/world2d/character_body_2d.hpp"
#include "src/combat/ferivel.hpp"
#include "src/combat/jogador_pvp.hpp"
#include "src/combat/pvp_state.hpp"
#include "src/entities/components/controle_local.hpp"
#include "src/entities/player/corpo_do_jogador.hpp"

namespace engine {
class Camera2D;
struct InputEvent;
class InputHub;
struct Rect2;
class SceneRegistry;
}  // namespace engine

class BankComponent;
class CharacterClass;
class CharacterVisual;
class CombatComponent;
class ConsumableData;
class EquipmentComponent;
class EquipmentData;
class GameMap;
class InteractionComponent;
class InventoryComponent;
class LoadoutComponent;
class ItemData;
class MovementComponent;
class NamePlate;
class PedidosDoJogador;
class PlayerInput;
class ShopData;
class SkillsComponent;
class SpellComponent;
class SpellData;
class StanceComponent;
class StatsComponent;
class TargetMarker;

// The character body: a moving body on the cell grid that owns a character's
// components and ties them together. One scene serves the body this process
// steers, the server's body of each connected character and a client's
// mirrors of other players; only the first reads local input, and which one a
// body is is chosen when it is made, never left to a default.
//
// Its record (`to_save`) is the character record: the same dictionary serves
// the solo save, the server's character table and the snapshots of the
// administration tools and of PvP deaths. Refusal texts are the English
// sources of localisation keys; "" means done. It is the body the server
// core makes for a chosen character (`CorpoDoJogador`).
//
// What its input, its clicks and the windows ask goes through its door
// (`pedidos`): the authority's unless the road that made it handed it a
// client's, which asks the server instead. Its operations below (slots, aim,
// items, merchants) act on the body itself; they are what the authority's
// door and the server's handlers call.
class Player final : public engine::CharacterBody2D,
                     public CorpoDoJogador,
                     public JogadorPvp,
                     public Ferivel,
                     public ControleLocal {
public:
    static constexpr std::string_view CENA = "src/entities/player/player";

    static constexpr double ATTACK_ANIMATION_TIME = 0.32;
    static constexpr int ALCANCE_DA_MIRA = 12;
    static constexpr int64_t POCOES_INICIAIS = 10;
    static constexpr std::string_view POCAO_DE_VIDA = "data/items/hp_potion";
    static constexpr std::string_view POCAO_DE_MANA = "data/items/mana_potion";
    static constexpr double SKULL_A_CADA = 0.25;
    // A client's walk requests are at least this far apart (or a step's time).
    static constexpr double ESPERA_DE_ANDAR = 0.12;
    static constexpr std::string_view LUZ = "LuzDoJogador";
    static constexpr double ELEVACAO_DA_PLACA = 9.0;
    static constexpr double ALTURA_DO_NUMERO = 40.0;
    static constexpr double ALTURA_DA_FAISCA = 18.0;
    // The aim preview: amber where the armed spell reaches and sees, red elsewhere.
    static constexpr engine::Color COR_DA_MIRA{0.95f, 0.72f, 0.28f};
    static constexpr engine::Color COR_FORA_DA_MIRA{1.0f, 0.2f, 0.15f};
    static constexpr float ALFA_DO_PREENCHIMENTO = 0.22f;
    static constexpr float ALFA_DO_CONTORNO = 0.8f;
    static constexpr std::string_view COR_DO_DANO = "ff8f7a";
    static constexpr std::string_view ARG_DEBUG_INTERACAO = "--debug-player-interaction";
    static constexpr const char* SEM_CLASSE = "Player: nenhuma classe definida; usando o padrao da cena.";
    static constexpr std::string_view FALHA_AO_SALVAR = "TEXT_UNABLE_TO_SAVE_YOUR_ITEMS_AND_GOLD_ARE_SAFE";
    static constexpr const char* REGISTRO_DANIFICADO = "Player: registro do personagem danificado";
    static constexpr engine::Vector2i NENHUMA_CELULA{INT_MAX, INT_MAX};

    // The record's keys, in the order it is written.
    static constexpr std::string_view CHAVES[] = {"pvp",       "outfit",      "kit_inicial_recebido",
                                                  "classe",    "stats",       "inventario",
                                                  "equipamento", "banco",     "pericias",
                                                  "postura",   "slots"};

    // `controle_local`: whether this process steers the body. The server's
    // bodies and a client's mirrors pass false.
    explicit Player(bool controle_local, std::string_view name = "Player");
    ~Player() override;

    // The whole player scene: the body with its sprite, visual, camera and
    // possessions. The registered scene makes bodies that nobody steers here;
    // the start of a game makes its own with `controle_local` true.
    static std::unique_ptr<Player> criar(bool controle_local);
    static void registrar_cena(engine::SceneRegistry& registry);

    // ControleLocal.
    bool controle_local() const override { return _controle_local; }
    bool rede_pronto() const override { return _rede_pronto; }
    void definir_rede_pronto(bool pronto) { _rede_pronto = pronto; }
    // The door for what the body is asked to do; never null.
    PedidosDoJogador* pedidos() override { return _pedidos.get(); }
    // Hands the body its door; none puts the authority's back.
    void usar_pedidos(std::unique_ptr<PedidosDoJogador> porta);
    // Only before the body enters the tree: false, and nothing changed, after.
    bool definir_controle_local(bool ligado);

    // --- class, outfit, kit
    void apply_class(std::shared_ptr<const CharacterClass> character_class);
    bool set_outfit(const engine::Variant& value) override;
    engine::Variant outfit() const override { return _outfit; }
    void dar_kit_inicial() override;
    void _atualizar_placa();
    void atualizar_skull();
    void apply_camera_limits(const engine::Rect2& bounds);
    engine::Vector2i current_tile() const;

    // --- Corpo
    bool is_alive() const override;
    void cancelar_acoes() override;

    // --- CorpoDoJogador: the server core's body of a chosen character.
    void preparar_no_servidor() override;
    bool aplicar_classe(std::string_view id) override;
    std::string classe() const override { return _id_da_classe(); }
    void definir_nome(const std::string& nome) override;
    std::string nome() const override { return _display_name; }
    bool virgem() const override;
    bool kit_inicial_recebido() const override { return _kit_inicial_recebido; }
    void marcar_kit_inicial() override { _kit_inicial_recebido = true; }
    void colocar_no_spawn() override;
    void colocar_perto(engine::Vector2i casa) override;
    void renascer() override;
    std::string mapa() const override;
    engine::Vector2i casa() const override { return current_tile(); }
    int64_t xp() const override;
    engine::Variant pericias() const override;
    void set_pvp_mode(int mode) override { _pvp.mode = mode; }
    void esquecer_alvo_jogador() override;
    void set_guild_tag(const std::string& tag) override;
    engine::Signal<>& morreu() override { return died; }
    // Seats the body at or near a world point on its map, or else back near
    // where it stands; false, with a warning, when neither has a free cell.
    bool assentar_em(engine::Vector2 ponto);

    // --- Salvavel: the character record.
    engine::Variant to_save() const override;
    // A record whose entries have the wrong shape is refused whole with the
    // reason in the log, and nothing changes.
    bool from_save(const engine::Variant& dados) override;

    // --- JogadorPvp
    PvpState& pvp() override { return _pvp; }
    const PvpState& pvp() const { return _pvp; }
    std::string display_name() const override { return _display_name; }
    int64_t level() const override;
    InventoryComponent* inventario() override;
    EquipmentComponent* equipamento() override;
    void set_display_name(std::string nome) { _display_name = std::move(nome); }

    // --- actions: slots, aim, target, clicks
    std::string acionar_slot(int indice);
    void cancelar_mira();
    std::string lancar_mirado(engine::Vector2i celula);
    bool alternar_postura();
    bool mirar_o_mais_proximo();
    // Asks for `alvo` as the target, or for none, through the door.
    void mirar(engine::Node* alvo);
    void cancelar_alvo();
    // Shows and follows `alvo` as the target; none drops it. A player that
    // the PvP rules keep out is refused with a notice, and false.
    bool definir_alvo(engine::Node* alvo);
    void _on_attack_performed(engine::Node* attacked_target, int64_t damage);
    // With `alvo`, or the nearest interactable when none; false when there is
    // nothing in reach.
    bool interagir(engine::Node* alvo = nullptr);
    // The world click at a point in world coordinates; false lets the body walk there.
    bool clique_no_mundo(engine::Vector2 ponto);
    const std::shared_ptr<const SpellData>& magia_armada() const { return _armada; }
    struct CelulaDaMira {
        engine::Vector2i celula;
        bool ao_alcance = false;  // within the spell's range and seen from the body's cell
        bool operator==(const CelulaDaMira&) const = default;
    };
    // The armed spell's area around `centro`, cell by cell; empty when nothing is armed.
    std::vector<CelulaDaMira> celulas_da_mira(engine::Vector2i centro) const;

    // --- damage, death, items, merchants
    int64_t armadura() const;
    int64_t receive_damage(int64_t amount, engine::Node* source) override;
    std::string use_item(int64_t index);
    std::string equip_item(const std::shared_ptr<const EquipmentData>& item);
    std::string buy_from(const ShopData* shop, const std::shared_ptr<const ItemData>& item);
    std::string sell_to(const ShopData* shop, int64_t index);
    void gain_experience(int64_t amount);
    // Runs an operation on the possessions (backpack, worn set, vault) and,
    // when it answers "", commits it with `salvar`. A refusal or a failed save
    // puts the possessions back as they were; a failed save answers the
    // English source of `falha`, which tells the player nothing was lost.
    std::string salvar_ou_desfazer(const std::function<std::string()>& operacao, const std::function<bool()>& salvar,
                                   std::string_view falha = FALHA_AO_SALVAR);
    // What a potion heals through the stance's healing factor.
    int64_t cura_de_pocao(int64_t amount) const;

    // The components; null when the scene lacks one.
    MovementComponent* movement() const;
    CombatComponent* combat() const;
    LoadoutComponent* loadout() const;
    SpellComponent* spells() const;
    PlayerInput* input() const;
    InteractionComponent* interaction() const;
    StatsComponent* stats() const;
    InventoryComponent* inventory() const;
    EquipmentComponent* equipment() const;
    BankComponent* bank() const;
    SkillsComponent* skills() const;
    StanceComponent* stance() const;
    CharacterVisual* visual() const;
    engine::Camera2D* camera() const;
    NamePlate* placa() const;
    TargetMarker* marcador() const;
    double consumable_wait() const { return _consumable_wait; }
    double consumable_last() const { return _consumable_last; }
    // A client's potion timer, as the server reports it.
    void definir_espera_de_pocao(double espera, double intervalo) {
        _consumable_wait = espera;
        _consumable_last = intervalo;
    }

    engine::Signal<> died;
    engine::Signal<const std::shared_ptr<const ConsumableData>&> item_used;
    engine::Signal<const std::shared_ptr<const SpellData>&> mira_mudou;  // none when disarmed
    engine::Signal<> outfit_changed;

    std::shared_ptr<const CharacterClass> character_class_data;
    std::string guild_tag;

private:
    void _enter_tree() override;
    void _exit_tree() override;
    void _ready() override;
    void _physics_process(double delta) override;
    void _draw() override;

    void _ligar_componentes();
    void _criar_faltantes();
    void _montar_placa_e_marcador();
    void _atualizar_bolsa();
    void _ao_morrer();
    void _tomar_com_escudo(int64_t dano);
    void _limpar_alvo();
    void _largar_rota();
    void _andar(double delta);
    void _acompanhar_apresentacao();
    void _mostrar_prompts(engine::Node* alvo);
    void _escolher_postura();
    void _on_input(const engine::InputEvent& event);
    bool _clique_em_item(engine::Vector2i celula);
    bool _clique_em_jogador(engine::Vector2 ponto);
    bool _clique_em_monstro(engine::Vector2 ponto, engine::Vector2i celula);
    void _avisar(const std::string& texto);
    std::vector<engine::Node*> _monstros_vivos() const;
    void _anunciar_celula();
    std::string _id_da_classe() const;
    // The record's entries checked before anything is restored; the reason of
    // the first bad one, "" when every entry has its shape.
    static std::string _defeito(const engine::Variant& dados);

    // The current map, which the body's movement then uses; null when none is loaded.
    GameMap* _mapa_atual();

    bool _controle_local;
    bool _rede_pronto = false;
    std::unique_ptr<PedidosDoJogador> _pedidos;
    engine::Variant _outfit = engine::Variant::object();
    bool _kit_inicial_recebido = false;
    std::shared_ptr<const SpellData> _armada;
    engine::WeakRef<engine::InputHub> _hub;
    uint64_t _conexao = 0;
    std::string _display_name;
    PvpState _pvp;
    double _consumable_wait = 0.0;
    double _consumable_last = 0.0;
    double _skull_em = 0.0;
    double _espera_de_andar = 0.0;
    engine::Vector2i _ultima_celula = NENHUMA_CELULA;
    engine::WeakRef<engine::Node> _atacante;

    engine::WeakRef<MovementComponent> _movement;
    engine::WeakRef<PlayerInput> _input;
    engine::WeakRef<InteractionComponent> _interaction;
    engine::WeakRef<CombatComponent> _combat;
    engine::WeakRef<LoadoutComponent> _loadout;
    engine::WeakRef<SpellComponent> _spells;
    engine::WeakRef<StatsComponent> _stats;
    engine::WeakRef<InventoryComponent> _inventory;
    engine::WeakRef<EquipmentComponent> _equipment;
    engine::WeakRef<BankComponent> _bank;
    engine::WeakRef<SkillsComponent> _skills;
    engine::WeakRef<StanceComponent> _stance;
    engine::WeakRef<CharacterVisual> _visual;
    engine::WeakRef<engine::Camera2D> _camera;
    engine::WeakRef<NamePlate> _placa;
    engine::WeakRef<TargetMarker> _marcador;
    bool _ligado = false;
};
