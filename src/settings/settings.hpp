#pragma once

#include <filesystem>
#include <string>

#include "engine/core/node.hpp"
#include "engine/core/signal.hpp"
#include "engine/os/config_file.hpp"

namespace engine {
class Os;
}  // namespace engine

// The client settings, kept in "quorim.cfg" in the user data folder. At start
// it installs localisation, takes the system language, replaces it by the
// saved one and sets the interface language. (Audio, the rest of video and
// key bindings join it with the client shell.)
class Settings final : public engine::Node {
public:
    static constexpr const char* NOME = "Settings";
    static constexpr const char* ARQUIVO = "quorim.cfg";

    Settings();

    static Settings* de(const engine::Node& node);

    // Runs the start-up steps with the platform's language and user data folder.
    void iniciar(engine::Os& os);

    const std::string& idioma() const { return _idioma; }
    // Changes the interface language to an installed one and saves; false
    // (nothing changed) for a language without a catalogue.
    bool definir_idioma(const std::string& idioma);
    bool salvar();

    engine::Signal<> idioma_mudou;

    // Reduced visual effects: map lights burn steadily instead of flickering.
    // Read by its users every frame; reaches the file at the next save.
    bool reduzir_efeitos = false;

private:
    std::filesystem::path _arquivo;
    engine::ConfigFile _cfg;
    std::string _idioma = "en";
};
