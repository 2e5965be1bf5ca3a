#pragma once

#include <string>
#include <string_view>

#include "engine/core/color.hpp"
#include "engine/core/weak_ref.hpp"
#include "engine/render/label2d.hpp"
#include "engine/render/node2d.hpp"
#include "engine/render/sprite2d.hpp"
#include "engine/render/sprite_base.hpp"

namespace engine {
class TextMeasure;
}  // namespace engine

// The plate floating over a body: its name (a player's also its level and
// guild tag, in one centred line), an optional health bar and the PvP skull.
// It follows its owner (the parent) in world coordinates, whatever the
// parent's transform, above the world. Labels show names, so they are never
// translated. Its setters are called once it is in the tree.
class NamePlate final : public engine::Node2D {
public:
    static constexpr double FOLGA = 10.0;
    static constexpr double ALTURA_PADRAO = -44.0;
    static constexpr double BARRA_LARGURA = 38.0;
    static constexpr double BARRA_ALTURA = 4.0;
    static constexpr int ORDEM = 100;
    static constexpr int CONTORNO = 5;
    static constexpr double FOLGA_DA_TAG = 5.0;
    static constexpr double FOLGA_DO_NIVEL = 6.0;
    // One row of ground between the labels' outline and the bar's border,
    // so no name, however low its letters reach, covers the bar.
    static constexpr double FOLGA_DA_BARRA = 2.0;
    static constexpr engine::Color COR_DA_TAG = engine::Color::rgba8(0xf4, 0xd0, 0x6f);  // "f4d06f"

    explicit NamePlate(std::string_view name = "NamePlate");

    void definir(const std::string& texto);
    void definir_jogador(const std::string& nome, int64_t nivel, const std::string& guild_tag);
    void definir_vida(int64_t atual, int64_t maximo);
    void definir_skull(int kind);
    void estilo(engine::Color nova_cor, int novo_tamanho);
    void mostrar(bool ligado) { set_visible(ligado); }
    // The art the plate sits over (a monster's sprite): the plate's lowest
    // pixel then stays `FOLGA` above the top of the frame as drawn, whatever
    // its offset and scale. Without one the plate keeps the default height,
    // as a player's does.
    void medir_por(engine::SpriteBase* sprite);

    // The band colour of a health fraction.
    static engine::Color cor_da_vida(double fracao);

    double altura() const { return _altura; }
    // Below the origin (the labels' top): where the bar's box starts, and the
    // edge above which everything but the skull is drawn.
    double topo_da_barra() const;
    double fundo() const;
    double fracao_de_vida() const { return _fracao; }
    int skull_kind() const { return _skull_kind; }
    engine::Label2D* rotulo() const { return _rotulo.get(); }
    engine::Label2D* rotulo_do_nivel() const { return _level.get(); }
    engine::Label2D* rotulo_da_tag() const { return _tag.get(); }
    engine::Sprite2D* skull_sprite() const { return _skull.get(); }

    int tamanho = 11;
    engine::Color cor{1.0f, 0.94f, 0.72f};
    bool mostrar_vida = false;
    double elevacao = 0.0;

private:
    void _enter_tree() override;
    void _process(double delta) override;
    void _draw() override;
    engine::Label2D* _novo_rotulo(std::string_view nome, engine::Color c);
    void _medir();
    void _dispor();
    void _colocar_skull();
    engine::TextMeasure& _medida() const;
    double _largura(const engine::Label2D* l) const;

    engine::WeakRef<engine::Label2D> _rotulo;
    engine::WeakRef<engine::Label2D> _level;
    engine::WeakRef<engine::Label2D> _tag;
    engine::WeakRef<engine::Sprite2D> _skull;
    engine::WeakRef<engine::SpriteBase> _arte;
    double _fracao = 1.0;
    bool _tem_vida = false;
    int _skull_kind = 0;
    double _altura = ALTURA_PADRAO;
};
