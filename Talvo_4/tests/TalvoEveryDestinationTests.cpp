// `talvo convert` writes every kind of output onto every kind of destination
// a user has: the local disk, folders open to every user, NTFS as ntfs-3g
// mounts it, a folder shown open to all through bindfs, FAT through
// fusefat and a volume too small for anything. Each output either lands
// whole at its printed name, with nothing else left beside it, or fails in
// words that name its source, and then nothing of it is left. A road added
// to the finishing is tried here on every destination at once.

#include "TalvoTestSupport.h"

#include "TalvoKit/tests/FuseVolume.h"
#include "TalvoKit/tests/MountedVolumes.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sys/stat.h>

using namespace TalvoTestSupport;

namespace {

// One kind of output: the preset, its source and the name it is written
// under (a folder for the frames).
struct Family
{
    const char* what;
    QString preset;
    QString input;
    QString output;
    bool isFolder = false;
    bool isMedia = false; // audio or video, which the probe reads
};

// Where the run writes, and what it holds once the run is over.
class Destination
{
public:
    virtual ~Destination() = default;
    // Why this destination cannot be made here (the test skips it then).
    virtual std::optional<QString> unavailable() const { return std::nullopt; }
    virtual QString path() const = 0;
    virtual RunResult convert(const QStringList& words) const { return runTalvo(words); }
    // The entries left in the destination after the last run.
    virtual QStringList entries() const { return folderEntries(path()); }
    // Whether every output fails here (the volume takes none).
    virtual bool takesNothing() const { return false; }
    // Whether a folder output fails here (the volume loses what a folder
    // holds when it moves it).
    virtual bool takesNoFolder() const { return false; }
    // Whether a file's modification time, once set, stays (fusefat sets a
    // file's time anew when it moves it onto a name that was taken).
    virtual bool keepsDates() const { return true; }
    virtual void clear() const
    {
        for (const QString& entry : entries()) {
            const QString full = QDir(path()).filePath(entry);
            if (QFileInfo(full).isDir() && !QFileInfo(full).isSymLink())
                QDir(full).removeRecursively();
            else
                QFile::remove(full);
        }
    }
};

// A folder of the local disk with the mode given.
class LocalFolder final : public Destination
{
public:
    LocalFolder(const QString& path, mode_t mode) : m_path(path)
    {
        QDir().mkpath(path);
        ::chmod(QFile::encodeName(path).constData(), mode);
    }
    QString path() const override { return m_path; }

private:
    QString m_path;
};

class FuseDestination final : public Destination
{
public:
    FuseDestination(FuseVolume::Kind kind, const QString& folder) : m_kind(kind), m_volume(kind, folder) {}
    std::optional<QString> unavailable() const override { return m_volume.unavailable(); }
    QString path() const override { return m_volume.path(); }
    QStringList entries() const override { return m_volume.entries(); }
    bool takesNoFolder() const override { return m_kind == FuseVolume::Kind::fat; }
    bool keepsDates() const override { return m_kind != FuseVolume::Kind::fat; }

private:
    FuseVolume::Kind m_kind;
    FuseVolume m_volume;
};

class OpenToAllDestination final : public Destination
{
public:
    explicit OpenToAllDestination(const QString& folder) : m_volume(folder) {}
    std::optional<QString> unavailable() const override { return m_volume.unavailable(); }
    QString path() const override { return m_volume.path(); }

private:
    MountedVolumes::OpenToAllVolume m_volume;
};

// A tmpfs mounted over the folder in a user and mount namespace of the
// run's own, filled up before talvo runs: no output has room there. What it
// holds at the run's end is listed beside it before the volume goes.
class FullVolume final : public Destination
{
public:
    explicit FullVolume(const QString& folder)
        : m_path(QDir(folder).filePath(QStringLiteral("full"))), m_listing(m_path + QStringLiteral(".entries"))
    {
        QDir().mkpath(m_path);
        if (QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty())
            m_unavailable = QStringLiteral("no unshare");
        else if (runOnFullVolume(m_path, QStringLiteral("size=1m")).exitCode == 77)
            m_unavailable = QStringLiteral("no tmpfs can be mounted here");
    }
    std::optional<QString> unavailable() const override { return m_unavailable; }
    QString path() const override { return m_path; }
    bool takesNothing() const override { return true; }
    RunResult convert(const QStringList& words) const override
    {
        QFile::remove(m_listing);
        const QString script = QStringLiteral("\"$@\"\nstatus=$?\nls -A \"%1\" | grep -vx filler > \"%2\"\nexit $status\n")
                                   .arg(m_path, m_listing);
        return runOnFullVolume(m_path, QStringLiteral("size=1m"), QStringLiteral("/bin/sh"),
                               QStringList{QStringLiteral("-c"), script, QStringLiteral("sh"), talvoPath()} + words);
    }
    QStringList entries() const override
    {
        return QString::fromUtf8(fileContents(m_listing)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    void clear() const override {}

private:
    QString m_path;
    QString m_listing;
    std::optional<QString> m_unavailable;
};

// A one-page PDF of a line of text.
QString makePDF(const QString& path)
{
    QPdfWriter writer(path);
    QPainter painter(&writer);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 24));
    painter.drawText(QPointF(400, 800), QStringLiteral("A page to filter."));
    painter.end();
    return path;
}

} // namespace

TEST(TalvoEveryDestination, EveryKindOfOutputLandsWholeOrFailsInWordsLeavingNothing)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString in = folder.filePath(QStringLiteral("in"));
    ASSERT_TRUE(QDir().mkpath(in));
    const auto source = [&](const QString& name) { return QDir(in).filePath(name); };
    const QString picture = makePicture(source(QStringLiteral("p.jpg")));
    const QString clip = makeVideo(source(QStringLiteral("clip.mov")), 1);
    const QString tone = makeAudio(source(QStringLiteral("tone.wav")), 1);
    const QString document = makePDF(source(QStringLiteral("doc.pdf")));
    const QString note = source(QStringLiteral("note.txt"));
    writeFile(note, "A short note to be read aloud.\n");
    // Every output carries its source's modification date.
    const QDateTime past(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);
    for (const QString& input : {picture, clip, tone, document, note}) {
        QFile file(input);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.setFileTime(past, QFileDevice::FileModificationTime));
    }
    const bool preservedDates = TalvoKitSettings::kit().preservesModificationDate();
    TalvoKitSettings::kit().setPreservesModificationDate(true);
    const auto restored = qScopeGuard([preservedDates] { TalvoKitSettings::kit().setPreservesModificationDate(preservedDates); });

    const Family families[] = {
        {"a PNG picture", QStringLiteral("PNG"), picture, QStringLiteral("p.png")},
        {"a HEIC picture", QStringLiteral("HEIC"), picture, QStringLiteral("p.heif")},
        {"a PDF made of a picture", QStringLiteral("PDF"), picture, QStringLiteral("p.pdf")},
        {"a filtered PDF", QStringLiteral("Apply PDF Filter"), document, QStringLiteral("doc.pdf")},
        {"a text", QStringLiteral("Text Encoding"), note, QStringLiteral("note.txt")},
        {"speech", QStringLiteral("Text to Speech"), note, QStringLiteral("note.aiff"), false, true},
        {"audio", QStringLiteral("MP3"), tone, QStringLiteral("tone.mp3"), false, true},
        {"video", QStringLiteral("MP4"), clip, QStringLiteral("clip.mp4"), false, true},
        {"an animation", QStringLiteral("GIF Animation"), clip, QStringLiteral("clip.gif"), false, true},
        {"a folder of frames", QStringLiteral("Video to Images"), clip, QStringLiteral("clip"), true},
    };
    const struct {
        const char* what;
        std::function<std::unique_ptr<Destination>(const QString& folder)> make;
    } destinations[] = {
        {"the local disk",
         [](const QString& at) { return std::make_unique<LocalFolder>(QDir(at).filePath(QStringLiteral("out")), 0755); }},
        {"a folder open to all",
         [](const QString& at) { return std::make_unique<LocalFolder>(QDir(at).filePath(QStringLiteral("out")), 0777); }},
        {"a folder open to all that keeps each user's entries",
         [](const QString& at) { return std::make_unique<LocalFolder>(QDir(at).filePath(QStringLiteral("out")), 01777); }},
        {"NTFS as ntfs-3g mounts it",
         [](const QString& at) { return std::make_unique<FuseDestination>(FuseVolume::Kind::ntfs, at); }},
        {"a folder shown open to all through bindfs",
         [](const QString& at) { return std::make_unique<OpenToAllDestination>(at); }},
        {"FAT through fusefat", [](const QString& at) { return std::make_unique<FuseDestination>(FuseVolume::Kind::fat, at); }},
        {"a volume too small", [](const QString& at) { return std::make_unique<FullVolume>(at); }},
    };
    QStringList skipped;
    int index = 0;
    for (const auto& kind : destinations) {
        SCOPED_TRACE(kind.what);
        const QString at = folder.filePath(QStringLiteral("destination%1").arg(index++));
        ASSERT_TRUE(QDir().mkpath(at));
        const std::unique_ptr<Destination> destination = kind.make(at);
        if (const std::optional<QString> unavailable = destination->unavailable()) {
            skipped.append(QString::fromUtf8(kind.what) + QStringLiteral(": ") + *unavailable);
            continue;
        }
        for (const Family& family : families) {
            SCOPED_TRACE(family.what);
            const RunResult run = destination->convert({QStringLiteral("convert"), QStringLiteral("--preset"), family.preset,
                                                        QStringLiteral("--destination"), destination->path(),
                                                        family.input});
            const QString output = QDir(destination->path()).filePath(family.output);
            const bool fails = destination->takesNothing() || (family.isFolder && destination->takesNoFolder());
            if (fails) {
                EXPECT_EQ(run.exitCode, 1) << run.standardError.toStdString();
                EXPECT_TRUE(run.outputLines().isEmpty()) << run.standardOutput.toStdString();
                EXPECT_TRUE(run.standardError.contains(QStringLiteral("talvo: ") + QFileInfo(family.input).fileName()
                                                       + QStringLiteral(": ")))
                    << run.standardError.toStdString();
                if (destination->takesNothing()) {
                    EXPECT_TRUE(run.standardError.contains(
                        QStringLiteral("No free disk space in %1.").arg(destination->path())))
                        << run.standardError.toStdString();
                }
                EXPECT_EQ(destination->entries(), QStringList{});
            } else {
                EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
                EXPECT_EQ(run.outputLines(), QStringList{output}) << run.standardError.toStdString();
                EXPECT_EQ(destination->entries(), QStringList{family.output});
                if (family.isFolder) {
                    EXPECT_FALSE(folderEntries(output).isEmpty());
                } else {
                    EXPECT_GT(QFileInfo(output).size(), 0);
                    if (destination->keepsDates()) {
                        EXPECT_EQ(QFileInfo(output).lastModified(), past)
                            << QFileInfo(output).lastModified().toString(Qt::ISODate).toStdString();
                    }
                }
                if (family.isMedia) {
                    EXPECT_TRUE(probe(output).readable);
                }
                EXPECT_FALSE(QFileInfo(output).isSymLink());
            }
            destination->clear();
        }
    }
    if (!skipped.isEmpty())
        GTEST_SKIP() << skipped.join(QStringLiteral("; ")).toStdString();
}
