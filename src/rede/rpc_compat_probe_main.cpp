#include <memory>

#include "engine/os/main_loop.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/os/system_os.hpp"
#include "engine/world2d/scene_services.hpp"
#include "src/rede/rede.hpp"
#include "src/rede/rpc_compat_probe.hpp"

// Run against a dedicated server on this machine; the exit code is the verdict.
int main(int argc, char** argv) {
    engine::SystemOs os(argc, argv);
    engine::SceneTree tree(engine::scene_services_for(os));
    tree.add_singleton(std::make_unique<Rede>());
    tree.set_current_scene(std::make_unique<RpcCompatProbe>(Rede::PORTA_PADRAO));
    return engine::run_main_loop(tree, 60);
}
