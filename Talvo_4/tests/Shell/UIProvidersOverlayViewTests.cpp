/*
 * Checks the overlay that shows the questions of the shared request processors as sheets and
 * alerts and hands the user's answer back to the waiting coroutine. The tests share one course:
 * show an OverlayHost, send a request, poll until the dialog is there, press a button, and poll
 * until the answer is filled in. Processors and settings belong to the whole process, so a changed
 * setting is put back by a guard, and a question left open would still be pending for the next
 * test. The static text functions are also called directly, without a window. Two tests start real
 * groups to see that declining a question leaves neither a conversion nor an output file.
 */
#include "Talvo_4/Shell/UIProvidersOverlayView.h"

#include "Talvo_4/FileIntake/AutomationURLConfirmationProcessor.h"
#include "Talvo_4/FileIntake/AutomationURLConfirmationView.h"
#include "Talvo_4/Shared/HVPreferences+Talvo.h"
#include "Talvo_4/Shell/AllDoneActions.h"
#include "Talvo_4/Shell/EncodingSelectionView.h"
#include "Talvo_4/tests/QueueViews/QueueViewTestSupport.h"
#include "Talvo_4/tests/Shell/OverlayTestSupport.h"

#include "TalvoKit/Conversion/AudioTracksDisabledWarningProcesser.h"
#include "TalvoKit/Conversion/ConversionStateObserver.h"
#include "TalvoKit/Conversion/CorruptedTrackWarningProcessor.h"
#include "TalvoKit/Conversion/IncompatibleSetupConfirmationResponseProcessor.h"
#include "TalvoKit/Conversion/ProcessingErrorsResponseProcessor.h"
#include "TalvoKit/Media/VideoFile.h"
#include "TalvoKit/Recognition/EncodingManager.h"
#include "TalvoKit/Recognition/SubtitlesEncodingResponseProcessor.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"
#include "TalvoKit/tests/MediaFixtures.h"

#include "HVCoreUI/Windows/AlertMessage.h"
#include "HVCoreUI/tests/FakeNotificationServer.h"
#include "HVCoreUI/tests/ScopedSessionBus.h"

#include "HVCore/tests/FakeLoginService.h"
#include "HVCore/Text/FileNameDisplay.h"
#include "HVCore/Text/StringExtensions.h"
#include "HVCore/tests/LogCapture.h"
#include "HVCore/tests/ScopedEnvironment.h"
#include "HVCore/tests/ScopedHook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStringEncoder>
#include <QVBoxLayout>

using namespace OverlayTesting;
using namespace QueueViewTesting;

namespace {

// Runs the task and keeps its result.
template<typename T>
QCoro::Task<> into(QCoro::Task<T> task, std::optional<T>* result)
{
    *result = co_await task;
}

// Finds the sheet among the application's windows, as the tests have no pointer to it. Hidden
// sheets are passed over, so null means that none is on screen. The pointer is to be used only
// while the sheet is open; the next question needs a new call.
EncodingSelectionView* openSheet()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* sheet = qobject_cast<EncodingSelectionView*>(widget);
        if (sheet && sheet->isVisible())
            return sheet;
    }
    return nullptr;
}

// Sets the kit's default subtitles encoding for one scope. The old value is read in the
// initialiser list, before the body overwrites it.
class ScopedDefaultEncoding final
{
public:
    explicit ScopedDefaultEncoding(StringEncoding encoding)
        : m_previous(TalvoKitSettings::kit().defaultSubtitlesEncoding())
    {
        TalvoKitSettings::kit().setDefaultSubtitlesEncoding(encoding.rawValue);
    }
    // Runs also when a failed ASSERT leaves the test early, so the next test finds the former
    // default.
    ~ScopedDefaultEncoding() { TalvoKitSettings::kit().setDefaultSubtitlesEncoding(m_previous); }

private:
    // Kept as the raw number, the form in which the settings read and write it.
    quint64 m_previous;
};

// The same for a boolean setting of the shared SettingsManager.
class ScopedSetting final
{
public:
    // The previous value is fetched before the new one is written; the other way round the
    // destructor would restore the test's own value.
    ScopedSetting(const SettingsManager::TypedKey<bool>& key, bool value)
        : m_key(key), m_previous(SettingsManager::shared().value(key))
    {
        SettingsManager::shared().setValue(m_key, value);
    }
    ~ScopedSetting() { SettingsManager::shared().setValue(m_key, m_previous); }

private:
    // A copy and not a reference, because a caller may pass a temporary key that is gone long
    // before the destructor runs.
    SettingsManager::TypedKey<bool> m_key;
    bool m_previous;
};

using UIProvidersOverlayViewTest = QueueViewTest;

} // namespace

// Asks about the same file three times and leaves the sheet by Done, Cancel and Escape. Each way
// has to answer, or the coroutine that asked would wait for good.
TEST_F(UIProvidersOverlayViewTest, TheEncodingSheetPreviewsTheChosenEncodingAndAnswersOnEveryWayOut)
{
    // With UTF-8 as the default, the Cyrillic bytes written below cannot be read, so the user has
    // to be asked.
    const ScopedDefaultEncoding utf8(StringEncoding::utf8());
    // 120 lines, more than the 50 that the short preview holds, so that the toggle makes a
    // difference.
    QStringList lines;
    for (int index = 1; index <= 120; ++index)
        lines.append(QStringLiteral("%1 Привет, мир").arg(index));
    // Whether Qt knows this encoding by name depends on its build, so the encoder is checked
    // before it is used.
    QStringEncoder encoder("windows-1251");
    ASSERT_TRUE(encoder.isValid());
    const QByteArray cp1251 = encoder.encode(lines.join(QLatin1Char('\n')));
    ASSERT_FALSE(encoder.hasError());
    // replace changes the array in place, so it works on a copy; the version with plain line feeds
    // is needed for the comparison below.
    const QByteArray crlf = QByteArray(cp1251).replace("\n", "\r\n");
    const QString path = m_folder.filePath(QStringLiteral("x.srt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(crlf);
    // Closed here so that the bytes are on disk before the encoding manager reads the file.
    file.close();
    // Windows line ends preview as line feeds do.
    EXPECT_EQ(EncodingSelectionView::previewText(crlf, StringEncoding::windowsCP1251(), false),
              EncodingSelectionView::previewText(cp1251, StringEncoding::windowsCP1251(), false));
    // Bytes that the encoding cannot read give the warning sign as the whole preview, not a
    // garbled text.
    EXPECT_EQ(EncodingSelectionView::previewText(cp1251, StringEncoding::utf8(), false), QStringLiteral("⚠️"));

    OverlayHost host;
    ASSERT_TRUE(HV::Testing::showActivated(&host));
    enum class Exit { done, cancel, escape };
    for (const Exit exit : {Exit::done, Exit::cancel, Exit::escape}) {
        // Two levels: the outer optional is filled when the coroutine has ended, the inner one is
        // the answer and stays empty when the user declines. With a single optional, declining
        // would look like still waiting.
        std::optional<std::optional<StringEncoding>> answer;
        // The coroutine writes through the pointer to the answer, which therefore has to stay in
        // place until the wait below has seen it.
        QCoro::Task<> asking = into(EncodingManager::shared().encodingForFile(QUrl::fromLocalFile(path), std::nullopt),
                                    &answer);
        // An ASSERT, since the sheet is dereferenced right after it.
        ASSERT_TRUE(HV::Testing::waitUntil([] { return openSheet() != nullptr; }));
        EncodingSelectionView* sheet = openSheet();
        EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
        // Without a close button in the title bar, the exits tried here are the two buttons and
        // the Escape key.
        EXPECT_FALSE(sheet->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        EXPECT_EQ(sheet->headerLabel()->text(), QStringLiteral("Select encoding for 'x.srt'"));
        // The sheet opens on the kit's proposal.
        EXPECT_EQ(sheet->selectedEncoding(), sheet->request().payload().defaultEncoding);
        // The footer names the default encoding that could not read the file.
        EXPECT_TRUE(sheet->footerLabel()->text().contains(EncodingManager::localizedName(StringEncoding::utf8())))
            << sheet->footerLabel()->text().toStdString();
        // findText gives -1 for a name that is not in the list, and setting that index would clear
        // the choice.
        const int cp1251Index = sheet->encodingPicker()->findText(
            EncodingManager::localizedName(StringEncoding::windowsCP1251()));
        ASSERT_GE(cp1251Index, 0);
        sheet->encodingPicker()->setCurrentIndex(cp1251Index);
        // Choosing an encoding reads the text anew. The short preview stops at 50 of the 120
        // lines, the toggle brings all of them, and switching it off goes back to 50.
        EXPECT_EQ(HV::String::lines(sheet->parsedString()).size(), 50);
        EXPECT_TRUE(sheet->parsedString().startsWith(QStringLiteral("1 Привет, мир\n")));
        sheet->fullContentToggle()->setChecked(true);
        EXPECT_EQ(HV::String::lines(sheet->parsedString()).size(), 120);
        sheet->fullContentToggle()->setChecked(false);
        EXPECT_EQ(HV::String::lines(sheet->parsedString()).size(), 50);
        switch (exit) {
        case Exit::done:
            HV::Testing::saveScreenshot(sheet, QStringLiteral("EncodingSelectionView"));
            EXPECT_TRUE(HV::Testing::pressButton(sheet, QStringLiteral("Done")));
            break;
        case Exit::cancel:
            EXPECT_TRUE(HV::Testing::pressButton(sheet, QStringLiteral("Cancel")));
            break;
        case Exit::escape:
            // The key goes straight to the sheet, as no button stands for this way out.
            QTest::keyClick(sheet, Qt::Key_Escape);
            break;
        }
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return answer.has_value(); }));
        // Done gives the encoding that was picked, not the proposal the sheet opened on; Cancel
        // and Escape both give an empty inner optional.
        if (exit == Exit::done)
            EXPECT_EQ(*answer, std::optional<StringEncoding>(StringEncoding::windowsCP1251()));
        else
            EXPECT_EQ(*answer, std::nullopt);
        // The old sheet has to be gone before the next round, or openSheet could find it again and
        // the test would press its buttons.
        EXPECT_TRUE(HV::Testing::waitUntil([] { return openSheet() == nullptr; }));
    }
    // After three answers nothing may be left pending in the shared processor.
    EXPECT_FALSE(SubtitlesEncodingResponseProcessor::shared().currentRequest());
}

// A Latin-1 text that the default encoding (UTF-8) cannot read: the sheet
// opens on the Western encoding the kit proposes, not on the list's first
// entry, and previews the text in it; Done answers with it.
TEST_F(UIProvidersOverlayViewTest, TheEncodingSheetOpensOnTheProposedEncoding)
{
    const ScopedDefaultEncoding utf8(StringEncoding::utf8());
    const QString text = QStringLiteral("Grüße aus München\nStraße, Fuß, heiß\n");
    // In Latin-1 the "ü" of "Grüße" is the single byte FC, which never occurs in UTF-8, so the
    // default encoding is bound to fail on this file.
    QStringEncoder encoder("ISO-8859-1");
    const QByteArray latin1 = encoder.encode(text);
    const QString path = m_folder.filePath(QStringLiteral("gruss.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(latin1);
    file.close();
    // The proposal only has to be one of the encodings preferred for English; the test does not
    // fix which one.
    const QList<StringEncoding> western = EncodingManager::preferredEncodings(QLocale(QLocale::English));

    OverlayHost host;
    ASSERT_TRUE(HV::Testing::showActivated(&host));
    std::optional<std::optional<StringEncoding>> answer;
    QCoro::Task<> asking = into(EncodingManager::shared().encodingForFile(QUrl::fromLocalFile(path), std::nullopt),
                                &answer);
    ASSERT_TRUE(HV::Testing::waitUntil([] { return openSheet() != nullptr; }));
    EncodingSelectionView* sheet = openSheet();
    // Refers into the open sheet, so it must not be used after a button has closed it.
    const EncodingManager::SelectionRequest& request = sheet->request().payload();
    // The list, sorted by name, does not start with the proposal.
    ASSERT_NE(request.availableEncodings.constFirst().encoding, request.defaultEncoding);
    EXPECT_TRUE(western.contains(request.defaultEncoding)) << EncodingManager::localizedName(request.defaultEncoding).toStdString();
    EXPECT_EQ(sheet->selectedEncoding(), request.defaultEncoding);
    EXPECT_EQ(sheet->encodingPicker()->currentText(), EncodingManager::localizedName(request.defaultEncoding));
    // The final line feed is left out of the comparison, so the preview may end with or without
    // it.
    EXPECT_TRUE(sheet->parsedString().startsWith(text.chopped(1))) << sheet->parsedString().toStdString();
    // The text field has to show the same text that the sheet reports as parsed.
    EXPECT_EQ(sheet->preview()->toPlainText(), sheet->parsedString());
    HV::Testing::saveScreenshot(sheet, QStringLiteral("EncodingSelectionView-Proposal"));
    // Copied before Done is pressed, because the request it comes from belongs to the sheet.
    const StringEncoding proposed = request.defaultEncoding;
    EXPECT_TRUE(HV::Testing::pressButton(sheet, QStringLiteral("Done")));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, std::optional<StringEncoding>(proposed));
}

// Sends two questions before either is answered. They have to appear one after the other, and each
// answer has to reach the coroutine that asked.
TEST_F(UIProvidersOverlayViewTest, CorruptedTrackQuestionsShowOneAfterTheOther)
{
    const std::shared_ptr<MediaFile> source = clip(QStringLiteral("clip.mov"));
    ASSERT_TRUE(source);
    const auto files = copies(*source, 1);
    const std::shared_ptr<ConversionGroup> clips = group(QStringLiteral("Clips"), files, false);
    // The title takes the file's name from this conversion. The requests get a plain pointer, so
    // the local shared pointer keeps the conversion alive until both questions are answered.
    const std::shared_ptr<Conversion> conversion = attachWaitingConversion(*clips, files.constFirst());
    ASSERT_TRUE(conversion);
    OverlayHost host;
    ASSERT_TRUE(HV::Testing::showActivated(&host));
    CorruptedTrackWarningProcessor& processor = CorruptedTrackWarningProcessor::shared();
    std::optional<bool> first;
    std::optional<bool> second;
    QCoro::Task<> asking = into(processor.requestUserInput({conversion.get(), CorruptedTrackType::audio(),
                                                            QStringLiteral("English")}),
                                &first);
    // Sent while the first question is still open; it has to wait its turn.
    QCoro::Task<> askingAgain = into(processor.requestUserInput({conversion.get(), CorruptedTrackType::subtitle(),
                                                                 QStringLiteral("German")}),
                                     &second);
    // Both questions are about the same file and share this title, so only the informative text
    // tells them apart. The name goes through isolatedFileName so that it is written as in the
    // alert.
    const QString title = QStringLiteral("Talvo has detected corrupted track while converting %1. Do you want "
                                         "to disable the track and retry?")
                              .arg(HV::isolatedFileName(QStringLiteral("clip.mov")));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return openAlert(title) != nullptr; }));
    QMessageBox* alert = openAlert(title);
    EXPECT_EQ(alert->informativeText(), QStringLiteral("The corrupted track: Audio - English"));
    HV::Testing::saveScreenshot(alert, QStringLiteral("Alert-CorruptedTrack"));
    EXPECT_TRUE(HV::Testing::pressButton(alert, QStringLiteral("Continue")));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return first.has_value(); }));
    // Continue means yes: disable the track and retry.
    EXPECT_TRUE(*first);
    // Waiting for the title alone could catch the first alert while it closes, so the second
    // track's text is part of the condition.
    ASSERT_TRUE(HV::Testing::waitUntil([&] {
        QMessageBox* next = openAlert(title);
        return next && next->informativeText() == QStringLiteral("The corrupted track: Subtitles - German");
    }));
    EXPECT_TRUE(HV::Testing::pressButton(openAlert(title), QStringLiteral("Cancel")));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return second.has_value(); }));
    EXPECT_FALSE(*second);

    // A question whose conversion is gone names no file.
    const CorruptedTrackWarningPayload orphan(nullptr, CorruptedTrackType::audio(), QString());
    EXPECT_EQ(UIProvidersOverlayView::corruptedTrackTitle(orphan),
              QStringLiteral("Talvo has detected corrupted track while converting . Do you want to disable the track "
                             "and retry?"));
    // With neither a group nor a file there is no preset name, and its place in the sentence stays
    // empty, hence the two spaces.
    EXPECT_EQ(UIProvidersOverlayView::audioTracksDisabledMessage({nullptr, nullptr}),
              QStringLiteral("Preset  does not support multiple audio tracks. You can select a different audio track "
                             "using the Audio button on the file."));
}

// First the texts, from the static functions alone, then two alerts that have nothing to decide:
// OK only lets the waiting task end.
TEST_F(UIProvidersOverlayViewTest, ProcessingErrorsAndDisabledAudioTracksAreAlertsAnsweredByOK)
{
    using Error = MediaFile::ProcessingError;
    const auto error = [&](const char* name) {
        return Error(MediaFile::ProcessingErrorType::fileTypeMismatch, QUrl::fromLocalFile(m_folder.filePath(name)));
    };
    const QList<Error> one = {error("e1.mov")};
    const QList<Error> three = {error("e1.mov"), error("e2.mov"), error("e3.mov")};
    // A single error needs no list: its own description is the title and the subtitle stays empty.
    EXPECT_EQ(UIProvidersOverlayView::processingErrorTitle(one), one.constFirst().displayedDescription());
    EXPECT_EQ(UIProvidersOverlayView::processingErrorSubtitle(one), QString());
    EXPECT_EQ(UIProvidersOverlayView::processingErrorTitle(three),
              QStringLiteral("Multiple errors occurred while processing files."));
    // Several errors share a general title, and each gets a line with a bullet in the order given.
    EXPECT_EQ(UIProvidersOverlayView::processingErrorSubtitle(three),
              QStringLiteral("• %1\n• %2\n• %3")
                  .arg(three.at(0).displayedDescription(), three.at(1).displayedDescription(),
                       three.at(2).displayedDescription()));
    // What else failed in the same drop is told after the files' errors.
    const QStringList chapters{QStringLiteral("Cannot find associated file for 'Show.edl'.")};
    // One file error and one other message make two, so the general title is used although only
    // one file failed.
    EXPECT_EQ(UIProvidersOverlayView::processingErrorTitle(one, chapters),
              QStringLiteral("Multiple errors occurred while processing files."));
    EXPECT_EQ(UIProvidersOverlayView::processingErrorSubtitle(one, chapters),
              QStringLiteral("• %1\n• %2").arg(one.at(0).displayedDescription(), chapters.at(0)));

    OverlayHost host;
    ASSERT_TRUE(HV::Testing::showActivated(&host));
    // These requests give no value back, so the filled optional only says that the task has ended.
    std::optional<std::monostate> shown;
    // The lambda captures nothing. The task and the pointer are parameters, which live in the
    // coroutine's own frame while it is suspended; captures would live in the lambda object.
    auto showing = [](QCoro::Task<> task, std::optional<std::monostate>* done) -> QCoro::Task<> {
        co_await task;
        *done = std::monostate{};
    };
    QCoro::Task<> asking = showing(ProcessingErrorsResponseProcessor::shared().requestUserInput({three}), &shown);
    ASSERT_TRUE(HV::Testing::waitUntil(
        [] { return openAlert(QStringLiteral("Multiple errors occurred while processing files.")) != nullptr; }));
    QMessageBox* alert = openAlert(QStringLiteral("Multiple errors occurred while processing files."));
    // The alert has to carry the same list that the static function makes for these errors.
    EXPECT_EQ(alert->informativeText(), UIProvidersOverlayView::processingErrorSubtitle(three));
    HV::Testing::saveScreenshot(alert, QStringLiteral("Alert-ProcessingErrors"));
    EXPECT_TRUE(HV::Testing::pressButton(alert, QStringLiteral("OK")));
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return shown.has_value(); }));

    const std::shared_ptr<MediaFile> source = clip(QStringLiteral("clip.mov"));
    ASSERT_TRUE(source);
    const auto files = copies(*source, 1);
    const std::shared_ptr<ConversionGroup> clips = group(QStringLiteral("Clips"), files, false);
    std::optional<std::monostate> acknowledged;
    // The request is given plain pointers, so the group and the file list above have to outlive
    // the question.
    QCoro::Task<> warning = showing(
        AudioTracksDisabledWarningProcesser::shared().requestUserInput({clips.get(), files.constFirst().get()}),
        &acknowledged);
    const QString title = QStringLiteral("Talvo automatically disabled some audio tracks for %1.")
                              .arg(HV::isolatedFileName(QStringLiteral("clip.mov")));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return openAlert(title) != nullptr; }));
    // Only the start is compared: it shows that the preset's name was taken from the group.
    EXPECT_TRUE(openAlert(title)->informativeText().startsWith(QStringLiteral("Preset ") + clips->preset()->name()));
    HV::Testing::saveScreenshot(openAlert(title), QStringLiteral("Alert-AudioTracksDisabled"));
    EXPECT_TRUE(HV::Testing::pressButton(openAlert(title), QStringLiteral("OK")));
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return acknowledged.has_value(); }));
}

// 200 files that cannot be read give one alert no taller than the screen:
// it names the first files and says how many more; its details list all.
TEST_F(UIProvidersOverlayViewTest, TwoHundredProcessingErrorsGiveAnAlertThatFitsTheScreen)
{
    using Error = MediaFile::ProcessingError;
    QList<Error> errors;
    for (int index = 1; index <= 200; ++index)
        errors.append(Error(MediaFile::ProcessingErrorType::fileTypeMismatch,
                            QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("broken-%1.mov").arg(index)))));
    OverlayHost host;
    ASSERT_TRUE(HV::Testing::showActivated(&host));
    bool answered = false;
    auto showing = [](QCoro::Task<> task, bool* done) -> QCoro::Task<> {
        co_await task;
        *done = true;
    };
    QCoro::Task<> asking = showing(ProcessingErrorsResponseProcessor::shared().requestUserInput({errors}), &answered);
    const QString title = QStringLiteral("Multiple errors occurred while processing files.");
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return openAlert(title) != nullptr; }));
    QMessageBox* alert = openAlert(title);
    const QStringList lines = alert->informativeText().split(QLatin1Char('\n'));
    // The limit counts all lines of the text, including the last one that tells how many are left
    // out.
    ASSERT_EQ(lines.size(), HV::alertMessageLines);
    EXPECT_EQ(lines.first(), QStringLiteral("• ") + errors.first().displayedDescription());
    // One line of the limit goes to this sentence, so the limit less one errors are named. If the
    // limit were 10, 9 would be named and "...and 191 more." would follow.
    EXPECT_EQ(lines.last(), QStringLiteral("...and %1 more.").arg(200 - HV::alertMessageLines + 1));
    // The details are not cut: they hold the full list with all 200 errors.
    EXPECT_EQ(alert->detailedText(), UIProvidersOverlayView::processingErrorSubtitle(errors));
    // Lets the pending layout and resize events run, so that the height measured next is the one
    // on screen.
    QCoreApplication::processEvents();
    const QRect screen = alert->screen()->availableGeometry();
    // The frame includes the title bar, and the available geometry leaves out panels and docks, so
    // the whole window is compared with the room there is.
    EXPECT_LE(alert->frameGeometry().height(), screen.height());
    HV::Testing::saveScreenshot(alert, QStringLiteral("Alert-TwoHundredProcessingErrors"));
    EXPECT_TRUE(HV::Testing::pressButton(alert, QStringLiteral("OK")));
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return answered; }));
}

// The box alone changes nothing: its state is stored only when the question is confirmed. The test
// then goes on to a suppressed question and to one that cannot be suppressed.
TEST_F(UIProvidersOverlayViewTest, TheSuppressionBoxStopsTheQuestionOnlyWhenTheUserConfirms)
{
    // The last part of the key is the question's suppression identifier, and the two have to match
    // for the checks below to look at the right setting.
    const SettingsManager::TypedKey<bool> key(QStringLiteral("HVConversionWarning.Suppression.incompatible-subtitles"),
                                              false);
    // Starts with the warning not suppressed, whatever an earlier run stored, and puts the old
    // value back at the end.
    const ScopedSetting clean(key, false);
    OverlayHost host;
    ASSERT_TRUE(HV::Testing::showActivated(&host));
    IncompatibleSetupConfirmationResponseProcessor& processor = IncompatibleSetupConfirmationResponseProcessor::shared();
    const IncompatibleSetupConfirmationRequest question{QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("a.mkv"))),
                                                        QStringLiteral("Subtitles cannot be kept."),
                                                        QStringLiteral("They are left out."),
                                                        QStringLiteral("incompatible-subtitles"), {}};
    struct Case
    {
        const char* button;
        bool expected;
        bool stored;
    };
    // Cancel has to come first. After OK with the box checked the setting is stored, and no
    // further alert would appear for this question.
    for (const Case& entry : {Case{"Cancel", false, false}, Case{"OK", true, true}}) {
        std::optional<bool> answer;
        QCoro::Task<> asking = into(processor.requestUserInput(question), &answer);
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return openAlert(question.message) != nullptr; })) << entry.button;
        QMessageBox* alert = openAlert(question.message);
        // This question blocks the whole application, unlike the encoding sheet, which blocks only
        // its window.
        EXPECT_EQ(alert->windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(alert->informativeText(), question.additionalInformation);
        ASSERT_TRUE(alert->checkBox());
        // Checked in both rounds, so that the button is the only difference between them.
        alert->checkBox()->setChecked(true);
        if (entry.stored)
            HV::Testing::saveScreenshot(alert, QStringLiteral("Alert-IncompatibleSetup"));
        EXPECT_TRUE(HV::Testing::pressButton(alert, QString::fromUtf8(entry.button)));
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return answer.has_value(); }));
        EXPECT_EQ(*answer, entry.expected) << entry.button;
        // After Cancel the setting is still false although the box was checked; after OK it is
        // true.
        EXPECT_EQ(SettingsManager::shared().value(key), entry.stored) << entry.button;
    }
    // Suppressed: answered yes at once, with a log line and no alert.
    LogCapture log;
    std::optional<bool> answer;
    // No button is pressed here: the answer has to come from the stored setting.
    QCoro::Task<> asking = into(processor.requestUserInput(question), &answer);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return answer.has_value(); }));
    EXPECT_TRUE(*answer);
    EXPECT_EQ(openAlert(question.message), nullptr);
    EXPECT_TRUE(log.text().contains(QStringLiteral("Suppressing a conversion warning: "))) << log.text().toStdString();

    // A question without an identifier offers no box.
    IncompatibleSetupConfirmationRequest plain = question;
    // The setting stored by the OK round is still true, but without an identifier it does not
    // apply, so the alert shows again.
    plain.suppressionIdentifier.reset();
    std::optional<bool> plainAnswer;
    QCoro::Task<> plainAsking = into(processor.requestUserInput(plain), &plainAnswer);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return openAlert(question.message) != nullptr; }));
    EXPECT_FALSE(openAlert(question.message)->checkBox());
    EXPECT_TRUE(HV::Testing::pressButton(openAlert(question.message), QStringLiteral("OK")));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return plainAnswer.has_value(); }));
}

// A question sent before there is a window stays pending until one is shown, and when that window
// goes away with the alert open, the question is answered with no.
TEST_F(UIProvidersOverlayViewTest, QuestionsWaitForTheWindowAndClosingItAnswersThem)
{
    CorruptedTrackWarningProcessor& processor = CorruptedTrackWarningProcessor::shared();
    std::optional<bool> answer;
    // No conversion is needed for this question, so it goes out without one.
    QCoro::Task<> asking =
        into(processor.requestUserInput({nullptr, CorruptedTrackType::audio(), QStringLiteral("English")}), &answer);
    QTest::qWait(50);
    ASSERT_TRUE(processor.currentRequest());
    // Created with new because the test destroys it halfway, while its alert is open.
    auto* host = new OverlayHost();
    // The host exists now but is not shown; this pause gives a premature alert the chance to
    // appear.
    QTest::qWait(50);
    EXPECT_EQ(openAlert(), nullptr) << "nothing shows before the window";
    ASSERT_TRUE(HV::Testing::showActivated(host));
    ASSERT_TRUE(HV::Testing::waitUntil([] { return openAlert() != nullptr; }));
    // Takes the window away under the open alert; nobody presses a button.
    delete host;
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return answer.has_value(); }));
    EXPECT_FALSE(*answer);
    // A request still pending here would show up in the next test's window.
    EXPECT_FALSE(processor.currentRequest());
}

// Running and finished are announced by name, and the other states listed give nothing. The second
// half sends one notice through the observer and looks for it on the overlay's announcer and in
// the log.
TEST_F(UIProvidersOverlayViewTest, StateNoticesBecomeTheAnnouncersNameAndCancelledOnesSayNothing)
{
    const std::shared_ptr<MediaFile> source = clip(QStringLiteral("clip.mp4"));
    ASSERT_TRUE(source);
    const auto files = copies(*source, 2);
    const std::shared_ptr<ConversionGroup> clips = group(QStringLiteral("Clips"), files, false);
    const std::shared_ptr<Conversion> conversion = attachWaitingConversion(*clips, files.constFirst());
    ASSERT_TRUE(conversion);
    struct Case
    {
        Conversion::State state;
        // An empty optional means that nothing is announced for the state.
        std::optional<QString> expected;
    };
    const QList<Case> cases = {
        {Conversion::State::running, QStringLiteral("Conversion of clip.mp4 has started.")},
        {Conversion::State::finished, QStringLiteral("Conversion of clip.mp4 has finished.")},
        {Conversion::State::waitingToStart, std::nullopt},
        {Conversion::State::paused, std::nullopt},
        {Conversion::State::updatingMetadata, std::nullopt},
    };
    for (const Case& entry : cases)
        EXPECT_EQ(AllDoneActions::announcement({conversion.get(), entry.state}), entry.expected) << int(entry.state);
    // Without a conversion there is no file to name, so even a state that is otherwise announced
    // gives nothing.
    EXPECT_EQ(AllDoneActions::announcement({nullptr, Conversion::State::running}), std::nullopt);

    OverlayHost host;
    ASSERT_TRUE(HV::Testing::showActivated(&host));
    LogCapture log;
    std::optional<std::monostate> noticed;
    auto noticing = [](QCoro::Task<> task, std::optional<std::monostate>* done) -> QCoro::Task<> {
        co_await task;
        *done = std::monostate{};
    };
    // A notice asks nothing, so the task has to end by itself without a button being pressed.
    QCoro::Task<> notice = noticing(
        ConversionStateObserver::shared().requestUserInput({conversion.get(), Conversion::State::running}), &noticed);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return noticed.has_value(); }));
    // The notice is carried by the accessible name of a widget, from which assistive programs can
    // read it.
    EXPECT_EQ(host.overlay->stateAnnouncer()->accessibleName(), QStringLiteral("Conversion of clip.mp4 has started."));
    EXPECT_TRUE(log.text().contains(QStringLiteral("Conversion of clip.mp4 has started.")));
}

namespace {

// Sets the flag however the task ends. The exception is dropped on purpose: without the catch a
// start that throws would skip the last line, and the wait for the flag would run into its time
// limit. The flag therefore says that the start has ended, not that it succeeded.
QCoro::Task<> flagging(QCoro::Task<> task, bool* done)
{
    try {
        co_await task;
    } catch (...) {
    }
    *done = true;
}

} // namespace

// Starts the same group twice, first declining and then accepting, so the second round also shows
// that the first left the group fit to start.
TEST_F(UIProvidersOverlayViewTest, DecliningASetupQuestionLeavesNoConversionAndNoReservedFileAndALaterStartAsksAgain)
{
    // With a stored suppression the question would be answered yes at once and no alert would
    // come. The key is a temporary, which the guard copies.
    const ScopedSetting clean(
        SettingsManager::TypedKey<bool>(QStringLiteral("HVConversionWarning.Suppression.incompatible-subtitles"), false),
        false);
    OverlayHost host;
    ASSERT_TRUE(HV::Testing::showActivated(&host));
    const std::shared_ptr<MediaFile> source = recognise(MediaFixtures::path(QStringLiteral("dvdsub.mkv")));
    ASSERT_TRUE(source);
    const auto files = copies(*source, 1);
    const std::shared_ptr<ConversionGroup> subtitles = group(QStringLiteral("Subtitles"), files);
    for (const char* button : {"Cancel", "OK"}) {
        bool started = false;
        QCoro::Task<> starting = flagging(subtitles->start(), &started);
        ASSERT_TRUE(HV::Testing::waitUntil([] { return openAlert() != nullptr; }, 20000)) << button;
        QMessageBox* alert = openAlert();
        // The box is offered but left unchecked, so neither round stores a suppression.
        EXPECT_TRUE(alert->checkBox()) << "the subtitles question may be suppressed";
        EXPECT_TRUE(HV::Testing::pressButton(alert, QString::fromUtf8(button)));
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return started; }, 20000));
        if (QByteArray(button) == "Cancel") {
            // Looked at after the start has ended: a declined file has no conversion, and no
            // claimed output name is left in the folder.
            EXPECT_FALSE(files.constFirst()->conversion());
            EXPECT_TRUE(outputs().isEmpty()) << outputs().join(QLatin1Char(' ')).toStdString();
        }
    }
    // The accepted start ends before its conversion does, so the end is waited for here. The
    // conversion is fetched on each poll and checked for null.
    ASSERT_TRUE(HV::Testing::waitUntil(
        [&] {
            const auto conversion = files.constFirst()->conversion();
            return conversion && conversion->state() == Conversion::State::finished;
        },
        60000));
    EXPECT_FALSE(files.constFirst()->conversion()->error());
    // Exactly one output for the two starts: the declined one has left nothing beside it.
    EXPECT_EQ(outputs().size(), 1);
}

// The same course for a group whose files share one conversion: declining must leave neither file
// with a conversion and no file in the output folder.
TEST_F(UIProvidersOverlayViewTest, DecliningTheCopyAndCropQuestionOfAStitchingGroupLeavesNoReservedFile)
{
    // A preset that copies the video stream: a cropped file asks first.
    auto preset = std::make_shared<TestPreset>();
    preset->setup = ConversionPreset::VideoSetup{};
    preset->setup->copiesVideoStream = true;
    preset->setup->containerName = QStringLiteral("mp4");
    // The hook gives the same test preset for whichever preset is asked for, so the group gets the
    // stream copy set up above.
    const ScopedHook<PresetConversionAdapter::Factory> factory(&PresetConversionAdapter::setFactory,
                                                               [preset](Preset&) { return preset; });
    OverlayHost host;
    ASSERT_TRUE(HV::Testing::showActivated(&host));
    const std::shared_ptr<MediaFile> firstClip = clip(QStringLiteral("first.mp4"), 1);
    const std::shared_ptr<MediaFile> secondClip = clip(QStringLiteral("second.mp4"), 1);
    ASSERT_TRUE(firstClip && secondClip);
    const std::shared_ptr<MediaFile> first = copies(*firstClip, 1).constFirst();
    const std::shared_ptr<MediaFile> second = copies(*secondClip, 1).constFirst();
    // The crop belongs to VideoFile, so the file is cast first; the cast gives null for another
    // kind of file.
    auto video = std::dynamic_pointer_cast<VideoFile>(first);
    ASSERT_TRUE(video);
    // Only the first of the two files is cropped, and that is enough for the group to ask.
    video->setCrop(Crop{0, 0, 320, 180});
    const std::shared_ptr<ConversionGroup> stitched = group(QStringLiteral("Stitched"), {first, second});
    // Stitching joins both files into one output under the given name.
    stitched->modifyCustomizations([](GroupCustomizations& customizations) {
        customizations.isStitching = true;
        customizations.stitchedFileName = QStringLiteral("joined");
    });
    for (const char* button : {"Cancel", "OK"}) {
        bool started = false;
        QCoro::Task<> starting = flagging(stitched->start(), &started);
        ASSERT_TRUE(HV::Testing::waitUntil([] { return openAlert() != nullptr; }, 20000)) << button;
        // The beginning of the text shows that it is the question about copying and cropping and
        // not some other alert.
        EXPECT_TRUE(openAlert()->text().startsWith(QStringLiteral("The selected preset has video quality set to copy")));
        EXPECT_TRUE(HV::Testing::pressButton(openAlert(), QString::fromUtf8(button)));
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return started; }, 20000));
        if (QByteArray(button) == "Cancel") {
            // Both files are checked, since the question came up because of only one of them.
            EXPECT_FALSE(first->conversion());
            EXPECT_FALSE(second->conversion());
            EXPECT_TRUE(outputs().isEmpty()) << outputs().join(QLatin1Char(' ')).toStdString();
        }
    }
    ASSERT_TRUE(first->conversion());
    // Stitched files share one conversion object, so waiting for the first file's conversion
    // covers both.
    EXPECT_EQ(first->conversion(), second->conversion());
    const std::shared_ptr<Conversion> conversion = first->conversion();
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return conversion->state() == Conversion::State::finished; }, 60000));
    // One output for two sources, with the stitched name and the preset's container as its
    // extension.
    EXPECT_EQ(outputs(), QStringList{QStringLiteral("joined.mp4")});
}

// This question has a view class of its own, so the test checks which class is shown and not only
// that an alert is open.
TEST_F(UIProvidersOverlayViewTest, TheAutomationQuestionIsPresentedAndAnsweredByItsView)
{
    OverlayHost host;
    ASSERT_TRUE(HV::Testing::showActivated(&host));
    AutomationURLConfirmationRequestPayload payload;
    payload.url = QUrl(QStringLiteral("talvo://convert?files=/a.mov"));
    payload.source = QStringLiteral("Another Program");
    payload.files = {QStringLiteral("/a.mov")};
    // Marks the request as one that also removes the original files.
    payload.removesOriginals = true;
    std::optional<bool> answer;
    QCoro::Task<> asking = into(AutomationURLConfirmationProcessor::shared().requestUserInput(payload), &answer);
    // Waits for a visible view of this class among the application's windows; any other window
    // does not count.
    ASSERT_TRUE(HV::Testing::waitUntil([] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<AutomationURLConfirmationView*>(widget) && widget->isVisible())
                return true;
        }
        return false;
    }));
    // The view is also found as an open alert. The cast gives null if that alert is of another
    // class, which the next line catches.
    auto* question = qobject_cast<AutomationURLConfirmationView*>(openAlert());
    ASSERT_TRUE(question);
    EXPECT_TRUE(HV::Testing::pressButton(question, QStringLiteral("Don't Allow")));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return answer.has_value(); }));
    // Refusing is an answer like any other: the task ends with false rather than staying open.
    EXPECT_FALSE(*answer);
}
