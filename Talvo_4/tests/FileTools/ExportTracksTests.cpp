/*
 * Exports single streams of generated media files through the track sheet, using real FFmpeg runs,
 * and checks the written files, the state of the rows and the arguments. A test makes a file, puts
 * it in a group that writes to the output folder, builds a sheet on it, clicks a row's button or
 * Export All and waits until the sheet is idle. To observe or disturb the runs, a shell script
 * takes FFmpeg's place through an environment variable, which must stay set until the exports end.
 * Such scripts write logs whose lines show the order and number of the runs.
 */
#include "QueueViews/TrackSheetTestSupport.h"

#include "Talvo_4/FileTools/ExportTracksView.h"

#include "TalvoKit/Media/AudioFile.h"
#include "TalvoKit/Media/VideoFile.h"
#include "TalvoKit/Values/Language.h"

#include "HVCoreUI/Controls/CircularProgressView.h"
#include "HVCoreUI/Controls/ToolbarItems.h"
#include "HVCoreUI/tests/FakeFileManager.h"
#include "HVCoreUI/tests/ScopedSessionBus.h"

#include "HVCore/Application/CompoundError.h"
#include "HVCore/tests/PrivateBus.h"
#include "HVCore/tests/ScopedEnvironment.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QToolButton>

using namespace TrackSheetTesting;

namespace {

QStringList strings(std::initializer_list<const char*> texts)
{
    QStringList list;
    for (const char* text : texts)
        list.append(QString::fromUtf8(text));
    return list;
}

// A bitrate of 0 stands for an unknown one, which the row's subtitle leaves out: "MP3" alone, but
// "AAC - German - 128 kbit/s" with a language and 128.
AudioTrack audioTrack(const char* format, const char* humanReadable, int number, int bitrate = 0)
{
    AudioTrack::Values values;
    values.format = QString::fromLatin1(format);
    values.humanReadableFormat = QString::fromLatin1(humanReadable);
    values.trackNumber = number;
    values.bitrate = bitrate;
    return AudioTrack(values);
}

// Codec and resolution are fixed, so every track made here has a subtitle starting with "H.264 -
// 1920x1080".
VideoTrack videoTrack(int number, int bitrate)
{
    VideoTrack::Values values;
    values.format = QStringLiteral("h264");
    values.humanReadableFormat = QStringLiteral("H.264");
    values.resolution = Resolution(1920, 1080);
    values.trackNumber = number;
    values.bitrate = bitrate;
    return VideoTrack(values);
}

// An unknown code gives no language at all, which is something else than Language::unspecified():
// that one shows as a word in the row's subtitle.
std::optional<Language> language(const char* code)
{
    const auto& languages = Language::allLanguagesCodeMap();
    const auto found = languages.constFind(QString::fromLatin1(code));
    if (found == languages.cend())
        return std::nullopt;
    return *found;
}

// The tags of the file's first stream, as ffprobe reads them.
QJsonObject firstStreamTags(const QString& path)
{
    // An empty object comes back when ffprobe does not start, fails or takes over a minute, just
    // as when the stream has no tags. The caller's comparison with an expected title then fails in
    // each case.
    QProcess process;
    process.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                              QStringLiteral("stream_tags"), QStringLiteral("-of"), QStringLiteral("json"), path});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    const QJsonArray streams = QJsonDocument::fromJson(process.readAllStandardOutput()).object().value(QStringLiteral("streams")).toArray();
    return streams.isEmpty() ? QJsonObject() : streams.first().toObject().value(QStringLiteral("tags")).toObject();
}

// Rethrowing is the way to learn the type behind an exception_ptr. The pointer must hold an
// exception, since rethrowing a null one is undefined. Only a compound of exactly one error
// counts; several errors give false as well.
bool isCompound(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const CompoundError& compound) {
        return compound.errors().size() == 1;
    } catch (...) {
        return false;
    }
}

class ExportTracksTest : public TrackSheetTest
{
protected:
    // An MKV of H.264, AAC ("English stereo", English), FLAC
    // ("Commentary", German) and Opus streams and an English SubRip stream,
    // in its own group writing into the output folder.
    std::shared_ptr<VideoFile> mixedMovie()
    {
        // The -map options fix the stream numbers the tests rely on: 0 is the video, 1 AAC, 2
        // FLAC, 3 Opus and 4 the subtitles. Options such as -c:a:1 count audio streams only, so
        // that one means stream 2. A null result means FFmpeg or the recognition failed, and no
        // group is made for it.
        const QString subtitles = makeSubtitles(path(QStringLiteral("movie.srt")));
        auto made = video(QStringLiteral("Movie.mkv"),
                          lavfi(QStringLiteral("testsrc=d=2:s=320x240")) + lavfi(QStringLiteral("sine=d=2"))
                              + lavfi(QStringLiteral("sine=f=550:d=2")) + lavfi(QStringLiteral("sine=f=660:d=2"))
                              + QStringList{QStringLiteral("-i"), subtitles}
                              + strings({"-map", "0", "-map", "1", "-map", "2", "-map", "3", "-map", "4", "-c:v",
                                         "libx264", "-preset", "ultrafast", "-c:a:0", "aac", "-c:a:1", "flac", "-c:a:2",
                                         "libopus", "-c:s", "srt", "-metadata:s:s:0", "language=eng",
                                         "-metadata:s:a:0", "title=English stereo", "-metadata:s:a:0", "language=eng",
                                         "-metadata:s:a:1", "title=Commentary", "-metadata:s:a:1", "language=ger"}));
        if (made)
            group(QStringLiteral("movie"), {made}, false);
        return made;
    }

    // An audio-only MKV with three AAC streams.
    std::shared_ptr<MediaFile> threeAudioTracks()
    {
        // Streams 0, 1 and 2 are all AAC, so every export wants the same name "three.m4a". The
        // tests use that to see which names are taken when.
        const QString made = path(QStringLiteral("three.mka"));
        EXPECT_TRUE(TalvoTestSupport::runFFmpeg(
            lavfi(QStringLiteral("sine=d=1")) + lavfi(QStringLiteral("sine=f=550:d=1"))
            + lavfi(QStringLiteral("sine=f=660:d=1"))
            + strings({"-map", "0", "-map", "1", "-map", "2", "-c:a", "aac"}) + QStringList{made}));
        std::shared_ptr<MediaFile> file = recognise(made);
        if (file)
            group(QStringLiteral("three"), {file}, false);
        return file;
    }

    // A shell script standing in for FFmpeg, run through HV_FFMPEG_PATH.
    QString stub(const QString& name, const QString& body)
    {
        // The script starts by setting FFMPEG to the real program found in PATH, so a body can
        // pass its arguments on with "$FFMPEG" "$@" or do without it. The value returned is the
        // script's path, ready for the environment variable.
        const QString script = path(name);
        QFile file(script);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(("#!/bin/sh\nFFMPEG='" + QStandardPaths::findExecutable(QStringLiteral("ffmpeg")) + "'\n" + body + "\n")
                       .toUtf8());
        // Closing writes out the buffered text before the script is run; the execute permission
        // set next is what lets it start.
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return script;
    }

    // Sorted by name, so "three - 01.m4a" comes before "three.m4a", as a space sorts before a dot.
    // Folders and hidden files are not listed.
    QStringList outputs() const { return QDir(m_output).entryList(QDir::Files, QDir::Name); }

    // Null when the sheet has no tracks of the type or the index is past the last one, because
    // both value() calls fall back to a default.
    static ExportableTrack* only(ExportTracksView& sheet, ExportTrackType type, int index = 0)
    {
        return sheet.tracks().value(type).value(index);
    }

    // Exports started from a row are counted while Export All has a flag of its own, so both must
    // be clear. A click counts its export at once; therefore this may follow the click directly
    // without returning too early. Any replaced environment variable has to outlive this wait.
    static void waitForRows(ExportTracksView& sheet)
    {
        EXPECT_TRUE(HV::Testing::waitUntil([&] { return sheet.exportCounter() == 0 && !sheet.isExportingAll(); }, 60000));
    }
};

} // namespace

// Titles, subtitles, extensions, custom names and argument lists by kind.
TEST_F(ExportTracksTest, TitlesExtensionsAndArguments)
{
    // The movie supplies just the input path and the base name. The tracks below are made up and
    // need not exist in it, since no FFmpeg run is started on them.
    const std::shared_ptr<VideoFile> movie = mixedMovie();
    ASSERT_NE(movie, nullptr);
    const QString input = movie->url().toLocalFile();
    const QUrl output = QUrl::fromLocalFile(QStringLiteral("/out/x"));

    AudioTrack named = audioTrack("aac (LC)", "AAC", 2, 128);
    named.setTrackName(QStringLiteral("Commentary"));
    named.setLanguage(language("de"));
    SubtitleTrack english(SubtitleTrack::Format::subripAlternate(), 4, language("en"));
    english.setTrackName(QStringLiteral("Signs"));
    // Two kinds of no language: an unspecified one appears as "Unspecified" in the subtitle, an
    // absent one not at all. Neither adds a code to the file name, whereas English gives "Movie
    // [en]".
    const SubtitleTrack unspecified(SubtitleTrack::Format::movText(), 5, Language::unspecified());
    const SubtitleTrack bare(SubtitleTrack::Format::ass(), 6);
    struct Case
    {
        ExportTrack track;
        QString title;
        QString subtitle;
        std::optional<QString> customName;
        QString extension;
        QStringList middle; // the arguments between the input and "-map"
    };
    const QStringList audioCopy = strings({"-vn", "-sn", "-c:a", "copy"});
    // The extension follows the codec, also for a format with a profile such as "aac (LC)", which
    // gives m4a. Streams are copied, except for MP4 timed text, which is converted to SubRip.
    // Videos of 0 and 900 kbit/s differ only in their subtitles.
    const QList<Case> cases{
        {ExportTrack(audioTrack("mp3", "MP3", 1)), "Track 1", "MP3", std::nullopt, "mp3", audioCopy},
        {ExportTrack(named), "Track 2 'Commentary'", "AAC - German - 128 kbit/s", std::nullopt, "m4a",
         audioCopy + strings({"-metadata:s:a:0", "title=Commentary"})},
        {ExportTrack(audioTrack("ac3", "AC-3", 3)), "Track 3", "AC-3", std::nullopt, "mov", audioCopy},
        {ExportTrack(audioTrack("flac", "FLAC", 3)), "Track 3", "FLAC", std::nullopt, "flac", audioCopy},
        {ExportTrack(audioTrack("opus", "Opus", 3)), "Track 3", "Opus", std::nullopt, "opus", audioCopy},
        {ExportTrack(videoTrack(0, 0)), "Track 0", "H.264 - 1920x1080", std::nullopt, "mkv",
         strings({"-c:v", "copy", "-an", "-sn"})},
        {ExportTrack(videoTrack(0, 900)), "Track 0", "H.264 - 1920x1080 - 900 kbit/s", std::nullopt, "mkv",
         strings({"-c:v", "copy", "-an", "-sn"})},
        {ExportTrack(english), "Track 4", "SubRip - Signs - English", QStringLiteral("Movie [en]"), "srt",
         strings({"-c:s", "copy", "-vn", "-an"})},
        {ExportTrack(unspecified), "Track 5", "MP4 Timed Text - Unspecified", std::nullopt, "srt",
         strings({"-c:s", "srt", "-vn", "-an"})},
        {ExportTrack(bare), "Track 6", "ASS", std::nullopt, "ass", strings({"-c:s", "copy", "-vn", "-an"})},
    };
    for (const Case& testCase : cases) {
        ExportableTrack track(*movie, testCase.track);
        SCOPED_TRACE(testCase.title.toStdString() + " " + testCase.subtitle.toStdString());
        EXPECT_EQ(track.title(), testCase.title);
        EXPECT_EQ(track.subtitle(), testCase.subtitle);
        EXPECT_EQ(track.customFileName(), testCase.customName);
        EXPECT_EQ(track.pathExtension(), testCase.extension);
        EXPECT_TRUE(track.isExportable());
        // The output exists already as a reservation when FFmpeg starts, so it needs -y to
        // overwrite it. The file name comes last, which the scripts of other tests depend on. For
        // audio, three leading arguments and four of audioCopy put the metadata at index 7, where
        // the check after the loop cuts it out.
        const QStringList expected = QStringList{QStringLiteral("-y"), QStringLiteral("-i"), input} + testCase.middle
                                     + QStringList{QStringLiteral("-map"),
                                                   QStringLiteral("0:") + QString::number(testCase.track.trackNumber()),
                                                   QStringLiteral("/out/x")};
        EXPECT_EQ(track.arguments(output), expected);
    }
    // Into the QuickTime family the title goes as the handler's name too.
    EXPECT_EQ(ExportableTrack(*movie, ExportTrack(named)).arguments(QUrl::fromLocalFile(QStringLiteral("/out/x.m4a"))).mid(7, 4),
              strings({"-metadata:s:a:0", "title=Commentary", "-metadata:s:a:0", "handler_name=Commentary"}));
    // DVD subtitles are the kind that gets a warning in place of a button.
    EXPECT_FALSE(ExportableTrack(*movie, ExportTrack(SubtitleTrack(SubtitleTrack::Format::dvd(), 7))).isExportable());
    // Raw values end at 2; the next number must give no type instead of an invalid enumerator.
    EXPECT_EQ(ExportTrackTypes::fromRawValue(2), std::optional<ExportTrackType>(ExportTrackType::subtitles));
    EXPECT_FALSE(ExportTrackTypes::fromRawValue(3).has_value());
}

// Each row of a generated MKV (H.264, AAC, FLAC, Opus, SubRip) and of an
// MP4's mov_text track writes a file of exactly that one stream.
TEST_F(ExportTracksTest, EveryRowWritesItsOneStream)
{
    const std::shared_ptr<VideoFile> movie = mixedMovie();
    ASSERT_NE(movie, nullptr);
    // The MP4 has video as stream 0 and mov_text as stream 1, which covers the subtitle format
    // that has to be converted instead of copied.
    const QString subtitles = makeSubtitles(path(QStringLiteral("clip.srt")));
    const std::shared_ptr<VideoFile> clip =
        video(QStringLiteral("Clip.mp4"), lavfi(QStringLiteral("testsrc=d=2:s=320x240"))
                                              + QStringList{QStringLiteral("-i"), subtitles}
                                              + strings({"-map", "0", "-map", "1", "-c:v", "libx264", "-preset",
                                                         "ultrafast", "-c:s", "mov_text"}));
    ASSERT_NE(clip, nullptr);
    group(QStringLiteral("clip"), {clip}, false);

    struct Expected
    {
        // The first three fields are checked for every row; an empty title skips the check of
        // title and language.
        QString codecType;
        QString codec;
        QString fileName;
        QString title = {}; // the title the written stream keeps, as ffprobe reads it
        QString language = {};
    };
    // The entries must stand in the order in which the rows are collected below: by type as
    // allCases() lists them, then by track. A video keeps its source's container, so it is .mkv
    // for the movie and .mp4 for the clip.
    const QList<std::pair<VideoFile*, QList<Expected>>> files{
        {movie.get(),
         {{"video", "h264", "Movie.mkv"},
          {"audio", "aac", "Movie.m4a", "English stereo", "eng"},
          // A FLAC file has no tags of its streams.
          {"audio", "flac", "Movie.flac"},
          {"audio", "opus", "Movie.opus"},
          {"subtitle", "subrip", "Movie [en].srt"}}},
        {clip.get(), {{"video", "h264", "Clip.mp4"}, {"subtitle", "subrip", "Clip.srt"}}},
    };
    // The rows name the audio tracks by their titles and languages.
    {
        // This sheet lives in a scope of its own, so it is gone before the sheets that export are
        // created.
        ExportTracksView sheet(*movie, nullptr);
        sheet.show();
        const QList<ExportableTrack*> audio = sheet.tracks().value(ExportTrackType::audio);
        ASSERT_EQ(audio.size(), 3);
        EXPECT_EQ(audio.at(0)->title(), QStringLiteral("Track 1 'English stereo'"));
        // Just the beginning is compared, which leaves open whether a bitrate follows the
        // language.
        EXPECT_TRUE(audio.at(0)->subtitle().startsWith(QStringLiteral("AAC - English"))) << audio.at(0)->subtitle().toStdString();
        EXPECT_EQ(audio.at(1)->title(), QStringLiteral("Track 2 'Commentary'"));
        EXPECT_TRUE(audio.at(1)->subtitle().startsWith(QStringLiteral("FLAC - German"))) << audio.at(1)->subtitle().toStdString();
        EXPECT_TRUE(audio.at(2)->subtitle().startsWith(QStringLiteral("Opus")));
        EXPECT_TRUE(sheet.tracks().value(ExportTrackType::subtitles).first()->subtitle().startsWith(QStringLiteral("SubRip")));
        // Lets pending layout and paint events run before the picture is taken.
        QCoreApplication::processEvents();
        HV::Testing::saveScreenshot(&sheet, QStringLiteral("export-tracks-titles"));
    }
    for (const auto& [file, expected] : files) {
        ExportTracksView sheet(*file, nullptr);
        sheet.show();
        QList<ExportableTrack*> rows;
        for (ExportTrackType type : ExportTrackTypes::allCases())
            rows += sheet.tracks().value(type);
        // Guards the at() calls below, which pair each row with its expectation by index.
        ASSERT_EQ(rows.size(), expected.size());
        for (int index = 0; index < rows.size(); ++index) {
            ExportableTrack* track = rows.at(index);
            SCOPED_TRACE(track->subtitle().toStdString());
            QToolButton* button = sheet.cell(track->id())->exportButton();
            ASSERT_NE(button, nullptr);
            QTest::mouseClick(button, Qt::LeftButton);
            // Each export is finished before the next click, so the state checked afterwards
            // belongs to this row.
            waitForRows(sheet);
            ASSERT_TRUE(track->exportedFileURL().has_value());
            const QString written = track->exportedFileURL()->toLocalFile();
            EXPECT_EQ(QFileInfo(written).fileName(), expected.at(index).fileName);
            // Probing the written file shows what FFmpeg really produced; a single stream means
            // that the mapping kept the others out.
            const TalvoTestSupport::Probe probe = TalvoTestSupport::probe(written);
            ASSERT_TRUE(probe.readable);
            ASSERT_EQ(probe.streams.size(), 1);
            EXPECT_EQ(probe.streams.first().toObject().value(QStringLiteral("codec_type")).toString(),
                      expected.at(index).codecType);
            EXPECT_EQ(probe.streams.first().toObject().value(QStringLiteral("codec_name")).toString(),
                      expected.at(index).codec);
            // Holds for the AAC row only, whose m4a file must still carry "English stereo" and
            // "eng".
            if (!expected.at(index).title.isEmpty()) {
                const QJsonObject tags = firstStreamTags(written);
                // MP4 and QuickTime keep a track's title as its handler's name.
                const QString title = tags.contains(QStringLiteral("title")) ? tags.value(QStringLiteral("title")).toString()
                                                                           : tags.value(QStringLiteral("handler_name")).toString();
                EXPECT_EQ(title, expected.at(index).title);
                EXPECT_EQ(tags.value(QStringLiteral("language")).toString(), expected.at(index).language);
            }
            EXPECT_TRUE(sheet.exportedIDs().contains(track->id()));
            // Asks about visibility relative to the sheet, so it does not depend on whether the
            // sheet itself is on screen.
            EXPECT_TRUE(sheet.cell(track->id())->revealButton()->isVisibleTo(&sheet));
        }
    }
}

// Two rows started together both show their spinners and keep Done
// disabled; their FFmpeg runs happen one after the other.
TEST_F(ExportTracksTest, TwoRowExportsRunOneFFmpegAtATime)
{
    const std::shared_ptr<MediaFile> file = threeAudioTracks();
    ASSERT_NE(file, nullptr);
    const QString log = path(QStringLiteral("runs.log"));
    // The script logs before and after the real run. It saves the exit status first, because sleep
    // would replace it, and the pause of 0.3 seconds widens the time in which an overlapping run
    // would show. The variable is set for longer than the sheet exists, as it is declared earlier.
    const ScopedEnvironment ffmpeg("HV_FFMPEG_PATH",
                                   stub(QStringLiteral("serial.sh"),
                                        QStringLiteral("echo start >> '%1'\n\"$FFMPEG\" \"$@\"\nstatus=$?\nsleep 0.3\n"
                                                       "echo end >> '%1'\nexit $status")
                                            .arg(log)));
    ExportTracksView sheet(*qobject_cast<AudioFile*>(file.get()), nullptr);
    sheet.show();
    ExportableTrack* first = only(sheet, ExportTrackType::audio, 0);
    ExportableTrack* second = only(sheet, ExportTrackType::audio, 1);
    ASSERT_TRUE(first && second);
    // Both clicks come before any wait, so the second export is requested while the first is still
    // going on.
    QTest::mouseClick(sheet.cell(first->id())->exportButton(), Qt::LeftButton);
    QTest::mouseClick(sheet.cell(second->id())->exportButton(), Qt::LeftButton);
    // The counter includes an export that is waiting for its turn, not just the one whose FFmpeg
    // runs. That is why both spinners show and Done stays disabled.
    EXPECT_EQ(sheet.exportCounter(), 2);
    EXPECT_FALSE(sheet.doneItem()->button()->isEnabled());
    EXPECT_TRUE(sheet.cell(first->id())->spinner()->isVisible());
    EXPECT_TRUE(sheet.cell(second->id())->spinner()->isVisible());
    waitForRows(sheet);
    EXPECT_TRUE(sheet.doneItem()->button()->isEnabled());
    EXPECT_TRUE(first->exportedFileURL() && second->exportedFileURL());
    // Runs that overlapped would log "start" twice in a row before the first "end".
    EXPECT_EQ(QString::fromUtf8(TalvoTestSupport::fileContents(log)), QStringLiteral("start\nend\nstart\nend\n"));
}

// Two rows started together: each file is made only when its FFmpeg run
// begins, so that an export still waiting for its turn (or one the program
// never reaches) leaves no empty file; a failed one leaves none either.
TEST_F(ExportTracksTest, AnExportMakesItsFileOnlyWhenItsRunBegins)
{
    const std::shared_ptr<MediaFile> file = threeAudioTracks();
    ASSERT_NE(file, nullptr);
    const QString log = path(QStringLiteral("folder.log"));
    // The empty loop leaves the last argument, the output path, in "last", so the script can list
    // the output folder before FFmpeg writes anything. LC_ALL=C fixes the order of the names, and
    // tr puts them on one line. The track mapped as 0:1 then fails; the space after it in the
    // pattern keeps a number such as 0:10 from matching.
    const ScopedEnvironment ffmpeg(
        "HV_FFMPEG_PATH",
        stub(QStringLiteral("list.sh"),
             QStringLiteral("for last; do :; done\nLC_ALL=C ls -A \"$(dirname \"$last\")\" | tr '\\n' ' ' >> '%1'\necho >> '%1'\n"
                            "case \"$*\" in *'-map 0:1 '*) exit 1 ;; esac\nexec \"$FFMPEG\" \"$@\"")
                 .arg(log)));
    ExportTracksView sheet(*qobject_cast<AudioFile*>(file.get()), nullptr);
    sheet.show();
    ExportableTrack* first = only(sheet, ExportTrackType::audio, 0);
    ExportableTrack* second = only(sheet, ExportTrackType::audio, 1);
    ASSERT_TRUE(first && second);
    QTest::mouseClick(sheet.cell(first->id())->exportButton(), Qt::LeftButton);
    QTest::mouseClick(sheet.cell(second->id())->exportButton(), Qt::LeftButton);
    waitForRows(sheet);
    // The first run sees only its own reservation. If the second file were made at the click, the
    // first line would already name "three - 01.m4a" as well; it appears only in the second run's
    // line.
    EXPECT_EQ(QString::fromUtf8(TalvoTestSupport::fileContents(log)),
              QStringLiteral("three.m4a \nthree - 01.m4a three.m4a \n"));
    EXPECT_TRUE(first->exportedFileURL().has_value());
    EXPECT_FALSE(second->exportedFileURL().has_value());
    // The second export had reserved "three - 01.m4a", which must be gone after its failure, while
    // the first one's file stays.
    EXPECT_EQ(outputs(), QStringList{QStringLiteral("three.m4a")});
}

// A stub FFmpeg that exits 1 leaves no file, not even the reservation, and
// the row shows "Export failed."; one that put another file in the name's
// place keeps that file.
TEST_F(ExportTracksTest, AFailedExportRemovesOnlyItsOwnReservation)
{
    const std::shared_ptr<MediaFile> file = threeAudioTracks();
    ASSERT_NE(file, nullptr);
    // The sheet is built before either script is set, so the FFmpeg path has to be looked up when
    // an export runs and not when the sheet is created.
    ExportTracksView sheet(*qobject_cast<AudioFile*>(file.get()), nullptr);
    sheet.show();
    ExportTracksTrackCell* row = sheet.cell(only(sheet, ExportTrackType::audio)->id());
    {
        // The scope ends after the wait, so the variable lasts for the whole export and the next
        // script can take over.
        const ScopedEnvironment ffmpeg("HV_FFMPEG_PATH", stub(QStringLiteral("fail.sh"), QStringLiteral("exit 1")));
        QTest::mouseClick(row->exportButton(), Qt::LeftButton);
        waitForRows(sheet);
    }
    // The script wrote nothing, so a file found here could only be the reservation.
    EXPECT_EQ(outputs(), QStringList());
    EXPECT_TRUE(row->failureMark()->isVisible());
    EXPECT_EQ(row->failureMark()->accessibleDescription(), QStringLiteral("Export failed."));
    EXPECT_FALSE(row->revealButton()->isVisible());
    EXPECT_FALSE(row->track()->exportedFileURL().has_value());
    // A failure ends the export as success does: the counter drops and Done is enabled again.
    EXPECT_TRUE(sheet.doneItem()->button()->isEnabled());

    {
        // The script deletes the reservation, puts a different file in its place and then fails.
        // The name is the same but the file is not the one the export made, so the cleanup must
        // not delete by name alone.
        const ScopedEnvironment ffmpeg(
            "HV_FFMPEG_PATH",
            stub(QStringLiteral("replace.sh"),
                 QStringLiteral("for last; do :; done\nrm -f \"$last\"\necho other > \"$last\"\nexit 1")));
        // A row marked as failed can be started again with the same button.
        QTest::mouseClick(row->exportButton(), Qt::LeftButton);
        waitForRows(sheet);
    }
    EXPECT_EQ(outputs(), QStringList{QStringLiteral("three.m4a")});
    // The contents prove that it is the script's file, the line break coming from echo.
    EXPECT_EQ(TalvoTestSupport::fileContents(QDir(m_output).filePath(QStringLiteral("three.m4a"))), QByteArray("other\n"));
}

// Export All over three tracks whose second one crashes: the first and the
// third are written and check-marked, the second is marked failed, one
// compound alert shows the error; a second Export All runs only the
// track still unwritten.
TEST_F(ExportTracksTest, ExportAllGoesOnPastAFailingTrack)
{
    const std::shared_ptr<MediaFile> file = threeAudioTracks();
    ASSERT_NE(file, nullptr);
    const QString log = path(QStringLiteral("maps.log"));
    // Logs the mapping before anything else, so the crashed run is counted too. The "--" is needed
    // because the pattern starts with a dash. The kill makes the script die from a signal, which
    // tests a crash instead of an ordinary exit code.
    const ScopedEnvironment ffmpeg(
        "HV_FFMPEG_PATH",
        stub(QStringLiteral("crash.sh"),
             QStringLiteral("echo \"$*\" | grep -o -- '-map 0:[0-9]*' >> '%1'\n"
                            "case \"$*\" in *'-map 0:1 '*) kill -SEGV $$ ;; esac\nexec \"$FFMPEG\" \"$@\"")
                 .arg(log)));
    ExportTracksView sheet(*qobject_cast<AudioFile*>(file.get()), nullptr);
    sheet.show();
    const QList<ExportableTrack*> tracks = sheet.tracks().value(ExportTrackType::audio);
    ASSERT_EQ(tracks.size(), 3);

    QTest::mouseClick(sheet.exportAllButton(), Qt::LeftButton);
    // Checked right after the click, without a wait. Unlike an export started from a row, Export
    // All leaves Done enabled while it runs.
    EXPECT_TRUE(sheet.isExportingAll());
    EXPECT_FALSE(sheet.exportAllButton()->isEnabled());
    EXPECT_TRUE(sheet.doneItem()->button()->isEnabled());
    waitForRows(sheet);
    // Track 0 takes "three.m4a". Track 1 fails and gives its name back, so track 2 can have "three
    // - 01.m4a" instead of a higher number.
    EXPECT_EQ(outputs(), (QStringList{QStringLiteral("three - 01.m4a"), QStringLiteral("three.m4a")}));
    EXPECT_TRUE(tracks.at(0)->exportedFileURL() && tracks.at(2)->exportedFileURL());
    EXPECT_FALSE(tracks.at(1)->exportedFileURL());
    EXPECT_EQ(sheet.exportedIDs(), (QSet<QUuid>{tracks.at(0)->id(), tracks.at(2)->id()}));
    EXPECT_TRUE(sheet.cell(tracks.at(1)->id())->failureMark()->isVisible());
    EXPECT_FALSE(sheet.cell(tracks.at(0)->id())->failureMark()->isVisible());
    // Stops the test here if there is no error, since the next line dereferences it.
    ASSERT_TRUE(sheet.errorManager().error().has_value());
    // One failed track means one error inside the compound.
    EXPECT_TRUE(isCompound(sheet.errorManager().error()->underlyingError()));
    // Clears the first alert, so that the second round starts without an error.
    sheet.errorManager().setError(std::nullopt);

    QTest::mouseClick(sheet.exportAllButton(), Qt::LeftButton);
    waitForRows(sheet);
    EXPECT_EQ(outputs().size(), 2);
    // The first round logs 0, 1 and 2, the second only 1: tracks with a written file are not
    // exported again, and the failed one is.
    EXPECT_EQ(QString::fromUtf8(TalvoTestSupport::fileContents(log)),
              QStringLiteral("-map 0:0\n-map 0:1\n-map 0:2\n-map 0:1\n"));
    // The script makes track 1 crash in the second round as well, so its error is cleared before
    // the sheet is destroyed.
    sheet.errorManager().setError(std::nullopt);
}

// Sections by kind: an audio file has Audio alone; a subtitle track that
// cannot be exported shows its warning and no button; Export All leaves it
// and a track that is exporting alone.
TEST_F(ExportTracksTest, SectionsAndTracksExportAllLeavesAlone)
{
    const std::shared_ptr<MediaFile> file = threeAudioTracks();
    ASSERT_NE(file, nullptr);
    ExportTracksView sound(*qobject_cast<AudioFile*>(file.get()), nullptr);
    // An audio file's map has no keys for video and subtitles at all. The video below differs: its
    // audio key is there with an empty list.
    EXPECT_EQ(sound.tracks().keys(), QList<ExportTrackType>{ExportTrackType::audio});
    QStringList sections;
    // The headings are found by object name; this works on a sheet that was never shown.
    for (const QLabel* label : sound.findChildren<QLabel*>(QStringLiteral("sectionTitle")))
        sections.append(label->text());
    EXPECT_EQ(sections, QStringList{QStringLiteral("Audio")});
    EXPECT_GE(sound.minimumWidth(), 600);
    EXPECT_GE(sound.minimumHeight(), 400);

    const std::shared_ptr<VideoFile> silent = twoVideoTracks();
    ASSERT_NE(silent, nullptr);
    group(QStringLiteral("silent"), {silent}, false);
    // A VobSub stream the export cannot write beside the video.
    silent->setSubtitles({SubtitleSource::track(
        std::make_shared<SubtitleSourceTrack>(SubtitleTrack(SubtitleTrack::Format::dvd(), 2)))});
    // The VobSub track is already on the file when the sheet is built, so it gets a row. It exists
    // only in the object and not in the MKV, which is enough because it must never reach FFmpeg.
    ExportTracksView sheet(*silent, nullptr);
    sheet.show();
    EXPECT_TRUE(sheet.tracks().contains(ExportTrackType::audio));
    EXPECT_TRUE(sheet.tracks().value(ExportTrackType::audio).isEmpty());
    ExportTracksTrackCell* vobsub = sheet.cell(only(sheet, ExportTrackType::subtitles)->id());
    // A row that cannot be exported has a null button, so code that goes through the cells must
    // check before using it.
    EXPECT_EQ(vobsub->exportButton(), nullptr);
    ASSERT_NE(vobsub->unexportableMark(), nullptr);
    EXPECT_EQ(vobsub->unexportableMark()->accessibleDescription(),
              QStringLiteral("Track with this format cannot be exported."));

    const QString log = path(QStringLiteral("maps.log"));
    // The first track's run is held up for a second, so that it is still going on when Export All
    // is clicked.
    const ScopedEnvironment ffmpeg(
        "HV_FFMPEG_PATH",
        stub(QStringLiteral("slow.sh"), QStringLiteral("echo \"$*\" | grep -o -- '-map 0:[0-9]*' >> '%1'\n"
                                                       "case \"$*\" in *'-map 0:0 '*) sleep 1 ;; esac\n"
                                                       "exec \"$FFMPEG\" \"$@\"")
                                            .arg(log)));
    ExportableTrack* first = only(sheet, ExportTrackType::video, 0);
    QTest::mouseClick(sheet.cell(first->id())->exportButton(), Qt::LeftButton);
    // The rest of the test means nothing unless the first export is under way at this point.
    ASSERT_TRUE(first->isExporting());
    QTest::mouseClick(sheet.exportAllButton(), Qt::LeftButton);
    waitForRows(sheet);
    // Stream 0 was run once, by its own button, and stream 1 once, by Export All. There is no line
    // for stream 2, the subtitles.
    EXPECT_EQ(QString::fromUtf8(TalvoTestSupport::fileContents(log)), QStringLiteral("-map 0:0\n-map 0:1\n"));
    // Leaving out a track that cannot be exported is not reported as an error.
    EXPECT_FALSE(sheet.errorManager().error().has_value());
    EXPECT_EQ(outputs().size(), 2);
}

// The reveal button asks the file manager on the bus to show the written file.
TEST_F(ExportTracksTest, RevealAsksTheFileManager)
{
    // The order of these objects matters: the bus comes first and so outlives the service and the
    // session redirect, and the fake manager outlives the service that was given its address.
    PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "no private bus";
    FakeFileManager fileManager;
    const PrivateBusService service(bus.address(), QStringLiteral("org.freedesktop.FileManager1"),
                                    QStringLiteral("/org/freedesktop/FileManager1"), &fileManager);
    // If the name is not registered, the reveal request could not arrive at the fake, so the test
    // stops here instead of waiting in vain.
    ASSERT_TRUE(service.isRegistered());
    // From here on the session bus is the private one, so the request goes to the fake and not to
    // the desktop's file manager.
    const ScopedSessionBus sessionBus(bus.address());
    const std::shared_ptr<MediaFile> file = threeAudioTracks();
    ASSERT_NE(file, nullptr);
    ExportTracksView sheet(*qobject_cast<AudioFile*>(file.get()), nullptr);
    sheet.show();
    ExportTracksTrackCell* row = sheet.cell(only(sheet, ExportTrackType::audio)->id());
    QTest::mouseClick(row->exportButton(), Qt::LeftButton);
    waitForRows(sheet);
    ASSERT_TRUE(row->revealButton()->isVisible());
    QTest::mouseClick(row->revealButton(), Qt::LeftButton);
    // The request travels over the bus and arrives after the click has returned, so the event loop
    // has to run first.
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return !fileManager.calls().isEmpty(); }));
    // Exactly one call with one item is expected: the written file as an encoded URL, in which
    // special characters are percent-encoded, and not as a plain path.
    EXPECT_EQ(fileManager.calls(), QList<QStringList>{{QString::fromUtf8(row->track()->exportedFileURL()->toEncoded())}});
}
