#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/weak_ref.hpp"
#include "engine/render/node2d.hpp"

namespace engine {
class Label2D;
}  // namespace engine
class Player;

// A short-lived line of speech over a character, drawn above the world and
// unlit, following the body's gliding position. It lives as the body's
// child named `NOME`, one at most per body, and frees itself when its time
// runs out (or with the body). The text is shown as spoken, never translated.
class FalaPersonagem final : public engine::Node2D {
public:
    static constexpr const char* NOME = "FalaPersonagem";
    static constexpr double LARGURA = 240.0;
    static constexpr double ALTURA = 68.0;
    static constexpr double ACIMA = 57.0;  // from the body's position to the box's bottom edge
    static constexpr int FONTE = 12;
    static constexpr int CONTORNO = 4;
    static constexpr int ORDEM = 100;  // with the name plates, above the bodies

    FalaPersonagem();

    // Shows `texto` over `corpo`, replacing its bubble if it has one. The
    // caller keeps nothing: the bubble removes itself.
    static void mostrar(Player& corpo, const std::string& texto);
    // Seconds a line of `caracteres` code points stays.
    static double vida_de(std::size_t caracteres);

    double vida() const { return _vida; }
    const std::string& texto() const { return _texto; }
    // The wrapped lines, top first.
    std::vector<std::string> linhas() const;

private:
    void _process(double delta) override;
    void _definir(const std::string& texto);
    void _seguir();

    std::string _texto;
    double _vida = 0.0;
    std::vector<engine::Label2D*> _rotulos;
};
