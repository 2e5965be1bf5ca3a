/*
 * Holds the declared remote calls and turns them into bytes and back. Both directions use the same
 * declaration: `encode` checks the arguments and writes a list of the name and the arguments,
 * while `decode` reads the name first, finds the declaration, and only then decodes the rest under
 * its limits and checks it. `hash` sums up the whole table, so two sides can tell whether theirs
 * agree. Calls must be declared before the hash is compared or a call is coded.
 */
#include "engine/net/rpc_table.hpp"

#include <algorithm>

#include "engine/core/utf8.hpp"

namespace engine {

namespace {

// Exactly the integer keys x and y; an extra key makes it something else.
bool is_cell(const Variant& v) {
    if (!v.is_object() || v.size() != 2) {
        return false;
    }
    const Variant* x = field(v, "x");
    const Variant* y = field(v, "y");
    return x && y && x->is_number_integer() && y->is_number_integer();
}

// Returns the fault, or an empty string when the value fits. A `max` of 0 means no limit, and the
// kinds from INT down ignore it. REAL also takes an integer, but INT does not take 3.0.
std::string check_arg(const RpcArg& a, const Variant& v) {
    switch (a.kind) {
        case RpcKind::ANY: return {};
        case RpcKind::BYTES:
            if (!v.is_binary()) {
                return "not bytes";
            }
            return (a.max > 0 && v.get_binary().size() > a.max) ? "too many bytes" : "";
        case RpcKind::DICT:
            if (!v.is_object()) {
                return "not a dictionary";
            }
            return (a.max > 0 && v.size() > a.max) ? "too many keys" : "";
        case RpcKind::LIST:
            if (!v.is_array()) {
                return "not a list";
            }
            return (a.max > 0 && v.size() > a.max) ? "list too long" : "";
        case RpcKind::TEXT: {
            if (!v.is_string()) {
                return "not a text";
            }
            const std::optional<std::size_t> n = utf8::valid_length(v.get_ref<const std::string&>());
            if (!n) {
                return "text with invalid UTF-8";
            }
            return (a.max > 0 && *n > a.max) ? "text too long" : "";
        }
        case RpcKind::INT: return v.is_number_integer() ? "" : "not an integer";
        case RpcKind::REAL: return v.is_number() ? "" : "not a number";
        case RpcKind::CELL: return is_cell(v) ? "" : "not a cell";
        case RpcKind::BOOL: return v.is_boolean() ? "" : "not a boolean";
    }
    return "unknown type";
}

void fnv(uint32_t& h, std::string_view bytes) {
    for (char c : bytes) {
        // Without the cast a byte such as 0xE9 would be sign-extended where `char` is signed, and
        // platforms would get different hashes.
        h ^= static_cast<uint8_t>(c);
        h *= 16777619u;
    }
}

}  // namespace

// Counts up to the last argument without a default: (a, b=1, c=2) needs 1, while (a=1, b) needs 2.
std::size_t RpcTable::required_args(const RpcDecl& decl) {
    std::size_t n = decl.args.size();
    while (n > 0 && decl.args[n - 1].default_value) {
        --n;
    }
    return n;
}

bool RpcTable::declare(RpcDecl decl) {
    if (find(decl.name) || decl.channel < 0 || decl.channel > 255) {
        return false;
    }
    // Arguments go by position, so a default in front of a required argument could never be used;
    // such a declaration is refused.
    for (std::size_t i = 0; i < required_args(decl); ++i) {
        if (decl.args[i].default_value) {
            return false;
        }
    }
    _calls.push_back(std::move(decl));
    return true;
}

const RpcDecl* RpcTable::find(std::string_view name) const {
    for (const RpcDecl& d : _calls) {
        if (d.name == name) {
            return &d;
        }
    }
    return nullptr;
}

uint32_t RpcTable::hash() const {
    std::vector<const RpcDecl*> ordem;
    for (const RpcDecl& d : _calls) {
        ordem.push_back(&d);
    }
    // Sorted by name, so the order of declaration does not change the hash.
    std::sort(ordem.begin(), ordem.end(), [](const RpcDecl* a, const RpcDecl* b) { return a->name < b->name; });
    uint32_t h = 2166136261u;
    for (const RpcDecl* d : ordem) {
        // A call "move" with mode 0, transfer 1, channel 2 and one argument of kind 3 without a
        // limit becomes "move|0,1,2,3:0;". The enum values go in as numbers, so renumbering an
        // enum changes the hash.
        std::string s = d->name;
        s += '|';
        s += std::to_string(static_cast<int>(d->mode)) + "," + std::to_string(static_cast<int>(d->transfer)) + "," +
             std::to_string(d->channel);
        for (const RpcArg& a : d->args) {
            s += "," + std::to_string(static_cast<int>(a.kind)) + ":" + std::to_string(a.max);
            if (a.default_value) {
                s += "=" + a.default_value->dump();
            }
        }
        if (d->max_entries != 0) {
            s += ",entradas:" + std::to_string(d->max_entries);
        }
        s += ';';
        fnv(h, s);
    }
    return h;
}

std::string RpcTable::check_args(const RpcDecl& decl, const Variant& args) {
    // A list may stop short where the defaults begin: one required argument and two defaults
    // accept 1 to 3 values.
    if (!args.is_array() || args.size() > decl.args.size() || args.size() < required_args(decl)) {
        return "wrong number of arguments";
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (std::string m = check_arg(decl.args[i], args[i]); !m.empty()) {
            return "argument " + std::to_string(i) + ": " + m;
        }
    }
    return {};
}

// Used for both encoding and decoding, so the two work under equal limits. With `max_entries` 100
// and 3 arguments the limit is 104.
WireLimits RpcTable::limits_of(const RpcDecl& decl) {
    const bool autoridade = decl.mode == RpcMode::AUTHORITY;
    WireLimits l;
    l.max_depth = MAX_DEPTH;
    l.max_keys = autoridade ? MAX_AUTHORITY_KEYS : MAX_KEYS;
    l.max_entries = decl.max_entries != 0 ? decl.max_entries : autoridade ? MAX_AUTHORITY_ENTRIES : MAX_ENTRIES;
    // The call itself is a list of the name and the arguments.
    l.max_entries += decl.args.size() + 1;
    for (const RpcArg& a : decl.args) {
        if (a.kind == RpcKind::DICT) {
            // A dictionary argument with a larger `max` raises the key limit for the whole call;
            // `check_arg` still holds each argument to its own.
            l.max_keys = std::max(l.max_keys, a.max);
        }
    }
    return l;
}

std::optional<std::string> RpcTable::encode(std::string_view name, const Variant& args) const {
    const RpcDecl* d = find(name);
    if (!d || !check_args(*d, args).empty()) {
        return std::nullopt;
    }
    Variant chamada = Variant::array();
    chamada.push_back(d->name);
    // Left-out defaults are not sent; the receiver fills them in from its own table.
    for (const Variant& a : args) {
        chamada.push_back(a);
    }
    return encode_wire_value(chamada, limits_of(*d));
}

std::optional<RpcCall> RpcTable::decode(std::string_view bytes, int sender, std::string& motivo) const {
    // The name alone decides the limits and who may call, so an unknown or forbidden call is
    // turned away before its arguments are decoded.
    const std::optional<std::string_view> nome = wire_leading_text(bytes);
    if (!nome) {
        motivo = "unreadable call";
        return std::nullopt;
    }
    const RpcDecl* d = find(*nome);
    if (!d) {
        motivo = "unknown call";
        return std::nullopt;
    }
    if (d->mode == RpcMode::AUTHORITY && sender != AUTHORITY_PEER) {
        motivo = d->name + " comes only from the server";
        return std::nullopt;
    }
    std::string porque;
    std::optional<Variant> v = decode_wire_value(bytes, limits_of(*d), &porque);
    if (!v) {
        motivo = d->name + ": " + porque;
        return std::nullopt;
    }
    RpcCall call;
    call.decl = *d;
    // Element 0 is the name.
    for (std::size_t i = 1; i < v->size(); ++i) {
        call.args.push_back(std::move((*v)[i]));
    }
    if (std::string m = check_args(call.decl, call.args); !m.empty()) {
        motivo = d->name + ": " + m;
        return std::nullopt;
    }
    // Must follow the check, which guarantees that the missing arguments have defaults. With 3
    // declared and 1 received, the arguments 1 and 2 are filled here, so the owner gets the full
    // list.
    for (std::size_t i = call.args.size(); i < call.decl.args.size(); ++i) {
        call.args.push_back(*call.decl.args[i].default_value);
    }
    return call;
}

}  // namespace engine
