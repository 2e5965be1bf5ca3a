#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/signal.hpp"
#include "engine/core/tween.hpp"
#include "engine/core/variant.hpp"
#include "engine/core/weak_ref.hpp"
#include "engine/render/canvas_layer.hpp"

namespace engine {
class Control;
class InputEvent;
class Label;
class PanelContainer;
class SceneRegistry;
}  // namespace engine
class CaixaDeConversa;
class CharacterClass;
class DayClock;
class Manche;
class MenuDoJogador;
class PainelDeTroca;
class PedidosDoJogador;
class PartyPanel;
class FaixaGlobal;
class HudLayout;
class MiniMap;
class Player;
class WorldMap;

// The in-world overlay of the client and of the solo game, on screen layer
// 10: the status bars, the target panel, the region label, the system
// buttons, the minimap with its world map and the day clock, the potion,
// ability and weapon slots, the notice line and the global banner. It is
// built once when it enters the interface, bound once to the local player,
// and goes away with the interface; it is never made on the dedicated
// server. Everything it shows comes from the player's components and the
// mirror's signals; everything a slot or button asks goes through the
// player's door. Before `bind` and while the HUD is being edited, clicks on
// slots and its input actions do nothing.
class Hud final : public engine::CanvasLayer {
public:
    static constexpr const char* NOME = "Hud";
    static constexpr const char* CENA = "src/ui/hud/hud";
    static constexpr int CAMADA = 10;
    static constexpr const char* JOGADOR_INVALIDO = "HUD: jogador invalido.";

    static constexpr double MARGIN = 10.0;
    static constexpr double RODAPE = 24.0;
    static constexpr double BAR_WIDTH = 200.0;
    static constexpr double ALTURA_VIDA = 22.0;
    static constexpr double ALTURA_MANA = 18.0;
    static constexpr double ALTURA_XP = 5.0;
    static constexpr int FONTE_BARRA = 11;
    static constexpr double BOTAO = 52.0;
    static constexpr double REDONDO = 40.0;
    static constexpr int ATALHOS = 2;
    static constexpr int PERICIAS = 2;
    static constexpr double INTERVALO = 0.2;
    static constexpr double AVISO_FICA = 1.2;
    static constexpr double AVISO_SOME = 0.5;

    Hud();
    ~Hud() override;

    static void registrar_cena(engine::SceneRegistry& registry);

    void bind(Player* player);
    Player* jogador() const { return _jogador.get(); }

    // Whether the health fill shows the warning colour at `atual` of `maximo`.
    static bool vida_critica(int64_t atual, int64_t maximo);

    // The notice line: a key, an alias or an English source shows in the
    // player's language; a new notice restarts the timing.
    void _avisar(const std::string& texto);
    void _mostrar_evento_global(const engine::Variant& evento);
    // The server's social replies this root answers for: the player menu's
    // "quem", notices, the trade invitation and window and the friends list. Others
    // ("party_*", "pvp_mode_changed", …) are heard by their own pieces.
    void _ao_social(const engine::Variant& resposta);
    void _refresh_atalhos();
    void _usar_atalho(int i);
    void _refresh_habilidades();
    void _usar_habilidade(int i);
    void _refresh_armas();
    void _usar_arma();

    // The pieces, for the layout editor and for tests.
    engine::Control* barras() const { return _barras; }
    engine::Control* barra_de_vida() const { return _vida; }
    engine::Control* barra_de_mana() const { return _mana; }
    engine::Control* barra_de_xp() const { return _xp; }
    engine::Control* painel_do_alvo() const { return _alvo_painel; }
    const engine::Label* nome_do_alvo() const { return _alvo_nome; }
    engine::Control* barra_do_alvo() const { return _alvo_vida; }
    const engine::Label* rotulo_da_regiao() const { return _regiao; }
    engine::Control* botoes_do_sistema() const { return _botoes; }
    engine::Control* grupo_das_pocoes() const { return _pocoes; }
    engine::Control* grupo_das_habilidades() const { return _habilidades; }
    engine::Control* coluna_da_arma() const { return _armas; }
    engine::Control* slot_de_pocao(int i) const { return _atalho[static_cast<std::size_t>(i)].caixa; }
    engine::Control* slot_de_habilidade(int i) const { return _pericia[static_cast<std::size_t>(i)].caixa; }
    engine::Control* slot_da_arma() const { return _arma.caixa; }
    const engine::Label* rotulo_da_tecla(std::string_view acao) const;
    const engine::Label* estado_da_habilidade(int i) const { return _pericia[static_cast<std::size_t>(i)].estado; }
    const engine::Control* capa_da_habilidade(int i) const { return _pericia[static_cast<std::size_t>(i)].capa; }
    const std::vector<int64_t>& pocoes_escolhidas() const { return _escolhidos; }
    const engine::Label* aviso() const { return _aviso; }
    FaixaGlobal* faixa() const { return _faixa; }
    MiniMap* minimapa() const { return _minimapa; }
    WorldMap* mapa_do_mundo() const { return _mapa_do_mundo; }
    DayClock* relogio() const { return _relogio; }
    engine::Control* botao_do_mapa() const { return _botao_mapa; }
    int64_t fim_do_anuncio() const { return _fim_do_anuncio; }
    CaixaDeConversa* conversa() const { return _conversa; }
    Manche* manche() const { return _manche; }
    PartyPanel* painel_do_grupo() const { return _grupo; }
    MenuDoJogador* menu_do_jogador() const { return _menu; }
    engine::Control* convite_de_troca() const { return _convite_de_troca; }
    PainelDeTroca* painel_de_troca() const { return _troca; }
    const engine::Label* texto_do_convite() const { return _texto_do_convite; }
    // Null until the deferred layout set-up after construction has run.
    HudLayout* layout() const { return _layout; }

private:
    struct Slot {
        engine::Control* caixa = nullptr;
        engine::Control* icone = nullptr;
        engine::Label* contador = nullptr;
        engine::Label* tecla = nullptr;
        engine::Control* capa = nullptr;
        engine::Label* estado = nullptr;
    };

    void _enter_tree() override;
    void _ready() override;
    void _process(double delta) override;
    void _construir();
    void _criar_barras();
    void _criar_regiao();
    void _criar_botoes();
    void _criar_mapas();
    void _criar_slots();
    void _criar_alvo();
    void _criar_sociais();
    void _criar_convite_de_troca();
    void _montar_layout();
    void _on_jogador_clicado(engine::Node* corpo, int64_t id, engine::Vector2 onde);
    void _pedir_social(engine::Variant pedido);
    PedidosDoJogador* _porta() const;
    void _ligar_jogador(Player& p);
    void _mostrar_vida(int64_t atual, int64_t maximo);
    void _mostrar_mana(int64_t atual, int64_t maximo);
    void _mostrar_xp(int64_t atual, int64_t maximo);
    void _on_alvo_mudou(engine::Node* alvo);
    void _mostrar_vida_do_alvo(int64_t atual, int64_t maximo);
    void _on_idioma_mudou();
    void _on_map_loaded(engine::Node* mapa);
    void _on_input(const engine::InputEvent& event);
    void _atualizar_teclas();
    void _atualizar_esperas();
    void _atualizar_regiao();
    bool _pode_clicar() const;
    void _alternar_mapa();
    int64_t _agora_ms();

    engine::WeakRef<Player> _jogador;
    bool _construido = false;
    engine::Control* _barras = nullptr;
    engine::Control* _vida = nullptr;
    engine::Control* _mana = nullptr;
    engine::Control* _xp = nullptr;
    engine::Label* _regiao = nullptr;
    engine::Control* _botoes = nullptr;
    engine::Control* _botao_mapa = nullptr;
    MiniMap* _minimapa = nullptr;
    WorldMap* _mapa_do_mundo = nullptr;
    DayClock* _relogio = nullptr;
    engine::Control* _pocoes = nullptr;
    engine::Control* _habilidades = nullptr;
    engine::Control* _armas = nullptr;
    std::array<Slot, ATALHOS> _atalho;
    std::array<Slot, PERICIAS> _pericia;
    Slot _arma;
    std::vector<int64_t> _escolhidos;
    std::map<std::string, engine::Label*, std::less<>> _teclas;
    std::shared_ptr<const CharacterClass> _classe_da_arma;
    bool _arma_desenhada = false;
    engine::Control* _alvo_painel = nullptr;
    engine::Label* _alvo_nome = nullptr;
    engine::Control* _alvo_vida = nullptr;
    engine::WeakRef<engine::Node> _alvo;
    engine::Connection _vida_do_alvo;
    engine::Label* _aviso = nullptr;
    std::shared_ptr<engine::Tween> _tween_do_aviso;
    FaixaGlobal* _faixa = nullptr;
    CaixaDeConversa* _conversa = nullptr;
    Manche* _manche = nullptr;
    PartyPanel* _grupo = nullptr;
    MenuDoJogador* _menu = nullptr;
    engine::Control* _convite_de_troca = nullptr;
    engine::Label* _texto_do_convite = nullptr;
    PainelDeTroca* _troca = nullptr;
    HudLayout* _layout = nullptr;
    double _proxima = 0.0;
    int64_t _fim_do_anuncio = 0;
};
