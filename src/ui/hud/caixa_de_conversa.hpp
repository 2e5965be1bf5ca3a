#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/box_container.hpp"

namespace engine {
class Button;
class LineEdit;
class RichLog;
class ScrollContainer;
}  // namespace engine

// The HUD's message log and input line: a row of tabs (all, local, global,
// guild, then one per private conversation), one history of the last
// `QUANTAS` lines shared by every tab, and one field whose line goes to the
// selected tab's channel. Every line it shows is one the server delivered,
// the player's own included (they come back as an echo); it reads one
// command itself, "/pm", and sends every other line as typed. Player text
// is shown plain: nothing in it is read as markup, and names are never
// translated. The field's focus is the typing state.
class CaixaDeConversa final : public engine::BoxContainer {
public:
    static constexpr std::size_t QUANTAS = 150;
    static constexpr std::size_t LIMITE_DO_CAMPO = 270;  // what the server keeps, plus room to correct
    static constexpr double LARGURA = 340.0;
    static constexpr double ALTURA_DO_LOG = 100.0;
    static constexpr double ALTURA_DA_LINHA = 24.0;
    static constexpr int FONTE_DO_LOG = 11;
    static constexpr const char* TODAS = "all";
    static constexpr const char* USO_DO_PM = "TEXT_USE_PM_NAME_OR_PM_NAME_MESSAGE";

    struct Linha {
        std::string canal;
        std::string chave;  // the channel, or the other party's name in lower case
        std::string quem;
        std::string texto;
        std::string destino;
    };
    struct Aba {
        std::string chave;   // "all", a channel, or a private conversation's key
        std::string titulo;  // a private tab's name as first seen; a fixed tab's caption key
        bool privada = false;
        engine::Button* botao = nullptr;
    };
    struct Pm {
        std::string nome;
        std::string mensagem;
    };

    CaixaDeConversa();

    // A "/pm" line's name and trimmed message; nothing when it does not fit.
    static std::optional<Pm> ler_pm(std::string_view linha);
    static std::string minusculas(std::string_view texto);

    void mostrar(const std::string& quem, const std::string& texto);
    bool escrevendo() const;
    void abrir();
    void fechar();
    void abrir_privado(const std::string& nome);
    void selecionar(std::size_t aba);
    void adicionar(const std::string& canal, const std::string& quem, const std::string& texto,
                   const std::string& destino);

    const std::deque<Linha>& historico() const { return _historico; }
    const std::vector<Aba>& abas() const { return _abas; }
    std::size_t selecionada() const { return _selecionada; }
    // The tab of a conversation key ("all", a channel, a lower-cased name).
    std::optional<std::size_t> aba_de(std::string_view chave, bool privada) const;
    int nao_lidas(std::size_t aba) const;
    std::string canal() const;
    std::string destino() const;
    engine::LineEdit* campo() const { return _campo; }
    engine::RichLog* log() const { return _log; }

private:
    void _ready() override;
    void _draw() override;
    std::size_t _nova_aba(std::string chave, std::string titulo, bool privada);
    std::string _id(std::size_t aba) const;
    bool _pertence(const Linha& l, const Aba& a) const;
    std::string _nome_local() const;
    void _on_campo_text_submitted(const std::string& texto);
    void _redesenhar();

    std::deque<Linha> _historico;
    std::vector<Aba> _abas;
    std::vector<int> _nao_lidas;
    std::size_t _selecionada = 0;
    engine::HBoxContainer* _linha_de_abas = nullptr;
    engine::ScrollContainer* _rolagem = nullptr;
    engine::RichLog* _log = nullptr;
    engine::LineEdit* _campo = nullptr;
};
