// What `talvo convert` writes into its outputs from real-world sources: the
// source's metadata, the right tags and no technical ones, side-car
// subtitles with their languages, dispositions, and progressive frames from
// interlaced sources.

#include "TalvoTestSupport.h"

#include "TalvoKit/Presets/Preset.h"
#include "TalvoKit/Presets/PresetRegistry.h"
#include "TalvoKit/tests/MediaFixtures.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace TalvoTestSupport;

namespace {

// Converts small generated media files with the command line program and reads the outputs back
// with other tools: ExifTool for tags, a stream probe for subtitles and FFmpeg's interlace
// detector for frames. The fixture gives each test a temporary folder of its own for its sources.
// Expected tags are mostly read from the finished source and not spelled out, so both sides pass
// through the same reader. Where a source lacking the wanted property would make a check
// worthless, the test first asserts that the source has it.
class TalvoOutputContent : public ::testing::Test
{
protected:
    // A fatal failure here makes GoogleTest skip the test's body, so no test runs without a usable
    // folder.
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    QString path(const QString& name) const { return m_folder.filePath(name); }

    static RunResult convert(const QString& preset, const QStringList& arguments)
    {
        // No destination is passed, so the tests learn where an output went from the first line
        // the program prints.
        return runTalvo(QStringList{QStringLiteral("convert"), QStringLiteral("--preset"), preset} + arguments);
    }

    static void run(const QString& program, const QStringList& arguments)
    {
        QProcess process;
        process.start(program, arguments);
        // Also false when the program could not be started. A failed ASSERT leaves only this
        // helper and the calling test goes on, so callers check the tags of the edited file before
        // they rely on them.
        ASSERT_TRUE(process.waitForFinished(120000)) << program.toStdString();
        ASSERT_EQ(process.exitCode(), 0) << program.toStdString() << process.readAllStandardError().toStdString();
    }

    QTemporaryDir m_folder;
};

// A second of test pattern and tone as FFmpeg inputs, the pattern encoded
// quickly.
QStringList patternAndTone()
{
    // The pattern is input 0 and the tone input 1, unless a caller puts inputs in front, which
    // moves both up. The codec options come after the last input so that they apply to the output;
    // a further input appended behind them would take them as its own.
    return {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("testsrc=size=320x240:rate=25:duration=1"), QStringLiteral("-f"), QStringLiteral("lavfi"),
            QStringLiteral("-i"), QStringLiteral("sine=duration=1"), QStringLiteral("-c:v"), QStringLiteral("libx264"),
            QStringLiteral("-preset"), QStringLiteral("ultrafast")};
}

// The tags of the groups that carry a QuickTime file's own metadata.
QMap<QString, QJsonValue> quickTimeMetadata(const QJsonObject& tags)
{
    // Keys have the form group:name, so "Keys:Make" is kept while "QuickTime:CreateDate" is
    // dropped; the movie test compares that date separately.
    static const QRegularExpression group(QStringLiteral("^(Keys|UserData|ItemList):"));
    QMap<QString, QJsonValue> result;
    for (auto entry = tags.begin(); entry != tags.end(); ++entry) {
        if (group.match(entry.key()).hasMatch())
            result.insert(entry.key(), entry.value());
    }
    return result;
}

// A phone's movie keeps its maker, model, software, dates and location
// through every video preset that writes a QuickTime file.
TEST_F(TalvoOutputContent, APhoneMovieKeepsItsMetadataThroughEveryVideoPreset)
{
    const QString phone = path(QStringLiteral("phone.mov"));
    ASSERT_TRUE(runFFmpeg(patternAndTone()
                          + QStringList{QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-c:a"),
                                        QStringLiteral("aac"), QStringLiteral("-shortest"), QStringLiteral("-metadata"),
                                        QStringLiteral("creation_time=2023-05-06T07:08:09Z"), phone}));
    // Make and Model are written to two groups on purpose, as each group has to survive by itself.
    // Overwriting in place keeps ExifTool from leaving a backup copy beside the movie.
    run(QStringLiteral("exiftool"),
        {QStringLiteral("-overwrite_original"), QStringLiteral("-Keys:Make=Apple"), QStringLiteral("-Keys:Model=iPhone 12"),
         QStringLiteral("-Keys:Software=16.1"), QStringLiteral("-Keys:CreationDate=2023:05:06 09:08:09+02:00"),
         QStringLiteral("-Keys:GPSCoordinates=48.8577, 2.295, 35"), QStringLiteral("-UserData:Make=Apple"),
         QStringLiteral("-UserData:Model=iPhone 12"), QStringLiteral("-ItemList:Title=Holiday"), phone});
    const QJsonObject source = exifToolTags(phone);
    QMap<QString, QJsonValue> expected = quickTimeMetadata(source);
    // This tag tells how the source was written, so an output that was encoded anew need not
    // repeat it.
    expected.remove(QStringLiteral("Keys:Encoder"));
    // ExifTool was given eight tags: five in Keys, two in UserData and one in ItemList. Fewer here
    // means that some were not stored, and the loop below would then compare too little.
    ASSERT_GE(expected.size(), 8);

    QStringList presets;
    // Taken from the registry and not from a fixed list, so a new video preset with one of these
    // extensions is tested without a change here. The optional extension is tested before it is
    // dereferenced.
    for (Preset* preset : PresetRegistry::shared().availablePresets()) {
        const std::optional<QString> extension = preset->pathExtension();
        if (preset->canHandleMedia(MediaFile::FileType::video) && extension
            && QStringList({QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("m4v")}).contains(*extension))
            presets.append(preset->name());
    }
    // Without a lower bound, an empty registry or a filter that matches nothing would let the test
    // pass with no conversion at all.
    ASSERT_GE(presets.size(), 3);
    for (const QString& preset : std::as_const(presets)) {
        const RunResult result = convert(preset, {phone});
        ASSERT_EQ(result.exitCode, 0) << preset.toStdString() << result.standardError.toStdString();
        const QString output = result.outputLines().value(0);
        const QJsonObject tags = exifToolTags(output);
        const QMap<QString, QJsonValue> written = quickTimeMetadata(tags);
        // Compares in one direction only: an output may carry more tags than the source, but a
        // missing one reads as a null value and differs from the expected one.
        for (auto entry = expected.cbegin(); entry != expected.cend(); ++entry)
            EXPECT_EQ(written.value(entry.key()), entry.value()) << preset.toStdString() << ": " << entry.key().toStdString();
        EXPECT_EQ(tags.value(QStringLiteral("QuickTime:CreateDate")), source.value(QStringLiteral("QuickTime:CreateDate")))
            << preset.toStdString();
        for (const QString& technical : {QStringLiteral("MajorBrand"), QStringLiteral("MinorVersion"),
                                         QStringLiteral("CompatibleBrands")})
            EXPECT_FALSE(tags.contains(QStringLiteral("Keys:") + technical)) << preset.toStdString();
        // Several presets can share an extension, so the output is removed to let the next preset
        // start without a file of that name in its way.
        QFile::remove(output);
    }
}

// A photo keeps its EXIF and XMP through every picture preset, and none says
// its metadata was not copied. (A PNG that libvips wrote with its EXIF
// block twice was refused by ExifTool: its XMP never came along.)
TEST_F(TalvoOutputContent, APhotoKeepsItsMetadataThroughEveryPicturePreset)
{
    const QString photo = path(QStringLiteral("photo.jpg"));
    ASSERT_TRUE(runFFmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                           QStringLiteral("testsrc=size=320x240:duration=1"), QStringLiteral("-frames:v"),
                           QStringLiteral("1"), photo}));
    run(QStringLiteral("exiftool"),
        {QStringLiteral("-overwrite_original"), QStringLiteral("-Artist=Someone"), QStringLiteral("-Make=Talvo Camera"),
         QStringLiteral("-DateTimeOriginal=2020:01:02 03:04:05"), QStringLiteral("-XMP:Rating=4"), photo});
    // These are the groups under which ExifTool reports the tags when reading, though most were
    // written above without a group.
    const QStringList names = {QStringLiteral("IFD0:Artist"), QStringLiteral("IFD0:Make"),
                               QStringLiteral("ExifIFD:DateTimeOriginal"), QStringLiteral("XMP-xmp:Rating")};
    const QJsonObject source = exifToolTags(photo);
    // Needed before the comparison below: a tag missing from both source and output would give two
    // undefined values, which are equal.
    for (const QString& name : names)
        ASSERT_TRUE(source.contains(name)) << name.toStdString();
    for (const QString& preset : {QStringLiteral("PNG"), QStringLiteral("JPEG"), QStringLiteral("HEIC")}) {
        SCOPED_TRACE(preset.toStdString());
        const RunResult result = convert(preset, {photo});
        ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
        EXPECT_FALSE(result.standardError.contains(QStringLiteral("not copied"))) << result.standardError.toStdString();
        const QString output = result.outputLines().value(0);
        const QJsonObject tags = exifToolTags(output);
        for (const QString& name : names)
            EXPECT_EQ(tags.value(name), source.value(name)) << name.toStdString();
        QFile::remove(output);
    }
}

// Tags of single streams and of the source's container never become the
// output's: a Matroska stream's number is no track number, a stream's
// encoder is not the file's, and an MP4's brands are no ID3 frames.
TEST_F(TalvoOutputContent, StreamAndContainerFieldsAreNeverWrittenAsTags)
{
    const QString matroska = path(QStringLiteral("album.mkv"));
    // The extra tone comes first, so it is input 0, the pattern is input 1 and the helper's tone
    // is input 2. The maps then order the streams as pattern, helper's tone, extra tone. With
    // three streams, a stream's number taken for the track would not read as 7 of 12.
    ASSERT_TRUE(runFFmpeg(QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                      QStringLiteral("sine=frequency=880:duration=1")}
                          + patternAndTone()
                          + QStringList{QStringLiteral("-map"), QStringLiteral("1"), QStringLiteral("-map"),
                                        QStringLiteral("2"), QStringLiteral("-map"), QStringLiteral("0"),
                                        QStringLiteral("-c:a"), QStringLiteral("libopus"), QStringLiteral("-metadata"),
                                        QStringLiteral("title=Song"), QStringLiteral("-metadata"),
                                        QStringLiteral("artist=Band"), QStringLiteral("-metadata"),
                                        QStringLiteral("track=7/12"), matroska}));
    for (const QString& preset : {QStringLiteral("MP3"), QStringLiteral("MP4")}) {
        const RunResult result = convert(preset, {matroska});
        ASSERT_EQ(result.exitCode, 0) << preset.toStdString() << result.standardError.toStdString();
        const QJsonObject tags = exifToolTags(result.outputLines().value(0));
        QStringList trackNumbers;
        for (auto entry = tags.begin(); entry != tags.end(); ++entry) {
            // The tag's name depends on the output's format, so both endings are accepted in any
            // group. Going through a variant turns a plain JSON number into text too: a bare 7
            // becomes "7" and fails the check below.
            if (entry.key().endsWith(QStringLiteral(":TrackNumber")) || entry.key().endsWith(QStringLiteral(":Track")))
                trackNumbers.append(entry.value().toVariant().toString());
            EXPECT_FALSE(entry.value().toString().contains(QStringLiteral("libopus")))
                << preset.toStdString() << ": " << entry.key().toStdString();
        }
        // The loop that follows would pass on an empty list, so a lost track number has to be
        // caught here.
        ASSERT_FALSE(trackNumbers.isEmpty()) << preset.toStdString();
        // ID3 keeps the text as "7/12", while ExifTool prints the number pair of an MP4 as "7 of
        // 12".
        for (const QString& number : std::as_const(trackNumbers))
            EXPECT_TRUE(number == QStringLiteral("7/12") || number == QStringLiteral("7 of 12"))
                << preset.toStdString() << ": " << number.toStdString();
        EXPECT_EQ(tags.value(preset == u"MP3" ? QStringLiteral("ID3v2_4:Title") : QStringLiteral("ItemList:Title")),
                  QJsonValue(QStringLiteral("Song")))
            << preset.toStdString();
    }

    const QString movie = makeVideo(path(QStringLiteral("movie.mp4")), 1);
    const RunResult audio = convert(QStringLiteral("MP3"), {movie});
    ASSERT_EQ(audio.exitCode, 0) << audio.standardError.toStdString();
    // The values are searched and not the keys, because ExifTool shows the description of a
    // user-defined ID3 text frame inside its value.
    for (const QJsonValue& value : exifToolTags(audio.outputLines().value(0))) {
        for (const QString& field : {QStringLiteral("major_brand"), QStringLiteral("minor_version"),
                                     QStringLiteral("compatible_brands")})
            EXPECT_FALSE(value.toVariant().toString().contains(field)) << value.toVariant().toString().toStdString();
    }
}

// Side-car subtitles whose names give their languages keep them, and a
// forced subtitle track stays forced.
TEST_F(TalvoOutputContent, SubtitleLanguagesFromNamesAndDispositionsAreKept)
{
    const QString video = makeVideo(path(QStringLiteral("trip.mp4")), 1);
    // Two ways of naming a language: a suffix after a hyphen and a code in brackets. Only the
    // video is passed to the program, so the subtitles have to be found by the name they share
    // with it.
    for (const QString& name : {QStringLiteral("trip-fr.srt"), QStringLiteral("trip [de].srt")}) {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("1\n00:00:00,000 --> 00:00:01,000\nHello there\n\n");
    }
    const RunResult result = convert(QStringLiteral("MP4"), {video});
    ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    QStringList languages;
    for (const QJsonValue& stream : probeStreams(result.outputLines().value(0))) {
        const QJsonObject object = stream.toObject();
        if (object.value(QStringLiteral("codec_type")) == QStringLiteral("subtitle"))
            languages.append(object.value(QStringLiteral("tags")).toObject().value(QStringLiteral("language")).toString());
    }
    // The order of the subtitle streams is not part of the rule. The two-letter codes fr and de
    // are expected as the three-letter fre and ger, and comparing whole lists also rules out a
    // third subtitle stream.
    languages.sort();
    EXPECT_EQ(languages, (QStringList{QStringLiteral("fre"), QStringLiteral("ger")}));

    // A forced track of a Matroska source.
    const QString forced = path(QStringLiteral("forced.mkv"));
    QFile subtitles(path(QStringLiteral("sign.srt")));
    ASSERT_TRUE(subtitles.open(QIODevice::WriteOnly));
    subtitles.write("1\n00:00:00,000 --> 00:00:01,000\nSign\n\n");
    // FFmpeg reads the file by name in another process, so the buffered text must be written out
    // first.
    subtitles.close();
    // Copying is set for all streams, then the later option replaces it for subtitles. The forced
    // flag goes on the first subtitle stream.
    ASSERT_TRUE(runFFmpeg({QStringLiteral("-i"), video, QStringLiteral("-i"), subtitles.fileName(), QStringLiteral("-map"),
                           QStringLiteral("0"), QStringLiteral("-map"), QStringLiteral("1"), QStringLiteral("-c"),
                           QStringLiteral("copy"), QStringLiteral("-c:s"), QStringLiteral("srt"),
                           QStringLiteral("-disposition:s:0"), QStringLiteral("forced"), forced}));
    // With the side-car gone, the forced track inside the Matroska file is the only place this
    // subtitle can come from.
    QFile::remove(subtitles.fileName());
    const RunResult kept = convert(QStringLiteral("MP4"), {forced});
    ASSERT_EQ(kept.exitCode, 0) << kept.standardError.toStdString();
    bool foundForced = false;
    // The flag starts as false, so an output that lost its subtitle track fails just as one whose
    // track is no longer forced.
    for (const QJsonValue& stream : probeStreams(kept.outputLines().value(0))) {
        const QJsonObject object = stream.toObject();
        if (object.value(QStringLiteral("codec_type")) == QStringLiteral("subtitle"))
            foundForced = object.value(QStringLiteral("disposition")).toObject().value(QStringLiteral("forced")).toInt() == 1;
    }
    EXPECT_TRUE(foundForced);
}

// The share of frames ffmpeg's interlace detector finds interlaced.
double interlacedShare(const QString& path)
{
    QProcess process;
    // The null output discards the frames; only the detector's totals, which FFmpeg prints on
    // standard error, are wanted.
    process.start(QStringLiteral("ffmpeg"), {QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"),
                                             QStringLiteral("-i"), path, QStringLiteral("-vf"), QStringLiteral("idet"),
                                             QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")});
    process.waitForFinished(120000);
    const QString output = QString::fromUtf8(process.readAllStandardError());
    static const QRegularExpression multiFrame(
        QStringLiteral("Multi frame detection: TFF:\\s*(\\d+) BFF:\\s*(\\d+) Progressive:\\s*(\\d+)"));
    const QRegularExpressionMatch match = multiFrame.match(output);
    if (!match.hasMatch())
        return -1;
    // Both field orders count as interlaced, and frames the detector leaves undetermined are not
    // counted. With 45 top first, 0 bottom first and 5 progressive, the share is 45 / 50 = 0.9.
    const double interlaced = match.captured(1).toDouble() + match.captured(2).toDouble();
    const double progressive = match.captured(3).toDouble();
    // The lower bound of 1 avoids dividing by zero: when no frame was classified, the result is 0
    // / 1 = 0.
    return interlaced / std::max(1.0, interlaced + progressive);
}

// "Automatic" interlacement deinterlaces interlaced sources that are encoded
// anew: no output frame keeps the combing of two fields.
TEST_F(TalvoOutputContent, AutomaticInterlacementDeinterlacesInterlacedSources)
{
    // Weaves the upper lines of one frame with the lower lines of the next, halving the rate: the
    // 100 frames of two seconds at 50 per second become 50 interlaced ones, marked top field
    // first.
    const QString weave = QStringLiteral("tinterlace=interleave_top,fieldorder=tff");
    const std::pair<const char*, QStringList> cases[] = {
        {"pal.mpg",
         {QStringLiteral("-c:v"), QStringLiteral("mpeg2video"), QStringLiteral("-flags"), QStringLiteral("+ilme+ildct"),
          QStringLiteral("-top"), QStringLiteral("1"), QStringLiteral("-b:v"), QStringLiteral("8M")}},
        {"broadcast.ts",
         {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-flags"), QStringLiteral("+ilme+ildct"),
          QStringLiteral("-x264opts"), QStringLiteral("tff=1"), QStringLiteral("-crf"), QStringLiteral("16")}},
    };
    for (const auto& [name, encoding] : cases) {
        const QString source = path(QString::fromLatin1(name));
        // The pattern has to move, since two fields differ, and show combing, only where the
        // picture changed between them.
        ASSERT_TRUE(runFFmpeg(QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                          QStringLiteral("testsrc2=size=720x576:rate=50:duration=2"), QStringLiteral("-vf"),
                                          weave, QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")}
                              + encoding + QStringList{source}));
        // Shows that the source really is interlaced; otherwise a low share in the output would
        // prove nothing. The gap between 0.9 here and 0.1 below leaves room for single frames the
        // detector misjudges.
        ASSERT_GT(interlacedShare(source), 0.9) << name;
        const RunResult result = convert(QStringLiteral("MP4"), {source});
        ASSERT_EQ(result.exitCode, 0) << name << result.standardError.toStdString();
        EXPECT_LT(interlacedShare(result.outputLines().value(0)), 0.1) << name;
    }
}

} // namespace
