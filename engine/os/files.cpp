/*
 * Carries out whole-file reads, writes, renames and folder work on POSIX calls and
 * std::filesystem, turning failures into a false or empty result with an optional reason. The
 * durable paths share one sequence: fill a file, sync it, close it, rename it where a swap is
 * wanted, then sync the folder holding the name. Descriptor owns the open file along the way, and
 * errno carries the cause from the low-level helpers up to the function that reports it, so
 * nothing may overwrite it in between.
 */
#include "engine/os/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace engine::files {

namespace {

constexpr mode_t NEW_FILE_MODE = 0666;  // narrowed by the umask
constexpr mode_t OWNER_ONLY_FILE = S_IRUSR | S_IWUSR;
constexpr mode_t OWNER_ONLY_FOLDER = S_IRWXU;
constexpr int MAX_TEMP_ATTEMPTS = 16;
constexpr std::size_t READ_CHUNK = 64 * 1024;

// Closes on every way out; close() itself is checked where it can lose data.
class Descriptor {
public:
    explicit Descriptor(int fd) : _fd(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return _fd; }
    bool valid() const { return _fd >= 0; }
    // Closes now and reports whether the kernel accepted it.
    bool close_checked() {
        // The member is cleared before closing, so the destructor cannot close the same number
        // twice, even when close() reports an error. With nothing open there is nothing to lose,
        // and the answer is true.
        const int fd = _fd;
        _fd = -1;
        return fd < 0 || ::close(fd) == 0;
    }
    void reset() {
        if (_fd >= 0) {
            ::close(_fd);
            _fd = -1;
        }
    }

private:
    int _fd;
};

// The result is false on every path, so a caller can report and leave in one `return fail(...)`.
bool fail(std::string* erro, const std::filesystem::path& path, std::string_view motivo) {
    if (erro) {
        *erro = path.string();
        *erro += ": ";
        *erro += motivo;
    }
    return false;
}

// Taking the code by value fixes errno at the call, before building the message can change it.
bool fail_errno(std::string* erro, const std::filesystem::path& path, int codigo) {
    return fail(erro, path, std::strerror(codigo));
}

bool fail_ec(std::string* erro, const std::filesystem::path& path, const std::error_code& ec) {
    return fail(erro, path, ec.message());
}

// O_CLOEXEC keeps the descriptor out of programs started later. Only an interruption by a signal
// is retried; after any other error errno is left for the caller.
int open_retrying(const char* path, int flags, mode_t mode = 0) {
    int fd = -1;
    do {
        fd = ::open(path, flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool write_all(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t n = ::write(fd, content.data(), content.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // The kernel may accept less than it was offered: if 4 of 10 bytes go through, the next
        // round offers the remaining 6.
        content.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool write_with_flags(const std::filesystem::path& path, std::string_view content, int flags, std::string* erro,
                      mode_t modo = NEW_FILE_MODE) {
    // `flags` decides what happens to old content (O_TRUNC or O_APPEND), while `modo` matters only
    // if this call creates the file.
    Descriptor fd(open_retrying(path.c_str(), O_WRONLY | O_CREAT | flags, modo));
    if (!fd.valid()) {
        return fail_errno(erro, path, errno);
    }
    if (!write_all(fd.get(), content)) {
        return fail_errno(erro, path, errno);
    }
    // Some file systems report a failed write only at close, so success is not announced before
    // it.
    if (!fd.close_checked()) {
        return fail_errno(erro, path, errno);
    }
    return true;
}

std::string random_suffix() {
    std::array<unsigned char, 8> bytes{};
    if (getentropy(bytes.data(), bytes.size()) != 0) {
        // No entropy: a clash only costs a retry, since the name is taken with O_EXCL.
        const auto marca = static_cast<uint64_t>(::getpid()) ^ static_cast<uint64_t>(::time(nullptr));
        std::memcpy(bytes.data(), &marca, bytes.size());
    }
    std::string texto;
    for (const unsigned char b : bytes) {
        // Two hex digits and the terminating zero: byte 10 becomes "0a", and 8 bytes always give
        // 16 characters.
        std::array<char, 3> hex{};
        std::snprintf(hex.data(), hex.size(), "%02x", b);
        texto += hex.data();
    }
    return texto;
}

// Creates a fresh temporary file beside `alvo`; its path goes in `temp`.
int create_temp_beside(const std::filesystem::path& alvo, std::filesystem::path& temp) {
    // The same folder means the same file system in the ordinary case, which rename needs in order
    // to swap the names in one step.
    const std::filesystem::path pasta = alvo.parent_path();
    for (int tentativa = 0; tentativa < MAX_TEMP_ATTEMPTS; ++tentativa) {
        // Appended piece by piece: gcc 12 sees a false overlap in "." + string.
        std::string nome(1, '.');
        nome += alvo.filename().string();
        nome += ".tmp-";
        nome += random_suffix();
        temp = pasta / nome;
        const int fd = open_retrying(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL, NEW_FILE_MODE);
        // Only a taken name is worth another try; a missing folder or denied access would fail
        // again, so that errno goes back at once.
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

// Writes, syncs and closes; the descriptor is closed whatever happens.
bool finish_synced(Descriptor& fd, std::string_view content) {
    if (!write_all(fd.get(), content) || ::fsync(fd.get()) != 0) {
        // reset() calls close(), which may overwrite errno, so the cause of the failed write or
        // sync is kept across it.
        const int codigo = errno;
        fd.reset();
        errno = codigo;
        return false;
    }
    return fd.close_checked();
}

// Makes the rename itself durable; a folder that cannot be synced (some file
// systems refuse) still holds the new file, so this is best effort.
void sync_folder(const std::filesystem::path& pasta) {
    // A bare name such as "a.cfg" has an empty parent path, which stands for the current folder.
    Descriptor fd(open_retrying(pasta.empty() ? "." : pasta.c_str(), O_RDONLY | O_DIRECTORY));
    if (fd.valid()) {
        ::fsync(fd.get());
    }
}

}  // namespace

std::optional<std::string> read(const std::filesystem::path& path, std::string* erro) {
    Descriptor fd(open_retrying(path.c_str(), O_RDONLY));
    if (!fd.valid()) {
        fail_errno(erro, path, errno);
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        fail_errno(erro, path, errno);
        return std::nullopt;
    }
    // A folder can be opened for reading too, so the type must be checked. Asking the open
    // descriptor rather than the path ensures the answer is about the very file being read.
    if (!S_ISREG(info.st_mode)) {
        fail(erro, path, "not a regular file");
        return std::nullopt;
    }
    std::string conteudo;
    std::array<char, READ_CHUNK> bloco{};
    // Reads until the kernel reports the end instead of relying on the size from fstat, so a file
    // that grows meanwhile is still read on. An empty file gives an empty string, not an empty
    // optional.
    for (;;) {
        const ssize_t n = ::read(fd.get(), bloco.data(), bloco.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail_errno(erro, path, errno);
            return std::nullopt;
        }
        if (n == 0) {
            return conteudo;
        }
        conteudo.append(bloco.data(), static_cast<std::size_t>(n));
    }
}

bool write(const std::filesystem::path& path, std::string_view content, std::string* erro) {
    return write_with_flags(path, content, O_TRUNC, erro);
}

bool append(const std::filesystem::path& path, std::string_view content, std::string* erro) {
    return write_with_flags(path, content, O_APPEND, erro);
}

bool append_owner_only(const std::filesystem::path& path, std::string_view content, std::string* erro) {
    return write_with_flags(path, content, O_APPEND, erro, OWNER_ONLY_FILE);
}

bool append_owner_only_synced(const std::filesystem::path& path, std::string_view content, std::string* erro) {
    struct stat antes {};
    // Must be asked before the open, since O_CREAT hides whether the file was already there. Any
    // stat failure counts as new, which costs at most one extra folder sync.
    const bool novo = ::stat(path.c_str(), &antes) != 0;
    Descriptor fd(open_retrying(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, OWNER_ONLY_FILE));
    if (!fd.valid()) {
        return fail_errno(erro, path, errno);
    }
    if (!write_all(fd.get(), content) || ::fdatasync(fd.get()) != 0 || !fd.close_checked()) {
        return fail_errno(erro, path, errno);
    }
    if (novo) {
        sync_folder(path.parent_path());
    }
    return true;
}

bool write_atomic(const std::filesystem::path& path, std::string_view content, std::string* erro) {
    // A path like "saves/" ends in a separator and names no file to replace.
    if (!path.has_filename()) {
        return fail(erro, path, "no file name");
    }
    std::filesystem::path temp;
    Descriptor fd(create_temp_beside(path, temp));
    if (!fd.valid()) {
        return fail_errno(erro, path, errno);
    }
    // From here every failure removes the temporary file and leaves the target untouched.
    const auto abandon = [&](int codigo) {
        // The code arrives as a parameter because closing and unlinking may both change errno.
        fd.reset();
        ::unlink(temp.c_str());
        return fail_errno(erro, path, codigo);
    };
    struct stat antigo {};
    // The temporary file was born with the default mode, so the rename would otherwise change the
    // target's permissions. The mask drops the file type bits: 0100640 becomes 0640.
    if (::stat(path.c_str(), &antigo) == 0 && S_ISREG(antigo.st_mode)) {
        ::fchmod(fd.get(), antigo.st_mode & 07777);
    }
    // The sync has to come before the rename; otherwise a power cut could leave the final name
    // pointing at content that never reached the disk.
    if (!finish_synced(fd, content)) {
        return abandon(errno);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        return abandon(errno);
    }
    sync_folder(path.parent_path());
    return true;
}

bool write_owner_only(const std::filesystem::path& path, std::string_view content, std::string* erro) {
    if (!path.has_filename()) {
        return fail(erro, path, "no file name");
    }
    // The name is fixed, so a temporary file left by a crash is cleared by the unlink in
    // write_owner_only_synced on the next save.
    const std::filesystem::path temp = path.string() + ".tmp";
    if (!write_owner_only_synced(temp, content, erro) || !replace(temp, path, erro)) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

bool write_owner_only_synced(const std::filesystem::path& path, std::string_view content, std::string* erro) {
    // Nothing at the path is the normal case for a new file; any other failure would make the
    // exclusive create below fail as well.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        return fail_errno(erro, path, errno);
    }
    // O_EXCL: the file is ours from its first byte, never a link planted there.
    Descriptor fd(open_retrying(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, OWNER_ONLY_FILE));
    if (!fd.valid()) {
        return fail_errno(erro, path, errno);
    }
    // The umask may have taken bits away at creation, so the mode is set to exactly 0600 before
    // any content goes in.
    if (::fchmod(fd.get(), OWNER_ONLY_FILE) != 0 || !finish_synced(fd, content)) {
        return fail_errno(erro, path, errno);
    }
    return true;
}

bool replace(const std::filesystem::path& from, const std::filesystem::path& to, std::string* erro, int* codigo) {
    // `codigo` is written only on failure, so a caller must not read it after success.
    if (::rename(from.c_str(), to.c_str()) != 0) {
        if (codigo) {
            *codigo = errno;
        }
        return fail_errno(erro, to, errno);
    }
    sync_folder(to.parent_path());
    return true;
}

bool rename(const std::filesystem::path& from, const std::filesystem::path& to, std::string* erro) {
    std::error_code ec;
    std::filesystem::rename(from, to, ec);
    return ec ? fail_ec(erro, from, ec) : true;
}

bool copy(const std::filesystem::path& from, const std::filesystem::path& to, std::string* erro) {
    std::error_code ec;
    // The error code separates a path that could not be examined from one that exists but is, for
    // example, a folder.
    if (!std::filesystem::is_regular_file(from, ec)) {
        return fail(erro, from, ec ? ec.message() : "not a regular file");
    }
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
    return ec ? fail_ec(erro, to, ec) : true;
}

bool remove(const std::filesystem::path& path, std::string* erro) {
    std::error_code ec;
    // std::filesystem::remove answers false without an error when nothing was there; here that
    // becomes a failure with its own reason.
    const bool removido = std::filesystem::remove(path, ec);
    if (ec) {
        return fail_ec(erro, path, ec);
    }
    return removido ? true : fail(erro, path, "not found");
}

bool exists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

bool is_dir(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

bool make_dirs(const std::filesystem::path& path, std::string* erro) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec) {
        return fail_ec(erro, path, ec);
    }
    // create_directories also answers false for folders that already existed, so its result is
    // ignored and the outcome is checked instead.
    return is_dir(path) ? true : fail(erro, path, "not a folder");
}

bool make_owner_only_dirs(const std::filesystem::path& path, std::string* erro) {
    if (path.empty() || is_dir(path)) {
        return path.empty() ? fail(erro, path, "no folder") : true;
    }
    // Parents come first: with only "a" present, "a/b/c" makes "a/b" and then "a/b/c". The
    // comparison stops the recursion at the root, which is its own parent.
    if (path.has_parent_path() && path.parent_path() != path && !make_owner_only_dirs(path.parent_path(), erro)) {
        return false;
    }
    // EEXIST is accepted because another process may have just made the folder, or because "a/b/"
    // has the parent "a/b", already made by the recursion. The final is_dir rejects a plain file
    // of that name.
    if (::mkdir(path.c_str(), OWNER_ONLY_FOLDER) != 0 && errno != EEXIST) {
        return fail_errno(erro, path, errno);
    }
    return is_dir(path) ? true : fail(erro, path, "not a folder");
}

std::vector<std::string> list_dir(const std::filesystem::path& path, std::string* erro) {
    std::vector<std::string> nomes;
    std::error_code ec;
    std::filesystem::directory_iterator it(path, ec);
    const std::filesystem::directory_iterator fim;
    for (; !ec && it != fim; it.increment(ec)) {
        nomes.push_back(it->path().filename().string());
    }
    // An error midway also ends the loop, and the names gathered so far are dropped rather than
    // passed off as a full listing.
    if (ec) {
        fail_ec(erro, path, ec);
        return {};
    }
    std::sort(nomes.begin(), nomes.end());
    return nomes;
}

}  // namespace engine::files
