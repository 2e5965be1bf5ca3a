#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/variant.hpp"
#include "engine/core/weak_ref.hpp"
#include "engine/os/config_file.hpp"
#include "engine/render/canvas_layer.hpp"

namespace engine {
class BaseButton;
class Button;
class ConfirmationDialog;
class Control;
class HBoxContainer;
class Label;
class LineEdit;
class MarginContainer;
class OptionButton;
class Os;
class TextureRect;
class Timer;
class VBoxContainer;
}  // namespace engine
class CharacterClass;
class Entrada;
class GoogleOAuth;
class LoginActivity;
class LoginPortrait;
class TransporteDaEntrada;

// The client's login screen: from a started client to a character in the
// world. One screen in three phases, "conta" (sign in with Google through the
// game server), "personagens" (the account's characters) and "criar" (a new
// character); each phase is a view built anew inside the same frame. The
// sign-in itself is the work of its two children, `Entrada` and
// `GoogleOAuth`; the screen asks them, shows what they answer, and tells the
// main scene `entrou` once the server has placed the chosen character in the
// world, then frees itself.
//
// Every failure ends in one place, the refusal, which brings the screen back
// to idle in the view it is in, with the text in the refusal colour. The
// console gets only the connecting line and, per refusal, its stage and a
// fixed category: never a code, a verifier or a reason.
class TelaDeEntrada final : public engine::CanvasLayer {
public:
    static constexpr const char* NOME = "TelaDeEntrada";
    static constexpr const char* CENA = "src/ui/entrar/tela_de_entrada";
    static constexpr int CAMADA = 45;

    static constexpr const char* CONTA = "conta";
    static constexpr const char* PERSONAGENS = "personagens";
    static constexpr const char* CRIAR = "criar";

    // Seconds each request may take before it counts as timed out.
    static constexpr double PRAZO_CONECTAR = 20.0;
    static constexpr double PRAZO_GOOGLE = 190.0;
    static constexpr double PRAZO_VERIFICAR = 25.0;
    static constexpr double PRAZO_CRIAR = 20.0;
    static constexpr double PRAZO_ENTRAR = 25.0;
    static constexpr double PRAZO_EXCLUIR = 20.0;

    // The user argument that names the server, the second of three sources.
    static constexpr std::string_view ARGUMENTO_ENTRAR = "--entrar=";
    static constexpr const char* VARIAVEL_DO_SERVIDOR = "QUORIM_GAME_SERVER";
    static constexpr const char* VARIAVEL_DO_SITE = "QUORIM_GOOGLE_APP_FLOW";
    // The refusal stage shown on the console is cut to this many characters.
    static constexpr std::size_t MAIOR_ETAPA = 48;
    static constexpr std::size_t MAIOR_NOME = 20;
    // The deployment's settings: the sign-in ("auth") and the community
    // pages ("comunidade": "instagram", "discord", "wiki").
    static constexpr const char* IMPLANTACAO = "data/implantacao.cfg";

    // The screen's own colours.
    static constexpr engine::Color BONE = engine::Color::rgba8(0xec, 0xe6, 0xdd);
    static constexpr engine::Color MUTED = engine::Color::rgba8(0xa3, 0x98, 0x90);
    static constexpr engine::Color BLOOD = engine::Color::rgba8(0xb9, 0x1c, 0x24);
    static constexpr engine::Color RECUSA = engine::Color::rgba8(0xf0, 0xa6, 0x9e);

    // The server the screen signs in on: QUORIM_GAME_SERVER trimmed when not
    // blank, else what follows the first "--entrar=" argument, else the
    // official server.
    static std::string onde(const engine::Os& os);
    // The game's port, unless a "--porta=" argument names another (so test
    // servers run beside each other); a bad value keeps the game's.
    static int porta(const engine::Os& os);
    // Whether the sign-in runs through the maker's site instead of the
    // loopback return: on Android, or with QUORIM_GOOGLE_APP_FLOW "1".
    static bool login_pelo_site(const engine::Os& os);
    // The console line of a refusal: the stage cleaned of . : @ / " % and
    // cut, and the first known category the reason names.
    static std::string linha_de_recusa(std::string_view onde, std::string_view porque);
    // The text a refusal shows, from its stage.
    static std::string texto_da_recusa(std::string_view onde, std::string_view porque);
    // "name\nclass · level", from a record that may be short.
    static std::string character_caption(const engine::Variant& registro);

    TelaDeEntrada();
    ~TelaDeEntrada() override;

    // Tests hand their own transport before the screen enters the tree; the
    // program's screen makes one over `Rede`.
    void usar_transporte(TransporteDaEntrada& transporte) { _transporte = &transporte; }

    // Read by tests and by the frame.
    const std::string& fase() const { return _phase; }
    bool ocupado() const { return _busy; }
    double prazo() const { return _deadline; }
    bool esperando_servidor() const { return _waiting_server; }
    bool aguardando_personagem() const { return _awaiting_character; }
    const std::string& nick() const { return _nick; }
    const std::string& classe_escolhida() const { return _classe_escolhida; }
    Entrada* entrada() const;
    GoogleOAuth* oauth() const;
    engine::Control* raiz() const;
    engine::Label* recado() const;
    engine::Button* botao() const;
    engine::ConfirmationDialog* dialogo() const;
    const std::vector<std::shared_ptr<const CharacterClass>>& classes() const { return _classes; }

    engine::Signal<const std::string&, const std::string&> entrou;

private:
    void _enter_tree() override;
    void _ready() override;
    void _process(double delta) override;

    // Phases and requests.
    void _montar_conta();
    void _ao_google();
    void _google_ready(const std::string& nonce);
    void _app_iniciado(const std::string& code);
    void _ao_trocar_de_conta();
    void _mostrar_personagens(const engine::Variant& lista);
    void _escolher(int64_t id);
    void _ao_entrar_no_mundo(const std::string& nome);
    void _confirmar_exclusao(int64_t id, const std::string& nome);
    void _ao_confirmar_exclusao(int64_t id);
    void _ao_fim_da_exclusao();
    void _criar_tela();
    void _selecionar_classe(const std::string& id);
    void _update_create();
    void _ao_criar_personagem();
    void _parar_exclusao();
    void _carregar_classes();
    void _prazo(double segundos);

    // Messages and refusals.
    engine::Label* _status(engine::Control& onde);
    void _dizer(const std::string& texto, engine::Color cor = MUTED);
    void _focus_current(engine::Control* alvo);
    void _ao_recusar(const std::string& onde, const std::string& porque);
    void _refresh_language();

    // The frame.
    void _frame(const std::string& step, const std::string& heading);
    void _layout();
    engine::Label* _label(engine::Control& onde, const std::string& texto, int tamanho, engine::Color cor);
    engine::Button* _action(engine::Control& onde, const std::string& texto, std::function<void()> ao_apertar,
                            bool google = false);
    engine::Button* _tertiary(engine::Control& onde, const std::string& texto, std::function<void()> ao_apertar);
    std::unique_ptr<engine::Button> _novo_botao(const std::string& texto, std::function<void()> ao_apertar,
                                                bool google = false);
    std::unique_ptr<engine::Button> _novo_terciario(const std::string& texto, std::function<void()> ao_apertar);
    engine::Button* _header_icon(engine::Control& onde, const std::string& icone, std::function<void()> ao_apertar);
    std::string _portrait(const CharacterClass& classe) const;
    // The looks of the frame's controls.
    void _vestir_personagem(engine::Button& botao);
    void _vestir_destrutivo(engine::Button& botao, bool excluir);
    void _vestir_carta(engine::Button& carta);
    void _vestir_campo(engine::LineEdit& campo);
    void _vestir_dialogo(engine::ConfirmationDialog& dialogo);
    void _selecionar_idioma();
    void _abrir_pagina(const std::string& endereco);
    void _ao_sair();
    engine::ConfigFile _implantacao() const;

    TransporteDaEntrada* _transporte = nullptr;
    engine::ConfigFile _projeto;
    std::unique_ptr<TransporteDaEntrada> _transporte_proprio;
    engine::WeakRef<Entrada> _entrada;
    engine::WeakRef<GoogleOAuth> _oauth;
    std::vector<std::shared_ptr<const CharacterClass>> _classes;

    std::string _phase = CONTA;
    bool _busy = false;
    double _deadline = 0.0;
    bool _waiting_server = false;
    bool _awaiting_character = false;
    bool _switching = false;
    std::string _nick;
    std::string _classe_escolhida;
    bool _emitido = false;

    // The view of the phase shown; freed with its root at each phase change.
    engine::WeakRef<engine::Control> _root;
    engine::WeakRef<engine::Control> _hero;
    engine::WeakRef<engine::MarginContainer> _content_margin;
    engine::WeakRef<engine::VBoxContainer> _coluna;
    engine::WeakRef<engine::OptionButton> _language;
    std::vector<engine::WeakRef<engine::Button>> _presentation_cards;
    std::vector<std::string> _idiomas;  // the locale of each entry of the language list
    engine::WeakRef<engine::Label> _heading;
    engine::WeakRef<engine::Label> _step_label;
    engine::WeakRef<engine::Label> _recado;
    engine::WeakRef<engine::Button> _button;
    engine::WeakRef<engine::Button> _cancel;
    engine::WeakRef<LoginActivity> _activity;
    engine::WeakRef<engine::TextureRect> _google_icon;
    engine::WeakRef<engine::Label> _first_visit;
    std::map<std::string, engine::WeakRef<engine::Button>> _cards;
    engine::WeakRef<engine::HBoxContainer> _class_row;
    engine::WeakRef<engine::HBoxContainer> _chosen;
    engine::WeakRef<engine::TextureRect> _chosen_art;
    engine::WeakRef<engine::Label> _chosen_label;
    engine::WeakRef<engine::VBoxContainer> _name_section;
    engine::WeakRef<engine::LineEdit> _name_field;
    std::vector<engine::WeakRef<engine::Button>> _character_buttons;
    // The deletion under way: its dialog and its own timer, which belong to
    // that deletion only.
    engine::WeakRef<engine::ConfirmationDialog> _dialog;
    engine::WeakRef<engine::Timer> _timer_de_exclusao;
};
