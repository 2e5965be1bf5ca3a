/*
 * Builds an outfit editing page and drives it: a preview, a colour palette for the selected
 * channel, and buttons to randomize, revert and save. Edits go into `_draft`, while `_baseline` is
 * the outfit they are compared with; the page is dirty while the two differ. Editing methods
 * change the state and then call `_refresh`, which redraws the controls from it. A save sends a
 * numbered copy, and its answer reaches `_answer` either as a direct return value or through a
 * network signal, while `_process` ends the wait if neither comes in time. Closing a dirty page
 * first asks what to do with the edits.
 */
#include "src/ui/character/outfit_editor.hpp"

#include <limits>
#include <memory>
#include <utility>

#include "engine/core/scene_tree.hpp"
#include "engine/os/os.hpp"
#include "engine/os/rng.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/grid_container.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/option_button.hpp"
#include "engine/ui/popup_menu.hpp"
#include "engine/ui/scroll_container.hpp"
#include "src/core/character_class.hpp"
#include "src/core/definitions.hpp"
#include "src/entities/player/pedidos_do_jogador.hpp"
#include "src/entities/player/player.hpp"
#include "src/outfits/outfit_definition.hpp"
#include "src/outfits/outfits.hpp"
#include "src/rede/rede.hpp"
#include "src/ui/character/outfit_preview.hpp"
#include "src/ui/ui_kit.hpp"
#include "src/ui/ui_locale.hpp"

using engine::Variant;

namespace {

constexpr double LADO_DA_PREVIA = 128.0;
constexpr engine::Vector2 BOTAO_DA_COR{26.0, 24.0};
constexpr double ALTURA_DO_GIRO = 26.0;
constexpr double ALTURA_DAS_ACOES = 28.0;
constexpr double ALTURA_DA_PERGUNTA = 26.0;
constexpr double BORDA_DA_COR = 2.0;
constexpr int TEXTO_DO_AVISO = 14;
constexpr int TEXTO_DO_ESTADO = 13;
constexpr const char* MOVIMENTOS[] = {"OUTFIT_IDLE", "OUTFIT_WALK", "OUTFIT_ATTACK"};

constexpr const char* SALVAR = "OutfitSave";
constexpr const char* REVERTER = "OutfitRevert";
constexpr const char* SORTEAR = "OutfitRandom";
constexpr const char* BOTAO_ORIGINAL = "OutfitOriginal";

// Null while the node is outside a scene tree, so callers that use the result check it.
// `install()` runs on each lookup, and one `_refresh` makes several lookups, so it has to tolerate
// being repeated.
Outfits* catalogo(const engine::Node& perto) {
    engine::SceneTree* tree = perto.get_tree();
    if (!tree) {
        return nullptr;
    }
    Outfits& outfits = Definitions::of(*tree).outfits();
    outfits.install();
    return &outfits;
}

// A colour list of four, whatever the value holds, so every channel can be set.
bool tem_cores(const Variant& roupa) {
    const Variant* cores = engine::field(roupa, "colors");
    return cores && cores->is_array() && cores->size() == static_cast<std::size_t>(Outfits::CHANNELS);
}

// Colour `canal` of an outfit value; the frames' own for none.
int64_t cor_do_canal(const Variant& roupa, int canal) {
    if (!tem_cores(roupa) || canal < 0 || canal >= Outfits::CHANNELS) {
        return OutfitEditor::ORIGINAL;
    }
    const Variant& cores = *engine::field(roupa, "colors");
    // An entry that cannot be read as an integer counts as ORIGINAL.
    return engine::as_int(*(cores.begin() + canal)).value_or(OutfitEditor::ORIGINAL);
}

// One entry of a button table: the node name that `button()` can find it by, the text key, the
// handler, and a flag handed on to `action_button`.
struct Acao {
    const char* nome;
    const char* chave;
    std::function<void()> fazer;
    bool destaque;
};

engine::StyleBox caixa_de_cor(engine::Color cor, engine::Color borda) {
    return UiKit::panel_style(cor, borda, BORDA_DA_COR, 0.0);
}

}  // namespace

// The controls are not built here but in `_enter_tree`, because the catalogue and the network node
// are looked up from a node in the tree.
OutfitEditor::OutfitEditor(Player* player) : engine::BoxContainer(true, "OutfitEditor"), _player(player) {
    add_theme_constant_override("separation", UiKit::SPACE_SM);
}

// --- setting up

void OutfitEditor::_enter_tree() {
    engine::BoxContainer::_enter_tree();
    set_process(true);
    // A node can enter the tree more than once; the flag stops a second set of controls and signal
    // connections. It is set before the player check, so a page first entered without a player
    // keeps just its notice.
    if (_built) {
        return;
    }
    _built = true;
    Player* p = _player.get();
    if (!p) {
        add_child(UiKit::label("OUTFIT_ENTER_WORLD", TEXTO_DO_AVISO, UiKit::DIM, false));
        return;
    }
    // Called for its side effect: the lookup installs the outfits before the page needs them.
    catalogo(*this);
    // Has to come before `_build`, which fills the channel list from the draft's "id". Starting
    // with equal values makes the page open clean.
    _baseline = p->outfit();
    _draft = _baseline;
    _build();
    if (Rede* rede = Rede::de(*this)) {
        rede->social_respondeu.connect([this](const Variant& r) { _on_rede_social_respondeu(r); }, this);
    }
    p->outfit_changed.connect([this] { _on_player_outfit_changed(); }, this);
    _refresh();
}

void OutfitEditor::_build() {
    auto linha = std::make_unique<engine::HBoxContainer>("OutfitRow");
    linha->add_theme_constant_override("separation", UiKit::SPACE_LG);
    _build_left(*linha);
    _build_right(*linha);
    add_child(std::move(linha));
    _build_actions();
}

// The turn buttons and the motion list act on the preview alone and never touch `_draft`, so using
// them does not make the page dirty, and `_refresh` leaves them enabled during a save.
void OutfitEditor::_build_left(engine::BoxContainer& linha) {
    auto coluna = std::make_unique<engine::VBoxContainer>("OutfitLeft");
    coluna->add_theme_constant_override("separation", UiKit::SPACE_SM);
    auto previa = std::make_unique<OutfitPreview>();
    previa->set_custom_minimum_size({LADO_DA_PREVIA, LADO_DA_PREVIA});
    previa->set_v_size_flags(SIZE_EXPAND_FILL);
    // Ownership moves into the tree; the member keeps the plain pointer that `add_child` returns.
    // The other control members are filled the same way.
    _preview = coluna->add_child(std::move(previa));

    auto giro = std::make_unique<engine::HBoxContainer>("OutfitTurn");
    giro->set_alignment(Alignment::CENTER);
    auto esquerda = UiKit::action_button("\xE2\x86\x90", [this] { _preview->turn(-1); }, false, ALTURA_DO_GIRO);  // ←
    esquerda->set_name("OutfitTurnLeft");
    esquerda->set_auto_translate(false);
    giro->add_child(std::move(esquerda));
    auto direita = UiKit::action_button("\xE2\x86\x92", [this] { _preview->turn(1); }, false, ALTURA_DO_GIRO);  // →
    direita->set_name("OutfitTurnRight");
    direita->set_auto_translate(false);
    giro->add_child(std::move(direita));
    coluna->add_child(std::move(giro));

    auto movimento = std::make_unique<engine::OptionButton>("OutfitMotion");
    movimento->set_theme(UiKit::game_theme());
    // The items are translated by `UiLocale::text` as they are added, so the control must not
    // translate them again.
    movimento->set_auto_translate(false);
    for (const char* chave : MOVIMENTOS) {
        movimento->add_item(UiLocale::text(chave));
    }
    movimento->select(0);
    movimento->item_selected.connect(
        [this](int i) {
            // The index follows the order of MOVIMENTOS: 0 clears both flags, 1 walks, 2 attacks.
            // Reordering that array means changing these tests too.
            _preview->walking = i == 1;
            _preview->attacking = i == 2;
            _preview->_update_frame();
        },
        this);
    _motion = coluna->add_child(std::move(movimento));
    linha.add_child(std::move(coluna));
}

void OutfitEditor::_build_right(engine::BoxContainer& linha) {
    auto coluna = std::make_unique<engine::VBoxContainer>("OutfitRight");
    coluna->add_theme_constant_override("separation", UiKit::SPACE_SM);
    coluna->set_h_size_flags(SIZE_EXPAND_FILL);

    auto canais = std::make_unique<engine::OptionButton>("OutfitChannel");
    canais->set_theme(UiKit::game_theme());
    canais->set_auto_translate(false);
    canais->item_selected.connect([this](int i) { choose_channel(i); }, this);
    _channels = coluna->add_child(std::move(canais));
    // `_fill_channels` writes through `_channels`, so the pointer must be set first.
    _fill_channels();

    auto grade = std::make_unique<engine::GridContainer>("OutfitPalette");
    grade->set_columns(COLUNAS);
    grade->add_theme_constant_override("h_separation", UiKit::SPACE_XS);
    grade->add_theme_constant_override("v_separation", UiKit::SPACE_XS);
    Outfits* outfits = catalogo(*this);
    // Without a catalogue the grid simply stays empty.
    const std::size_t cores = outfits ? outfits->palette_colors().size() : 0;
    for (std::size_t i = 0; i < cores; ++i) {
        auto botao = std::make_unique<engine::Button>("Cor" + std::to_string(i));
        botao->set_custom_minimum_size(BOTAO_DA_COR);
        // The tooltip counts from one while the name and the stored index count from zero: the
        // first button is "Cor0", stores 0 and shows 1.
        botao->set_tooltip_text(UiLocale::text("OUTFIT_COLOR", Variant::array({static_cast<int64_t>(i) + 1})));
        const auto indice = static_cast<int64_t>(i);
        botao->pressed.connect([this, indice] { choose_color(indice); }, this);
        // The position in `_palette` must equal the colour's index in `palette_colors()`, because
        // `_style_palette` pairs the two by index.
        _palette.push_back(grade->add_child(std::move(botao)));
    }
    coluna->add_child(std::move(grade));

    auto original = UiKit::action_button("OUTFIT_ORIGINAL", [this] { choose_color(ORIGINAL); }, false,
                                         ALTURA_DO_GIRO);
    original->set_name(BOTAO_ORIGINAL);
    coluna->add_child(std::move(original));
    linha.add_child(std::move(coluna));
}

// `_refresh` finds these buttons again by the names set here, so they must exist before its first
// run.
void OutfitEditor::_build_actions() {
    auto acoes = std::make_unique<engine::HBoxContainer>("OutfitActions");
    acoes->add_theme_constant_override("separation", UiKit::SPACE_SM);
    const Acao lista[] = {
        {SORTEAR, "OUTFIT_RANDOM", [this] { randomize(); }, false},
        {REVERTER, "OUTFIT_REVERT", [this] { revert(); }, false},
        {SALVAR, "OUTFIT_SAVE", [this] { save_outfit(); }, true},
    };
    for (const Acao& a : lista) {
        auto botao = UiKit::action_button(a.chave, a.fazer, a.destaque, ALTURA_DAS_ACOES);
        botao->set_name(a.nome);
        botao->set_h_size_flags(SIZE_EXPAND_FILL);
        acoes->add_child(std::move(botao));
    }
    add_child(std::move(acoes));

    auto estado = UiKit::label("", TEXTO_DO_ESTADO, UiKit::DIM, false);
    estado->set_name("OutfitStatus");
    estado->set_autowrap(true);
    estado->set_visible(false);
    _status = add_child(std::move(estado));

    auto pergunta = std::make_unique<engine::VBoxContainer>("OutfitQuestion");
    pergunta->add_theme_constant_override("separation", UiKit::SPACE_XS);
    pergunta->add_child(UiKit::label("OUTFIT_UNSAVED", TEXTO_DO_ESTADO, UiKit::GOLD, false));
    // The buttons answer for the latest close request, whose action `_close` holds.
    auto linha = std::make_unique<engine::HBoxContainer>("OutfitQuestionButtons");
    linha->add_theme_constant_override("separation", UiKit::SPACE_SM);
    // Keep editing only hides the question. The callback in `_close` is not run, and the next
    // close request on a dirty page replaces it.
    const Acao respostas[] = {
        {"OutfitDiscard", "OUTFIT_DISCARD", [this] { _on_question_discard(); }, false},
        {"OutfitKeepEditing", "OUTFIT_KEEP_EDITING", [this] { _question->set_visible(false); }, false},
        {"OutfitQuestionSave", "OUTFIT_SAVE", [this] { _on_question_save(); }, true},
    };
    for (const Acao& a : respostas) {
        auto botao = UiKit::action_button(a.chave, a.fazer, a.destaque, ALTURA_DA_PERGUNTA);
        botao->set_name(a.nome);
        linha->add_child(std::move(botao));
    }
    pergunta->add_child(std::move(linha));
    pergunta->set_visible(false);
    _question = add_child(std::move(pergunta));
}

// Rebuilds the list only when the draft's outfit has different channel keys, so `_refresh` can
// call this after each edit without recreating the items.
void OutfitEditor::_fill_channels() {
    Outfits* outfits = catalogo(*this);
    const auto definicao = outfits ? outfits->definition(engine::read_text(_draft, "id")) : nullptr;
    std::vector<std::string> chaves = definicao ? definicao->channels : std::vector<std::string>{};
    // The draft has one colour per channel up to CHANNELS, so a key past that would have no colour
    // to edit: six keys are cut to four.
    if (chaves.size() > static_cast<std::size_t>(Outfits::CHANNELS)) {
        chaves.resize(static_cast<std::size_t>(Outfits::CHANNELS));
    }
    if (chaves == _channel_keys && _channels->get_item_count() == static_cast<int>(chaves.size())) {
        return;
    }
    _channel_keys = chaves;
    _channels->clear();
    for (const std::string& chave : chaves) {
        _channels->add_item(UiLocale::text(chave));
    }
    // The old selection may not exist in the new outfit: channel 3 with only two keys left goes
    // back to 0.
    if (_channel >= static_cast<int>(chaves.size())) {
        _channel = 0;
    }
    _channels->select(chaves.empty() ? -1 : _channel);
}

// --- state

bool OutfitEditor::dirty() const { return _draft != _baseline; }

std::string OutfitEditor::status() const { return _status ? _status->get_text() : std::string(); }

bool OutfitEditor::question_shown() const { return _question && _question->is_visible(); }

engine::Button* OutfitEditor::palette_button(int indice) const {
    // The sign is tested before the cast, since -1 as `size_t` would become a huge number.
    return indice >= 0 && static_cast<std::size_t>(indice) < _palette.size() ? _palette[static_cast<std::size_t>(indice)]
                                                                            : nullptr;
}

// Null when no child has this name or when the child is not a button.
engine::Button* OutfitEditor::button(std::string_view nome) const {
    return dynamic_cast<engine::Button*>(find_child(nome));
}

void OutfitEditor::_set_status(std::string chave) {
    if (_status) {
        // An empty line takes no room, so the question fits under the actions.
        _status->set_visible(!chave.empty());
        // Comes after the emptiness test because the move leaves `chave` with unspecified
        // contents.
        _status->set_text(std::move(chave));
    }
}

// Empty without a player or class data, which `_valid` treats as not valid.
std::string OutfitEditor::_class_id() const {
    const Player* p = _player.get();
    return p && p->character_class_data ? p->character_class_data->id : std::string();
}

// Checks both the draft before it is sent and the outfit that an answer brings back.
bool OutfitEditor::_valid(const Variant& roupa) const {
    Outfits* outfits = catalogo(*this);
    const std::string classe = _class_id();
    return outfits && !classe.empty() && outfits->valid(roupa, classe);
}

// Reads the player's outfit again instead of relying on the old `_baseline`, so it also picks up
// changes made outside this page. Refused during a save, when the draft must stay as it was sent.
void OutfitEditor::revert() {
    if (_pending || !_built) {
        return;
    }
    if (Player* p = _player.get()) {
        _baseline = p->outfit();
    }
    _draft = _baseline;
    if (_question) {
        _question->set_visible(false);
    }
    _set_status("");
    _refresh();
}

void OutfitEditor::choose_color(int64_t color) {
    // Needed even though `_refresh` disables the palette, because the button for the original
    // colour stays enabled during a save.
    if (_pending || !tem_cores(_draft)) {
        return;
    }
    // Stores a palette index, not a colour: the third button with channel 1 selected writes 2 into
    // `colors[1]`.
    _draft["colors"][static_cast<std::size_t>(_channel)] = color;
    _refresh();
}

void OutfitEditor::randomize() {
    engine::SceneTree* tree = get_tree();
    Outfits* outfits = catalogo(*this);
    // The palette check keeps `ultimo` from becoming -1 and giving the generator a reversed range.
    if (_pending || !tree || !outfits || !tem_cores(_draft) || outfits->palette_colors().empty()) {
        return;
    }
    const auto ultimo = static_cast<int64_t>(outfits->palette_colors().size()) - 1;
    // Fills the whole colour list, including entries for which the current outfit lists no
    // channel.
    for (std::size_t i = 0; i < static_cast<std::size_t>(Outfits::CHANNELS); ++i) {
        _draft["colors"][i] = tree->os().rng().randi_range(0, ultimo);
    }
    _refresh();
}

void OutfitEditor::choose_channel(int channel) {
    if (_pending || channel < 0 || channel >= static_cast<int>(_channel_keys.size())) {
        return;
    }
    _channel = channel;
    _refresh();
}

// --- saving

void OutfitEditor::save_outfit() {
    Player* p = _player.get();
    // A clean or invalid draft is never sent, and a second save cannot start while one is waiting.
    if (_pending || !dirty() || !p || !p->pedidos() || !_valid(_draft)) {
        return;
    }
    // The whole request state is set before the call, because the answer may be its return value,
    // and `_answer` ignores one that arrives with no save pending or with another id.
    _pending = true;
    _request_id = ++_next_request;
    _remaining = ESPERA;
    _timed_out = false;
    // Kept apart from the draft so that `_answer` can tell whether the user went on editing after
    // a time-out.
    _sent = _draft;
    _set_status("OUTFIT_SAVING");
    _refresh();
    // On the authority the answer is already here; a client waits for the server's.
    const Variant resposta = p->pedidos()->salvar_outfit(_sent, _request_id);
    if (!resposta.is_null()) {
        _answer(resposta);
    }
}

void OutfitEditor::_on_rede_social_respondeu(const Variant& resposta) { _answer(resposta); }

// Both answer paths end here. Anything but an "outfit_saved" answer to the current request is
// dropped: if request 3 timed out and 4 is waiting, a late answer to 3 changes nothing.
void OutfitEditor::_answer(const Variant& resposta) {
    const Variant* pedido = engine::field(resposta, "request");
    if (engine::read_text(resposta, "o_que") != "outfit_saved" || !pedido || !pedido->is_number_integer() ||
        pedido->get<int64_t>() != _request_id || _request_id == 0) {
        return;
    }
    // A reported success counts only if the returned outfit is valid for the player's class;
    // otherwise it is handled as a failure.
    const bool ok = engine::read_bool(resposta, "ok") && _valid(engine::read_dict(resposta, "outfit"));
    if (!_pending) {
        // The save timed out here but the server may still have kept it: a
        // success completes it; anything else was already shown as failed.
        if (!_timed_out || !ok) {
            return;
        }
    }
    _pending = false;
    _timed_out = false;
    Player* p = _player.get();
    if (ok && p) {
        // Applies the outfit from the answer, not the draft, so the page ends up with what was
        // accepted. The baseline is then read back from the player.
        p->set_outfit(engine::read_dict(resposta, "outfit"));
        // Edits made after a time-out stay; otherwise the page shows what was kept.
        const bool editado = _draft != _sent;
        _baseline = p->outfit();
        if (!editado) {
            _draft = _baseline;
        }
        _set_status("OUTFIT_SAVED");
        _question->set_visible(false);
        _refresh();
        saved.emit();
        if (_after_save) {
            // Cleared before the call so the callback runs once, even if it starts another save or
            // close. It runs last because it may close the page, and no member is used after it.
            std::function<void()> depois = std::move(_after_save);
            _after_save = nullptr;
            depois();
        }
        return;
    }
    // The draft is left alone, so the edits can be saved again. The waiting close is dropped and
    // the page stays open.
    _set_status("OUTFIT_FAILED");
    _after_save = nullptr;
    _refresh();
}

// Counts down from ESPERA while a save waits. On expiry `_request_id` is kept and `_timed_out`
// set, which lets `_answer` still accept a late success; the close callback is dropped, so that
// success will not close a page the user has gone back to.
void OutfitEditor::_process(double delta) {
    if (!_pending) {
        return;
    }
    _remaining -= delta;
    if (_remaining > 0.0) {
        return;
    }
    _pending = false;
    _timed_out = true;
    _after_save = nullptr;
    _set_status("OUTFIT_FAILED");
    _refresh();
}

void OutfitEditor::_on_player_outfit_changed() {
    // An outside change is adopted only when there are no edits to lose and no save is waiting.
    if (!_pending && !dirty()) {
        revert();
    }
}

// --- closing

void OutfitEditor::request_close(std::function<void()> callback) {
    // The callback is not kept in this case, so the caller has to ask again once the save is over.
    if (_pending) {
        _set_status("OUTFIT_SAVING");
        return;
    }
    if (!dirty()) {
        if (callback) {
            callback();
        }
        return;
    }
    // Held until the user answers: discarding runs it at once, while saving runs it only after a
    // success.
    _close = std::move(callback);
    _show_question();
}

void OutfitEditor::_show_question() {
    _question->set_visible(true);
    // The question sits under the page's other controls: bring it into view.
    call_deferred([this] {
        // Goes up to the nearest scrolling ancestor and asks for the largest offset, which means
        // its bottom end. Without such an ancestor nothing happens.
        for (engine::Node* n = get_parent(); n; n = n->get_parent()) {
            if (auto* rolagem = dynamic_cast<engine::ScrollContainer*>(n)) {
                rolagem->set_v_scroll(std::numeric_limits<double>::max());
                return;
            }
        }
    });
}

void OutfitEditor::_on_question_discard() {
    // Taken out of the member first, then the draft is reverted, so the callback finds a clean
    // page and a new close request from it would not ask again.
    std::function<void()> fechar = std::move(_close);
    _close = nullptr;
    revert();
    if (fechar) {
        fechar();
    }
}

void OutfitEditor::_on_question_save() {
    // Handed over before the save starts, since `save_outfit` may receive its answer, and run
    // `_after_save`, before it returns.
    _after_save = std::move(_close);
    _close = nullptr;
    save_outfit();
}

// --- the rebuild's carry-over

OutfitEditor::Estado OutfitEditor::take_state() {
    // The values must follow the field order of Estado. Clearing the flags afterwards makes this
    // editor stop its countdown and ignore the answer, which now belongs to the editor that
    // receives the state.
    Estado e{_draft, _baseline, _pending, _request_id, _remaining, std::move(_after_save), _timed_out, _sent};
    _after_save = nullptr;
    _pending = false;
    _timed_out = false;
    return e;
}

// Call it after the editor has entered the tree, because the first `_enter_tree` overwrites the
// draft and baseline with the player's outfit. A waiting save goes on with its remaining time, not
// a fresh ESPERA, and its id still matches the answer.
void OutfitEditor::restore_state(Estado estado) {
    if (!_player.get()) {
        return;
    }
    _draft = std::move(estado.draft);
    _baseline = std::move(estado.baseline);
    _pending = estado.pending;
    _request_id = estado.request_id;
    _remaining = estado.remaining;
    _after_save = std::move(estado.after_save);
    _timed_out = estado.timed_out;
    _sent = std::move(estado.sent);
    _refresh();
}

// --- drawing the controls

void OutfitEditor::_refresh() {
    if (!_built || !_player.get() || !_preview) {
        return;
    }
    _preview->show_outfit(_draft);
    // Runs before the selection below because it may reset `_channel`.
    _fill_channels();
    if (_channel < _channels->get_item_count()) {
        _channels->select(_channel);
    }
    _style_palette();
    const bool livre = !_pending;
    // Values are compared, not clicks: choosing another colour and then the old one again disables
    // save and revert.
    const bool mudou = livre && dirty();
    for (engine::Button* b : _palette) {
        b->set_disabled(!livre);
    }
    _channels->set_disabled(!livre);
    // The result is used without a null check, so the names given in `_build_actions` must stay
    // equal to these constants.
    button(SORTEAR)->set_disabled(!livre);
    button(SALVAR)->set_disabled(!mudou);
    button(REVERTER)->set_disabled(!mudou);
}

void OutfitEditor::_style_palette() {
    Outfits* outfits = catalogo(*this);
    if (!outfits) {
        return;
    }
    const std::vector<engine::Color>& cores = outfits->palette_colors();
    // A value that is not a palette index, such as one for the original colour, matches no button,
    // so none gets the gold border.
    const int64_t atual = cor_do_canal(_draft, _channel);
    for (std::size_t i = 0; i < _palette.size() && i < cores.size(); ++i) {
        const bool escolhida = static_cast<int64_t>(i) == atual;
        const engine::StyleBox normal = caixa_de_cor(cores[i], escolhida ? UiKit::GOLD : UiKit::BORDER);
        engine::Button& b = *_palette[i];
        b.add_theme_stylebox_override("normal", normal);
        b.add_theme_stylebox_override("pressed", normal);
        // Same box as normal, so the colours and the current choice stay visible while a save
        // disables the palette.
        b.add_theme_stylebox_override("disabled", normal);
        b.add_theme_stylebox_override("hover", caixa_de_cor(cores[i], UiKit::TEXT));
        b.add_theme_stylebox_override("focus", engine::StyleBox::make_empty());
    }
}
