/*
 * Runs one sign-in exchange driven by signals: connecting asks for the challenge, the challenge
 * triggers a sign-in with empty codes, and an error answer ends the run. Endings go through _sair,
 * which quits the tree with the exit code.
 */
#include "src/rede/rpc_compat_probe.hpp"

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "src/rede/rede.hpp"

RpcCompatProbe::RpcCompatProbe(int porta) : engine::Node("RpcCompatProbe"), _porta(porta) {}

void RpcCompatProbe::_ready() {
    engine::SceneTree* tree = get_tree();
    // Armed before anything else, so a join that starts but never gets an answer still ends.
    tree->after(PRAZO, [this] {
        engine::Log::info("RPC_PROBE_TIMEOUT");
        _sair(2);
    }, this);
    Rede* rede = Rede::de(*this);
    if (!rede) {
        _sair(3);
        return;
    }
    // Both handlers are connected before entrar, so no signal raised while joining is missed.
    rede->conectado.connect([this] { _on_rede_conectado(); }, this);
    rede->conta_respondeu.connect([this](const engine::Variant& v) { _on_rede_conta_respondeu(v); }, this);
    if (!rede->entrar(HOST, _porta)) {
        _sair(3);
    }
}

void RpcCompatProbe::_on_rede_conectado() {
    if (Rede* rede = Rede::de(*this)) {
        rede->pedir_conta(engine::Variant{{"o_que", "google_desafio"}});
    }
}

void RpcCompatProbe::_on_rede_conta_respondeu(const engine::Variant& o_que) {
    Rede* rede = Rede::de(*this);
    const std::string tipo = engine::read_text(o_que, "o_que");
    if (!rede) {
        return;
    }
    if (tipo == "google_desafio") {
        // Only the nonce's length is checked, and the result goes to the log; the exchange
        // continues either way.
        const bool ok = engine::read_text(o_que, "nonce").size() == TAMANHO_DO_NONCE;
        engine::Log::info(std::string("RPC_PROBE_CHALLENGE_OK ") + (ok ? "true" : "false"));
        rede->pedir_conta(engine::Variant{{"o_que", "google_entrar"},
                                          {"code", ""},
                                          {"code_verifier", ""},
                                          {"redirect_uri", REDIRECIONAMENTO}});
    } else if (tipo == "erro") {
        // An error at any step lands here, even before a challenge.
        const bool google = engine::read_text(o_que, "onde") == "google";
        engine::Log::info(std::string("RPC_PROBE_REJECTION_OK ") + (google ? "true" : "false"));
        rede->desligar();
        _sair(google ? 0 : 1);
    }
}

void RpcCompatProbe::_sair(int codigo) {
    if (engine::SceneTree* tree = get_tree()) {
        tree->quit(codigo);
    }
}
