#include "link/replystream.h"

#include <benchmark/benchmark.h>

#include <ostream>
#include <random>
#include <vector>

namespace {

// 57600 baud with 8N1 framing carries 10 bits per byte.
constexpr double WireBytesPerSecond = 57600.0 / 10.0;
// What the port reader takes per read and parses per step.
constexpr qsizetype ReadSize = 4096;
constexpr int FramesPerStep = 32;

QByteArray measurementFrame(int gloss)
{
    QByteArray frame = QByteArray::fromHex("55C1001D0000") + QByteArray("VG-60", 5) +
                       QByteArray(5, '\0') + QByteArray::fromHex("2405170903073C17");
    frame.append(char(gloss & 0xFF));
    frame.append(char(gloss >> 8));
    frame.append(QByteArray::fromHex("FFFFFF"));
    return frame;
}

QByteArray measurementStream(int frames)
{
    QByteArray stream;
    for (int i = 0; i < frames; ++i)
        stream += measurementFrame(800 + i % 100);
    return stream;
}

QByteArray randomBytes(qsizetype size)
{
    std::mt19937 random(1);
    QByteArray bytes(size, '\0');
    for (char &byte : bytes)
        byte = char(std::uniform_int_distribution<int>(0, 255)(random));
    return bytes;
}

// The whole line through the stream as the port reader feeds it: a read whenever the stream has
// room, then a step.
qsizetype parseAsRead(const QByteArray &line)
{
    wire::ReplyStream stream;
    qsizetype taken = 0;
    qsizetype events = 0;
    qint64 ms = 0;
    while (taken < line.size() || stream.hasWork()) {
        if (stream.wantsBytes() && taken < line.size()) {
            const QByteArrayView read = QByteArrayView(line).sliced(
                taken, std::min<qsizetype>(ReadSize, line.size() - taken));
            stream.append(read, ms++);
            taken += read.size();
        }
        events += stream.step(FramesPerStep).events.size();
    }
    return events;
}

void report(benchmark::State &state, qsizetype lineSize)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(lineSize));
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

// A scan's readings back to back, as a line at full speed delivers them.
void parseMeasurements(benchmark::State &state)
{
    const QByteArray line = measurementStream(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(parseAsRead(line));
    report(state, line.size());
}
BENCHMARK(parseMeasurements)->Arg(1)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A wrong device, a wrong speed or a faulty adapter: bytes that begin no frame.
void parseRandomBytes(benchmark::State &state)
{
    const QByteArray line = randomBytes(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(parseAsRead(line));
    report(state, line.size());
}
BENCHMARK(parseRandomBytes)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

// Readings with noise between them: every frame found again after a stray byte.
void parseMeasurementsBetweenNoise(benchmark::State &state)
{
    QByteArray line;
    const QByteArray noise = randomBytes(7);
    for (int i = 0; i < state.range(0); ++i)
        line += noise + measurementFrame(800 + i % 100);
    for (auto _ : state)
        benchmark::DoNotOptimize(parseAsRead(line));
    report(state, line.size());
}
BENCHMARK(parseMeasurementsBetweenNoise)->Arg(10000)->Unit(benchmark::kMicrosecond);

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
