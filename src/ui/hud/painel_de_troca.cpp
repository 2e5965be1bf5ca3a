/*
 * Shows a trade as two offers side by side above the player's backpack, and turns edits into
 * requests. `mostrar` takes each portrait as the agreed state, replacing both offers and keeping a
 * copy of the own one. An edit runs from a click through `editar` and its quantity dialog to
 * `_aplicar` and `enviar_oferta`, which compares with that copy and sends the whole offer if it
 * differs. From then on `_enviando` holds back item edits and confirmation until the next
 * portrait. Closing raises `_vez`, so an answer from a dialog of an earlier trade is ignored.
 */
#include "src/ui/hud/painel_de_troca.hpp"

#include <algorithm>
#include <charconv>
#include <utility>

#include "engine/core/utf8.hpp"
#include "engine/input/input_hub.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/grid_container.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/scroll_container.hpp"
#include "engine/ui/texture_rect.hpp"
#include "src/core/acoes.hpp"
#include "src/core/definitions.hpp"
#include "src/core/item_data.hpp"
#include "src/entities/components/inventory_component.hpp"
#include "src/entities/components/player_input.hpp"
#include "src/entities/player/pedidos_do_jogador.hpp"
#include "src/entities/player/player.hpp"
#include "src/event_bus/event_bus.hpp"
#include "src/settings/settings.hpp"
#include "src/ui/pintura.hpp"
#include "src/ui/quorim_item_slot.hpp"
#include "src/ui/seletor_quantidade.hpp"
#include "src/ui/ui_kit.hpp"
#include "src/ui/ui_locale.hpp"

using engine::Control;
using engine::Variant;

namespace {

constexpr int FONTE_DO_TITULO = 20;
constexpr int FONTE_DA_EXPLICACAO = 12;
constexpr int FONTE_DO_NOME = 10;
constexpr int FONTE_DA_CONFIRMACAO = 12;
constexpr int FONTE_DA_AJUDA = 11;
constexpr int VAO = 4;
constexpr int VAO_DAS_COLUNAS = 16;
// Two rows of backpack boxes and the gap between them; further rows are reached by scrolling.
constexpr double ALTURA_DA_MOCHILA = 2 * PainelDeTroca::MOCHILA_ALTURA + VAO;
constexpr double ALTURA_DO_CAMPO = 26.0;
constexpr double MOEDA = 16.0;
constexpr const char* SEM_NADA = "TEXT_EMPTY_465";

std::string nome_do_item(const ItemData& item) {
    return UiLocale::resource_text(&item, "display_name", item.display_name);
}

// Anything but an array gives no lines, and entries without an item or with a quantity below 1 are
// dropped. The offers can therefore count on every line naming an item and at least one piece of
// it.
std::vector<PainelDeTroca::Linha> linhas_de(const Variant& lista) {
    std::vector<PainelDeTroca::Linha> linhas;
    if (!lista.is_array()) {
        return linhas;
    }
    for (const Variant& entrada : lista) {
        PainelDeTroca::Linha l{engine::read_text(entrada, "item"), engine::read_int(entrada, "quantidade")};
        if (!l.item.empty() && l.quantidade >= 1) {
            linhas.push_back(std::move(l));
        }
    }
    return linhas;
}

// The way back from `linhas_de`; both must use the same two keys.
Variant lista_de(const std::vector<PainelDeTroca::Linha>& linhas) {
    Variant lista = Variant::array();
    for (const auto& l : linhas) {
        lista.push_back(Variant{{"item", l.item}, {"quantidade", l.quantidade}});
    }
    return lista;
}

std::unique_ptr<engine::Label> linha_de_texto(std::string texto, int tamanho, engine::Color cor) {
    auto l = UiKit::label(std::move(texto), tamanho, cor, false);
    l->set_autowrap(true);
    return l;
}

void mostrar_confirmacao(engine::Label& l, bool confirmado, const char* esperando) {
    l.set_text(confirmado ? "UI_CONFIRMED" : esperando);
    l.add_theme_color_override("font_color", confirmado ? UiKit::OK : UiKit::DIM);
}

}  // namespace

PainelDeTroca::PainelDeTroca() : engine::CanvasLayer(NOME, CAMADA) {
    add_to_group(PlayerInput::GRUPO_QUE_BLOQUEIA);
    set_visible(false);
    // Built in the constructor, not in `_ready`, so the controls that `mostrar` and `fechar` use
    // without checking exist from the start.
    _construir();
}

PainelDeTroca::~PainelDeTroca() = default;

void PainelDeTroca::_ready() {
    if (engine::InputHub* hub = engine::InputHub::of(*this)) {
        // Listening at the unhandled stage lets a control that takes the cancel key earlier keep
        // it from ending the trade.
        hub->router().connect(
            engine::InputRouter::Stage::UNHANDLED, [this](const engine::InputEvent& e) { _on_input(e); }, this);
    }
    if (Settings* s = Settings::de(*this)) {
        s->idioma_mudou.connect(
            [this] {
                // A closed panel needs no repainting, since `mostrar` paints all of this again
                // before showing it.
                if (aberto()) {
                    _pintar_titulo();
                    _pintar_oferta(_minhas_celulas, _minhas, true);
                    _pintar_oferta(_celulas_dele, _dele, false);
                    _pintar_mochila();
                }
            },
            this);
    }
    _pintar_titulo();
}

// --- building

void PainelDeTroca::_construir() {
    engine::VBoxContainer& coluna = *UiKit::centered_frame(*this, UiKit::SPACE_MD, true, LARGURA);
    auto titulo = UiKit::label("", FONTE_DO_TITULO, UiKit::GOLD);
    titulo->add_theme_font_override("font", UiKit::TITLE);
    // The title arrives already rendered and may hold a player's name, which must not be looked up
    // as a text key.
    titulo->set_auto_translate(false);
    titulo->set_ellipsis(true);
    _titulo = coluna.add_child(std::move(titulo));
    coluna.add_child(linha_de_texto("TEXT_CHECK_BOTH_OFFERS_THE_TRADE_COMPLETES_WHEN_BOTH_PLAYERS_CONFIRM",
                                    FONTE_DA_EXPLICACAO, UiKit::DIM));

    auto lados = std::make_unique<engine::HBoxContainer>("Lados");
    lados->add_theme_constant_override("separation", VAO_DAS_COLUNAS);
    lados->add_child(_coluna_da_oferta(true));
    lados->add_child(_coluna_da_oferta(false));
    coluna.add_child(std::move(lados));

    auto mochila = UiKit::section("TEXT_BACKPACK_CLICK_AN_ITEM_TO_CHOOSE_THE_QUANTITY");
    auto grade = std::make_unique<engine::GridContainer>("GradeDaMochila");
    grade->set_columns(COLUNAS_DA_MOCHILA);
    grade->add_theme_constant_override("h_separation", VAO);
    grade->add_theme_constant_override("v_separation", VAO);
    // Taken before the grid moves into the scroll container. The move passes on ownership only, so
    // the pointer stays good while the tree keeps the grid.
    _grade = grade.get();
    std::unique_ptr<engine::ScrollContainer> rolagem = UiKit::grade_rolavel(std::move(grade), ALTURA_DA_MOCHILA);
    // The kit's size is for its 40 px boxes; these are wider.
    rolagem->set_custom_minimum_size({0.0, ALTURA_DA_MOCHILA});
    rolagem->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    mochila->add_child(std::move(rolagem));
    coluna.add_child(std::move(mochila));

    _ajuda = coluna.add_child(linha_de_texto("TEXT_CHANGING_THE_OFFER_RESETS_BOTH_CONFIRMATIONS", FONTE_DA_AJUDA,
                                             UiKit::DIM));
    auto botoes = std::make_unique<engine::HBoxContainer>("Botoes");
    botoes->add_theme_constant_override("separation", UiKit::SPACE_SM);
    botoes->set_alignment(engine::BoxContainer::Alignment::CENTER);
    _confirmar = botoes->add_child(UiKit::action_button("TEXT_CONFIRM_TRADE", [this] { confirmar(); }, true));
    _confirmar->set_name("Confirmar");
    _cancelar = botoes->add_child(UiKit::action_button("TEXT_CANCEL", [this] { cancelar(); }));
    _cancelar->set_name("Cancelar");
    coluna.add_child(std::move(botoes));
}

// Builds either side. `minha` chooses the members that get filled and whether the gold is a field
// to type in or a label that only shows the other player's amount.
std::unique_ptr<Control> PainelDeTroca::_coluna_da_oferta(bool minha) {
    auto lado = UiKit::section(minha ? "TEXT_YOUR_OFFER" : "TEXT_YOU_RECEIVE");
    lado->set_name(minha ? "MinhaOferta" : "OfertaDele");
    lado->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    auto grade = std::make_unique<engine::GridContainer>("Celulas");
    grade->set_columns(COLUNAS_DA_OFERTA);
    grade->add_theme_constant_override("h_separation", VAO);
    grade->add_theme_constant_override("v_separation", VAO);
    std::array<Celula, CELULAS>& celulas = minha ? _minhas_celulas : _celulas_dele;
    for (int i = 0; i < CELULAS; ++i) {
        grade->add_child(_celula(celulas[static_cast<std::size_t>(i)], minha, i));
    }
    lado->add_child(std::move(grade));

    auto ouro = std::make_unique<engine::HBoxContainer>("Ouro");
    ouro->add_theme_constant_override("separation", UiKit::SPACE_SM);
    ouro->add_child(UiKit::coin(MOEDA))->set_v_size_flags(Control::SIZE_SHRINK_CENTER);
    if (minha) {
        ouro->add_child(UiKit::label("TEXT_GOLD_491", FONTE_DA_CONFIRMACAO, UiKit::TEXT, false))
            ->set_v_size_flags(Control::SIZE_SHRINK_CENTER);
        auto campo = std::make_unique<engine::LineEdit>("CampoDoOuro");
        campo->set_theme(UiKit::game_theme());
        campo->set_placeholder("0");
        campo->set_custom_minimum_size({0.0, ALTURA_DO_CAMPO});
        campo->set_h_size_flags(Control::SIZE_EXPAND_FILL);
        // Enough for the largest amount; longer pastes still read as it.
        campo->set_max_length(24);
        campo->text_submitted.connect([this](const std::string&) { enviar_oferta(); }, this);
        // Leaving the field counts like pressing Enter, so an amount typed before clicking
        // elsewhere is not forgotten.
        campo->focus_exited.connect([this] { enviar_oferta(); }, this);
        _campo_do_ouro = ouro->add_child(std::move(campo));
    } else {
        auto valor = UiKit::label("0", FONTE_DA_CONFIRMACAO, UiKit::GOLD, false);
        valor->set_auto_translate(false);
        valor->set_v_size_flags(Control::SIZE_SHRINK_CENTER);
        _ouro_dele = ouro->add_child(std::move(valor));
    }
    lado->add_child(std::move(ouro));

    auto confirmacao = UiKit::label("", FONTE_DA_CONFIRMACAO, UiKit::DIM, false);
    confirmacao->set_name("Confirmacao");
    engine::Label* posta = lado->add_child(std::move(confirmacao));
    if (minha) {
        _minha_confirmacao = posta;
        mostrar_confirmacao(*posta, false, "TEXT_WAITING_FOR_YOUR_CONFIRMATION");
    } else {
        _confirmacao_dele = posta;
        mostrar_confirmacao(*posta, false, "TEXT_WAITING_FOR_CONFIRMATION");
    }
    return lado;
}

std::unique_ptr<Control> PainelDeTroca::_celula(Celula& c, bool minha, int indice) {
    auto coluna = std::make_unique<engine::VBoxContainer>("Celula" + std::to_string(indice));
    coluna->add_theme_constant_override("separation", 1);
    coluna->set_mouse_filter(Control::MouseFilter::IGNORE);
    std::unique_ptr<QuorimItemSlot> caixa = UiKit::slot_box();
    caixa->set_custom_minimum_size({CELULA_LARGURA, CELULA_ALTURA});
    if (minha) {
        // The handler keeps the position, not an item: the cell is reused, and the click means
        // whatever line is there at that moment.
        caixa->gui_input.connect([this, indice](const engine::InputEvent& e) { _clique_na_minha(e, indice); }, this);
    } else {
        // Only the own offer is edited here.
        caixa->set_mouse_filter(Control::MouseFilter::PASS);
    }
    // Depends on the order of the slot box's children, the icon first and the quantity label
    // second. If that order changes, the casts give null and the line below them fails.
    c.icone = dynamic_cast<engine::TextureRect*>(caixa->get_child(0));
    c.quantidade = dynamic_cast<engine::Label*>(caixa->get_child(1));
    c.quantidade->set_auto_translate(false);
    c.caixa = coluna->add_child(std::move(caixa));
    auto nome = UiKit::label(SEM_NADA, FONTE_DO_NOME, UiKit::DIM, true);
    nome->set_custom_minimum_size({CELULA_LARGURA, 0.0});
    nome->set_ellipsis(true);
    nome->set_auto_translate(false);
    c.nome = coluna->add_child(std::move(nome));
    return coluna;
}

// --- binding and portraits

void PainelDeTroca::usar(Player* jogador) { _jogador = jogador; }

// Replaces the local state as a whole, so an item edit that was never sent does not survive a new
// portrait. It also serves as the answer that ends the waiting begun by `_esperar_oferta`.
void PainelDeTroca::mostrar(const Variant& retrato) {
    _revisao = engine::read_int(retrato, "revisao", 0);
    _com = engine::read_text(retrato, "com", "");
    _enviando = false;
    _minhas = linhas_de(engine::read_array(retrato, "meus_itens"));
    _meu_ouro = engine::read_int(retrato, "meu_ouro", 0);
    // What the other end is known to hold. `enviar_oferta` measures changes against this pair,
    // while `_minhas` and `_meu_ouro` follow the edits.
    _recebidas = _minhas;
    _ouro_recebido = _meu_ouro;
    _dele = linhas_de(engine::read_array(retrato, "itens_dele"));
    _confirmei = engine::read_bool(retrato, "confirmei", false);

    _pintar_titulo();
    _pintar_oferta(_minhas_celulas, _minhas, true);
    _pintar_oferta(_celulas_dele, _dele, false);
    // A portrait can arrive while the player is typing, for instance after the other side changes
    // its offer, and must not overwrite the half-typed amount. Zero is written as an empty field,
    // which leaves the placeholder visible.
    if (!_campo_do_ouro->has_focus()) {
        _campo_do_ouro->set_text(_meu_ouro > 0 ? std::to_string(_meu_ouro) : std::string());
    }
    _ouro_dele->set_text(UiKit::amount(std::max<int64_t>(0, engine::read_int(retrato, "ouro_dele", 0))));
    mostrar_confirmacao(*_minha_confirmacao, _confirmei, "TEXT_WAITING_FOR_YOUR_CONFIRMATION");
    mostrar_confirmacao(*_confirmacao_dele, engine::read_bool(retrato, "confirmou", false),
                        "TEXT_WAITING_FOR_CONFIRMATION");
    // Also gives the button back after a sent offer or a confirmation had disabled it, unless this
    // portrait says the player has confirmed.
    _confirmar->set_disabled(_confirmei);
    _confirmar->set_text(_confirmei ? "TEXT_CONFIRMED_WAITING" : "TEXT_CONFIRM_TRADE");
    _ajuda->set_text("TEXT_CHANGING_THE_OFFER_RESETS_BOTH_CONFIRMATIONS");
    _pintar_mochila();
    // Announced only on the step from hidden to shown. Portraits that follow repaint without a
    // signal, so each true is matched by the single false from `fechar`.
    if (!is_visible()) {
        set_visible(true);
        if (EventBus* bus = EventBus::de(*this)) {
            bus->ui_modal_changed.emit(true);
        }
    }
}

void PainelDeTroca::fechar() {
    if (!is_visible()) {
        return;
    }
    // Raised before the dialogs are cancelled, so an answer that any of them still gives belongs
    // to an older turn and is ignored.
    ++_vez;
    // Hidden before the gold field loses focus below: that loss calls `enviar_oferta`, which sends
    // nothing for a hidden panel. In the other order, closing could send one more offer.
    set_visible(false);
    _minhas.clear();
    _meu_ouro = 0;
    _enviando = false;
    // A quantity dialog still open would ask for a trade that is gone.
    for (engine::Node* n : find_children("*", false)) {
        if (auto* dialogo = dynamic_cast<SeletorQuantidade*>(n)) {
            dialogo->cancelar();
        }
    }
    if (_campo_do_ouro->has_focus()) {
        _campo_do_ouro->release_focus();
    }
    if (EventBus* bus = EventBus::de(*this)) {
        bus->ui_modal_changed.emit(false);
    }
}

PainelDeTroca::Estado PainelDeTroca::estado() const {
    if (!is_visible()) {
        return Estado::OCULTO;
    }
    // Checked before the confirmation, because an edit made after confirming leaves `_confirmei`
    // true until the next portrait.
    if (_enviando) {
        return Estado::ENVIANDO;
    }
    return _confirmei ? Estado::CONFIRMADO : Estado::EDITANDO;
}

// --- drawing

void PainelDeTroca::_pintar_titulo() {
    // A negative revision gets the plain title, without a partner's name.
    _titulo->set_text(_revisao < 0 ? UiLocale::text("UI_TRADE")
                                   : UiLocale::text("TEXT_TRADE_WITH_S", Variant::array({_com})));
}

void PainelDeTroca::_pintar_oferta(std::array<Celula, CELULAS>& celulas, const std::vector<Linha>& linhas,
                                   bool minha) {
    // Lines and cells are matched by position: two lines fill cells 0 and 1, and the rest are
    // cleared. Every cell is rewritten each time, so nothing remains from a longer offer. An item
    // id without a definition is painted as empty but keeps its place, so clicks still match the
    // right line.
    for (std::size_t i = 0; i < celulas.size(); ++i) {
        Celula& c = celulas[i];
        const Linha* linha = i < linhas.size() ? &linhas[i] : nullptr;
        const std::shared_ptr<const ItemData> item = linha ? _item(linha->item) : nullptr;
        Pintura::textura(*c.icone, item ? item->icon : std::string());
        Pintura::aspecto(*c.caixa, item != nullptr);
        if (!item) {
            c.quantidade->set_text("");
            // Rendered by hand because automatic translation is off for this label, which at other
            // times shows an item's name.
            c.nome->set_text(UiLocale::text(SEM_NADA));
            c.nome->add_theme_color_override("font_color", UiKit::DIM);
            c.caixa->set_tooltip_text("");
            continue;
        }
        const std::string nome = nome_do_item(*item);
        c.quantidade->set_text("×" + std::to_string(linha->quantidade));
        c.nome->set_text(nome);
        c.nome->add_theme_color_override("font_color", UiKit::TEXT);
        std::string dica = nome + " ×" + std::to_string(linha->quantidade);
        if (minha) {
            dica += "\n" + UiLocale::text("TEXT_CLICK_TO_ADJUST_QUANTITY_0_REMOVES");
        }
        c.caixa->set_tooltip_text(std::move(dica));
    }
}

void PainelDeTroca::_pintar_mochila() {
    const Player* p = _jogador.get();
    const InventoryComponent* mochila = p ? p->inventory() : nullptr;
    // Counts the boxes in use, which are packed together: if only slots 0 and 3 hold something to
    // offer, they appear in boxes 0 and 1.
    _usadas = 0;
    const int64_t espacos = mochila ? mochila->capacidade() : 0;
    for (int64_t i = 0; i < espacos; ++i) {
        const ItemStack* s = mochila->slot_at(i);
        // Currency is left out of the grid, as gold is offered through its own field.
        if (!s || s->empty() || !s->item || s->item->is_currency()) {
            continue;
        }
        const auto n = static_cast<std::size_t>(_usadas);
        // Boxes are kept between paintings and added only when the pool runs out. `_usadas` grows
        // by one per box, so it never gets past the end of the pool.
        if (n == _mochila.size()) {
            std::unique_ptr<QuorimItemSlot> caixa = UiKit::slot_box();
            caixa->set_custom_minimum_size({MOCHILA_LARGURA, MOCHILA_ALTURA});
            // A copy for the handler: `_usadas` goes on changing, while this box keeps its
            // position for good.
            const int indice = _usadas;
            caixa->gui_input.connect([this, indice](const engine::InputEvent& e) { _clique_na_mochila(e, indice); },
                                     this);
            CelulaDaMochila nova;
            nova.icone = dynamic_cast<engine::TextureRect*>(caixa->get_child(0));
            nova.conta = dynamic_cast<engine::Label*>(caixa->get_child(1));
            nova.conta->set_auto_translate(false);
            nova.caixa = _grade->add_child(std::move(caixa));
            _mochila.push_back(nova);
        }
        CelulaDaMochila& c = _mochila[n];
        c.item = s->item;
        Pintura::textura(*c.icone, s->item->icon);
        Pintura::aspecto(*c.caixa, true);
        c.conta->set_text(std::to_string(s->quantity));
        c.caixa->set_tooltip_text(UiLocale::text("TEXT_S_D_CLICK_TO_CHOOSE_QUANTITY",
                                                 Variant::array({nome_do_item(*s->item), s->quantity})));
        c.caixa->set_visible(true);
        ++_usadas;
    }
    // Boxes left over from a fuller backpack are hidden, not removed, ready for the next painting.
    // Their item is let go so that they do not hold on to it.
    for (std::size_t i = static_cast<std::size_t>(_usadas); i < _mochila.size(); ++i) {
        _mochila[i].item = nullptr;
        _mochila[i].caixa->set_visible(false);
    }
}

// --- editing

void PainelDeTroca::_clique_na_minha(const engine::InputEvent& e, int indice) {
    const auto i = static_cast<std::size_t>(indice);
    // A position beyond the lines is an empty cell, and clicking it does nothing.
    if (!UiKit::is_left_click(e) || i >= _minhas.size()) {
        return;
    }
    if (std::shared_ptr<const ItemData> item = _item(_minhas[i].item)) {
        editar(item);
    }
}

void PainelDeTroca::_clique_na_mochila(const engine::InputEvent& e, int indice) {
    if (!UiKit::is_left_click(e) || indice >= _usadas) {
        return;
    }
    if (std::shared_ptr<const ItemData> item = _mochila[static_cast<std::size_t>(indice)].item) {
        editar(item);
    }
}

void PainelDeTroca::editar(const std::shared_ptr<const ItemData>& item) {
    const Player* p = _jogador.get();
    const InventoryComponent* mochila = p ? p->inventory() : nullptr;
    // No dialog opens while an offer is on its way, since the coming portrait will replace the
    // lines it would edit.
    if (_enviando || !is_visible() || !mochila || !item) {
        return;
    }
    const auto linha = std::find_if(_minhas.begin(), _minhas.end(), [&](const Linha& l) { return l.item == item->id; });
    const int64_t atual = linha == _minhas.end() ? 0 : linha->quantidade;
    // The most that can be offered is what the backpack holds, up to the trade's own limit: with
    // 30 carried, 30 is the ceiling even if 5 are already offered.
    const int64_t maximo = std::min(mochila->count_of(item.get()), Troca::QUANTIDADE_MAXIMA);
    // The answer may come after the panel is freed, which the weak reference catches, or after
    // this trade has closed and another has opened, which the saved `_vez` catches.
    const engine::WeakRef<PainelDeTroca> eu = this;
    const int64_t vez = _vez;
    // Opens at the offered quantity, or at 1 for a new item. The last argument is the lowest
    // choice: 0 for an item already offered, where it means removal, and 1 otherwise.
    SeletorQuantidade::pedir(
        *this, item.get(), maximo, std::max<int64_t>(1, atual), VERBO,
        [eu, vez, id = item->id](int64_t q) {
            if (PainelDeTroca* janela = eu.get(); janela && janela->_vez == vez) {
                janela->_aplicar(id, q);
            }
        },
        atual > 0 ? 0 : 1);
}

void PainelDeTroca::_aplicar(const std::string& item, int64_t q) {
    if (!is_visible() || _enviando) {
        return;
    }
    // Searched again rather than carried over from `editar`, because a portrait may have replaced
    // the lines while the dialog was open.
    const auto linha = std::find_if(_minhas.begin(), _minhas.end(), [&](const Linha& l) { return l.item == item; });
    if (linha != _minhas.end()) {
        if (q == 0) {
            _minhas.erase(linha);
        } else {
            linha->quantidade = q;
        }
    } else if (q == 0) {
        // Zero of an item that is not in the offer changes nothing, so nothing is sent.
        return;
    } else if (_minhas.size() >= static_cast<std::size_t>(Troca::ITENS_POR_OFERTA)) {
        if (EventBus* bus = EventBus::de(*this)) {
            bus->aviso_pedido.emit(UiLocale::text("TEXT_THE_OFFER_ACCEPTS_UP_TO_D_ITEM_TYPES",
                                                  Variant::array({Troca::ITENS_POR_OFERTA})));
        }
        return;
    } else {
        _minhas.push_back({item, q});
    }
    // Painted before any answer, so the edit shows at once; the next portrait then has the last
    // word.
    _pintar_oferta(_minhas_celulas, _minhas, true);
    enviar_oferta();
}

// Reads a typed amount and never fails: " +250 " gives 250, while "-3", "12.5", "1 000" and an
// empty text all give 0.
int64_t PainelDeTroca::ouro_do_texto(std::string_view texto) {
    std::string_view t = engine::utf8::trim(texto);
    // `from_chars` takes no plus sign, so a single leading one is removed here; a second one fails
    // the digit test.
    if (!t.empty() && t.front() == '+') {
        t.remove_prefix(1);
    }
    // A minus sign, a decimal point or a letter: no whole amount at all.
    if (t.empty() || !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return 0;
    }
    int64_t valor = 0;
    const auto [fim, erro] = std::from_chars(t.data(), t.data() + t.size(), valor);
    // Too many digits for any integer still means "as much as possible".
    if (erro == std::errc::result_out_of_range) {
        return Troca::QUANTIDADE_MAXIMA;
    }
    // Amounts that fit the integer but exceed the limit are lowered to it, the same result as for
    // too many digits.
    return erro == std::errc{} && fim == t.data() + t.size() ? std::min(valor, Troca::QUANTIDADE_MAXIMA) : 0;
}

// Compares offers without regard to order, on copies it can sort. An item removed and added again
// moves to the end of the list, yet the offer is the same. The quantity breaks ties, so lines
// repeating an item also sort the same way on both sides.
bool PainelDeTroca::mesmas_linhas(std::vector<Linha> a, std::vector<Linha> b) {
    const auto por_item = [](const Linha& x, const Linha& y) {
        return x.item != y.item ? x.item < y.item : x.quantidade < y.quantidade;
    };
    std::sort(a.begin(), a.end(), por_item);
    std::sort(b.begin(), b.end(), por_item);
    return a == b;
}

// True only when a request went out; `confirmar` depends on that to tell an unsent change from an
// offer already known.
bool PainelDeTroca::enviar_oferta() {
    PedidosDoJogador* porta = _porta();
    if (!is_visible() || !porta) {
        return false;
    }
    // The field is read on every call, so a changed item also carries along an amount typed but
    // not yet submitted.
    _meu_ouro = ouro_do_texto(_campo_do_ouro->get_text());
    if (mesmas_linhas(_minhas, _recebidas) && _meu_ouro == _ouro_recebido) {
        return false;
    }
    // The waiting state is set before the request. If the answer came during the call itself,
    // setting it afterwards would undo what `mostrar` had just done and leave the panel waiting.
    _esperar_oferta();
    porta->oferecer_na_troca(lista_de(_minhas), _meu_ouro);
    return true;
}

// All three changes are undone by the next `mostrar`.
void PainelDeTroca::_esperar_oferta() {
    _enviando = true;
    _confirmar->set_disabled(true);
    _ajuda->set_text("TEXT_UPDATING_OFFER");
}

void PainelDeTroca::confirmar() {
    if (_enviando || !is_visible()) {
        return;
    }
    // A pending change goes first, and this click then confirms nothing: the player confirms again
    // once the new portrait has arrived, so that what is confirmed is what is on screen.
    if (enviar_oferta()) {
        return;
    }
    if (PedidosDoJogador* porta = _porta()) {
        _confirmar->set_disabled(true);
        // The revision says which portrait the player was looking at when confirming.
        porta->confirmar_a_troca(_revisao);
    }
}

void PainelDeTroca::cancelar() {
    if (!is_visible()) {
        return;
    }
    if (PedidosDoJogador* porta = _porta()) {
        porta->cancelar_a_troca();
    }
    // Closes at once, without waiting for an answer and even when there is no door to send the
    // request through.
    fechar();
}

void PainelDeTroca::_on_input(const engine::InputEvent& e) {
    engine::InputHub* hub = engine::InputHub::of(*this);
    if (!hub || !is_visible() || !hub->input().is_action_event_pressed(e, Acoes::UI_CANCEL)) {
        return;
    }
    // Marks the key press as used, so it does not also trigger something else that listens for
    // cancel.
    hub->router().set_input_as_handled();
    cancelar();
}

// --- lookups

std::shared_ptr<const ItemData> PainelDeTroca::_item(std::string_view id) const {
    engine::SceneTree* tree = get_tree();
    // Null without a tree, for an empty id or for an unknown item; callers treat that as nothing
    // to show or edit.
    return tree && !id.empty() ? Definitions::of(*tree).items().item(id) : nullptr;
}

PedidosDoJogador* PainelDeTroca::_porta() const {
    // Looked up on each use instead of being stored, because the player can be gone while the
    // panel still exists.
    Player* p = _jogador.get();
    return p ? p->pedidos() : nullptr;
}

Control* PainelDeTroca::minha_celula(int i) const {
    // Any index outside the cells gives null, negative ones included.
    return i >= 0 && i < CELULAS ? _minhas_celulas[static_cast<std::size_t>(i)].caixa : nullptr;
}

Control* PainelDeTroca::celula_dele(int i) const {
    return i >= 0 && i < CELULAS ? _celulas_dele[static_cast<std::size_t>(i)].caixa : nullptr;
}

Control* PainelDeTroca::celula_da_mochila(int i) const {
    // Bounded by the boxes in use, not by the pool, so a hidden leftover box is never handed out.
    return i >= 0 && i < _usadas ? _mochila[static_cast<std::size_t>(i)].caixa : nullptr;
}
