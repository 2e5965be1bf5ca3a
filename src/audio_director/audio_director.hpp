#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/node.hpp"
#include "engine/core/variant.hpp"
#include "engine/core/vector2.hpp"
#include "engine/core/weak_ref.hpp"

namespace engine {
class AudioStreamPlayer;
class MusicPlayer;
}  // namespace engine

class GameMap;
class Player;

// Plays every sound of the game: short effects on twelve voices of the "SFX"
// bus and one music track at a time on "Musica". It is told nothing: it
// listens to the event bus and to the local player's components, and picks
// the music from the loaded map's regions or, for a map without regions,
// from the map's name. It keeps running while the game is paused.
//
// The bank is the effects folder as listed at start; a missing folder or
// effect only warns, once, and leaves silence. Without an audio server in
// the tree (the dedicated server) every voice stays silent.
class AudioDirector final : public engine::Node {
public:
    static constexpr const char* NOME = "AudioDirector";
    static constexpr const char* PASTA = "assets/audio/sfx/";
    static constexpr const char* PASTA_MUSICA = "assets/audio/musica/";
    static constexpr const char* BUS = "SFX";
    static constexpr const char* BUS_MUSICA = "Musica";
    static constexpr int VOZES = 12;
    static constexpr double TROCA = 0.6;             // the fade-out before a track change, seconds
    static constexpr double VOLUME_NO_FIM_DA_TROCA = -40.0;  // dB
    static constexpr double JANELA_DE_UNIAO = 0.04;  // a repeat of one effect within it is dropped
    static constexpr const char* LIGADO = "audio_ligado";  // the mark of a hooked player

    AudioDirector();
    ~AudioDirector() override;

    // The track of a map without regions, by the map's node name; any
    // other such map is silent.
    static inline const std::map<std::string, std::string, std::less<>> TRILHA_DO_MAPA = {
        {"Map2", "ruinas"}, {"Hunt3", "ruinas"}, {"Hunt4", "campo"}};
    // The track of a region's "trilha"; any other name is the track itself.
    static inline const std::map<std::string, std::string, std::less<>> TRILHA_DA_ZONA = {
        {"cidade", "cidade"}, {"campo", "campo"}};

    static AudioDirector* de(const engine::Node& node);

    void tocar(const std::string& nome);
    // "" for silence; the same name again changes nothing.
    void tocar_trilha(const std::string& nome);

    bool tem_som(std::string_view nome) const { return _sons.contains(std::string(nome)); }
    // The voice the next effect takes, 0 to VOZES - 1.
    int proxima_voz() const { return _proxima; }
    const engine::AudioStreamPlayer* voz(int indice) const;
    const std::string& trilha_atual() const { return _trilha_atual; }
    bool trocando() const { return _transicao.ativa; }
    const engine::MusicPlayer* musica() const { return _musica; }

private:
    struct Transicao {
        bool ativa = false;
        double decorrido = 0.0;
        double de_db = 0.0;
    };

    void _ready() override;
    void _exit_tree() override;
    void _process(double delta) override;

    double _agora() const;
    void _carregar_banco();
    void _trocar();
    void _on_event_bus_player_spawned(engine::Node* node);
    void _on_event_bus_map_loaded(GameMap* mapa);
    void _on_event_bus_player_moved(engine::Node* player, engine::Vector2 posicao);
    void _conferir_zona(engine::Vector2 posicao);
    void _ligar(Player& player);

    std::map<std::string, std::string, std::less<>> _sons;  // effect name -> its file
    std::array<engine::AudioStreamPlayer*, VOZES> _vozes{};
    int _proxima = 0;
    std::map<std::string, double, std::less<>> _ultimo;  // effect name -> when it last started
    engine::MusicPlayer* _musica = nullptr;
    std::string _trilha_atual;
    Transicao _transicao;
    engine::Variant _zonas = engine::Variant::array();
    std::string _zona_atual;
    bool _primeiro_mapa = true;
    int64_t _vida_anterior = -1;
    int64_t _ouro_anterior = -1;
};
