#pragma once
// One shape for every benchmark of a hot path: each iteration runs the subject and
// then the floor (the least work that could produce the same result), and the
// report carries their time ratio, measured in the same run on the same machine.

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>

namespace qor::bench {

template <class Subject, class Floor>
void ratioAgainstFloor(benchmark::State& state, Subject&& subject, Floor&& floor) {
  using clock = std::chrono::steady_clock;
  double subjectNs = 0, floorNs = 0;
  for (auto _ : state) {
    const auto t0 = clock::now();
    subject();
    const auto t1 = clock::now();
    floor();
    const auto t2 = clock::now();
    subjectNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    floorNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  const double n = double(state.iterations());
  state.counters["subject_ns"] = subjectNs / n;
  state.counters["floor_ns"] = floorNs / n;
  state.counters["ratio"] = floorNs > 0 ? subjectNs / floorNs : 0;
}

}  // namespace qor::bench

// Registers a ratio benchmark that reports manual (subject) time.
#define QOR_RATIO_BENCHMARK(fn) BENCHMARK(fn)->UseManualTime()

// The main of a benchmark whose subjects need a Qt application (event loop, sockets,
// processes).
#define QOR_QT_BENCHMARK_MAIN()                 \
  int main(int argc, char** argv) {             \
    QCoreApplication app(argc, argv);           \
    benchmark::Initialize(&argc, argv);         \
    benchmark::RunSpecifiedBenchmarks();        \
    benchmark::Shutdown();                      \
    return 0;                                   \
  }
