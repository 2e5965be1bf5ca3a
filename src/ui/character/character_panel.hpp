#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/rect2.hpp"
#include "engine/core/variant.hpp"
#include "engine/core/vector2.hpp"
#include "engine/core/weak_ref.hpp"
#include "engine/input/input_event.hpp"
#include "engine/input/input_router.hpp"
#include "engine/render/canvas_layer.hpp"

namespace engine {
class Button;
class ConfirmationDialog;
class Control;
class GridContainer;
class HBoxContainer;
class Label;
class LineEdit;
class PopupMenu;
class ScrollContainer;
class SceneRegistry;
class TextureRect;
class VBoxContainer;
}  // namespace engine
class AbilityData;
class AbilitySlot;
class EquipmentComponent;
class GuildPanel;
class InventoryComponent;
class ItemData;
class OutfitEditor;
class Player;

// The character window of a client and of the solo game: one modal window
// over the world, with the pages status, inventory, abilities, outfit,
// settings and social. The frame holds the pages, switches between them,
// keeps one message line and closes on Escape, the inventory key or the
// settings key. Every page asks the game through the player's door and
// redraws from the player's components, so on a client the window shows what
// the server last sent and changes nothing itself.
//
// It is made hidden, bound once to the local player by `bind` and lives as
// long as the main scene. A language change rebuilds every widget; the
// current page, the shown off-hand cell and the chosen ability are kept, and
// every dialog of the window goes with the old widgets, but a save of the
// outfit page still under way carries over to the new page. Every close
// request passes the outfit page's guard, so unsaved colours are never lost
// by closing.
//
// The social page has no tab: `abrir_em(ABA_AMIGOS)` shows it, larger and
// without the tab bar. It switches between the friends list and the guild
// panel; the choice and the last friends list drawn outlive a close and a
// rebuild.
class CharacterPanel final : public engine::CanvasLayer {
public:
    static constexpr std::string_view CENA = "src/ui/character/character_panel";
    static constexpr int CAMADA = 20;
    static constexpr const char* JOGADOR_INVALIDO = "Painel do personagem: jogador invalido.";

    static constexpr std::string_view ABA_STATUS = "status";
    static constexpr std::string_view ABA_INVENTARIO = "inventario";
    static constexpr std::string_view ABA_HABILIDADES = "habilidades";
    static constexpr std::string_view ABA_OUTFIT = "outfit";
    static constexpr std::string_view ABA_CONFIG = "config";
    static constexpr std::string_view ABA_AMIGOS = "amigos";

    // The abilities page follows cooldowns at this pace, not every frame.
    static constexpr double INTERVALO_DAS_HABILIDADES = 0.25;
    static constexpr double SLOT_GRANDE = 48.0;
    static constexpr int COLUNAS_CORPO = 3;
    static constexpr int COLUNAS_BOLSA = 7;
    static constexpr int VAZIO = -1;
    static constexpr std::array<int, 12> SLOT_ORDER = {7, 0, 11, 4, 1, 5, 8, 2, 9, 6, 3, VAZIO};
    static constexpr int ESCUDO = 5;
    static constexpr int ALJAVA = 10;

    // An entry of an item's actions: its key and what choosing it does.
    using Acao = std::pair<std::string, std::function<void()>>;

    CharacterPanel();
    ~CharacterPanel() override;

    static void registrar_cena(engine::SceneRegistry& registry);

    // --- rules the window follows, for any screen and any data
    // The window's rectangle on a screen of `tela`: the social page is larger.
    static engine::Rect2 retangulo_da_janela(engine::Vector2 tela, bool social);
    // The whole per cent of `parte` over `total` (at least 1), cut toward zero.
    static int64_t por_cento(int64_t parte, int64_t total);
    // Columns of the backpack grid in an area `largura` wide whose vertical
    // scroll bar takes `barra`.
    static int colunas_da_bolsa(double largura, double barra);
    // The details dialog's column width and list height on a screen of `tela`
    // for an item whose tooltip has `linhas` lines.
    static engine::Vector2 tamanho_dos_detalhes(engine::Vector2 tela, int64_t linhas);
    static std::string _slot_label(int slot);
    static std::string _dica_item(const ItemData& item);
    static std::string _resumo_da_habilidade(const AbilityData* ability);
    std::string _estado_do_slot(const AbilityData* ability) const;
    // Whether a drag that carries `dados` may end on the backpack cell or the
    // equipment slot `indice`.
    bool _can_drop_item(const engine::Variant& dados, bool alvo_equipado, int64_t indice) const;
    // The actions of backpack slot `indice`, in the order the dialog shows them.
    std::vector<Acao> _acoes_do_item(int64_t indice);

    // --- the settings page: its categories in the order the page shows them
    static constexpr std::array<const char*, 5> CATEGORIAS_DE_CONFIG = {
        "TEXT_GENERAL", "TEXT_GRAPHICS", "TEXT_AUDIO", "TEXT_GAMEPLAY", "TEXT_CONTROLS"};
    // The sizes the window may be given; item 0 of the list keeps the current one.
    static constexpr std::array<engine::Vector2i, 4> TAMANHOS_DE_JANELA = {
        engine::Vector2i{960, 540}, engine::Vector2i{1280, 720}, engine::Vector2i{1600, 900},
        engine::Vector2i{1920, 1080}};
    // The names of the languages, in the order of the manifest's locales.
    static constexpr std::array<const char*, 3> IDIOMAS = {"Português (Brasil)", "English",
                                                           "Español"};

    // --- what Main calls
    void bind(Player* player);
    void abrir_em(std::string_view aba);

    // --- what the pages and their tests use
    const std::string& aba() const { return _aba; }
    bool built() const { return _built; }
    engine::Control* janela() const;
    engine::Control* pagina(std::string_view aba) const;
    engine::Button* botao_da_aba(std::string_view aba) const;
    // The message line's text as shown; "" when empty.
    std::string mensagem() const;
    engine::Label* valor_do_status(std::string_view chave) const;
    int offhand_slot() const { return _offhand_slot; }
    const AbilityData* escolhida() const { return _escolhida.get(); }
    engine::Control* celula_da_bolsa(int64_t indice) const;
    engine::Control* celula_do_corpo(int slot) const;
    engine::GridContainer* grade_bolsa() const { return _grade_bolsa; }
    engine::Control* caixa_do_slot(int indice) const;
    engine::Label* linha_de_tecla(int indice) const;
    engine::Label* linha_de_estado(int indice) const;
    engine::Label* detalhe() const { return _detalhe; }
    const std::vector<engine::Control*>& cartoes() const { return _cardapio_linhas; }
    // How many times the abilities list was built since the window was made.
    int listas_feitas() const { return _listas_feitas; }

    // The settings page.
    const std::string& config_category() const { return _config_category; }
    // The action whose new binding is being captured; "" when none.
    const std::string& esperando_tecla() const { return _esperando_tecla; }
    engine::Control* pagina_de_config(std::string_view categoria) const;
    engine::Button* botao_de_config(std::string_view categoria) const;
    engine::Button* botao_de_tecla(std::string_view acao) const;
    engine::ConfirmationDialog* confirmacao_do_hud() const;

    void _trocar_aba(std::string_view nome);
    void _refresh();
    void _show_message(const std::string& text);
    void _estilizar_aba(engine::Button& botao, bool ativa);
    void _popup_acoes(const std::string& titulo, std::vector<Acao> acoes, const engine::Vector2* anchor);
    void _request_close();
    // Runs `fechar` once the outfit page lets the window close: at once when
    // it holds nothing unsaved, else after its question, on its page.
    void _guard_outfit(std::function<void()> fechar);
    OutfitEditor* outfit_editor() const { return _outfit; }
    void _layout_window();
    void _rebuild_language();
    void _mostrar_detalhes_item(const std::shared_ptr<const ItemData>& item, std::vector<Acao> acoes);
    void _menu_item(int64_t indice);
    void _equip_bag_item(int64_t indice);
    void _on_habilidade_escolhida(const std::shared_ptr<const AbilityData>& ability);
    void _on_slot_clicado(const engine::InputEvent& event, int indice);
    void _on_trocar_slots();
    // Drops `n` of backpack slot `indice`, expected to hold `item`.
    void _largar(int64_t indice, const std::shared_ptr<const ItemData>& item, int64_t n);
    // Takes the piece worn in equipment slot `slot` off.
    void _remover(int slot);
    // Shows the off-hand cell of `slot` in the position the shield and the quiver share.
    void _mostrar_mao(int slot);
    void _select_config(std::string_view categoria);
    void _edit_hud();
    void _confirm_reset_hud();
    // True when a running capture took `evento`.
    bool _tratar_tecla_nova(const engine::InputEvent& evento);
    void _redesenhar_teclas();
    void _restaurar_teclas();

    // --- social page
    // A friend's detail: the class name, then "Lv.n" when the entry has a level.
    static std::string detalhe_do_amigo(const engine::Variant& amigo);
    bool guild_selected() const { return _guild_selected; }
    engine::Button* botao_da_troca(bool guilda) const { return guilda ? _ver_guilda : _ver_amigos; }
    engine::Control* coluna_de_amigos() const { return _coluna_de_amigos; }
    engine::LineEdit* campo_do_amigo() const { return _campo_do_amigo; }
    engine::VBoxContainer* lista_de_amigos() const;
    GuildPanel* guild_panel() const;
    // Draws `lista` (the "lista" of a reply "amigos") and keeps a copy of it.
    void _desenhar_amigos(const engine::Variant& lista);
    void _acrescentar_amigo();
    void _tirar_amigo(const std::string& nome);
    void _menu_amigo(const std::string& nome);
    void _adapt_friends_guild_layout();

private:
    void _enter_tree() override;
    void _exit_tree() override;
    void _process(double delta) override;

    // The input callbacks: before any control, and what no control took.
    void _on_input(const engine::InputEvent& event);
    void _on_unhandled_input(const engine::InputEvent& event);
    void _on_visibility_changed();
    void _on_settings_idioma_mudou();
    void _ligar_jogador();
    void _mostrar(bool visivel);

    void _build();
    std::unique_ptr<engine::Control> _build_cabecalho();
    std::unique_ptr<engine::Control> _build_rodape();
    std::unique_ptr<engine::Control> _build_tabs();
    std::unique_ptr<engine::Control> _build_status();
    std::unique_ptr<engine::Control> _build_inventario();
    std::unique_ptr<engine::Control> _build_habilidades();
    std::unique_ptr<engine::Control> _pagina_vazia(std::string_view nome);
    std::unique_ptr<engine::Control> _build_amigos();
    std::unique_ptr<engine::Control> _build_outfit();
    void _refresh_status();
    void _refresh_inventario();
    void _refresh_habilidades();

    // --- inventory page
    std::unique_ptr<engine::Control> _equipment_box(int slot);
    std::unique_ptr<engine::Control> _offhand_holder();
    void _adicionar_slot_bolsa();
    void _reflow_bolsa();
    void _setup_drag(engine::Control& celula, bool equipada, int64_t indice);
    void _on_bag_clicked(const engine::InputEvent& event, int64_t indice);
    void _on_equip_clicked(const engine::InputEvent& event, int slot);
    void _largar_ouro();
    void _soltar_depois();
    // Shows a door's refusal; nothing for "".
    void _avisar(const std::string& recusa);
    void _pedir_quantidade(int64_t indice, const std::shared_ptr<const ItemData>& item, int64_t q);
    void _esquecer_inventario();

    // --- abilities page
    std::unique_ptr<engine::Control> _build_slot_de_habilidade(int indice);
    std::unique_ptr<engine::Control> _build_linha_do_cardapio(const std::shared_ptr<const AbilityData>& ability,
                                                              int slot);
    std::string _assinatura() const;
    void _esquecer_habilidades();

    // --- settings page
    std::unique_ptr<engine::Control> _build_config();
    std::unique_ptr<engine::Control> _build_config_geral();
    std::unique_ptr<engine::Control> _build_config_graficos();
    std::unique_ptr<engine::Control> _build_config_audio();
    std::unique_ptr<engine::Control> _build_config_jogo();
    std::unique_ptr<engine::Control> _build_config_controles();
    std::unique_ptr<engine::Control> _controle_de_volume(const std::string& barramento);
    std::unique_ptr<engine::Control> _linha_de_tecla(const std::string& acao);
    void _escolher_idioma(int indice);
    void _escolher_tamanho(int indice);
    void _escolher_limite_de_fps(int indice);
    void _deslogar();
    void _comecar_captura(const std::string& acao);
    // Ends a running capture; the binding buttons show the bindings in force.
    void _terminar_captura();
    // Binds the captured action to `atalho` and says how it went.
    void _propor_atalho(const std::string& atalho);
    void _esquecer_config();
    // --- social page
    std::unique_ptr<engine::Control> _build_coluna_de_amigos();
    std::unique_ptr<engine::Control> _linha_de_amigo(const engine::Variant& amigo);
    // Asks for the friends list and the guild state each time the page shows.
    void _ao_mostrar_amigos();
    // The first other body in view named exactly `nome`; null for none.
    Player* _amigo_em_vista(const std::string& nome);

    // The text of `chave` with its placeholders filled in order.
    static std::string _texto(std::string_view chave, std::initializer_list<engine::Variant> args);

    engine::WeakRef<Player> _player;
    // The item or friend menu last opened, while it lives.
    engine::WeakRef<engine::PopupMenu> _menu_de_acoes;
    InventoryComponent* _inventory = nullptr;
    EquipmentComponent* _equipment = nullptr;
    bool _built = false;
    std::string _aba{ABA_INVENTARIO};
    std::map<std::string, engine::Control*, std::less<>> _abas;
    std::map<std::string, engine::Button*, std::less<>> _botoes;
    engine::Control* _shade = nullptr;
    engine::Control* _window = nullptr;
    engine::VBoxContainer* _main_column = nullptr;
    engine::Control* _main_tab_bar = nullptr;
    std::unique_ptr<engine::Control> _tab_bar_fora;  // the tab bar while the social page shows
    engine::Label* _identity = nullptr;
    engine::Label* _message = nullptr;
    double _message_left = 0.0;
    double _ui_tick = 0.0;
    bool _visivel_antes = false;
    std::map<std::string, engine::Control*, std::less<>> _status;
    engine::InputRouter::Connection _entrada = 0;
    engine::InputRouter::Connection _sem_dono = 0;
    OutfitEditor* _outfit = nullptr;

    // social page
    bool _guild_selected = false;
    bool _amigos_ouvidos = false;
    engine::Variant _friends;  // null until a first list arrives
    engine::Control* _troca_social = nullptr;
    engine::WeakRef<engine::Control> _corpo_social;
    engine::Button* _ver_amigos = nullptr;
    engine::Button* _ver_guilda = nullptr;
    engine::Control* _coluna_de_amigos = nullptr;
    engine::LineEdit* _campo_do_amigo = nullptr;
    // Reached from the list's signal and the page's showing, which may come
    // after a rebuild has dropped them.
    engine::WeakRef<engine::VBoxContainer> _lista_de_amigos;
    engine::WeakRef<GuildPanel> _guild_panel;

    // inventory page
    engine::GridContainer* _grade_bolsa = nullptr;
    engine::ScrollContainer* _rolagem_bolsa = nullptr;
    std::vector<engine::TextureRect*> _bag_icons;
    std::vector<engine::Label*> _bag_counts;
    // What each cell's tooltip was last written for: a tooltip is written
    // again only when the cell's item changes, not on every refresh.
    std::vector<std::shared_ptr<const ItemData>> _bag_dicas;
    std::array<engine::TextureRect*, 12> _equip_icons{};
    std::array<engine::Control*, 12> _equip_cells{};
    std::array<std::shared_ptr<const ItemData>, 12> _equip_dicas{};
    std::array<engine::Control*, 12> _equip_vazios{};
    engine::Label* _gold_label = nullptr;
    engine::Label* _usage_label = nullptr;
    int _offhand_slot = -1;
    bool _ignore_release = false;

    // abilities page
    std::array<AbilitySlot*, 2> _slot_caixas{};
    std::array<engine::TextureRect*, 2> _slot_icones{};
    std::array<engine::Label*, 2> _slot_keys{};
    std::array<engine::Label*, 2> _slot_titulos{};
    std::array<engine::Label*, 2> _slot_estados{};
    engine::VBoxContainer* _cardapio = nullptr;
    std::vector<engine::Control*> _cardapio_linhas;
    std::shared_ptr<const AbilityData> _escolhida;
    engine::Label* _detalhe = nullptr;
    std::string _ability_signature;
    int _listas_feitas = 0;

    // settings page; only the category outlives a rebuild
    std::string _config_category = CATEGORIAS_DE_CONFIG[0];
    std::map<std::string, engine::Control*, std::less<>> _config_pages;
    std::map<std::string, engine::Button*, std::less<>> _config_buttons;
    std::map<std::string, engine::Label*, std::less<>> _volumes;
    std::map<std::string, engine::Button*, std::less<>> _botoes_de_tecla;
    std::string _esperando_tecla;
    engine::WeakRef<engine::ConfirmationDialog> _confirmacao_do_hud;
};
