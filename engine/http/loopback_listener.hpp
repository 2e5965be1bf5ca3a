#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

namespace engine {

// A small HTTP listener on 127.0.0.1 that serves one connection at a time on
// a thread of its own. Each connection gets a fixed time to send a complete
// request (the headers, and the body its Content-Length announces); its bytes
// are kept raw and handed to the handler whole, so a character split across
// two reads is never damaged. A request larger than the cap gets the
// overflow reply and the connection is dropped; a silent one is closed when
// its time is up and the next is served.
//
// The handler runs on the listener's thread: it may touch only what the
// caller made safe for that. `stop` (and the destructor) set the stop flag,
// join the thread and close every socket, so nothing runs after the object
// is gone. The thread notices the flag within about 20 ms.
class LoopbackListener final {
public:
    struct Reply {
        std::string bytes;      // written whole, then the connection is closed
        bool finished = false;  // true ends the thread after this reply
    };
    using Handler = std::function<Reply(std::string_view request)>;

    enum class Event { STARTED, ACCEPTED, REQUEST_COMPLETE, REPLIED_OK, REPLIED_FAILED };

    struct Options {
        std::size_t max_request_bytes = 8192;
        int64_t connection_ms = 5000;
        std::string overflow_reply;  // sent to a request past the cap
        // Called on the listener's thread at each step, for console traces.
        std::function<void(Event)> trace;
    };

    LoopbackListener() = default;
    ~LoopbackListener() { stop(); }
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    // Listens on 127.0.0.1 at `port` (0 lets the system choose); false when
    // the port cannot be had. Listening again closes the earlier socket.
    bool listen(uint16_t port);
    uint16_t port() const { return _port; }
    bool is_listening() const { return _socket >= 0; }

    // Starts serving on the thread; false when not listening or already running.
    bool start(Options options, Handler handler);
    // Whether the thread is still serving (false once a reply finished it).
    bool is_serving() const { return _thread.joinable() && !_ended.load(); }
    void stop();

    // The value of a request's header (name without case), or empty.
    static std::string header_value(std::string_view request, std::string_view name);

private:
    void _run();
    // Whether the raw bytes hold a whole request: the head and its body.
    static bool _complete(std::string_view buffer);
    bool _send(int conexao, std::string_view bytes, int64_t until_ms);
    void _trace(Event e) const;

    int _socket = -1;
    uint16_t _port = 0;
    Options _options;
    Handler _handler;
    std::thread _thread;
    std::atomic<bool> _stop{false};
    std::atomic<bool> _ended{false};
};

}  // namespace engine
