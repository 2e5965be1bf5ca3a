/*
 * Carries messages over datagrams on several channels, reliably and in order or unreliably and
 * newest first. `send` cuts a message into fragments and queues them; `poll` packs
 * acknowledgements, due fragments and pings into datagrams for the caller to transmit. `receive`
 * reads the peer's datagrams, gathers fragments and queues whole messages for `take_received`.
 * Time comes in as `now_ms`, so the caller must poll regularly for resends and keepalives to
 * happen. Sequence numbers may wrap, which is why they are compared by signed difference.
 */
#include "engine/net/channel_link.hpp"

#include <algorithm>

namespace engine {

namespace {

// The first byte of each chunk on the wire, so both ends must agree on these values.
enum Chunk : uint8_t { RELIABLE = 1, UNRELIABLE = 2, ACK = 3, PING = 4 };

constexpr std::size_t DATA_HEADER = 12;   // kind, channel, seq, index, count, length
constexpr std::size_t MIN_DATAGRAM = 64;  // room for a header and some payload
// Reliable fragments in flight per channel, and how far ahead the receiver
// buffers; the receiver's window is never smaller than the sender's.
constexpr uint32_t WINDOW = 256;
constexpr int64_t MIN_RESEND_MS = 30;
constexpr int64_t MAX_RESEND_MS = 1000;  // a lost burst is retried at least every second

std::string data_chunk(Chunk kind, int channel, uint32_t seq, uint16_t index, uint16_t count, std::string_view data) {
    std::string out;
    out.reserve(DATA_HEADER + data.size());
    bytes::put_u8(out, kind);
    bytes::put_u8(out, static_cast<uint8_t>(channel));
    bytes::put_u32(out, seq);
    bytes::put_u16(out, index);
    bytes::put_u16(out, count);
    bytes::put_u16(out, static_cast<uint16_t>(data.size()));
    out.append(data);
    return out;
}

}  // namespace

ChannelLink::ChannelLink(ChannelConfig config, int64_t now_ms)
    : _config(config), _last_heard_ms(now_ms), _last_sent_ms(now_ms), _progress_ms(now_ms) {
    // The channel number travels in one byte, and there is at least one channel.
    _config.channels = std::clamp(_config.channels, 1, 255);
    // Lets the largest message allowed be sent when nothing is waiting; a smaller limit would
    // refuse it forever.
    _config.max_unacked_bytes = std::max(_config.max_unacked_bytes, _config.max_send);
    _config.max_datagram = std::max(_config.max_datagram, MIN_DATAGRAM);
    _channels.resize(static_cast<std::size_t>(_config.channels));
}

// A limit of 1200 leaves 1188 bytes of payload; one below 64 counts as 64 and leaves 52.
std::size_t ChannelLink::fragment_payload(std::size_t max_datagram) {
    return std::max(max_datagram, MIN_DATAGRAM) - DATA_HEADER;
}

// The most fragments a peer's message may claim: the size limit rounded up to whole fragments,
// plus one spare. With 1188 bytes of payload and a limit of 10000 that is 9 + 1 = 10. The cap is
// what the 16-bit count can hold.
std::size_t ChannelLink::_max_fragments() const {
    const std::size_t parte = fragment_payload(_config.max_datagram);
    return std::min<std::size_t>((_config.max_message + parte - 1) / parte + 1, 0xFFFF);
}

bool ChannelLink::send(int channel, bool reliable, std::string_view message) {
    if (channel < 0 || channel >= _config.channels || message.size() > _config.max_send) {
        return false;
    }
    const std::size_t parte = fragment_payload(_config.max_datagram);
    // Rounds up, so 2500 bytes at 1188 each make fragments of 1188, 1188 and 124. An empty message
    // still takes one fragment, or the peer would not learn of it.
    const std::size_t n = std::max<std::size_t>(1, (message.size() + parte - 1) / parte);
    if (n > 0xFFFF) {
        return false;
    }
    // Checked before anything is queued, so a message is queued whole or not at all. The
    // subtraction cannot wrap because this same test keeps `_unacked_bytes` within the limit.
    if (reliable && message.size() > _config.max_unacked_bytes - _unacked_bytes) {
        _overflowed = true;
        return false;
    }
    Channel& c = _channels[static_cast<std::size_t>(channel)];
    // The fragments of an unreliable message share this one number, while reliable fragments take
    // one each from `next_seq`. The receiver relies on that difference to put them together.
    const uint32_t unreliable_seq = c.next_unreliable++;
    for (std::size_t i = 0; i < n; ++i) {
        std::string_view pedaco = message.substr(std::min(message.size(), i * parte), parte);
        if (reliable) {
            Outgoing o;
            o.seq = c.next_seq++;
            o.index = static_cast<uint16_t>(i);
            o.count = static_cast<uint16_t>(n);
            o.data = std::string(pedaco);
            _unacked_bytes += o.data.size();
            c.unacked.push_back(std::move(o));
        } else {
            c.unreliable_out.push_back(data_chunk(UNRELIABLE, channel, unreliable_seq, static_cast<uint16_t>(i),
                                                  static_cast<uint16_t>(n), pedaco));
        }
    }
    return true;
}

bool ChannelLink::receive(std::string_view datagram, int64_t now_ms) {
    if (datagram.empty() || datagram.size() > _config.max_datagram) {
        return false;
    }
    bytes::Reader in(datagram);
    // Chunks take effect as they are read, so those before a bad one stay applied. Only a datagram
    // read to its end renews `_last_heard_ms`.
    while (!in.empty()) {
        uint8_t kind = 0;
        in.u8(kind);
        bool ok = false;
        switch (kind) {
            case RELIABLE: ok = _read_data(in, true); break;
            case UNRELIABLE: ok = _read_data(in, false); break;
            case ACK: ok = _read_ack(in, now_ms); break;
            case PING: ok = true; break;
            // The length of an unknown kind is unknown too, so nothing after it can be read.
            default: ok = false; break;
        }
        if (!ok) {
            return false;
        }
    }
    _last_heard_ms = now_ms;
    return true;
}

bool ChannelLink::_read_data(bytes::Reader& in, bool reliable) {
    uint8_t channel = 0;
    uint32_t seq = 0;
    uint16_t index = 0;
    uint16_t count = 0;
    uint16_t len = 0;
    std::string_view data;
    if (!in.u8(channel) || !in.u32(seq) || !in.u16(index) || !in.u16(count) || !in.u16(len) || !in.take(len, data)) {
        return false;
    }
    // These checks come before any use: `channel` and `index` pick elements of vectors, and
    // `count` sets how much `_take_unreliable` allocates.
    if (channel >= _channels.size() || count == 0 || index >= count || count > _max_fragments()) {
        return false;
    }
    Channel& c = _channels[channel];
    Fragment f{index, count, std::string(data)};
    if (!reliable) {
        return _take_unreliable(c, channel, seq, std::move(f));
    }
    // Set for duplicates as well: our last acknowledgement may have been lost, and the sender
    // repeats the fragment until one arrives.
    c.ack_due = true;
    // Behind us: a duplicate. Too far ahead: the sender broke its window.
    if (seq - c.next_expected >= WINDOW) {
        // With 10 expected, 8 gives -2 as a signed number and is accepted as a duplicate, while
        // 300 gives 290 and fails the datagram.
        return static_cast<int32_t>(seq - c.next_expected) < 0;
    }
    c.early.emplace(seq, std::move(f));
    return _deliver_in_order(c, channel);
}

// Moves fragments out of `early` until the first gap. If 6 and 7 are waiting, the arrival of 5
// passes on all three and leaves 8 expected.
bool ChannelLink::_deliver_in_order(Channel& c, int channel) {
    for (auto it = c.early.find(c.next_expected); it != c.early.end(); it = c.early.find(c.next_expected)) {
        Fragment f = std::move(it->second);
        c.early.erase(it);
        ++c.next_expected;
        const bool first = c.assembling.empty();
        // Sequence numbers are already in order here, so the fragments of a message must follow
        // each other from index 0 with the same count.
        if ((first && f.index != 0) || (!first && (f.index != c.assembling.size() || f.count != c.assembling[0].count))) {
            return false;
        }
        c.assembling.push_back(std::move(f));
        std::size_t total = 0;
        for (const Fragment& p : c.assembling) {
            total += p.data.size();
        }
        // Tested at each fragment, so an oversized message is refused before it is complete.
        if (total > _config.max_message) {
            return false;
        }
        if (c.assembling.size() == c.assembling[0].count) {
            ChannelMessage m{channel, true, {}};
            m.payload.reserve(total);
            for (const Fragment& p : c.assembling) {
                m.payload += p.data;
            }
            c.assembling.clear();
            _received.push_back(std::move(m));
        }
    }
    return true;
}

// Gathers one message per channel at a time. Late and repeated fragments return true because a
// network may reorder or copy datagrams; false is for contents that contradict each other or grow
// too large.
bool ChannelLink::_take_unreliable(Channel& c, int channel, uint32_t seq, Fragment f) {
    // Never backwards: anything not newer than the last delivery is late.
    if (c.delivered_any && static_cast<int32_t>(seq - c.last_delivered) <= 0) {
        return true;
    }
    Unreliable& u = c.partial;
    if (u.count != 0 && u.seq != seq) {
        if (static_cast<int32_t>(seq - u.seq) < 0) {
            return true;  // older than the one being gathered
        }
        u = Unreliable{};  // a newer message wins; the partial one is lost whole
    }
    // A count of 0 means nothing is being gathered; `_read_data` lets no fragment with that count
    // through.
    if (u.count == 0) {
        u.seq = seq;
        u.count = f.count;
        u.parts.assign(f.count, {});
        u.have.assign(f.count, false);
    }
    if (f.count != u.count) {
        return false;
    }
    // Counting a repeated fragment would bring `got` up to `count` with a part still missing.
    if (u.have[f.index]) {
        return true;
    }
    u.have[f.index] = true;
    u.parts[f.index] = std::move(f.data);
    ++u.got;
    std::size_t total = 0;
    for (const std::string& p : u.parts) {
        total += p.size();
    }
    if (total > _config.max_message) {
        return false;
    }
    if (u.got == u.count) {
        ChannelMessage m{channel, false, {}};
        m.payload.reserve(total);
        for (const std::string& p : u.parts) {
            m.payload += p;
        }
        _received.push_back(std::move(m));
        c.delivered_any = true;
        c.last_delivered = seq;
        u = Unreliable{};
    }
    return true;
}

// `next` is the first fragment the peer lacks, and bit i stands for `next + 1 + i`. With next = 5
// and bits = 5 (binary 101), everything before 5 has arrived, and so have 6 and 8.
bool ChannelLink::_read_ack(bytes::Reader& in, int64_t now_ms) {
    uint8_t channel = 0;
    uint32_t next = 0;
    uint32_t bits = 0;
    if (!in.u8(channel) || !in.u32(next) || !in.u32(bits) || channel >= _channels.size()) {
        return false;
    }
    Channel& c = _channels[channel];
    if (static_cast<int32_t>(c.next_seq - next) < 0) {
        return false;  // acknowledges what was never sent
    }
    // `unacked` stays in sending order, so the ones before `next` are at the front. Each call
    // removes the front one, which ends the loop.
    while (!c.unacked.empty() && static_cast<int32_t>(c.unacked.front().seq - next) < 0) {
        _acknowledge(c, c.unacked.front().seq, now_ms);
    }
    for (uint32_t i = 0; i < 32; ++i) {
        if ((bits >> i) & 1u) {
            _acknowledge(c, next + 1 + i, now_ms);
        }
    }
    return true;
}

void ChannelLink::_acknowledge(Channel& c, uint32_t seq, int64_t now_ms) {
    auto it = std::find_if(c.unacked.begin(), c.unacked.end(), [seq](const Outgoing& o) { return o.seq == seq; });
    // Acknowledgements repeat what earlier ones said, so a missing entry is normal and its bytes
    // are not subtracted twice.
    if (it == c.unacked.end()) {
        return;
    }
    // Only a fragment sent once gives an honest round trip.
    if (!it->resent && it->sent_ms >= 0) {
        const int64_t amostra = std::max<int64_t>(0, now_ms - it->sent_ms);
        // A moving average that takes an eighth of the new sample: 100 ms with a sample of 180
        // becomes 110.
        _srtt_ms = (_srtt_ms * 7 + amostra) / 8;
    }
    _unacked_bytes -= it->data.size();
    _progress_ms = now_ms;
    c.unacked.erase(it);
}

int64_t ChannelLink::_resend_after_ms() const {
    // A round trip of 100 ms waits 210 ms; one of 5 ms would give 20 and is raised to 30.
    return std::clamp<int64_t>(_srtt_ms * 2 + 10, MIN_RESEND_MS, MAX_RESEND_MS);
}

bool ChannelLink::timed_out(int64_t now_ms) const {
    if (now_ms - _last_heard_ms >= _config.timeout_ms) {
        return true;
    }
    // Pings alone are no sign of life while our data waits unacknowledged.
    return unacked() > 0 && now_ms - _progress_ms >= _config.timeout_ms;
}

std::vector<std::string> ChannelLink::poll(int64_t now_ms) {
    // While nothing is waiting the progress clock moves along, so data sent after a long quiet
    // spell gets the full timeout and not what was left of it.
    if (unacked() == 0) {
        _progress_ms = now_ms;
    }
    std::vector<std::string> chunks;
    for (std::size_t ch = 0; ch < _channels.size(); ++ch) {
        Channel& c = _channels[ch];
        if (!c.ack_due) {
            continue;
        }
        // The mirror of `_read_ack`: bit i reports a fragment held in `early` past the gap.
        // `next_expected` needs no bit, as it is the one missing.
        uint32_t bits = 0;
        for (uint32_t i = 0; i < 32; ++i) {
            if (c.early.count(c.next_expected + 1 + i) != 0) {
                bits |= 1u << i;
            }
        }
        std::string a;
        bytes::put_u8(a, ACK);
        bytes::put_u8(a, static_cast<uint8_t>(ch));
        bytes::put_u32(a, c.next_expected);
        bytes::put_u32(a, bits);
        chunks.push_back(std::move(a));
        c.ack_due = false;
    }
    const int64_t rto = _resend_after_ms();
    for (std::size_t ch = 0; ch < _channels.size(); ++ch) {
        Channel& c = _channels[ch];
        // Counted from the oldest unacknowledged fragment: if that is 1000, up to 1255 may go. The
        // receiver already has what came before it, so these fall inside its window.
        const uint32_t limite = c.unacked.empty() ? 0 : c.unacked.front().seq + WINDOW;
        for (Outgoing& o : c.unacked) {
            if (static_cast<int32_t>(o.seq - limite) >= 0) {
                break;
            }
            // A negative `sent_ms` marks a fragment not sent yet, which goes out at once.
            if (o.sent_ms >= 0 && now_ms - o.sent_ms < rto) {
                continue;
            }
            // Must come before `sent_ms` is set, or a first sending would count as a resend and
            // give no round-trip sample.
            o.resent = o.sent_ms >= 0;
            o.sent_ms = now_ms;
            chunks.push_back(data_chunk(RELIABLE, static_cast<int>(ch), o.seq, o.index, o.count, o.data));
        }
        // Unreliable chunks go out once and are forgotten, with no wait for an answer.
        for (std::string& u : c.unreliable_out) {
            chunks.push_back(std::move(u));
        }
        c.unreliable_out.clear();
    }
    // A ping is needed only when nothing else goes out, since any valid datagram tells the peer we
    // are alive.
    if (chunks.empty() && now_ms - _last_sent_ms >= _config.keepalive_ms) {
        chunks.push_back(std::string(1, static_cast<char>(PING)));
    }
    std::vector<std::string> datagrams;
    for (std::string& chunk : chunks) {
        // Chunks are packed in order and not split. Each fits a datagram by itself, because
        // fragments were cut to `fragment_payload` and an acknowledgement takes 10 bytes.
        if (datagrams.empty() || datagrams.back().size() + chunk.size() > _config.max_datagram) {
            datagrams.emplace_back();
        }
        datagrams.back() += chunk;
    }
    if (!datagrams.empty()) {
        _last_sent_ms = now_ms;
    }
    return datagrams;
}

std::vector<ChannelMessage> ChannelLink::take_received() {
    std::vector<ChannelMessage> out;
    // The swap hands over the messages and leaves the queue empty, so each is returned once.
    out.swap(_received);
    return out;
}

// Counts fragments, not messages, including those queued but not sent yet.
std::size_t ChannelLink::unacked() const {
    std::size_t n = 0;
    for (const Channel& c : _channels) {
        n += c.unacked.size();
    }
    return n;
}

}  // namespace engine
