// libFuzzer target: any bytes as a remote call and as a MessagePack value.
// A call that passes must fit its declaration; a value that decodes must
// encode back to bytes that decode to the same encoding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/net/rpc_table.hpp"
#include "engine/net/wire_value.hpp"

namespace {

engine::RpcTable tabela() {
    using engine::RpcKind;
    using engine::RpcMode;
    using engine::RpcTransfer;
    engine::RpcTable t;
    t.declare({"pedir", RpcMode::ANY_PEER, RpcTransfer::RELIABLE, 0, {{RpcKind::BYTES, 6}}});
    t.declare({"pedir_conta", RpcMode::ANY_PEER, RpcTransfer::RELIABLE, 0, {{RpcKind::DICT}}});
    t.declare({"voce_e", RpcMode::AUTHORITY, RpcTransfer::RELIABLE, 0, {{RpcKind::INT}}});
    t.declare({"mirar", RpcMode::ANY_PEER, RpcTransfer::RELIABLE, 1, {{RpcKind::INT}, {RpcKind::CELL}}});
    t.declare({"chat", RpcMode::ANY_PEER, RpcTransfer::RELIABLE, 1,
               {{RpcKind::TEXT, 24}, {RpcKind::TEXT, 300}, {RpcKind::LIST, 2}, {RpcKind::REAL}, {RpcKind::BOOL}}});
    return t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const engine::RpcTable TABELA = tabela();  // immutable
    const std::string_view b(reinterpret_cast<const char*>(data), size);
    std::string motivo;
    for (int sender : {1, 2}) {
        if (std::optional<engine::RpcCall> c = TABELA.decode(b, sender, motivo)) {
            if (!engine::RpcTable::check_args(c->decl, c->args).empty()) {
                std::abort();
            }
        }
    }
    if (std::optional<engine::Variant> v = engine::decode_wire_value(b)) {
        const std::optional<std::string> de_novo = engine::encode_wire_value(*v);
        const std::optional<engine::Variant> volta = de_novo ? engine::decode_wire_value(*de_novo) : std::nullopt;
        if (!volta || engine::encode_wire_value(*volta) != de_novo) {
            std::abort();
        }
    }
    return 0;
}
