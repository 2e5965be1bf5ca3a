#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/net/byte_io.hpp"

namespace engine {

// Sizes and times of one peer's channels. The defaults are those of a real
// link; tests shrink the datagram to exercise fragmentation.
struct ChannelConfig {
    int channels = 2;
    std::size_t max_datagram = 1200;          // fits common path MTUs after IP, UDP and DTLS overhead
    std::size_t max_message = 64 * 1024;       // reassembly cap: a bigger message is a protocol fault
    std::size_t max_send = 1024 * 1024;        // the largest message this side sends
    int64_t keepalive_ms = 1000;              // something goes out at least this often
    int64_t timeout_ms = 15000;               // a peer silent this long is gone
    // Reliable bytes sent and not yet acknowledged. A peer that keeps the
    // link alive but never acknowledges would otherwise grow the resend
    // queue without end; never below `max_send`, so one message always fits.
    std::size_t max_unacked_bytes = 2 * 1024 * 1024;
};

// One message handed up by a channel, whole and in its channel's order.
struct ChannelMessage {
    int channel = 0;
    bool reliable = true;
    std::string payload;
};

// The channel layer of one peer over a carrier that may lose, duplicate and
// reorder datagrams (DTLS keeps boundaries and secrecy, nothing else). Each
// numbered channel has two sequence spaces: reliable-ordered (every message
// arrives once and in order: acknowledgement bitfields, resend on the measured
// round trip, fragmentation) and unreliable-ordered (no resend; a message older
// than one already delivered is dropped; fragments are all or nothing).
// Nothing here reads a clock: the caller passes the time, so tests step it.
// A datagram that does not parse, or a message over the reassembly cap, makes
// `receive` answer false and the caller drops the peer. A reliable message
// that would take the unacknowledged bytes past their cap is refused and
// marks the link `overflowed`; a link whose acknowledgements stop moving for
// the time-out, while data waits, counts as silent even if it keeps pinging.
class ChannelLink final {
public:
    explicit ChannelLink(ChannelConfig config = {}, int64_t now_ms = 0);

    // False for a channel that does not exist, a message over `max_send`, or a
    // reliable one past the unacknowledged cap (which also sets `overflowed`).
    bool send(int channel, bool reliable, std::string_view message);
    bool receive(std::string_view datagram, int64_t now_ms);
    // The datagrams to put on the wire now: acknowledgements, resends, new
    // data and a keep-alive when the link has been quiet.
    std::vector<std::string> poll(int64_t now_ms);
    std::vector<ChannelMessage> take_received();

    bool timed_out(int64_t now_ms) const;
    bool overflowed() const { return _overflowed; }
    // Reliable fragments sent but not yet acknowledged, over every channel,
    // and their payload bytes.
    std::size_t unacked() const;
    std::size_t unacked_bytes() const { return _unacked_bytes; }
    int64_t rtt_ms() const { return _srtt_ms; }
    const ChannelConfig& config() const { return _config; }

    // The largest payload of one fragment for a datagram size.
    static std::size_t fragment_payload(std::size_t max_datagram);

private:
    struct Outgoing {
        uint32_t seq = 0;
        uint16_t index = 0;
        uint16_t count = 1;
        std::string data;
        int64_t sent_ms = -1;  // -1: never sent
        bool resent = false;
    };
    struct Fragment {
        uint16_t index = 0;
        uint16_t count = 1;
        std::string data;
    };
    struct Unreliable {
        uint32_t seq = 0;
        uint16_t count = 0;
        std::vector<std::string> parts;
        std::vector<bool> have;
        uint16_t got = 0;
    };
    struct Channel {
        // Reliable, sending side.
        uint32_t next_seq = 0;
        std::deque<Outgoing> unacked;  // in sequence order
        // Reliable, receiving side.
        uint32_t next_expected = 0;
        std::map<uint32_t, Fragment> early;  // arrived ahead of next_expected
        std::vector<Fragment> assembling;    // fragments of the message being delivered
        bool ack_due = false;
        // Unreliable.
        uint32_t next_unreliable = 0;
        std::deque<std::string> unreliable_out;  // fragments already framed
        bool delivered_any = false;
        uint32_t last_delivered = 0;
        Unreliable partial;
    };

    bool _read_data(bytes::Reader& in, bool reliable);
    bool _read_ack(bytes::Reader& in, int64_t now_ms);
    bool _take_unreliable(Channel& c, int channel, uint32_t seq, Fragment f);
    bool _deliver_in_order(Channel& c, int channel);
    void _acknowledge(Channel& c, uint32_t seq, int64_t now_ms);
    std::size_t _max_fragments() const;
    int64_t _resend_after_ms() const;

    ChannelConfig _config;
    std::vector<Channel> _channels;
    std::vector<ChannelMessage> _received;
    int64_t _last_heard_ms = 0;
    int64_t _last_sent_ms = 0;
    int64_t _progress_ms = 0;  // the last time nothing waited for an acknowledgement, or one arrived
    std::size_t _unacked_bytes = 0;
    bool _overflowed = false;
    int64_t _srtt_ms = 100;  // a first guess until the link measures itself
};

}  // namespace engine
