#include "src/settings/settings.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/scene_tree.hpp"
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
        os.user_data = pasta.path();
    }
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
    EXPECT_FALSE(s.definir_idioma("de"));
    EXPECT_TRUE(s.definir_idioma("pt_BR"));
    EXPECT_TRUE(s.definir_idioma("pt_BR"));  // the same again: no second notice
    EXPECT_EQ(avisos, 1);
    EXPECT_EQ(UiLocale::class_name_for("knight"), "Cavaleiro");
    engine::ConfigFile lido;
    ASSERT_TRUE(lido.load(pasta / Settings::ARQUIVO));
    EXPECT_EQ(lido.get_value("ui", "idioma"), "pt_BR");
}

TEST_F(SettingsTest, reduced_effects_are_read_and_saved) {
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
    Settings s;
    s.iniciar(os);
    s.reduzir_efeitos = true;
    ASSERT_TRUE(s.salvar());
    engine::ConfigFile lido;
    ASSERT_TRUE(lido.load(pasta / Settings::ARQUIVO));
    EXPECT_EQ(lido.get_value("video", "reduzir_efeitos"), true);
}

}  // namespace
