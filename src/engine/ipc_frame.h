#pragma once
// Framing of the engine channel, shared by the application and the stand-in engine:
// one type byte, a 4-byte big-endian payload length, then the payload. Only data
// frames cross the socket; the other kinds are what the channel reports upward.

#include <cstdint>
#include <cstring>
#include <optional>

#include <QByteArray>
#include <QIODevice>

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

// Reassembles frames from a byte stream that arrives in arbitrary pieces. The bytes
// wait in one kept buffer: a frame read leaves its place to the next bytes rather
// than a new buffer being made for every piece.
class FrameDecoder {
 public:
  void feed(const QByteArray& bytes) {
    compact();
    buffer_.append(bytes);
  }
  // Everything the device has to read, read straight into the kept buffer.
  void feedFrom(QIODevice& device) {
    const qint64 n = device.bytesAvailable();
    if (n <= 0) return;
    compact();
    const qsizetype old = buffer_.size();
    buffer_.resize(old + qsizetype(n));
    const qint64 got = device.read(buffer_.data() + old, n);
    buffer_.resize(old + qsizetype(got > 0 ? got : 0));
  }

  // The next whole frame, or none until more bytes arrive. After a malformed
  // header (an unknown type or an oversized length) failed() is true and the
  // stream is not read further.
  std::optional<Frame> next() {
    if (failed_ || buffered() < kFrameHeaderSize) return std::nullopt;
    const auto* p = reinterpret_cast<const unsigned char*>(buffer_.constData() + start_);
    if (p[0] > std::uint8_t(FrameType::error)) return fail();
    const std::uint32_t n =
        (std::uint32_t(p[1]) << 24) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 8) | std::uint32_t(p[4]);
    if (n > kMaxFramePayload) return fail();
    if (buffered() < kFrameHeaderSize + qsizetype(n)) return std::nullopt;
    Frame f{FrameType(p[0]), QByteArray(reinterpret_cast<const char*>(p) + kFrameHeaderSize, qsizetype(n))};
    start_ += kFrameHeaderSize + qsizetype(n);
    // All read: the room stays for the next bytes, unless a large answer made it large.
    if (start_ == buffer_.size()) {
      if (buffer_.capacity() > kKeptBufferBytes)
        buffer_ = QByteArray();
      else
        buffer_.resize(0);
      start_ = 0;
    }
    return f;
  }

  bool failed() const { return failed_; }
  qsizetype buffered() const { return buffer_.size() - start_; }

 private:
  // The frames already read leave the front of the buffer before more bytes come.
  void compact() {
    if (start_ == 0) return;
    const qsizetype rest = buffer_.size() - start_;
    std::memmove(buffer_.data(), buffer_.constData() + start_, std::size_t(rest));
    buffer_.resize(rest);
    start_ = 0;
  }
  std::optional<Frame> fail() {
    failed_ = true;
    buffer_.clear();
    start_ = 0;
    return std::nullopt;
  }
  static constexpr qsizetype kKeptBufferBytes = 1024 * 1024;
  QByteArray buffer_;
  qsizetype start_ = 0;  // where the bytes not yet read begin
  bool failed_ = false;
};

}  // namespace qor::engine
