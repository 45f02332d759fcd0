#include "runner.h"

#include "trace.h"

#include "hra/hra.h"
#include "platform/gauge.h"
#include "platform/headless/headless_platform.h"
#include "platform/image.h"
#include "platform/rtl.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include <unistd.h>

#ifndef VEXOLAN_REPLAY_GAME_DIR
#define VEXOLAN_REPLAY_GAME_DIR "."
#endif

namespace {

constexpr int playfieldWidth = 500;
constexpr int playfieldHeight = 700;
constexpr int gaugeMax = 200;

using Clock = std::chrono::steady_clock;

// The picture is encoded in memory first, so that a failure of the disk is
// told apart from one of the encoder, and goes through a QSaveFile, so that
// the file holds a whole picture or is not there at all.
void WriteFrame(const TImage& image, const std::filesystem::path& folder, std::int64_t tick)
{
    char name[40];
    std::snprintf(name, sizeof name, "frame-%06lld.png", static_cast<long long>(tick));
    const std::filesystem::path file = folder / name;
    auto fail = [&](const QString& cause) {
        throw std::runtime_error("cannot write the picture " + file.string() + ": " + cause.toStdString());
    };

    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter encoder(&buffer, "PNG");
    if (!encoder.write(image.Picture()))
        fail(encoder.errorString());

    QSaveFile out(QString::fromStdString(file.string()));
    if (!out.open(QIODevice::WriteOnly))
        fail(out.errorString());
    // A disk that fills up takes part of a write without an error; the rest,
    // written again, brings the cause. QSaveFile buffers what it is given, and
    // commit() in Qt 6.4 can report success after that buffer failed to reach
    // the disk; so the writes and the flush are checked before the file takes
    // the picture's name.
    qint64 written = 0;
    for (qint64 step; written < png.size(); written += step) {
        step = out.write(png.constData() + written, png.size() - written);
        if (step <= 0)
            break;
    }
    if (written != png.size() || !out.flush() || out.error() != QFileDevice::NoError) {
        const QString cause = out.errorString();
        out.cancelWriting();
        fail(cause);
    }
    if (!out.commit())
        fail(out.errorString());
}

// The time below which the given share of the samples lie (nearest rank).
double Percentile(std::vector<std::int64_t>& nanos, double share)
{
    if (nanos.empty())
        return 0;
    auto rank = static_cast<std::size_t>(std::ceil(share * static_cast<double>(nanos.size())));
    std::size_t index = rank == 0 ? 0 : rank - 1;
    std::nth_element(nanos.begin(), nanos.begin() + static_cast<std::ptrdiff_t>(index), nanos.end());
    return static_cast<double>(nanos[index]) / 1000.0;
}

// A file the runner closes itself; standard output is only flushed.
struct TraceFile {
    std::FILE* file = nullptr;
    bool owned = false;
    std::unique_ptr<char[]> buffer;

    ~TraceFile()
    {
        if (owned && file)
            std::fclose(file);
    }
};

void PrintBench(std::FILE* err, const BenchReport& report)
{
    double perSecond = report.seconds > 0 ? static_cast<double>(report.ticks) / report.seconds : 0;
    std::fprintf(err,
                 "vexolan-replay: %lld ticks in %.3f s: %.0f ticks/s; one tick: median %.1f us, "
                 "99th percentile %.1f us\n",
                 static_cast<long long>(report.ticks), report.seconds, perSecond, report.medianMicros,
                 report.p99Micros);
}

}  // namespace

void RunReplay(const ReplayOptions& options, const KeyScript& script, TraceWriter* trace, BenchReport* bench)
{
    HeadlessPlatform platform;
    TImage image(playfieldWidth, playfieldHeight);
    TGauge gauge;
    gauge.SetMaxValue(gaugeMax);
    gauge.SetProgress(0);
    gauge.SetEnabled(true);

    RandSeed = options.seed;
    std::unique_ptr<Tgame> game;
    try {
        game = std::make_unique<Tgame>(image, !options.mute);
    } catch (const std::exception& failure) {
        throw std::runtime_error(std::string("cannot create the game: ") + failure.what());
    }
    // A game that starts where a long one would be, to replay the high levels.
    game->score->SetValue(options.startScore);
    if (trace)
        trace->Write(0, 0, *game, gauge, platform.sound.calls);
    platform.sound.calls.clear();

    const std::filesystem::path frames = options.frames;
    std::vector<std::int64_t> tickNanos;
    if (bench)
        tickNanos.reserve(static_cast<std::size_t>(std::min<std::int64_t>(options.ticks, 10'000'000)));
    Clock::time_point loopStart = Clock::now();

    auto next = script.begin();
    for (std::int64_t tick = 1; tick <= options.ticks; ++tick) {
        for (; next != script.end() && next->tick <= tick; ++next) {
            if (next->active)
                platform.keyboard.SetActive(next->down);
            else
                platform.keyboard.Set(next->vk, next->down);
        }

        int result;
        Clock::time_point tickStart = bench ? Clock::now() : Clock::time_point{};
        try {
            result = game->Tick(image, gauge);
        } catch (const std::exception& failure) {
            throw std::runtime_error("tick " + std::to_string(tick) + ": " + failure.what());
        }
        if (bench)
            tickNanos.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - tickStart).count());

        if (trace)
            trace->Write(tick, result, *game, gauge, platform.sound.calls);
        platform.sound.calls.clear();
        if (!options.frames.empty() && tick % options.every == 0)
            WriteFrame(image, frames, tick);
    }

    if (trace)
        trace->Flush();
    if (bench) {
        bench->ticks = options.ticks;
        bench->seconds = std::chrono::duration<double>(Clock::now() - loopStart).count();
        bench->medianMicros = Percentile(tickNanos, 0.5);
        bench->p99Micros = Percentile(tickNanos, 0.99);
    }
}

int ReplayMain(const std::vector<std::string>& args, std::FILE* out, std::FILE* err)
{
    ReplayOptions options;
    KeyScript script;
    TraceFile traceFile;
    try {
        try {
            options = ParseOptions(args);
        } catch (const UsageError& error) {
            std::fprintf(err, "vexolan-replay: %s\n%s", error.what(), replayUsage);
            return 2;
        }
        if (options.help) {
            std::fputs(replayUsage, out);
            return 0;
        }

        // Every path of the command line is taken from where the runner was
        // started, before it moves into the assets folder.
        if (!options.input.empty())
            script = LoadScript(options.input);
        if (!options.frames.empty()) {
            std::error_code problem;
            std::filesystem::path folder = std::filesystem::absolute(options.frames, problem);
            if (!problem)
                std::filesystem::create_directories(folder, problem);
            if (problem)
                throw UsageError("cannot make the frames folder \"" + options.frames + "\": " + problem.message());
            options.frames = folder.string();
        }
        if (options.trace == "-") {
            traceFile.file = stdout;
        } else if (!options.trace.empty()) {
            traceFile.file = std::fopen(options.trace.c_str(), "wb");
            if (!traceFile.file)
                throw UsageError("cannot write the trace file \"" + options.trace + "\": " + std::strerror(errno));
            traceFile.owned = true;
        }
        // A big buffer: a long trace is hundreds of megabytes of short lines.
        // Standard output outlives this function, so its buffer must too.
        constexpr std::size_t bufferSize = 1 << 20;
        if (traceFile.owned) {
            traceFile.buffer = std::make_unique<char[]>(bufferSize);
            std::setvbuf(traceFile.file, traceFile.buffer.get(), _IOFBF, bufferSize);
        } else if (traceFile.file) {
            static char stdoutBuffer[bufferSize];
            std::setvbuf(traceFile.file, stdoutBuffer, _IOFBF, bufferSize);
        }

        std::string assets = options.assets.empty() ? VEXOLAN_REPLAY_GAME_DIR : options.assets;
        if (::chdir(assets.c_str()) != 0)
            throw UsageError("cannot enter the assets folder \"" + assets + "\": " + std::strerror(errno));
    } catch (const UsageError& error) {
        std::fprintf(err, "vexolan-replay: %s\n", error.what());
        return 2;
    }

    std::string traceName = options.trace == "-" ? "standard output" : "\"" + options.trace + "\"";
    std::unique_ptr<TraceWriter> trace;
    if (traceFile.file)
        trace = std::make_unique<TraceWriter>(traceFile.file, traceName);
    BenchReport report;
    try {
        RunReplay(options, script, trace.get(), options.bench ? &report : nullptr);
    } catch (const std::exception& failure) {
        if (traceFile.file)
            std::fflush(traceFile.file);
        std::fprintf(err, "vexolan-replay: %s\n", failure.what());
        return 1;
    }
    if (traceFile.owned) {
        std::FILE* file = traceFile.file;
        traceFile.file = nullptr;
        if (std::fclose(file) != 0) {
            std::fprintf(err, "vexolan-replay: cannot write the trace to %s: %s\n", traceName.c_str(),
                         std::strerror(errno));
            return 1;
        }
    }
    if (options.bench)
        PrintBench(err, report);
    return 0;
}
