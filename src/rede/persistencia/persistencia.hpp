#pragma once

#include <cstdint>
#include <future>
#include <vector>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/node.hpp"
#include "engine/core/variant.hpp"
#include "engine/core/vector2.hpp"
#include "src/core/tetos_de_ouro.hpp"

namespace engine {
class DurableFiles;
class Os;
class SceneTree;
}  // namespace engine
class Definitions;

// The world store: accounts, characters, guilds and the journal of guild gold
// transfers, each a JSON table in the folder "mundo" of the per-user data
// folder. Each table is read once and kept in memory, row by row in the text
// its file holds; reads answer from there, the characters through an index by
// id and by name, the accounts through one by name and by Google subject. A table file changed by someone else since this store last
// read or wrote it is read again (with its journal) at the next operation.
//
// A table is "<nome>.json"; a whole write goes to "<nome>.json.tmp", synced,
// and is renamed over it, after the current version (only when it still
// parses) was copied to "<nome>.json.bak". A table whose file and backup are
// both unreadable is locked against writes until the process restarts, so an
// empty table is never written over data that can still be mended by hand.
// Files are readable by their owner only. Failures are results (-1, false, an
// empty dictionary or list), each reported on the console as "Persistencia: ...".
//
// Saving accounts, characters and guild records does not write their table:
// the changed rows go as one line, synced, to the table's journal
// ("<nome>.diario.<n>"), and the memory copy takes them. When a journal holds `DIARIO_MAXIMO` lines,
// a worker thread rewrites the table file from a snapshot taken on the main
// thread, then removes the journals the snapshot holds; destruction (a clean
// stop) writes every table that has a journal. Reading a table replays its
// journals in order over it: a cut-off last line (a kill during its write,
// never answered as saved) is skipped with a warning; any other line that does
// not parse locks the table, its files left as they are.
//
// Main thread only, but for the worker. Three locks make each check-then-write
// atomic: Google account linking, character names (create and delete) and
// guild data, whose lock is re-entrant because every guild operation recovers
// the journal first.
class Persistencia final : public engine::Node {
public:
    // A whole table in memory: keys kept sorted (byte order of UTF-8 is code-
    // point order), as the file writes them, and found in logarithmic time.
    using Tabela = nlohmann::json;

    static constexpr std::string_view NAME = "Persistencia";
    static constexpr const char* PASTA = "mundo";
    static constexpr int RODADAS = 50000;
    static constexpr int ESQUEMA_ATUAL = 1;
    static constexpr int SENHA_MINIMA = 8;
    static constexpr int MAX_PERSONAGENS_POR_CONTA = 3;

    static constexpr const char* CONTAS = "contas";
    static constexpr const char* PERSONAGENS = "personagens";
    static constexpr const char* GUILDS = "guilds";
    static constexpr const char* DIARIO_DE_GUILD = "guild_transaction";
    // Lines a table's journal takes before the table file is rewritten.
    static constexpr int64_t DIARIO_MAXIMO = 2000;

    static constexpr std::size_t TAMANHO_DO_SAL = 16;
    static constexpr std::size_t TAMANHO_DA_CHAVE = 32;
    // The legacy scheme's digest input starts with this; stores written by
    // older servers need it to be read, so it is part of their format.
    static constexpr const char* PREFIXO_LEGADO = "lomtix:";
    static constexpr std::size_t SUJEITO_MAXIMO = 255;
    static constexpr std::size_t EMAIL_MINIMO = 5;
    static constexpr std::size_t EMAIL_MAXIMO = 254;

    // The guild bank and a backpack hold at most this much gold.
    static constexpr int64_t OURO_MAXIMO = TetosDeOuro::MOCHILA;
    static_assert(OURO_MAXIMO == TetosDeOuro::BANCO_DA_GUILD, "one figure names both");
    static constexpr int64_t HISTORICO_SEGUNDOS = 7 * 86400;
    static constexpr std::size_t HISTORICO_MAXIMO = 60;

    // `arquivos` lets a test make single file steps fail; null uses the disk.
    Persistencia(engine::Os& os, Definitions& definicoes, std::unique_ptr<engine::DurableFiles> arquivos = nullptr);
    ~Persistencia() override;

    // The tree's store; made over the tree's platform and definitions and
    // added as a singleton on first use.
    static Persistencia& of(engine::SceneTree& tree);

    // File layer, used by the journals, the administration and the guilds.
    std::filesystem::path pasta() const;
    Tabela _ler(std::string_view tabela);
    bool _gravar(std::string_view tabela, const Tabela& dados);
    bool _garantir_pasta();
    static int64_t _proximo_id(const Tabela& tabela);
    bool travada(std::string_view tabela) const { return _travadas.contains(std::string(tabela)); }
    // Rewrites every table that has a journal from memory, and waits for it.
    void gravar_tudo();
    // Waits for a table write the worker is doing.
    void aguardar_gravacoes();
    // Bytes of row text the store holds in memory.
    std::size_t bytes_em_memoria() const;

    // Accounts. Each change of an account is one journal line.
    static bool email_serve(std::string_view texto);
    // The account's record; an empty object when there is none.
    Tabela conta(int64_t conta_id);
    int64_t entrar_google(std::string_view sujeito, std::string_view email);
    std::string email_da_conta(int64_t conta_id);
    int64_t criar_conta(std::string_view nome, std::string_view senha);
    int64_t autenticar(std::string_view nome, std::string_view senha);
    // The digest of `senha` under a scheme (0 legacy, anything else the
    // current one with the raw salt bytes); empty when it cannot be made.
    static std::string digest_da_senha(std::string_view senha, std::string_view sal, int64_t esquema);

    // Characters.
    static bool nick_valido(std::string_view nome);
    int64_t criar_personagem(int64_t conta_id, std::string_view nome, std::string_view classe);
    engine::Variant personagens_de(int64_t conta_id);
    bool limite_personagens_atingido(int64_t conta_id);
    engine::Variant carregar_personagem(int64_t personagem_id);
    // The character's row, a deleted one included; null when none.
    Tabela registro_do_personagem(int64_t personagem_id);
    bool excluir_personagem(int64_t conta_id, int64_t personagem_id);
    bool salvar_personagem(int64_t personagem_id, const engine::Variant& corpo, std::string_view mapa,
                           engine::Vector2i casa, int64_t level, int64_t xp);
    bool salvar_varios(const engine::Variant& registros);
    engine::Variant personagem_por_nome(std::string_view nome);
    bool creditar_xp_ausente(std::string_view nome, int64_t quantia);

    // A live character as the name index keeps it.
    struct Cadastro {
        int64_t id = -1;
        int64_t conta_id = -1;
        std::string nome;  // as stored
        std::string classe;
        int64_t level = 1;
    };
    // The name index: the live characters by id and by name (ASCII case, the
    // name trimmed), kept with the characters table. It is rebuilt from every
    // version of the table this store reads or writes, so it follows the file
    // as the store sees it; a chat line, a friends list or a who-is looks names
    // up here without reading the table. The first row in table order wins a
    // name that two rows share.
    std::optional<Cadastro> cadastro_de(int64_t personagem_id);
    std::optional<Cadastro> cadastro_por_nome(std::string_view nome);

    // Friends.
    engine::Variant amigos_de(int64_t conta_id);
    engine::Variant mudar_amigo(int64_t conta_id, std::string_view nome, bool adicionar);

    // Guilds and their gold.
    engine::Variant guild_data();
    bool salvar_guild_data(const engine::Variant& guilds);
    engine::Variant doar_gold_guild(int64_t guild_id, int64_t personagem_id, const engine::Variant& registro_atual,
                                    int64_t quantia);
    engine::Variant retirar_gold_guild(int64_t guild_id, int64_t personagem_id, const engine::Variant& registro_atual,
                                       int64_t quantia);
    bool recuperar_transacao_guild();

private:
    enum class Sentido { DOACAO, RETIRADA };

    // What the file of a table was when this store last read or wrote it.
    struct Identidade {
        uint64_t dispositivo = 0;
        uint64_t inode = 0;
        int64_t tamanho = -1;
        int64_t modificado_ns = 0;
        bool operator==(const Identidade&) const = default;
    };
    using Linhas = std::map<std::string, std::shared_ptr<const std::string>, std::less<>>;
    // What the worker reports of a table write.
    struct Escrita {
        bool ok = false;
        std::string digest;
        std::optional<Identidade> identidade;
        std::string erro;
        std::string aviso;
        int64_t linhas = 0;  // journal lines the write was to hold
        int64_t ultima_geracao = 0;  // the newest journal it holds
    };
    // A table in memory: its rows as the file writes them (one level in).
    struct Estado {
        bool carregada = false;
        Linhas linhas;
        std::optional<Identidade> vista;
        // The journal generation new lines go to, and the lines it holds
        // together with the older generations not yet in the table file.
        int64_t geracao = 1;
        int64_t pendentes = 0;
        // The journal generations on disk as this store left them.
        std::set<int64_t> geracoes;
        bool mudou_fora = false;
        std::future<Escrita> escrita;
    };
    // One row to change: none removes it.
    using Mudancas = std::vector<std::pair<std::string, std::optional<Tabela>>>;

    std::filesystem::path _arquivo(std::string_view tabela, std::string_view sufixo = "") const;
    std::filesystem::path _diario(std::string_view tabela, int64_t geracao) const;
    std::vector<int64_t> _geracoes(std::string_view tabela) const;
    static bool _com_diario(std::string_view tabela);
    std::optional<Identidade> _identidade(std::string_view tabela) const;
    static std::optional<Identidade> _identidade_de(const std::filesystem::path& caminho);
    void _relatar(const Escrita& escrita);
    Tabela _ler_tabela(std::string_view tabela);
    Estado& _estado(std::string_view tabela, bool seguir_o_disco = true);
    void _olhar_a_pasta();
    void _anotar_a_pasta();
    void _carregar(const std::string& tabela, Estado& estado);
    bool _repetir_diarios(const std::string& tabela, Tabela& dados, int64_t& linhas);
    void _concluir_escrita(const std::string& tabela, Estado& estado, bool esperar);
    void _iniciar_escrita(const std::string& tabela, Estado& estado);
    static Escrita _escrever_tabela(engine::DurableFiles& arquivos, const std::filesystem::path& principal,
                                    const std::filesystem::path& temporario, const std::filesystem::path& copia,
                                    const std::string& ultima_escrita, const Linhas& linhas);
    bool _anexar(const std::string& tabela, Estado& estado, const Tabela& linha_do_diario);
    bool _mudar(std::string_view tabela, const Mudancas& mudancas);
    std::optional<Tabela> _linha(std::string_view tabela, std::string_view chave_da_linha);
    int64_t _proximo_id_de(std::string_view tabela);
    // The indexes of a table (the accounts', the characters'), kept with
    // every version of it this store reads or writes and every row it changes.
    void _indexar_linha(std::string_view tabela, const std::string& chave_da_linha, const Tabela* linha);
    void _indexar(std::string_view tabela, const Linhas& linhas);
    void _indexar_personagem(const std::string& chave_da_linha, const Tabela* linha);
    void _indexar_conta(const std::string& chave_da_linha, const Tabela* linha);
    // The key of the first account in table order under a name (ASCII case)
    // or, among Google accounts, a subject; empty when none.
    std::string _conta_por_nome(std::string_view nome);
    std::string _conta_google(std::string_view sujeito);
    std::optional<Tabela> _ler_arquivo(const std::filesystem::path& caminho, bool* existe = nullptr);
    int64_t _agora() const;

    bool _contagem_atingida(int64_t conta_id);
    std::vector<int64_t> _donos_vivos() const;
    static void _aplicar_salvamento(Tabela& linha, const engine::Variant& corpo, std::string_view mapa,
                                    engine::Vector2i casa, int64_t level, int64_t xp);

    engine::Variant _transferir(Sentido sentido, int64_t guild_id, int64_t personagem_id,
                                const engine::Variant& registro_atual, int64_t quantia);
    bool _recuperar_sob_trava();
    bool _limpar_diario();

    engine::Os& _os;
    Definitions& _definicoes;
    std::unique_ptr<engine::DurableFiles> _arquivos;
    // Names of the tables locked for the life of the process.
    std::set<std::string, std::less<>> _travadas;
    // The SHA-256 of the text each table file last received from this store.
    std::map<std::string, std::string, std::less<>> _ultimas_escritas;
    std::map<std::string, Estado, std::less<>> _estados;
    // The folder as this store last left it: a change from elsewhere (a
    // journal made or removed) shows in it.
    std::optional<Identidade> _pasta_vista;
    // The name index of the live characters, by table key (whose order
    // decides which row wins an id or a name two rows share).
    std::map<std::string, Cadastro, std::less<>> _cadastros;
    std::map<int64_t, std::set<std::string, std::less<>>> _por_id;
    std::map<std::string, std::set<std::string, std::less<>>, std::less<>> _por_nome;  // lower-cased, trimmed
    // The account index, by table key, with the keys by name (lower-cased)
    // and by Google subject.
    struct Conta {
        int64_t id = -1;
        std::string nome;
        std::string sujeito;  // Google accounts only
        std::string email;    // as `email_da` reads it
    };
    std::map<std::string, Conta, std::less<>> _contas;
    std::map<std::string, std::set<std::string, std::less<>>, std::less<>> _contas_por_nome;
    std::map<std::string, std::set<std::string, std::less<>>, std::less<>> _contas_google;
    std::mutex _google_lock;
    std::mutex _nomes_lock;
    std::recursive_mutex _guild_lock;
};
