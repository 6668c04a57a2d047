/*
 * Checks the GIF encoding in two ways: argument lists and progress figures are compared without
 * starting a process, and the sequence of passes is run with a shell in place of FFmpeg. An
 * encoding has up to three passes in a fixed order: a trim or crop into an intermediate movie
 * where one is asked for, then the palette, then the conversion that reads the palette. The
 * argument tests build their payload with gifArguments() and compare lists in order, since the
 * place of an FFmpeg option decides what it applies to. The running tests give
 * StandInPasses::maker() to the manager and drive encode() through encodingFailure(), which turns
 * a thrown exception into a value.
 */
#include "TalvoTools/GIF/GIFEncodingManager.h"

#include "TalvoTools/CleanupHandlers.h"
#include "TalvoTools/GIF/GIFConversionError.h"
#include "TalvoTools/tests/GIF/GIFTestSupport.h"
#include "TalvoTools/tests/HelperTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <QCoroTask>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Stage = GIFEncodingManager::Stage;

// These paths serve the tests that compare argument lists and start no pass; the tests that run
// passes work in a QTemporaryDir.
const QString source = QStringLiteral("/media/clip.mp4");
const QString output = QStringLiteral("/out/clip.gif");
const QString work = QStringLiteral("/work/tmp");

// The label brings its own trailing space, so "[0:2] " gives "[0:2] fps=10,…" and an empty label
// gives a chain with no leading space. The rate and the size are the ones gifArguments() sets.
QString chain(const QString& label)
{
    return label + QStringLiteral("fps=10,scale=320:240:flags=lanczos");
}

} // namespace

TEST(GIFEncodingManagerTests, WithoutCropAndTimeRangeThePassesReadTheChosenStream)
{
    // With neither crop nor time range there is no intermediate movie, so the palette and
    // conversion passes read the source itself and must pick the stream: index 2 becomes 0:2, the
    // third stream of input 0.
    const GIFEncodingManager manager(gifArguments(source, output, work, std::nullopt, std::nullopt, 2));
    const QString palette = manager.paletteFileURL().toLocalFile();
    EXPECT_TRUE(palette.startsWith(work + QLatin1Char('/')));
    EXPECT_TRUE(palette.endsWith(QStringLiteral(".png")));
    EXPECT_EQ(manager.filterChain(), chain(QStringLiteral("[0:2] ")));
    EXPECT_EQ(manager.paletteArguments(),
              (QStringList{QStringLiteral("-y"), QStringLiteral("-i"), source, QStringLiteral("-map"),
                           QStringLiteral("0:2"), QStringLiteral("-vf"),
                           chain(QStringLiteral("[0:2] ")) + QStringLiteral(",palettegen=reserve_transparent=1"),
                           palette}));
    // The order of the inputs matters: the source is input 0 and the palette input 1, which is why
    // the filter takes the palette as [1:v]. [x] names the scaled frames between the two filters.
    EXPECT_EQ(manager.conversionArguments(),
              (QStringList{QStringLiteral("-y"), QStringLiteral("-i"), source, QStringLiteral("-i"), palette,
                           QStringLiteral("-loop"), QStringLiteral("0"), QStringLiteral("-lavfi"),
                           chain(QStringLiteral("[0:2] ")) + QStringLiteral(" [x]; [x][1:v] paletteuse=alpha_threshold=128"),
                           output}));
}

TEST(GIFEncodingManagerTests, TrimmingCutsAfterTheInputAndCropsTheChosenVideoStream)
{
    // The caller names the intermediate movie, and it has to come last, as FFmpeg applies the
    // options before an output name to that output.
    const QString intermediate = work + QStringLiteral("/mid.mov");
    // MagicYUV is lossless, and yuva444p keeps full chroma and an alpha plane, so the later passes
    // lose nothing to a second lossy encoding. Sound and subtitles are dropped, since a GIF holds
    // neither.
    const QStringList tail{QStringLiteral("-c:v"), QStringLiteral("magicyuv"), QStringLiteral("-pix_fmt"),
                           QStringLiteral("yuva444p"), QStringLiteral("-an"), QStringLiteral("-sn"), intermediate};
    // The second number of a TimeRange is a length, not an end: TimeRange(1, 2) gives -t 2.0,
    // where an end at 2 would have given 1.0. Crop takes x, y, width, height but FFmpeg wants the
    // size first, so Crop(10, 20, 101, 80) becomes crop=101:80:10:20, and the odd width is kept.
    const struct {
        std::optional<Crop> crop;
        std::optional<TimeRange> timeRange;
        QStringList middle;
    } cases[] = {
        {std::nullopt, TimeRange(1, 2),
         {QStringLiteral("-ss"), QStringLiteral("1.0"), QStringLiteral("-t"), QStringLiteral("2.0")}},
        {Crop(10, 20, 101, 80), std::nullopt,
         {QStringLiteral("-filter_complex"), QStringLiteral("[0:v:1]crop=101:80:10:20")}},
        {Crop(0, 0, 320, 240), TimeRange(0.5, 1),
         {QStringLiteral("-ss"), QStringLiteral("0.5"), QStringLiteral("-t"), QStringLiteral("1.0"),
          QStringLiteral("-filter_complex"), QStringLiteral("[0:v:1]crop=320:240:0:0")}},
    };
    for (const auto& entry : cases) {
        const GIFEncodingManager manager(gifArguments(source, output, work, entry.crop, entry.timeRange, 1));
        EXPECT_EQ(manager.trimmingArguments(intermediate),
                  QStringList({QStringLiteral("-y"), QStringLiteral("-i"), source}) + entry.middle + tail);
        // The later passes read the intermediate movie: no stream label, no map.
        EXPECT_EQ(manager.filterChain(), chain(QString()));
        EXPECT_FALSE(manager.paletteArguments().contains(QStringLiteral("-map")));
    }
}

TEST(GIFEncodingManagerTests, LowPowerModeRunsEveryPassOnOneThread)
{
    // Declared ahead of the manager, so the switch is on while the manager is built and while its
    // arguments are read, and is put back after the manager is gone.
    const ScopedKitLowPowerMode lowPower(true);
    const GIFEncodingManager manager(gifArguments(source, output, work, Crop(0, 0, 100, 100)));
    // The option has to stand before -i in the list of each of the three passes, hence the
    // comparison of the first four arguments.
    const QStringList threads{QStringLiteral("-y"), QStringLiteral("-threads"), QStringLiteral("1"), QStringLiteral("-i")};
    EXPECT_EQ(manager.trimmingArguments(QStringLiteral("/x.mov")).mid(0, 4), threads);
    EXPECT_EQ(manager.paletteArguments().mid(0, 4), threads);
    EXPECT_EQ(manager.conversionArguments().mid(0, 4), threads);
}

TEST(GIFEncodingManagerTests, OnlyAPNGInputInsideTheWorkFolderIsReadAtTheFrameRate)
{
    // Numbered PNG frames carry no timing, so the rate must be given ahead of -i; at 10 fps, 30
    // frames last 3 seconds. The other two cases fail one condition each: the right type in the
    // wrong folder, and the right folder with a movie.
    const struct {
        QString input;
        bool framerate;
    } cases[] = {
        {work + QStringLiteral("/frames/%05d.png"), true},
        {QStringLiteral("/elsewhere/%05d.png"), false},
        {work + QStringLiteral("/clip.mov"), false},
    };
    for (const auto& entry : cases) {
        const GIFEncodingManager manager(gifArguments(entry.input, output, work));
        const QStringList arguments = manager.conversionArguments();
        if (entry.framerate)
            EXPECT_EQ(arguments.mid(0, 4), (QStringList{QStringLiteral("-y"), QStringLiteral("-framerate"),
                                                        QStringLiteral("10"), QStringLiteral("-i")}));
        else
            EXPECT_FALSE(arguments.contains(QStringLiteral("-framerate"))) << entry.input.toStdString();
    }
}

TEST(GIFEncodingManagerTests, EachPassIsAThirdOfTheOverallProgress)
{
    // A stage adds its own fraction to the thirds before it, and the result is cut, not rounded:
    // half of the trimming is 0.5 / 3 = 16.67%, so 16, and a quarter of the palette is 1.25 / 3 =
    // 41.67%, so 41. A finished conversion gives 99, not 100. A fraction that is NaN or infinite
    // has no percentage.
    const struct {
        Stage stage;
        double fraction;
        std::optional<int> percentage;
    } cases[] = {
        {Stage::trimming, 0.5, 16},
        {Stage::paletteCreation, 0.25, 41},
        {Stage::conversion, 0.75, 91},
        {Stage::conversion, 1.0, 99},
        {Stage::paletteCreation, 0, 33},
        {Stage::trimming, std::numeric_limits<double>::quiet_NaN(), std::nullopt},
        {Stage::conversion, std::numeric_limits<double>::infinity(), std::nullopt},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(GIFEncodingManager::overallPercentage(entry.stage, entry.fraction), entry.percentage)
            << int(entry.stage) << " " << entry.fraction;
    // The line holds the overall percentage and then the fraction of the pass itself, written with
    // a decimal even for 0 and 1.
    EXPECT_EQ(GIFEncodingManager::progressLine(Stage::trimming, 0.5), QStringLiteral("Progress: 16% - 0.5"));
    EXPECT_EQ(GIFEncodingManager::progressLine(Stage::conversion, 1), QStringLiteral("Progress: 99% - 1.0"));
    EXPECT_EQ(GIFEncodingManager::progressLine(Stage::paletteCreation, 0), QStringLiteral("Progress: 33% - 0.0"));
    // Without a percentage there is no line at all, rather than one with a made-up number.
    EXPECT_EQ(GIFEncodingManager::progressLine(Stage::paletteCreation, std::nan("")), std::nullopt);
}

namespace {

// What encode() threw, none when it succeeded.
std::exception_ptr encodingFailure(GIFEncodingManager& manager)
{
    // Carries the exception as an ordinary result, so that waitFor returns it to the caller
    // instead of rethrowing it.
    struct Outcome final
    {
        std::exception_ptr failure;
    };
    // The manager comes in as a parameter because parameters are copied into the coroutine's
    // frame, while captures would stay in the closure object. waitFor runs an event loop until the
    // coroutine ends, which lets the passes' signals arrive.
    return QCoro::waitFor([](GIFEncodingManager* encoding) -> QCoro::Task<Outcome> {
               try {
                   // The task is a named local, so it lives in the frame until the await has ended
                   // or thrown.
                   auto encoded = encoding->encode();
                   co_await encoded;
               } catch (...) {
                   co_return Outcome{std::current_exception()};
               }
               co_return Outcome{};
           }(&manager))
        .failure;
}

// Passes that a shell runs in place of FFmpeg: each touches the pass's last
// argument (its output) and exits with the status the test chose for it.
struct StandInPasses final
{
    // The argument lists in the order the passes were made; its size is also the number of the
    // next pass.
    QList<QStringList> started;
    // Exit statuses by pass number. A pass beyond the end of the list exits with 0, so an empty
    // list lets them succeed.
    QList<int> statuses;
    std::function<void(Spawnery*)> onMade;

    // The returned function keeps a pointer to this object, which therefore has to outlive the
    // manager that holds the function.
    GIFEncodingManager::TaskMaker maker()
    {
        return [this](const QStringList& arguments) -> std::unique_ptr<Spawnery> {
            // Read before the append, while the size is still this pass's index: the third pass
            // finds a size of 2 and takes statuses[2].
            const int status = statuses.value(started.size(), 0);
            started.append(arguments);
            // After sh -c and its script, the next argument becomes $0, so the output path needs
            // no quoting into the script. The touch runs before the exit, so a failing pass leaves
            // a file behind too, as the clean-up tests need.
            auto task = std::make_unique<Spawnery>(
                QUrl::fromLocalFile(QStringLiteral("/bin/sh")),
                QStringList{QStringLiteral("-c"), QStringLiteral("touch \"$0\"; exit ") + QString::number(status),
                            arguments.last()},
                Spawnery::OutputSet::error, std::nullopt);
            // Runs after the append, so a callback sees started.size() == 1 for the first pass,
            // and before the manager gets the task, so its connections are in place in time.
            if (onMade)
                onMade(task.get());
            return task;
        };
    }
};

} // namespace

TEST(GIFEncodingManagerTests, AFailingPassEndsTheEncodingAndTakesThePaletteAlong)
{
    // The same status 1 in the first pass gives a different error depending on whether that pass
    // is the trim or the palette. With {0, 0, 3} two passes succeed and the third, the conversion,
    // fails.
    const struct {
        QList<int> statuses;
        bool trims;
        GIFConversionError::Kind kind;
        int passes;
    } cases[] = {
        {{1}, true, GIFConversionError::Kind::trimOrCropFailed, 1},
        {{1}, false, GIFConversionError::Kind::palletteCreationFailed, 1},
        {{0, 0, 3}, true, GIFConversionError::Kind::conversionFailed, 3},
    };
    for (const auto& entry : cases) {
        QTemporaryDir folder;
        StandInPasses passes;
        passes.statuses = entry.statuses;
        CapturedHelperOutput captured;
        GIFEncodingManager manager(gifArguments(folder.filePath(QStringLiteral("in.mp4")),
                                                folder.filePath(QStringLiteral("out.gif")), folder.path(),
                                                std::nullopt, entry.trims ? std::optional(TimeRange(0, 1)) : std::nullopt),
                                   passes.maker());
        // Stays empty when encode() succeeds, so a missing failure shows up in the comparison
        // below. An exception of another type leaves the test body and fails it.
        std::optional<GIFConversionError::Kind> kind;
        try {
            if (const std::exception_ptr failure = encodingFailure(manager))
                std::rethrow_exception(failure);
        } catch (const GIFConversionError& error) {
            kind = error.kind();
        }
        EXPECT_EQ(kind, entry.kind);
        EXPECT_EQ(passes.started.size(), entry.passes);
        // The palette must be gone as soon as encode() has thrown, before the clean-up handlers
        // run.
        EXPECT_FALSE(QFile::exists(manager.paletteFileURL().toLocalFile()));
        // The intermediate movie goes with the clean-up list, at the exit; a
        // partial GIF is the application's to remove.
        CleanupHandlers::runCleanupHandlers();
        EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("*.png"), QStringLiteral("*.mov")}, QDir::Files),
                  QStringList());
    }
}

TEST(GIFEncodingManagerTests, ATerminationBetweenPassesStartsNoFurtherPass)
{
    QTemporaryDir folder;
    StandInPasses passes;
    // Set after the manager exists, because the manager's constructor needs the maker first. The
    // callback reads it by reference, and no pass is made before encode() is called.
    GIFEncodingManager* encoding = nullptr;
    // The first pass ends; the request comes when no pass runs.
    passes.onMade = [&](Spawnery* task) {
        if (passes.started.size() == 1)
            QObject::connect(task, &Spawnery::stateChanged, task, [&](Spawnery::State state) {
                if (state == Spawnery::State::finished)
                    encoding->terminate();
            });
    };
    CapturedHelperOutput captured;
    GIFEncodingManager manager(gifArguments(folder.filePath(QStringLiteral("in.mp4")),
                                            folder.filePath(QStringLiteral("out.gif")), folder.path()),
                               passes.maker());
    encoding = &manager;
    bool cancelled = false;
    try {
        if (const std::exception_ptr failure = encodingFailure(manager))
            std::rethrow_exception(failure);
    } catch (const Spawnery::CancellationError&) {
        cancelled = true;
    }
    EXPECT_TRUE(cancelled);
    // No crop and no time range are set, so the one pass that ran made the palette. Its exit
    // status was 0, so it is the termination and not a failure that keeps the conversion from
    // starting.
    EXPECT_EQ(passes.started.size(), 1);
    EXPECT_TRUE(captured.lines().contains(QStringLiteral("Terminating...")));
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("out.gif"))));
    EXPECT_FALSE(QFile::exists(manager.paletteFileURL().toLocalFile()));
    CleanupHandlers::runCleanupHandlers();
}
