#pragma once

#include <cstdint>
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
// folder. There is no cache: every operation reads the tables it needs, changes
// them and writes them back whole, so what is on disk is always the truth.
//
// A table is "<nome>.json"; a write goes to "<nome>.json.tmp", synced, and is
// renamed over it, after the current version (only when it still parses) was
// copied to "<nome>.json.bak". A table whose file and backup are both
// unreadable is locked against writes until the process restarts, so an empty
// table is never written over data that can still be mended by hand. Files
// are readable by their owner only. Failures are results (-1, false, an empty
// dictionary or list), each reported on the console as "Persistencia: ...".
//
// Main thread only. Three locks make each check-then-write atomic: Google
// account linking, character names (create and delete) and guild data, whose
// lock is re-entrant because every guild operation recovers the journal first.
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

    static constexpr std::size_t TAMANHO_DO_SAL = 16;
    static constexpr std::size_t TAMANHO_DA_CHAVE = 32;
    // The legacy scheme's digest input starts with this; stores written by
    // older servers need it to be read, so it is part of their format.
    static constexpr const char* PREFIXO_LEGADO = "lomtix:";
    static constexpr std::size_t SUJEITO_MAXIMO = 255;
    static constexpr std::size_t EMAIL_MINIMO = 5;
    static constexpr std::size_t EMAIL_MAXIMO = 254;
    static constexpr std::size_t NOME_MINIMO = 3;
    static constexpr std::size_t NOME_MAXIMO = 20;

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

    // Accounts.
    static bool email_serve(std::string_view texto);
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

    std::filesystem::path _arquivo(std::string_view tabela, std::string_view sufixo = "") const;
    Tabela _ler_tabela(std::string_view tabela);
    void _indexar(const Tabela& personagens);
    std::optional<Tabela> _ler_arquivo(const std::filesystem::path& caminho, bool* existe = nullptr);
    // Whether `conteudo` is what this store last wrote as the table file.
    bool _escrita_por_mim(const std::string& tabela, std::string_view conteudo) const;
    int64_t _agora() const;

    static bool _contagem_atingida(const Tabela& contas, const Tabela& personagens, int64_t conta_id);
    static void _aplicar_salvamento(Tabela& linha, const engine::Variant& corpo, std::string_view mapa,
                                    engine::Vector2i casa, int64_t level, int64_t xp);
    bool _gravar_personagens_salvos(const engine::Variant& registros);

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
    // The name index, built on first use.
    bool _indexado = false;
    std::map<int64_t, Cadastro> _cadastros;
    std::map<std::string, int64_t, std::less<>> _por_nome;  // lower-cased name -> id
    std::mutex _google_lock;
    std::mutex _nomes_lock;
    std::recursive_mutex _guild_lock;
};
