/*
 * Each processed frame converts elapsed monotonic time into world hours and passes the sum to
 * `definir_hora`, the only function that changes `_hora` and emits the two signals. Server
 * messages, the clock file and save records go through it too, after a stricter range test of
 * their own. The speed lives in the shared rules object, which the clock file can overwrite. Sky
 * colour and phase are derived from the hour on demand or when it changes.
 */
#include "src/time_of_day/time_of_day.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/os/config_file.hpp"
#include "engine/os/files.hpp"
#include "engine/os/os.hpp"
#include "src/core/definitions.hpp"
#include "src/core/papel.hpp"
#include "src/core/world_rules.hpp"

namespace {

struct CorDaHora {
    double hora;
    engine::Color cor;
};

// The sky by hour, ascending; between two entries the colour blends
// linearly, and from the last entry it wraps round to the first.
constexpr CorDaHora CORES[] = {
    {0.0, {0.24f, 0.28f, 0.46f, 1.0f}},  {6.0, {0.62f, 0.58f, 0.62f, 1.0f}}, {8.0, {1.0f, 1.0f, 1.0f, 1.0f}},
    {17.0, {1.0f, 0.92f, 0.8f, 1.0f}},  {20.0, {0.52f, 0.44f, 0.52f, 1.0f}}, {22.0, {0.24f, 0.28f, 0.46f, 1.0f}},
};

constexpr double MICROSSEGUNDOS = 1'000'000.0;

// `fmod` keeps the sign of its input, hence the added day: 49.5 gives 1.5, and -1 gives 23. The
// value must be finite, since NaN would pass through both comparisons unchanged.
double embrulhar(double valor) {
    double h = std::fmod(valor, TimeOfDay::HORAS_DO_DIA);
    if (h < 0.0) {
        h += TimeOfDay::HORAS_DO_DIA;
    }
    // A tiny negative value wraps to exactly 24.0 in floating point.
    return h >= TimeOfDay::HORAS_DO_DIA ? 0.0 : h;
}

}  // namespace

TimeOfDay::TimeOfDay() : engine::Node(NOME) {
    // A singleton keeps running through a pause unless told otherwise; the
    // world's hour must not.
    set_process_mode(ProcessMode::PAUSABLE);
}

TimeOfDay* TimeOfDay::de(const engine::Node& node) {
    engine::SceneTree* tree = node.get_tree();
    return tree ? tree->get_singleton_as<TimeOfDay>(NOME) : nullptr;
}

bool TimeOfDay::hora_valida(double h) {
    return std::isfinite(h) && h >= 0.0 && h < HORAS_DO_DIA;
}

bool TimeOfDay::definir_hora(double valor) {
    if (!std::isfinite(valor)) {
        engine::Log::warning("TimeOfDay: hora recusada (nao e um numero finito).");
        return false;
    }
    _hora = embrulhar(valor);
    // The hour is already stored when listeners run, but `fase()` still answers with the old phase
    // until the next signal. A jump from 7 to 21 emits one phase change, straight to NOITE.
    hora_mudou.emit(_hora);
    const Fase nova = fase_de(_hora);
    if (nova != _fase) {
        _fase = nova;
        fase_mudou.emit(nova);
    }
    return true;
}

bool TimeOfDay::sincronizar(double valor) {
    if (Papel::manda()) {
        return false;
    }
    // Tested before `definir_hora`, which would wrap 25 to 1 and accept it.
    if (!hora_valida(valor)) {
        engine::Log::warning("TimeOfDay: hora do servidor recusada: " + std::to_string(valor));
        return false;
    }
    return definir_hora(valor);
}

TimeOfDay::Fase TimeOfDay::fase_de(double h) {
    // Each phase includes its starting hour: 6.0 is already MANHA, 17.0 TARDE and 20.0 NOITE.
    if (h < NASCER || h >= ANOITECER) {
        return Fase::NOITE;
    }
    return h < ENTARDECER ? Fase::MANHA : Fase::TARDE;
}

const char* TimeOfDay::rotulo(Fase f) {
    switch (f) {
    case Fase::MANHA:
        return "Manha";
    case Fase::TARDE:
        return "Tarde";
    case Fase::NOITE:
        break;
    }
    return "Noite";
}

engine::Color TimeOfDay::cor_do_ceu(double h) const {
    const double q = (std::isnan(h) || h < 0.0) ? _hora : embrulhar(h);
    constexpr std::size_t N = std::size(CORES);
    // B: the last entry at or before q (the last of all when none is);
    // A: the first entry after q (the first of all when none is).
    std::size_t b = N - 1;
    std::size_t a = 0;
    // Neither loop breaks early: the table ascends, so the last match going up is the nearest
    // entry behind q, and the last match going down is the nearest one ahead.
    for (std::size_t i = 0; i < N; ++i) {
        if (CORES[i].hora <= q) {
            b = i;
        }
    }
    for (std::size_t i = N; i-- > 0;) {
        if (CORES[i].hora > q) {
            a = i;
        }
    }
    const double hb = CORES[b].hora;
    // Past the last entry the target moves into the next day. For q = 23, hb is 22 and the first
    // entry's 0 becomes 24, so t = (23 - 22) / (24 - 22) = 0.5.
    const double ea = CORES[a].hora > hb ? CORES[a].hora : CORES[a].hora + HORAS_DO_DIA;
    const double p = q < hb ? q + HORAS_DO_DIA : q;
    const double t = ea <= hb ? 0.0 : std::clamp((p - hb) / (ea - hb), 0.0, 1.0);
    engine::Color cor = CORES[b].cor.lerp(CORES[a].cor, t);
    cor.a = 1.0f;
    return cor;
}

engine::Variant TimeOfDay::to_save() const {
    engine::Variant r = engine::Variant::object();
    r["hora"] = _hora;
    return r;
}

bool TimeOfDay::from_save(const engine::Variant& registro) {
    const engine::Variant* hora = engine::field(registro, "hora");
    const std::optional<double> h = hora ? engine::as_real(*hora) : std::nullopt;
    if (!h || !hora_valida(*h)) {
        return false;
    }
    return definir_hora(*h);
}

// Resolved once and kept, including the default rules used when there is no tree. Setting a null
// pointer through `set_regras` makes the next call look them up again.
const WorldRules& TimeOfDay::regras() {
    if (!_regras) {
        if (engine::SceneTree* tree = get_tree()) {
            _regras = Definitions::of(*tree).world_rules();
        } else {
            _regras = std::make_shared<const WorldRules>();
        }
    }
    return *_regras;
}

// An empty path means there is nowhere to keep the clock; both loading and saving then stop
// without a warning.
std::filesystem::path TimeOfDay::_caminho() const {
    engine::SceneTree* tree = get_tree();
    const std::filesystem::path pasta = tree ? tree->os().user_data_dir() : std::filesystem::path();
    return pasta.empty() ? std::filesystem::path() : pasta / ARQUIVO;
}

bool TimeOfDay::save_clock() {
    if (!Papel::manda()) {
        return false;
    }
    const std::filesystem::path caminho = _caminho();
    if (caminho.empty()) {
        return false;
    }
    engine::ConfigFile cfg;
    cfg.set_value(SECAO, "hora", _hora);
    cfg.set_value(SECAO, "running", correndo);
    cfg.set_value(SECAO, "scale", regras().world_time_scale);
    std::string erro;
    if (!cfg.save(caminho, &erro)) {
        engine::Log::warning("TimeOfDay: " + caminho.string() + ": " + erro);
        return false;
    }
    return true;
}

void TimeOfDay::_carregar_relogio() {
    const std::filesystem::path caminho = _caminho();
    if (caminho.empty() || !engine::files::exists(caminho)) {
        return;
    }
    engine::ConfigFile cfg;
    std::string erro;
    if (!cfg.load(caminho, &erro)) {
        engine::Log::warning("TimeOfDay: " + caminho.string() + ": " + erro);
        return;
    }
    const std::string onde = "TimeOfDay: " + caminho.string() + ": ";
    // Each key is taken on its own: a bad one is reported and keeps the
    // clock's current value, the others still apply.
    const engine::Variant hora = cfg.get_value(SECAO, "hora", HORA_INICIAL);
    const std::optional<double> h = engine::as_real(hora);
    // A stored 24 is refused here rather than wrapped to 0.
    if (h && hora_valida(*h)) {
        definir_hora(*h);
    } else {
        engine::Log::warning(onde + "\"hora\" is not an hour from 0 to 24; keeping " + std::to_string(_hora));
    }
    const engine::Variant rodando = cfg.get_value(SECAO, "running", true);
    if (rodando.is_boolean()) {
        correndo = rodando.get<bool>();
    } else {
        engine::Log::warning(onde + "\"running\" is not true or false");
    }
    const WorldRules& r = regras();
    const std::optional<double> escala = engine::as_real(cfg.get_value(SECAO, "scale", r.world_time_scale));
    if (escala && std::isfinite(*escala)) {
        // This changes the shared rules, so every holder of the same object sees the new speed. A
        // stored 50 becomes 20, and 0 becomes 0.01; stopping the clock is the job of `running`.
        r.world_time_scale = std::clamp(*escala, ESCALA_MINIMA, ESCALA_MAXIMA);
    } else {
        engine::Log::warning(onde + "\"scale\" is not a finite number");
    }
}

// Needs a tree, and must run only once per frame because it moves the reference time and frame
// number that the next call compares against.
double TimeOfDay::_segundos_do_quadro() {
    engine::SceneTree* tree = get_tree();
    const int64_t agora = tree->os().clock().monotonic_us();
    const uint64_t quadro = tree->get_frame_count();
    // After frames without this callback (a pause) the gap is not time the
    // world lived through.
    const bool seguido = _ultimo_us && quadro == _ultimo_quadro + 1;
    const int64_t passados = seguido ? std::max<int64_t>(0, agora - *_ultimo_us) : 0;
    _ultimo_us = agora;
    _ultimo_quadro = quadro;
    return static_cast<double>(passados) / MICROSSEGUNDOS;
}

void TimeOfDay::_process(double) {
    // Measured before any return, so time spent as a client or with the clock stopped is consumed
    // here and never added later.
    const double segundos = _segundos_do_quadro();
    if (!Papel::manda()) {
        return;
    }
    const bool servidor = Papel::atual() == Papel::Qual::SERVIDOR;
    if (servidor && !_servidor_carregou) {
        // Set before loading, so an unreadable file is tried once and not again on every frame.
        _servidor_carregou = true;
        _carregar_relogio();
    }
    const double dia = servidor ? regras().base_day_seconds : duracao_do_dia;
    // Written as a negated comparison so that a NaN day length also stops here, before the
    // division. A stopped server clock skips the periodic save below as well.
    if (!correndo || !(dia > 0.0)) {
        return;
    }
    // With a 480-second day at speed 1, a frame of 0.5 s adds 0.5 * 24 / 480 = 0.025 hours.
    // Passing midnight needs no case here, as `definir_hora` wraps the sum.
    definir_hora(_hora + segundos * HORAS_DO_DIA * regras().world_time_scale / dia);
    if (!servidor) {
        return;
    }
    // Counts real seconds, so the world's speed does not alter how often the file is written.
    _para_salvar -= segundos;
    if (_para_salvar <= 0.0) {
        // Rearmed before the attempt, so a failed save waits a full interval before the next try.
        _para_salvar = INTERVALO_DE_SALVAR;
        if (!save_clock()) {
            engine::Log::warning(AVISO_SALVAR);
        }
    }
}
