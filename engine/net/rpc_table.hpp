#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/variant.hpp"
#include "engine/net/wire_value.hpp"

namespace engine {

// Who may send a call: any peer (a client towards the server), or only the
// authority (the server, peer 1).
enum class RpcMode { ANY_PEER, AUTHORITY };
enum class RpcTransfer { RELIABLE, UNRELIABLE_ORDERED };
enum class RpcKind { BYTES, DICT, LIST, TEXT, INT, REAL, CELL, BOOL, ANY };

// One argument's type and cap: code points for a text, bytes for a byte
// array, entries for a list, keys for a dictionary; 0 leaves only the call's
// own caps. An argument with a default may be left out by the sender, with
// every argument after it; the call arrives with the default in its place.
struct RpcArg {
    RpcKind kind = RpcKind::ANY;
    std::size_t max = 0;
    std::optional<Variant> default_value = std::nullopt;
};

struct RpcDecl {
    std::string name;
    RpcMode mode = RpcMode::ANY_PEER;
    RpcTransfer transfer = RpcTransfer::RELIABLE;
    int channel = 0;
    std::vector<RpcArg> args;
    // List items plus dictionary keys over all the arguments, checked before
    // they are built; 0 takes the table's default for the call's mode.
    std::size_t max_entries = 0;
};

// A call that passed every arrival check. It carries its own copy of the
// declaration, so it stays valid after the table or the host is gone.
struct RpcCall {
    RpcDecl decl;
    Variant args = Variant::array();
};

// The calls a build declares, by name, with their mode, transfer, channel and
// argument types. Both ends must declare the same table: its `hash` travels in
// the hello, so mismatched builds are refused at connection instead of
// silently dropping calls. A call travels as the MessagePack of
// [name, arguments...]. Every arrival is checked (decodes, known name, arity
// (every argument, or down to the last one without a default), types, caps,
// and an authority call only from `AUTHORITY_PEER`); a failed check is a
// refusal text and the call is never handled. The name is read first, so the
// call's own limits (nesting, keys of any dictionary, entries in all, valid
// UTF-8 everywhere) are checked over the raw bytes before anything is built:
// no accepted call costs more than a linear walk.
class RpcTable final {
public:
    static constexpr int AUTHORITY_PEER = 1;
    // A client's call carries one request: a few dozen keys at most. A call
    // from the authority may carry a whole state (details, a character list).
    static constexpr std::size_t MAX_DEPTH = 16;
    static constexpr std::size_t MAX_KEYS = 64;
    static constexpr std::size_t MAX_ENTRIES = 1024;
    static constexpr std::size_t MAX_AUTHORITY_KEYS = 4096;
    static constexpr std::size_t MAX_AUTHORITY_ENTRIES = 65536;

    // False for a repeated name, a channel out of [0, 255], or an argument
    // without a default after one with a default.
    bool declare(RpcDecl decl);
    const RpcDecl* find(std::string_view name) const;
    const std::vector<RpcDecl>& calls() const { return _calls; }
    // FNV-1a over every declaration in name order.
    uint32_t hash() const;

    // The bytes of a call, or empty when the arguments do not fit its
    // declaration (the same checks the receiver makes, so a sender's mistake
    // shows where it is made).
    std::optional<std::string> encode(std::string_view name, const Variant& args) const;
    // The checked call, or the refusal in `motivo`.
    std::optional<RpcCall> decode(std::string_view bytes, int sender, std::string& motivo) const;

    // Empty when `args` fit `decl`, else what is wrong.
    static std::string check_args(const RpcDecl& decl, const Variant& args);
    // The shape every call of `decl` keeps to on the wire.
    static WireLimits limits_of(const RpcDecl& decl);
    // How many arguments a sender may not leave out.
    static std::size_t required_args(const RpcDecl& decl);

private:
    std::vector<RpcDecl> _calls;
};

}  // namespace engine
