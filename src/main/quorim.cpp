#include <signal.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/core/log.hpp"
#include "engine/audio/audio_server.hpp"
#include "engine/audio/mixer_audio.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/input_hub.hpp"
#include "engine/input/sdl_input.hpp"
#include "engine/os/main_loop.hpp"
#include "engine/os/system_os.hpp"
#include "engine/render/client_loop.hpp"
#include "engine/render/window.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/sdl_gui.hpp"
#include "engine/world2d/camera_2d.hpp"
#include "engine/world2d/scene_services.hpp"
#include "src/admin/admin_audit.hpp"
#include "src/core/control_audit.hpp"
#include "src/entities/components/imagens.hpp"
#include "src/main/estrada.hpp"
#include "src/main/main.hpp"
#include "src/main/singletons.hpp"
#include "src/rede/rede.hpp"
#include "src/rede/servidor/servidor.hpp"
#include "src/settings/settings.hpp"
#include "src/ui/text_rendering.hpp"
#include "src/ui/ui_kit.hpp"
#include "src/ui/ui_locale.hpp"

namespace {

constexpr int QUADROS_DO_SERVIDOR = 60;  // the server's frames per second; physics runs at its own fixed rate
constexpr const char* TELA_CHEIA = "--fullscreen";
constexpr int SAIDA_ARGUMENTOS_RUINS = 2;

const char* nome_do_sinal(int sinal) {
    switch (sinal) {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    default:
        return "sinal";
    }
}

// The server runs until SIGINT or SIGTERM asks it to stop; its core then
// saves what it holds and ends the loop with the exit code.
int servir(engine::SceneTree& tree, engine::Os& os) {
    ControlAudit::ligar(&os);
    AdminAudit::ligar(&os);
    tree.set_drawn(false);  // never a window
    tree.set_current_scene(std::make_unique<Main>(Estrada::SERVIDOR));
    return engine::run_main_loop(
        tree, QUADROS_DO_SERVIDOR, [&os] { os.reap_children(); },
        [&tree](int sinal) {
            engine::Node* main = tree.get_current_scene();
            if (auto* servidor = main ? dynamic_cast<Servidor*>(main->get_node_or_null(Servidor::NOME)) : nullptr) {
                servidor->parar(nome_do_sinal(sinal));
            } else {
                tree.quit(0);
            }
        });
}

// The client and the solo game: a window showing the world through the main
// scene's camera, the named actions on the keyboard and mouse, the decoded
// pictures for the rules that read pixels, and the sound device; then the
// settings' start, which lays the saved keys over the actions and applies
// the volumes and the window.
int jogar(engine::SceneTree& tree, engine::Os& os, Estrada estrada) {
    engine::Window::Settings ajustes;
    ajustes.title = "Quorim";
    std::string erro;
    std::unique_ptr<engine::Window> janela = engine::Window::create(ajustes, tree.game_fs(), &erro);
    if (!janela) {
        engine::Log::error("Main: nao foi possivel abrir a janela: " + erro);
        return 1;
    }
    engine::Renderer& renderer = janela->renderer();
    tree.add_singleton(std::make_unique<Imagens>(
        [&renderer](std::string_view caminho) { return renderer.images().get(caminho); }));
    tree.add_singleton(std::make_unique<engine::AudioServer>(engine::MixerAudio::open(), tree.game_fs()));
    int limite_fps = 0;
    Settings::Plataforma plataforma;
    engine::Window& w = *janela;
    plataforma.video.tela_cheia = [&w](bool cheia) { w.set_fullscreen(cheia); };
    plataforma.video.tamanho = [&w](engine::Vector2i tamanho) { w.set_size(tamanho); };
    plataforma.video.vsync = [&w](bool ligado) { w.set_vsync(ligado); };
    plataforma.video.limite_fps = [&limite_fps](int fps) { limite_fps = fps; };
    plataforma.nome_da_tecla = engine::scancode_name;
    engine::InputHub& hub = Singletons::criar_entrada(tree, true, std::move(plataforma));
    if (os.has_user_arg(TELA_CHEIA)) {
        // For this run, as if the switch were thrown; it reaches the file only with the next save.
        Settings::de(*tree.get_root())->definir_tela_cheia(true);
    }
    engine::ClientLoop loop(*janela, hub.input(), hub.router());
    // The interface: pointer and keys, real text measures in the kit's faces,
    // the kit's theme under every window, and smooth text from the first screen on.
    auto* gui = tree.add_singleton(std::make_unique<engine::Gui>());
    gui->attach(hub.router());
    engine::attach_sdl_platform(*gui, renderer, &loop);
    UiKit::load_fonts(gui->text_measure());
    gui->set_theme(UiKit::game_theme());
    tree.add_singleton(std::make_unique<TextRendering>());
    // The return to the character list builds the main scene anew, on the
    // road the arguments choose.
    tree.set_current_scene(std::make_unique<Main>(estrada), [&os] {
        return std::make_unique<Main>(escolher_estrada(os.user_args(), os.has_feature("dev_run")));
    });
    const int saida = engine::run_main_loop(tree, [&limite_fps] { return limite_fps; }, [&] {
        loop.poll_events(tree);
        auto* main = dynamic_cast<Main*>(tree.get_current_scene());
        if (engine::Camera2D* camera = main ? main->camera() : nullptr) {
            const engine::Vector2i tela = renderer.get_output_size();
            camera->set_viewport_size({static_cast<double>(tela.x), static_cast<double>(tela.y)});
            renderer.set_view_transform(camera->get_canvas_transform());
        }
        loop.draw(tree);
        os.reap_children();
    });
    // The window's fonts go with it; the tree outlives them.
    gui->set_text_measure(std::make_shared<engine::ApproxTextMeasure>());
    return saida;
}

}  // namespace

int main(int argc, char** argv) {
    engine::SystemOs os(argc, argv);
    const Estrada estrada = escolher_estrada(os.user_args(), os.has_feature("dev_run"));
    engine::Log::info("Main: papel " + std::string(nome_da_estrada(estrada)));
    if (estrada == Estrada::SERVIDOR) {
        const std::optional<int> porta = Rede::porta_pedida(os);
        if (!porta) {
            engine::Log::error(std::string("Main: porta invalida em ") + Rede::ARGUMENTO_PORTA +
                               " (de 1 a 65535)");
            return SAIDA_ARGUMENTOS_RUINS;
        }
        engine::Log::info("Main: porta " + std::to_string(*porta));
    }
    engine::SceneTree tree(engine::scene_services_for(os));
    // Localisation reads through the game's one file system, packs and all.
    UiLocale::set_game_fs(&tree.game_fs());
    Singletons::registrar_cenas(tree.scene_registry());
    // The server writes no client settings and mounts no content pack; only
    // the client roads start the settings.
    Singletons::criar(tree, estrada != Estrada::SERVIDOR);
    return estrada == Estrada::SERVIDOR ? servir(tree, os) : jogar(tree, os, estrada);
}
