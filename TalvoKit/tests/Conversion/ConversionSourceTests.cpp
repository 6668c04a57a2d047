// A conversion's programs read the file that was recognised, through the
// conversion's held source, whatever its name names by the time they run,
// also where they cannot see this process (they are handed the held files);
// a source that changed before the start fails in words and nothing is
// written; an output is no more open than its source.

#include "TalvoKit/Conversion/Conversion.h"
#include "TalvoKit/Conversion/ConversionTaskQueue.h"
#include "TalvoKit/Media/TextFile.h"
#include "TalvoKit/Metadata/MetadataManager.h"
#include "TalvoKit/Presets/PresetClass.h"
#include "TalvoKit/Presets/PresetConversionAdapter.h"
#include "TalvoKit/Presets/TextPresets.h"
#include "TalvoKit/Presets/VideoCodecPresets.h"
#include "TalvoKit/Presets/VideoToImagesPreset.h"
#include "TalvoKit/tests/BuilderTestSupport.h"
#include "TalvoKit/tests/ConversionTestSupport.h"
#include "TalvoKit/tests/HelperStubSupport.h"
#include "TalvoKit/tests/MetadataTestSupport.h"
#include "TalvoKit/tests/MountedVolumes.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include "HVCore/System/TemporaryDirectoryManager.h"
#include "HVCore/tests/ScopedHook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>

#include <sys/stat.h>

using namespace ConversionTestSupport;

namespace {

class ConversionSources : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("out"))));
        TalvoKitSettings settings = TalvoKitSettings::kit();
        settings.setPreservesModificationDate(false);
        settings.setPreservesCreationDate(false);
        settings.setIncludePresetNameInFileName(false);
    }
    void TearDown() override
    {
        for (const auto& file : m_files)
            file->setConversion(nullptr);
    }

    QString path(const QString& name) const { return m_folder.filePath(name); }

    static void write(const QString& path, const QByteArray& contents)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    std::shared_ptr<MediaFile> recognised(const QString& source)
    {
        std::shared_ptr<MediaFile> file = recognise(source);
        if (file)
            m_files.append(file);
        return file;
    }

    // The conversion of the file with the preset into the output, started;
    // none when it could not be made or started.
    std::shared_ptr<Conversion> started(const std::shared_ptr<MediaFile>& file, Preset& preset, const QString& output)
    {
        std::shared_ptr<Conversion> conversion =
            makeConversion(PresetConversionAdapter::make(preset), {file}, output);
        if (!conversion)
            return nullptr;
        file->setConversion(conversion);
        return start(*conversion) ? conversion : nullptr;
    }

    static QString contents(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<unreadable>");
    }

    QTemporaryDir m_folder;
    QList<std::shared_ptr<MediaFile>> m_files;
    StateNotices m_notices;
    ScopedHook<ConversionTaskQueue::Chooser> m_chooser{&ConversionTaskQueue::setChooser, {}};
};

// A clip of the length with a title, MPEG-4 in MP4.
void makeTitledClip(const QString& path, int seconds, const QString& title)
{
    makeClip(path, seconds, {QStringLiteral("-metadata"), QStringLiteral("title=") + title});
}

double durationOf(const QString& path)
{
    const QByteArray output = MetadataTesting::runTool(
        QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                    QStringLiteral("format=duration"), QStringLiteral("-of"), QStringLiteral("csv=p=0"),
                                    path});
    return output.trimmed().toDouble();
}

// An FFmpeg of the test's, chosen as the user's FFmpeg, that runs the real
// one with the script's lines before; it notes each command line in the
// log beside it. Restores the chosen FFmpeg when it goes.
class WrappedFFmpeg final
{
public:
    WrappedFFmpeg(const QString& path, const QString& shell, const QString& before, const QString& runner)
        : m_log(path + QStringLiteral(".log")), m_earlier(FFmpegTask::cachedCustomFFmpegPath())
    {
        const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
        EXPECT_FALSE(ffmpeg.isEmpty());
        QFile script(path);
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!%1\necho \"$*\" >> '%2'\n%3\nexec %4 '%5' \"$@\"\n")
                         .arg(shell, m_log, before, runner, ffmpeg)
                         .toUtf8());
        script.close();
        EXPECT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        FFmpegTask::setCachedCustomFFmpegPath(path);
    }
    ~WrappedFFmpeg() { FFmpegTask::setCachedCustomFFmpegPath(m_earlier); }
    WrappedFFmpeg(const WrappedFFmpeg&) = delete;
    WrappedFFmpeg& operator=(const WrappedFFmpeg&) = delete;

    // The command lines it ran that read an input.
    QStringList runsWithInputs() const
    {
        QFile log(m_log);
        if (!log.open(QIODevice::ReadOnly))
            return {};
        QStringList runs;
        for (const QString& line : QString::fromUtf8(log.readAll()).split(u'\n')) {
            if (line.contains(QStringLiteral("-i ")))
                runs.append(line);
        }
        return runs;
    }

private:
    const QString m_log;
    const std::optional<QString> m_earlier;
};

// Whether this machine lets a program run in a PID namespace of its own.
bool pidNamespacesRun()
{
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    return !unshare.isEmpty()
           && QProcess::execute(unshare, {QStringLiteral("--pid"), QStringLiteral("--fork"),
                                          QStringLiteral("--mount-proc"), QStringLiteral("/bin/true")})
                  == 0;
}

} // namespace

// The user's FFmpeg runs the real one in a PID namespace of its own, as
// sandboxed builds do, where this process and its /proc/<pid>/fd cannot be
// seen: it reads the held source and writes the output all the same, a
// file and a folder of frames, also onto a volume open to all, through
// what it was handed (its own /dev/fd), and so does the read back of the
// output.
TEST_F(ConversionSources, AnFFmpegInAPIDNamespaceOfItsOwnReadsAndWritesWhatItIsHanded)
{
    if (!pidNamespacesRun())
        GTEST_SKIP() << "unshare cannot make a PID namespace here (it needs root or user namespaces)";
    const WrappedFFmpeg ffmpeg(path(QStringLiteral("sandboxed-ffmpeg")), QStringLiteral("/bin/sh"), QString(),
                               QStringLiteral("unshare --pid --fork --mount-proc"));
    const QString source = path(QStringLiteral("small.mov"));
    makeClip(source, 2);
    const std::shared_ptr<MediaFile> file = recognised(source);
    ASSERT_TRUE(file);
    const std::unique_ptr<Preset> mp4 = PresetClass::of<MP4MPEG4BasedPreset>().make();
    const std::unique_ptr<Preset> frames = PresetClass::of<VideoToImagesPreset>().make();
    dynamic_cast<VideoToImagesPreset&>(*frames).setFramerate(1);
    for (Preset* preset : {mp4.get(), frames.get()}) {
        const bool folder = preset == frames.get();
        SCOPED_TRACE(folder ? "Video to Images" : "MP4");
        const QString output = path(folder ? QStringLiteral("out/small") : QStringLiteral("out/small.mp4"));
        const qsizetype runsBefore = ffmpeg.runsWithInputs().size();
        const std::shared_ptr<Conversion> conversion = started(file, *preset, output);
        ASSERT_TRUE(conversion);
        ASSERT_TRUE(waitUntilFinished(*conversion, 120000));
        ASSERT_FALSE(conversion->error()) << conversion->error()->description().toStdString();
        file->setConversion(nullptr);
        EXPECT_GT(ffmpeg.runsWithInputs().size(), runsBefore) << "the wrapped FFmpeg did not run";
        if (folder)
            EXPECT_FALSE(QDir(output).entryList(QDir::Files).isEmpty());
        else
            EXPECT_NEAR(durationOf(output), 2, 0.5);
    }

    // Onto a volume open to all, where the kit makes the output file and
    // its writers reach it by its descriptor.
    const MountedVolumes::OpenToAllVolume volume(m_folder.path());
    if (volume.unavailable()) {
        std::cout << "No volume open to all: " << volume.unavailable()->toStdString() << '\n';
        return;
    }
    SCOPED_TRACE("MP4 onto a volume open to all");
    const QString output = QDir(volume.path()).filePath(QStringLiteral("small.mp4"));
    const std::shared_ptr<Conversion> conversion = started(file, *mp4, output);
    ASSERT_TRUE(conversion);
    ASSERT_TRUE(waitUntilFinished(*conversion, 120000));
    ASSERT_FALSE(conversion->error()) << conversion->error()->description().toStdString();
    file->setConversion(nullptr);
    EXPECT_NEAR(durationOf(output), 2, 0.5);
}

// The user's ExifTool runs the real one in a PID namespace of its own: it
// cannot open the links to this process's descriptors that its workers are
// given, so it runs once a command, handed the held source and the work
// folder, and the tags only it copies reach the output, beside the source
// and on a volume open to all, with nothing said of metadata not copied.
TEST_F(ConversionSources, AnExifToolInAPIDNamespaceOfItsOwnCopiesTheMetadataItIsHanded)
{
    if (!pidNamespacesRun())
        GTEST_SKIP() << "unshare cannot make a PID namespace here (it needs root or user namespaces)";
    const QString exiftool = QStandardPaths::findExecutable(QStringLiteral("exiftool"));
    ASSERT_FALSE(exiftool.isEmpty());
    const QString wrapper = path(QStringLiteral("sandboxed-exiftool"));
    BuilderTestSupport::writeScript(
        wrapper, QStringLiteral("exec unshare --pid --fork --mount-proc '%1' \"$@\"\n").arg(exiftool).toUtf8());
    ASSERT_TRUE(QFileInfo(wrapper).isExecutable());
    const auto restored = qScopeGuard(
        [chosen = MetadataManager::customExifToolPath()] { MetadataManager::setCustomExifToolPath(chosen); });
    MetadataManager::setCustomExifToolPath(wrapper);

    const QString source = path(QStringLiteral("phone.mp4"));
    makeClip(source, 1);
    MetadataTesting::runTool(exiftool, {QStringLiteral("-q"), QStringLiteral("-overwrite_original"),
                                        QStringLiteral("-Keys:Make=Talvo Phone"), QStringLiteral("-Keys:Model=T1"), source});
    const std::shared_ptr<MediaFile> file = recognised(source);
    ASSERT_TRUE(file);
    const std::unique_ptr<Preset> mp4 = PresetClass::of<MP4MPEG4BasedPreset>().make();
    const MountedVolumes::OpenToAllVolume volume(m_folder.path());
    QStringList outputs{path(QStringLiteral("out/phone.mp4"))};
    if (!volume.unavailable())
        outputs.append(QDir(volume.path()).filePath(QStringLiteral("phone.mp4")));
    else
        std::cout << "No volume open to all: " << volume.unavailable()->toStdString() << '\n';
    for (const QString& output : std::as_const(outputs)) {
        SCOPED_TRACE(output.toStdString());
        const std::shared_ptr<Conversion> conversion = started(file, *mp4, output);
        ASSERT_TRUE(conversion);
        ASSERT_TRUE(waitUntilFinished(*conversion, 120000));
        ASSERT_FALSE(conversion->error()) << conversion->error()->description().toStdString();
        file->setConversion(nullptr);
        EXPECT_FALSE(conversion->metadataNotCopied()) << conversion->metadataNotCopied()->toStdString();
        const QVariantMap tags = MetadataTesting::exifToolTags(output, {QStringLiteral("-G1"), QStringLiteral("-Keys:all")});
        EXPECT_EQ(tags.value(QStringLiteral("Keys:Make")).toString(), QStringLiteral("Talvo Phone"));
        EXPECT_EQ(tags.value(QStringLiteral("Keys:Model")).toString(), QStringLiteral("T1"));
    }
}

// An FFmpeg that closes what it was handed before it runs cannot open the
// held source: the conversion says that it could not reach what it was
// handed, not that the file is gone, and the source is still there.
TEST_F(ConversionSources, AProgramThatCannotReachWhatItIsHandedSaysSo)
{
    const QString bash = QStandardPaths::findExecutable(QStringLiteral("bash"));
    if (bash.isEmpty())
        GTEST_SKIP() << "no bash to close the handed descriptors with";
    const WrappedFFmpeg ffmpeg(
        path(QStringLiteral("closing-ffmpeg")), bash,
        QStringLiteral("for fd in /proc/$$/fd/*; do n=${fd##*/}; [ \"$n\" -gt 2 ] && [ \"$n\" -ne 255 ] && eval \"exec $n<&-\"; done"),
        QString());
    const QString source = path(QStringLiteral("small.mov"));
    makeClip(source, 1);
    const std::shared_ptr<MediaFile> file = recognised(source);
    ASSERT_TRUE(file);
    const std::unique_ptr<Preset> mp4 = PresetClass::of<MP4MPEG4BasedPreset>().make();
    const std::shared_ptr<Conversion> conversion = started(file, *mp4, path(QStringLiteral("out/small.mp4")));
    ASSERT_TRUE(conversion);
    ASSERT_TRUE(waitUntilFinished(*conversion, 120000));
    ASSERT_TRUE(conversion->userPresentableError());
    const QString message = conversion->userPresentableError()->message;
    EXPECT_TRUE(message.startsWith(QStringLiteral("The program cannot open what it was handed for “small.mov”")))
        << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("no longer exists"))) << message.toStdString();
    EXPECT_TRUE(QFileInfo::exists(source));
}

// FFmpeg starts when another file has just been renamed over the source's
// name (an FFmpeg of the test's does it, then runs the real one): the output
// is the recognised clip, and the metadata copy after it takes that clip's
// title, not the other's. FFmpeg was given the held source's path, not the
// source's.
TEST_F(ConversionSources, FFmpegAndTheMetadataCopyReadTheFileThatWasRecognised)
{
    const QString source = path(QStringLiteral("clip.mp4"));
    const QString other = path(QStringLiteral("other.mp4"));
    makeTitledClip(source, 3, QStringLiteral("recognised"));
    makeTitledClip(other, 1, QStringLiteral("renamed over"));
    const std::shared_ptr<MediaFile> file = recognised(source);
    ASSERT_TRUE(file);

    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    ASSERT_FALSE(ffmpeg.isEmpty());
    const QString swapping = path(QStringLiteral("swapping-ffmpeg"));
    // Only a run that reads an input swaps (the builder asks FFmpeg for
    // its encoders before).
    BuilderTestSupport::writeScript(
        swapping, QStringLiteral("for a; do [ \"$a\" = -i ] && [ -e '%1' ] && mv -f '%1' '%2'; done\n"
                                 "exec '%3' \"$@\"\n")
                      .arg(other, source, ffmpeg)
                      .toUtf8());
    ASSERT_TRUE(QFileInfo(swapping).isExecutable());
    const std::optional<QString> customFFmpeg = FFmpegTask::cachedCustomFFmpegPath();
    FFmpegTask::setCachedCustomFFmpegPath(swapping);
    const auto restore = qScopeGuard([&] { FFmpegTask::setCachedCustomFFmpegPath(customFFmpeg); });

    const std::unique_ptr<Preset> preset = PresetClass::of<MP4MPEG4BasedPreset>().make();
    const QString output = path(QStringLiteral("out/clip.mp4"));
    const std::shared_ptr<Conversion> conversion = started(file, *preset, output);
    ASSERT_TRUE(conversion);
    ASSERT_TRUE(waitUntilFinished(*conversion, 120000));
    ASSERT_FALSE(conversion->error()) << conversion->error()->description().toStdString();
    EXPECT_FALSE(QFileInfo::exists(other)) << "the other file was renamed over the source";
    EXPECT_FALSE(conversion->task().arguments().contains(source));
    EXPECT_NEAR(durationOf(output), 3, 0.5);
    EXPECT_EQ(MetadataTesting::exifToolTags(output).value(QStringLiteral("Title")).toString(),
              QStringLiteral("recognised"));
}

// The helper reads the held source too: its stub renames another text over
// the source's name before it copies what its argument names.
TEST_F(ConversionSources, TheHelperReadsTheFileThatWasRecognised)
{
    const QString source = path(QStringLiteral("notes.txt"));
    const QString other = path(QStringLiteral("secret.txt"));
    write(source, "the notes\n");
    write(other, "the secret\n");
    const std::shared_ptr<MediaFile> file = recognised(source);
    ASSERT_TRUE(file);
    const HelperStub stub(QStringLiteral("mv -f '%1' '%2'\ncat \"$5\" > \"$4\"\necho 'Progress: 100%'\n")
                              .arg(other, source)
                              .toUtf8());
    TextEncodingPreset preset(QStringLiteral("com.halvard.text.encoding_test"), QStringLiteral("Re-encode"));
    const QString output = path(QStringLiteral("out/notes.txt"));
    const std::shared_ptr<Conversion> conversion = started(file, preset, output);
    ASSERT_TRUE(conversion);
    ASSERT_TRUE(waitUntilFinished(*conversion));
    ASSERT_FALSE(conversion->error()) << conversion->error()->description().toStdString();
    EXPECT_EQ(contents(source), QStringLiteral("the secret\n")) << "the stub renamed the other text over it";
    EXPECT_EQ(contents(output), QStringLiteral("the notes\n"));
}

// Between the recognition and the start the source becomes another file:
// the conversion fails saying so, and the destination holds nothing (no
// claimed name, no work folder).
TEST_F(ConversionSources, ASourceChangedBeforeItsStartFailsInWordsAndWritesNothing)
{
    const HelperStub stub(QByteArray("cat \"$5\" > \"$4\"\n"));
    TextEncodingPreset preset(QStringLiteral("com.halvard.text.encoding_test"), QStringLiteral("Re-encode"));
    enum class Change { renamedOver, link, folder };
    struct Case
    {
        const char* what;
        Change change;
    };
    const Case cases[] = {{"another file renamed over it", Change::renamedOver},
                          {"a link to another file in its place", Change::link},
                          {"a folder in its place", Change::folder}};
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        const QString source = path(QStringLiteral("notes.txt"));
        const QString other = path(QStringLiteral("secret.txt"));
        QDir(source).removeRecursively();
        QFile::remove(source);
        write(source, "the notes\n");
        write(other, "the secret\n");
        const std::shared_ptr<MediaFile> file = recognised(source);
        ASSERT_TRUE(file);
        const std::shared_ptr<Conversion> conversion =
            makeConversion(PresetConversionAdapter::make(preset), {file}, path(QStringLiteral("out/notes.txt")));
        ASSERT_TRUE(conversion);
        file->setConversion(conversion);
        const QByteArray name = QFile::encodeName(source);
        switch (testCase.change) {
        case Change::renamedOver:
            ASSERT_TRUE(QFile::rename(other, QStringLiteral("%1.new").arg(source)));
            ASSERT_EQ(::rename(QFile::encodeName(source + QStringLiteral(".new")).constData(), name.constData()), 0);
            break;
        case Change::link:
            ASSERT_TRUE(QFile::remove(source));
            ASSERT_TRUE(QFile::link(other, source));
            break;
        case Change::folder:
            ASSERT_TRUE(QFile::remove(source));
            ASSERT_TRUE(QDir().mkpath(source));
            break;
        }
        ASSERT_TRUE(start(*conversion));
        ASSERT_TRUE(waitUntilFinished(*conversion));
        ASSERT_TRUE(conversion->userPresentableError());
        EXPECT_EQ(conversion->userPresentableError()->message,
                  QStringLiteral("“notes.txt” changed since it was read: it is no longer the file that was read; "
                                 "nothing was written."));
        EXPECT_EQ(QDir(path(QStringLiteral("out"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList());
        file->setConversion(nullptr);
    }
}

// An output gets at most its source's permission bits, as a copy does: a
// file output, and a folder output and each file in it (a folder keeps
// its group's and others' bits where the source lets them read).
TEST_F(ConversionSources, AnOutputIsNoMoreOpenThanItsSource)
{
    const mode_t previousMask = ::umask(022);
    const auto restoreMask = qScopeGuard([&] { ::umask(previousMask); });
    const std::unique_ptr<Preset> mp4 = PresetClass::of<MP4MPEG4BasedPreset>().make();
    const std::unique_ptr<Preset> frames = PresetClass::of<VideoToImagesPreset>().make();
    dynamic_cast<VideoToImagesPreset&>(*frames).setFramerate(1);
    struct Case
    {
        mode_t source;
        mode_t file;
        mode_t folder;
    };
    const Case cases[] = {{0600, 0600, 0700}, {0640, 0640, 0750}, {0644, 0644, 0755}};
    for (const Case& testCase : cases) {
        SCOPED_TRACE(QString::number(testCase.source, 8).toStdString());
        const QString name = QStringLiteral("private-%1").arg(QString::number(testCase.source, 8));
        const QString source = path(name + QStringLiteral(".mp4"));
        makeClip(source, 2);
        ASSERT_EQ(::chmod(QFile::encodeName(source).constData(), testCase.source), 0);
        const std::shared_ptr<MediaFile> file = recognised(source);
        ASSERT_TRUE(file);
        for (Preset* preset : {mp4.get(), frames.get()}) {
            const bool folder = preset == frames.get();
            SCOPED_TRACE(folder ? "a folder output" : "a file output");
            const QString output = path(QStringLiteral("out/") + name + (folder ? QString() : QStringLiteral(".mp4")));
            const std::shared_ptr<Conversion> conversion = started(file, *preset, output);
            ASSERT_TRUE(conversion);
            ASSERT_TRUE(waitUntilFinished(*conversion, 120000));
            ASSERT_FALSE(conversion->error()) << conversion->error()->description().toStdString();
            file->setConversion(nullptr);
            struct stat status {};
            ASSERT_EQ(::stat(QFile::encodeName(output).constData(), &status), 0);
            EXPECT_EQ(status.st_mode & 0777, folder ? testCase.folder : testCase.file);
            if (!folder)
                continue;
            const QStringList images = QDir(output).entryList(QDir::Files);
            ASSERT_FALSE(images.isEmpty());
            for (const QString& image : images) {
                ASSERT_EQ(::stat(QFile::encodeName(QDir(output).filePath(image)).constData(), &status), 0);
                EXPECT_EQ(status.st_mode & 0777, testCase.file) << image.toStdString();
            }
        }
    }
}

// A program that names its input in its failure names the held source's
// path; the conversion says it with the source's own.
TEST_F(ConversionSources, AFailureNamesTheSourceByItsOwnPath)
{
    const QString source = path(QStringLiteral("odd.txt"));
    write(source, "odd\n");
    const std::shared_ptr<MediaFile> file = recognised(source);
    ASSERT_TRUE(file);
    const HelperStub stub(QByteArray("echo \"CE: The file “$5” could not be read.\"\nexit 1\n"));
    TextEncodingPreset preset(QStringLiteral("com.halvard.text.encoding_test"), QStringLiteral("Re-encode"));
    const std::shared_ptr<Conversion> conversion = started(file, preset, path(QStringLiteral("out/odd.txt")));
    ASSERT_TRUE(conversion);
    ASSERT_TRUE(waitUntilFinished(*conversion));
    ASSERT_TRUE(conversion->userPresentableError());
    EXPECT_EQ(conversion->userPresentableError()->message,
              QStringLiteral("The file “%1” could not be read.").arg(source));
}

// A failure is said with its true cause, whatever the program's words: a
// source whose link was removed from the private temporary folder is not
// said to be missing, nor the destination when the writers' link went; a
// full volume names the folder the output was to go in.
TEST_F(ConversionSources, AFailureSaysItsTrueCause)
{
    const QString source = path(QStringLiteral("notes.txt"));
    write(source, "the notes\n");
    const QString privateFolder = QDir::cleanPath(TemporaryDirectoryManager::temporaryDirectoryPath());
    const struct
    {
        const char* what;
        QByteArray stub;
        QString message;
    } cases[] = {
        {"the source's link removed", "rm -r \"${5%/*}\"\necho 'CE: The file “notes.txt” does not exist.'\nexit 1\n",
         QStringLiteral("“notes.txt” could not be read: its link in the private temporary folder %1 was removed during "
                        "the conversion; the file itself is still there.")
             .arg(privateFolder)},
        {"the writers' link removed",
         "rm \"${4%/*}\"\necho \"CE: The file “$4” couldn’t be saved: the destination folder no longer exists.\"\nexit 1\n",
         QStringLiteral("“notes.txt” could not be written: its writers' link in the private temporary folder %1 was "
                        "removed during the conversion; nothing was written to %2.")
             .arg(privateFolder, path(QStringLiteral("out")))},
        {"a full volume", "echo 'CE: No free disk space.'\nexit 1\n",
         QStringLiteral("No free disk space in %1.").arg(path(QStringLiteral("out")))},
        {"another cause", "echo 'CE: The file “notes.txt” does not exist.'\nexit 1\n",
         QStringLiteral("The file “notes.txt” does not exist.")},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        const std::shared_ptr<MediaFile> file = recognised(source);
        ASSERT_TRUE(file);
        const HelperStub stub(testCase.stub);
        TextEncodingPreset preset(QStringLiteral("com.halvard.text.encoding_test"), QStringLiteral("Re-encode"));
        const std::shared_ptr<Conversion> conversion = started(file, preset, path(QStringLiteral("out/notes.txt")));
        ASSERT_TRUE(conversion);
        ASSERT_TRUE(waitUntilFinished(*conversion));
        ASSERT_TRUE(conversion->userPresentableError());
        EXPECT_EQ(conversion->userPresentableError()->message, testCase.message);
        EXPECT_TRUE(QFileInfo::exists(source));
        EXPECT_TRUE(QDir(path(QStringLiteral("out"))).isEmpty());
    }
}
