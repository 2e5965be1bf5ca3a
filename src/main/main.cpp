/*
 * Builds the root scene and starts the process on one of three roads: hosting a server, opening
 * the client's first screens, or playing solo at once. `_ready` connects the shared signals before
 * it takes a road, because the road may itself load a map. Client and solo meet in
 * `_iniciar_jogo`, which loads the map, makes the player, joins the network nodes and wires the
 * windows in that order, since later steps use what earlier ones stored. The player, the windows
 * and the update screen belong to the tree and are held here by weak references, so code looks
 * them up and tests for null at the time of use. A logout ends by reloading the scene, which gives
 * a fresh `Main` with its flags cleared.
 */
#include "src/main/main.hpp"

#include <algorithm>
#include <optional>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/os/os.hpp"
#include "engine/render/canvas_layer.hpp"
#include "engine/render/node2d.hpp"
#include "engine/world2d/camera_2d.hpp"
#include "engine/world2d/scene_registry.hpp"
#include "engine/input/input_hub.hpp"
#include "src/admin/admin_permissions.hpp"
#include "src/core/acoes.hpp"
#include "src/core/character_class.hpp"
#include "src/core/definitions.hpp"
#include "src/debug/debug_overlay.hpp"
#include "src/debug/olho_da_rede.hpp"
#include "src/core/grid.hpp"
#include "src/core/npc_data.hpp"
#include "src/entities/npc/npc.hpp"
#include "src/core/movimento.hpp"
#include "src/core/papel.hpp"
#include "src/entities/components/movement_component.hpp"
#include "src/entities/components/stats_component.hpp"
#include "src/entities/player/player.hpp"
#include "src/event_bus/event_bus.hpp"
#include "src/rede/cliente/espelho.hpp"
#include "src/rede/cliente/pedidos_do_cliente.hpp"
#include "src/rede/rede.hpp"
#include "src/rede/servidor/servidor.hpp"
#include "src/game_state/game_state.hpp"
#include "src/parties/parties.hpp"
#include "src/settings/settings.hpp"
#include "src/main/viagem_de_mapa.hpp"
#include "src/quorim_updater/quorim_updater.hpp"
#include "src/scene_director/scene_director.hpp"
#include "src/ui/hud/hud.hpp"
#include "src/ui/ui_locale.hpp"
#include "src/ui/updates/update_gate.hpp"
#include "src/world/game_map/game_map.hpp"
#include "src/world/gates/viagem.hpp"
#include "src/world/lighting/map_lighting.hpp"

namespace {

// The limit is inclusive: an id of 32 characters passes and one of 33 falls back to the reserve
// class.
constexpr std::size_t MAIOR_ID_DE_CLASSE = 32;

bool id_valido(std::string_view id) {
    // The empty test is needed because `std::all_of` is true for an empty range. "mage_2" passes;
    // "Mage" and "../x" fail, so no dot or slash can reach the path built from the id.
    return !id.empty() && id.size() <= MAIOR_ID_DE_CLASSE && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// A window made from `cena` in the interface layer; null when no scene is
// named or registered.
template <class T>
T* janela_de(engine::SceneTree& tree, engine::CanvasLayer& interface, const std::string& cena, std::string_view tipo) {
    if (cena.empty() || !tree.scene_registry().has_scene(cena)) {
        return nullptr;
    }
    std::unique_ptr<T> janela = tree.scene_registry().instantiate_as<T>(cena, tipo);
    // The layer takes ownership and the caller gets a plain pointer to the child, which is why the
    // callers store it in a weak reference.
    return janela ? interface.add_child(std::move(janela)) : nullptr;
}

}  // namespace

Main::Main(Estrada estrada) : Main(estrada, Cenas{}) {}

Main::Main(Estrada estrada, Cenas cenas) : engine::Node(NOME), _estrada(estrada), _cenas(std::move(cenas)) {
    // The map container comes first in the world, so bodies added to the
    // world later draw over the map.
    auto mundo = std::make_unique<engine::Node2D>(MUNDO);
    mundo->add_child(std::make_unique<engine::Node2D>(CONTAINER));
    add_child(std::move(mundo));
    add_child(std::make_unique<engine::CanvasLayer>(UI));
    add_child(std::make_unique<ViagemDeMapa>());
    // The overlay goes to the two roads that have a window to play in; the server road runs
    // without it.
    if (estrada != Estrada::SERVIDOR) {
        add_child(std::make_unique<DebugOverlay>());
    }
}

Main::~Main() = default;

std::string Main::caminho_da_classe(std::string_view id) {
    // "mage" gives "data/classes/mage", while "../x" gives "data/classes/knight". A well-formed id
    // with no definition behind it still yields its own path, and `_ao_entrar` deals with that
    // case.
    return "data/classes/" + std::string(id_valido(id) ? id : CLASSE_RESERVA);
}

engine::Node2D* Main::world() const {
    return get_node_as<engine::Node2D>(MUNDO);
}

engine::Node2D* Main::map_container() const {
    engine::Node2D* mundo = world();
    return mundo ? mundo->get_node_as<engine::Node2D>(CONTAINER) : nullptr;
}

engine::CanvasLayer* Main::ui() const {
    return get_node_as<engine::CanvasLayer>(UI);
}

engine::Camera2D* Main::camera() const {
    // The camera is reached through the player's body, so it comes and goes with that body and
    // must not be kept by callers.
    Player* p = _jogador.get();
    return p ? p->camera() : nullptr;
}

Player* Main::jogador() const {
    return _jogador.get();
}

ViagemDeMapa* Main::viagem() const {
    return get_node_as<ViagemDeMapa>("ViagemDeMapa");
}

Espelho* Main::espelho() const {
    engine::Node2D* mundo = world();
    return mundo ? mundo->get_node_as<Espelho>(Espelho::NOME) : nullptr;
}

void Main::_ready() {
    // The director needs the container before the road below calls `load_map`, so this cannot move
    // after the switch.
    if (SceneDirector* diretor = SceneDirector::de(*this)) {
        diretor->set_map_container(map_container());
    }
    if (EventBus* bus = EventBus::de(*this)) {
        // Connected ahead of the switch so that the starting map is also lit and has its gates
        // connected, not just the maps reached later by travel.
        bus->map_loaded.connect([this](GameMap* mapa) { _ao_carregar_mapa(mapa); }, this);
    }
    if (Rede* rede = Rede::de(*this)) {
        rede->conta_respondeu.connect([this](const engine::Variant& r) { _on_rede_conta_respondeu(r); }, this);
    }
    switch (_estrada) {
    case Estrada::SERVIDOR:
        _estrada_do_servidor();
        break;
    case Estrada::CLIENTE:
        _estrada_do_cliente();
        break;
    case Estrada::SOZINHO:
        _estrada_sozinho();
        break;
    }
}

void Main::_estrada_do_servidor() {
    // Still the solo role while loading, so the map keeps its monsters.
    SceneDirector* diretor = SceneDirector::de(*this);
    if (!diretor || !diretor->load_map(_cenas.starting_map)) {
        engine::Log::error(FALHA_NO_MAPA);
    }
    // The core serves before the transport hosts, so no peer comes to a
    // server without its handlers.
    Servidor* servidor = add_child(std::make_unique<Servidor>());
    engine::SceneTree* tree = get_tree();
    if (tree) {
        // One setting names the owner for the announcements and for the
        // owner's promotion to the highest administration role.
        const std::string dono = tree->os().env(Servidor::VARIAVEL_DO_DONO).value_or("");
        servidor->email_dono = dono;
        AdminPermissions::set_owner_email(dono);
    }
    // The third argument is given as true here and left out in `_ligar_a_rede`, which starts the
    // same core inside a playing process.
    servidor->servir(world(), _cenas.player_scene, true);
    Rede* rede = Rede::de(*this);
    const std::optional<int> porta = tree ? Rede::porta_pedida(tree->os()) : std::nullopt;
    // The order of the tests matters: `porta` is dereferenced last, once it is known to hold a
    // value. No network node, no port asked for and a refused `hospedar` all end the same way,
    // with exit code 1.
    if (!rede || !porta || !rede->hospedar(*porta)) {
        engine::Log::error(FALHA_AO_HOSPEDAR);
        if (tree) {
            tree->quit(SAIDA_SEM_HOSPEDAR);
        }
    }
}

void Main::_estrada_do_cliente() {
    // The update check comes first, unless this process already ran it or the
    // user skipped it; its end opens the login screen.
    engine::SceneTree* tree = get_tree();
    // Without an updater this keeps its default values, and `primeira_tela` then decides from the
    // arguments and those defaults.
    EstadoDaAtualizacao estado;
    if (const QuorimUpdater* updater = QuorimUpdater::de(*this)) {
        estado.checked_this_process = updater->checked_this_process();
        estado.pronto = updater->last_outcome() == QuorimUpdater::Outcome::READY;
        estado.user_bypassed_check = updater->user_bypassed_check;
    }
    if (!tree || primeira_tela(tree->os().user_args(), estado) == TelaDoCliente::ENTRADA) {
        _abrir_entrada();
        return;
    }
    _verificar_atualizacao();
}

UpdateGate* Main::tela_de_atualizacao() const {
    return _tela_de_atualizacao.get();
}

void Main::_verificar_atualizacao() {
    engine::SceneTree* tree = get_tree();
    QuorimUpdater* updater = QuorimUpdater::de(*this);
    std::unique_ptr<UpdateGate> tela =
        tree ? tree->scene_registry().instantiate_as<UpdateGate>(UpdateGate::CENA, "UpdateGate") : nullptr;
    // On this early return the unique pointer still owns the screen, if one was made, and destroys
    // it.
    if (!tela || !updater || !ui()) {
        engine::Log::error(SEM_TELA_DE_ATUALIZACAO);
        return;
    }
    tela->retry_requested.connect([this] { _on_update_gate_retry_requested(); }, this);
    tela->continue_requested.connect([this] { _on_update_gate_continue_requested(); }, this);
    tela->app_download_requested.connect(
        [this](const std::string& url) { _on_update_gate_app_download_requested(url); }, this);
    UpdateGate* aberta = ui()->add_child(std::move(tela));
    // Kept weakly because the screen is freed by the tree. The handlers for its buttons and for
    // the check's end read it again and do nothing once it is gone.
    _tela_de_atualizacao = aberta;
    // The connection is stored so that `_fechar_tela_de_atualizacao` can cut it at once. The
    // lambda holds the screen as a raw pointer and must not run after the screen is freed.
    _ao_status_da_atualizacao = updater->status_changed.connect(
        [aberta](const std::string& key, int64_t baixado, int64_t total) { aberta->set_status(key, baixado, total); },
        aberta);
    _ao_fim_da_atualizacao = updater->update_finished.connect(
        [this](QuorimUpdater::Outcome o, const std::string& key, bool may_continue, const std::string& url) {
            // The header does not declare `QuorimUpdater`, and a nested enum cannot be named
            // without its class, so the outcome crosses as an `int` and is compared through the
            // same cast on the other side.
            _on_quorim_updater_update_finished(static_cast<int>(o), key, may_continue, url);
        },
        this);
    // Started last, after the signals are connected, so a status or a result sent during this very
    // call still reaches the screen.
    updater->start_check();
}

void Main::_on_update_gate_retry_requested() {
    UpdateGate* tela = _tela_de_atualizacao.get();
    QuorimUpdater* updater = QuorimUpdater::de(*this);
    if (!tela || !updater) {
        return;
    }
    // The text is set before the new check starts; the other way round it could overwrite a status
    // the check had already sent.
    tela->set_status("UPDATER_CHECKING");
    updater->retry_check();
}

void Main::_on_update_gate_continue_requested() {
    if (QuorimUpdater* updater = QuorimUpdater::de(*this)) {
        // The flag is put on the updater and not on this node, so `_estrada_do_cliente` of a
        // rebuilt main scene still finds it and does not ask again.
        updater->user_bypassed_check = true;
    }
    _fechar_tela_de_atualizacao();
    _abrir_entrada();
}

void Main::_on_update_gate_app_download_requested(const std::string& url) {
    engine::SceneTree* tree = get_tree();
    // The address arrives through the screen from the check's result, so it has to pass
    // `endereco_de_download_valido` before the system is asked to open it.
    if (tree && endereco_de_download_valido(url)) {
        tree->os().open_url(url);
    }
}

// A check can end in three ways. A result other than ready leaves the screen open, and its retry
// or continue signal takes over from there. A ready result with an update installed tries to
// restart the process. Other ready results, and a restart that did not happen, go on to the login
// screen after 0.35 seconds.
void Main::_on_quorim_updater_update_finished(int outcome, const std::string& key, bool may_continue,
                                              const std::string& app_url) {
    UpdateGate* tela = _tela_de_atualizacao.get();
    engine::SceneTree* tree = get_tree();
    if (!tela || !tree) {
        return;
    }
    if (outcome != static_cast<int>(QuorimUpdater::Outcome::READY)) {
        tela->show_result(key, may_continue, app_url);
        return;
    }
    tela->show_ready(key);
    // The key is tested first, so a ready result that installed nothing never starts a second
    // process. On success the screen is left as it is, because the process is about to end.
    if (key == "UPDATER_UPDATE_COMPLETE" && _reiniciar_apos_atualizacao()) {
        return;
    }
    tree->after(
        ESPERA_ATE_A_ENTRADA,
        [this] {
            _fechar_tela_de_atualizacao();
            _abrir_entrada();
        },
        this);
}

// Expects a tree: the caller has already tested it, and it is used here without another test.
// False means that this process carries on, so the caller must still open the login screen.
bool Main::_reiniciar_apos_atualizacao() {
    engine::SceneTree* tree = get_tree();
    engine::Os& os = tree->os();
    if (!deve_reiniciar(os.user_args(), os.has_feature("desktop"))) {
        return false;
    }
    const std::string programa = os.executable_path();
    // An empty path skips the spawn, and a result of zero or less counts as a failed start. Either
    // way the player goes on in the current process with a warning in the log.
    if (programa.empty() || os.spawn(programa, argumentos_do_reinicio(os.cmdline_args())) <= 0) {
        engine::Log::warning(REINICIO_FALHOU);
        return false;
    }
    // The quit comes 0.8 seconds later, so the caller gets true while this process is still
    // running and must not open another screen in the meantime.
    tree->after(ESPERA_ATE_SAIR, [tree] { tree->quit(0); }, this);
    return true;
}

void Main::_fechar_tela_de_atualizacao() {
    // The signals are cut before the screen is queued for removal, so a late status cannot reach a
    // screen on its way out, and a late result cannot open the login screen a second time.
    _ao_status_da_atualizacao.disconnect();
    _ao_fim_da_atualizacao.disconnect();
    if (UpdateGate* tela = _tela_de_atualizacao.get()) {
        // The continue button's own signal can lead here, so the screen is queued for removal and
        // not deleted while it may still be emitting.
        tela->queue_free();
    }
    _tela_de_atualizacao.reset();
}

void Main::_abrir_entrada() {
    engine::SceneTree* tree = get_tree();
    if (_cenas.entrada_scene.empty() || !tree || !tree->scene_registry().has_scene(_cenas.entrada_scene)) {
        engine::Log::error(SEM_ENTRADA);
        return;
    }
    std::string erro;
    std::unique_ptr<TelaDeEntrada> tela =
        tree->scene_registry().instantiate_as<TelaDeEntrada>(_cenas.entrada_scene, TelaDeEntrada::NOME, &erro);
    // A scene that is registered but does not give a `TelaDeEntrada` ends here, with the reason
    // from `erro` added to the logged message.
    if (!tela) {
        engine::Log::error(SEM_TELA_DE_ENTRADA + erro);
        return;
    }
    tela->entrou.connect([this](const std::string& nome, const std::string& classe) { _ao_entrar(nome, classe); },
                         this);
    ui()->add_child(std::move(tela));
}

void Main::_ao_entrar(const std::string& nome, const std::string& classe) {
    engine::SceneTree* tree = get_tree();
    if (GameState* estado = GameState::de(*this); estado && tree) {
        DefinitionLoader& carregador = Definitions::of(*tree).loader();
        std::shared_ptr<const CharacterClass> definicao =
            carregador.load_as<CharacterClass>(caminho_da_classe(classe), NOME);
        // The second level of fallback: a malformed id has already become the reserve class inside
        // `caminho_da_classe`, while a well-formed one that loads nothing, such as an unknown
        // "abc", is replaced here.
        if (!definicao) {
            definicao = carregador.load_as<CharacterClass>(caminho_da_classe(CLASSE_RESERVA), NOME);
        }
        // The class must be stored before `_iniciar_jogo`, because `_criar_jogador` reads it from
        // the game state and applies it to the new body.
        estado->selected_class = std::move(definicao);
    }
    _iniciar_jogo();
    if (Rede* rede = Rede::de(*this)) {
        // Sent after `_iniciar_jogo`, where the mirror is added to the world, so that there is
        // something to receive what the server sends next.
        rede->confirmar_mundo_pronto();
    }
    if (Player* jogador = _jogador.get()) {
        jogador->definir_nome(nome);
    }
}

void Main::_on_rede_conta_respondeu(const engine::Variant& resposta) {
    const std::string o_que = engine::read_text(resposta, "o_que");
    if (o_que == "erro") {
        const std::string onde = engine::read_text(resposta, "onde");
        EventBus* bus = EventBus::de(*this);
        // Errors from other places are dropped here without a notice; just these two concern a
        // request made from inside the game.
        if (bus && (onde == "deslogar" || onde == "conta")) {
            bus->aviso_pedido.emit(UiLocale::event(resposta, "porque"));
        }
        return;
    }
    if (o_que != "deslogou") {
        return;
    }
    if (Rede* rede = Rede::de(*this)) {
        // The list and the flag are left on the network node because this node is about to be
        // replaced, and the next login screen needs them.
        rede->personagens_apos_logout = engine::read_array(resposta, "personagens");
        rede->voltando_aos_personagens = true;
    }
    // A second logout reply still refreshes the list above but does not schedule a second return.
    // The flag is not cleared in this class: the reload makes a new node where it starts as false.
    if (_voltando) {
        return;
    }
    _voltando = true;
    // Deferred because this runs inside a signal of the network node, and the return takes apart
    // the scene that is handling it.
    call_deferred([this] { _voltar_aos_personagens(); });
}

// Lets go of the state that would outlive the scene before the scene is rebuilt. Steps whose
// service is absent are skipped one by one, so a missing service does not hold back the others.
void Main::_voltar_aos_personagens() {
    if (Espelho* e = espelho()) {
        e->limpar();
    }
    if (SceneDirector* diretor = SceneDirector::de(*this)) {
        diretor->unload_current_map();
    }
    if (Settings* settings = Settings::de(*this)) {
        settings->salvar();
    }
    if (GameState* estado = GameState::de(*this)) {
        estado->reset();
    }
    if (Rede* rede = Rede::de(*this)) {
        rede->meu_id = 0;
    }
    if (Parties* parties = Parties::de(*this)) {
        parties->limpar_cliente();
    }
    engine::SceneTree* tree = get_tree();
    if (tree) {
        // The pause belongs to the tree, which stays through the reload, so a game paused at
        // logout would otherwise hand its pause to the login screen.
        tree->set_pause(false);
    }
    if (EventBus* bus = EventBus::de(*this)) {
        bus->ui_modal_changed.emit(false);
    }
    // Last on purpose, since it replaces this node: work that needs the old scene has to come
    // before it.
    if (!tree || !tree->reload_current_scene()) {
        engine::Log::error("Main: a cena principal nao pode ser recarregada.");
    }
}

void Main::_estrada_sozinho() {
    // Set before `_iniciar_jogo`, because `_criar_jogador` looks at the current role to decide
    // whether the body sends its actions to a server.
    Papel::definir(Papel::Qual::SOZINHO);
    GameState* estado = GameState::de(*this);
    // A class that is already chosen is kept; "mage" fills in when there is none.
    if (estado && !estado->selected_class && get_tree()) {
        estado->selected_class = Definitions::of(*get_tree()).loader().load_as<CharacterClass>(
            caminho_da_classe(CLASSE_SOZINHO), NOME);
    }
    _iniciar_jogo();
}

bool Main::_iniciar_jogo() {
    SceneDirector* diretor = SceneDirector::de(*this);
    GameMap* mapa = diretor ? diretor->load_map(_cenas.starting_map) : nullptr;
    // Without a map nothing else is started: no player, no network nodes, no windows, and the mode
    // is left unchanged.
    if (!mapa) {
        engine::Log::error(FALHA_NO_MAPA);
        return false;
    }
    if (Player* jogador = _criar_jogador(*mapa)) {
        // The kit is given after `_criar_jogador` has applied the class and bound the HUD and the
        // windows to the body.
        jogador->dar_kit_inicial();
    }
    _ligar_a_rede();
    if (EventBus* bus = EventBus::de(*this)) {
        bus->npc_interacted.connect([this](engine::Node* no, engine::Node* quem) { _on_event_bus_npc_interacted(no, quem); },
                                    this);
        bus->player_moved.connect([this](engine::Node* corpo, engine::Vector2 p) { _on_event_bus_player_moved(corpo, p); },
                                  this);
    }
    _ligar_janelas();
    if (GameState* estado = GameState::de(*this)) {
        // The mode changes at the end, so code that looks for `PLAYING` does not see it while the
        // world is half built.
        estado->mode = GameState::Mode::PLAYING;
    }
    return true;
}

Player* Main::_criar_jogador(GameMap& mapa) {
    engine::SceneTree* tree = get_tree();
    if (_cenas.player_scene.empty()) {
        engine::Log::error(SEM_PLAYER_SCENE);
        return nullptr;
    }
    // The scene by path makes bodies nobody steers; the local one is made
    // steered from the start, never switched over later.
    if (_cenas.player_scene != Player::CENA || !tree || !tree->scene_registry().has_scene(_cenas.player_scene)) {
        engine::Log::error(NAO_E_PLAYER);
        return nullptr;
    }
    std::unique_ptr<Player> novo = Player::criar(true);
    // The body binds its components only on becoming ready, so its movement
    // is found among its children.
    if (Movimento* mv = Viagem::movimento_de(novo.get())) {
        mv->usar_mapa(&mapa);
    }
    // The position is set before the body joins the world, so it does not become ready at the
    // origin and then jump to the spawn point.
    novo->set_position(mapa.get_spawn_position());
    Player* jogador = world()->add_child(std::move(novo));
    _jogador = jogador;
    jogador->died.connect([this] { _renascer(); }, this);
    if (GameState* estado = GameState::de(*this)) {
        // Applied after `add_child`, because the components are bound when the body becomes ready.
        jogador->apply_class(estado->selected_class);
    }
    if (Papel::atual() == Papel::Qual::CLIENTE) {
        // Everything it does is asked of the server.
        jogador->usar_pedidos(std::make_unique<PedidosDoCliente>(*jogador));
        // Invisible until the server's details bring its outfit.
        if (auto* sprite = jogador->get_node_as<engine::Node2D>("Sprite")) {
            sprite->set_visible(false);
        }
    }
    // The earlier `set_position` placed the body in space; this seats it through the player's own
    // method once its components are bound and its class is applied.
    jogador->assentar_em(mapa.get_spawn_position());
    jogador->apply_camera_limits(mapa.get_camera_bounds());
    _criar_hud(*jogador);
    _criar_janelas(*jogador);
    // The name test keeps a second observer from being added if one is already there.
    if (tree && tree->os().has_user_arg(Argumentos::OLHAR) && !has_node(OlhoDaRede::NOME)) {
        add_child(std::make_unique<OlhoDaRede>());
    }
    // The map was lit while it loaded, when there was no player yet and `_iluminar` had nobody to
    // follow, so the light is tied to the player here.
    if (auto* luz = mapa.get_node_as<MapLighting>(MapLighting::NOME)) {
        luz->seguir(jogador);
    }
    return jogador;
}

void Main::_criar_hud(Player& jogador) {
    engine::SceneTree* tree = get_tree();
    engine::CanvasLayer* camada = ui();
    if (_cenas.hud_scene.empty() || !tree || !camada) {
        engine::Log::error(SEM_HUD_SCENE);
        return;
    }
    std::string erro;
    std::unique_ptr<Hud> hud = tree->scene_registry().instantiate_as<Hud>(_cenas.hud_scene, "Hud", &erro);
    if (!hud) {
        engine::Log::error("Main: hud_scene: " + erro);
        return;
    }
    // The HUD joins the layer first and is bound afterwards, through the pointer that `add_child`
    // returns.
    camada->add_child(std::move(hud))->bind(&jogador);
}

// A window whose scene is unnamed or unregistered is left out and its weak reference stays null;
// the handlers that open windows test for that, so the others keep working.
void Main::_criar_janelas(Player& jogador) {
    engine::SceneTree* tree = get_tree();
    engine::CanvasLayer* interface = ui();
    if (!tree || !interface) {
        return;
    }
    if (auto* painel = janela_de<CharacterPanel>(*tree, *interface, _cenas.inventory_scene, "CharacterPanel")) {
        _painel = painel;
        painel->bind(&jogador);
    }
    if (auto* loja = janela_de<ShopPanel>(*tree, *interface, _cenas.shop_scene, "ShopPanel")) {
        _loja = loja;
        loja->bind(&jogador);
    }
    if (auto* banco = janela_de<BankPanel>(*tree, *interface, _cenas.bank_scene, "BankPanel")) {
        _banco = banco;
        banco->bind(&jogador);
    }
}

void Main::_ligar_janelas() {
    // The panel is looked up on each call and not captured, so the copies of this lambda held by
    // the connections do nothing once the panel is gone.
    const auto abrir = [this](std::string_view aba) {
        if (CharacterPanel* painel = _painel.get()) {
            painel->abrir_em(aba);
        }
    };
    if (EventBus* bus = EventBus::de(*this)) {
        bus->config_pedida.connect([abrir] { abrir(CharacterPanel::ABA_CONFIG); }, this);
        bus->amigos_pedidos.connect([abrir] { abrir(CharacterPanel::ABA_AMIGOS); }, this);
        bus->habilidades_pedidas.connect([abrir] { abrir(CharacterPanel::ABA_HABILIDADES); }, this);
    }
    engine::InputHub* hub = engine::InputHub::of(*this);
    // A non-zero id means that the key is already wired, so a second call does not add a second
    // handler.
    if (!hub || _tecla_de_config) {
        return;
    }
    // The open window takes the settings key itself and closes; one that is
    // hidden leaves it here, and it opens on its settings page.
    _tecla_de_config = hub->router().connect(
        engine::InputRouter::Stage::UNHANDLED,
        [this, hub, abrir](const engine::InputEvent& e) {
            // The event is marked as handled just when there is a panel to open; without one the
            // key passes on untouched.
            if (hub->input().is_action_event_pressed(e, Acoes::TOGGLE_CONFIG) && _painel.get()) {
                abrir(CharacterPanel::ABA_CONFIG);
                hub->router().set_input_as_handled();
            }
        },
        this);
}

void Main::_ligar_a_rede() {
    // The mirror marks that this work is done: a repeated call adds neither a second core nor a
    // second mirror.
    if (espelho()) {
        return;
    }
    // The core runs in every role that plays: here it holds no sessions and
    // writes none of the dedicated server's files.
    if (!has_node(Servidor::NOME)) {
        add_child(std::make_unique<Servidor>())->servir(world(), _cenas.player_scene);
    }
    Espelho* espelho = world()->add_child(std::make_unique<Espelho>());
    // Needs `_jogador` to be set already, which is why `_iniciar_jogo` creates the player before
    // it calls this method.
    espelho->espelhar(_jogador.get(), _cenas.player_scene);
    if (Rede* rede = Rede::de(*this)) {
        // The mirror is both captured and named as the receiver, so the connection is tied to the
        // object it uses and not to this node.
        rede->desconectado.connect([espelho] { espelho->limpar(); }, espelho);
    }
}

void Main::_ao_carregar_mapa(GameMap* mapa) {
    // The server road has no local player and no view, so it needs no seating or lighting here,
    // and its gates are not connected by this node.
    if (!mapa || _estrada == Estrada::SERVIDOR) {
        return;
    }
    // On the first map there is no player yet and this returns at once; the spawn is then done by
    // `_criar_jogador`. On later maps it moves the existing body over.
    _reassentar(*mapa);
    _iluminar(*mapa);
    if (ViagemDeMapa* v = viagem()) {
        v->conectar_portoes(*mapa);
    }
}

void Main::_reassentar(GameMap& mapa) {
    Player* jogador = _jogador.get();
    if (!jogador) {
        return;
    }
    // Actions are dropped first, so that none begun on the old map goes on while the body changes
    // grids.
    jogador->cancelar_acoes();
    if (MovementComponent* mv = jogador->movement()) {
        // The old cell belongs to the old map's grid.
        mv->desocupar();
        mv->usar_mapa(&mapa);
    }
    jogador->assentar_em(mapa.get_spawn_position());
    jogador->apply_camera_limits(mapa.get_camera_bounds());
}

void Main::_renascer() {
    if (Player* jogador = _jogador.get()) {
        jogador->renascer();
    }
}

void Main::_iluminar(GameMap& mapa) {
    // A map that already has its light keeps it, so loading or announcing the same map again does
    // not stack a second one.
    if (mapa.has_node(MapLighting::NOME)) {
        return;
    }
    auto luz = std::make_unique<MapLighting>();
    // The pointer is taken before the move, because `luz` is empty afterwards; the map owns the
    // light and frees it.
    MapLighting* l = luz.get();
    mapa.add_child(std::move(luz));
    l->montar(&mapa, mapa.sky_lit);
    if (Player* jogador = _jogador.get()) {
        l->seguir(jogador);
    }
}

void Main::_on_event_bus_npc_interacted(engine::Node* no, engine::Node* quem) {
    GameState* estado = GameState::de(*this);
    // A null or different node gives a null `npc` here, so one test below covers props and missing
    // nodes alike.
    auto* npc = dynamic_cast<Npc*>(no);
    // Props and other bodies' talks are not ours to answer.
    if (!estado || !quem || quem != estado->local_player() || !npc || !npc->data) {
        return;
    }
    const NpcData& dados = *npc->data;
    // One town panel at a time: whatever was open closes first.
    ShopPanel* loja = _loja.get();
    BankPanel* banco = _banco.get();
    if (loja) {
        loja->close();
    }
    if (banco) {
        banco->close();
    }
    // The merchant test comes first, so an NPC that is both merchant and banker opens the shop. A
    // merchant or banker whose panel does not exist does nothing and does not fall through to the
    // greeting.
    if (dados.is_merchant()) {
        if (loja) {
            loja->open(dados.shop);
        }
        return;
    }
    if (dados.is_banker()) {
        if (banco) {
            banco->open();
        }
        return;
    }
    if (dados.greeting.empty()) {
        return;
    }
    if (EventBus* bus = EventBus::de(*this)) {
        bus->aviso_pedido.emit(npc->display_name() + ": " +
                               UiLocale::resource_text(npc->data.get(), "greeting", dados.greeting));
    }
}

void Main::_on_event_bus_player_moved(engine::Node* corpo, engine::Vector2 posicao) {
    GameState* estado = GameState::de(*this);
    SceneDirector* diretor = SceneDirector::de(*this);
    GameMap* mapa = diretor ? diretor->current_map() : nullptr;
    engine::Camera2D* camera = this->camera();
    if (!estado || !corpo || corpo != estado->local_player() || !mapa || !camera) {
        return;
    }
    const engine::Variant regiao = mapa->region_at(posicao);
    // A region without a "floor" counts as floor 0, the surface; negative floors are underground.
    const int64_t andar = engine::read_int(regiao, "floor", 0);
    const engine::Vector2i canto{static_cast<int>(engine::read_int(regiao, "x")),
                                 static_cast<int>(engine::read_int(regiao, "y"))};
    // Surface regions share one view; every change of floor, and of region
    // underground, moves it.
    if (andar == _andar_do_setor && (andar >= 0 || canto == _canto_do_setor)) {
        return;
    }
    _andar_do_setor = andar;
    _canto_do_setor = canto;
    engine::Rect2 limites = mapa->get_camera_bounds();
    if (andar < 0) {
        constexpr double lado = Grid::TILE;
        // The region is given in cells: one at x 10 with w 20 starts 10 tiles from the map's
        // origin and is 20 tiles wide. The corner goes through `to_global` because the camera's
        // limits are in world space, while the size is just scaled by the tile.
        limites = {mapa->to_global({canto.x * lado, canto.y * lado}),
                   {static_cast<double>(engine::read_int(regiao, "w")) * lado,
                    static_cast<double>(engine::read_int(regiao, "h")) * lado}};
    }
    camera->set_limits(limites);
    camera->reset_smoothing();
}
