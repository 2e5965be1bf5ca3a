#pragma once

#include <cstdint>
#include <string>

#include "engine/core/signal.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/core/vector2.hpp"
#include "engine/core/weak_ref.hpp"
#include "engine/render/canvas_layer.hpp"

namespace engine {
class Button;
class Control;
class Label;
class Node;
class PanelContainer;
class TextureRect;
struct InputEvent;
}  // namespace engine

// The small popup beside another player's character: its name, class
// portrait and level, and attack, trade, party invitation, follow, friend
// and close. It sends the invitation itself through the player's door; the
// other entries are signals the HUD turns into requests. A transparent
// backdrop takes every click outside the box and closes it, so such a click
// reaches nothing in the world behind. It is not modal: walking by keys
// goes on while it shows.
class MenuDoJogador final : public engine::CanvasLayer {
public:
    static constexpr int CAMADA = 15;
    static constexpr double LARGURA = 272.0;
    static constexpr double MARGEM = 8.0;
    static constexpr double RETRATO = 48.0;
    static constexpr double ALTURA_DO_BOTAO = 38.0;
    static constexpr int FONTE_DO_NOME = 17;
    static constexpr int FONTE_DO_NIVEL = 12;

    MenuDoJogador();

    void abrir(engine::Node* corpo, int64_t id, engine::Vector2 onde);
    void dizer_quem_e(int64_t id, const std::string& nome, int64_t level);
    void fechar();

    // Where the box goes for `ponto` on a screen of `tela`, at `caixa`'s size.
    static engine::Vector2 posicao(engine::Vector2 ponto, engine::Vector2 caixa, engine::Vector2 tela);

    bool aberto() const { return is_visible(); }
    int64_t id() const { return _id; }
    const std::string& nome() const { return _nome; }
    engine::Control* caixa() const { return _caixa; }
    engine::Control* fundo() const { return _fundo; }
    const engine::Label* titulo() const { return _titulo; }
    const engine::Label* linha_do_nivel() const { return _nivel; }
    engine::Button* botao_atacar() const { return _atacar; }
    engine::Button* botao_trocar() const { return _trocar; }
    engine::Button* botao_convidar() const { return _convidar; }
    engine::Button* botao_seguir() const { return _seguir; }
    engine::Button* botao_amigo() const { return _amigo; }
    engine::Button* botao_fechar() const { return _fechar; }

    engine::Signal<int64_t> trocar_pedido;
    engine::Signal<engine::Node*> seguir_pedido;
    engine::Signal<const std::string&> amigo_pedido;

private:
    void _ready() override;
    void _process(double delta) override;
    void _posicionar();
    void _on_fundo_gui_input(const engine::InputEvent& event);
    void _on_input(const engine::InputEvent& event);
    void _on_atacar();
    void _on_convidar();

    engine::WeakRef<engine::Node> _corpo;
    int64_t _id = 0;
    std::string _nome;
    engine::Vector2 _onde;
    engine::Control* _fundo = nullptr;
    engine::PanelContainer* _caixa = nullptr;
    engine::TextureRect* _retrato = nullptr;
    engine::Label* _titulo = nullptr;
    engine::Label* _nivel = nullptr;
    engine::Button* _atacar = nullptr;
    engine::Button* _trocar = nullptr;
    engine::Button* _convidar = nullptr;
    engine::Button* _seguir = nullptr;
    engine::Button* _amigo = nullptr;
    engine::Button* _fechar = nullptr;
};
