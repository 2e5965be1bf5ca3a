#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/node.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/variant.hpp"
#include "engine/core/vector2.hpp"
#include "engine/os/config_file.hpp"

namespace engine {
class InputMap;
class Os;
}  // namespace engine

// The user's preferences on this machine, kept in "quorim.cfg" in the user
// data folder: volumes per audio bus, the interface language, the video
// options, the on-screen joystick, reduced effects, the key or mouse binding
// of seven actions and the saved places of HUD parts and windows.
//
// `iniciar` runs once the tree has its input actions (the bindings are laid
// over them) and, in a client, its audio server and window hooks. Nothing is
// ever reported to the player: a missing or damaged file gives the defaults,
// a wrong stored value its default, a failed save a console warning with the
// previous file left whole. Without `Plataforma::video` (the dedicated
// server, tests) the video options are kept but never applied.
class Settings final : public engine::Node {
public:
    enum class Tipo { TECLA, MOUSE };

    struct Atalho {
        const char* acao;
        const char* nome;  // shown through the interface translation
    };
    // What the running program hands the settings to apply video and name keys.
    struct Video {
        std::function<void(bool)> tela_cheia;
        std::function<void(engine::Vector2i)> tamanho;
        std::function<void(bool)> vsync;
        std::function<void(int)> limite_fps;  // 0: no cap
    };
    struct Plataforma {
        Video video;           // empty: no display, nothing applied
        std::function<std::string(int)> nome_da_tecla;  // the platform's key names ("F10")
    };

    static constexpr const char* NOME = "Settings";
    static constexpr const char* ARQUIVO = "quorim.cfg";

    static constexpr std::array<const char*, 3> BARRAMENTOS = {"Master", "SFX", "Musica"};
    static inline const std::map<std::string, double> VOLUMES_PADRAO = {
        {"Master", 0.15}, {"SFX", 0.2}, {"Musica", 0.2}};
    // The defaults of an earlier version: a file holding exactly these holds
    // no choice of the user's, and loads as today's defaults.
    static inline const std::map<std::string, double> VOLUMES_ANTERIORES = {
        {"Master", 0.8}, {"SFX", 0.9}, {"Musica", 0.6}};
    static constexpr double SILENCIO = 0.001;  // a bus at or below it is muted
    static constexpr std::array<Atalho, 7> ATALHOS_CONFIGURAVEIS = {
        Atalho{"admin_panel", "Admin Panel"},       Atalho{"quick_slot_1", "Pocao 1"},
        Atalho{"quick_slot_2", "Pocao 2"},          Atalho{"ability_slot_1", "Habilidade 1"},
        Atalho{"ability_slot_2", "Habilidade 2"},   Atalho{"toggle_inventory", "Mochila"},
        Atalho{"toggle_map", "Mapa"}};
    // Whose keys and buttons no rebindable action may take.
    static constexpr std::array<const char*, 7> ACOES_INTOCAVEIS = {
        "move_up", "move_down", "move_left", "move_right", "move_to_point", "interact", "ui_cancel"};
    static constexpr std::array<int, 6> LIMITES_DE_FPS = {0, 30, 60, 120, 144, 240};
    static constexpr engine::Vector2i MENOR_RESOLUCAO = {960, 540};

    Settings();

    static Settings* de(const engine::Node& node);

    // The start: full screen on mobile, localisation, the system language,
    // the file, the language in force, then audio and video applied. Reads
    // the tree's input map and audio server when it has them.
    void iniciar(engine::Os& os, Plataforma plataforma = {});
    // The platform alone, for a program that keeps its settings in memory
    // and never reads the file (the tests' games): keys still get their names.
    void usar_plataforma(Plataforma plataforma) { _plataforma = std::move(plataforma); }

    // Reads the file over the current values; a missing or unreadable file
    // changes nothing.
    void carregar();
    // False when the file could not be written (the old one stays whole).
    bool salvar();
    void aplicar();
    void aplicar_audio();
    void aplicar_video();

    void definir_volume(const std::string& barramento, double valor);
    void definir_tela_cheia(bool ligada);
    void definir_joystick(bool ligado);
    const std::string& idioma() const { return _idioma; }
    // Changes the interface language to an installed one and saves; false
    // (nothing changed) for a language without a catalogue.
    bool definir_idioma(const std::string& idioma);
    void save_hud_window(const std::string& id, engine::Vector2 position_, bool minimized);
    void reset_hud_windows();

    static std::string compor(Tipo tipo, int codigo);
    static Tipo tipo_de(std::string_view atalho);
    static int codigo_de(std::string_view atalho);
    // The binding in force: the user's, else the action's first key or
    // mouse button in the input map, else "".
    std::string atalho_de(std::string_view acao) const;
    // "" when bound, else the refusal in the current language; a refusal
    // changes nothing.
    std::string definir_atalho(const std::string& acao, const std::string& atalho);
    // Drops the user's binding of `acao`, or every one for "", and saves.
    void restaurar_atalho(const std::string& acao = "");
    void aplicar_atalhos();
    // What the interface shows for a binding ("-" for none).
    std::string nome_do_atalho(std::string_view atalho) const;

    engine::Signal<> idioma_mudou;
    // Emitted by whoever replaces `hud_layout` from outside the layout editor.
    engine::Signal<> hud_layout_changed;
    engine::Signal<bool> joystick_mudou;

    std::map<std::string, double> volumes = VOLUMES_PADRAO;
    bool vsync = true;
    int limite_fps = 0;
    engine::Vector2i resolucao;  // (0, 0): the window keeps its size
    bool tela_cheia = false;
    // Reduced visual effects: map lights burn steadily instead of flickering.
    // Read by its users every frame; reaches the file at the next save.
    bool reduzir_efeitos = false;
    bool joystick = false;
    std::map<std::string, std::string> atalhos;  // the user's own bindings only
    engine::Variant hud_layout = engine::Variant::object();   // part id -> [x, y], fractions
    engine::Variant hud_windows = engine::Variant::object();  // window id -> {"position", "minimized"}

private:
    engine::InputMap* _mapa() const;
    void _capturar_padroes();
    std::string _primeiro_atalho_do_mapa(std::string_view acao) const;
    bool _atalho_valido_do_arquivo(const std::string& acao, const std::string& atalho) const;
    std::string _recusa(const std::string& acao, const std::string& atalho) const;
    std::string _reservada(const std::string& atalho) const;
    void _carregar_audio();
    void _carregar_video();
    void _carregar_teclas();

    std::filesystem::path _arquivo;
    engine::ConfigFile _cfg;
    std::string _idioma = "en";
    Plataforma _plataforma;
    bool _audio_persistir = false;
    bool _audio_remover_padrao_gravado = false;
    bool _padroes_capturados = false;
    std::map<std::string, std::string> _padroes;  // action -> default binding text
};
