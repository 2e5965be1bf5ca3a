#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "engine/core/color.hpp"
#include "engine/core/node.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/variant.hpp"
#include "src/core/salvavel.hpp"

class WorldRules;

// The world's one clock: an hour of the day in [0, 24) that runs faster than
// real time, in three phases. The authority advances it every frame from the
// platform's monotonic clock (so it stops with the tree's pause and never
// catches up afterwards); a client's hour moves only by `sincronizar`. The
// dedicated server reads "world_time.cfg" on its first frame and writes it
// every 15 s. An hour that is not a finite number is refused wherever it
// comes from, so the clock never sticks on NaN.
class TimeOfDay final : public engine::Node, public Salvavel {
public:
    static constexpr const char* NOME = "TimeOfDay";
    static constexpr const char* ARQUIVO = "world_time.cfg";
    static constexpr const char* SECAO = "world";
    static constexpr const char* AVISO_SALVAR = "Não foi possível salvar horário do mundo.";

    enum class Fase { MANHA = 0, TARDE = 1, NOITE = 2 };

    static constexpr double NASCER = 6.0;
    static constexpr double ENTARDECER = 17.0;
    static constexpr double ANOITECER = 20.0;
    static constexpr double HORAS_DO_DIA = 24.0;
    static constexpr double HORA_INICIAL = 8.0;
    static constexpr double INTERVALO_DE_SALVAR = 15.0;  // real seconds between clock saves on the server
    // The speed a clock file may ask for; outside it a day would pass in
    // seconds or last for months.
    static constexpr double ESCALA_MINIMA = 0.01;
    static constexpr double ESCALA_MAXIMA = 20.0;

    TimeOfDay();

    static TimeOfDay* de(const engine::Node& node);

    // Any finite real, wrapped into [0, 24); false (nothing changed, nothing
    // emitted) for NaN or an infinity. Emits `hora_mudou` always and
    // `fase_mudou` when the phase changes. No role test.
    bool definir_hora(double valor);
    // A client takes the server's hour, even while its own clock is stopped;
    // the authority ignores it. An hour outside [0, 24) or not finite comes
    // from a faulty or hostile sender and is refused. True when taken.
    bool sincronizar(double valor);
    // Writes the clock file; only the authority writes it (false elsewhere).
    bool save_clock();

    double hora() const { return _hora; }
    Fase fase() const { return _fase; }
    static Fase fase_de(double h);
    // The phase's Portuguese source label, which the interface translates.
    static const char* rotulo(Fase f);
    // The sky colour of hour `h` wrapped into [0, 24); of the current hour
    // when `h` is negative, omitted or not a number.
    engine::Color cor_do_ceu(double h = -1.0) const;
    // Whether `h` is an hour as the clock keeps it: finite and in [0, 24).
    static bool hora_valida(double h);

    // The "mundo" part of the solo save.
    engine::Variant to_save() const override;
    // Takes {"hora"} when it holds a valid hour. A solo game never calls it:
    // every solo game starts at 8:00.
    bool from_save(const engine::Variant& registro) override;

    // The shared world rules (speed and networked day length); the tree's
    // "data/world/rules" unless set.
    void set_regras(std::shared_ptr<const WorldRules> regras) { _regras = std::move(regras); }
    const WorldRules& regras();

    engine::Signal<double> hora_mudou;
    engine::Signal<Fase> fase_mudou;

    bool correndo = true;
    double duracao_do_dia = 480.0;  // the solo clock's day length, in real seconds at speed 1

private:
    void _process(double delta) override;
    // Real seconds since the last frame this clock ran; 0 on its first frame
    // and on the first frame after a pause.
    double _segundos_do_quadro();
    void _carregar_relogio();
    std::filesystem::path _caminho() const;

    double _hora = HORA_INICIAL;
    Fase _fase = fase_de(HORA_INICIAL);
    std::shared_ptr<const WorldRules> _regras;
    double _para_salvar = INTERVALO_DE_SALVAR;
    bool _servidor_carregou = false;
    std::optional<int64_t> _ultimo_us;
    uint64_t _ultimo_quadro = 0;
};
