/*
 * Turns game events into sound. Handlers connected in `_ready` and `_ligar` end in one of two
 * doors: `tocar`, which starts a short effect on the next voice in rotation, and `tocar_trilha`,
 * which records the wanted track and lets `_process` fade the old one out before `_trocar` starts
 * the new one. The effects bank must be filled before `tocar` can find anything, so it loads ahead
 * of the connections. Music follows the local player's cell through the regions kept from the last
 * loaded map, or that map's name when it has none.
 */
#include "src/audio_director/audio_director.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/audio/audio_stream_player.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/os/os.hpp"
#include "src/core/attack_data.hpp"
#include "src/core/const.hpp"
#include "src/entities/components/combat_component.hpp"
#include "src/entities/components/inventory_component.hpp"
#include "src/entities/components/stats_component.hpp"
#include "src/entities/monster/monster.hpp"
#include "src/entities/player/player.hpp"
#include "src/event_bus/event_bus.hpp"
#include "src/game_state/game_state.hpp"
#include "src/world/game_map/game_map.hpp"

namespace {

// The effect's name from a file of the folder: "moeda.wav" and a packaging
// side file "moeda.wav.import" both name "moeda".
std::string nome_do_efeito(std::string_view arquivo) {
    // Cuts at the first dot, so "a.b.wav" gives "a"; a name without a dot comes back whole, and
    // one that starts with a dot gives an empty name, which the bank refuses.
    return std::string(arquivo.substr(0, arquivo.find('.')));
}

}  // namespace

// The voices and the music player are children of this node, which owns them; the raw pointers
// kept here are valid from construction on, so the other methods use them without a null check.
AudioDirector::AudioDirector() : engine::Node(NOME) {
    set_process_mode(ProcessMode::ALWAYS);
    for (int i = 0; i < VOZES; ++i) {
        auto voz = std::make_unique<engine::AudioStreamPlayer>("Voz" + std::to_string(i));
        voz->set_bus(BUS);
        _vozes[static_cast<std::size_t>(i)] = add_child(std::move(voz));
    }
    auto musica = std::make_unique<engine::MusicPlayer>("Musica");
    musica->set_bus(BUS_MUSICA);
    _musica = add_child(std::move(musica));
}

AudioDirector::~AudioDirector() = default;

AudioDirector* AudioDirector::de(const engine::Node& node) {
    engine::SceneTree* tree = node.get_tree();
    return tree ? tree->get_singleton_as<AudioDirector>(NOME) : nullptr;
}

const engine::AudioStreamPlayer* AudioDirector::voz(int indice) const {
    return indice >= 0 && indice < VOZES ? _vozes[static_cast<std::size_t>(indice)] : nullptr;
}

// The bank loads first, so effects can still be played by direct calls to `tocar` when there is no
// event bus to listen to.
void AudioDirector::_ready() {
    _carregar_banco();
    EventBus* bus = EventBus::de(*this);
    if (!bus) {
        return;
    }
    bus->player_spawned.connect([this](engine::Node* p) { _on_event_bus_player_spawned(p); }, this);
    bus->map_loaded.connect([this](GameMap* m) { _on_event_bus_map_loaded(m); }, this);
    bus->player_moved.connect([this](engine::Node* p, engine::Vector2 pos) { _on_event_bus_player_moved(p, pos); },
                              this);
    // The flag is ignored: a modal opening and a modal closing both click.
    bus->ui_modal_changed.connect([this](bool) { tocar("clique"); }, this);
}

// Drops a fade in progress, silences the players and empties the bank. A later `_ready` lists the
// folder again.
void AudioDirector::_exit_tree() {
    _transicao = {};
    for (engine::AudioStreamPlayer* voz : _vozes) {
        voz->stop();
        voz->set_stream("");
    }
    _musica->stop();
    _sons.clear();
}

// Seconds from the monotonic clock, so a change of the system's date cannot disturb the repeat
// window in `tocar`. Gives 0.0 outside a tree.
double AudioDirector::_agora() const {
    engine::SceneTree* tree = get_tree();
    return tree ? static_cast<double>(tree->os().clock().monotonic_us()) / 1e6 : 0.0;
}

void AudioDirector::_carregar_banco() {
    engine::SceneTree* tree = get_tree();
    if (!tree) {
        return;
    }
    const engine::GameFs& fs = tree->game_fs();
    if (!fs.is_dir(PASTA)) {
        engine::Log::warning(std::string("AudioDirector: ") + PASTA + " nao existe; o jogo fica mudo.");
        return;
    }
    for (const std::string& arquivo : fs.list(PASTA)) {
        if (arquivo.ends_with('/')) {
            continue;
        }
        // Several files may reduce to one name, so the name is rebuilt into its ".wav" path and
        // kept once: "moeda.wav" and "moeda.wav.import" both lead to "moeda.wav" in the folder. A
        // name with no such file stays out of the bank.
        const std::string nome = nome_do_efeito(arquivo);
        const std::string caminho = PASTA + nome + ".wav";
        if (!nome.empty() && !_sons.contains(nome) && fs.exists(caminho)) {
            _sons.emplace(nome, caminho);
        }
    }
}

void AudioDirector::tocar(const std::string& nome) {
    const auto som = _sons.find(nome);
    if (som == _sons.end()) {
        // The entry in `_ultimo` serves here as the memory that this missing name was already
        // reported, which keeps the warning to one per name.
        if (!_ultimo.contains(nome)) {
            engine::Log::warning("AudioDirector: som ausente: " + nome);
            _ultimo[nome] = 0.0;
        }
        return;
    }
    const double agora = _agora();
    const auto antes = _ultimo.find(nome);
    // An effect started at 10.00 s drops a repeat at 10.03 and lets one at 10.05 through. A
    // dropped repeat does not renew the time, so a steady stream of requests still sounds again
    // once the window has passed.
    if (antes != _ultimo.end() && agora - antes->second < JANELA_DE_UNIAO) {
        return;
    }
    _ultimo[nome] = agora;
    engine::AudioStreamPlayer* voz = _vozes[static_cast<std::size_t>(_proxima)];
    // Voices are taken in strict rotation, 0 to 11 and back to 0, without looking for a free one:
    // a thirteenth effect cuts off the first if that is still sounding.
    _proxima = (_proxima + 1) % VOZES;
    voz->stop();
    voz->set_stream(som->second);
    voz->play();
}

void AudioDirector::tocar_trilha(const std::string& nome) {
    if (nome == _trilha_atual) {
        return;
    }
    // Recorded before the switch happens, because `_trocar` reads the name when the fade ends. A
    // request that arrives during a fade therefore replaces the pending track.
    _trilha_atual = nome;
    _transicao.ativa = false;  // a newer change wins: the running fade never switches
    if (!_musica->is_playing()) {
        _trocar();
        return;
    }
    // The fade starts from the volume of this moment, so a change made halfway through another
    // fade goes on down without a jump back to full volume.
    _transicao = {true, 0.0, _musica->get_volume_db()};
}

void AudioDirector::_process(double delta) {
    if (!_transicao.ativa) {
        return;
    }
    _transicao.decorrido += delta;
    // The fade is linear in decibels: from 0 dB, 0.3 s of the 0.6 gives half the way, -20 dB. The
    // cap at 1.0 keeps a long frame from going below the final volume.
    const double parte = std::min(1.0, _transicao.decorrido / TROCA);
    _musica->set_volume_db(_transicao.de_db + (VOLUME_NO_FIM_DA_TROCA - _transicao.de_db) * parte);
    if (parte >= 1.0) {
        _transicao.ativa = false;
        _trocar();
    }
}

// A hard switch at full volume, no fade-in. The track loops over its whole
// length, whatever its sample format.
void AudioDirector::_trocar() {
    _musica->stop();
    // The fade leaves the player at its lowest volume, so this must come before the next track
    // starts. With an empty name the music simply stays stopped.
    _musica->set_volume_db(0.0);
    if (!_trilha_atual.empty()) {
        _musica->play(PASTA_MUSICA + _trilha_atual + ".wav", 0.0, true);
    }
}

void AudioDirector::_on_event_bus_player_spawned(engine::Node* node) {
    auto* player = dynamic_cast<Player*>(node);
    // The mark sits on the player node, so a second spawn event for the same node does not connect
    // the handlers twice, which would double the calls.
    if (!player || player->has_meta(LIGADO)) {
        return;
    }
    player->set_meta(LIGADO, true);
    _ligar(*player);
}

void AudioDirector::_ligar(Player& player) {
    if (StatsComponent* stats = player.stats()) {
        _vida_anterior = stats->health;
        stats->leveled_up.connect([this](int64_t) { tocar("subir_nivel"); }, this);
        stats->health_changed.connect(
            [this](int64_t vida, int64_t) {
                // Only a fall sounds: 100 to 80 plays "dano", 80 to 95 is silent. The previous
                // value is updated either way, and a negative one means that nothing is known yet
                // to compare with.
                const bool caiu = _vida_anterior >= 0 && vida < _vida_anterior;
                _vida_anterior = vida;
                if (caiu) {
                    tocar("dano");
                }
            },
            this);
    }
    if (CombatComponent* combate = player.combat()) {
        combate->attack_performed.connect(
            [this](engine::Node*, int64_t) {
                std::string efeito = "physical";
                // The local player is looked up at the moment of the blow, so the effect follows
                // the attack in use then. Without a player, combat component or attack it counts
                // as "physical".
                GameState* estado = GameState::de(*this);
                auto* local = estado ? dynamic_cast<Player*>(estado->local_player()) : nullptr;
                if (CombatComponent* dele = local ? local->combat() : nullptr; dele && dele->attack) {
                    efeito = dele->attack->impact_effect;
                }
                tocar(efeito == "magic" || efeito == "fire" ? "golpe_magico" : "golpe_fisico");
            },
            this);
    }
    if (InventoryComponent* inventario = player.inventory()) {
        _ouro_anterior = inventario->gold;
        inventario->item_added.connect([this](const InventoryComponent::Item&, int64_t) { tocar("pegar"); }, this);
        inventario->gold_changed.connect(
            [this](int64_t ouro) {
                // Gains sound and spending is silent, but both move the value that the next change
                // is compared with.
                const bool subiu = _ouro_anterior >= 0 && ouro > _ouro_anterior;
                _ouro_anterior = ouro;
                if (subiu) {
                    tocar("moeda");
                }
            },
            this);
    }
    player.item_used.connect([this](const std::shared_ptr<const ConsumableData>&) { tocar("beber"); }, this);
}

void AudioDirector::_on_event_bus_map_loaded(GameMap* mapa) {
    // The first map is the start of the game, not a crossing. The flag falls even when the map is
    // null.
    if (!_primeiro_mapa) {
        tocar("travessia");
    }
    _primeiro_mapa = false;
    if (!mapa) {
        return;
    }
    const engine::Variant zonas = mapa->get_meta("zonas");
    _zonas = zonas.is_array() ? zonas : engine::Variant::array();
    // Forgotten so that the new map's regions are judged afresh, even if one names the same track
    // as the last region of the old map.
    _zona_atual.clear();
    if (_zonas.empty()) {
        const auto it = TRILHA_DO_MAPA.find(mapa->get_name());
        tocar_trilha(it != TRILHA_DO_MAPA.end() ? it->second : "");
    } else {
        GameState* estado = GameState::de(*this);
        // With no local player yet, the choice waits for the first movement event.
        if (auto* local = estado ? dynamic_cast<engine::Node2D*>(estado->local_player()) : nullptr) {
            _conferir_zona(local->get_global_position());
        }
    }
    // The map's own monsters as they stand at load; a client removes these
    // and mirrors the server's, whose deaths it does not hear.
    for (engine::Node* filho : mapa->get_children()) {
        if (auto* monstro = dynamic_cast<Monster*>(filho)) {
            monstro->died.connect([this](Monster*, engine::Node*) { tocar("morte"); }, this);
        }
    }
}

void AudioDirector::_on_event_bus_player_moved(engine::Node* player, engine::Vector2 posicao) {
    // Only the local player's steps choose the music: another player's
    // body walking into a region must not change what this one hears.
    GameState* estado = GameState::de(*this);
    engine::Node* local = estado ? estado->local_player() : nullptr;
    // While there is no local player, any player's movement is accepted.
    if (local && player != local) {
        return;
    }
    _conferir_zona(posicao);
}

void AudioDirector::_conferir_zona(engine::Vector2 posicao) {
    if (_zonas.empty()) {
        return;
    }
    // Rounds down rather than toward zero, so half a cell left of the origin is cell -1 and not 0.
    const double cx = std::floor(posicao.x / Const::TILE_SIZE);
    const double cy = std::floor(posicao.y / Const::TILE_SIZE);
    for (const engine::Variant& zona : _zonas) {
        // A region without a track has no say over the music; the search goes on.
        const std::string trilha = engine::read_text(zona, "trilha");
        if (trilha.empty()) {
            continue;
        }
        const double x = engine::read_real(zona, "x");
        const double y = engine::read_real(zona, "y");
        // The far edges are outside: a region with x 10 and w 5 covers cells 10 to 14. The first
        // region in list order that holds the cell wins where regions overlap.
        if (cx < x || cy < y || cx >= x + engine::read_real(zona, "w") || cy >= y + engine::read_real(zona, "h")) {
            continue;
        }
        // Steps inside the same region stop here. Outside the regions nothing is changed, so the
        // last music goes on and coming back to the same region does not restart it.
        if (trilha != _zona_atual) {
            _zona_atual = trilha;
            const auto it = TRILHA_DA_ZONA.find(trilha);
            tocar_trilha(it != TRILHA_DA_ZONA.end() ? it->second : trilha);
        }
        return;
    }
}
