/*
 * Synthesises the sound effects and the music and writes them as WAV files. Each sound starts as a
 * silent buffer of doubles; tom and chiado add tones and noise into it, overlapping freely, and
 * wav clamps the sum and turns it into 16-bit samples. trilha builds the music from the same two
 * pieces, with its notes given in semitones.
 */
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/wav.hpp"
#include "tools/artgen/artgen.hpp"

namespace artgen {

namespace {

constexpr int RATE = 22050;
constexpr double PI = 3.14159265358979;

using Amostras = std::vector<double>;

// The length is cut down to whole samples: 0.5 s gives 11025.
Amostras vazio(double segundos) {
    return Amostras(static_cast<std::size_t>(segundos * RATE), 0.0);
}

// Adds a tone that slides from f0 to f1 Hz under an attack-decay envelope.
void tom(Amostras& a, double inicio, double dur, double f0, double f1, double vol, int forma = 0) {
    double fase = 0.0;
    const auto i0 = static_cast<std::size_t>(inicio * RATE);
    const auto n = static_cast<std::size_t>(dur * RATE);
    // A tone that runs past the buffer is cut off there; the buffer does not grow.
    for (std::size_t i = 0; i < n && i0 + i < a.size(); ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(n);
        // The phase is summed sample by sample, because multiplying the current frequency by the
        // elapsed time would give a slide the wrong pitch.
        fase += 2 * PI * (f0 + (f1 - f0) * t) / RATE;
        // The attack ends at t = 1/40, which is 7.5 ms into a 0.3 s tone, and the decay then takes
        // the level down towards 0, so the tone has no hard edge at either end.
        const double env = std::min(1.0, t * 40) * std::pow(1 - t, 1.5);
        double v = std::sin(fase);
        if (forma == 1) {
            v = v > 0 ? 0.6 : -0.6;  // square
        } else if (forma == 2) {
            // Runs between -1 and 1 once per turn: a quarter turn gives 0.5, three quarters give
            // -0.5.
            v = 2.0 * (fase / (2 * PI) - std::floor(fase / (2 * PI) + 0.5));  // saw
        }
        a[i0 + i] += v * vol * env;
    }
}

void chiado(Amostras& a, double inicio, double dur, double vol, double brilho, uint32_t seed) {
    const auto i0 = static_cast<std::size_t>(inicio * RATE);
    const auto n = static_cast<std::size_t>(dur * RATE);
    double anterior = 0.0;
    for (std::size_t i = 0; i < n && i0 + i < a.size(); ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(n);
        const double r = ruido(static_cast<int>(i), 0, seed) * 2 - 1;
        anterior += (r - anterior) * brilho;  // a one-pole filter: lower brilho, duller noise
        a[i0 + i] += anterior * vol * std::pow(1 - t, 2);
    }
}

std::string wav(const Amostras& a) {
    std::vector<int16_t> s(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Clamping comes before scaling, so a sum of 1.5 becomes 30000 and stays within 16 bits.
        s[i] = static_cast<int16_t>(std::lround(std::clamp(a[i], -1.0, 1.0) * 30000));
    }
    return engine::encode_wav(s, RATE);
}

// Equal-tempered pitch counted from 220 Hz: 0 is 220, 7 is about 330, 12 is 440.
double nota(int semitons) {
    return 220.0 * std::pow(2.0, semitons / 12.0);
}

// A short loop: a bass on the beat, a melody over a scale, a soft pad.
Amostras trilha(const std::vector<int>& melodia, const std::vector<int>& baixo, double bpm, int forma, uint32_t seed) {
    // At 112 beats a minute a beat is about 0.536 s, so 16 notes last about 8.6 s.
    const double batida = 60.0 / bpm;
    Amostras a = vazio(batida * static_cast<double>(melodia.size()));
    for (std::size_t i = 0; i < melodia.size(); ++i) {
        const double t = static_cast<double>(i) * batida;
        // Numbers of -100 or less are rests; the tunes below use -200. The bass still plays under
        // them.
        if (melodia[i] > -100) {
            tom(a, t, batida * 0.95, nota(melodia[i] + 12), nota(melodia[i] + 12), 0.18, forma);
        }
        // A bass line shorter than the melody repeats: 4 notes under 16 play four times. It must
        // hold at least one note.
        const int b = baixo[i % baixo.size()];
        tom(a, t, batida * 0.9, nota(b - 12), nota(b - 12), 0.22);
        // The third beat of each four: 2, 6, 10 and so on.
        if (i % 4 == 2) {
            chiado(a, t, 0.05, 0.08, 0.6, seed + static_cast<uint32_t>(i));
        }
    }
    return a;
}

}  // namespace

void gerar_sons(Saida& saida) {
    const std::string sfx = "assets/audio/sfx/";
    const auto efeito = [&](const char* nome, double dur, const std::function<void(Amostras&)>& f) {
        Amostras a = vazio(dur);
        f(a);
        saida.file(sfx + nome + ".wav", wav(a));
    };
    efeito("golpe_fisico", 0.18, [](Amostras& a) { chiado(a, 0, 0.15, 0.8, 0.35, 1); tom(a, 0, 0.12, 180, 80, 0.5); });
    efeito("golpe_magico", 0.35, [](Amostras& a) { tom(a, 0, 0.3, 900, 300, 0.35); tom(a, 0.02, 0.3, 1350, 450, 0.2); chiado(a, 0, 0.2, 0.2, 0.8, 2); });
    efeito("dano", 0.25, [](Amostras& a) { tom(a, 0, 0.22, 300, 120, 0.5, 1); chiado(a, 0, 0.1, 0.4, 0.5, 3); });
    efeito("morte", 0.8, [](Amostras& a) { tom(a, 0, 0.75, 400, 60, 0.5, 2); chiado(a, 0.1, 0.5, 0.2, 0.2, 4); });
    efeito("moeda", 0.3, [](Amostras& a) { tom(a, 0, 0.12, 1800, 1800, 0.35); tom(a, 0.08, 0.2, 2400, 2400, 0.35); });
    efeito("pegar", 0.2, [](Amostras& a) { tom(a, 0, 0.18, 500, 900, 0.45); });
    efeito("beber", 0.5, [](Amostras& a) {
        for (int i = 0; i < 4; ++i) {
            tom(a, i * 0.11, 0.1, 300 + i * 40.0, 500 + i * 40.0, 0.35);
        }
    });
    efeito("subir_nivel", 0.9, [](Amostras& a) {
        const int notas[] = {0, 4, 7, 12};
        for (int i = 0; i < 4; ++i) {
            // Notes start 0.15 s apart but last 0.4 s, so they overlap; the last one ends at 0.85
            // s, inside the 0.9 s buffer.
            tom(a, i * 0.15, 0.4, nota(notas[i] + 12), nota(notas[i] + 12), 0.3, 1);
        }
    });
    efeito("clique", 0.06, [](Amostras& a) { tom(a, 0, 0.04, 1200, 900, 0.4, 1); });
    efeito("travessia", 0.7, [](Amostras& a) { tom(a, 0, 0.6, 200, 700, 0.3); chiado(a, 0, 0.6, 0.25, 0.1, 5); });
    efeito("passo", 0.1, [](Amostras& a) { chiado(a, 0, 0.08, 0.5, 0.15, 6); });
    efeito("fogo", 0.6, [](Amostras& a) { chiado(a, 0, 0.55, 0.6, 0.25, 7); tom(a, 0, 0.4, 120, 60, 0.3); });
    efeito("gelo", 0.5, [](Amostras& a) { tom(a, 0, 0.45, 2000, 2600, 0.2); tom(a, 0.05, 0.4, 3000, 2200, 0.15); chiado(a, 0, 0.3, 0.2, 0.9, 8); });
    efeito("cura", 0.7, [](Amostras& a) { tom(a, 0, 0.6, nota(12), nota(19), 0.3); tom(a, 0.1, 0.5, nota(16), nota(24), 0.2); });
    efeito("flecha", 0.25, [](Amostras& a) { chiado(a, 0, 0.2, 0.4, 0.7, 9); tom(a, 0, 0.2, 700, 400, 0.15); });

    const std::string musica = "assets/audio/musica/";
    saida.file(musica + "cidade.wav", wav(trilha({0, 4, 7, 4, 5, 9, 7, -200, 0, 4, 7, 12, 11, 7, 4, -200}, {0, 0, 5, 5, 7, 7, 0, 0}, 112, 0, 10)));
    saida.file(musica + "campo.wav", wav(trilha({7, 9, 12, 9, 7, 4, 2, -200, 4, 7, 9, 7, 4, 2, 0, -200}, {0, 5, 7, 0}, 96, 1, 20)));
    saida.file(musica + "ruinas.wav", wav(trilha({0, 3, 7, 8, 7, 3, 2, -200, 0, 3, 5, 3, 2, -1, 0, -200}, {0, 0, 8, 8, 5, 5, 7, 7}, 80, 2, 30)));
}

}  // namespace artgen
