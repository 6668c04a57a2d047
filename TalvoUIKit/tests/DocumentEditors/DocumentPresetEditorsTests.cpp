/*
 * Drives the document presets' editors without showing them in a window: each test builds a preset
 * and its view, acts on the controls with clicks and keys, and then reads the preset, or changes
 * the preset and reads the view. Expected lists come from the same managers the pickers present,
 * so they follow the machine's filters, encodings and voices. The language tests do rely on
 * English being installed. Each preset gets a fresh identifier, so the tests do not share stored
 * state.
 */
#include "TalvoUIKit/DocumentEditors/DocumentPresetEditors.h"

#include "EditorTestSupport.h"

#include "TalvoUIKit/DocumentEditors/PDFFilterPresetView.h"
#include "TalvoUIKit/DocumentEditors/PDFPresetView.h"
#include "TalvoUIKit/DocumentEditors/SpeechToTextPresetView.h"
#include "TalvoUIKit/DocumentEditors/TextEncodingPresetView.h"
#include "TalvoUIKit/DocumentEditors/TextPresetView.h"
#include "TalvoUIKit/DocumentEditors/TextToSpeechPresetView.h"
#include "TalvoUIKit/Editors/IntegralSlider.h"
#include "TalvoUIKit/Editors/NumberField.h"
#include "TalvoUIKit/Editors/PresetEditors.h"

#include "TalvoKit/Recognition/EncodingManager.h"
#include "TalvoKit/Values/RecognitionLanguage.h"

#include "HVCoreUI/Errors/ErrorManager.h"
#include "HVCoreUI/Pickers/LabeledValuesPicker.h"
#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include "HVCore/tests/LogCapture.h"
#include "HVCore/tests/ScopedEnvironment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

QString uniqueIdentifier()
{
    // A new UUID in each call keeps two presets, or two runs, from meeting under one identifier.
    return QStringLiteral("t.document.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QStringList menuTexts(QMenu* menu)
{
    QStringList texts;
    for (QAction* action : menu->actions())
        texts.append(action->text());
    return texts;
}

QStringList pickerTexts(LabeledValuesPicker* picker)
{
    QStringList texts;
    for (int row = 0; row < picker->count(); ++row)
        texts.append(picker->text(row));
    return texts;
}

} // namespace

// Each document preset gets its own view through the editor dispatch; each
// is drawn.
TEST(DocumentPresetEditors, EachDocumentPresetHasItsView)
{
    PDFFilterPreset filter(uniqueIdentifier(), QStringLiteral("Filter"));
    PDFPreset pdf(uniqueIdentifier(), QStringLiteral("PDF"));
    TextEncodingPreset encoding(uniqueIdentifier(), QStringLiteral("Encoding"));
    TextPreset text(uniqueIdentifier(), QStringLiteral("OCR"));
    TextToSpeechPreset speech(uniqueIdentifier(), QStringLiteral("Speech"));
    SpeechToTextPreset transcription(uniqueIdentifier(), QStringLiteral("Transcription"));
    // The table points at the presets above, which outlive the loop. The names are the object
    // names the views are found by.
    const struct
    {
        Preset* preset;
        const char* view;
    } cases[] = {{&filter, "PDFFilterPresetView"},        {&pdf, "PDFPresetView"},
                 {&encoding, "TextEncodingPresetView"},   {&text, "TextPresetView"},
                 {&speech, "TextToSpeechPresetView"},     {&transcription, "SpeechToTextPresetView"}};
    for (const auto& entry : cases) {
        // Adds the view's name to each failure message, as the checks run in a loop.
        SCOPED_TRACE(entry.view);
        EXPECT_TRUE(TalvoUIKit::hasEditor(*entry.preset));
        std::unique_ptr<QWidget> editor(TalvoUIKit::makeEditor(*entry.preset));
        ASSERT_TRUE(editor);
        // The search goes through all levels below the editor, so the view may sit inside other
        // widgets. It would not find the editor itself.
        QWidget* view = editor->findChild<QWidget*>(QString::fromLatin1(entry.view));
        ASSERT_TRUE(view);
        editor->resize(520, editor->sizeHint().height());
        const QImage shot = HV::Testing::saveScreenshot(editor.get(), QStringLiteral("DocumentPresetEditors-") + QString::fromLatin1(entry.view));
        EXPECT_TRUE(HV::Testing::hasInk(shot));
    }
}

// The filter picker lists the available filters in their order, each by its
// name ("???" without one), and stores the chosen one.
TEST(DocumentPresetEditors, PDFFilterPickerListsTheAvailableFilters)
{
    PDFFilterPreset preset(uniqueIdentifier(), QStringLiteral("Filter"));
    PDFFilterPresetView view(preset);
    const QList<QuartzFilter>& filters = QuartzFilterManager::availableFilters();
    // Row 1 is picked below, so fewer than two filters must end the test here.
    ASSERT_GE(filters.size(), 2);
    QStringList expected;
    for (const QuartzFilter& filter : filters)
        expected.append(filter.localizedName().isEmpty() ? QStringLiteral("???") : filter.localizedName());
    EXPECT_EQ(pickerTexts(view.filterPicker()), expected);
    EditorTesting::pickInPopUp(view.filterPicker()->comboBox(), 1);
    // Stops before the next line reads through an unset filter.
    ASSERT_TRUE(preset.filter());
    EXPECT_EQ(preset.filter()->path(), filters.at(1).path());
}

// "Set Password" makes a fresh plain password of eight lowercase letters
// each time it is switched on (never in the dictionary); off stores "" and
// hides the row; the eye masks it; DPI spans 72 to 1200.
TEST(DocumentPresetEditors, PDFPasswordToggleAndResolution)
{
    PDFPreset preset(uniqueIdentifier(), QStringLiteral("PDF"));
    PDFPresetView view(preset);
    EXPECT_FALSE(view.passwordToggle()->isChecked());
    // The view is never shown, so isVisible() would be false for each of its widgets. isHidden()
    // tells whether the row itself was hidden.
    EXPECT_TRUE(view.passwordRow()->isHidden());

    view.passwordToggle()->click();
    const QString first = preset.password();
    EXPECT_EQ(first.size(), 8);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[a-z]{8}$")).match(first).hasMatch());
    EXPECT_FALSE(view.passwordRow()->isHidden());
    EXPECT_EQ(view.passwordField()->text(), first);
    EXPECT_EQ(view.passwordField()->echoMode(), QLineEdit::Normal);
    // Looks for the password inside each value's text, so it would also be noticed as part of a
    // longer string.
    for (const QVariant& value : preset.dictionaryRepresentation())
        EXPECT_FALSE(value.toString().contains(first));
    view.eyeButton()->click();
    EXPECT_EQ(view.passwordField()->echoMode(), QLineEdit::Password);
    // The eye changes how the field is drawn and must leave the stored password alone.
    EXPECT_EQ(preset.password(), first);

    view.passwordToggle()->click();
    EXPECT_EQ(preset.password(), QString());
    EXPECT_TRUE(view.passwordRow()->isHidden());
    view.passwordToggle()->click();
    EXPECT_FALSE(preset.password().isEmpty());
    // With 26 to the power of 8, about 209 billion, possible passwords, an equal one would point
    // to the old password being reused.
    EXPECT_NE(preset.password(), first);
    // Deleting every character switches it off.
    view.passwordField()->selectAll();
    // A key press edits the field as a user does; QLineEdit sends textEdited for that, but not for
    // setText().
    QTest::keyClick(view.passwordField(), Qt::Key_Backspace);
    EXPECT_EQ(preset.password(), QString());
    EXPECT_FALSE(view.passwordToggle()->isChecked());

    EXPECT_EQ(view.dpiSlider()->range().lowerBound, 72);
    EXPECT_EQ(view.dpiSlider()->range().upperBound, 1200);
    // A value above the range is cut to its upper end: 5000 becomes 1200.
    EditorTesting::typeAndReturn(view.dpiSlider()->field(), QStringLiteral("5000"));
    EXPECT_EQ(preset.dpi(), 1200);
    // Comes last because the preset is still in use above. With a random identifier, no later run
    // would return to clean up after this one.
    preset.removeStoredSecrets();
}

// "Add" offers the installed languages that the list lacks; "Remove" takes
// every occurrence; a stored language that is not installed stays listed and
// removable; moving rows reorders the list.
TEST(DocumentPresetEditors, RecognitionLanguagesAreAddedRemovedAndMoved)
{
    TextPreset preset(uniqueIdentifier(), QStringLiteral("OCR"));
    TextPresetView view(preset);
    // The steps below add and remove "en-US", so the test stops here on a machine without it.
    ASSERT_TRUE(RecognitionLanguage::fromIdentifier(QStringLiteral("en-US"))->isInstalled());
    const QStringList available = view.availableLanguages();
    EXPECT_TRUE(available.contains(QStringLiteral("en-US")));
    for (const QString& identifier : available)
        EXPECT_TRUE(RecognitionLanguage::fromIdentifier(identifier)->isInstalled()) << identifier.toStdString();
    // Nothing opens the menu in this test, so it is rebuilt by hand before each look at its
    // entries.
    view.rebuildMenu();
    QAction* english = view.addMenu()->findChild<QAction*>(QStringLiteral("en-US"));
    ASSERT_TRUE(english);
    EXPECT_EQ(english->text(), QStringLiteral("English (United States)"));
    english->trigger();
    EXPECT_EQ(preset.suggestedLanguages(), QStringList({"en-US"}));
    view.rebuildMenu();
    EXPECT_FALSE(view.addMenu()->findChild<QAction*>(QStringLiteral("en-US")));
    // Holds only where "en-US" was the one language on offer; with others installed the menu still
    // has entries, and the check is skipped.
    if (available.size() == 1) {
        EXPECT_EQ(menuTexts(view.addMenu()), QStringList({"No more languages available"}));
    }

    // "en-US" is in the list twice on purpose, for the removal below. The other languages need not
    // be installed to be listed.
    preset.setSuggestedLanguages({"ja-JP", "en-US", "fr-FR", "en-US"});
    EXPECT_EQ(view.list()->count(), 4);
    // The target is a gap between rows, counted before the moved rows are taken out: 4 is the gap
    // behind the last of four rows, so "ja-JP" goes to the end.
    view.moveLanguages({0}, 4);
    EXPECT_EQ(preset.suggestedLanguages(), QStringList({"en-US", "fr-FR", "en-US", "ja-JP"}));
    // Row 2 is now the second "en-US"; gap 0 puts it in front, and the list starts with both.
    view.moveLanguages({2}, 0);
    EXPECT_EQ(preset.suggestedLanguages(), QStringList({"en-US", "en-US", "fr-FR", "ja-JP"}));
    auto* remove = view.list()->itemWidget(view.list()->item(0))->findChild<QToolButton*>(QStringLiteral("Remove"));
    ASSERT_TRUE(remove);
    remove->click();
    // The list may change only after the click has returned, so the test waits. Both "en-US"
    // entries leave with one click, which takes four rows to two.
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return preset.suggestedLanguages().size() == 2; }));
    EXPECT_EQ(preset.suggestedLanguages(), QStringList({"fr-FR", "ja-JP"}));
    // The row widget is looked up again, because the list has changed since the first removal. Row
    // 1 is now "ja-JP".
    view.list()->itemWidget(view.list()->item(1))->findChild<QToolButton*>(QStringLiteral("Remove"))->click();
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return preset.suggestedLanguages().size() == 1; }));
    EXPECT_EQ(preset.suggestedLanguages(), QStringList({"fr-FR"}));

    // A data folder that cannot be read lists nothing, with its log line.
    const ScopedEnvironment missing("TESSDATA_PREFIX", QStringLiteral("/nonexistent/tessdata"));
    // Capturing starts just before the rebuild, so the count of 1 covers that rebuild alone.
    LogCapture log;
    view.rebuildMenu();
    EXPECT_EQ(menuTexts(view.addMenu()), QStringList({"No more languages available"}));
    // The text is an action like the others, so it must be disabled to keep it from being chosen.
    EXPECT_FALSE(view.addMenu()->actions().first()->isEnabled());
    EXPECT_EQ(log.count(QStringLiteral("Failed to fetch supported languages: ")), 1);
}

// The encoding picker follows the manager's order; the toggle writes.
TEST(DocumentPresetEditors, TextEncodingPickerFollowsTheManager)
{
    TextEncodingPreset preset(uniqueIdentifier(), QStringLiteral("Encoding"));
    TextEncodingPresetView view(preset);
    QStringList expected;
    const QList<StringEncoding> encodings = EncodingManager::shared().sortedEncodings();
    for (const StringEncoding& encoding : encodings)
        expected.append(EncodingManager::localizedName(encoding));
    EXPECT_EQ(pickerTexts(view.encodingPicker()), expected);
    // A new preset starts with UTF-8, wherever the manager's order puts it.
    EXPECT_EQ(view.encodingPicker()->currentIndex(), encodings.indexOf(StringEncoding::utf8()));
    EditorTesting::pickInPopUp(view.encodingPicker()->comboBox(), 0);
    EXPECT_EQ(preset.encoding(), encodings.first());
    view.overwriteToggle()->click();
    EXPECT_TRUE(preset.overwriteInput());
}

// Output types are exactly "Text" and "Subtitles (SRT)"; an installed
// language shows no footer; "de-DE" says it is not installed and "Install..."
// explains itself in an alert.
TEST(DocumentPresetEditors, SpeechToTextLanguagesAndTheirModels)
{
    SpeechToTextPreset preset(uniqueIdentifier(), QStringLiteral("Transcription"));
    SpeechToTextPresetView view(preset);
    QStringList types;
    for (int row = 0; row < view.outputTypePicker()->count(); ++row)
        types.append(view.outputTypePicker()->text(row));
    EXPECT_EQ(types, QStringList({"Text", "Subtitles (SRT)"}));
    // The comparison is exact, so the test expects a machine where English is the only speech
    // language installed.
    EXPECT_EQ(pickerTexts(view.languagePicker()), QStringList({"English (United States)"}));
    EXPECT_TRUE(view.footer()->isHidden());

    preset.setLanguage(QLocale(QStringLiteral("de-DE")));
    EXPECT_FALSE(view.footer()->isHidden());
    // The language has no row in the picker, so nothing is selected and the footer has to name the
    // problem.
    EXPECT_EQ(view.languagePicker()->currentIndex(), -1);
    QStringList footerTexts;
    for (QLabel* label : view.footer()->findChildren<QLabel*>())
        footerTexts.append(label->text());
    EXPECT_TRUE(footerTexts.contains(QStringLiteral("This language is not installed on your device.")));
    EXPECT_EQ(view.installButton()->text(), QStringLiteral("Install..."));
    view.installButton()->click();
    // Stops before the next line reads a description from an error that was not set.
    ASSERT_TRUE(view.errorManager()->error());
    EXPECT_TRUE(view.errorManager()->error()->errorDescription().contains(QStringLiteral("German")));
    // The click only explains how to install the language; it is still missing, so the footer
    // stays.
    EXPECT_FALSE(view.footer()->isHidden());
    EXPECT_TRUE(SpeechToTextPresetView::installationAdvice(QLocale(QStringLiteral("en_US"))).contains(QStringLiteral("pocketsphinx-en-us")));
    // Clears the error so that it is not left pending when the view is destroyed.
    view.errorManager()->setError(std::nullopt);
}

// The rate shows ×200 cut toward zero and stores the slider ÷ 200; voices are
// sorted by name whatever their case; an empty sample disables "Preview".
TEST(DocumentPresetEditors, TextToSpeechRateVoicesAndSample)
{
    TextToSpeechPreset preset(uniqueIdentifier(), QStringLiteral("Speech"));
    // 0.3333 × 200 is 66.66, which tells cutting from rounding: the field must show 66, not 67.
    preset.setRate(0.3333f);
    TextToSpeechPresetView view(preset);
    EXPECT_EQ(view.rateSlider()->field()->text(), QStringLiteral("66"));
    EditorTesting::typeAndReturn(view.rateSlider()->field(), QStringLiteral("200"));
    // 200 ÷ 200 and 0 ÷ 200 are exact in a float, so both ends of the range can be compared
    // without a tolerance.
    EXPECT_EQ(preset.rate(), 1.0f);
    EditorTesting::typeAndReturn(view.rateSlider()->field(), QStringLiteral("0"));
    EXPECT_EQ(preset.rate(), 0.0f);

    const QList<SpeechVoice>& voices = TextToSpeechPresetView::voices();
    ASSERT_FALSE(voices.isEmpty());
    // Comparing neighbours is enough to prove the whole order. Equal names are allowed, as several
    // voices may share one.
    for (qsizetype index = 1; index < voices.size(); ++index)
        EXPECT_LE(voices.at(index - 1).name().compare(voices.at(index).name(), Qt::CaseInsensitive), 0);
    EXPECT_EQ(view.voicePicker()->count(), voices.size());
    EXPECT_TRUE(view.voicePicker()->text(0).contains(QStringLiteral(" \u2013 ")));
    // A new preset's voice must be the selected row, which also shows that rows and list share one
    // order.
    EXPECT_EQ(view.voicePicker()->currentIndex(), voices.indexOf(preset.voice()));

    EXPECT_TRUE(view.previewButton()->isEnabled());
    // Clearing from code must reach the preset as typing does, and the empty text must disable the
    // button.
    view.textEditor()->clear();
    EXPECT_EQ(preset.previewText(), QString());
    EXPECT_FALSE(view.previewButton()->isEnabled());
    // Without Shift the key types a lowercase "a", and one character is enough to enable the
    // button again.
    QTest::keyClick(view.textEditor(), Qt::Key_A);
    EXPECT_EQ(preset.previewText(), QStringLiteral("a"));
    EXPECT_TRUE(view.previewButton()->isEnabled());
}
