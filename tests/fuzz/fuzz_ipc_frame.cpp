// The engine channel's frame reader and the messages in its data frames: bytes in
// any pieces, any header, any payload.

#include "engine/core_events.h"
#include "engine/ipc_frame.h"
#include "fuzz_support.h"

using namespace qor;
using namespace qor::engine;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the piece size, so a frame arrives split at every offset.
  const std::size_t piece = 1 + data[0] % 17;
  const QByteArray stream = fuzz::bytes(data + 1, size - 1);

  FrameDecoder whole;
  whole.feed(stream);
  FrameDecoder split;
  std::vector<Frame> a, b;
  while (auto f = whole.next()) a.push_back(*f);
  for (qsizetype at = 0; at < stream.size(); at += qsizetype(piece)) {
    split.feed(stream.mid(at, qsizetype(piece)));
    while (auto f = split.next()) b.push_back(*f);
  }
  if (a.size() != b.size() || whole.failed() != split.failed()) fuzz::fail("split stream read differently");

  CoreEventDispatcher events;
  CoreEventCallbacks sink;
  events.addListener(&sink);
  QByteArray again;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].type != b[i].type || a[i].payload != b[i].payload) fuzz::fail("split frame differs");
    again += encodeFrame(a[i].type, a[i].payload);
    if (a[i].type != FrameType::data) continue;
    const Json msg = Json::parse(a[i].payload.constBegin(), a[i].payload.constEnd(), nullptr, false);
    if (msg.is_object() && msg.contains("arguments") && !msg.contains("id")) events.dispatch(msg["arguments"]);
  }
  // What was read, written again, is the stream up to where reading stopped.
  if (!whole.failed() && again != stream.left(again.size())) fuzz::fail("frames do not round-trip");
  return 0;
}
