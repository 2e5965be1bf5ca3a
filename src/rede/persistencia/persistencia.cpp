/*
 * Keeps tables of JSON rows in memory as text and makes changes durable in two stages. A change
 * goes first as one synced line to the table's current journal, then into the rows and their
 * index. Once enough lines are pending, a worker writes a snapshot of the whole table and removes
 * the journals it covers. Loading goes the other way: table file or backup, then journals in
 * generation order. Accessors pass through `_estado`, which collects a finished write and reloads
 * what changed on disk, so the in-memory indexes are read after it. A locked table refuses writes.
 */
#include "src/rede/persistencia/persistencia.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/crypto/base64.hpp"
#include "engine/crypto/constant_time.hpp"
#include "engine/crypto/digest.hpp"
#include "engine/crypto/secure_random.hpp"
#include "engine/os/durable_files.hpp"
#include "engine/os/os.hpp"
#include "src/core/definitions.hpp"
#include "src/rede/persistencia/persistencia_texto.hpp"

using namespace persistencia_texto;

namespace {

// Endings beside a table "t": "t.json.tmp" is written first and renamed over "t.json",
// "t.json.bak" holds the version before, and "t.diario.4" is the journal of generation 4.
constexpr const char* TEMPORARIO = ".tmp";
constexpr const char* COPIA = ".bak";
constexpr const char* DIARIO = ".diario.";

// A row as the table file holds it: one tab per level, one level in.
std::string texto_da_linha(const Persistencia::Tabela& linha) {
    // The `replace` handler puts U+FFFD in place of invalid UTF-8, where the default handler would
    // throw and abort the write.
    const std::string plano = linha.dump(1, '\t', false, nlohmann::json::error_handler_t::replace);
    std::string texto;
    // The extra eighth makes room for the added tabs, which usually spares a reallocation.
    texto.reserve(plano.size() + plano.size() / 8);
    for (const char c : plano) {
        texto += c;
        if (c == '\n') {
            texto += '\t';  // a newline in a string is escaped, so each one starts a line of the row
        }
    }
    return texto;
}

// The table file: keys in code-point order (byte order of UTF-8), as a dump of
// the whole table with one tab per level writes them.
template <class Linhas>
std::string texto_das_linhas(const Linhas& linhas) {
    if (linhas.empty()) {
        return "{}";
    }
    // Only an estimate to reserve by: 4 is the outer "{\n" and "\n}", and 8 covers the up to 7
    // bytes of separator, quotes and ": " around a row. Escapes in a key may exceed it, and the
    // string then simply grows.
    std::size_t tamanho = 4;
    for (const auto& [chave_da_linha, texto] : linhas) {
        tamanho += chave_da_linha.size() + texto->size() + 8;
    }
    std::string saida;
    saida.reserve(tamanho);
    saida += "{\n";
    bool primeira = true;
    for (const auto& [chave_da_linha, texto] : linhas) {
        saida += primeira ? "\t" : ",\n\t";
        primeira = false;
        saida += nlohmann::json(chave_da_linha).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        saida += ": ";
        saida += *texto;
    }
    saida += "\n}";
    return saida;
}

// Only a JSON object is a table; anything else is as unreadable as noise.
std::optional<Persistencia::Tabela> tabela_de(std::string_view texto) {
    // With exceptions turned off, bad text comes back as a discarded value, tested below, instead
    // of throwing.
    Persistencia::Tabela lida = Persistencia::Tabela::parse(texto, nullptr, false);
    if (lida.is_discarded() || !lida.is_object()) {
        return std::nullopt;
    }
    return lida;
}

// Turns a stored row back into JSON. Text that does not parse gives a null row, so callers that
// need fields test `is_object` first.
Persistencia::Tabela linha_de(const std::string& texto) {
    Persistencia::Tabela lida = Persistencia::Tabela::parse(texto, nullptr, false);
    return lida.is_discarded() ? Persistencia::Tabela() : lida;
}

}  // namespace

// A null `arquivos` means the ordinary durable files; a caller can pass its own to stand in for
// the disk.
Persistencia::Persistencia(engine::Os& os, Definitions& definicoes, std::unique_ptr<engine::DurableFiles> arquivos)
    : engine::Node(NAME), _os(os), _definicoes(definicoes), _arquivos(std::move(arquivos)) {
    if (!_arquivos) {
        _arquivos = std::make_unique<engine::DurableFiles>();
    }
}

// Folds the remaining journals into the table files and waits for the workers, which hold a
// reference to `_arquivos` and so must end before it goes.
Persistencia::~Persistencia() { gravar_tudo(); }

Persistencia& Persistencia::of(engine::SceneTree& tree) {
    if (auto* achada = tree.get_singleton_as<Persistencia>(NAME)) {
        return *achada;
    }
    return *tree.add_singleton(std::make_unique<Persistencia>(tree.os(), Definitions::of(tree)));
}

// An empty path means there is nowhere to store: tables then read as empty and `_garantir_pasta`
// refuses writes.
std::filesystem::path Persistencia::pasta() const {
    const std::filesystem::path usuario = _os.user_data_dir();
    return usuario.empty() ? std::filesystem::path() : usuario / PASTA;
}

std::filesystem::path Persistencia::_arquivo(std::string_view tabela, std::string_view sufixo) const {
    std::string nome(tabela);
    nome += ".json";
    nome += sufixo;
    return pasta() / nome;
}

std::filesystem::path Persistencia::_diario(std::string_view tabela, int64_t geracao) const {
    std::string nome(tabela);
    nome += DIARIO;
    nome += std::to_string(geracao);
    return pasta() / nome;
}

// The generations that have a journal on disk, in ascending order. The sort is by number, so 10
// comes after 9, which the order of file names would not give; replay and removal both rely on it.
// A folder that cannot be listed gives none.
std::vector<int64_t> Persistencia::_geracoes(std::string_view tabela) const {
    std::vector<int64_t> geracoes;
    const std::filesystem::path aqui = pasta();
    if (aqui.empty()) {
        return geracoes;
    }
    const std::string prefixo = std::string(tabela) + DIARIO;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(aqui, ec), fim; !ec && it != fim; it.increment(ec)) {
        const std::string nome = it->path().filename().string();
        if (nome.size() > prefixo.size() && nome.compare(0, prefixo.size(), prefixo) == 0) {
            // The rest of the name has to be a positive number; other files that share the prefix
            // are passed over.
            if (const std::optional<int64_t> g = decimal(std::string_view(nome).substr(prefixo.size())); g && *g > 0) {
                geracoes.push_back(*g);
            }
        }
    }
    std::sort(geracoes.begin(), geracoes.end());
    return geracoes;
}

// `_carregar` replays journals for these tables alone, so a table changed through `_mudar` has to
// be listed here or its journaled changes would be missed at the next load.
bool Persistencia::_com_diario(std::string_view tabela) {
    return tabela == CONTAS || tabela == PERSONAGENS || tabela == GUILDS;
}

// Device, inode, size and modification time in nanoseconds stand for a file's version, so a change
// is noticed without reading it. A rename over the file shows as a new inode. A missing file gives
// no identity, and two of those compare equal, so a table without a file is not reloaded again and
// again.
std::optional<Persistencia::Identidade> Persistencia::_identidade_de(const std::filesystem::path& caminho) {
    struct stat info {};
    if (caminho.empty() || ::stat(caminho.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return Identidade{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino),
                      static_cast<int64_t>(info.st_size),
                      static_cast<int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

std::optional<Persistencia::Identidade> Persistencia::_identidade(std::string_view tabela) const {
    return pasta().empty() ? std::nullopt : _identidade_de(_arquivo(tabela));
}

int64_t Persistencia::_agora() const { return _os.clock().unix_seconds(); }

// Gives no table both for an absent file and for an unreadable one; `existe` tells the two apart,
// which decides in `_ler_tabela` between a new table and a damaged one.
std::optional<Persistencia::Tabela> Persistencia::_ler_arquivo(const std::filesystem::path& caminho, bool* existe) {
    const bool ha = _arquivos->exists(caminho);
    if (existe) {
        *existe = ha;
    }
    if (!ha) {
        return std::nullopt;
    }
    const std::optional<std::string> texto = _arquivos->read(caminho);
    return texto ? tabela_de(*texto) : std::nullopt;
}

// Parses every row on each call, so its cost grows with the table; `_linha` parses just the one
// asked for.
Persistencia::Tabela Persistencia::_ler(std::string_view tabela) {
    const Estado& estado = _estado(tabela);
    Tabela lida = Tabela::object();
    for (const auto& [chave_da_linha, texto] : estado.linhas) {
        lida[chave_da_linha] = linha_de(*texto);
    }
    return lida;
}

std::optional<Persistencia::Tabela> Persistencia::_linha(std::string_view tabela, std::string_view chave_da_linha) {
    const Estado& estado = _estado(tabela);
    const auto it = estado.linhas.find(chave_da_linha);
    if (it == estado.linhas.end()) {
        return std::nullopt;
    }
    return linha_de(*it->second);
}

// Counts the bytes of keys and row texts, not the overhead of the containers or the indexes.
std::size_t Persistencia::bytes_em_memoria() const {
    std::size_t bytes = 0;
    for (const auto& [_, estado] : _estados) {
        for (const auto& [chave_da_linha, texto] : estado.linhas) {
            bytes += chave_da_linha.size() + texto->size();
        }
    }
    return bytes;
}

// The way into a table's state: collects a finished write without waiting, then loads the table on
// first use or when its file or journals differ from what was last seen. Without `seguir_o_disco`
// a table already loaded is left as it is in memory.
Persistencia::Estado& Persistencia::_estado(std::string_view tabela, bool seguir_o_disco) {
    auto it = _estados.find(tabela);
    if (it == _estados.end()) {
        it = _estados.emplace(std::string(tabela), Estado{}).first;
    }
    Estado& estado = it->second;
    _concluir_escrita(it->first, estado, false);
    if (estado.carregada && seguir_o_disco) {
        _olhar_a_pasta();
    }
    // While the worker writes the file its identity is in flux; the write
    // reports what it left.
    if (!estado.carregada ||
        (seguir_o_disco && !estado.escrita.valid() && (estado.mudou_fora || _identidade(tabela) != estado.vista))) {
        _carregar(it->first, estado);
    }
    return estado;
}

void Persistencia::_anotar_a_pasta() { _pasta_vista = _identidade_de(pasta()); }

// Creating, renaming or removing a file changes the folder's own identity, so one `stat` usually
// settles that no journal came or went. Only when it differs are the journals listed and compared
// with each table's known generations; a difference marks the table for a reload by `_estado`.
void Persistencia::_olhar_a_pasta() {
    const std::optional<Identidade> agora = _identidade_de(pasta());
    if (agora == _pasta_vista) {
        return;
    }
    _pasta_vista = agora;
    for (auto& [tabela, estado] : _estados) {
        // A running worker is removing journals itself, so its table would look changed from
        // outside; `_concluir_escrita` settles those generations later.
        if (!estado.carregada || estado.escrita.valid() || !_com_diario(tabela)) {
            continue;
        }
        const std::vector<int64_t> geracoes = _geracoes(tabela);
        if (std::set<int64_t>(geracoes.begin(), geracoes.end()) != estado.geracoes) {
            estado.mudou_fora = true;
        }
    }
}

// Rebuilds a table from disk: file or backup, journals on top, then row texts and index. Whatever
// was in memory is replaced.
void Persistencia::_carregar(const std::string& tabela, Estado& estado) {
    // Taken before the read: if the file changes while it is being read, the identity no longer
    // matches and the next `_estado` loads it again.
    estado.vista = _identidade(tabela);
    Tabela dados = _ler_tabela(tabela);
    estado.pendentes = 0;
    // A journal that cannot be replayed locks the table and leaves it empty in memory, so
    // half-applied rows are neither served nor written back over the files.
    if (_com_diario(tabela) && !travada(tabela) && !_repetir_diarios(tabela, dados, estado.pendentes)) {
        _travadas.insert(tabela);
        dados = Tabela::object();
    }
    const std::vector<int64_t> geracoes = _geracoes(tabela);
    // Never a line after one a kill may have cut: a fresh journal each load.
    estado.geracao = geracoes.empty() ? 1 : geracoes.back() + 1;
    estado.geracoes = std::set<int64_t>(geracoes.begin(), geracoes.end());
    estado.mudou_fora = false;
    if (!_pasta_vista) {
        _anotar_a_pasta();
    }
    estado.linhas.clear();
    for (const auto& [chave_da_linha, linha] : dados.items()) {
        estado.linhas.emplace(chave_da_linha, std::make_shared<const std::string>(texto_da_linha(linha)));
    }
    estado.carregada = true;
    _indexar(tabela, estado.linhas);
}

// Applies each journal's lines to `dados`, oldest first, so the last change to a row wins: a line
// setting "5" and a later one with "5" null end without row 5. `linhas` counts the lines applied,
// which become `pendentes`, so lines of an earlier run count towards the next table write. False
// means a journal is unreadable and `dados` may be half changed.
bool Persistencia::_repetir_diarios(const std::string& tabela, Tabela& dados, int64_t& linhas) {
    for (const int64_t geracao : _geracoes(tabela)) {
        const std::filesystem::path caminho = _diario(tabela, geracao);
        std::string erro;
        const std::optional<std::string> texto = _arquivos->read(caminho, &erro);
        if (!texto) {
            engine::Log::error("Persistencia: nao consegui ler " + caminho.string() + " (" + erro +
                               "). A tabela " + tabela + " esta TRAVADA: nada sera gravado nela ate alguem " +
                               "olhar o arquivo.");
            return false;
        }
        std::size_t inicio = 0;
        for (int64_t numero = 1; inicio < texto->size(); ++numero) {
            const std::size_t fim = texto->find('\n', inicio);
            // `_anexar` ends each line with a newline, so text without one is an incomplete
            // append. A complete line that does not parse is different: it locks the table below.
            if (fim == std::string::npos) {
                // Cut off by a kill while it was written: that change was
                // never answered as saved.
                engine::Log::warning("Persistencia: " + caminho.filename().string() + " termina numa linha " +
                                     "cortada (linha " + std::to_string(numero) + "); ignorada.");
                break;
            }
            const std::optional<Tabela> mudancas =
                tabela_de(std::string_view(*texto).substr(inicio, fim - inicio));
            if (!mudancas) {
                engine::Log::error("Persistencia: " + caminho.filename().string() + " ilegivel na linha " +
                                   std::to_string(numero) + ". A tabela " + tabela + " esta TRAVADA: nada sera " +
                                   "gravado nela ate alguem olhar o arquivo.");
                return false;
            }
            for (const auto& [chave_da_linha, linha] : mudancas->items()) {
                // Null marks a removed row, as `_mudar` and `_gravar` write it.
                if (linha.is_null()) {
                    dados.erase(chave_da_linha);
                } else {
                    dados[chave_da_linha] = linha;
                }
            }
            ++linhas;
            inicio = fim + 1;
        }
    }
    return true;
}

// Tries the table file, then the backup. When neither file exists the table is new and empty; when
// something exists but nothing can be read, the table is locked, so an empty one is not written
// over the damaged file.
Persistencia::Tabela Persistencia::_ler_tabela(std::string_view tabela) {
    if (pasta().empty()) {
        return Tabela::object();
    }
    bool existe = false;
    if (std::optional<Tabela> atual = _ler_arquivo(_arquivo(tabela), &existe)) {
        return *atual;
    }
    bool copia_existe = false;
    std::optional<Tabela> copia = _ler_arquivo(_arquivo(tabela, COPIA), &copia_existe);
    if (!existe && !copia_existe) {
        return Tabela::object();  // a table never written yet
    }
    const std::string nome(tabela);
    if (copia) {
        // A vanished table file with its backup beside it reads the backup:
        // starting empty would hand out old ids again, and with them the
        // characters of old accounts.
        engine::Log::error("Persistencia: " + nome +
                           (existe ? ".json ilegivel; usando a copia anterior."
                                   : ".json sumiu; usando a copia anterior."));
        return *copia;
    }
    _travadas.insert(nome);
    engine::Log::error("Persistencia: " + nome + ".json ilegivel e sem copia. A tabela esta " +
                       "TRAVADA: nada sera gravado nela ate alguem olhar o arquivo.");
    return Tabela::object();
}

bool Persistencia::_garantir_pasta() {
    const std::filesystem::path aqui = pasta();
    return !aqui.empty() && _arquivos->make_dirs(aqui);
}

// Writes the temporary file, refreshes the backup, then renames the temporary over the table, so
// the table's name holds either the old or the new version whole. It uses nothing but its
// arguments, which lets `_iniciar_escrita` run it on a worker. On failure the result carries the
// old file's identity, so the caller does not take that file for an outside change.
Persistencia::Escrita Persistencia::_escrever_tabela(engine::DurableFiles& arquivos,
                                                     const std::filesystem::path& principal,
                                                     const std::filesystem::path& temporario,
                                                     const std::filesystem::path& copia,
                                                     const std::string& ultima_escrita, const Linhas& linhas) {
    Escrita escrita;
    const std::string conteudo = texto_das_linhas(linhas);
    // The new content is on disk before the backup or the table is touched; a full disk stops here
    // with both intact.
    if (!arquivos.write_synced(temporario, conteudo)) {
        escrita.erro = "Persistencia: nao consegui escrever em " + temporario.string();
        escrita.identidade = _identidade_de(principal);
        return escrita;
    }
    // The backup only ever receives a version that parses: after a fallback
    // read, the good backup is all that is left of the table. The version
    // this store wrote last is known to parse, so only a file changed since
    // (or one of an earlier run) is parsed to find out.
    if (std::optional<std::string> atual = arquivos.read(principal);
        atual && ((!ultima_escrita.empty() && engine::sha256(*atual) == ultima_escrita) || tabela_de(*atual))) {
        // A failed backup is only a warning: the table itself can still be replaced.
        if (!arquivos.write_synced(copia, *atual)) {
            escrita.aviso = "Persistencia: nao consegui copiar " + principal.string() + " para a copia anterior";
        }
    }
    int codigo = 0;
    if (!arquivos.replace(temporario, principal, nullptr, &codigo)) {
        escrita.erro = "Persistencia: nao consegui trocar " + principal.string() + " (erro " +
                       std::to_string(codigo) + ")";
        escrita.identidade = _identidade_de(principal);
        return escrita;
    }
    escrita.ok = true;
    escrita.digest = engine::sha256(conteudo);
    // Read after the rename, since the table's name now leads to a different inode.
    escrita.identidade = _identidade_de(principal);
    return escrita;
}

// Messages travel inside `Escrita` so that the thread collecting the result logs them, not the
// worker.
void Persistencia::_relatar(const Escrita& escrita) {
    if (!escrita.aviso.empty()) {
        engine::Log::warning(escrita.aviso);
    }
    if (!escrita.erro.empty()) {
        engine::Log::error(escrita.erro);
    }
}

// Replaces the whole table at once and waits for the disk, where `_mudar` journals a few rows.
// Memory takes the new rows only when the file was written, or when the journal already holds them
// and cannot be reversed. False otherwise leaves the old rows in place.
bool Persistencia::_gravar(std::string_view tabela, const Tabela& dados) {
    const std::string nome(tabela);
    Estado& estado = _estado(tabela);
    _concluir_escrita(nome, estado, true);  // one writer of the table file at a time
    if (travada(nome)) {
        engine::Log::error("Persistencia: " + nome + " esta travada; gravacao recusada.");
        return false;
    }
    Linhas novas;
    for (const auto& [chave_da_linha, linha] : dados.items()) {
        novas.emplace(chave_da_linha, std::make_shared<const std::string>(texto_da_linha(linha)));
    }
    if (!_garantir_pasta()) {
        engine::Log::error("Persistencia: nao consegui escrever em " + _arquivo(tabela, TEMPORARIO).string());
        return false;
    }
    // With journal lines beside the table, the change goes to the journal
    // first: a kill after the rename, before the journals are gone, replays
    // them and ends on this version still.
    const std::vector<int64_t> geracoes = _geracoes(tabela);
    Tabela desfazer = Tabela::object();
    bool anexou = false;
    if (!geracoes.empty()) {
        Tabela mudancas = Tabela::object();
        for (const auto& [chave_da_linha, texto] : novas) {
            const auto antiga = estado.linhas.find(chave_da_linha);
            // Only rows whose text differs go to the journal. `desfazer` gathers the reverse line
            // at the same time: the old row for a changed or removed one, null for a new one. If
            // row 5 changes and row 6 is added, it holds the old 5 and a null 6.
            if (antiga == estado.linhas.end() || *antiga->second != *texto) {
                mudancas[chave_da_linha] = dados[chave_da_linha];
                desfazer[chave_da_linha] = antiga == estado.linhas.end() ? Tabela() : linha_de(*antiga->second);
            }
        }
        for (const auto& [chave_da_linha, texto] : estado.linhas) {
            if (!novas.contains(chave_da_linha)) {
                mudancas[chave_da_linha] = nullptr;
                desfazer[chave_da_linha] = linha_de(*texto);
            }
        }
        if (!mudancas.empty()) {
            if (!_anexar(nome, estado, mudancas)) {
                return false;
            }
            anexou = true;
        }
    }
    const auto ultima = _ultimas_escritas.find(nome);
    const Escrita escrita = _escrever_tabela(*_arquivos, _arquivo(tabela), _arquivo(tabela, TEMPORARIO),
                                             _arquivo(tabela, COPIA),
                                             ultima == _ultimas_escritas.end() ? std::string() : ultima->second,
                                             novas);
    _relatar(escrita);
    estado.vista = escrita.identidade;
    _anotar_a_pasta();
    if (!escrita.ok) {
        // The journaled change would come back at the next load although the caller is told it
        // failed, so the reverse line is appended after it and replay ends on the old rows.
        if (anexou && !_anexar(nome, estado, desfazer)) {
            // The change could not be taken back: it is in the journal, and
            // so it is the table's truth from now on.
            estado.linhas = std::move(novas);
            _indexar(nome, estado.linhas);
        }
        return false;
    }
    // Runs after the rename, when the table file holds all that the journals say. Ascending order
    // matters: if a kill stops it halfway, the newest journals are left, whereas an older one
    // alone could bring back outdated rows.
    for (const int64_t geracao : _geracoes(tabela)) {
        _arquivos->remove(_diario(tabela, geracao));
    }
    _anotar_a_pasta();
    // The next change opens a new journal instead of the generation just removed.
    ++estado.geracao;
    estado.pendentes = 0;
    estado.geracoes.clear();
    estado.linhas = std::move(novas);
    _ultimas_escritas[nome] = escrita.digest;
    _indexar(nome, estado.linhas);
    return true;
}

// Writes one change as one line, synced before it returns, so true means the change survives a
// kill. The compact dump escapes newlines inside strings, which keeps a line feed as the sure end
// of a record for `_repetir_diarios`.
bool Persistencia::_anexar(const std::string& tabela, Estado& estado, const Tabela& linha_do_diario) {
    const std::filesystem::path caminho = _diario(tabela, estado.geracao);
    std::string texto = linha_do_diario.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    texto += '\n';
    std::string erro;
    if (!_garantir_pasta() || !_arquivos->append_synced(caminho, texto, &erro)) {
        engine::Log::error("Persistencia: nao consegui gravar no diario " + caminho.string() +
                           (erro.empty() ? std::string() : " (" + erro + ")"));
        return false;
    }
    ++estado.pendentes;
    // The first line of a generation creates its file and so changes the folder; noting the folder
    // again keeps `_olhar_a_pasta` from taking that for an outside change.
    if (estado.geracoes.insert(estado.geracao).second) {
        _anotar_a_pasta();
    }
    return true;
}

// Changes some rows together: they share one journal line, so after a kill either all are there or
// none. When a key appears twice the later entry wins, in the line and in memory alike.
bool Persistencia::_mudar(std::string_view tabela, const Mudancas& mudancas) {
    const std::string nome(tabela);
    Estado& estado = _estado(tabela);
    if (travada(nome)) {
        engine::Log::error("Persistencia: " + nome + " esta travada; gravacao recusada.");
        return false;
    }
    if (mudancas.empty()) {
        return true;
    }
    Tabela linha_do_diario = Tabela::object();
    std::vector<std::shared_ptr<const std::string>> textos;
    textos.reserve(mudancas.size());
    for (const auto& [chave_da_linha, linha] : mudancas) {
        linha_do_diario[chave_da_linha] = linha ? *linha : Tabela();
        textos.push_back(linha ? std::make_shared<const std::string>(texto_da_linha(*linha)) : nullptr);
    }
    // Journal before memory: if the append fails, rows and index still show the old state,
    // matching the false returned.
    if (!_anexar(nome, estado, linha_do_diario)) {
        return false;
    }
    for (std::size_t i = 0; i < mudancas.size(); ++i) {
        const std::string& chave_da_linha = mudancas[i].first;
        if (textos[i]) {
            estado.linhas.insert_or_assign(chave_da_linha, textos[i]);
        } else {
            estado.linhas.erase(chave_da_linha);
        }
        // Keeps the index in step with the row just changed; a null pointer means the row is gone.
        _indexar_linha(nome, chave_da_linha, mudancas[i].second ? &*mudancas[i].second : nullptr);
    }
    // While a worker is busy the count just goes on growing, and the first change after its result
    // is collected starts the next write.
    if (estado.pendentes >= DIARIO_MAXIMO && !estado.escrita.valid()) {
        _iniciar_escrita(nome, estado);
    }
    return true;
}

// Starts writing a snapshot on a worker and returns at once. Moving to a new generation separates
// the two: with generation 4 current, the worker covers journals up to 4 while later changes go to
// 5, which it leaves alone.
void Persistencia::_iniciar_escrita(const std::string& tabela, Estado& estado) {
    if (travada(tabela) || estado.escrita.valid()) {
        return;
    }
    std::vector<std::filesystem::path> feitos;
    for (const int64_t geracao : _geracoes(tabela)) {
        if (geracao <= estado.geracao) {
            feitos.push_back(_diario(tabela, geracao));
        }
    }
    const auto ultima = _ultimas_escritas.find(tabela);
    // The snapshot: the rows are shared and never changed in place, so the
    // copy is one pointer a row, made here on the main thread.
    Linhas retrato = estado.linhas;
    const int64_t linhas = estado.pendentes;
    const int64_t ultima_geracao = estado.geracao;
    ++estado.geracao;
    estado.pendentes = 0;
    // The worker gets copies of the paths, digest and rows, so the main thread may go on changing
    // `estado`. Only `_arquivos` is shared by reference and has to outlive the write.
    estado.escrita = std::async(
        std::launch::async,
        [&arquivos = *_arquivos, principal = _arquivo(tabela), temporario = _arquivo(tabela, TEMPORARIO),
         copia = _arquivo(tabela, COPIA),
         ultima_escrita = ultima == _ultimas_escritas.end() ? std::string() : ultima->second,
         retrato = std::move(retrato), feitos = std::move(feitos), linhas, ultima_geracao]() {
            Escrita escrita = _escrever_tabela(arquivos, principal, temporario, copia, ultima_escrita, retrato);
            escrita.linhas = linhas;
            escrita.ultima_geracao = ultima_geracao;
            if (escrita.ok) {
                // Only after the table file is in place, and oldest first, as `_geracoes` sorted
                // them: a kill between removals leaves the newest journals, whose replay ends on
                // the same rows.
                for (const std::filesystem::path& diario : feitos) {
                    arquivos.remove(diario);
                }
            }
            return escrita;
        });
}

// Takes in the worker's result on the calling thread. Without `esperar` it returns at once if the
// write is still running.
void Persistencia::_concluir_escrita(const std::string& tabela, Estado& estado, bool esperar) {
    if (!estado.escrita.valid() ||
        (!esperar && estado.escrita.wait_for(std::chrono::seconds(0)) != std::future_status::ready)) {
        return;
    }
    // `get` also empties the future, so `valid` turns false and another write may start.
    const Escrita escrita = estado.escrita.get();
    _relatar(escrita);
    estado.vista = escrita.identidade;
    _anotar_a_pasta();
    if (escrita.ok) {
        _ultimas_escritas[tabela] = escrita.digest;
        // Forgets the generations the worker removed and keeps any newer one opened meanwhile:
        // after a write up to 4, {3, 4, 5} becomes {5}.
        std::erase_if(estado.geracoes, [&](int64_t g) { return g <= escrita.ultima_geracao; });
    } else {
        estado.pendentes += escrita.linhas;  // the journals stay, and so the next write takes them
    }
}

void Persistencia::aguardar_gravacoes() {
    for (auto& [tabela, estado] : _estados) {
        _concluir_escrita(tabela, estado, true);
    }
}

// Ends any running write first, since it covers only its own snapshot, then writes again if lines
// or journals remain. Tables without journals have nothing pending and are skipped. If a write
// fails, its journals stay for the next load.
void Persistencia::gravar_tudo() {
    for (auto& [tabela, estado] : _estados) {
        _concluir_escrita(tabela, estado, true);
        if (estado.carregada && (estado.pendentes > 0 || !_geracoes(tabela).empty())) {
            _iniciar_escrita(tabela, estado);
            _concluir_escrita(tabela, estado, true);
        }
    }
}

// One past the highest decimal key, so gaps are not filled: "2" and "7" give 8. A key that is not
// a number counts as 0, and an empty table starts at 1.
int64_t Persistencia::_proximo_id_de(std::string_view tabela) {
    int64_t maior = 0;
    for (const auto& [chave_da_linha, _] : _estado(tabela).linhas) {
        maior = std::max(maior, decimal(chave_da_linha).value_or(0));
    }
    return maior + 1;
}

// The same rule for a table already parsed; anything that is not an object gives 1.
int64_t Persistencia::_proximo_id(const Tabela& tabela) {
    int64_t maior = 0;
    if (tabela.is_object()) {
        for (const auto& [chave_do_registro, _] : tabela.items()) {
            maior = std::max(maior, decimal(chave_do_registro).value_or(0));
        }
    }
    return maior + 1;
}

// A check of shape only, after trimming: length in characters, exactly one "@", no blanks or
// control characters, and a domain with an inner dot. It does not tell whether the address exists.
bool Persistencia::email_serve(std::string_view texto) {
    const std::string_view email = aparado(texto);
    const std::size_t n = caracteres(email);
    if (n < EMAIL_MINIMO || n > EMAIL_MAXIMO || std::count(email.begin(), email.end(), '@') != 1) {
        return false;
    }
    // The cast matters where `char` is signed: the bytes of accented letters would be negative
    // there and count as control characters.
    if (std::any_of(email.begin(), email.end(),
                    [](char c) { return espaco(c) || static_cast<unsigned char>(c) < 0x20 || c == 0x7f; })) {
        return false;
    }
    const std::size_t arroba = email.find('@');
    const std::string_view dominio = email.substr(arroba + 1);
    // The domain "b.c" just passes with its 3 characters, while ".bc" and "bc." fail for the dot
    // at the edge.
    return arroba >= 1 && caracteres(dominio) >= 3 && dominio.find('.') != std::string_view::npos &&
           dominio.front() != '.' && dominio.back() != '.';
}

// Brings the account indexes in line with one row: takes the old entries out, then adds those of
// `linha`, or none when it is null. The old name and subject come from `_contas`, because the
// stored row may already have been replaced.
void Persistencia::_indexar_conta(const std::string& chave_da_linha, const Tabela* linha) {
    if (const auto antiga = _contas.find(chave_da_linha); antiga != _contas.end()) {
        tirar_do_indice(_contas_por_nome, minusculas(antiga->second.nome), chave_da_linha);
        if (!antiga->second.sujeito.empty()) {
            tirar_do_indice(_contas_google, antiga->second.sujeito, chave_da_linha);
        }
        _contas.erase(antiga);
    }
    if (!linha || !linha->is_object()) {
        return;
    }
    Conta c;
    c.id = inteiro(*linha, "id", decimal(chave_da_linha).value_or(-1));
    c.nome = texto(*linha, "nome");
    // A subject counts only on a row whose provider is Google, so a stray "google_sub" elsewhere
    // does not lead to that account.
    if (texto(*linha, "provider") == "google") {
        c.sujeito = texto(*linha, "google_sub");
    }
    c.email = email_da(*linha);
    _contas_por_nome[minusculas(c.nome)].insert(chave_da_linha);
    if (!c.sujeito.empty()) {
        _contas_google[c.sujeito].insert(chave_da_linha);
    }
    _contas.emplace(chave_da_linha, std::move(c));
}

// Finds an account's key by name, ignoring case, or gives an empty string. The call to `_estado`
// comes first because it may reload the table and rebuild the index read here.
std::string Persistencia::_conta_por_nome(std::string_view nome) {
    _estado(CONTAS);
    const auto chaves = _contas_por_nome.find(minusculas(nome));
    return chaves == _contas_por_nome.end() || chaves->second.empty() ? std::string() : *chaves->second.begin();
}

std::string Persistencia::_conta_google(std::string_view sujeito) {
    _estado(CONTAS);
    const auto chaves = _contas_google.find(sujeito);
    return chaves == _contas_google.end() || chaves->second.empty() ? std::string() : *chaves->second.begin();
}

// An unknown id or a row that is not an object gives an empty object, so callers can read fields
// without testing first.
Persistencia::Tabela Persistencia::conta(int64_t conta_id) {
    std::optional<Tabela> linha = _linha(CONTAS, chave(conta_id));
    return linha && linha->is_object() ? std::move(*linha) : Tabela::object();
}

// Signs in by subject, creating the account the first time, and gives its id or -1 when the input
// is refused or the new account cannot be saved. The lock spans lookup and creation, so two calls
// with the same new subject do not create two accounts.
int64_t Persistencia::entrar_google(std::string_view sujeito, std::string_view email) {
    const std::lock_guard<std::mutex> trava(_google_lock);
    if (sujeito.empty() || caracteres(sujeito) > SUJEITO_MAXIMO || !email_serve(email)) {
        return -1;
    }
    const std::string normalizado = minusculas(aparado(email));
    const std::string chave_da_conta = _conta_google(sujeito);
    if (std::optional<Tabela> achada = chave_da_conta.empty() ? std::nullopt : _linha(CONTAS, chave_da_conta);
        achada && achada->is_object()) {
        Tabela& conta = *achada;
        // Compares the lower-case trimmed form, so a change of case alone writes nothing. When the
        // address did change, "nome" follows it as given, and the index with it.
        if (email_da(conta) != normalizado) {
            conta["email"] = normalizado;
            conta["nome"] = std::string(email);
            // The person is who the subject says; a lost e-mail update is
            // tried again at the next sign-in.
            _mudar(CONTAS, {{chave_da_conta, conta}});
        }
        return inteiro(conta, "id", decimal(chave_da_conta).value_or(-1));
    }
    const int64_t id = _proximo_id_de(CONTAS);
    const Tabela conta = {{"id", id},
                          {"provider", "google"},
                          {"google_sub", std::string(sujeito)},
                          {"nome", std::string(email)},
                          {"email", normalizado},
                          {"criada_em", _agora()}};
    return _mudar(CONTAS, {{chave(id), conta}}) ? id : -1;
}

std::string Persistencia::email_da_conta(int64_t conta_id) {
    return email_da(conta(conta_id));
}

// Scheme 0 ignores `sal` and gives hexadecimal text; any other value derives a key with PBKDF2 and
// gives base64. An empty result means the derivation failed, and callers must treat it as a
// failure, not as a digest.
std::string Persistencia::digest_da_senha(std::string_view senha, std::string_view sal, int64_t esquema) {
    if (esquema == 0) {
        std::string entrada = PREFIXO_LEGADO;
        entrada += senha;
        return engine::sha256_hex(entrada);
    }
    const std::optional<std::string> chave_derivada =
        engine::pbkdf2_hmac_sha256(senha, sal, RODADAS, TAMANHO_DA_CHAVE);
    return chave_derivada ? engine::base64_encode(*chave_derivada) : std::string();
}

namespace {

// A fresh salt and the current scheme's digest into `conta`; false when the
// system cannot give random bytes (never a weaker salt).
bool senha_atual_em(Persistencia::Tabela& conta, std::string_view senha) {
    const std::optional<std::string> sal = engine::secure_random_bytes(Persistencia::TAMANHO_DO_SAL);
    if (!sal) {
        return false;
    }
    const std::string digest = Persistencia::digest_da_senha(senha, *sal, Persistencia::ESQUEMA_ATUAL);
    if (digest.empty()) {
        return false;
    }
    // The fields are set together after both steps worked, so a failure leaves the account's old
    // salt, digest and scheme matching each other.
    conta["senha_sal"] = engine::base64_encode(*sal);
    conta["senha_hash"] = digest;
    conta["senha_esquema"] = Persistencia::ESQUEMA_ATUAL;
    return true;
}

}  // namespace

// Creates a password account and gives its id, or -1 for any refusal or failed save. The cheap
// checks come before the slow key derivation.
int64_t Persistencia::criar_conta(std::string_view nome, std::string_view senha) {
    if (!email_serve(nome) || caracteres(senha) < static_cast<std::size_t>(SENHA_MINIMA) || !_garantir_pasta()) {
        return -1;
    }
    // Google accounts are in this index too, under their e-mail, so an address already used by one
    // is taken here as well.
    if (!_conta_por_nome(nome).empty()) {
        return -1;
    }
    const int64_t id = _proximo_id_de(CONTAS);
    Tabela conta = {{"id", id}, {"nome", std::string(nome)}, {"criada_em", _agora()}};
    if (!senha_atual_em(conta, senha)) {
        engine::Log::error("Persistencia: sem bytes aleatorios para o sal da conta");
        return -1;
    }
    return _mudar(CONTAS, {{chave(id), conta}}) ? id : -1;
}

// Gives the account's id when the password matches, and the same -1 for an unknown name, a wrong
// password or an unusable row.
int64_t Persistencia::autenticar(std::string_view nome, std::string_view senha) {
    const std::string chave_da_conta = _conta_por_nome(nome);
    std::optional<Tabela> achada = chave_da_conta.empty() ? std::nullopt : _linha(CONTAS, chave_da_conta);
    if (!achada) {
        return -1;
    }
    Tabela& conta = *achada;
    // These accounts enter through `entrar_google` and are not given a password there.
    if (texto(conta, "provider") == "google") {
        return -1;
    }
    // A row without the field counts as scheme 0, which has no salt to decode.
    const int64_t esquema = inteiro(conta, "senha_esquema", 0);
    std::string sal;
    if (esquema != 0) {
        const std::optional<std::string> decodificado = engine::base64_decode(texto(conta, "senha_sal"));
        if (!decodificado) {
            return -1;
        }
        sal = *decodificado;
    }
    const std::string calculado = digest_da_senha(senha, sal, esquema);
    // The empty test comes first because a failed derivation would otherwise equal a missing
    // "senha_hash", which also reads as empty. The comparison takes the same time wherever the
    // texts differ.
    if (calculado.empty() || !engine::constant_time_equal(calculado, texto(conta, "senha_hash"))) {
        return -1;
    }
    // The upgrade happens here because the plain password is at hand only during a sign-in; the
    // stored digest cannot be converted by itself.
    if (esquema != ESQUEMA_ATUAL && senha_atual_em(conta, senha)) {
        // A lost upgrade only means the old digest is checked next time.
        _mudar(CONTAS, {{chave_da_conta, conta}});
    }
    return inteiro(conta, "id", decimal(chave_da_conta).value_or(-1));
}
