#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/variant.hpp"
#include "engine/core/weak_ref.hpp"
#include "engine/input/input_router.hpp"
#include "engine/ui/panel_container.hpp"

namespace engine {
class Button;
class InputHub;
class ConfirmationDialog;
class Label;
class LineEdit;
class OptionButton;
class VBoxContainer;
}  // namespace engine

class AdminClient;

// The administration window: a menu of pages, the target field, the page's
// inputs and buttons, and the printed answer. It decides nothing about
// rights: every button is always there and the server refuses what the
// role does not allow. Its texts are fixed Portuguese, as the server's are.
//
// It belongs to the HUD (a sibling of its `AdminClient`, which makes it and
// hands it the answers) and is hidden, not freed, when closed. While shown
// it is in "blocking_ui", so the local player does not walk.
class AdminPanel final : public engine::PanelContainer {
public:
    static constexpr const char* NOME = "AdminPanel";
    static constexpr const char* GRUPO_QUE_BLOQUEIA = "blocking_ui";
    static constexpr const char* TITULO = "QUORIM · ADMIN PANEL";
    static constexpr const char* TITULO_DO_DIALOGO = "QUORIM · Confirmar operação";
    static constexpr const char* DICA_DO_ALVO = "Nick ou character_id · vazio = você";
    static constexpr const char* DICA_DA_BUSCA = "Pesquisar no catálogo oficial";
    static constexpr const char* SO_INTEIROS = "Informe números inteiros.";
    static constexpr const char* LINHA_DE_ARRAY = "──────────";
    static constexpr std::size_t TETO_DO_CAMPO = 100;  // code points of a one-line field
    static constexpr std::array<std::string_view, 13> PAGINAS = {
        "Dashboard", "Players", "Level / XP", "HP / Mana", "Gold",      "Items", "Skills",
        "PvP",       "Monsters", "Teleport",  "World",     "Developer", "Logs"};

    explicit AdminPanel(AdminClient& client);

    // The answer to "open": the catalogue, the heading with the role, the
    // window shown on the dashboard.
    void open(const engine::Variant& data);
    // Replaces the page's title and controls; an unknown page shows none.
    void show_page(std::string_view page);
    // Runs a request button: the target, the page's inputs, then `base` over them.
    void submit(const engine::Variant& base);
    // An answer for the window: a confirmation pops the dialog up, anything
    // else is printed (with one button per player of a players search).
    void response(const engine::Variant& data);

    // The answer as the output prints it.
    static std::string pretty(const engine::Variant& value);
    // A whole number in the field's text (blanks around it allowed); none
    // for anything else, a number beyond 64 bits included.
    static std::optional<int64_t> inteiro(std::string_view texto);

    const engine::Variant& catalog() const { return _catalog; }
    const engine::Variant& last_request() const { return _last_request; }
    void set_last_request(const engine::Variant& pedido) { _last_request = pedido; }
    const std::string& page() const { return _page; }
    std::string output_text() const;
    engine::LineEdit* target_field() const;
    engine::ConfirmationDialog* dialog() const;
    // The page's input under its request key, for a field or a choice.
    engine::Control* input(std::string_view key) const;
    // The button of the page or of the menu labelled `text`.
    engine::Button* button(std::string_view text) const;

private:
    // One input of the page under its request key: a text field, a choice
    // (its index is sent), or a catalogue list (its entry's id is sent).
    struct Entrada {
        std::string chave;
        engine::WeakRef<engine::LineEdit> campo;
        engine::WeakRef<engine::OptionButton> escolha;
        std::vector<std::string> ids;  // a catalogue list's ids, in its order
    };
    // What a request button adds, and whether it reads the PK timer field.
    struct Botao {
        std::string texto;
        engine::Variant entradas;
        bool com_timer = false;
    };

    void _enter_tree() override;
    void _exit_tree() override;
    void _process(double delta) override;

    void _montar();
    void _refit();
    void _on_cancel(const engine::InputEvent& e);
    void _mostrar(const std::string& texto);
    void _titulo_da_pagina(const std::string& texto);
    void _nota(const std::string& texto);
    engine::LineEdit* _campo(const std::string& chave, const std::string& rotulo, const std::string& inicial);
    engine::OptionButton* _escolha(const std::string& chave, const std::string& rotulo,
                                   const std::vector<std::string>& opcoes);
    void _busca(const std::string& lista);
    void _refazer_busca(const std::string& lista, const std::string& texto);
    engine::Button* _botao(const std::string& texto, engine::Variant entradas, bool com_timer = false);
    engine::Button* _acao(const std::string& texto, std::function<void()> ao_apertar);
    engine::Node* _linha_de_botoes();
    void _botoes_de_jogadores(const engine::Variant& jogadores);
    void _confirmar();
    void _montar_pagina(std::string_view page);

    engine::WeakRef<AdminClient> _client;
    engine::Variant _catalog = engine::Variant::object();
    engine::Variant _last_request = engine::Variant::object();
    std::string _page;
    std::vector<Entrada> _values;
    engine::WeakRef<engine::Label> _titulo;
    engine::WeakRef<engine::LineEdit> _alvo;
    engine::WeakRef<engine::VBoxContainer> _pagina;
    engine::WeakRef<engine::VBoxContainer> _resultados;
    engine::WeakRef<engine::Label> _saida;
    engine::WeakRef<engine::ConfirmationDialog> _dialogo;
    engine::WeakRef<engine::Node> _linha_atual;  // where the next page button goes
    engine::WeakRef<engine::InputHub> _hub;
    engine::InputRouter::Connection _conexao = 0;
    engine::Vector2 _tela{0, 0};
};
