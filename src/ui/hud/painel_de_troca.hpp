#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/variant.hpp"
#include "engine/core/weak_ref.hpp"
#include "engine/render/canvas_layer.hpp"
#include "src/rede/troca.hpp"

namespace engine {
class Button;
class Control;
class GridContainer;
struct InputEvent;
class Label;
class LineEdit;
class TextureRect;
}  // namespace engine
class ItemData;
class PedidosDoJogador;
class Player;

// The client's view of a face-to-face trade: the own offer (at most
// `Troca::ITENS_POR_OFERTA` item lines and an amount of gold) beside the
// other player's, the backpack to pick from, and the confirm and cancel
// buttons. The trade itself lives on the server: this window never touches
// the backpack, it sends every change through the player's door and redraws
// from the next portrait the server sends ("troca_estado"). A confirmation
// names the revision of the portrait last shown, so it counts only for the
// offers the player saw.
//
// A modal screen layer over the HUD, hidden until the first portrait; it
// stops the local player's walking while it shows. The `Hud` makes it,
// binds it to the player and hands it the trade replies.
class PainelDeTroca final : public engine::CanvasLayer {
public:
    static constexpr int CAMADA = 16;
    static constexpr double LARGURA = 704.0;
    static constexpr int CELULAS = Troca::ITENS_POR_OFERTA;
    static constexpr int COLUNAS_DA_OFERTA = 3;
    static constexpr int COLUNAS_DA_MOCHILA = 12;
    static constexpr double CELULA_LARGURA = 108.0;
    static constexpr double CELULA_ALTURA = 42.0;
    static constexpr double MOCHILA_LARGURA = 52.0;
    static constexpr double MOCHILA_ALTURA = 48.0;
    static constexpr const char* NOME = "PainelDeTroca";
    static constexpr const char* VERBO = "TEXT_UPDATE_OFFER";

    // One line of an offer, as the wire carries it.
    struct Linha {
        std::string item;
        int64_t quantidade = 0;

        bool operator==(const Linha&) const = default;
    };

    // Hidden: no trade shown. Editing: the last portrait shown, edits work.
    // Sending: an offer is on its way and edits wait for its portrait.
    // Confirmed: the portrait says the player confirmed; edits still work.
    enum class Estado { OCULTO, EDITANDO, ENVIANDO, CONFIRMADO };

    PainelDeTroca();
    ~PainelDeTroca() override;

    // Binds the local player, whose backpack the window offers from and
    // whose door carries the requests.
    void usar(Player* jogador);
    // Shows a trade portrait and opens the window when it is hidden. The
    // text typed into the gold field stays while the field has the focus.
    void mostrar(const engine::Variant& retrato);
    // Hides the window and forgets the own offer; nothing when hidden.
    void fechar();

    // A click on a backpack cell or on a filled own cell: asks how many of
    // `item` to offer. Nothing while an offer is on its way or while hidden.
    void editar(const std::shared_ptr<const ItemData>& item);
    // Sends the own offer with the gold field's amount when it differs from
    // the last portrait's; whether a request went out.
    bool enviar_oferta();
    // The confirm button: sends a changed offer first, and only when nothing
    // changed, the confirmation of the revision shown.
    void confirmar();
    // The cancel button and "ui_cancel": ends the trade and closes at once.
    void cancelar();

    // The gold a typed text offers: a whole number, 0 for anything else
    // (blank, letters, a decimal point) and for a negative one, and at most
    // `Troca::QUANTIDADE_MAXIMA`, however many digits were typed. The
    // server refuses gold the player does not carry.
    static int64_t ouro_do_texto(std::string_view texto);
    // Whether two offers hold the same lines, whatever their order: the
    // server sends each offer back sorted by item id.
    static bool mesmas_linhas(std::vector<Linha> a, std::vector<Linha> b);

    bool aberto() const { return is_visible(); }
    Estado estado() const;
    int64_t revisao() const { return _revisao; }
    const std::string& com() const { return _com; }
    const std::vector<Linha>& minhas_linhas() const { return _minhas; }
    int64_t meu_ouro() const { return _meu_ouro; }

    // The pieces, for tests and pictures.
    const engine::Label* titulo() const { return _titulo; }
    engine::LineEdit* campo_do_ouro() const { return _campo_do_ouro; }
    const engine::Label* ouro_dele() const { return _ouro_dele; }
    const engine::Label* minha_confirmacao() const { return _minha_confirmacao; }
    const engine::Label* confirmacao_dele() const { return _confirmacao_dele; }
    const engine::Label* ajuda() const { return _ajuda; }
    engine::Button* botao_confirmar() const { return _confirmar; }
    engine::Button* botao_cancelar() const { return _cancelar; }
    engine::Control* minha_celula(int i) const;
    engine::Control* celula_dele(int i) const;
    // The backpack's shown cells, one per occupied slot but the gold's.
    int celulas_da_mochila() const { return _usadas; }
    engine::Control* celula_da_mochila(int i) const;

private:
    struct Celula {
        engine::Control* caixa = nullptr;
        engine::TextureRect* icone = nullptr;
        engine::Label* quantidade = nullptr;
        engine::Label* nome = nullptr;
    };
    struct CelulaDaMochila {
        engine::Control* caixa = nullptr;
        engine::TextureRect* icone = nullptr;
        engine::Label* conta = nullptr;
        std::shared_ptr<const ItemData> item;
    };

    void _ready() override;
    void _construir();
    std::unique_ptr<engine::Control> _coluna_da_oferta(bool minha);
    std::unique_ptr<engine::Control> _celula(Celula& c, bool minha, int indice);
    void _pintar_oferta(std::array<Celula, CELULAS>& celulas, const std::vector<Linha>& linhas, bool minha);
    void _pintar_mochila();
    void _pintar_titulo();
    void _aplicar(const std::string& item, int64_t q);
    void _clique_na_minha(const engine::InputEvent& e, int indice);
    void _clique_na_mochila(const engine::InputEvent& e, int indice);
    void _on_input(const engine::InputEvent& e);
    void _esperar_oferta();
    std::shared_ptr<const ItemData> _item(std::string_view id) const;
    PedidosDoJogador* _porta() const;

    engine::WeakRef<Player> _jogador;
    std::string _com;
    std::vector<Linha> _minhas;
    int64_t _meu_ouro = 0;
    std::vector<Linha> _recebidas;
    int64_t _ouro_recebido = 0;
    std::vector<Linha> _dele;
    int64_t _revisao = -1;
    bool _enviando = false;
    bool _confirmei = false;
    // Grows at every closing, so a quantity chosen for an earlier trade is dropped.
    int64_t _vez = 0;

    engine::Label* _titulo = nullptr;
    std::array<Celula, CELULAS> _minhas_celulas;
    std::array<Celula, CELULAS> _celulas_dele;
    engine::LineEdit* _campo_do_ouro = nullptr;
    engine::Label* _ouro_dele = nullptr;
    engine::Label* _minha_confirmacao = nullptr;
    engine::Label* _confirmacao_dele = nullptr;
    engine::GridContainer* _grade = nullptr;
    std::vector<CelulaDaMochila> _mochila;
    int _usadas = 0;
    engine::Label* _ajuda = nullptr;
    engine::Button* _confirmar = nullptr;
    engine::Button* _cancelar = nullptr;
};
