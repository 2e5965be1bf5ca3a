// The snapshot loop: twenty times a second, one pass of the entity source
// for every ready peer with a body, each cut down to what that peer may and
// can see, sent as a frame of what changed lately (each change goes a few
// times, as frames may be lost); every fifth tick what changed of the details
// of what it sees and of its own state, and nothing when nothing did. Every 2 s a peer gets all of it again. A peer
// that declared itself ready first gets its whole view reliably.
#include <optional>
#include <unordered_map>

#include "engine/core/scene_tree.hpp"
#include "engine/render/node2d.hpp"
#include "src/core/grid.hpp"
#include "src/core/papel.hpp"
#include "src/rede/rede.hpp"

using engine::Variant;

// One tick's records, taken once and shared by every peer.
struct Rede::Tique {
    std::vector<Entidade> entidades;
    std::vector<Protocolo::Registro> registros;
    std::unordered_map<int64_t, std::size_t> posicao_do_id;  // id → place; on details ticks only
    std::optional<Interesse::Lugares> lugares;
    bool com_detalhes;

    Tique(std::vector<Entidade> tudo, bool detalhes) : entidades(std::move(tudo)), com_detalhes(detalhes) {
        registros.reserve(entidades.size());
        if (com_detalhes) {
            posicao_do_id.reserve(entidades.size());
        }
        for (std::size_t i = 0; i < entidades.size(); ++i) {
            registros.push_back(entidades[i].registro);
            if (com_detalhes) {
                posicao_do_id[entidades[i].registro.id] = i;
            }
        }
        lugares.emplace(registros);
    }
    Tique(const Tique&) = delete;
    Tique& operator=(const Tique&) = delete;

    Entidade* de(int64_t id) {
        auto achado = posicao_do_id.find(id);
        return achado == posicao_do_id.end() ? nullptr : &entidades[achado->second];
    }

    // The signatures of the details of the records, in their order.
    std::vector<uint64_t> assinaturas_de(const std::vector<Protocolo::Registro>& vistos) {
        std::vector<uint64_t> assinaturas;
        assinaturas.reserve(vistos.size());
        for (const Protocolo::Registro& r : vistos) {
            const Entidade* e = de(r.id);
            assinaturas.push_back(e ? e->assinatura_dos_detalhes : 0);
        }
        return assinaturas;
    }

    // The details of the records, in their order; each body's dictionary is
    // built at most once a tick, whichever peers need it.
    Variant dicionarios_de(const std::vector<Protocolo::Registro>& vistos, const DetalhesDe& fazer) {
        Variant detalhes = Variant::array();
        for (const Protocolo::Registro& r : vistos) {
            Entidade* e = de(r.id);
            engine::Node* corpo = e ? e->corpo.get() : nullptr;
            if (e && e->detalhes.is_null() && corpo && fazer) {
                e->detalhes = fazer(*corpo, r.id);
            }
            if (e && e->detalhes.is_object()) {
                detalhes.push_back(e->detalhes);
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
    const bool com_detalhes = (_tique + 1) % DETALHES_A_CADA == 0;
    Tique t(fonte_das_entidades(com_detalhes), com_detalhes);
    ++_tique;
    // A send may lead to a peer leaving the table: walk a copy of the numbers.
    for (int peer : peers()) {
        Jogador* j = jogador(peer);
        if (j) {
            _quadro_do_peer(peer, *j, t);
        }
    }
}

void Rede::_quadro_do_peer(int peer, Jogador& j, Tique& t) {
    engine::Node* corpo = j.corpo.get();
    if (!j.pronto || j.inicial_pendente || !corpo || corpo->is_queued_for_deletion()) {
        return;
    }
    j.ate_reenviar -= 1.0 / QUADROS_POR_SEGUNDO;
    const bool tudo = j.ate_reenviar <= 0.0;
    if (tudo) {
        // Everything again: the view, the details and the own state, so
        // whatever a lost frame or a reset client missed is made good. The
        // view goes whole against what the peer knew, so what changed lately
        // keeps its repeats and what did not gets none.
        j.ate_reenviar = REENVIO_COMPLETO;
        j.detalhes_sabidos.clear();
        j.proprio_sabido = Variant();
    }
    const std::vector<Protocolo::Registro> vistos =
        Interesse::visiveis_para(peer, celula_do_corpo(*corpo), *t.lugares);
    if (t.com_detalhes && e_jogador(*corpo) && estado_proprio) {
        _enviar_detalhes(peer, j, *corpo, t, vistos);
    }
    // The send above may have changed the table; the record is looked up again.
    Jogador* ainda = jogador(peer);
    if (!ainda) {
        return;
    }
    Interesse::Mudanca m = Interesse::mudaram(vistos, ainda->sabia, REPETIR_MUDANCAS, tudo);
    ainda->sabia = std::move(m.agora);
    // A body that left the view is gone from the client with its details:
    // when it comes back, they go whole.
    ainda->detalhes_sabidos.esquecer(m.sumiram);
    if (m.mandar.empty() && m.sumiram.empty()) {
        return;
    }
    chamar(peer, "quadro",
           Variant::array({Variant::binary(Protocolo::empacotar_quadro(m.mandar, _tique, m.sumiram))}));
}

void Rede::_enviar_detalhes(int peer, Jogador& j, engine::Node& corpo, Tique& t,
                            const std::vector<Protocolo::Registro>& vistos) {
    Interesse::Mudanca d = Interesse::mudaram(vistos, t.assinaturas_de(vistos), j.detalhes_sabidos);
    j.detalhes_sabidos = std::move(d.agora);
    Variant estado = estado_proprio(peer, corpo, false);
    Variant mudou = Variant::object();
    for (const auto& [chave, valor] : estado.items()) {
        const Variant* antes = engine::field(j.proprio_sabido, chave);
        if (!antes || *antes != valor) {
            mudou[chave] = valor;
        }
    }
    j.proprio_sabido = std::move(estado);
    if (posses_de) {
        // Without a signature every details tick counts as a change: never stale.
        const std::optional<uint64_t> assinatura =
            assinatura_das_posses ? std::optional<uint64_t>(assinatura_das_posses(corpo)) : std::nullopt;
        if (!assinatura || j.posses != assinatura || _tique % POSSES_A_CADA == 0) {
            j.posses = assinatura;
            mudou["posses"] = posses_de(corpo);
        }
    }
    Variant detalhes = t.dicionarios_de(d.mandar, detalhes_de);
    if (detalhes.empty() && mudou.empty()) {
        return;
    }
    chamar(peer, "detalhes_jogo", Variant::array({std::move(detalhes), std::move(mudou)}));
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
    Tique t(fonte_das_entidades(true), true);
    const std::vector<Protocolo::Registro> vistos =
        Interesse::visiveis_para(peer, celula_do_corpo(*corpo), *t.lugares);
    Variant estado = estado_proprio ? estado_proprio(peer, *corpo, true) : Variant::object();
    // What the next details ticks compare with; the possessions keep their
    // own memory, which the initial world leaves alone.
    Variant proprio = estado;
    proprio.erase("posses");
    const std::vector<uint64_t> assinaturas = t.assinaturas_de(vistos);
    chamar(peer, "detalhes_jogo", Variant::array({t.dicionarios_de(vistos, detalhes_de), std::move(estado)}));
    chamar(peer, "evento_jogo",
           Variant::array({Variant{{"tipo", "estado_inicial"},
                                   {"quadro", Variant::binary(Protocolo::empacotar_quadro(vistos, _tique))}}}));
    j = jogador(peer);
    if (!j) {
        return;
    }
    j->sabia = Interesse::mudaram(vistos, Interesse::Conhecidos{}).agora;
    j->detalhes_sabidos = Interesse::mudaram(vistos, assinaturas, Interesse::Conhecidos{}).agora;
    j->proprio_sabido = std::move(proprio);
    j->ate_reenviar = REENVIO_COMPLETO;
    estado_inicial_enviado.emit(peer);
}
