#include "TalvoTools/FailureCause.h"
#include "TalvoTools/tests/ImageConversion/ImageConversionTestSupport.h"
#include "TalvoTools/tests/PDF/PDFTestSupport.h"

#include "TalvoKit/Platform/SpeechVoice.h"

#include "HVCore/Logging/HVError.h"
#include "HVCore/tests/ScopedFileSizeLimit.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using namespace ImageConversionTestSupport;

// The "CE: " lines of a run.
QStringList messages(const TalvoTestSupport::RunResult& result)
{
    QStringList found;
    for (const QString& line : result.outputLines()) {
        if (line.startsWith(QStringLiteral("CE: ")))
            found.append(line.mid(4));
    }
    return found;
}

QString writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

QString payload(int format)
{
    return payloadWord({{QStringLiteral("Format"), format}});
}

} // namespace

TEST(FailureCause, KnownCausesAndUnreadableInputsInWords)
{
    QTemporaryDir folder;
    const QString empty = writeBytes(folder.filePath(QStringLiteral("empty.png")), {});
    const QString notes = writeBytes(folder.filePath(QStringLiteral("notes.png")), "no picture");
    const struct {
        QString text;
        std::optional<QString> cause;
    } known[] = {
        {QStringLiteral("The file “/x/a.png” couldn’t be saved: No space left on device"), QStringLiteral("No free disk space.")},
        {QStringLiteral("write failed: File too large"), QStringLiteral("File too large for destination volume.")},
        {QStringLiteral("noText"), std::nullopt},
    };
    for (const auto& entry : known)
        EXPECT_EQ(FailureCause::knownCause(entry.text), entry.cause) << entry.text.toStdString();

    EXPECT_EQ(FailureCause::unreadableInput(empty), QStringLiteral("The file “empty.png” is empty."));
    EXPECT_EQ(FailureCause::unreadableInput(notes), QStringLiteral("The file “notes.png” is damaged or of no known kind."));
    EXPECT_EQ(FailureCause::unreadableInput(folder.filePath(QStringLiteral("gone.png"))),
              QStringLiteral("The file “gone.png” does not exist."));

    // A line that names a full volume is the run's cause when the failure
    // itself names none; other known texts in lines are not.
    FailureCause::reset();
    FailureCause::noteLine(QStringLiteral("ffmpeg: No such file or directory"));
    EXPECT_EQ(FailureCause::message(std::make_exception_ptr(HVError(QStringLiteral("conversionFailed")))), std::nullopt);
    FailureCause::noteLine(QStringLiteral("av_interleaved_write_frame(): No space left on device"));
    EXPECT_EQ(FailureCause::message(std::make_exception_ptr(HVError(QStringLiteral("conversionFailed")))),
              QStringLiteral("No free disk space."));
    FailureCause::reset();
}

// The helper says which input cannot be read and why, and what it cannot
// speak, in words.
TEST(FailureCause, UnreadableInputsAreNamedWithTheirCause)
{
    QTemporaryDir folder;
    const QString empty = writeBytes(folder.filePath(QStringLiteral("empty.png")), {});
    const QString garbage = writeBytes(folder.filePath(QStringLiteral("scan.jpg")), QByteArray("\xFF\xD8\xFF\xE0 broken", 12));
    const QString blankText = writeBytes(folder.filePath(QStringLiteral("blank.txt")), " \n");
    const QString destination = folder.filePath(QStringLiteral("out.png"));
    const std::optional<SpeechVoice> voice = SpeechVoice::voiceForLanguage(QStringLiteral("en-us"));
    ASSERT_TRUE(voice) << "espeak-ng has no English voice";
    const struct {
        QStringList words;
        QString message;
    } cases[] = {
        {{QStringLiteral("imageConversion"), empty, destination, payload(7)}, QStringLiteral("The file “empty.png” is empty.")},
        {{QStringLiteral("imageConversion"), garbage, destination, payload(7)},
         QStringLiteral("The file “scan.jpg” is damaged or of no known kind")},
        {{QStringLiteral("imageOCR"), QStringLiteral("-"), empty, folder.filePath(QStringLiteral("out.txt"))},
         QStringLiteral("The file “empty.png” is empty.")},
        {{QStringLiteral("textToSpeech"), voice ? voice->identifier() : QStringLiteral("none"), QStringLiteral("50"),
          folder.filePath(QStringLiteral("out.wav")), blankText, QStringLiteral("4")},
         QStringLiteral("The file “blank.txt” holds no text to speak.")},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.words.join(QLatin1Char(' ')).toStdString());
        const TalvoTestSupport::RunResult result = runHelper(entry.words);
        EXPECT_EQ(result.exitCode, 1);
        const QStringList sent = messages(result);
        ASSERT_FALSE(sent.isEmpty()) << result.standardOutput.toStdString();
        EXPECT_TRUE(sent.constLast().startsWith(entry.message)) << sent.constLast().toStdString();
    }
}

// On a full volume every action that writes says so in the FFmpeg road's
// words. The volume is a small tmpfs of a mount namespace of the run's own.
TEST(FailureCause, AFullDestinationSaysNoFreeDiskSpace)
{
    QTemporaryDir folder;
    const QString full = folder.filePath(QStringLiteral("full"));
    ASSERT_TRUE(QDir().mkpath(full));
    // The volume is filled in its space and its one free inode.
    const auto onFullVolume = [&](const QStringList& words) {
        return TalvoTestSupport::runOnFullVolume(full, QStringLiteral("size=64k,nr_inodes=2"),
                                                 words.isEmpty() ? QString() : helperPath(), words);
    };
    if (onFullVolume({}).exitCode == 77)
        GTEST_SKIP() << "no tmpfs can be mounted here";

    const QString picture = save(coordinatePicture(300, 200), folder.filePath(QStringLiteral("picture.png")));
    const QString text = writeBytes(folder.filePath(QStringLiteral("text.txt")), QByteArray("Some words. ").repeated(400));
    const QStringList cases[] = {
        {QStringLiteral("imageConversion"), picture, full + QStringLiteral("/out.png"), payload(7)},
        {QStringLiteral("imageConversion"), picture, full + QStringLiteral("/out.heic"), payload(3)},
        {QStringLiteral("textEncodingConversion"), QStringLiteral("4"), QStringLiteral("0"), full + QStringLiteral("/out.txt"),
         text, QStringLiteral("4")},
        {QStringLiteral("createPDF"), QStringLiteral("300"), QStringLiteral("nil"), QString(), picture,
         full + QStringLiteral("/out.pdf")},
    };
    for (const QStringList& words : cases) {
        SCOPED_TRACE(words.join(QLatin1Char(' ')).toStdString());
        const TalvoTestSupport::RunResult result = onFullVolume(words);
        EXPECT_EQ(result.exitCode, 1) << result.standardOutput.toStdString();
        EXPECT_EQ(messages(result), QStringList{QStringLiteral("No free disk space.")}) << result.standardOutput.toStdString();
    }
}

// The PDF writers name the cause when a volume with room for a file's name
// but none for its bytes refuses the write, or a file-size limit stops it,
// as the picture writers do, and leave nothing beside the destination. The
// volume is a tmpfs of a mount namespace of the run's own, the
// limit the process's own (where no volume can be mounted, only the limit
// is tried).
TEST(FailureCause, EveryPDFWriterNamesAFullVolumeOrASizeLimit)
{
    QTemporaryDir folder;
    const QString full = folder.filePath(QStringLiteral("full"));
    ASSERT_TRUE(QDir().mkpath(full));
    const QString picture = save(coordinatePicture(600, 400), folder.filePath(QStringLiteral("picture.png")));
    const QString document = PDFTestSupport::makePDF(folder.filePath(QStringLiteral("tasn1.pdf")), {{200, 200, 200, 200}});
    const QString small = PDFTestSupport::makePDF(folder.filePath(QStringLiteral("small.pdf")), {{100, 100}});
    const QString recipe = writeBytes(folder.filePath(QStringLiteral("Gray.pdffilter")),
                                      R"({"Name": "Gray", "Version": 1, "Steps": [{"Operation": "convertToGray"}]})");
    const QString filterWord = QString::fromLatin1(
        QJsonDocument(QJsonObject{{QStringLiteral("QuartFilterURLForPDF"), recipe}}).toJson(QJsonDocument::Compact).toBase64());
    const auto writers = [&](const QString& destinationFolder) {
        const QString destination = destinationFolder + QStringLiteral("/out.pdf");
        return std::vector<QStringList>{
            {QStringLiteral("createPDF"), QStringLiteral("300"), QStringLiteral("nil"), QString(), picture, destination},
            {QStringLiteral("mergePDF"), QString(), document, document, destination},
            {QStringLiteral("applyPDFFilter"), document, destination, filterWord},
        };
    };
    const auto check = [](const TalvoTestSupport::RunResult& result, const QString& cause) {
        EXPECT_EQ(result.exitCode, 1) << result.standardOutput.toStdString();
        EXPECT_EQ(messages(result), QStringList{cause}) << result.standardOutput.toStdString();
        EXPECT_FALSE(result.standardOutput.contains(QStringLiteral("Unknown error")));
    };

    {
        SCOPED_TRACE("a lowered file-size limit");
        const QString limited = folder.filePath(QStringLiteral("limited"));
        ASSERT_TRUE(QDir().mkpath(limited));
        const ScopedFileSizeLimit limit(4096);
        for (const QStringList& words : writers(limited)) {
            SCOPED_TRACE(words.first().toStdString());
            check(runHelper(words), QStringLiteral("File too large for destination volume."));
            EXPECT_EQ(QDir(limited).entryList(QDir::Files | QDir::Hidden), QStringList{});
        }
    }

    // A 200 KB volume whose space a filler takes, its inodes left free.
    const auto onFullVolume = [&](const QStringList& words) {
        return TalvoTestSupport::runOnFullVolume(full, QStringLiteral("size=200k"),
                                                 words.isEmpty() ? QString() : helperPath(), words);
    };
    if (onFullVolume({}).exitCode == 77)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    std::vector<QStringList> onVolume = writers(full);
    // A document small enough to stay in a buffer until its file is closed,
    // within the size limit above but not on a volume without a free block.
    onVolume.push_back({QStringLiteral("mergePDF"), QString(), small, full + QStringLiteral("/out.pdf")});
    for (const QStringList& words : onVolume) {
        SCOPED_TRACE(words.join(QLatin1Char(' ')).toStdString());
        check(onFullVolume(words), QStringLiteral("No free disk space."));
    }
}
