/*
 * Resolves game-relative paths against two kinds of layer, indexed zip archives and plain folders
 * on disk. Mounting walks an archive once and records its names in sorted containers, so later
 * lookups search that index and touch the archive just to pull out an entry's bytes. Path checking
 * comes before any lookup, because the accepted text is joined directly onto the base folders. One
 * mutex guards the layer lists and the archive handles, and it is not recursive, so a method
 * holding it must not call another that locks.
 */
#include "engine/os/game_fs.hpp"

#include <zip.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <system_error>

#include "engine/os/files.hpp"

namespace engine {

namespace {

// Nothing checks who made a pack: an entry is data from outside like any
// other, and one that claims or holds gigabytes must not take the process
// down with it.
constexpr zip_uint64_t MAX_ENTRY_BYTES = 512ull * 1024 * 1024;
// Also bounds the overshoot in Pack::read, where the limit is tested after each append: the text
// can pass MAX_ENTRY_BYTES by at most one chunk before it is dropped.
constexpr std::size_t READ_CHUNK = 64 * 1024;

// The constant false lets a bool caller write "return refuse(...)"; callers that return an
// optional ignore it. A null erro means the caller does not want the reason.
bool refuse(std::string* erro, std::string_view motivo, std::string_view caminho) {
    if (erro) {
        *erro = std::string(motivo) + ": \"" + std::string(caminho) + "\"";
    }
    return false;
}

// "" for the root; one trailing '/' is dropped; anything else must be a valid path.
std::optional<std::string> normalize_dir(std::string_view dir) {
    if (dir.empty()) {
        return std::string();
    }
    // Just one slash goes, and the rest is checked again: "data/" becomes "data", "data//" leaves
    // "data/" and is refused, and "/" leaves an empty path, which is refused rather than taken as
    // the root.
    if (dir.back() == '/') {
        dir.remove_suffix(1);
    }
    if (!GameFs::is_valid_path(dir)) {
        return std::nullopt;
    }
    return std::string(dir);
}

std::string zip_reason(int codigo) {
    zip_error_t erro;
    zip_error_init_with_code(&erro, codigo);
    // The message belongs to the error object, so it is copied before zip_error_fini releases it.
    std::string texto = zip_error_strerror(&erro);
    zip_error_fini(&erro);
    return texto;
}

bool is_valid_segment(std::string_view nome) {
    // The explicit length 3 keeps the NUL in the set of refused characters; built from the literal
    // alone, the view would stop before it.
    return !nome.empty() && nome != "." && nome != ".." && nome.find_first_of(std::string_view("/\\\0", 3)) ==
                                                              std::string_view::npos;
}

}  // namespace

// An open archive and the index of what it holds. Folders include every
// prefix of every entry, since archives often omit folder entries.
struct GameFs::Pack {
    // Takes ownership of the handle, which the destructor closes without writing anything back.
    // Copying is deleted because two copies would close the same handle.
    explicit Pack(zip_t* a) : arquivo(a) {}
    ~Pack() { zip_discard(arquivo); }
    Pack(const Pack&) = delete;
    Pack& operator=(const Pack&) = delete;

    // Records each proper prefix that ends before a slash: "a/b/c.txt" adds "a" and "a/b", but not
    // the full path. Repeats are harmless since the target is a set.
    void add_parents(std::string_view caminho) {
        for (std::size_t barra = caminho.find('/'); barra != std::string_view::npos;
             barra = caminho.find('/', barra + 1)) {
            pastas.emplace(caminho.substr(0, barra));
        }
    }

    std::optional<std::string> read(zip_uint64_t indice, std::string_view caminho, std::string* erro) const;
    void list_into(const std::string& dir, std::set<std::string>& nomes) const;

    zip_t* arquivo;
    std::filesystem::path origem;
    // What the file was when mounted: the same path and file again is the
    // same layer; a file replaced under the same path is a new one.
    std::filesystem::path canonico;
    std::uintmax_t tamanho = 0;
    std::filesystem::file_time_type quando{};
    // The transparent comparator std::less<> lets find and contains take a string_view without
    // building a string. The value is the entry's index in the archive, valid as long as this
    // handle is open.
    std::map<std::string, zip_uint64_t, std::less<>> arquivos;
    std::set<std::string, std::less<>> pastas;
};

std::optional<std::string> GameFs::Pack::read(zip_uint64_t indice, std::string_view caminho,
                                              std::string* erro) const {
    zip_stat_t info;
    zip_stat_init(&info);
    // libzip marks which fields it filled in, so the size is used only when its bit is set.
    if (zip_stat_index(arquivo, indice, 0, &info) != 0 || (info.valid & ZIP_STAT_SIZE) == 0) {
        refuse(erro, "unreadable pack entry", caminho);
        return std::nullopt;
    }
    // Refuses an entry that admits to being too big before any of it is decompressed.
    if (info.size > MAX_ENTRY_BYTES) {
        refuse(erro, "pack entry too large", caminho);
        return std::nullopt;
    }
    zip_file_t* entrada = zip_fopen_index(arquivo, indice, 0);
    if (entrada == nullptr) {
        refuse(erro, std::string("cannot open pack entry (") + zip_strerror(arquivo) + ")", caminho);
        return std::nullopt;
    }
    // The size in the archive is a claim, so memory grows with what is read,
    // never with what is claimed.
    std::string conteudo;
    std::array<char, READ_CHUNK> bloco{};
    for (;;) {
        const zip_int64_t n = zip_fread(entrada, bloco.data(), bloco.size());
        if (n < 0) {
            // A damaged entry (bad compressed data or checksum) lands here.
            std::string motivo = std::string("damaged pack entry (") + zip_file_strerror(entrada) + ")";
            // The reason was copied just above because its text comes from the entry handle, which
            // is gone after this call.
            zip_fclose(entrada);
            refuse(erro, motivo, caminho);
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        conteudo.append(bloco.data(), static_cast<std::size_t>(n));
        if (conteudo.size() > MAX_ENTRY_BYTES) {
            zip_fclose(entrada);
            refuse(erro, "pack entry too large", caminho);
            return std::nullopt;
        }
    }
    zip_fclose(entrada);
    return conteudo;
}

// Adds the direct children of dir to nomes. With dir "data", the file "data/a.txt" gives "a.txt",
// while "data/maps/x" is skipped for its inner slash; "maps/" comes from the folder set instead,
// which is why mounting must record parent folders.
void GameFs::Pack::list_into(const std::string& dir, std::set<std::string>& nomes) const {
    // The added slash keeps "database/x" out of a listing of "data". For the root the prefix is
    // empty and matches every key.
    const std::string prefixo = dir.empty() ? std::string() : dir + "/";
    const auto colher = [&](const std::string& caminho, bool pasta) {
        const std::string_view resto = std::string_view(caminho).substr(prefixo.size());
        if (!resto.empty() && resto.find('/') == std::string_view::npos) {
            nomes.insert(std::string(resto) + (pasta ? "/" : ""));
        }
    };
    // Keys sharing a prefix sit next to each other in sorted order, so the walk starts at the
    // first candidate and stops at the first key without the prefix.
    for (auto it = arquivos.lower_bound(prefixo); it != arquivos.end() && it->first.starts_with(prefixo); ++it) {
        colher(it->first, false);
    }
    for (auto it = pastas.lower_bound(prefixo); it != pastas.end() && it->starts_with(prefixo); ++it) {
        colher(*it, true);
    }
}

// Defined here, where Pack is complete, because destroying a unique_ptr to Pack needs the full
// type and the header only declares it.
GameFs::GameFs() = default;
GameFs::~GameFs() = default;

bool GameFs::is_valid_path(std::string_view game_path, std::string* erro) {
    if (game_path.empty()) {
        return refuse(erro, "empty game path", game_path);
    }
    if (game_path.find('\0') != std::string_view::npos) {
        return refuse(erro, "game path holds a NUL", game_path);
    }
    if (game_path.find('\\') != std::string_view::npos) {
        return refuse(erro, "game path holds a backslash", game_path);
    }
    if (game_path.front() == '/') {
        return refuse(erro, "absolute game path", game_path);
    }
    std::size_t inicio = 0;
    for (;;) {
        const std::size_t barra = game_path.find('/', inicio);
        // With no slash left the count is huge and substr clamps it to the end. In "a//b" the
        // second pass starts at 2 and finds the slash at 2, giving an empty segment; "data/" ends
        // in an empty segment too, so a trailing slash is refused here.
        const std::string_view segmento = game_path.substr(inicio, barra - inicio);
        if (!is_valid_segment(segmento)) {
            return refuse(erro, segmento.empty() ? "empty segment in game path" : "\".\" or \"..\" in game path",
                          game_path);
        }
        if (barra == std::string_view::npos) {
            return true;
        }
        inicio = barra + 1;
    }
}

bool GameFs::add_base(const std::filesystem::path& folder, std::string* erro) {
    if (!files::is_dir(folder)) {
        return refuse(erro, "not a folder", folder.string());
    }
    const std::lock_guard trava(_trava);
    _bases.push_back(folder);
    return true;
}

bool GameFs::mount_pack(const std::filesystem::path& zip, std::string* erro) {
    if (!files::exists(zip)) {
        return refuse(erro, "no such pack", zip.string());
    }
    int codigo = 0;
    // ZIP_CHECKCONS catches truncated and inconsistent archives at mount time
    // instead of at the first read.
    zip_t* arquivo = zip_open(zip.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &codigo);
    if (arquivo == nullptr) {
        return refuse(erro, "damaged pack (" + zip_reason(codigo) + ")", zip.string());
    }
    // From here the Pack owns the handle, so every later return closes it unless the Pack moves
    // into the list.
    auto pack = std::make_unique<Pack>(arquivo);
    pack->origem = zip;
    std::error_code falha;
    // The resolved path lets different spellings of one file compare equal when looking for an
    // earlier mount. If it cannot be resolved, the path as given stands in.
    pack->canonico = std::filesystem::weakly_canonical(zip, falha);
    if (falha) {
        pack->canonico = zip;
    }
    pack->tamanho = std::filesystem::file_size(zip, falha);
    pack->quando = std::filesystem::last_write_time(zip, falha);
    const zip_int64_t total = zip_get_num_entries(arquivo, 0);
    for (zip_int64_t i = 0; i < total; ++i) {
        const auto indice = static_cast<zip_uint64_t>(i);
        const char* nome_c = zip_get_name(arquivo, indice, 0);
        if (nome_c == nullptr) {
            continue;
        }
        std::string_view nome(nome_c);
        const bool pasta = !nome.empty() && nome.back() == '/';
        if (pasta) {
            nome.remove_suffix(1);
        }
        if (!is_valid_path(nome)) {
            continue;
        }
        // The trailing slash is already gone, so a folder entry "data/maps/" adds "data" here and
        // "data/maps" itself below.
        pack->add_parents(nome);
        if (pasta) {
            pack->pastas.emplace(nome);
        } else {
            // emplace keeps the first index when a name appears twice.
            pack->arquivos.emplace(std::string(nome), indice);
        }
    }
    // Locked only now, so reads from other threads go on while the archive is opened and indexed.
    const std::lock_guard trava(_trava);
    // A pack mounted again adds no second layer; one whose file changed
    // under the same path takes its old layer's place at the top.
    auto mesmo = std::find_if(_packs.begin(), _packs.end(),
                              [&pack](const std::unique_ptr<Pack>& p) { return p->canonico == pack->canonico; });
    if (mesmo != _packs.end()) {
        if ((*mesmo)->tamanho == pack->tamanho && (*mesmo)->quando == pack->quando) {
            // The existing layer keeps its position, and the freshly opened Pack is destroyed on
            // return.
            return true;
        }
        // Erasing and then appending moves the layer: with A, B, C mounted and A's file replaced,
        // the order becomes B, C, A.
        _packs.erase(mesmo);
    }
    _packs.push_back(std::move(pack));
    return true;
}

void GameFs::unmount_all() {
    const std::lock_guard trava(_trava);
    // Closes the archives under the lock, so no read can be using one. Base folders stay.
    _packs.clear();
}

std::size_t GameFs::pack_count() const {
    const std::lock_guard trava(_trava);
    return _packs.size();
}

std::optional<std::string> GameFs::read(std::string_view game_path, std::string* erro) const {
    if (!is_valid_path(game_path, erro)) {
        return std::nullopt;
    }
    const std::lock_guard trava(_trava);
    // Mount order is oldest first, so walking backwards lets the latest pack win.
    for (auto it = _packs.rbegin(); it != _packs.rend(); ++it) {
        if (const auto achado = (*it)->arquivos.find(game_path); achado != (*it)->arquivos.end()) {
            // The first pack holding the name decides: if its entry is damaged or too large the
            // read fails, with no fallback to a lower layer. The lock is held throughout because
            // the archive handle is shared.
            return (*it)->read(achado->second, game_path, erro);
        }
    }
    for (const std::filesystem::path& base : _bases) {
        // Joining relies on the path check above: an absolute right-hand side would replace the
        // base instead of extending it.
        const std::filesystem::path caminho = base / std::filesystem::path(game_path);
        std::error_code ec;
        // The error_code overload does not throw on a file system error; the base then counts as a
        // miss and the next one is tried.
        if (std::filesystem::is_regular_file(caminho, ec)) {
            return files::read(caminho, erro);
        }
    }
    refuse(erro, "not found in game data", game_path);
    return std::nullopt;
}

std::optional<Variant> GameFs::read_json(std::string_view game_path, std::string* erro) const {
    // read takes and releases the lock itself, so parsing runs without holding it.
    const std::optional<std::string> texto = read(game_path, erro);
    if (!texto) {
        return std::nullopt;
    }
    std::string motivo;
    std::optional<Variant> valor = parse_json(*texto, &motivo);
    if (!valor) {
        refuse(erro, "invalid JSON (" + motivo + ")", game_path);
    }
    return valor;
}

// Files and folders both count. Layer order does not matter for a yes or no. Unlike is_dir, a
// trailing slash makes this false.
bool GameFs::exists(std::string_view game_path) const {
    if (!is_valid_path(game_path)) {
        return false;
    }
    const std::lock_guard trava(_trava);
    for (const auto& pack : _packs) {
        if (pack->arquivos.contains(game_path) || pack->pastas.contains(game_path)) {
            return true;
        }
    }
    for (const std::filesystem::path& base : _bases) {
        if (files::exists(base / std::filesystem::path(game_path))) {
            return true;
        }
    }
    return false;
}

bool GameFs::is_dir(std::string_view game_path) const {
    const std::optional<std::string> dir = normalize_dir(game_path);
    if (!dir) {
        return false;
    }
    const std::lock_guard trava(_trava);
    if (dir->empty()) {
        // The root has no entry in any index, so it exists as soon as one layer does.
        return !_bases.empty() || !_packs.empty();
    }
    for (const auto& pack : _packs) {
        if (pack->pastas.contains(*dir)) {
            return true;
        }
    }
    for (const std::filesystem::path& base : _bases) {
        if (files::is_dir(base / std::filesystem::path(*dir))) {
            return true;
        }
    }
    return false;
}

std::vector<std::string> GameFs::list(std::string_view game_dir) const {
    const std::optional<std::string> dir = normalize_dir(game_dir);
    if (!dir) {
        return {};
    }
    // The set both sorts and merges, so a name present in several layers is listed once. The
    // folder slash is part of the key, so a file "x" and a folder "x/" from different layers both
    // appear.
    std::set<std::string> nomes;
    const std::lock_guard trava(_trava);
    for (const auto& pack : _packs) {
        pack->list_into(*dir, nomes);
    }
    for (const std::filesystem::path& base : _bases) {
        const std::filesystem::path pasta = dir->empty() ? base : base / std::filesystem::path(*dir);
        std::error_code ec;
        std::filesystem::directory_iterator it(pasta, ec);
        const std::filesystem::directory_iterator fim;
        // A base without this folder sets ec and is skipped. An error midway ends this base's
        // listing but keeps the names already gathered.
        for (; !ec && it != fim; it.increment(ec)) {
            const std::string nome = it->path().filename().string();
            if (!is_valid_segment(nome)) {
                continue;  // a name no game path could reach
            }
            // Kept apart from ec so that failing to tell one entry's type does not stop the loop;
            // that entry is listed as a file.
            std::error_code ec_tipo;
            nomes.insert(it->is_directory(ec_tipo) ? nome + "/" : nome);
        }
    }
    return {nomes.begin(), nomes.end()};
}

}  // namespace engine
