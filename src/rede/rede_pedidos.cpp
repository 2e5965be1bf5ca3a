/*
 * Packs requests as argument arrays and sends them to the server by call name through
 * _para_o_servidor. Simple actions become compact binary intents in _intencao, while account and
 * social requests are dictionaries whose "o_que" field names the request, gathered by pedir_conta
 * and pedir_social. Nothing here waits for a reply. The authority sends nothing over the network,
 * but pedir_social hands its own requests straight to a local handler.
 */
#include "src/rede/rede.hpp"

#include "engine/core/utf8.hpp"
#include "src/core/papel.hpp"
#include "src/rede/conversa.hpp"
#include "src/rede/protocolo.hpp"
#include "src/ui/ui_locale.hpp"

// The request senders: what the rest of the game calls to ask the server for
// something. Each is a safe no-op where it does not apply (on the authority,
// or while not connected).

using engine::Variant;

// The null test must come first, since the other two use _host. The senders below ignore the
// result, so a request that cannot go is dropped, not queued.
bool Rede::_para_o_servidor(const std::string& nome, const Variant& args) {
    return _host && !_host->is_server() && _host->call(engine::NetHost::SERVER_PEER, nome, args);
}

// x and y mean what the kind needs, and unused ones are 0: attacking id 42 packs (ATACAR, 42, 0),
// while walking packs the cell's two coordinates.
void Rede::_intencao(int tipo, int64_t x, int64_t y) {
    if (Papel::manda()) {
        return;
    }
    const Protocolo::Bytes b = Protocolo::empacotar_intencao(static_cast<Protocolo::Intencao>(tipo), x, y);
    // An empty packing means there is no intent to send, so no call is made.
    if (!b.empty()) {
        _para_o_servidor("pedir", Variant::array({Variant::binary(b)}));
    }
}

void Rede::pedir_andar(engine::Vector2i casa) { _intencao(Protocolo::ANDAR, casa.x, casa.y); }
void Rede::pedir_atacar(int64_t id) { _intencao(Protocolo::ATACAR, id, 0); }
void Rede::pedir_parar() { _intencao(Protocolo::PARAR, 0, 0); }
void Rede::pedir_habilidade(int slot) { _intencao(Protocolo::HABILIDADE, slot, 0); }
void Rede::pedir_interagir() { _intencao(Protocolo::INTERAGIR, 0, 0); }

void Rede::operacao_npc(const std::string& acao, int64_t valor, const std::string& item) {
    // Asks for the client role itself, not merely for the absence of authority as agir_item does.
    if (Papel::atual() == Papel::Qual::CLIENTE) {
        _para_o_servidor("_pedir_operacao_npc", Variant::array({acao, valor, item}));
    }
}

void Rede::agir_item(const std::string& acao, int64_t indice, const std::string& item, int64_t quantidade) {
    if (!Papel::manda()) {
        _para_o_servidor("_item_remoto", Variant::array({acao, indice, item, quantidade}));
    }
}

void Rede::enviar_chat(const std::string& canal, const std::string& texto, const std::string& destino) {
    if (!Papel::manda()) {
        // Text and recipient are cut to their ceilings before packing, so an overlong message goes
        // out shortened. An empty one is still sent, unlike in dizer.
        _para_o_servidor("_chat_remoto", Variant::array({canal, engine::utf8::left(texto, TETO_CHAT),
                                                         engine::utf8::left(destino, TETO_DESTINO)}));
    }
}

void Rede::dizer(const std::string& texto) {
    if (Papel::manda()) {
        return;
    }
    // The emptiness test looks at the cleaned text, so input that cleaning reduces to nothing
    // sends no call.
    const std::string limpo = Conversa::limpar(texto);
    if (!limpo.empty()) {
        _para_o_servidor("falar", Variant::array({limpo}));
    }
}

void Rede::confirmar_mundo_pronto() {
    if (Papel::atual() != Papel::Qual::CLIENTE || !_host) {
        return;
    }
    // Without a positive meu_id the confirmation is not sent but noted in _pronto_pendente;
    // repeated early calls just set the same flag.
    if (meu_id > 0) {
        _para_o_servidor("pronto_para_mundo", Variant::array());
    } else {
        _pronto_pendente = true;
    }
}

void Rede::ajustar_slots(const Variant& slots) {
    if (!Papel::manda()) {
        _para_o_servidor("ajustar_slots", Variant::array({slots}));
    }
}

void Rede::habilidade_mirada(int slot, engine::Vector2i celula) {
    if (!Papel::manda()) {
        _para_o_servidor("habilidade_mirada", Variant::array({slot, engine::make_cell(celula.x, celula.y)}));
    }
}

// The common way out for account requests. On the authority it does nothing, with no local
// handling as in pedir_social.
void Rede::pedir_conta(const Variant& pedido) {
    if (!Papel::manda()) {
        _para_o_servidor("pedir_conta", Variant::array({pedido}));
    }
}

void Rede::deslogar_personagem() {
    if (Papel::atual() == Papel::Qual::CLIENTE) {
        pedir_conta(Variant{{"o_que", "deslogar"}});
    }
}

void Rede::entrar_na_conta(const std::string& nome, const std::string& senha) {
    pedir_conta(Variant{{"o_que", "entrar"}, {"nome", nome}, {"senha", senha}});
}

void Rede::criar_a_conta(const std::string& nome, const std::string& senha) {
    pedir_conta(Variant{{"o_que", "criar_conta"}, {"nome", nome}, {"senha", senha}});
}

// Building the dictionary is separate from sending it, so a caller can obtain the request without
// making it.
Variant Rede::pedido_de_criar(const std::string& nome, const std::string& classe) {
    return Variant{{"o_que", "criar_personagem"}, {"nome", nome}, {"classe", classe}};
}

Variant Rede::pedido_de_escolher(int64_t id) { return Variant{{"o_que", "escolher"}, {"id", id}}; }

Variant Rede::pedido_de_excluir(int64_t id) { return Variant{{"o_que", "excluir_personagem"}, {"id", id}}; }

void Rede::criar_o_personagem(const std::string& nome, const std::string& classe) {
    pedir_conta(pedido_de_criar(nome, classe));
}

void Rede::excluir_o_personagem(int64_t id) {
    if (!conexao_ativa()) {
        _registrar_conta("client_disconnected", 0);
        // Offline, _para_o_servidor would drop the request silently. Emitting an "erro" on the
        // signal that carries account answers gives listeners a result, with "onde" telling which
        // request failed.
        conta_respondeu.emit(Variant{{"o_que", "erro"},
                                     {"onde", "excluir_personagem"},
                                     {"porque", UiLocale::source("TEXT_THE_SERVER_IS_UNAVAILABLE_TRY_AGAIN_SHORTLY")}});
        return;
    }
    pedir_conta(pedido_de_excluir(id));
}

void Rede::escolher_o_personagem(int64_t id) { pedir_conta(pedido_de_escolher(id)); }

void Rede::perguntar_quem(int64_t id) { pedir_social(Variant{{"o_que", "quem"}, {"id", id}}); }
void Rede::pedir_troca(int64_t id) { pedir_social(Variant{{"o_que", "troca_convidar"}, {"id", id}}); }
void Rede::aceitar_a_troca() { pedir_social(Variant{{"o_que", "troca_aceitar"}}); }
void Rede::oferecer_na_troca(const Variant& itens, int64_t ouro) {
    pedir_social(Variant{{"o_que", "troca_oferecer"}, {"itens", itens}, {"ouro", ouro}});
}
void Rede::confirmar_a_troca(int64_t revisao) {
    pedir_social(Variant{{"o_que", "troca_confirmar"}, {"revisao", revisao}});
}
void Rede::cancelar_a_troca() { pedir_social(Variant{{"o_que", "troca_cancelar"}}); }
void Rede::pedir_amigos() { pedir_social(Variant{{"o_que", "amigos"}}); }
void Rede::mudar_amigo(const std::string& nome, bool juntar) {
    pedir_social(Variant{{"o_que", "amigo_mudar"}, {"nome", nome}, {"juntar", juntar}});
}

void Rede::pedir_social(const Variant& o_que) {
    if (Papel::manda()) {
        // The authority acts as its own peer, passing SERVER_PEER as the sender. With no handler
        // set the request is dropped, and either way the return keeps it off the network.
        if (tratar_social) {
            tratar_social(engine::NetHost::SERVER_PEER, o_que);
        }
        return;
    }
    _para_o_servidor("pedir_social", Variant::array({o_que}));
}
