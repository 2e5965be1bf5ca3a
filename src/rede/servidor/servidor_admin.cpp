// What the administration asks of the server core, and the two roads that
// reach the administration service: the social request "admin" and the
// chat commands.
#include <algorithm>

#include "engine/core/scene_tree.hpp"
#include "src/admin/admin_commands.hpp"
#include "src/admin/admin_service.hpp"
#include "src/rede/rede.hpp"
#include "src/rede/servidor/servidor.hpp"
#include "src/rede/servidor/troca_no_servidor.hpp"

using engine::Variant;

namespace {

// How much of each new frame time the smoothed rate takes in.
constexpr double PESO_DO_QUADRO = 0.1;

}  // namespace

AdminService& Servidor::_admin() {
    if (!_admin_service) {
        _admin_service = std::make_unique<AdminService>(*this, *this, *get_tree());
    }
    return *_admin_service;
}

NucleoSocial::Comando Servidor::comando(const std::string& linha) {
    const Variant lido = AdminCommands::parse(linha);
    if (lido.empty()) {
        return {};
    }
    return {true, engine::read_text(lido, "error"), engine::has_field(lido, "error") ? Variant::object() : lido};
}

Variant Servidor::admin(int peer, const Variant& pedido) {
    if (!get_tree()) {
        return AdminService::error(AdminService::NO_SESSION);
    }
    return _admin().request(peer, pedido);
}

bool Servidor::em_troca(int64_t personagem) { return _trocas && personagem >= 0 && _trocas->troca_de(personagem); }

void Servidor::desconectar_no_fim(int peer) {
    engine::SceneTree* tree = get_tree();
    if (!tree) {
        return;
    }
    tree->call_deferred([this, peer] { _admin_disconnect(peer); }, this);
}

void Servidor::_admin_disconnect(int peer) {
    if (Rede* rede = _rede()) {
        rede->desligar_peer(peer);
    }
}

int64_t Servidor::entidades() {
    Rede* rede = _rede();
    if (rede && rede->fonte_das_entidades) {
        return static_cast<int64_t>(rede->fonte_das_entidades(false).size());
    }
    return static_cast<int64_t>(identidades.quantos());
}

// The platform measures no frames of its own: the server's frame step is the
// measure, its rate smoothed so one slow frame does not hide the trend.
void Servidor::_medir_quadro(double delta) {
    if (delta <= 0.0) {
        return;
    }
    _process_ms = delta * 1000.0;
    const double agora = 1.0 / delta;
    _fps = _fps <= 0.0 ? agora : _fps + (agora - _fps) * PESO_DO_QUADRO;
}
