#include "TalvoKit/Conversion/ContainerStructure.h"
#include "TalvoKit/Conversion/OutputVerification.h"
#include "TalvoKit/Conversion/PictureStructure.h"
#include "TalvoKit/Conversion/StructureBytes.h"
#include "TalvoKit/tests/MediaFixtures.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

namespace StructureBytes {

// The change by its name in assertion messages.
void PrintTo(Change change, std::ostream* stream)
{
    constexpr const char* names[] = {"none", "unreadable", "gotShorter", "grew", "changed"};
    *stream << names[int(change)];
}

} // namespace StructureBytes

namespace {

using StructureBytes::Change;

// The file's own source, through which something else happens to the file
// right before the first read reaches it: as another process, a volume
// that goes away or another user would do it while the file is read.
class ChangingSource final : public StructureBytes::Source
{
public:
    ChangingSource(StructureBytes::Source& file, std::function<void()> change)
        : m_file(file), m_change(std::move(change))
    {
    }

    qint64 readAt(qint64 at, char* into, qint64 length) override
    {
        if (m_change) {
            const std::function<void()> change = std::exchange(m_change, nullptr);
            change();
        }
        return m_file.readAt(at, into, length);
    }

private:
    StructureBytes::Source& m_file;
    std::function<void()> m_change;
};

// A volume that went away: every read fails.
class FailingSource final : public StructureBytes::Source
{
public:
    qint64 readAt(qint64, char*, qint64) override
    {
        errno = EIO;
        return -1;
    }
};

class StructureBytesTests : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    QString path(const QString& name) const { return m_folder.filePath(name); }

    // FFmpeg's output at the name from the generated inputs, large enough
    // that its reads reach far past the first window.
    QString made(const QString& name, const QStringList& options)
    {
        QStringList arguments{QStringLiteral("-y"), "-f", "lavfi", "-i", "testsrc=size=640x480:rate=25:duration=2"};
        arguments += options;
        arguments += path(name);
        QString errors;
        EXPECT_EQ(MediaFixtures::runFFmpeg(arguments, &errors), 0) << errors.toStdString();
        return path(name);
    }

    QTemporaryDir m_folder;
};

// Whether the file's structure reads whole, by the reader of its kind.
bool readsWhole(const QString& path, StructureBytes::Bytes& bytes)
{
    const QString extension = QFileInfo(path).suffix();
    if (PictureStructure::readsKind(extension))
        return PictureStructure::isWhole(extension, bytes).value_or(false);
    const std::optional<ContainerStructure::Reading> reading = ContainerStructure::read(extension, bytes);
    return reading && reading->isWhole;
}

void writeAt(const QString& path, qint64 at, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(at));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

} // namespace

// Whatever happens to a movie, Matroska or picture file while its structure
// is read, after it was opened, is told for what it is by the one rule
// every reader's file goes through: cut shorter, grown (truncated longer,
// or appended to, as a writer still at it would), written in place at its
// size, or unreadable on a volume that fails its reads; a file left alone
// reads whole and unchanged.
TEST_F(StructureBytesTests, AFileChangedWhileItIsReadIsToldHowItChanged)
{
    const QStringList outputs{
        made(QStringLiteral("clip.mkv"), {"-c:v", "mjpeg", "-cluster_time_limit", "400"}),
        made(QStringLiteral("clip.mp4"), {"-c:v", "mjpeg"}),
        made(QStringLiteral("picture.tif"), {"-frames:v", "1"}),
    };
    struct Case
    {
        const char* name;
        std::function<void(const QString&, qint64)> change;
        Change expected;
    };
    const Case cases[] = {
        {"left alone", nullptr, Change::none},
        {"cut to 1000 bytes",
         [](const QString& file, qint64) { ASSERT_EQ(::truncate(QFile::encodeName(file).constData(), 1000), 0); },
         Change::gotShorter},
        {"cut by its last byte",
         [](const QString& file, qint64 size) {
             ASSERT_EQ(::truncate(QFile::encodeName(file).constData(), off_t(size - 1)), 0);
         },
         Change::gotShorter},
        {"made longer",
         [](const QString& file, qint64 size) {
             ASSERT_EQ(::truncate(QFile::encodeName(file).constData(), off_t(size + 4096)), 0);
         },
         Change::grew},
        {"appended to",
         [](const QString& file, qint64) {
             QFile appended(file);
             ASSERT_TRUE(appended.open(QIODevice::Append));
             ASSERT_EQ(appended.write("more"), 4);
         },
         Change::grew},
        {"written in place", [](const QString& file, qint64) { writeAt(file, 2000, QByteArray(16, '\x55')); },
         Change::changed},
    };
    for (const QString& output : outputs) {
        const QByteArray original = [&] {
            QFile file(output);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        ASSERT_GT(original.size(), 2 * StructureBytes::Bytes::windowLength) << output.toStdString();
        for (const Case& entry : cases) {
            SCOPED_TRACE(output.toStdString() + ": " + entry.name);
            QFile restored(output);
            ASSERT_TRUE(restored.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(restored.write(original), original.size());
            restored.close();
            // Last written long ago, so that a write now tells by its time
            // however coarse the volume's clock.
            const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(output).constData(), times, 0), 0);

            StructureBytes::FileSource file(output);
            ASSERT_TRUE(file.isOpen());
            ASSERT_EQ(file.openedSize(), original.size());
            std::function<void()> happening;
            if (entry.change)
                happening = [&] { entry.change(output, original.size()); };
            ChangingSource source(file, happening);
            StructureBytes::Bytes bytes(source, file.openedSize());
            const bool whole = readsWhole(output, bytes);
            const StructureBytes::ChangeWhileRead change = StructureBytes::changeWhileRead(file, bytes);
            EXPECT_EQ(change.change, entry.expected);
            EXPECT_EQ(change.error, 0);
            if (entry.expected == Change::none) {
                EXPECT_TRUE(whole);
            }
        }
        SCOPED_TRACE(output.toStdString() + ": on a volume that fails its reads");
        StructureBytes::FileSource file(output);
        FailingSource failing;
        StructureBytes::Bytes bytes(failing, file.openedSize());
        EXPECT_FALSE(readsWhole(output, bytes));
        const StructureBytes::ChangeWhileRead change = StructureBytes::changeWhileRead(file, bytes);
        EXPECT_EQ(change.change, Change::unreadable);
        EXPECT_EQ(change.error, EIO);
    }
}

// Each change is said in words of its own, naming the file: a file that grew
// or was written to is not said to have got shorter.
TEST_F(StructureBytesTests, EachChangeIsSaidInItsOwnWords)
{
    struct Case
    {
        Change change;
        std::optional<QString> unreadable;
        QString problem;
    };
    const Case cases[] = {
        {Change::gotShorter, std::nullopt,
         QStringLiteral("“clip.mkv” cannot be read back: it got shorter while it was read.")},
        {Change::grew, std::nullopt, QStringLiteral("“clip.mkv” cannot be read back: it grew while it was read.")},
        {Change::changed, std::nullopt,
         QStringLiteral("“clip.mkv” cannot be read back: it changed while it was read.")},
        {Change::unreadable, QStringLiteral("Input/output error"),
         QStringLiteral("“clip.mkv” cannot be read back: Input/output error.")},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.problem.toStdString());
        ContainerStructure::Reading reading;
        reading.changeWhileRead = entry.change;
        reading.unreadable = entry.unreadable;
        EXPECT_EQ(OutputVerification::problemOfStructure(reading, QStringLiteral("clip.mkv"), 2), entry.problem);
    }
}
