#include <memory>
#include <optional>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/os/main_loop.hpp"
#include "engine/os/system_os.hpp"
#include "engine/world2d/scene_services.hpp"
#include "src/rede/rede.hpp"
#include "src/rede/rpc_compat_probe.hpp"

namespace {

constexpr int SAIDA_NAO_COMECOU = 3;  // the probe's own code for an attempt that could not start

}  // namespace

// Run against a dedicated server on this machine; the exit code is the
// verdict. "--porta=N" names the server's port when it is not the default.
int main(int argc, char** argv) {
    engine::SystemOs os(argc, argv);
    const std::optional<int> porta = Rede::porta_pedida(os);
    if (!porta) {
        engine::Log::error(std::string("RpcCompatProbe: porta invalida em ") + Rede::ARGUMENTO_PORTA +
                           " (de 1 a 65535)");
        return SAIDA_NAO_COMECOU;
    }
    engine::SceneTree tree(engine::scene_services_for(os));
    tree.add_singleton(std::make_unique<Rede>());
    tree.set_current_scene(std::make_unique<RpcCompatProbe>(*porta));
    return engine::run_main_loop(tree, 60);
}
