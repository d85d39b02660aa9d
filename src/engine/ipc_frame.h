#pragma once
// Framing of the engine channel, shared by the application and the stand-in engine:
// one type byte, a 4-byte big-endian payload length, then the payload. Only data
// frames cross the socket; the other kinds are what the channel reports upward.

#include <cstdint>
#include <optional>

#include <QByteArray>

namespace qor::engine {

enum class FrameType : std::uint8_t { ready = 0, connected = 1, disconnected = 2, data = 3, error = 4 };

struct Frame {
  FrameType type = FrameType::data;
  QByteArray payload;
};

// A peer that announces more than this is not speaking the protocol.
inline constexpr std::uint32_t kMaxFramePayload = 64u * 1024u * 1024u;
inline constexpr int kFrameHeaderSize = 5;

// A frame built in place: openFrame writes the header, the caller appends the
// payload, sealFrame fills in its length. Saves a copy of the payload per frame.
template <class Bytes>
inline void openFrame(Bytes& out, FrameType type) {
  out.resize(kFrameHeaderSize);
  out[0] = char(type);
}
template <class Bytes>
inline void sealFrame(Bytes& out) {
  const auto n = std::uint32_t(out.size() - kFrameHeaderSize);
  out[1] = char((n >> 24) & 0xff);
  out[2] = char((n >> 16) & 0xff);
  out[3] = char((n >> 8) & 0xff);
  out[4] = char(n & 0xff);
}

inline QByteArray encodeFrame(FrameType type, const QByteArray& payload) {
  QByteArray out;
  out.reserve(kFrameHeaderSize + payload.size());
  openFrame(out, type);
  out.append(payload);
  sealFrame(out);
  return out;
}

// Reassembles frames from a byte stream that arrives in arbitrary pieces.
class FrameDecoder {
 public:
  void feed(const QByteArray& bytes) { buffer_.append(bytes); }

  // The next whole frame, or none until more bytes arrive. After a malformed
  // header (an unknown type or an oversized length) failed() is true and the
  // stream is not read further.
  std::optional<Frame> next() {
    if (failed_ || buffer_.size() < kFrameHeaderSize) return std::nullopt;
    const auto* p = reinterpret_cast<const unsigned char*>(buffer_.constData());
    if (p[0] > std::uint8_t(FrameType::error)) return fail();
    const std::uint32_t n =
        (std::uint32_t(p[1]) << 24) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 8) | std::uint32_t(p[4]);
    if (n > kMaxFramePayload) return fail();
    if (buffer_.size() < kFrameHeaderSize + qsizetype(n)) return std::nullopt;
    Frame f{FrameType(p[0]), buffer_.mid(kFrameHeaderSize, qsizetype(n))};
    buffer_.remove(0, kFrameHeaderSize + qsizetype(n));
    return f;
  }

  bool failed() const { return failed_; }
  qsizetype buffered() const { return buffer_.size(); }

 private:
  std::optional<Frame> fail() {
    failed_ = true;
    buffer_.clear();
    return std::nullopt;
  }
  QByteArray buffer_;
  bool failed_ = false;
};

}  // namespace qor::engine
