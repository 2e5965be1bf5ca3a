/*
 * Locks a doorway until the sarcophagi beside it are resolved. After a one-frame wait the door
 * collects them and subscribes to `guardiao_caiu`; each signal triggers a recount, and a full
 * count opens the way. A locked cell of `vao` is held by three separate things, a grid mark, a
 * tile and a physical block, so locking and opening must both handle all three. `_trancada`
 * records whether the grid marks are in place.
 */
#include "src/world/props/porta_da_camara.hpp"

#include <string>

#include "engine/core/log.hpp"
#include "engine/world2d/static_body_2d.hpp"
#include "src/world/gates/vetor_de_propriedade.hpp"
#include "src/world/props/pecas_do_mapa.hpp"
#include "src/world/props/sarcofago.hpp"

PortaDaCamara::PortaDaCamara(std::string_view name) : engine::Node2D(name) {
    add_to_group(GRUPO);
}

bool PortaDaCamara::set_property(std::string_view name, const engine::Variant& value) {
    if (name == "vao") {
        return ler_celulas(value, vao);
    }
    if (name == "peca_trancada") {
        return ler_celula(value, peca_trancada);
    }
    if (name == "peca_aberta") {
        return ler_celula(value, peca_aberta);
    }
    return false;
}

// A sarcophagus that no longer exists adds nothing here yet stays in the total, so it counts as
// unresolved.
int PortaDaCamara::resolvidos() const {
    int n = 0;
    for (const auto& s : _sarcofagos) {
        n += s.get() && s.get()->esta_resolvido() ? 1 : 0;
    }
    return n;
}

engine::Variant PortaDaCamara::estado() const {
    return {{"aberta", _aberta}, {"resolvidos", resolvidos()}, {"total", static_cast<int>(_sarcofagos.size())}};
}

// The sarcophagi are its siblings, which may become ready after it: it
// waits one frame for them.
void PortaDaCamara::_ready() {
    _esperando = true;
    set_process(true);
}

void PortaDaCamara::_process(double) {
    if (!_esperando) {
        return;
    }
    _esperando = false;
    set_process(false);
    _coletar();
}

void PortaDaCamara::_exit_tree() {
    // Skips the clearing when nothing is marked: before the sarcophagi were collected, or after
    // the door opened.
    if (_trancada) {
        _marcar(false);
    }
}

void PortaDaCamara::_coletar() {
    if (engine::Node* pai = get_parent()) {
        for (engine::Node* irmao : pai->get_children()) {
            if (auto* s = dynamic_cast<Sarcofago*>(irmao)) {
                _sarcofagos.emplace_back(s);
                s->guardiao_caiu.connect([this](Sarcofago*) { _on_sarcofago_guardiao_caiu(); }, this);
            }
        }
    }
    if (_sarcofagos.empty()) {
        engine::Log::warning("PortaDaCamara sem sarcofagos em " +
                             (get_parent() ? get_parent()->get_name() : std::string()) + ": abrindo.");
        _abrir();
        return;
    }
    _trancar();
}

void PortaDaCamara::_marcar(bool ativo) {
    for (engine::Vector2i c : vao) {
        PecasDoMapa::solido(*this, c, ativo);
    }
    _trancada = ativo;
    // Comes after the marks, so a route searched from here on is worked out on the changed grid.
    PecasDoMapa::esquecer_rotas(*this);
}

void PortaDaCamara::_trancar() {
    _marcar(true);
    _aberta = false;
    for (engine::Vector2i c : vao) {
        PecasDoMapa::pintar(*this, c, peca_trancada);
        // The counter keeps block names distinct: two cells give TrancaDaCamara0 and
        // TrancaDaCamara1.
        auto tranca = PecasDoMapa::bloco(TRANCA + std::to_string(_trancas_feitas++));
        tranca->set_position(PecasDoMapa::centro_local(*this, c));
        _trancas.emplace_back(add_child(std::move(tranca)));
    }
    mudou(*this);
}

void PortaDaCamara::_on_sarcofago_guardiao_caiu() {
    const int n = resolvidos();
    const int total = static_cast<int>(_sarcofagos.size());
    // With three sarcophagi, the second resolved gives 2 of 3 and a notice; the third gives 3 >= 3
    // and opens.
    if (n >= total) {
        _abrir();
        PecasDoMapa::avisar(*this, AVISO_ABRIU);
        return;
    }
    PecasDoMapa::avisar(*this, AVISO_CAIU, {n, total});
    mudou(*this);
}

// May run again on an open door: the block list is empty by then, so only marks, tiles and signals
// are repeated.
void PortaDaCamara::_abrir() {
    _marcar(false);
    _aberta = true;
    for (engine::Vector2i c : vao) {
        PecasDoMapa::pintar_aberta(*this, c, peca_aberta);
    }
    for (const auto& t : _trancas) {
        if (engine::StaticBody2D* corpo = t.get()) {
            corpo->queue_free();
        }
    }
    _trancas.clear();
    aberta.emit();
    mudou(*this);
}
