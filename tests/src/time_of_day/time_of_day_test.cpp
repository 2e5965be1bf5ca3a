/*
 * Drives a TimeOfDay clock in its three roles, alone, client and server, and checks the hour, the
 * phase of day, the sky colour and the clock file. The Relogio fixture joins a fake OS, a
 * temporary user folder and a scene tree; time passes when correr advances the manual clock and
 * steps the tree. Signals from the clock land in two vectors, so a test clears them, acts and
 * counts what was announced. The role in Papel is shared by the whole process: tests set it before
 * stepping, and the fixture puts it back.
 */
#include "src/time_of_day/time_of_day.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_tree.hpp"
#include "engine/os/config_file.hpp"
#include "engine/os/fake_os.hpp"
#include "engine/os/files.hpp"
#include "src/core/papel.hpp"
#include "src/core/world_rules.hpp"
#include "tests/support/data_folder.hpp"
#include "tests/support/temp_folder.hpp"

namespace {

using Fase = TimeOfDay::Fase;

constexpr double NAN_ = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

// A tree with the clock as its singleton, a manual clock, a fresh user data
// folder and the log captured. The role is the test's to set.
class Relogio : public ::testing::Test {
protected:
    Relogio() {
        os.user_data = pasta.path();
        tree.set_os(os);
        regras = std::make_shared<WorldRules>();
        relogio = tree.add_singleton(std::make_unique<TimeOfDay>());
        relogio->set_regras(regras);
        relogio->hora_mudou.connect([this](double h) { horas.push_back(h); });
        relogio->fase_mudou.connect([this](Fase f) { fases.push_back(f); });
        // Explicit, because the role is process-wide and the tests for clients and servers change
        // it.
        Papel::definir(Papel::Qual::SOZINHO);
    }
    ~Relogio() override { Papel::definir(Papel::Qual::SOZINHO); }

    // `segundos` of real time in frames of a quarter second.
    void correr(double segundos) {
        // Rounded to whole frames, so durations should be multiples of 0.25: 80.0 gives 320
        // frames, while 0.1 would give lround(0.4) = 0 and run nothing.
        const int quadros = static_cast<int>(std::lround(segundos * 4));
        for (int i = 0; i < quadros; ++i) {
            // The clock moves before the step, so the frame finds a quarter second already gone
            // by. Stepping alone would leave the manual clock where it was.
            os.manual_clock.advance_us(250'000);
            tree.step(0.25);
        }
    }
    void escrever_relogio(const std::string& texto) {
        ASSERT_TRUE(engine::files::write(pasta / TimeOfDay::ARQUIVO, texto));
    }

    // Declared before the OS and the tree, so destroyed after them: the tree and its clock go
    // while the folder and the OS still exist.
    engine::testing::TempFolder pasta;
    engine::FakeOs os;
    engine::SceneTree tree;
    std::shared_ptr<WorldRules> regras;
    // Owned by the tree, which took the unique_ptr; this is a plain view of it.
    TimeOfDay* relogio = nullptr;
    std::vector<double> horas;
    std::vector<Fase> fases;
    engine::testing::LogCapture log;
};

TEST_F(Relogio, setting_the_hour_wraps_and_announces_the_phase_once) {
    struct Caso {
        const char* nome;
        double antes;
        double valor;
        double esperado;
        bool muda_a_fase;
    };
    // The hour must land in [0, 24): 25.5 - 24 = 1.5 and -1 + 24 = 23. The tiny negative is the
    // trap: -1e-17 + 24 rounds to exactly 24.0 in a double, which is out of range, so 0.0 is
    // expected. The two midnight cases start at 23.0, already night, and so announce no phase.
    const Caso casos[] = {
        {"passa de 24", 8.0, 25.5, 1.5, true},
        {"negativo", 8.0, -1.0, 23.0, true},
        {"mesma fase", 8.0, 12.0, 12.0, false},
        {"nascer", 5.0, 6.0, 6.0, true},
        {"entardecer", 16.0, 17.0, 17.0, true},
        {"anoitecer", 19.0, 20.0, 20.0, true},
        {"24 vira meia-noite", 23.0, 24.0, 0.0, false},
        {"quase zero negativo", 23.0, -1e-17, 0.0, false},
        {"dias inteiros", 8.0, 24.0 * 1000 + 9.0, 9.0, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ASSERT_TRUE(relogio->definir_hora(c.antes));
        // Moving to the starting hour sends signals of its own; dropping them leaves the counts
        // below to the second call.
        horas.clear();
        fases.clear();
        EXPECT_TRUE(relogio->definir_hora(c.valor));
        EXPECT_NEAR(relogio->hora(), c.esperado, 1e-9);
        EXPECT_GE(relogio->hora(), 0.0);
        EXPECT_LT(relogio->hora(), 24.0);
        EXPECT_EQ(horas.size(), 1u);
        EXPECT_EQ(fases.size(), c.muda_a_fase ? 1u : 0u);
        EXPECT_EQ(relogio->fase(), TimeOfDay::fase_de(c.esperado));
    }
}

TEST_F(Relogio, an_hour_that_is_not_a_finite_number_is_refused_everywhere) {
    // As a client, because sincronizar also refuses when playing alone. Here the refusal can come
    // from the value and not from the role.
    Papel::definir(Papel::Qual::CLIENTE);
    for (double ruim : {NAN_, INF, -INF}) {
        SCOPED_TRACE(ruim);
        horas.clear();
        EXPECT_FALSE(relogio->definir_hora(ruim));
        EXPECT_FALSE(relogio->sincronizar(ruim));
        engine::Variant registro = engine::Variant::object();
        registro["hora"] = ruim;
        EXPECT_FALSE(relogio->from_save(registro));
        // Exact on purpose: 8.0 is the starting hour, and a stored NaN would fail this too, since
        // it equals nothing.
        EXPECT_EQ(relogio->hora(), 8.0);
        EXPECT_TRUE(horas.empty());
    }
    // From outside the hour must already be in range.
    for (double fora : {24.0, 25.5, -0.5}) {
        SCOPED_TRACE(fora);
        // Stricter than definir_hora, which wraps 24.0 to 0.0 and 25.5 to 1.5.
        EXPECT_FALSE(relogio->sincronizar(fora));
        EXPECT_EQ(relogio->hora(), 8.0);
    }
    // A record without the hour, or with the hour as text, is refused even when the text would
    // read as a number.
    EXPECT_FALSE(relogio->from_save(engine::Variant::object()));
    EXPECT_FALSE(relogio->from_save(engine::parse_json(R"({"hora": "8"})").value()));
}

TEST(TimeOfDayPhases, phases_and_labels_by_hour) {
    struct Caso {
        double hora;
        Fase fase;
        const char* rotulo;
    };
    // Phases begin on their first hour: 6.0 is already morning, 17.0 afternoon and 20.0 night.
    // Night spans midnight, so it appears at both ends of the table.
    const Caso casos[] = {
        {0.0, Fase::NOITE, "Noite"},  {5.99, Fase::NOITE, "Noite"},  {6.0, Fase::MANHA, "Manha"},
        {16.99, Fase::MANHA, "Manha"}, {17.0, Fase::TARDE, "Tarde"}, {19.99, Fase::TARDE, "Tarde"},
        {20.0, Fase::NOITE, "Noite"},  {23.99, Fase::NOITE, "Noite"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.hora);
        EXPECT_EQ(TimeOfDay::fase_de(c.hora), c.fase);
        EXPECT_STREQ(TimeOfDay::rotulo(c.fase), c.rotulo);
    }
    EXPECT_EQ(TimeOfDay().fase(), Fase::MANHA);
}

TEST(TimeOfDaySky, colour_at_the_table_edges_and_between) {
    struct Caso {
        double hora;
        float r, g, b;
    };
    // The colours blend linearly between table hours. 3.0 lies halfway from midnight to 6:00, so
    // red is (0.24 + 0.62) / 2 = 0.43; 18.5 is halfway from 17:00 to 20:00, (1.0 + 0.52) / 2 =
    // 0.76. From 22:00 to midnight the colour stays the same, as 23.5 shows.
    const Caso casos[] = {
        {0.0, 0.24f, 0.28f, 0.46f},  {3.0, 0.43f, 0.43f, 0.54f},  {6.0, 0.62f, 0.58f, 0.62f},
        {7.0, 0.81f, 0.79f, 0.81f},  {8.0, 1.0f, 1.0f, 1.0f},     {12.5, 1.0f, 0.96f, 0.9f},
        {17.0, 1.0f, 0.92f, 0.8f},   {18.5, 0.76f, 0.68f, 0.66f}, {20.0, 0.52f, 0.44f, 0.52f},
        {21.0, 0.38f, 0.36f, 0.49f}, {22.0, 0.24f, 0.28f, 0.46f}, {23.5, 0.24f, 0.28f, 0.46f},
        {30.0, 0.62f, 0.58f, 0.62f},  // wrapped to 6:00
    };
    const TimeOfDay relogio;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.hora);
        const engine::Color cor = relogio.cor_do_ceu(c.hora);
        EXPECT_NEAR(cor.r, c.r, 1e-4);
        EXPECT_NEAR(cor.g, c.g, 1e-4);
        EXPECT_NEAR(cor.b, c.b, 1e-4);
        EXPECT_EQ(cor.a, 1.0f);
    }
    // Just before a table hour the blend already reaches its colour.
    EXPECT_NEAR(relogio.cor_do_ceu(7.9999).r, 1.0f, 1e-3);
    EXPECT_NEAR(relogio.cor_do_ceu(21.9999).r, 0.24f, 1e-3);
    // Negative, omitted or not a number: the current hour (8:00, white).
    for (double h : {-1.0, NAN_}) {
        EXPECT_EQ(relogio.cor_do_ceu(h), (engine::Color{1, 1, 1, 1}));
    }
    EXPECT_EQ(relogio.cor_do_ceu(), (engine::Color{1, 1, 1, 1}));
}

TEST_F(Relogio, the_solo_clock_runs_on_real_time_and_stops_with_the_pause) {
    correr(0.25);  // the first frame measures nothing
    correr(80.0);  // 80 s × 24 × 0.25 / 480 = one hour
    EXPECT_NEAR(relogio->hora(), 9.0, 1e-9);
    EXPECT_FALSE(horas.empty());

    tree.set_pause(true);
    // The manual clock still advances during these frames, so the hour stands still because of the
    // pause and not for lack of time.
    correr(100.0);
    EXPECT_NEAR(relogio->hora(), 9.0, 1e-9);
    tree.set_pause(false);
    // The frame after the pause measures nothing: the world did not live through it.
    correr(0.25);
    EXPECT_NEAR(relogio->hora(), 9.0, 1e-9);
    // 8 s × 24 × 0.25 / 480 = 0.1 hour.
    correr(8.0);
    EXPECT_NEAR(relogio->hora(), 9.1, 1e-9);

    relogio->correndo = false;
    correr(40.0);
    EXPECT_NEAR(relogio->hora(), 9.1, 1e-9);
    relogio->correndo = true;
    // A day of zero length stops the clock; the hour must not become infinite or NaN through the
    // division.
    relogio->duracao_do_dia = 0.0;
    correr(40.0);
    EXPECT_NEAR(relogio->hora(), 9.1, 1e-9);

    // The solo clock never writes the clock file.
    relogio->duracao_do_dia = 480.0;
    // Twice the server's fifteen-second save interval, so a save that ignored the role would have
    // left a file.
    correr(30.0);
    EXPECT_FALSE(engine::files::exists(pasta / TimeOfDay::ARQUIVO));
}

TEST_F(Relogio, a_client_follows_the_server_only) {
    Papel::definir(Papel::Qual::CLIENTE);
    correr(80.0);
    EXPECT_EQ(relogio->hora(), 8.0);
    // Stopping the local clock does not block the server's hour, which is still taken below.
    relogio->correndo = false;
    EXPECT_TRUE(relogio->sincronizar(21.5));
    EXPECT_EQ(relogio->hora(), 21.5);
    // From 8:00 straight to 21:30 announces the phase of arrival alone, with no stop at the
    // afternoon in between.
    EXPECT_EQ(fases, std::vector<Fase>{Fase::NOITE});
    EXPECT_FALSE(relogio->save_clock());

    Papel::definir(Papel::Qual::SOZINHO);
    EXPECT_FALSE(relogio->sincronizar(3.0));
    EXPECT_EQ(relogio->hora(), 21.5);
}

TEST_F(Relogio, the_server_reads_its_clock_file_on_its_first_frame) {
    struct Caso {
        const char* nome;
        const char* arquivo;  // null: no file
        double hora;
        bool correndo;
        double escala;
        const char* aviso;  // in the log, or null
    };
    // A bad value costs its own key and no more: with hora=10.0 and scale=nan the hour is 10.0 and
    // the scale stays at 0.25, with a warning naming the key. A finite scale outside 0.01 to 20 is
    // clamped without a warning, 50 to 20 and 0 to 0.01. An unclosed section header spoils the
    // whole file, so its hora=3.0 is not used.
    const Caso casos[] = {
        {"sem arquivo", nullptr, 8.0, true, 0.25, nullptr},
        {"tudo lido", "[world]\nhora=21.5\nrunning=false\nscale=2.0\n", 21.5, false, 2.0, nullptr},
        {"hora inteira", "[world]\nhora=9\n", 9.0, true, 0.25, nullptr},
        {"escala acima do teto", "[world]\nscale=50.0\n", 8.0, true, 20.0, nullptr},
        {"escala zero", "[world]\nscale=0\n", 8.0, true, 0.01, nullptr},
        {"hora nan", "[world]\nhora=nan\nscale=1.0\n", 8.0, true, 1.0, "\"hora\""},
        {"hora infinita", "[world]\nhora=inf\n", 8.0, true, 0.25, "\"hora\""},
        {"hora fora", "[world]\nhora=30.0\n", 8.0, true, 0.25, "\"hora\""},
        {"hora texto", "[world]\nhora=\"oito\"\n", 8.0, true, 0.25, "\"hora\""},
        {"escala nan", "[world]\nhora=10.0\nscale=nan\n", 10.0, true, 0.25, "\"scale\""},
        {"escala infinita", "[world]\nscale=inf\n", 8.0, true, 0.25, "\"scale\""},
        {"running texto", "[world]\nrunning=\"sim\"\n", 8.0, true, 0.25, "\"running\""},
        {"arquivo estragado", "[world\nhora=3.0\n", 8.0, true, 0.25, "world_time.cfg"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The previous case ends by writing hora=3.0, which would otherwise leak into this one.
        engine::files::remove(pasta / TimeOfDay::ARQUIVO);
        if (c.arquivo) {
            escrever_relogio(c.arquivo);
        }
        Papel::definir(Papel::Qual::SERVIDOR);
        // A new tree and clock for each case, since a clock reads its file once.
        engine::SceneTree servidor;
        servidor.set_os(os);
        auto regras_do_servidor = std::make_shared<WorldRules>();
        TimeOfDay* r = servidor.add_singleton(std::make_unique<TimeOfDay>());
        r->set_regras(regras_do_servidor);
        log.lines.clear();
        servidor.step(0.25);  // the first frame measures no time
        EXPECT_DOUBLE_EQ(r->hora(), c.hora);
        EXPECT_EQ(r->correndo, c.correndo);
        EXPECT_DOUBLE_EQ(regras_do_servidor->world_time_scale, c.escala);
        if (c.aviso) {
            EXPECT_TRUE(log.said({c.aviso}));
        } else {
            // The streamed part runs only when the check fails, so front() is not reached on an
            // empty log.
            EXPECT_TRUE(log.lines.empty()) << log.lines.front();
        }
        // Read once: a later change of the file is not read back.
        escrever_relogio("[world]\nhora=3.0\n");
        os.manual_clock.advance_us(250'000);
        servidor.step(0.25);
        // A running clock has moved on a little by now, so the check just rules out the hour in
        // the rewritten file.
        EXPECT_NE(r->hora(), 3.0);
    }
}

TEST_F(Relogio, the_server_saves_every_fifteen_seconds_and_reads_it_back) {
    Papel::definir(Papel::Qual::SERVIDOR);
    regras->base_day_seconds = 240.0;  // networked day length: twice the speed of the solo default
    correr(15.0);  // 14.75 s measured: the first frame measures nothing
    EXPECT_FALSE(engine::files::exists(pasta / TimeOfDay::ARQUIVO));
    // One more frame brings the measured time to 15.0 s, and the save falls due.
    correr(0.25);
    ASSERT_TRUE(engine::files::exists(pasta / TimeOfDay::ARQUIVO));
    engine::ConfigFile cfg;
    ASSERT_TRUE(cfg.load(pasta / TimeOfDay::ARQUIVO));
    // A missing or non-numeric hour becomes -1 and fails the comparison below, which expects 8 +
    // 0.375 = 8.375.
    const double salva = engine::as_real(cfg.get_value("world", "hora")).value_or(-1);
    EXPECT_NEAR(salva, 8.0 + 15.0 * 24 * 0.25 / 240.0, 1e-9);
    EXPECT_EQ(cfg.get_value("world", "running"), true);
    EXPECT_EQ(cfg.get_value("world", "scale"), 0.25);

    relogio->definir_hora(19.25);
    relogio->correndo = false;
    regras->world_time_scale = 3.0;
    // Asked for directly, the save does not wait for the fifteen seconds.
    ASSERT_TRUE(relogio->save_clock());
    // Plays the restarted server: its own tree, clock and rules over the same user data folder.
    engine::SceneTree outro;
    outro.set_os(os);
    auto regras_novas = std::make_shared<WorldRules>();
    TimeOfDay* lido = outro.add_singleton(std::make_unique<TimeOfDay>());
    lido->set_regras(regras_novas);
    outro.step(0.25);
    // Exact, because the first frame measures no time and the restored clock is stopped.
    EXPECT_EQ(lido->hora(), 19.25);
    EXPECT_FALSE(lido->correndo);
    EXPECT_EQ(regras_novas->world_time_scale, 3.0);
}

TEST_F(Relogio, a_failed_save_warns_and_the_clock_keeps_going) {
    // The user data folder cannot be made under a plain file.
    ASSERT_TRUE(engine::files::write(pasta / "arquivo", "x"));
    // Changed after set_os: the tree works with this same OS object, so the new folder takes
    // effect at the save.
    os.user_data = pasta / "arquivo" / "quorim";
    Papel::definir(Papel::Qual::SERVIDOR);
    // 15.25 s measured, enough for one save to fall due and fail.
    correr(15.5);
    EXPECT_TRUE(log.said({TimeOfDay::AVISO_SALVAR}));
    const double depois_da_falha = relogio->hora();
    correr(1.0);
    EXPECT_GT(relogio->hora(), depois_da_falha);
}

TEST_F(Relogio, the_solo_save_part_holds_the_hour) {
    relogio->definir_hora(13.5);
    EXPECT_EQ(relogio->to_save(), engine::parse_json(R"({"hora": 13.5})").value());
    // A whole number in the JSON is accepted as an hour.
    EXPECT_TRUE(relogio->from_save(engine::parse_json(R"({"hora": 2})").value()));
    EXPECT_EQ(relogio->hora(), 2.0);
}

}  // namespace
