// libFuzzer target: any datagram into one peer's channel layer, twice over a
// small and a full-sized link. Refusing is fine; crashing, leaking or handing
// up a message over the cap is not.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/net/channel_link.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view d(reinterpret_cast<const char*>(data), size);
    for (std::size_t tamanho : {std::size_t{96}, std::size_t{1200}}) {
        engine::ChannelConfig cfg;
        cfg.max_datagram = tamanho;
        cfg.max_message = 4096;
        engine::ChannelLink link(cfg);
        // The same bytes twice: duplicates and the state the first left behind.
        link.receive(d, 1);
        link.receive(d, 2);
        link.poll(3);
        for (const engine::ChannelMessage& m : link.take_received()) {
            if (m.payload.size() > cfg.max_message) {
                std::abort();
            }
        }
    }
    return 0;
}
