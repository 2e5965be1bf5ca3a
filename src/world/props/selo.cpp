/*
 * Keeps one cell and one travel gate closed until the braziers beside it burn. After a one-frame
 * wait it lists them, subscribes to `aceso` and seals; each lighting triggers a recount, and a
 * full count opens. `_selar` and `_abrir` mirror each other over the grid mark, the tile, the
 * gate's monitoring and the physical block, so a change to one usually needs its counterpart in
 * the other. `_selado` follows the grid mark, while `_aberto` ends the reaction to later
 * lightings.
 */
#include "src/world/props/selo.hpp"

#include "engine/core/log.hpp"
#include "engine/world2d/static_body_2d.hpp"
#include "src/world/gates/map_gate.hpp"
#include "src/world/gates/vetor_de_propriedade.hpp"
#include "src/world/props/brasero.hpp"
#include "src/world/props/pecas_do_mapa.hpp"

Selo::Selo(std::string_view name) : engine::Node2D(name) {
    add_to_group(GRUPO);
}

bool Selo::set_property(std::string_view name, const engine::Variant& value) {
    if (name == "portao" && value.is_string()) {
        portao = engine::as_text(value).value_or("");
        return true;
    }
    if (name == "casa") {
        return ler_celula(value, casa);
    }
    if (name == "peca_trancada") {
        return ler_celula(value, peca_trancada);
    }
    if (name == "peca_aberta") {
        return ler_celula(value, peca_aberta);
    }
    return false;
}

// Counts what burns now, not how many times `aceso` fired, so one brazier lit twice still counts
// once.
int Selo::acesos() const {
    int n = 0;
    for (const auto& b : _braseiros) {
        n += b.get() && b.get()->esta_aceso() ? 1 : 0;
    }
    return n;
}

engine::Variant Selo::estado() const {
    return {{"aberto", _aberto}, {"acesos", acesos()}, {"total", static_cast<int>(_braseiros.size())}};
}

// The braziers are its siblings, which may become ready after it: it waits
// one frame for them.
void Selo::_ready() {
    _esperando = true;
    set_process(true);
}

void Selo::_process(double) {
    if (!_esperando) {
        return;
    }
    _esperando = false;
    set_process(false);
    _coletar();
}

void Selo::_exit_tree() {
    // Only a mark this seal still holds is cleared.
    if (_selado) {
        PecasDoMapa::solido(*this, casa, false);
    }
}

void Selo::_coletar() {
    if (engine::Node* pai = get_parent()) {
        for (engine::Node* irmao : pai->get_children()) {
            if (auto* b = dynamic_cast<Brasero*>(irmao)) {
                _braseiros.emplace_back(b);
                b->aceso.connect([this](Brasero*) { _on_brasero_aceso(); }, this);
            }
        }
    }
    if (_braseiros.empty()) {
        engine::Log::warning("Selo sem braseiros em " + (get_parent() ? get_parent()->get_name() : std::string()) +
                             ": abrindo.");
        _abrir();
        return;
    }
    _selar();
}

// Looked up on each call from the parent; without a path, a parent or a `MapGate` at that path the
// result is null and callers leave the gate out.
MapGate* Selo::_portao() const {
    engine::Node* pai = get_parent();
    return pai && !portao.empty() ? dynamic_cast<MapGate*>(pai->get_node_or_null(portao)) : nullptr;
}

void Selo::_selar() {
    PecasDoMapa::solido(*this, casa, true);
    _selado = true;
    PecasDoMapa::esquecer_rotas(*this);
    _aberto = false;
    PecasDoMapa::pintar(*this, casa, peca_trancada);
    if (MapGate* g = _portao()) {
        g->set_monitoring(false);
    }
    // Keeps a single block on the cell if it is sealed while one still stands.
    if (!_tranca.get()) {
        auto tranca = PecasDoMapa::bloco(TRANCA);
        tranca->set_position(PecasDoMapa::centro_local(*this, casa));
        _tranca = add_child(std::move(tranca));
    }
    mudou(*this);
}

void Selo::_on_brasero_aceso() {
    if (_aberto) {
        return;
    }
    const int n = acesos();
    const int total = static_cast<int>(_braseiros.size());
    // With four braziers, the third lit gives 3 of 4 and a notice; the fourth gives 4 >= 4 and
    // opens.
    if (n >= total) {
        _abrir();
        PecasDoMapa::avisar(*this, AVISO_ABRIU);
        return;
    }
    PecasDoMapa::avisar(*this, AVISO_ACESO, {n, total});
    mudou(*this);
}

void Selo::_abrir() {
    PecasDoMapa::solido(*this, casa, false);
    _selado = false;
    PecasDoMapa::esquecer_rotas(*this);
    _aberto = true;
    PecasDoMapa::pintar_aberta(*this, casa, peca_aberta);
    if (MapGate* g = _portao()) {
        g->set_monitoring(true);
    }
    if (engine::StaticBody2D* t = _tranca.get()) {
        t->queue_free();
    }
    // Forgets the block at once, without waiting for its deletion.
    _tranca = nullptr;
    aberto.emit(this);
    mudou(*this);
}
