// The snapshot loop: twenty times a second, one pass of the entity source
// for every ready peer with a body, each cut down to what that peer may and
// can see, sent as a frame of what changed since its last one; every fifth
// tick the details of what it sees and its own state. A peer that declared
// itself ready first gets its whole view reliably.
#include <unordered_map>

#include "engine/core/scene_tree.hpp"
#include "engine/render/node2d.hpp"
#include "src/core/grid.hpp"
#include "src/core/papel.hpp"
#include "src/rede/rede.hpp"

using engine::Variant;

// One tick's records, taken once and shared by every peer.
struct Rede::Tique {
    const Variant& tudo;
    std::vector<Protocolo::Registro> registros;
    std::unordered_map<int64_t, std::size_t> posicao_do_id;  // id → place in `tudo`
    std::optional<Interesse::Lugares> lugares;

    explicit Tique(const Variant& entidades) : tudo(entidades) {
        if (tudo.is_array()) {
            registros.reserve(tudo.size());
            for (std::size_t i = 0; i < tudo.size(); ++i) {
                registros.push_back(Protocolo::Registro::de(tudo[i]));
                posicao_do_id[registros.back().id] = i;
            }
        }
        lugares.emplace(registros);
    }

    // The "detalhes" of the records, in their order.
    Variant detalhes_de(const std::vector<Protocolo::Registro>& vistos) const {
        Variant detalhes = Variant::array();
        for (const Protocolo::Registro& r : vistos) {
            auto achado = posicao_do_id.find(r.id);
            if (achado != posicao_do_id.end()) {
                detalhes.push_back(engine::read_dict(tudo[achado->second], "detalhes"));
            }
        }
        return detalhes;
    }
};

namespace {

// The cell under the body's position.
Interesse::Celula celula_do_corpo(const engine::Node& corpo) {
    const auto* n = dynamic_cast<const engine::Node2D*>(&corpo);
    return n ? Grid::celula_de(n->get_global_position()) : Interesse::Celula{0, 0};
}

bool e_jogador(const engine::Node& corpo) { return corpo.is_in_group("player"); }

}  // namespace

void Rede::_quadros(double delta) {
    if (!Papel::manda() || _jogadores.empty()) {
        return;
    }
    _ate_o_quadro -= delta;
    if (_ate_o_quadro > 0.0) {
        return;
    }
    // Lateness carries into the next interval; a loop a whole interval
    // behind ticks again at the next frame, never twice in one.
    _ate_o_quadro = std::max(0.0, _ate_o_quadro + 1.0 / QUADROS_POR_SEGUNDO);
    if (!fonte_das_entidades) {
        return;
    }
    const Variant tudo = fonte_das_entidades();
    ++_tique;
    const Tique t(tudo);
    // A send may lead to a peer leaving the table: walk a copy of the numbers.
    for (int peer : peers()) {
        Jogador* j = jogador(peer);
        if (j) {
            _quadro_do_peer(peer, *j, t);
        }
    }
}

void Rede::_quadro_do_peer(int peer, Jogador& j, const Tique& t) {
    engine::Node* corpo = j.corpo.get();
    if (!j.pronto || j.inicial_pendente || !corpo || corpo->is_queued_for_deletion()) {
        return;
    }
    j.ate_reenviar -= 1.0 / QUADROS_POR_SEGUNDO;
    if (j.ate_reenviar <= 0.0) {
        j.ate_reenviar = REENVIO_COMPLETO;
        j.sabia.clear();
    }
    const std::vector<Protocolo::Registro> vistos =
        Interesse::visiveis_para(peer, celula_do_corpo(*corpo), *t.lugares);
    if (_tique % DETALHES_A_CADA == 0 && e_jogador(*corpo) && estado_proprio) {
        Variant estado = estado_proprio(peer, *corpo, false);
        if (posses_de) {
            Variant posses = posses_de(*corpo);
            if (posses != j.posses || _tique % POSSES_A_CADA == 0) {
                j.posses = posses;
                estado["posses"] = std::move(posses);
            }
        }
        chamar(peer, "detalhes_jogo", Variant::array({t.detalhes_de(vistos), std::move(estado)}));
    }
    // The send above may have changed the table; the record is looked up again.
    Jogador* ainda = jogador(peer);
    if (!ainda) {
        return;
    }
    Interesse::Mudanca m = Interesse::mudaram(vistos, ainda->sabia);
    ainda->sabia = std::move(m.agora);
    if (m.mandar.empty() && m.sumiram.empty()) {
        return;
    }
    chamar(peer, "quadro",
           Variant::array({Variant::binary(Protocolo::empacotar_quadro(m.mandar, _tique, m.sumiram))}));
}

void Rede::_enviar_estado_inicial(int peer) {
    Jogador* j = jogador(peer);
    if (j) {
        j->inicial_pendente = false;
    }
    engine::Node* corpo = j ? j->corpo.get() : nullptr;
    if (!Papel::manda() || !corpo || corpo->is_queued_for_deletion() || !e_jogador(*corpo) ||
        !fonte_das_entidades) {
        return;
    }
    const Variant tudo = fonte_das_entidades();
    const Tique t(tudo);
    const std::vector<Protocolo::Registro> vistos =
        Interesse::visiveis_para(peer, celula_do_corpo(*corpo), *t.lugares);
    Variant estado = estado_proprio ? estado_proprio(peer, *corpo, true) : Variant::object();
    chamar(peer, "detalhes_jogo", Variant::array({t.detalhes_de(vistos), std::move(estado)}));
    chamar(peer, "evento_jogo",
           Variant::array({Variant{{"tipo", "estado_inicial"},
                                   {"quadro", Variant::binary(Protocolo::empacotar_quadro(vistos, _tique))}}}));
    j = jogador(peer);
    if (!j) {
        return;
    }
    j->sabia = Interesse::mudaram(vistos, Interesse::Conhecidos{}).agora;
    j->ate_reenviar = REENVIO_COMPLETO;
    estado_inicial_enviado.emit(peer);
}
