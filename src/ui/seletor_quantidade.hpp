#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/render/canvas_layer.hpp"

namespace engine {
class SpinBox;
}  // namespace engine
class ItemData;

// The modal dialog that asks how many of an item to act on (drop, offer),
// opened only through `pedir`. It lives on a screen layer of its own over
// the windows, under the window that asked, and stops the local player's
// walking while it exists. The answer comes through `concluir`, always
// within the range; cancelling (its button or the cancel action, which it
// takes before any window's own handler sees it) never calls back.
class SeletorQuantidade final : public engine::CanvasLayer {
public:
    static constexpr int CAMADA = 80;
    static constexpr double LARGURA = 280.0;
    static constexpr const char* NOME = "SeletorQuantidade";
    using Concluir = std::function<void(int64_t)>;

    // `maximo` below `minimo`: nothing. Equal: `concluir(minimo)` at once,
    // with no dialog. Otherwise a dialog under `pai`, starting at `inicial`
    // kept in the range; `verbo` is the key of the action (its title and
    // confirm button).
    static void pedir(engine::Node& pai, const ItemData* item, int64_t maximo, int64_t inicial, std::string verbo,
                      Concluir concluir, int64_t minimo = 1);

    SeletorQuantidade(int64_t minimo, int64_t maximo, Concluir concluir);

    engine::SpinBox& campo() const { return *_campo; }
    int64_t valor() const;
    // What the confirm button does: the typed text is read, the answer given
    // and the dialog closed. Nothing once the dialog is closing.
    void confirmar();
    // Closes without an answer.
    void cancelar();

private:
    void _montar(const ItemData* item, int64_t inicial, const std::string& verbo);
    void _enter_tree() override;

    int64_t _minimo;
    int64_t _maximo;
    Concluir _concluir;
    engine::SpinBox* _campo = nullptr;
    bool _fechando = false;
    bool _ouvindo = false;  // the cancel action is heard
};
