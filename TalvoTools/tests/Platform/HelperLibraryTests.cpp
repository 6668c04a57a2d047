#include "TalvoTools/tests/HelperTestSupport.h"

#include "TalvoKit/Platform/SpeechVoice.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The libraries of the helper's own that are loaded on first use, the ones
// each of them brings along, and the kit's QtPdf library.
const QStringList& deferredLibraries()
{
    static const QStringList names{
        QStringLiteral("libTalvoToolsTextRecognition.so"), QStringLiteral("libtesseract.so"), QStringLiteral("liblept.so"),
        QStringLiteral("libTalvoToolsSpeech.so"), QStringLiteral("libespeak-ng.so"), QStringLiteral("libpocketsphinx.so"),
        QStringLiteral("libsphinxbase.so"), QStringLiteral("libTalvoToolsPDF.so"), QStringLiteral("libqpdf.so"),
        QStringLiteral("libTalvoToolsRAW.so"), QStringLiteral("libraw.so"), QStringLiteral("libTalvoKitPDFRendering.so"),
        QStringLiteral("libQt6Pdf.so"),
    };
    return names;
}

// The run's environment with the dynamic loader naming every file it loads
// (on standard error).
QProcessEnvironment tracingLoads()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    return environment;
}

// Those of the names (a soname's start) that the trace shows loaded, by
// their name or by a path.
QStringList loadedOf(const QStringList& names, const TalvoTestSupport::RunResult& result)
{
    QStringList loaded;
    for (const QString& name : names) {
        const QRegularExpression file(QStringLiteral("file=(\\S*/)?") + QRegularExpression::escape(name));
        if (file.match(result.standardError).hasMatch())
            loaded.append(name);
    }
    return loaded;
}

// A picture with a word in black on white (PNG or JPEG by the extension),
// for the actions that read one.
QString makePicture(const QString& path)
{
    TalvoTestSupport::runFFmpeg({QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                 QStringLiteral("color=white:s=600x160"), QStringLiteral("-vf"),
                                 QStringLiteral("drawtext=fontfile=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf:"
                                                "text=HELLO:fontsize=64:fontcolor=black:x=40:y=50"),
                                 QStringLiteral("-frames:v"), QStringLiteral("1"), path});
    EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
    return path;
}

QString makeText(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Hello there.");
    return path;
}

QString englishVoice()
{
    const std::optional<SpeechVoice> voice = SpeechVoice::voiceForLanguage(QStringLiteral("en-us"));
    return voice ? voice->identifier() : QString();
}

QString imagePayload()
{
    return QString::fromLatin1(QByteArray("{\"Format\":7}").toBase64());
}

} // namespace

TEST(HelperLibraryTests, APictureConversionLoadsNoneOfTheDeferredLibraries)
{
    QTemporaryDir folder;
    for (const char* format : {"png", "jpg"}) {
        const QString source = makePicture(folder.filePath(QStringLiteral("picture.") + QString::fromLatin1(format)));
        const QString destination = folder.filePath(QStringLiteral("converted.png"));
        const TalvoTestSupport::RunResult result =
            runHelper({QStringLiteral("imageConversion"), source, destination, imagePayload()}, tracingLoads());
        ASSERT_EQ(result.exitCode, 0) << format << result.standardOutput.toStdString();
        EXPECT_TRUE(QFile::exists(destination)) << format;
        // The trace is there: libvips, which the conversion needs, is named.
        EXPECT_EQ(loadedOf({QStringLiteral("libvips.so")}, result), QStringList{QStringLiteral("libvips.so")}) << format;
        EXPECT_EQ(loadedOf(deferredLibraries(), result), QStringList()) << format;
    }
}

// The helper stands on the media kit alone: neither Qt Widgets nor the UI
// library is loaded, whatever it converts.
TEST(HelperLibraryTests, TheHelperLoadsNoWidgets)
{
    QTemporaryDir folder;
    const QString picture = makePicture(folder.filePath(QStringLiteral("picture.png")));
    const QStringList widgets{QStringLiteral("libQt6Widgets.so"), QStringLiteral("libHVCoreUI.so")};
    const QStringList actions[] = {
        {QStringLiteral("imageConversion"), picture, folder.filePath(QStringLiteral("converted.png")), imagePayload()},
        {QStringLiteral("createPDF"), QStringLiteral("72"), QStringLiteral("nil"), QString(), picture,
         folder.filePath(QStringLiteral("document.pdf"))},
    };
    for (const QStringList& words : actions) {
        const TalvoTestSupport::RunResult result = runHelper(words, tracingLoads());
        ASSERT_EQ(result.exitCode, 0) << words.first().toStdString() << result.standardOutput.toStdString();
        // The trace is there: the kit, which every action needs, is named.
        EXPECT_EQ(loadedOf({QStringLiteral("libTalvoKit.so")}, result), QStringList{QStringLiteral("libTalvoKit.so")});
        EXPECT_EQ(loadedOf(widgets, result), QStringList()) << words.first().toStdString();
    }
}

TEST(HelperLibraryTests, EachActionLoadsItsLibraryWhenItRuns)
{
    QTemporaryDir folder;
    const QString picture = makePicture(folder.filePath(QStringLiteral("picture.png")));
    const QString text = makeText(folder.filePath(QStringLiteral("text.txt")));
    const QString voice = englishVoice();
    ASSERT_FALSE(voice.isEmpty()) << "espeak-ng has no English voice";
    struct Case
    {
        QStringList words;
        QStringList libraries;
    };
    const Case cases[] = {
        {{QStringLiteral("imageOCR"), QStringLiteral("en-US"), picture, folder.filePath(QStringLiteral("text-out.txt"))},
         {QStringLiteral("libTalvoToolsTextRecognition.so"), QStringLiteral("libtesseract.so")}},
        {{QStringLiteral("createPDF"), QStringLiteral("72"), QStringLiteral("nil"), QString(), picture,
          folder.filePath(QStringLiteral("document.pdf"))},
         {QStringLiteral("libTalvoToolsPDF.so"), QStringLiteral("libqpdf.so")}},
        // The page of the document just made, drawn by the kit's QtPdf library.
        {{QStringLiteral("imageConversion"), folder.filePath(QStringLiteral("document.pdf")),
          folder.filePath(QStringLiteral("page.png")),
          QString::fromLatin1(QByteArray("{\"Format\":7,\"PDFPage\":0}").toBase64())},
         {QStringLiteral("libTalvoToolsPDF.so"), QStringLiteral("libqpdf.so"), QStringLiteral("libTalvoKitPDFRendering.so"),
          QStringLiteral("libQt6Pdf.so")}},
        {{QStringLiteral("textToSpeech"), voice, QStringLiteral("50"), folder.filePath(QStringLiteral("speech.wav")), text,
          QStringLiteral("4")},
         {QStringLiteral("libTalvoToolsSpeech.so"), QStringLiteral("libespeak-ng.so")}},
    };
    for (const Case& entry : cases) {
        const TalvoTestSupport::RunResult result = runHelper(entry.words, tracingLoads());
        EXPECT_EQ(result.exitCode, 0) << entry.words.first().toStdString() << result.standardOutput.toStdString();
        EXPECT_EQ(loadedOf(entry.libraries, result), entry.libraries) << entry.words.first().toStdString();
    }
}

// A helper without its libraries beside it (a copy of the program whose
// folder holds none of them) fails the actions that need one, naming it as
// the cause.
TEST(HelperLibraryTests, AnActionWhoseLibraryCannotBeLoadedFailsNamingIt)
{
    QTemporaryDir folder;
    const QDir root(folder.path());
    ASSERT_TRUE(root.mkdir(QStringLiteral("libexec")));
    // The copy finds the code base's libraries where the built one does.
    ASSERT_TRUE(QFile::link(QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../lib")).absolutePath(),
                            root.filePath(QStringLiteral("lib"))));
    const QString helper = root.filePath(QStringLiteral("libexec/TalvoTools"));
    ASSERT_TRUE(QFile::copy(helperPath(), helper));
    const QString picture = makePicture(root.filePath(QStringLiteral("picture.png")));

    struct Case
    {
        QStringList words;
        QString library;
    };
    const Case cases[] = {
        {{QStringLiteral("imageOCR"), QStringLiteral("en-US"), picture, root.filePath(QStringLiteral("text.txt"))},
         QStringLiteral("libTalvoToolsTextRecognition.so")},
        {{QStringLiteral("createPDF"), QStringLiteral("72"), QStringLiteral("nil"), QString(), picture,
          root.filePath(QStringLiteral("document.pdf"))},
         QStringLiteral("libTalvoToolsPDF.so")},
    };
    for (const Case& entry : cases) {
        const TalvoTestSupport::RunResult result = TalvoTestSupport::runProgram(helper, entry.words);
        EXPECT_EQ(result.exitCode, 1) << result.standardOutput.toStdString();
        EXPECT_FALSE(result.crashed);
        EXPECT_EQ(result.outputLines().filter(QStringLiteral("CE: ")).value(0),
                  QStringLiteral("CE: The library “") + entry.library + QStringLiteral("” that this action needs cannot be loaded."))
            << result.standardOutput.toStdString();
        EXPECT_TRUE(result.outputLines().contains(QStringLiteral("Cannot load the library ") + root.filePath(QStringLiteral("libexec/"))
                                                  + entry.library + QLatin1Char('.')))
            << result.standardOutput.toStdString();
        EXPECT_FALSE(QFile::exists(entry.words.last()));
    }
}

// Started by a path relative to its working folder, the helper still finds
// its libraries once it has moved into its temporary folder (which a PDF
// page's conversion does before it opens the document).
TEST(HelperLibraryTests, AHelperStartedByARelativePathFindsItsLibraries)
{
    QTemporaryDir folder;
    const QString picture = makePicture(folder.filePath(QStringLiteral("picture.png")));
    const QString document = folder.filePath(QStringLiteral("document.pdf"));
    ASSERT_EQ(runHelper({QStringLiteral("createPDF"), QStringLiteral("72"), QStringLiteral("nil"), QString(), picture, document})
                  .exitCode,
              0);
    const QString page = folder.filePath(QStringLiteral("page.png"));
    const QDir build(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
    const TalvoTestSupport::RunResult result = TalvoTestSupport::runProgram(
        QStringLiteral("./libexec/TalvoTools"),
        {QStringLiteral("imageConversion"), document, page,
         QString::fromLatin1(QByteArray("{\"Format\":7,\"PDFPage\":0}").toBase64())},
        {}, std::nullopt, build.absolutePath());
    EXPECT_EQ(result.exitCode, 0) << result.standardOutput.toStdString();
    EXPECT_TRUE(QFile::exists(page));
}
