#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/node.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/vector2.hpp"
#include "engine/core/weak_ref.hpp"
#include "src/main/estrada.hpp"
#include "src/ui/entrar/tela_de_entrada.hpp"
#include "src/ui/character/character_panel.hpp"
#include "src/ui/town/bank_panel.hpp"
#include "src/ui/town/shop_panel.hpp"

namespace engine {
class Camera2D;
class CanvasLayer;
class Node2D;
}  // namespace engine
class CharacterClass;
class Espelho;
class GameMap;
class Player;
class UpdateGate;
class ViagemDeMapa;

// The main scene: "World" (the map container "MapContainer" and the bodies
// above it) and the screen layer "UI", and the start of the road the
// arguments chose. The server loads the starting map while still the solo
// role, so its monsters stay; the client opens its first screen (the update
// screen, unless the check is skipped by argument or already passed or
// bypassed in this process, then the login screen); the solo
// game loads the starting map and starts playing at once. A piece of the
// start that this build does not have yet is skipped; the messages below are
// for real failures of the pieces that are there. Talking to a merchant
// opens the shop panel, to the banker the bank panel, and to anyone else
// shows their greeting.
class Main final : public engine::Node {
public:
    static constexpr const char* NOME = "Main";
    static constexpr const char* MUNDO = "World";
    static constexpr const char* CONTAINER = "MapContainer";
    static constexpr const char* UI = "UI";
    static constexpr std::string_view CLASSE_SOZINHO = "mage";
    static constexpr std::string_view CLASSE_RESERVA = "knight";
    static constexpr const char* FALHA_NO_MAPA = "Main: falha ao carregar o mapa inicial.";
    static constexpr const char* SEM_ENTRADA = "Main: entrada_scene nao atribuido - nao ha como entrar.";
    static constexpr const char* FALHA_AO_HOSPEDAR = "Main: o servidor nao conseguiu hospedar; saindo.";
    // The dedicated server's exit code when it cannot host (the port is
    // taken, or the key and certificate are missing).
    static constexpr int SAIDA_SEM_HOSPEDAR = 1;
    static constexpr const char* SEM_PLAYER_SCENE = "Main: player_scene nao atribuido.";
    static constexpr const char* NAO_E_PLAYER = "Main: player_scene nao instancia um Player.";
    static constexpr const char* SEM_HUD_SCENE = "Main: hud_scene nao atribuido.";
    // The user argument that names the server the login screen signs in on,
    // unless QUORIM_GAME_SERVER names one.
    static constexpr std::string_view ARGUMENTO_ENTRAR = TelaDeEntrada::ARGUMENTO_ENTRAR;
    static constexpr const char* SEM_TELA_DE_ENTRADA = "Main: a tela de entrada nao abriu: ";
    static constexpr const char* SEM_TELA_DE_ATUALIZACAO = "Main: não foi possível carregar a tela de atualização.";
    static constexpr const char* REINICIO_FALHOU =
        "Main: nao consegui reiniciar apos a atualizacao; seguindo sem reiniciar.";
    // After a ready check the screen stays this long, so its last text is seen.
    static constexpr double ESPERA_ATE_A_ENTRADA = 0.35;
    // After an installed update the new process has started; this one ends.
    static constexpr double ESPERA_ATE_SAIR = 0.8;

    // The scenes the main scene starts with, by path.
    struct Cenas {
        std::string starting_map = "src/world/maps/mundo/mundo";
        std::string player_scene = "src/entities/player/player";
        std::string hud_scene = "src/ui/hud/hud";
        std::string inventory_scene{CharacterPanel::CENA};
        std::string shop_scene{ShopPanel::CENA};
        std::string bank_scene{BankPanel::CENA};
        std::string entrada_scene = TelaDeEntrada::CENA;
    };

    explicit Main(Estrada estrada);
    Main(Estrada estrada, Cenas cenas);
    ~Main() override;

    // The definition path of a class id from the character list, which comes
    // from outside: lower-case letters, digits and "_" only, else the
    // reserve class; never a path of its own.
    static std::string caminho_da_classe(std::string_view id);

    Estrada estrada() const { return _estrada; }
    const Cenas& cenas() const { return _cenas; }
    engine::Node2D* world() const;
    engine::Node2D* map_container() const;
    engine::CanvasLayer* ui() const;
    // The camera the window shows the world through: the local player's;
    // null before a game starts.
    engine::Camera2D* camera() const;
    // The body this process steers; null before a game starts.
    Player* jogador() const;
    ViagemDeMapa* viagem() const;
    // The client's copy of the server's world, "World/Espelho"; null before a game starts.
    Espelho* espelho() const;
    // The windows bound to the local player; null before a game starts and
    // where their scenes are not named.
    CharacterPanel* painel_do_personagem() const { return _painel.get(); }
    ShopPanel* loja() const { return _loja.get(); }
    BankPanel* banco() const { return _banco.get(); }
    // The update screen while it shows; null otherwise.
    UpdateGate* tela_de_atualizacao() const;

private:
    void _ready() override;

    void _estrada_do_servidor();
    void _estrada_do_cliente();
    void _estrada_sozinho();
    // The update screen wired to the updater, and the check started.
    void _verificar_atualizacao();
    void _on_update_gate_retry_requested();
    void _on_update_gate_continue_requested();
    void _on_update_gate_app_download_requested(const std::string& url);
    void _on_quorim_updater_update_finished(int outcome, const std::string& key, bool may_continue,
                                            const std::string& app_url);
    // After an installed update a desktop process starts itself again once;
    // true when the new process started and this one is on its way out.
    bool _reiniciar_apos_atualizacao();
    void _fechar_tela_de_atualizacao();
    // The login screen in "UI"; the game starts on its `entrou`.
    void _abrir_entrada();
    void _ao_entrar(const std::string& nome, const std::string& classe);
    // Account replies, in every role: a notice for a refused logout or
    // account request, and the return to the character list on a logout.
    void _on_rede_conta_respondeu(const engine::Variant& resposta);
    // Back to the character list: the world let go, the settings saved, the
    // game state reset, and the main scene built anew, whose login screen
    // shows the list the logout brought.
    void _voltar_aos_personagens();
    // The game start: the starting map, its lighting and the view on it, then
    // playing. False when the map does not load.
    bool _iniciar_jogo();
    // The local player at the spawn point with the chosen class; null when
    // the player scene is missing.
    Player* _criar_jogador(GameMap& mapa);
    // The HUD over the interface, bound to the local player.
    void _criar_hud(Player& jogador);
    void _ao_carregar_mapa(GameMap* mapa);
    // A new map: the player's actions dropped, its cell given up, and the
    // player seated at the new map's spawn point.
    void _reassentar(GameMap& mapa);
    // The solo respawn: actions dropped, the player at the respawn point, full
    // health and mana.
    void _renascer();
    void _iluminar(GameMap& mapa);
    // The character window and the town panels, made from their scenes in
    // the interface layer and bound to `jogador`.
    void _criar_janelas(Player& jogador);
    // The HUD's requests for the character window on a page, and the
    // settings key when no window took it.
    void _ligar_janelas();
    // The network nodes of a game: the server core "Servidor" (no sessions,
    // no files outside the dedicated server) and the mirror, cleared when the
    // server is lost.
    void _ligar_a_rede();
    void _on_event_bus_npc_interacted(engine::Node* no, engine::Node* quem);
    // The camera sectors: the surface shows the whole map; underground, the
    // view keeps to the region the local player is in.
    void _on_event_bus_player_moved(engine::Node* corpo, engine::Vector2 posicao);

    Estrada _estrada;
    Cenas _cenas;
    engine::WeakRef<Player> _jogador;
    engine::WeakRef<CharacterPanel> _painel;
    engine::WeakRef<ShopPanel> _loja;
    engine::WeakRef<BankPanel> _banco;
    uint64_t _tecla_de_config = 0;
    bool _voltando = false;
    engine::WeakRef<UpdateGate> _tela_de_atualizacao;
    engine::Connection _ao_status_da_atualizacao;
    engine::Connection _ao_fim_da_atualizacao;
    int64_t _andar_do_setor = 0;  // the sector last applied: its floor and its region's corner cell
    engine::Vector2i _canto_do_setor{-1, -1};
};
