/*
 * Exercises how picture conversions are held to the memory available, from the estimate of one
 * picture's need up to whole conversions run on a queue. The fixture swaps in its own queue and
 * its own readings of available and total memory, then runs conversions with a shell script
 * standing in for the helper. What the script leaves on disk or prints shows whether it ran, in
 * what order, and how its words reach the user. The later tests call the estimating functions
 * directly, with sizes and file headers and no queue. The fixture's hooks and the removal setting
 * are process-wide, so each has to be put back when its test ends.
 */
#include "TalvoKit/Arguments/Helper/PictureMemoryNeed.h"
#include "TalvoKit/Presets/ImagePresets.h"
#include "TalvoKit/Presets/PresetClass.h"
#include "TalvoKit/Presets/PresetConversionAdapter.h"
#include "TalvoKit/Arguments/Helper/TalvoToolsConversion.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"
#include "TalvoKit/tests/ConversionTestSupport.h"
#include "TalvoKit/tests/HelperStubSupport.h"
#include "TalvoKit/tests/OneColourPNG.h"

#include "Spawnery/Spawnery+Queue.h"

#include "HVCore/System/AvailableMemory.h"
#include "HVCore/tests/ScopedHook.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ConversionTestSupport;

namespace {

// Decimal, not 1024-based: the failure message below expects 9 of these to read as "9 GB".
constexpr qint64 gigabyte = 1'000'000'000;

// Picture conversions on a queue of their own, with the memory the test
// says is available.
class PictureMemoryBudgetTest : public ::testing::Test
{
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test works with paths in a
    // folder that was not created.
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    QString path(const QString& name) const { return m_folder.filePath(name); }

    // Recognises the source, builds a conversion of it with the preset and ties the two together.
    // It returns a value, so it cannot use the ASSERT macros, which need a void function; it
    // records the failure and returns null, and callers must check for that before dereferencing.
    std::shared_ptr<Conversion> conversion(const QString& source, Preset& preset, const QString& output)
    {
        const std::shared_ptr<MediaFile> file = recognise(source);
        EXPECT_TRUE(file);
        if (!file)
            return nullptr;
        auto made = awaitTask(Conversion::create(PresetConversionAdapter::make(preset), {file}, GroupCustomizations(),
                                                 QUrl::fromLocalFile(output), false),
                              60000);
        EXPECT_TRUE(made.value);
        if (!made.value)
            return nullptr;
        // The conversion already lists the file, and from here the file refers back to the
        // conversion. m_files remembers it so that TearDown() can undo this link.
        file->setConversion(*made.value);
        m_files.append(file);
        return *made.value;
    }

    void TearDown() override
    {
        for (const auto& file : m_files)
            file->setConversion(nullptr);
    }

    QTemporaryDir m_folder;
    QList<std::shared_ptr<MediaFile>> m_files;
    // The hook below reads this through the fixture at each call, so a test may change it after
    // its conversions are created, as long as it does so before starting them.
    qint64 m_available = 9 * gigabyte;
    // Declared before the hooks: members are destroyed in reverse order, so the hooks go before
    // the queue and the figure their lambdas use.
    std::shared_ptr<Spawnery::Queue> m_queue = std::make_shared<Spawnery::Queue>(4);
    ScopedHook<ConversionTaskQueue::Chooser> m_chooser{
        &ConversionTaskQueue::setChooser, [this](const Spawnery&, const ConversionTaskQueue::MediaFiles&) { return m_queue; }};
    ScopedHook<Spawnery::Queue::AvailableMemoryReader> m_reader{
        &Spawnery::Queue::setAvailableMemoryReader, [this]() -> std::optional<qint64> { return m_available; }};
    // A fixed total keeps the outcome independent of the machine running the tests, and 64 GB lies
    // well above what is said to be available.
    ScopedHook<Spawnery::Queue::AvailableMemoryReader> m_totalReader{
        &Spawnery::Queue::setTotalMemoryReader, []() -> std::optional<qint64> { return 64 * gigabyte; }};
};

} // namespace

// 20000 × 20000 pixels of one colour, a megabyte of PNG: its JPEG XL
// encoder would take past 14 GB, so the conversion fails at once in words
// that name the file, and no helper or encoder runs.
TEST_F(PictureMemoryBudgetTest, APictureAboveTheMemoryAvailableFailsAtOnceInWords)
{
    const QString source = path(QStringLiteral("wall.png"));
    ASSERT_TRUE(writeOneColourPNG(source, 20000, 20000, 200, 30, 40));
    // The file itself is tiny, so a need of many gigabytes can come from the picture's dimensions
    // but not from its size on disk.
    ASSERT_LT(QFileInfo(source).size(), 4'000'000);
    // The script leaves a ".ran" file beside itself when it is run; its absence at the end shows
    // that the refusal came first.
    const HelperStub helper(QByteArray("touch \"$0.ran\"\nexit 0\n"));
    const std::unique_ptr<Preset> preset = PresetClass::of<JPEGXLPreset>().make();
    const std::shared_ptr<Conversion> converting = conversion(source, *preset, path(QStringLiteral("wall.jxl")));
    ASSERT_TRUE(converting);
    const std::optional<qint64> need = converting->task().memoryNeed();
    ASSERT_TRUE(need);
    // A loose floor that still exceeds the 9 GB available, so the refusal does not depend on the
    // exact estimate.
    EXPECT_GT(*need, 12 * gigabyte);
    ASSERT_TRUE(start(*converting));
    ASSERT_TRUE(waitUntilFinished(*converting));
    ASSERT_TRUE(converting->error());
    ASSERT_TRUE(converting->userPresentableError());
    EXPECT_EQ(converting->userPresentableError()->message,
              QStringLiteral("“wall.png” needs about %1 of memory; 9 GB are free.").arg(AvailableMemory::sizeText(*need)));
    EXPECT_FALSE(QFile::exists(helper.helperPath() + QStringLiteral(".ran")));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("wall.jxl"))));
    // A refused conversion must not go on occupying a slot of the queue.
    EXPECT_EQ(m_queue->activeTaskCount(), 0);
}

// Two pictures whose needs do not fit together are converted one after
// the other, though the queue has slots for four.
TEST_F(PictureMemoryBudgetTest, PicturesTooLargeForTwoAtOnceAreConvertedOneAfterTheOther)
{
    // Logs its start and end around copying its second argument to its third. The pause makes an
    // overlap visible: two running together would log "start" twice in a row.
    const HelperStub helper(QByteArray("echo start >> \"$0.log\"\nsleep 0.3\ncp \"$2\" \"$3\"\n"
                                       "echo end >> \"$0.log\"\necho 'Progress: 100%'\n"));
    const std::unique_ptr<Preset> preset = PresetClass::of<PNGPreset>().make();
    QList<std::shared_ptr<Conversion>> conversions;
    for (const QString& name : {QStringLiteral("first"), QStringLiteral("second")}) {
        const QString source = path(name + QStringLiteral(".png"));
        ASSERT_TRUE(writeOneColourPNG(source, 4000, 3000, 10, 20, 30));
        conversions.append(conversion(source, *preset, path(name + QStringLiteral("-out.png"))));
        ASSERT_TRUE(conversions.last());
    }
    const qint64 need = *conversions.first()->task().memoryNeed();
    // Room for one but not for two: with a need of 2 GB, 3 GB would be available and both together
    // would take 4 GB. The pictures have equal dimensions, so the first one's need stands for
    // both.
    m_available = need * 3 / 2;
    // Both are started before either is awaited; waiting in this loop would put them one after the
    // other whatever the queue did.
    for (const auto& converting : conversions)
        ASSERT_TRUE(start(*converting));
    for (const auto& converting : conversions) {
        ASSERT_TRUE(waitUntilFinished(*converting));
        EXPECT_FALSE(converting->error()) << converting->error()->description().toStdString();
    }
    QFile log(helper.helperPath() + QStringLiteral(".log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), "start\nend\nstart\nend\n");
}

// A picture the helper made smaller than its source to stay within its
// limits is no plain success: the conversion says so in the helper's words,
// and the original the user wanted gone stays. Without such a line the
// conversion completes as ever.
TEST_F(PictureMemoryBudgetTest, APictureMadeSmallerSaysSoAndKeepsItsOriginal)
{
    TalvoKitSettings settings = TalvoKitSettings::kit();
    const RemoveAction previousAction = settings.removeOriginalFilesAction();
    settings.setRemoveOriginalFilesAction(RemoveAction::deleteFile());
    // Runs on every way out, including the early return of a failed ASSERT, so later tests do not
    // inherit the deleting action.
    const auto restore = qScopeGuard([&] { TalvoKitSettings::kit().setRemoveOriginalFilesAction(previousAction); });
    const QString sentence = QStringLiteral(
        "the picture of 20000 × 20000 pixels passes what one conversion holds in memory; it is made 10565 × 10565 pixels.");
    const QString heif = QStringLiteral("HEIC and AVIF are read up to 16384 pixels a side and made up to 25 megapixels; "
                                        "the picture of 10565 × 10565 pixels is made 5016 × 5016 pixels.");
    struct Case
    {
        const char* name;
        // What the script prints as the helper's output, in this order.
        QList<QByteArray> lines;
        // The sentence expected for the user, with its first letter made a capital; empty when the
        // conversion should count as a plain success.
        std::optional<QString> madeSmaller;
    };
    const QList<Case> cases{
        {"smaller", {TalvoToolsConversion::madeSmallerLine(sentence).toUtf8()}, QStringLiteral("The") + sentence.mid(3)},
        // Each sentence once, in the order said.
        {"twice",
         {TalvoToolsConversion::madeSmallerLine(sentence).toUtf8(), TalvoToolsConversion::madeSmallerLine(heif).toUtf8(),
          TalvoToolsConversion::madeSmallerLine(sentence).toUtf8()},
         QStringLiteral("The") + sentence.mid(3) + u' ' + heif},
        {"whole", {QByteArray("Warning: unknown marker 225.")}, std::nullopt},
    };
    const std::unique_ptr<Preset> preset = PresetClass::of<PNGPreset>().make();
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        QByteArray script = "cp \"$2\" \"$3\"\n";
        // Each line goes into single quotes in the shell script, so a case's lines must not
        // contain an apostrophe.
        for (const QByteArray& line : testCase.lines)
            script += "echo '" + line + "'\n";
        const HelperStub helper(script + "echo 'Progress: 100%'\n");
        const QString source = path(QString::fromLatin1(testCase.name) + QStringLiteral(".png"));
        ASSERT_TRUE(writeOneColourPNG(source, 300, 200, 10, 20, 30));
        const std::shared_ptr<Conversion> converting =
            conversion(source, *preset, path(QString::fromLatin1(testCase.name) + QStringLiteral("-out.png")));
        ASSERT_TRUE(converting);
        // Removal is asked for in all the cases, so an original that stays was kept because its
        // output was made smaller.
        converting->files().constFirst()->setRemoveOriginalAfterConversion(true);
        ASSERT_TRUE(start(*converting));
        ASSERT_TRUE(waitUntilFinished(*converting));
        ASSERT_FALSE(converting->error()) << converting->error()->description().toStdString();
        EXPECT_EQ(converting->madeSmaller(), testCase.madeSmaller);
        if (testCase.madeSmaller) {
            EXPECT_EQ(converting->progress().status, QStringLiteral("Completed. ") + *testCase.madeSmaller);
            EXPECT_TRUE(QFile::exists(source));
            // The original still holds its name, so the output has to keep one of its own.
            EXPECT_NE(converting->destinationURL().toLocalFile(), source);
            EXPECT_EQ(converting->keptOriginals(), QStringLiteral("The original “") + QString::fromLatin1(testCase.name)
                                                       + QStringLiteral(".png” was kept: its output was made smaller."));
        } else {
            EXPECT_EQ(converting->progress().status, QStringLiteral("Completed."));
            // The original went, and the output took its freed name.
            EXPECT_EQ(converting->destinationURL().toLocalFile(), source);
            EXPECT_FALSE(converting->keptOriginals());
        }
    }
}

// The size an encoder gets: the scaled picture within the helper's budget,
// and for HEIC and AVIF within their decoders' limits.
TEST(PictureMemoryNeed, TheEncoderGetsThePictureWithinTheHelpersLimits)
{
    using PictureMemoryNeed::Samples;
    struct Case
    {
        const char* label;
        Samples samples;
        Resolution scaled;
        BitmapImageFileType type;
        QSize encoded;
    };
    // The pixel budget here is about 111.6 million: 12000 × 9000 is 108 million and passes
    // unchanged, while 24000 × 18000 is 432 million and comes down to 12199 × 9149 in the same
    // proportions. For AVIF, 5792 × 4344 is about 25.2 million. At 30000 × 1000 the side limit is
    // the tighter one: 1000 × 16384 / 30000 gives 546.
    const QList<Case> cases{
        {"as decoded", {12000, 9000}, {12000, 9000}, BitmapImageFileType::jpegXL, {12000, 9000}},
        {"scaled down", {12000, 9000}, {3000, 2250}, BitmapImageFileType::jpegXL, {3000, 2250}},
        {"scaled up past the budget", {12000, 9000}, {24000, 18000}, BitmapImageFileType::jpeg, {12199, 9149}},
        {"HEIC and AVIF pixels", {12000, 9000}, {12000, 9000}, BitmapImageFileType::avif, {5792, 4344}},
        {"HEIC and AVIF side", {30000, 1000}, {30000, 1000}, BitmapImageFileType::heic, {16384, 546}},
        {"decoded smaller, then HEIC's pixels", {20000, 20000}, {10565, 10565}, BitmapImageFileType::heic, {5016, 5016}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        EXPECT_EQ(PictureMemoryNeed::encodedSize(testCase.samples, testCase.scaled, testCase.type), testCase.encoded);
    }
    // The budget counts sample bytes, not pixels: 10565 × 10565 × 3 and 6469 × 6469 × 4 × 2 both
    // come to about 335 million. More bands or deeper samples therefore mean a smaller decoded
    // picture.
    EXPECT_EQ(PictureMemoryNeed::decodedSize(Samples{20000, 20000, 3, 1}), QSize(10565, 10565));
    EXPECT_EQ(PictureMemoryNeed::decodedSize(Samples{20000, 20000, 4, 2}), QSize(6469, 6469));
}

// The needs the kit counts: the encoders' measured bytes a pixel, up to
// the sizes the helper decodes and writes at most.
TEST(PictureMemoryNeed, NeedsFollowTheEncoderAndThePicturesSize)
{
    using PictureMemoryNeed::Samples;
    const Samples phone{4000, 3000, 3, 1};
    const Samples large{6000, 4000, 3, 1};
    const Samples huge{20000, 20000, 3, 1};
    const qint64 phoneJXL = PictureMemoryNeed::bytes(phone, BitmapImageFileType::jpegXL);
    // About 1.8 GB for a 12-megapixel JPEG XL, under 0.4 GB for a JPEG.
    EXPECT_GT(phoneJXL, 1'500'000'000);
    // For 12 million pixels these bounds allow roughly 125 to 167 bytes a pixel; the JPEG bound
    // below allows about 33.
    EXPECT_LT(phoneJXL, 2'000'000'000);
    EXPECT_LT(PictureMemoryNeed::bytes(phone, BitmapImageFileType::jpeg), 400'000'000);
    // At 24 million pixels this picture is still within the decoding budget, so its need grows
    // with its size.
    EXPECT_GT(PictureMemoryNeed::bytes(large, BitmapImageFileType::jpegXL), phoneJXL);
    // Past the helper's budget a picture is decoded smaller: a larger one
    // needs no more.
    EXPECT_EQ(PictureMemoryNeed::bytes(huge, BitmapImageFileType::jpegXL),
              PictureMemoryNeed::bytes(Samples{40000, 40000, 3, 1}, BitmapImageFileType::jpegXL));
    // HEIC and AVIF are written at 24 megapixels at most.
    EXPECT_LT(PictureMemoryNeed::bytes(huge, BitmapImageFileType::avif), PictureMemoryNeed::bytes(huge, BitmapImageFileType::jpegXL));
    EXPECT_LT(PictureMemoryNeed::bytes(huge, BitmapImageFileType::avif), 4'000'000'000);
}

// The sides differ, so swapped width and height would show. The second file has a picture's
// extension but plain text inside, and must give an empty result, not samples guessed from the
// name.
TEST(PictureMemoryNeed, SamplesComeFromThePicturesHeader)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString wall = folder.filePath(QStringLiteral("wall.png"));
    ASSERT_TRUE(writeOneColourPNG(wall, 300, 200, 1, 2, 3));
    const std::optional<PictureMemoryNeed::Samples> samples = PictureMemoryNeed::samplesOfFile(wall);
    ASSERT_TRUE(samples);
    EXPECT_EQ(samples->width, 300);
    EXPECT_EQ(samples->height, 200);
    EXPECT_EQ(samples->bands, 3);
    const QString text = folder.filePath(QStringLiteral("note.png"));
    QFile note(text);
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write("not a picture");
    // QFile buffers its writes; closing puts the text on disk before the file is read by its path.
    note.close();
    EXPECT_FALSE(PictureMemoryNeed::samplesOfFile(text));
}
