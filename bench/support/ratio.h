#pragma once
// One shape for every benchmark of a hot path: each iteration runs the subject and
// then the floor (the least work that could produce the same result), and the
// report carries their time ratio, measured in the same run on the same machine.

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>

namespace qor::bench {

// Each side measures its own time (in nanoseconds): for a subject whose time is
// not the whole of the call, such as a process timed to an event it reports.
template <class Subject, class Floor>
void ratioOfMeasured(benchmark::State& state, Subject&& subject, Floor&& floor) {
  double subjectNs = 0, floorNs = 0;
  for (auto _ : state) {
    const double s = subject();
    floorNs += floor();
    subjectNs += s;
    state.SetIterationTime(s / 1e9);
  }
  const double n = double(state.iterations());
  state.counters["subject_ns"] = subjectNs / n;
  state.counters["floor_ns"] = floorNs / n;
  state.counters["ratio"] = floorNs > 0 ? subjectNs / floorNs : 0;
}

// Each side is timed as a whole call.
template <class Subject, class Floor>
void ratioAgainstFloor(benchmark::State& state, Subject&& subject, Floor&& floor) {
  using clock = std::chrono::steady_clock;
  const auto timed = [](auto& fn) {
    const auto t0 = clock::now();
    fn();
    return std::chrono::duration<double, std::nano>(clock::now() - t0).count();
  };
  ratioOfMeasured(
      state, [&] { return timed(subject); }, [&] { return timed(floor); });
}

}  // namespace qor::bench

// Registers a ratio benchmark that reports manual (subject) time.
#define QOR_RATIO_BENCHMARK(fn) BENCHMARK(fn)->UseManualTime()

// The main of a benchmark whose subjects need a Qt application (event loop, sockets,
// processes).
#define QOR_QT_BENCHMARK_MAIN()          \
  int main(int argc, char** argv) {      \
    QCoreApplication app(argc, argv);    \
    benchmark::Initialize(&argc, argv);  \
    benchmark::RunSpecifiedBenchmarks(); \
    benchmark::Shutdown();               \
    return 0;                            \
  }
