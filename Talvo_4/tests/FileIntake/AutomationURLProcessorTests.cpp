/*
 * Sends automation URLs through the shared FileProcessor and checks what becomes of them: refused,
 * failed, or queued as files in a conversion group. automationURL() builds the URL, queued() hands
 * it over and waits for the group by name, failed() waits for the failure in the log, and
 * queuedFile() gives a request its own sender so that its file can be told apart. Parameter tests
 * keep automatic start off and inspect the waiting files, while the conversion tests turn it on
 * and probe the output. The queue outlives a single request, so tests compare group counts with an
 * earlier reading or use names that are not taken yet.
 */
#include "IntakeTestSupport.h"

#include "Talvo_4/FileIntake/AutomationURLProcessor.h"
#include "Talvo_4/tests/TalvoTestSupport.h"

#include "TalvoKit/Conversion/Conversion.h"
#include "TalvoKit/Media/AudioFile.h"
#include "TalvoKit/Media/VideoFile.h"
#include "TalvoKit/Values/Crop.h"
#include "TalvoKit/Values/TimeRange.h"

#include "HVCore/Foundation/URLExtensions.h"
#include "HVCore/tests/LogCapture.h"

#include <QDir>

using namespace IntakeTesting;

namespace {

// Stands between sender and preset in a group's name, as in "From sender1 → MP3".
const QString arrow = QStringLiteral(" \u2192 ");

class AutomationURLTest : public IntakeTest
{
protected:
    // The files these URLs name are read: the requests walk them
    // themselves, with a step of their own for each file.
    ScopedHook<FileProcessor::BatchHandler> m_walks{&FileProcessor::setBatchHandler, {}};

    void SetUp() override
    {
        IntakeTest::SetUp();
        // The trim tests depend on the length of 40 seconds: "10:" has to give 30 seconds and
        // "40:" has to leave nothing.
        m_wav = TalvoTestSupport::makeAudio(m_folder.filePath(QStringLiteral("in.wav")), 40);
    }

    // The automation URL of the query for the path.
    static QUrl automationURL(const QString& path, const QString& query)
    {
        return QUrl(QStringLiteral("talvo://") + path + QLatin1Char('?') + query);
    }

    // Hands the URL to the intake and waits for the group of that name.
    std::shared_ptr<ConversionGroup> queued(const QUrl& url, const QString& groupName, qsizetype files = 1)
    {
        FileProcessor::shared().processURLs({url});
        // Waits for at least the given number of files, because the group can exist before all of
        // them have been added. A group of that name left from earlier would satisfy the wait at
        // once, so the name has to be new or the count has to include the files already there.
        const bool arrived = QTest::qWaitFor(
            [&] {
                const std::shared_ptr<ConversionGroup> group = findGroup(groupName);
                return group && group->files().size() >= files;
            },
            30000);
        EXPECT_TRUE(arrived) << url.toString().toStdString();
        // A timeout is reported here but does not end the test, so callers must check the pointer
        // for null.
        return arrived ? findGroup(groupName) : nullptr;
    }

    // Hands the URL to the intake and waits until its failure is logged.
    void failed(const QUrl& url, LogCapture& log)
    {
        // Counting from the present number lets one LogCapture serve many calls: with 3 failures
        // logged before, the wait ends at the fourth. The capture must exist before the URL is
        // handed over, or the line could be missed.
        const qsizetype before = log.count(QStringLiteral(" failed: "));
        FileProcessor::shared().processURLs({url});
        EXPECT_TRUE(QTest::qWaitFor([&] { return log.count(QStringLiteral(" failed: ")) > before; }, 30000))
            << url.toString().toStdString();
    }

    // Converts the file with the preset and the parameters, from a sender
    // of its own, and gives the file that reached the sender's group.
    std::shared_ptr<MediaFile> queuedFile(const QString& path, const QString& preset, const QString& parameters)
    {
        // A sender used twice with the same preset would share one group, and the first file in it
        // would be that of the earlier request. The counter prevents this: the third call waits
        // for "From sender3" and finds its own file alone.
        const QString source = QStringLiteral("sender%1").arg(++m_senders);
        const auto group = queued(automationURL(path, QStringLiteral("action=convert&preset=") + preset
                                                          + QStringLiteral("&source=") + source + QLatin1Char('&')
                                                          + parameters),
                                  QStringLiteral("From ") + source + arrow + preset);
        // value(0) gives null for an empty list where an index would be out of range, so the
        // result is null whenever no file arrived.
        return group ? group->files().value(0) : nullptr;
    }

    QString m_wav;
    int m_senders = 0;
};

// Keeps a missing parameter apart from an empty one: the first gives no value, the second an empty
// string.
std::optional<QString> queryValue(const QUrl& url, const QString& name)
{
    const QMap<QString, QString> query = HV::URL::queryDictionary(url);
    if (!query.contains(name))
        return std::nullopt;
    return query.value(name);
}

} // namespace

// Refused requests: logged, nothing queued and no callback, even with one.
TEST_F(AutomationURLTest, RequestsWithoutActionOrExactPresetAreRefused)
{
    struct Case
    {
        const char* query;
        const char* log;
    };
    // Names are matched exactly: "Convert", "mp3" and "MP3" followed by a space (%20) are all
    // refused, not corrected. The action is looked at first, as the empty query, which lacks both,
    // is expected to log the missing action.
    const QList<Case> cases = {
        {"action=Convert&preset=MP3&callback=x://cb?id%3D7", "No or invalid action specified in "},
        {"preset=MP3&callback=x://cb", "No or invalid action specified in "},
        {"action=convert&callback=x://cb", "No or invalid preset is set "},
        {"action=convert&preset=mp3&callback=x://cb", "No or invalid preset is set "},
        {"action=stitch&preset=MP3%20&name=x&file1=in.wav&callback=x://cb", "No or invalid preset is set "},
        {"", "No or invalid action specified in "},
        {"action=convert&preset=MP3%zz", "No or invalid preset is set "},
    };
    // The queue is shared and may already hold groups, so the test checks that the number stays
    // the same, not that it is zero.
    const qsizetype groups = ConversionQueue::shared().groups().size();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.query);
        // A new capture for each case, so that the expected count is 1 every time although several
        // cases share a message.
        LogCapture log;
        FileProcessor::shared().processURLs({automationURL(m_wav, QString::fromUtf8(test.query))});
        EXPECT_TRUE(QTest::qWaitFor([&] { return log.count(QString::fromUtf8(test.log)) == 1; }, 5000));
    }
    // Leaves time for a late callback or group before their absence is checked.
    QTest::qWait(100);
    EXPECT_TRUE(m_opened.isEmpty());
    EXPECT_EQ(ConversionQueue::shared().groups().size(), groups);
    EXPECT_FALSE(AutomationURLConfirmationProcessor::shared().currentRequest().has_value());
}

// What the parameters do to the queued file; trims that would leave nothing
// fail the request through its callback.
TEST_F(AutomationURLTest, TrimCropAndRemovalParameters)
{
    // Files have to stay waiting in the queue, so that range, crop and removal flag can be read as
    // the parameters left them.
    setAutomaticStart(false);
    setAllowsWithoutAsking(true);
    const QString video = TalvoTestSupport::makeVideo(m_folder.filePath(QStringLiteral("clip.mp4")), 1);

    struct Case
    {
        const char* query;
        std::optional<TimeRange> range;
    };
    // The URL gives start and end, TimeRange takes start and duration: "10:30" becomes
    // TimeRange(10, 20) and "2.5:4" becomes TimeRange(2.5, 1.5). A missing start means 0, a
    // missing end means the end of the 40-second file. Text that is not two numbers around one
    // colon is ignored, and the file is queued untrimmed.
    const QList<Case> trims = {
        {"trim=:30", TimeRange(0, 30)},     {"trim=10:", TimeRange(10, 30)}, {"trim=10:30", TimeRange(10, 20)},
        {"trim=10", std::nullopt},          {"trim=1:2:3", std::nullopt},    {"trim=a:b", std::nullopt},
        {"trim=2.5:4", TimeRange(2.5, 1.5)},
    };
    for (const Case& test : trims) {
        SCOPED_TRACE(test.query);
        const std::shared_ptr<MediaFile> file = queuedFile(m_wav, QStringLiteral("MP3"), QString::fromUtf8(test.query));
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(qobject_cast<AudioFile*>(file.get())->timeRange(), test.range);
    }

    LogCapture log;
    // Unlike the malformed texts above, these can be read but leave nothing of the 40 seconds: the
    // end lies before the start (30:10), both are equal (10:10 and :0), or the start is at or past
    // the end of the file (40: and 50:60). They fail the request instead of being ignored.
    for (const char* trim : {"30:10", "10:10", "40:", "50:60", ":0"}) {
        SCOPED_TRACE(trim);
        // Emptied on each pass, so that a size of 1 can only mean the callback of this trim.
        m_opened.clear();
        const QString source = QStringLiteral("badtrim%1").arg(++m_senders);
        failed(automationURL(m_wav, QStringLiteral("action=convert&preset=MP3&callback=x://cb?id%3D7&source=") + source
                                        + QStringLiteral("&trim=") + QString::fromUtf8(trim)),
               log);
        // The sender is new on each pass, so a group of this name could only have come from the
        // failed request.
        EXPECT_EQ(findGroup(QStringLiteral("From ") + source + arrow + QStringLiteral("MP3")), nullptr);
        ASSERT_EQ(m_opened.size(), 1);
        EXPECT_EQ(m_opened[0].scheme(), QStringLiteral("x"));
        EXPECT_EQ(m_opened[0].host(), QStringLiteral("cb"));
        EXPECT_EQ(queryValue(m_opened[0], QStringLiteral("id")), QStringLiteral("7"));
        EXPECT_EQ(queryValue(m_opened[0], QStringLiteral("success")), QStringLiteral("false"));
    }

    struct CropCase
    {
        const char* crop;
        std::optional<Crop> result;
    };
    // A crop needs four numbers separated by semicolons. With three numbers, or with "x" between
    // them, the file is still queued but has no crop.
    const QList<CropCase> crops = {
        {"0;0;1920;800", Crop(0, 0, 1920, 800)}, {"0;0;1920", std::nullopt}, {"0x0x1920x800", std::nullopt}};
    for (const CropCase& test : crops) {
        SCOPED_TRACE(test.crop);
        const std::shared_ptr<MediaFile> file =
            queuedFile(video, QStringLiteral("MP4"), QStringLiteral("crop=") + QString::fromUtf8(test.crop));
        ASSERT_NE(qobject_cast<VideoFile*>(file.get()), nullptr);
        EXPECT_EQ(qobject_cast<VideoFile*>(file.get())->crop(), test.result);
    }

    // Only the exact text "true" turns removal on. "TRUE" and "1" count as not given, so the file
    // follows the kit's setting, which is read here and not assumed.
    const bool standard = TalvoKitSettings::kit().removeOriginalFiles();
    const QList<std::pair<const char*, bool>> removals = {{"true", true}, {"TRUE", standard}, {"1", standard}};
    for (const auto& [value, removes] : removals) {
        SCOPED_TRACE(value);
        const std::shared_ptr<MediaFile> file =
            queuedFile(m_wav, QStringLiteral("MP3"), QStringLiteral("remove_original=") + QString::fromUtf8(value));
        ASSERT_NE(file, nullptr);
        QTest::qWait(10); // the kit's default arrives on the file's next turn
        EXPECT_EQ(file->removeOriginalAfterConversion(), removes);
    }
    // Even files marked for removal keep their original here, as nothing has been converted.
    EXPECT_TRUE(QFileInfo::exists(m_wav));
}

// Unreadable files, folders, relative paths and destinations and presets of
// another kind fail the request: its callback, else the log; nothing queued.
TEST_F(AutomationURLTest, BadRequestsFailThroughTheirCallback)
{
    setAutomaticStart(false);
    setAllowsWithoutAsking(true);
    // Spans the whole test, since the exact counts further down are totals over all requests.
    LogCapture log;
    const QString missing = m_folder.filePath(QStringLiteral("missing.wav"));
    struct Case
    {
        QString path;
        QString query;
    };
    // The first callback already carries success=true, as %26 decodes to "&", and the answer must
    // still read success=false. The others cover a folder given to convert, a relative
    // destination, a video preset for a sound file, and stitch requests without a name, without
    // files and with one missing file. In that last case the two readable files must not be queued
    // either.
    const QList<Case> cases = {
        {missing, QStringLiteral("action=convert&preset=MP3&callback=x://cb?success%3Dtrue%26id%3D7")},
        {m_folder.path(), QStringLiteral("action=convert&preset=MP3&callback=x://cb?id%3D7")},
        {m_wav, QStringLiteral("action=convert&preset=MP3&destination=out&callback=x://cb?id%3D7")},
        {m_wav, QStringLiteral("action=convert&preset=MP4&callback=x://cb?id%3D7")},
        // A playlist would bring files the request does not name.
        {m_folder.filePath(QStringLiteral("list.m3u")), QStringLiteral("action=convert&preset=MP3&callback=x://cb?id%3D7")},
        {m_folder.path(), QStringLiteral("action=stitch&preset=MP3&file1=in.wav&callback=x://cb?id%3D7")},
        {m_folder.path(), QStringLiteral("action=stitch&preset=MP3&name=None&callback=x://cb?id%3D7")},
        {m_folder.path(), QStringLiteral("action=stitch&preset=MP3&name=Part&file1=in.wav&file2=missing.wav&file3=in.wav"
                                         "&callback=x://cb?id%3D7")},
    };
    const qsizetype groups = ConversionQueue::shared().groups().size();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.query.toStdString());
        m_opened.clear();
        failed(automationURL(test.path, test.query), log);
        // The failure line and the callback need not come together, so the callback gets a wait of
        // its own.
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_opened.size() == 1; }, 5000));
        EXPECT_EQ(queryValue(m_opened[0], QStringLiteral("id")), QStringLiteral("7"));
        EXPECT_EQ(queryValue(m_opened[0], QStringLiteral("success")), QStringLiteral("false"));
    }
    EXPECT_EQ(ConversionQueue::shared().groups().size(), groups);
    // Only the last stitch request names the file as plain "missing.wav"; the convert request
    // names it by its full path, which does not match this text.
    EXPECT_EQ(log.count(QStringLiteral("Failed to load file missing.wav: ")), 1);

    // Without a callback the failure is logged; a callback of a local file
    // or of this application is refused.
    m_opened.clear();
    // Without slashes after the scheme the URL has no host and its path, relative.wav, is
    // relative.
    failed(QUrl(QStringLiteral("talvo:relative.wav?action=convert&preset=MP3")), log);
    for (const char* callback : {"file:///tmp/run.sh", "talvo:///tmp/x.wav%3Faction%3Dconvert"}) {
        SCOPED_TRACE(callback);
        failed(automationURL(missing, QStringLiteral("action=convert&preset=MP3&callback=") + QString::fromUtf8(callback)),
               log);
    }
    // One refusal for each of the two callbacks; the request before them names none and so adds
    // nothing.
    EXPECT_EQ(log.count(QStringLiteral("Refusing to call callback URL ")), 2);
    QTest::qWait(50);
    EXPECT_TRUE(m_opened.isEmpty());
    EXPECT_EQ(ConversionQueue::shared().groups().size(), groups);
}

// A convert URL runs the preset on its trimmed file in the group named after
// the sender; a second one joins the group.
TEST_F(AutomationURLTest, ConvertURLsConvertIntoTheSendersGroup)
{
    setAutomaticStart(true);
    const QString groupName = QStringLiteral("From Gullwing") + arrow + QStringLiteral("MP3");
    // Checked first, because queued() would otherwise return at once with a group from elsewhere.
    // The URLs below name no source, so the sender is Gullwing.
    ASSERT_EQ(findGroup(groupName), nullptr);
    const auto group = queued(automationURL(m_wav, QStringLiteral("action=convert&preset=MP3&trim=10:30")), groupName);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->preset()->name(), QStringLiteral("MP3"));

    const QString second = TalvoTestSupport::makeAudio(m_folder.filePath(QStringLiteral("second.wav")), 3);
    // Compares the pointers, not just the names: the second file must have gone into the very
    // group the first one made. The count of 2 makes queued() wait for the new file, as the group
    // is already there.
    ASSERT_EQ(queued(automationURL(second, QStringLiteral("action=convert&preset=MP3")), groupName, 2), group);

    ASSERT_TRUE(QTest::qWaitFor([&] { return group->state().numberOfCompletedFiles == 2; }, 120000));
    // The first file is the trimmed one, since it was queued before the second was even made.
    const std::shared_ptr<Conversion> conversion = group->files()[0]->conversion();
    ASSERT_NE(conversion, nullptr);
    EXPECT_FALSE(conversion->error().has_value());
    const TalvoTestSupport::Probe output = TalvoTestSupport::probe(conversion->destinationURL().toLocalFile());
    EXPECT_EQ(output.formatName, QStringLiteral("mp3"));
    // The trim 10:30 leaves 20 of the 40 seconds. The tolerance is there because MP3 stores sound
    // in whole frames, so the length is seldom exact.
    EXPECT_NEAR(output.duration, 20, 0.2);
    EXPECT_TRUE(QFileInfo::exists(m_wav));
}

// Convert URLs from the same sender to the same preset share one group,
// whether the second comes after the first is queued or while its file is
// still being read.
TEST_F(AutomationURLTest, ConvertURLsOfOneSenderAndPresetShareOneGroup)
{
    setAutomaticStart(false);
    const QString a = TalvoTestSupport::makeVideo(m_folder.filePath(QStringLiteral("a.mp4")), 1);
    const QString b = TalvoTestSupport::makeVideo(m_folder.filePath(QStringLiteral("b.mp4")), 1);
    const QString groupName = QStringLiteral("From Gullwing") + arrow + QStringLiteral("MP4");
    const QString query = QStringLiteral("action=convert&preset=MP4");
    const struct
    {
        const char* name;
        bool together;
    } cases[] = {
        {"one after the other", false},
        {"together", true},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        if (testCase.together) {
            // Neither call is followed by a wait, so the second URL is handed over before the
            // event loop can bring in the first one's file.
            FileProcessor::shared().processURLs({automationURL(a, query)});
            FileProcessor::shared().processURLs({automationURL(b, query)});
        } else {
            ASSERT_NE(queued(automationURL(a, query), groupName), nullptr);
            FileProcessor::shared().processURLs({automationURL(b, query)});
        }
        // Adds up the files of every group with this name. If the two URLs made a group each, the
        // wait would still end at 2 files, and the check on the number of groups below would then
        // report the real cause instead of a timeout.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                qsizetype files = 0;
                for (const std::shared_ptr<ConversionGroup>& group : ConversionQueue::shared().groups()) {
                    if (group->name() == groupName)
                        files += group->files().size();
                }
                return files == 2;
            },
            30000));
        // Lets events that are still pending change the queue before its groups are collected.
        QCoreApplication::processEvents();
        QList<std::shared_ptr<ConversionGroup>> named;
        for (const std::shared_ptr<ConversionGroup>& group : ConversionQueue::shared().groups()) {
            if (group->name() == groupName)
                named.append(group);
        }
        ASSERT_EQ(named.size(), 1);
        QStringList names;
        for (const std::shared_ptr<MediaFile>& file : named.constFirst()->files())
            names.append(file->url().fileName());
        // Sorted because the order in which the two files arrive is not what this test is about.
        names.sort();
        EXPECT_EQ(names, (QStringList{QStringLiteral("a.mp4"), QStringLiteral("b.mp4")}));
        // The next case uses the same name and expects exactly 2 files, so the group has to be
        // emptied and gone from the queue first.
        named.constFirst()->removeAllFiles();
        ASSERT_TRUE(QTest::qWaitFor([&] { return findGroup(groupName) == nullptr; }, 30000));
    }
}

// A stitch URL joins its files, in their numbered order, into one output.
TEST_F(AutomationURLTest, StitchURLsJoinTheirFilesIntoOneOutput)
{
    setAutomaticStart(true);
    TalvoTestSupport::makeAudio(m_folder.filePath(QStringLiteral("a.wav")), 3);
    TalvoTestSupport::makeAudio(m_folder.filePath(QStringLiteral("b.wav")), 4);
    QDir(m_folder.path()).mkdir(QStringLiteral("out"));
    // For a stitch the URL's path is the folder and file1, file2 are names inside it. The group is
    // called by the name parameter alone, without the sender and preset that convert groups carry.
    const auto group = queued(automationURL(m_folder.path(), QStringLiteral("action=stitch&preset=MP3&name=Both&file1=a.wav"
                                                                            "&file2=b.wav&destination=")
                                                                 + m_folder.filePath(QStringLiteral("out"))),
                              QStringLiteral("Both"), 2);
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->customizations().isStitching);
    // Both inputs count as completed although they share one output, so the number to wait for is
    // 2.
    ASSERT_TRUE(QTest::qWaitFor([&] { return group->state().numberOfCompletedFiles == 2; }, 120000));
    const QStringList outputs = QDir(m_folder.filePath(QStringLiteral("out"))).entryList(QDir::Files);
    // The folder was made empty for this test, so a single entry shows that no file was written
    // for each input.
    ASSERT_EQ(outputs.size(), 1);
    const TalvoTestSupport::Probe output =
        TalvoTestSupport::probe(QDir(m_folder.filePath(QStringLiteral("out"))).filePath(outputs[0]));
    EXPECT_EQ(output.formatName, QStringLiteral("mp3"));
    // The inputs of 3 and 4 seconds add up to 7, which shows that both are in the output.
    EXPECT_NEAR(output.duration, 7, 0.2);

    // A gap in the numbers ends the list of files.
    setAutomaticStart(false);
    const auto first = queued(automationURL(m_folder.path(), QStringLiteral("action=stitch&preset=MP3&name=First"
                                                                            "&file1=a.wav&file3=b.wav")),
                              QStringLiteral("First"));
    ASSERT_NE(first, nullptr);
    // file2 is missing, so file3 is not looked at and a.wav stays alone.
    EXPECT_EQ(first->files().size(), 1);

    // A file named twice is joined twice.
    const auto twice = queued(automationURL(m_folder.path(), QStringLiteral("action=stitch&preset=MP3&name=Twice"
                                                                            "&file1=a.wav&file2=b.wav&file3=a.wav")),
                              QStringLiteral("Twice"), 3);
    ASSERT_NE(twice, nullptr);
    QStringList names;
    for (const std::shared_ptr<MediaFile>& file : twice->files())
        names.append(file->url().fileName());
    // Compared without sorting, since the order of the numbers is the order in which the files are
    // joined.
    EXPECT_EQ(names, (QStringList{"a.wav", "b.wav", "a.wav"}));
}
