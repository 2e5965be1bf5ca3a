#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/node.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/variant.hpp"
#include "engine/core/vector2.hpp"
#include "engine/core/weak_ref.hpp"
#include "engine/net/net_host.hpp"
#include "engine/net/rpc_table.hpp"
#include "src/entities/components/loadout_component.hpp"
#include "src/rede/chamadas_da_rede.hpp"
#include "src/rede/interesse.hpp"
#include "src/rede/protocolo.hpp"

namespace engine {
class Os;
}  // namespace engine

// The transport: a global singleton, idle in a solo game, hosting the game
// service on the dedicated server and joining one server on a client. It owns
// the peer table, declares every remote call (one row each, with its handler,
// in `chamadas`), offers the request senders a client's door puts its
// requests on the wire with (rede_pedidos.cpp), hands each request that
// passes its checks to the handler the server core installed, and emits a
// signal for each reply or notice a client receives. It never names the
// server core.
//
// Every call runs only on the receiver. Calls that clients send are acted on
// only where this process is the authority and only from a peer in the peer
// table; calls that only the server may send are dropped when anyone else
// sends them (the transport checks this before anything here sees them).
// Sending while not connected is a safe no-op.
class Rede final : public engine::Node {
public:
    static constexpr const char* NOME = "Rede";
    static constexpr int PORTA_PADRAO = 8412;
    // The user argument that moves the port of the server and of the probe,
    // so servers can run side by side ("--porta=8500").
    static constexpr const char* ARGUMENTO_PORTA = "--porta=";
    // Host name of the official game server, the login screen's last
    // fallback; a deployment setting (the CMake cache entry QUORIM_SERVIDOR_OFICIAL).
    static const char* const SERVIDOR_OFICIAL;
    static constexpr int MAXIMO_PADRAO = 64;
    static constexpr double QUADROS_POR_SEGUNDO = 20.0;
    static constexpr double REENVIO_COMPLETO = 2.0;
    // The hello carries the wire formats' version and the call table's hash,
    // so builds that disagree on either are refused at connection.
    static constexpr uint32_t VERSAO_DA_REDE = static_cast<uint32_t>(Protocolo::VERSAO);
    static constexpr std::size_t TETO_ACAO = 24;
    static constexpr std::size_t TETO_ITEM = 80;
    static constexpr std::size_t TETO_CHAT = 300;
    static constexpr std::size_t TETO_DESTINO = 64;
    static constexpr std::size_t TETO_SLOT = 64;
    static constexpr std::size_t SLOTS = static_cast<std::size_t>(LoadoutComponent::SLOTS);
    static constexpr const char* LOG_DE_CONTAS = "mundo/account-operations.log";
    static constexpr const char* NAO_CONECTOU = "nao consegui conectar";

    // The snapshot loop's cadences, per ready peer with a body: a frame of
    // the bodies that changed or left its view, at most once a tick (20 a
    // second). Every 5th tick a `detalhes_jogo` with the details of the
    // bodies whose details changed or that are new to its view, and the own
    // state's entries that changed; not sent at all when both are empty. The
    // possessions go in it when they changed or every 40th tick. Every 2 s,
    // counted from its initial world, a full resend: the whole view, then on
    // the next details tick every detail it sees and the whole own state.
    // Frames travel unreliably, so a body's change, arrival or departure
    // goes to the peer again every 2nd tick, 3 times, unless a newer change
    // of it restarts the count: a lost frame costs a mirror 0.1 s, and only
    // four lost in a row leave it to the full resend. A walker's next step
    // overtakes its repeats (one stepping every 4 ticks goes out twice a
    // step); no change goes more than 4 times, and a still world costs
    // nothing more.
    static constexpr int DETALHES_A_CADA = 5;   // ticks between details and own state
    static constexpr int POSSES_A_CADA = 40;    // ticks between possessions sent unchanged
    static constexpr Interesse::Repeticao REPETIR_MUDANCAS{2, 3};

    // One record of the peer table (server).
    struct Jogador {
        engine::WeakRef<engine::Node> corpo;
        Interesse::Conhecidos sabia;  // what its last frames carried, with what still repeats
        // Id → signature of the details it was last sent, for bodies still in
        // its view: only what changed, or is new to it, goes again.
        Interesse::Conhecidos detalhes_sabidos;
        // The own state it was last sent, whole; null until the first, and
        // again after each full resend, so the next one goes whole.
        engine::Variant proprio_sabido;
        double ate_reenviar = 0.0;
        bool pronto = false;
        // Ready, with its initial world due at the end of the frame: no
        // frame goes before it.
        bool inicial_pendente = false;
        std::optional<uint64_t> posses;  // signature of the possessions last sent; none until the first
    };

    // One moving body of a tick, typed: the entity source builds no
    // dictionary for it. `corpo` is for the details, which are built only
    // when some peer needs them.
    struct Entidade {
        Protocolo::Registro registro;
        engine::WeakRef<engine::Node> corpo;
        // Filled only when the source was asked for details: a signature of
        // the body's details dictionary, and that dictionary when making the
        // signature needed it anyway (players).
        uint64_t assinatura_dos_detalhes = 0;
        engine::Variant detalhes;
    };

    // Every moving body; with `com_detalhes`, the details' signatures too.
    using FonteDasEntidades = std::function<std::vector<Entidade>(bool com_detalhes)>;
    // The details dictionary of one body of the source, by its entity id.
    using DetalhesDe = std::function<engine::Variant(engine::Node& corpo, int64_t id)>;
    // The own state of the player body `corpo` of `peer`; with `posses` it
    // carries "posses" too.
    using EstadoProprio = std::function<engine::Variant(int peer, engine::Node& corpo, bool posses)>;
    // The possessions {"equipamento", "inventario", "pericias", "banco"} of a player body.
    using PossesDe = std::function<engine::Variant(engine::Node& corpo)>;
    // A signature of the same possessions, made without building them.
    using AssinaturaDasPosses = std::function<uint64_t(engine::Node& corpo)>;
    // Where a transport with no socket sends (tests): peer, call name, arguments.
    using Envio = std::function<void(int peer, const std::string& nome, const engine::Variant& args)>;
    using Tratador = std::function<void(int, const engine::Variant&)>;
    using TratadorDeFala = std::function<void(int, const std::string&)>;

    Rede();
    // With another set of calls than the game's (tests); `chamadas` must
    // outlive this node.
    explicit Rede(const ChamadasDaRede& chamadas);
    ~Rede() override;

    static Rede* de(const engine::Node& node);
    // Every remote call of the game, one row each with its handler.
    static const ChamadasDaRede& chamadas();
    // The call table made from those rows, which both ends must share.
    static const engine::RpcTable& tabela();
    // The port the user arguments ask for: `PORTA_PADRAO` without
    // `ARGUMENTO_PORTA`, empty when the value is not a port (1 to 65535).
    static std::optional<int> porta_pedida(const engine::Os& os);

    // Connection.
    bool hospedar(int porta = PORTA_PADRAO, int maximo = MAXIMO_PADRAO);
    bool entrar(const std::string& endereco, int porta = PORTA_PADRAO);
    void desligar();
    bool conexao_ativa() const;
    // Whether a transport is open at all (hosting, joined or still joining).
    bool transporte_aberto() const { return _host != nullptr; }
    // The bound port while hosting (the one asked, or the system's pick for 0).
    int porta_local() const { return _host ? _host->local_port() : -1; }
    bool quadros_ligados() const { return _quadros_ligados; }
    // Hosts with no socket: every call to a peer goes to `envio`, and peers
    // come and go and call through `_receber`. For headless tests of the
    // server's side.
    void hospedar_sem_rede(Envio envio);
    void _receber(engine::NetEvent& e) { _on_evento(e); }
    // Ticks of the snapshot loop that ran, for every peer at once.
    int64_t tique() const { return _tique; }
    // The snapshot loop's part of a frame (rede_quadros.cpp), run by every
    // frame callback while hosting; the benchmark runs it alone.
    void _quadros(double delta);

    // Peer table (server).
    std::vector<int> peers() const;
    engine::Node* corpo_de(int peer) const;
    void ligar_corpo(int peer, engine::Node* corpo);
    void retirar_corpo(int peer);
    void dizer_o_nome(int peer, int64_t nome);
    Jogador* jogador(int peer);
    // Closes one peer's connection (server); it leaves the peer table as any
    // leaving peer does, with `jogador_saiu` first.
    void desligar_peer(int peer);
    // "host:port" of a connected peer (server); empty for anyone else.
    std::string endereco_de(int peer) const;
    // Appends "<prefixo><etapa> peer=<n> at=<unix>" to the account-operations
    // log, which an operator switches on by creating it; the server core
    // writes its own stages there without the prefix.
    void _registrar_conta(const std::string& etapa, int peer, const std::string& prefixo = "rpc_");
    // Calls that arrived with no row to handle them, dropped.
    int64_t chamadas_sem_linha() const { return _sem_linha; }

    // Replies and notices (server).
    void responder(int peer, const engine::Variant& o_que);
    void avisar_social(int peer, const engine::Variant& o_que);
    void entregar_fala(int peer, const std::string& quem, const std::string& texto);
    void enviar_evento(int peer, const engine::Variant& evento);
    // Any declared call to one peer; what the server core sends itself
    // (`detalhes_jogo`, `receber_chat`) and the snapshot loop's `quadro`.
    bool chamar(int peer, const std::string& nome, const engine::Variant& args);

    // Request senders (client): how each request goes on the wire. What a
    // player body is asked reaches them through the client's door
    // (`PedidosDoCliente`); the sign-in flow and the tools call them as they are.
    void pedir_andar(engine::Vector2i casa);
    void pedir_atacar(int64_t id);
    void pedir_parar();
    void pedir_habilidade(int slot);
    void pedir_interagir();
    void operacao_npc(const std::string& acao, int64_t valor = 0, const std::string& item = "");
    void agir_item(const std::string& acao, int64_t indice, const std::string& item, int64_t quantidade = 1);
    void enviar_chat(const std::string& canal, const std::string& texto, const std::string& destino = "");
    void dizer(const std::string& texto);
    void confirmar_mundo_pronto();
    // The loadout's slots and a cast aimed at a cell.
    void ajustar_slots(const engine::Variant& slots);
    void habilidade_mirada(int slot, engine::Vector2i celula);
    void deslogar_personagem();
    void entrar_na_conta(const std::string& nome, const std::string& senha);
    void criar_a_conta(const std::string& nome, const std::string& senha);
    void criar_o_personagem(const std::string& nome, const std::string& classe);
    void excluir_o_personagem(int64_t id);
    void escolher_o_personagem(int64_t id);
    void pedir_conta(const engine::Variant& pedido);
    // The character requests as they travel, for whoever sends them.
    static engine::Variant pedido_de_criar(const std::string& nome, const std::string& classe);
    static engine::Variant pedido_de_escolher(int64_t id);
    static engine::Variant pedido_de_excluir(int64_t id);
    void perguntar_quem(int64_t id);
    void pedir_troca(int64_t id);
    void aceitar_a_troca();
    void oferecer_na_troca(const engine::Variant& itens, int64_t ouro);
    void confirmar_a_troca(int64_t revisao = -1);
    void cancelar_a_troca();
    void pedir_amigos();
    void mudar_amigo(const std::string& nome, bool juntar);
    void pedir_social(const engine::Variant& o_que);

    // Installed by the server core.
    FonteDasEntidades fonte_das_entidades;
    DetalhesDe detalhes_de;
    EstadoProprio estado_proprio;
    PossesDe posses_de;
    AssinaturaDasPosses assinatura_das_posses;
    Tratador tratar_intencao;
    Tratador tratar_conta;
    TratadorDeFala tratar_fala;
    Tratador tratar_social;

    // Client state.
    int64_t meu_id = 0;
    engine::Variant personagens_apos_logout = engine::Variant::array();
    bool voltando_aos_personagens = false;
    bool pronto_pendente() const { return _pronto_pendente; }

    engine::Signal<int> jogador_entrou;
    engine::Signal<int> jogador_saiu;
    engine::Signal<> conectado;
    engine::Signal<> desconectado;
    engine::Signal<const std::string&> recusado;
    engine::Signal<int64_t, const engine::Variant&, const engine::Variant&> quadro_recebido;
    engine::Signal<const engine::Variant&> conta_respondeu;
    engine::Signal<const std::string&, const std::string&> alguem_falou;
    engine::Signal<const std::string&, const std::string&, const std::string&, const std::string&> mensagem_chat;
    engine::Signal<const std::string&> privado_pedido;
    engine::Signal<const engine::Variant&> social_respondeu;
    engine::Signal<const engine::Variant&, const engine::Variant&> detalhes_recebidos;
    engine::Signal<const engine::Variant&> evento_recebido;
    // Server: a peer got its initial world (after its frame and details).
    engine::Signal<int> estado_inicial_enviado;

    // Tests and the operator's tools may shorten the wait for a connection.
    engine::NetHostConfig configuracao;
    // Where `hospedar` listens: every interface unless told otherwise.
    std::string endereco_de_escuta = "0.0.0.0";

private:
    void _process(double delta) override;
    void _on_evento(engine::NetEvent& e);
    static ChamadasDaRede _montar_chamadas();
    void _on_chamada(int peer, const engine::RpcCall& call);
    void _intencao_de(int peer, const engine::Variant& pedido);
    void _on_pedir(int peer, const engine::Variant& args);
    void _on_pedir_social(int peer, const engine::Variant& args);
    void _on_falar(int peer, const engine::Variant& args);
    void _on_pedir_operacao_npc(int peer, const engine::Variant& args);
    void _on_item_remoto(int peer, const engine::Variant& args);
    void _on_quadro(int peer, const engine::Variant& args);
    void _on_pedir_conta(int peer, const engine::Variant& pedido);
    void _on_voce_e(int64_t id);
    void _on_pronto_para_mundo(int peer);
    void _on_peer_saiu(int peer);
    // The snapshot loop (rede_quadros.cpp).
    struct Tique;
    void _quadro_do_peer(int peer, Jogador& j, Tique& t);
    // Of a details tick: the details that changed or are new to the peer,
    // the own state's entries that changed, the possessions when due; nothing
    // when all of it is empty.
    void _enviar_detalhes(int peer, Jogador& j, engine::Node& corpo, Tique& t,
                          const std::vector<Protocolo::Registro>& vistos);
    void _enviar_estado_inicial(int peer);
    void _intencao(int tipo, int64_t x, int64_t y);
    bool _para_o_servidor(const std::string& nome, const engine::Variant& args);
    bool _registrado(int peer) const { return _jogadores.count(peer) != 0; }
    bool _tem_corpo(int peer) const { return corpo_de(peer) != nullptr; }
    int64_t _agora_ms();

    const ChamadasDaRede& _chamadas;
    int64_t _sem_linha = 0;
    std::unique_ptr<engine::NetHost> _host;
    uint64_t _geracao = 0;  // grows with every new or closed transport
    int _proximo_peer = 2;  // carried across hostings of one run
    std::map<int, Jogador> _jogadores;
    bool _pronto_pendente = false;
    bool _quadros_ligados = false;
    Envio _envio;
    int64_t _tique = 0;
    double _ate_o_quadro = 0.0;  // seconds until the next tick; lateness carries
};
