// Costs of the picture operations, and the processor time a whole reveal
// takes against its wall time.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <chrono>
#include <cstdlib>

#include "main.h"

namespace {

void ShuffleFrame(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  platform::SetRandSeed(1);
  for (auto _ : state) {
    Form1->ClearPicture();
    Form1->DrawShuffleFrame(count);
  }
}
BENCHMARK(ShuffleFrame)
    ->Arg(24)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(INT32_MAX)
    ->Unit(benchmark::kMicrosecond);

void RevealStep(benchmark::State& state) {
  for (auto _ : state) Form1->DrawDisc(100, 100, 160, BallColor);
}
BENCHMARK(RevealStep)->Unit(benchmark::kMicrosecond);

void BigNumber(benchmark::State& state) {
  for (auto _ : state) Form1->DrawBigNumber(75);
}
BENCHMARK(BigNumber)->Unit(benchmark::kMicrosecond);

// One whole draw press (candidate loop, reveal steps without their waits, the
// large number, the list) at the settings' extremes: MaxNumber 2147483647, and
// the last free number of 24 or of 5,000.
void DrawPress(benchmark::State& state) {
  const int maxNumber = static_cast<int>(state.range(0));
  const int listed = static_cast<int>(state.range(1));
  platform::SetTimeScale(1'000'000'000);
  for (auto _ : state) {
    state.PauseTiming();
    Form1->Button3Click();
    MaxNumber = maxNumber;
    for (int n = 1; n <= listed; ++n) Form1->ListBox1->addItem(platform::IntToStr(n));
    Form1->Button1Click();
    state.ResumeTiming();
    Form1->Button1Click();
  }
  platform::SetTimeScale(1);
}
BENCHMARK(DrawPress)
    ->Args({INT32_MAX, 0})
    ->Args({24, 23})
    ->Args({5000, 4999})
    ->Unit(benchmark::kMillisecond);

double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// One real 1.6 s reveal on the shown window, paints included.
void WholeReveal(benchmark::State& state) {
  double cpu = 0, wall = 0;
  for (auto _ : state) {
    Form1->ClearPicture();
    const double cpuStart = ProcessCpuSeconds();
    const auto wallStart = std::chrono::steady_clock::now();
    Form1->PlayReveal();
    cpu += ProcessCpuSeconds() - cpuStart;
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  }
  state.counters["cpu_ms"] = benchmark::Counter(cpu * 1000 / state.iterations());
  state.counters["wall_ms"] = benchmark::Counter(wall * 1000 / state.iterations());
  state.counters["core_percent"] = benchmark::Counter(100 * cpu / wall);
}
BENCHMARK(WholeReveal)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  platform::TApplication application(argc, argv);
  application.Initialize();
  application.CreateForm(Form1);
  Form1->show();
  QApplication::processEvents();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
