/*
 * Starts Settings from files written by the tests and checks what is loaded, replaced by a
 * default, applied and saved again. SettingsTest supplies a temporary user folder, the shipped
 * catalogues and a fake system. Armazem adds helpers that write a settings file and start a whole
 * Processo on it, with input map and audio server, so that effects can be seen outside Settings.
 * The chosen language is static state shared by the tests, and TearDown sets it back.
 */
#include "src/settings/settings.hpp"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/audio/audio_backend.hpp"
#include "engine/audio/audio_server.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/input_hub.hpp"
#include "engine/input/sdl_input.hpp"
#include "src/core/acoes.hpp"
#include "engine/core/translation_server.hpp"
#include "engine/os/config_file.hpp"
#include "engine/os/fake_os.hpp"
#include "engine/os/files.hpp"
#include "engine/os/game_fs.hpp"
#include "src/ui/ui_locale.hpp"
#include "tests/support/temp_folder.hpp"

namespace {

// The shipped catalogues, the system language and a saved choice decide the
// interface language at start.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dados.add_base(QUORIM_SOURCE_DIR);
        UiLocale::set_game_fs(&dados);
        UiLocale::reset();
        // Settings looks for its file in the user folder, so this keeps the tests away from the
        // real one.
        os.user_data = pasta.path();
    }
    // The locale outlives the fixture: without this, a test that ends in pt_BR would pass its
    // language on to the next. UiLocale must also drop its pointer before dados is destroyed.
    void TearDown() override {
        engine::TranslationServer::set_locale("en");
        UiLocale::set_game_fs(nullptr);
        UiLocale::reset();
    }
    void salvar_idioma(const char* idioma) {
        engine::ConfigFile cfg;
        cfg.set_value("ui", "idioma", idioma);
        ASSERT_TRUE(cfg.save(pasta / Settings::ARQUIVO));
    }

    engine::testing::TempFolder pasta;
    engine::GameFs dados;
    engine::FakeOs os;
};

// A saved choice comes before the system's language. If it has no catalogue the result is English,
// not the system's language: "de" saved on a pt_BR system gives "en".
TEST_F(SettingsTest, language_at_start) {
    struct Caso {
        const char* nome;
        const char* sistema;
        const char* salvo;  // null: no settings file
        const char* esperado;
    };
    const Caso casos[] = {
        {"sistema em portugues", "pt_PT", nullptr, "pt_BR"},
        {"sistema em espanhol", "es_MX", nullptr, "es"},
        {"sistema desconhecido", "de_DE", nullptr, "en"},
        {"salvo vence o sistema", "pt_BR", "es", "es"},
        {"salvo sem catalogo vira ingles", "pt_BR", "de", "en"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The rows share one folder, so a row without a file would otherwise read the previous
        // one's.
        engine::files::remove(pasta / Settings::ARQUIVO);
        if (c.salvo) {
            salvar_idioma(c.salvo);
        }
        os.locale_text = c.sistema;
        Settings s;
        s.iniciar(os);
        EXPECT_EQ(s.idioma(), c.esperado);
        EXPECT_EQ(engine::TranslationServer::get_locale(), c.esperado);
    }
}

TEST_F(SettingsTest, changing_the_language_saves_it_and_tells) {
    os.locale_text = "en";
    Settings s;
    s.iniciar(os);
    int avisos = 0;
    s.idioma_mudou.connect([&] { ++avisos; });
    // There is no catalogue for "de", so the call fails and sends no notice.
    EXPECT_FALSE(s.definir_idioma("de"));
    EXPECT_TRUE(s.definir_idioma("pt_BR"));
    EXPECT_TRUE(s.definir_idioma("pt_BR"));  // the same again: no second notice
    EXPECT_EQ(avisos, 1);
    EXPECT_EQ(UiLocale::class_name_for("knight"), "Cavaleiro");
    // Read back without a call to salvar, because changing the language writes the file by itself.
    engine::ConfigFile lido;
    ASSERT_TRUE(lido.load(pasta / Settings::ARQUIVO));
    EXPECT_EQ(lido.get_value("ui", "idioma"), "pt_BR");
}

TEST_F(SettingsTest, reduced_effects_are_read_and_saved) {
    // The line is written as raw text so that a value of the wrong type can be stored, such as 1,
    // which must not pass for true.
    struct Caso {
        const char* nome;
        const char* linha;  // the "video" section's line, or null for no file
        bool esperado;
    };
    const Caso casos[] = {
        {"sem arquivo", nullptr, false},
        {"ligado", "reduzir_efeitos=true", true},
        {"desligado", "reduzir_efeitos=false", false},
        {"tipo errado fica desligado", "reduzir_efeitos=1", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        engine::files::remove(pasta / Settings::ARQUIVO);
        if (c.linha) {
            ASSERT_TRUE(engine::files::write(pasta / Settings::ARQUIVO, std::string("[video]\n") + c.linha + "\n"));
        }
        Settings s;
        s.iniciar(os);
        EXPECT_EQ(s.reduzir_efeitos, c.esperado);
    }
    // Starts from the file of the last row, whose 1 loads as false, so the true found at the end
    // comes from this save.
    Settings s;
    s.iniciar(os);
    s.reduzir_efeitos = true;
    ASSERT_TRUE(s.salvar());
    engine::ConfigFile lido;
    ASSERT_TRUE(lido.load(pasta / Settings::ARQUIVO));
    EXPECT_EQ(lido.get_value("video", "reduzir_efeitos"), true);
}

// One process: a tree with the game's real input actions, the audio server
// on the silent device and the settings singleton, over the test's user folder.
struct Processo {
    // The order matters. The tree gets its system and files before the singletons join it, and the
    // actions are installed before Settings, which rebinds them. The tree takes ownership, so the
    // pointers kept here are valid as long as it lives.
    Processo(engine::FakeOs& os, engine::GameFs& dados) {
        tree.set_os(os);
        tree.set_game_fs(dados);
        audio = tree.add_singleton(std::make_unique<engine::AudioServer>(std::make_unique<engine::SilentAudio>(), dados));
        hub = tree.add_singleton(std::make_unique<engine::InputHub>());
        Acoes::instalar(hub->map());
        settings = tree.add_singleton(std::make_unique<Settings>());
    }
    void iniciar(engine::Os& os, Settings::Plataforma p = {}) {
        // A test that passes no key names gets the engine's. The other callbacks stay empty, which
        // stands for a process without a display.
        if (!p.nome_da_tecla) {
            p.nome_da_tecla = engine::scancode_name;
        }
        settings->iniciar(os, std::move(p));
    }
    // The key and mouse bindings of an action in the input map, as binding texts.
    std::vector<std::string> ligacoes(std::string_view acao) const {
        std::vector<std::string> r;
        // Events of other types, such as touch and gamepad, are skipped, so the length of the
        // result says nothing about them.
        for (const engine::InputEvent& e : hub->map().action_get_events(acao)) {
            if (e.type == engine::InputEvent::Type::KEY) {
                r.push_back(Settings::compor(Settings::Tipo::TECLA, e.scancode));
            } else if (e.type == engine::InputEvent::Type::MOUSE_BUTTON) {
                r.push_back(Settings::compor(Settings::Tipo::MOUSE, static_cast<int>(e.button)));
            }
        }
        return r;
    }
    double db(const char* bus) const { return audio->get_bus_volume_db(audio->get_bus_index(bus)); }
    bool mudo(const char* bus) const { return audio->is_bus_mute(audio->get_bus_index(bus)); }

    engine::SceneTree tree;
    engine::AudioServer* audio = nullptr;
    engine::InputHub* hub = nullptr;
    Settings* settings = nullptr;
};

// Goes through compor, so the tests do not depend on how a key binding is spelled.
std::string tecla(int codigo) {
    return Settings::compor(Settings::Tipo::TECLA, codigo);
}

class Armazem : public SettingsTest {
protected:
    // A failed ASSERT leaves just this helper, and the test that called it goes on.
    void escrever(const std::string& texto) {
        ASSERT_TRUE(engine::files::write(pasta / Settings::ARQUIVO, texto));
    }
    // Uses EXPECT because ASSERT contains a plain return, which does not compile in a function
    // that returns a value.
    engine::ConfigFile lido() {
        engine::ConfigFile cfg;
        EXPECT_TRUE(cfg.load(pasta / Settings::ARQUIVO));
        return cfg;
    }
    // Each call starts from the given text alone, since the old file is removed first. An empty
    // text means no file at all. Calling it again while an earlier Processo is alive is fine, as
    // the video test does.
    std::unique_ptr<Processo> comecar(const std::string& arquivo, Settings::Plataforma p = {}) {
        engine::files::remove(pasta / Settings::ARQUIVO);
        if (!arquivo.empty()) {
            escrever(arquivo);
        }
        auto processo = std::make_unique<Processo>(os, dados);
        processo->iniciar(os, std::move(p));
        return processo;
    }
};

TEST_F(Armazem, every_stored_value_is_taken_or_replaced_by_its_default) {
    struct Caso {
        const char* nome;
        const char* arquivo;
        std::function<bool(const Settings&)> confere;
    };
    // A value too high is clamped, so 1.7 becomes 1.0, while one that is not finite or has the
    // wrong type gives way to the default. Numbers are not converted: vsync=0 leaves vsync on, and
    // limite_fps=60.0 gives 0 although 60 is valid. A bare key number is accepted, so 9 becomes
    // "tecla:9", but 0 and an empty text store no binding.
    const std::vector<Caso> casos = {
        {"volume guardado", "[audio]\nSFX=0.5\n", [](const Settings& s) { return s.volumes.at("SFX") == 0.5; }},
        {"volume acima de 1", "[audio]\nMusica=1.7\n", [](const Settings& s) { return s.volumes.at("Musica") == 1.0; }},
        {"volume nao finito", "[audio]\nMaster=nan\n", [](const Settings& s) { return s.volumes.at("Master") == 0.15; }},
        {"volume texto", "[audio]\nMaster=\"alto\"\n", [](const Settings& s) { return s.volumes.at("Master") == 0.15; }},
        {"idioma", "[ui]\nidioma=\"es\"\n", [](const Settings& s) { return s.idioma() == "es"; }},
        {"idioma sem catalogo", "[ui]\nidioma=\"fr\"\n", [](const Settings& s) { return s.idioma() == "en"; }},
        {"janelas", "[ui]\nhud_windows={\"party\": {\"position\": [10.0, 20.0], \"minimized\": true}}\n",
         [](const Settings& s) { return s.hud_windows["party"]["minimized"] == true; }},
        {"janelas nao dicionario", "[ui]\nhud_windows=5\n", [](const Settings& s) { return s.hud_windows.is_object() && s.hud_windows.empty(); }},
        {"layout", "[ui]\nhud_layout={\"chat\": [0.5, 0.25]}\n", [](const Settings& s) { return s.hud_layout["chat"][1] == 0.25; }},
        {"layout lista", "[ui]\nhud_layout=[1, 2]\n", [](const Settings& s) { return s.hud_layout.is_object() && s.hud_layout.empty(); }},
        {"vsync", "[video]\nvsync=false\n", [](const Settings& s) { return !s.vsync; }},
        {"vsync numero", "[video]\nvsync=0\n", [](const Settings& s) { return s.vsync; }},
        {"fps", "[video]\nlimite_fps=144\n", [](const Settings& s) { return s.limite_fps == 144; }},
        {"fps fora da lista", "[video]\nlimite_fps=75\n", [](const Settings& s) { return s.limite_fps == 0; }},
        {"fps real", "[video]\nlimite_fps=60.0\n", [](const Settings& s) { return s.limite_fps == 0; }},
        {"resolucao", "[video]\nresolucao=[1280, 720]\n", [](const Settings& s) { return s.resolucao == engine::Vector2i{1280, 720}; }},
        {"resolucao pequena", "[video]\nresolucao=[800, 600]\n", [](const Settings& s) { return s.resolucao == engine::Vector2i{}; }},
        {"resolucao em reais", "[video]\nresolucao=[1280.0, 720.0]\n", [](const Settings& s) { return s.resolucao == engine::Vector2i{}; }},
        {"tela cheia", "[video]\ntela_cheia=true\n", [](const Settings& s) { return s.tela_cheia; }},
        {"tela cheia texto", "[video]\ntela_cheia=\"sim\"\n", [](const Settings& s) { return !s.tela_cheia; }},
        {"joystick", "[video]\njoystick=true\n", [](const Settings& s) { return s.joystick; }},
        {"joystick numero", "[video]\njoystick=1\n", [](const Settings& s) { return !s.joystick; }},
        {"efeitos", "[video]\nreduzir_efeitos=true\n", [](const Settings& s) { return s.reduzir_efeitos; }},
        {"tecla", "[teclas]\ntoggle_map=\"tecla:5\"\n", [](const Settings& s) { return s.atalho_de("toggle_map") == "tecla:5"; }},
        {"tecla numero", "[teclas]\ntoggle_map=9\n", [](const Settings& s) { return s.atalho_de("toggle_map") == "tecla:9"; }},
        {"tecla zero", "[teclas]\ntoggle_map=0\n", [](const Settings& s) { return s.atalhos.empty(); }},
        {"tecla vazia", "[teclas]\ntoggle_map=\"\"\n", [](const Settings& s) { return s.atalhos.empty(); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        auto p = comecar(c.arquivo);
        EXPECT_TRUE(c.confere(*p->settings));
    }
    // Set after the loop, because it changes the default for full screen that the rows above rely
    // on.
    os.features.insert("mobile");
    // The temporary Processo lives until the end of the full expression, so its settings can still
    // be read here.
    EXPECT_TRUE(comecar("")->settings->tela_cheia) << "full screen by default on a phone";
    // A stored value still wins over the phone's default.
    EXPECT_FALSE(comecar("[video]\ntela_cheia=false\n")->settings->tela_cheia);
}

// The audio section is written when the volumes count as the user's. Loading defaults does not
// make them so, but touching a slider does, even if it ends where it began.
TEST_F(Armazem, volumes_reach_the_file_only_when_they_are_the_users_own) {
    struct Caso {
        const char* nome;
        const char* arquivo;  // "" for none
        bool mexer;           // a slider moved back to where it stood
        std::vector<double> carregados;
        bool secao_depois;
    };
    // The exact trio 0.8, 0.9 and 0.6 is taken as defaults and loads as 0.15, 0.2 and 0.2. A lone
    // Master=0.5 is a choice of its own, and saving it writes all three volumes.
    const std::vector<Caso> casos = {
        {"padroes antigos", "[audio]\nMaster=0.8\nSFX=0.9\nMusica=0.6\n", false, {0.15, 0.2, 0.2}, false},
        {"padroes antigos e um slider", "[audio]\nMaster=0.8\nSFX=0.9\nMusica=0.6\n", true, {0.15, 0.2, 0.2}, true},
        {"padroes de hoje", "[audio]\nMaster=0.15\nSFX=0.2\nMusica=0.2\n", false, {0.15, 0.2, 0.2}, false},
        {"so o master", "[audio]\nMaster=0.5\n", false, {0.5, 0.2, 0.2}, true},
        {"sem arquivo", "", false, {0.15, 0.2, 0.2}, false},
        {"sem arquivo e um slider", "", true, {0.15, 0.2, 0.2}, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        auto p = comecar(c.arquivo);
        Settings& s = *p->settings;
        EXPECT_DOUBLE_EQ(s.volumes.at("Master"), c.carregados[0]);
        EXPECT_DOUBLE_EQ(s.volumes.at("SFX"), c.carregados[1]);
        EXPECT_DOUBLE_EQ(s.volumes.at("Musica"), c.carregados[2]);
        // Away and back again: the final value equals the loaded one, so comparing values could
        // not tell that the user moved it.
        if (c.mexer) {
            s.definir_volume("SFX", 0.5);
            s.definir_volume("SFX", c.carregados[1]);
        }
        ASSERT_TRUE(s.salvar());
        const engine::ConfigFile cfg = lido();
        EXPECT_EQ(cfg.has_section("audio"), c.secao_depois);
        // The other sections are written in every row, so a missing audio section is deliberate
        // and not a sign of an empty save.
        EXPECT_TRUE(cfg.has_section("ui") && cfg.has_section("video") && cfg.has_section("teclas"));
        if (c.secao_depois) {
            EXPECT_EQ(cfg.get_value("audio", "Master"), c.carregados[0]);
            EXPECT_EQ(cfg.get_value("audio", "SFX"), c.carregados[1]);
            EXPECT_EQ(cfg.get_value("audio", "Musica"), c.carregados[2]);
        }
    }
}

TEST_F(Armazem, audio_is_applied_in_decibels_and_muted_at_the_silence) {
    auto p = comecar("");
    Settings& s = *p->settings;
    // 20 * log10(0.15) is about -16.5 dB.
    EXPECT_NEAR(p->db("Master"), 20.0 * std::log10(0.15), 1e-9) << "applied at start";
    // 20 * log10(0.002) is about -53.98 dB, quiet but not yet muted.
    s.definir_volume("SFX", 0.002);
    EXPECT_NEAR(p->db("SFX"), -53.98, 0.01);
    EXPECT_FALSE(p->mudo("SFX"));
    // At 0.001 the bus is muted and its gain is not updated, so it stays at -53.98 and does not
    // drop to -60.
    s.definir_volume("SFX", 0.001);
    EXPECT_TRUE(p->mudo("SFX"));
    EXPECT_NEAR(p->db("SFX"), -53.98, 0.01) << "a muted bus keeps its gain";
    // Clamped to 1.0, which is 0 dB, and the bus is heard again without a separate call to unmute
    // it.
    s.definir_volume("SFX", 1.7);
    EXPECT_DOUBLE_EQ(s.volumes.at("SFX"), 1.0);
    EXPECT_FALSE(p->mudo("SFX"));
    EXPECT_NEAR(p->db("SFX"), 0.0, 1e-9);
    // A name that is no known bus is ignored. It must not add an entry to volumes.
    s.definir_volume("Voz", 0.5);
    EXPECT_FALSE(s.volumes.contains("Voz"));
    EXPECT_FALSE(engine::files::exists(pasta / Settings::ARQUIVO)) << "volumes are saved by whoever closes";
}

TEST_F(Armazem, a_binding_is_refused_in_order_in_the_players_language) {
    // Must be set before comecar, because the language is chosen at start.
    os.locale_text = "pt_BR";
    auto p = comecar("");
    Settings& s = *p->settings;
    const std::string dois = s.atalho_de("quick_slot_2");
    ASSERT_EQ(dois, tecla(SDL_SCANCODE_4));
    struct Caso {
        const char* acao;
        std::string atalho;
        std::string recusa;
    };
    // Built after the start, so UiLocale::text already answers in Portuguese. The second row
    // breaks two rules at once, a fixed action and an invalid key, and pins that the fixed action
    // is reported first.
    const std::vector<Caso> casos = {
        {"move_up", tecla(SDL_SCANCODE_K), UiLocale::text("TEXT_THIS_BINDING_CANNOT_BE_CHANGED")},
        {"move_up", "tecla:0", UiLocale::text("TEXT_THIS_BINDING_CANNOT_BE_CHANGED")},
        {"quick_slot_1", "tecla:0", UiLocale::text("TEXT_INVALID_BINDING")},
        {"quick_slot_1", "mouse:", UiLocale::text("TEXT_INVALID_BINDING")},
        {"quick_slot_1", "K", UiLocale::text("TEXT_INVALID_BINDING")},
        {"quick_slot_1", dois, UiLocale::text("TEXT_S_IS_ALREADY_USED_BY_S", engine::Variant::array({"4", UiLocale::text("TEXT_POTION_2")}))},
        {"quick_slot_1", tecla(SDL_SCANCODE_W), UiLocale::text("TEXT_S_IS_RESERVED_FOR_THE_GAME", engine::Variant::array({"W"}))},
        {"quick_slot_1", "mouse:1", UiLocale::text("TEXT_S_IS_RESERVED_FOR_THE_GAME", engine::Variant::array({UiLocale::text("TEXT_LEFT_MOUSE")}))},
    };
    for (const Caso& c : casos) {
        // The inner parentheses make a std::string first; two C strings cannot be joined with a
        // plus.
        SCOPED_TRACE(c.acao + (" " + c.atalho));
        EXPECT_EQ(s.definir_atalho(c.acao, c.atalho), c.recusa);
        EXPECT_TRUE(s.atalhos.empty()) << "a refusal changes nothing";
    }
    // Guards the table: had the catalogue not been translated, expected and actual texts would
    // both be the English source and still agree.
    EXPECT_NE(UiLocale::text("TEXT_S_IS_ALREADY_USED_BY_S", engine::Variant::array({"4", UiLocale::text("TEXT_POTION_2")})),
              UiLocale::source("TEXT_S_IS_ALREADY_USED_BY_S")) << "filled and translated";
    EXPECT_FALSE(engine::files::exists(pasta / Settings::ARQUIVO));

    // An accepted binding returns an empty text, reaches the input map and is written to the file
    // in the same call.
    EXPECT_EQ(s.definir_atalho("quick_slot_1", "mouse:2"), "");
    EXPECT_EQ(p->ligacoes("quick_slot_1"), std::vector<std::string>{"mouse:2"});
    EXPECT_EQ(lido().get_value("teclas", "quick_slot_1"), "mouse:2");
    // The search for a conflict has to leave out the action itself, or setting a binding again
    // would report it as taken. The binding is then stored even though it equals the default.
    EXPECT_EQ(s.definir_atalho("quick_slot_2", dois), "") << "its own binding again passes";
    EXPECT_EQ(s.atalhos.at("quick_slot_2"), dois);
}

TEST_F(Armazem, stored_bindings_apply_and_restore_to_the_defaults) {
    // One binding is stored as text and the other as a bare key number, and both must reach the
    // input map.
    auto p = comecar("[teclas]\nquick_slot_1=\"mouse:2\"\ntoggle_map=" + std::to_string(SDL_SCANCODE_K) + "\n");
    Settings& s = *p->settings;
    EXPECT_EQ(p->ligacoes("quick_slot_1"), std::vector<std::string>{"mouse:2"});
    EXPECT_EQ(p->ligacoes("toggle_map"), std::vector<std::string>{tecla(SDL_SCANCODE_K)});
    // Goes through a real event as well, to show that "mouse:2" is the right button and not just a
    // matching number.
    EXPECT_TRUE(p->hub->map().event_is_action(engine::InputEvent::mouse_button(engine::MouseButton::RIGHT), "quick_slot_1"));
    EXPECT_EQ(s.nome_do_atalho("mouse:2"), UiLocale::text("TEXT_RIGHT_MOUSE"));
    EXPECT_EQ(s.nome_do_atalho("mouse:5"), UiLocale::text("TEXT_SCROLL_DOWN"));
    // A button without a name of its own in the catalogue is shown by its number.
    EXPECT_EQ(s.nome_do_atalho("mouse:8"), "Mouse 8");
    EXPECT_EQ(s.nome_do_atalho(tecla(SDL_SCANCODE_F10)), "F10");
    EXPECT_EQ(s.nome_do_atalho(""), "-");

    // With a name, one action goes back to its default and the others keep theirs. Without an
    // argument, as below, all of them are restored.
    s.restaurar_atalho("toggle_map");
    EXPECT_EQ(p->ligacoes("toggle_map"), std::vector<std::string>{tecla(SDL_SCANCODE_M)});
    EXPECT_EQ(s.atalho_de("quick_slot_1"), "mouse:2");
    s.restaurar_atalho();
    EXPECT_EQ(p->ligacoes("quick_slot_1"), std::vector<std::string>{tecla(SDL_SCANCODE_3)});
    const engine::ConfigFile cfg = lido();
    for (const Settings::Atalho& a : Settings::ATALHOS_CONFIGURAVEIS) {
        SCOPED_TRACE(a.acao);
        // A restored binding is saved as an empty text, which loads as no choice, so the action
        // follows the default at the next start.
        EXPECT_EQ(cfg.get_value("teclas", a.acao), "");
        EXPECT_EQ(p->ligacoes(a.acao).size(), 1u);
    }
    // Touch and gamepad bindings are not the settings' to replace.
    EXPECT_EQ(p->hub->map().action_get_events(Acoes::MOVE_TO_POINT).size(), 2u);
}

TEST_F(Armazem, a_bad_stored_binding_leaves_the_default) {
    struct Caso {
        const char* nome;
        std::string teclas;
        const char* acao;
        std::string esperado;
    };
    // A stored binding is judged against those of the other actions. Key 4 for quick_slot_1 alone
    // clashes with the default of quick_slot_2 and is dropped. With key 3 stored for quick_slot_2
    // the two have traded places, nothing clashes and the swap is kept. When both ask for key 9,
    // quick_slot_2 falls back to key 4.
    const std::vector<Caso> casos = {
        {"botao zero", "toggle_map=\"mouse:0\"", "toggle_map", tecla(SDL_SCANCODE_M)},
        {"tecla sem numero", "toggle_map=\"tecla:x\"", "toggle_map", tecla(SDL_SCANCODE_M)},
        {"tecla negativa", "toggle_map=\"tecla:-4\"", "toggle_map", tecla(SDL_SCANCODE_M)},
        {"tecla do jogo", "toggle_map=\"" + tecla(SDL_SCANCODE_W) + "\"", "toggle_map", tecla(SDL_SCANCODE_M)},
        {"de outra acao", "quick_slot_1=\"" + tecla(SDL_SCANCODE_4) + "\"", "quick_slot_1", tecla(SDL_SCANCODE_3)},
        {"repetida", "quick_slot_1=\"tecla:9\"\nquick_slot_2=\"tecla:9\"", "quick_slot_2", tecla(SDL_SCANCODE_4)},
        {"trocadas", "quick_slot_1=\"" + tecla(SDL_SCANCODE_4) + "\"\nquick_slot_2=\"" + tecla(SDL_SCANCODE_3) + "\"",
         "quick_slot_2", tecla(SDL_SCANCODE_3)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        auto p = comecar("[teclas]\n" + c.teclas + "\n");
        EXPECT_EQ(p->ligacoes(c.acao), std::vector<std::string>{c.esperado});
    }
}

TEST_F(Armazem, unknown_sections_and_keys_survive_a_save) {
    // Contains a section and a key that Settings does not know, with mixed types, next to a
    // setting it does know.
    auto p = comecar("[mods]\nlista=[1, \"dois\", 3.5]\nreal=2.0\n[video]\nbrilho=0.5\nvsync=false\n");
    p->settings->definir_joystick(true);
    p->settings->definir_joystick(true);  // the same value saves nothing more
    const engine::ConfigFile cfg = lido();
    EXPECT_EQ(cfg.get_value("mods", "lista"), engine::Variant::array({1, "dois", 3.5}));
    // A real with no fraction must not come back as the integer 2.
    EXPECT_TRUE(cfg.get_value("mods", "real").is_number_float());
    EXPECT_TRUE(cfg.get_value("video", "brilho").is_number_float());
    EXPECT_EQ(cfg.get_value("video", "vsync"), false);
    EXPECT_EQ(cfg.get_value("video", "joystick"), true);
    // The file had no resolution, so the save adds the default, and [0, 0] stands for none chosen.
    EXPECT_EQ(cfg.get_value("video", "resolucao"), engine::Variant::array({0, 0}));

    // The position is rounded to whole pixels but stays real: 10.4 is stored as 10.0 and 20.6 as
    // 21.0.
    p->settings->save_hud_window("party", {10.4, 20.6}, true);
    EXPECT_EQ(lido().get_value("ui", "hud_windows"),
              (engine::Variant{{"party", {{"position", engine::Variant::array({10.0, 21.0})}, {"minimized", true}}}}));
}

TEST_F(Armazem, a_failed_save_warns_and_leaves_the_old_file) {
    auto p = comecar("[ui]\nidioma=\"es\"\n");
    const std::optional<std::string> antes = engine::files::read(pasta / Settings::ARQUIVO);
    std::vector<std::string> avisos;
    // The sink refers to a local vector, so it has to be replaced before this test returns.
    engine::Log::set_sink([&](engine::LogLevel nivel, std::string_view m) {
        if (nivel == engine::LogLevel::WARNING) {
            avisos.emplace_back(m);
        }
    });
    // A disk that takes no more than a few bytes: the write fails halfway.
    rlimit limite{};
    getrlimit(RLIMIT_FSIZE, &limite);
    // Lowers the soft limit alone. The hard limit is kept, because an ordinary process could not
    // raise it again afterwards.
    const rlimit pequeno{16, limite.rlim_max};
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that salvar can report.
    auto* antigo = ::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &pequeno);
    // The result is kept and checked later. The limit holds for the whole process, so it has to be
    // lifted before anything else writes a file.
    const bool salvou = p->settings->salvar();
    setrlimit(RLIMIT_FSIZE, &limite);
    ::signal(SIGXFSZ, antigo);
    engine::Log::set_sink({});
    EXPECT_FALSE(salvou);
    ASSERT_EQ(avisos.size(), 1u);
    EXPECT_TRUE(avisos[0].starts_with("Settings: nao consegui escrever em ")) << avisos[0];
    // Writing straight over the file would have left it cut off at 16 bytes.
    EXPECT_EQ(engine::files::read(pasta / Settings::ARQUIVO), antes);
}

// The platform's video callbacks are the display. While they are empty the values are still loaded
// and kept, but applying them does nothing.
TEST_F(Armazem, video_is_applied_only_with_a_display) {
    const std::string arquivo = "[video]\ntela_cheia=false\nresolucao=[1280, 720]\nvsync=false\nlimite_fps=60\n";
    auto sem_tela = comecar(arquivo);
    EXPECT_EQ(sem_tela->settings->resolucao, (engine::Vector2i{1280, 720})) << "loaded all the same";
    sem_tela->settings->aplicar_video();
    sem_tela->settings->definir_tela_cheia(true);  // nothing to apply it to, and nothing breaks

    // Declared before com_tela, so it is destroyed after it and the callbacks never refer to a
    // vector that is gone.
    std::vector<std::string> feito;
    Settings::Plataforma p;
    p.video.tela_cheia = [&](bool c) { feito.push_back(c ? "cheia" : "janela"); };
    p.video.tamanho = [&](engine::Vector2i t) { feito.push_back(std::to_string(t.x) + "x" + std::to_string(t.y)); };
    p.video.vsync = [&](bool v) { feito.push_back(v ? "vsync" : "sem vsync"); };
    p.video.limite_fps = [&](int f) { feito.push_back(std::to_string(f) + " fps"); };
    // The file is written anew here, so the switch to full screen in the first process does not
    // carry over.
    auto com_tela = comecar(arquivo, p);
    // Starting applies the video by itself, in this order, with the window mode set before the
    // size.
    EXPECT_EQ(feito, (std::vector<std::string>{"janela", "1280x720", "sem vsync", "60 fps"}));
    feito.clear();
    // One change applies the whole group again. The stored 1280x720 is skipped, since the size is
    // meant for a window.
    com_tela->settings->definir_tela_cheia(true);
    EXPECT_EQ(feito, (std::vector<std::string>{"cheia", "sem vsync", "60 fps"})) << "no size in full screen";
}

}  // namespace
