#include "link/wireformat.h"

#include <benchmark/benchmark.h>

#include <ostream>
#include <vector>

namespace {

// 57600 baud with 8N1 framing carries 10 bits per byte.
constexpr double WireBytesPerSecond = 57600.0 / 10.0;

QByteArray measurementFrame(int gloss)
{
    QByteArray frame = QByteArray::fromHex("55C1001D0000") + QByteArray("VG-60", 5) +
                       QByteArray(5, '\0') + QByteArray::fromHex("2405170903073C17");
    frame.append(char(gloss & 0xFF));
    frame.append(char(gloss >> 8));
    frame.append(QByteArray::fromHex("FFFFFF"));
    return frame;
}

QByteArray measurementBurst(int frames)
{
    QByteArray burst;
    for (int i = 0; i < frames; ++i)
        burst += measurementFrame(800 + i % 100);
    return burst;
}

void report(benchmark::State &state, qsizetype burstSize)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(burstSize));
}

// Prints each run's throughput beside the serial line's.
class WireRatioReporter : public benchmark::ConsoleReporter
{
public:
    WireRatioReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            const auto throughput = run.counters.find("bytes_per_second");
            if (throughput == run.counters.end())
                continue;
            const double bytesPerSecond = throughput->second.value;
            GetOutputStream()
                << "    " << run.benchmark_name() << ": "
                << QByteArray::number(bytesPerSecond, 'f', 0).constData()
                << " B/s, the line's limit " << WireBytesPerSecond << " B/s (57600 baud, 8N1): "
                << QByteArray::number(bytesPerSecond / WireBytesPerSecond, 'f', 0).constData()
                << " times faster\n";
        }
    }
};

// Frames of one burst, parsed in one run, as after a long stream without a 100 ms pause.
void parseMeasurements(benchmark::State &state)
{
    const QByteArray burst = measurementBurst(int(state.range(0)));
    for (auto _ : state) {
        QList<wire::BurstEvent> events = wire::parseBurst(burst);
        benchmark::DoNotOptimize(events);
    }
    report(state, burst.size());
}
BENCHMARK(parseMeasurements)->Arg(1)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A marker at the very end is in every frame's unparsed part: the worst case for the marker test.
void parseMeasurementsThenMarker(benchmark::State &state)
{
    const QByteArray burst = measurementBurst(int(state.range(0))) +
                             QByteArray::fromHex("55D4000D") + "SaveOK" +
                             QByteArray::fromHex("FFFFFF");
    for (auto _ : state) {
        QList<wire::BurstEvent> events = wire::parseBurst(burst);
        benchmark::DoNotOptimize(events);
    }
    report(state, burst.size());
}
BENCHMARK(parseMeasurementsThenMarker)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    WireRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
