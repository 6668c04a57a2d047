/*
 * Checks how an encoder's end for want of memory is told from other failures, first through the
 * EncoderMemory functions alone, then through whole helper runs with a shell script in the place
 * of cjxl. The script sits in the run's scratch folder, is rewritten for each case and is found
 * through PATH. The argument file read at the end comes from the first case, so that case has to
 * run.
 */
#include "TalvoTools/ImageConversion/EncoderMemory.h"
#include "TalvoTools/tests/ImageConversion/ImageConversionTestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#include <limits>

using namespace ImageConversionTestSupport;

TEST(EncoderMemory, AnEncoderOutOfMemoryIsToldFromItsWordsAndTheKernelsCount)
{
    const std::pair<const char*, bool> outputs[] = {
        {"terminate called after throwing an instance of 'std::bad_alloc'\n  what():  std::bad_alloc", true},
        {"JxlEncoderProcessOutput failed: Out of memory", true},
        {"av_malloc: Cannot allocate memory", true},
        {"Failed to allocate 1200000000 bytes", true},
        {"Getting pixel data failed.", false},
        {"", false},
    };
    for (const auto& [output, says] : outputs)
        EXPECT_EQ(EncoderMemory::saysOutOfMemory(QString::fromUtf8(output)), says) << output;

    // SIGKILL counts where the kernel's count grew or cannot be read, never
    // another signal.
    EXPECT_TRUE(EncoderMemory::endedForMemory(SIGKILL, std::nullopt));
    // No count can be above the largest qint64, so growth since this reading is ruled out.
    EXPECT_FALSE(EncoderMemory::endedForMemory(SIGKILL, std::numeric_limits<qint64>::max()));
    EXPECT_FALSE(EncoderMemory::endedForMemory(SIGABRT, std::nullopt));
    // Where the count cannot be read the optional is empty and the check is passed over. Otherwise
    // one less than the present count stands for an earlier reading: with a count of 5 the call
    // gets 4, and the growth puts the SIGKILL down to memory.
    if (const std::optional<qint64> kills = EncoderMemory::outOfMemoryKills()) {
        EXPECT_TRUE(EncoderMemory::endedForMemory(SIGKILL, *kills - 1));
    }
    EXPECT_EQ(EncoderMemory::outOfMemoryMessage(QStringLiteral("JPEG XL"), QStringLiteral("/a/wall.png")),
              QStringLiteral("The JPEG XL encoder ran out of memory converting “wall.png”."));
}

// A cjxl of the test's own, first on PATH, fails as one out of memory does,
// and the helper's failure says so; one ended by SIGKILL while the kernel
// ended nothing for memory is said as before. cjxl is asked for its
// container, whose box gives the codestream's length.
TEST(EncoderMemory, TheHelperSaysItsJPEGXLEncoderRanOutOfMemory)
{
    HelperRun run;
    const QString source = save(coordinatePicture(64, 48), run.path(QStringLiteral("wall.png")));
    const QString folder = run.path(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(folder));
    struct Case
    {
        const char* what;
        QByteArray script;
        bool ranOutOfMemory;
    };
    // The first script ends itself by SIGABRT, which the test above expects endedForMemory to
    // reject, so the verdict has to come from the words on stderr.
    const Case cases[] = {
        {"std::bad_alloc",
         "echo \"$@\" > \"$0.arguments\"\n"
         "echo \"terminate called after throwing an instance of 'std::bad_alloc'\" >&2\nkill -ABRT $$\n",
         true},
        {"a SIGKILL of no memory shortage", "kill -KILL $$\n", false},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        QFile cjxl(folder + QStringLiteral("/cjxl"));
        ASSERT_TRUE(cjxl.open(QIODevice::WriteOnly | QIODevice::Truncate));
        cjxl.write("#!/bin/sh\n" + testCase.script);
        // The write handle has to go before the run: Linux refuses to execute a file still open
        // for writing.
        cjxl.close();
        cjxl.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment environment = run.environment();
        environment.insert(QStringLiteral("PATH"), folder + QLatin1Char(':') + environment.value(QStringLiteral("PATH")));
        const TalvoTestSupport::RunResult result =
            run.convert(source, run.path(QStringLiteral("wall.jxl")), {{QStringLiteral("Format"), 6}}, environment);
        EXPECT_NE(result.exitCode, 0);
        const QString said = QStringLiteral("CE: The JPEG XL encoder ran out of memory converting “wall.png”.");
        EXPECT_EQ(result.outputLines().contains(said), testCase.ranOutOfMemory) << result.standardOutput.toStdString();
        EXPECT_FALSE(QFile::exists(run.path(QStringLiteral("wall.jxl"))));
    }
    QFile arguments(folder + QStringLiteral("/cjxl.arguments"));
    ASSERT_TRUE(arguments.open(QIODevice::ReadOnly));
    // The trailing space shows that the option is a whole word with more arguments after it.
    EXPECT_TRUE(arguments.readAll().startsWith("--container=1 "));
}
