#include "src/save_system/save_system.hpp"

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/os/files.hpp"
#include "engine/os/os.hpp"
#include "src/core/grid.hpp"
#include "src/core/salvavel.hpp"
#include "src/game_state/game_state.hpp"
#include "src/scene_director/scene_director.hpp"

namespace {

// The hour a solo game starts at, when no world clock keeps one.
constexpr double HORA_INICIAL = 8.0;

}  // namespace

SaveSystem::SaveSystem() : engine::Node(NOME) {}

SaveSystem* SaveSystem::de(const engine::Node& node) {
    engine::SceneTree* tree = node.get_tree();
    return tree ? tree->get_singleton_as<SaveSystem>(NOME) : nullptr;
}

std::filesystem::path SaveSystem::save_path() {
    engine::SceneTree* tree = get_tree();
    const std::filesystem::path pasta = tree ? tree->os().user_data_dir() : std::filesystem::path();
    return pasta.empty() ? std::filesystem::path() : pasta / ARQUIVO;
}

engine::Variant SaveSystem::build_record() {
    GameState* estado = GameState::de(*this);
    engine::Node* jogador = estado ? estado->local_player() : nullptr;
    if (!jogador) {
        engine::Log::warning("Save: nao ha jogador para salvar.");
        return nullptr;
    }
    SceneDirector* diretor = SceneDirector::de(*this);
    if (!diretor || !diretor->current_map()) {
        engine::Log::warning("Save: nenhum mapa carregado.");
        return nullptr;
    }
    const Grid::Celula celula = Grid::celula_logica_de(jogador);
    const auto* registro = dynamic_cast<const Salvavel*>(jogador);
    engine::Variant mundo = engine::Variant::object();
    mundo["hora"] = HORA_INICIAL;
    if (engine::SceneTree* tree = get_tree()) {
        if (const auto* relogio = dynamic_cast<const Salvavel*>(tree->get_singleton("TimeOfDay"))) {
            mundo = relogio->to_save();
        }
    }
    engine::Variant r = engine::Variant::object();
    r["versao"] = VERSAO;
    r["mapa"] = diretor->current_map_path();
    r["celula"] = engine::make_cell(celula.x, celula.y);
    r["jogador"] = registro ? registro->to_save() : engine::Variant::object();
    r["mundo"] = mundo;
    return r;
}

bool SaveSystem::save_game() {
    const engine::Variant registro = build_record();
    if (registro.is_null()) {
        return false;
    }
    const std::filesystem::path caminho = save_path();
    if (caminho.empty()) {
        engine::Log::error("Save: nao ha pasta de usuario onde salvar.");
        return false;
    }
    // Written through a temporary file and a rename, so a crash mid-write
    // never leaves half a save in place of the old one. On failure the
    // system's reason (disk full, read-only, no permission) goes with the
    // path: it is what the player or the operator can act on.
    std::string motivo;
    if (!engine::files::write_atomic(caminho, engine::dump_json(registro), &motivo)) {
        engine::Log::error("Save: nao foi possivel escrever em " + caminho.string() + ": " + motivo);
        return false;
    }
    return true;
}
