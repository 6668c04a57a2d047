#include "PresetsPane/PresetsPaneTestSupport.h"

#include "Talvo_4/PresetsPane/PresetsSettingsPane+List.h"
#include "Talvo_4/PresetsPane/PresetsSettingsPane.h"
#include "Talvo_4/SettingsPanes/SubtitlesSettingsPane.h"
#include "Talvo_4/Shared/CommitableTextField.h"
#include "Talvo_4/Shared/LanguagePicker.h"

#include "TalvoKit/Presets/PDFPresets.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include "HVCoreUI/Settings/SettingsWindow.h"
#include "HVCoreUI/Tooltips/View+Tooltips.h"
#include "HVCoreUI/tests/support/InterfaceLanguage.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include <QListWidget>
#include <QStyle>
#include <QStyleOptionComboBox>

using namespace PresetsPaneTesting;

namespace {

using TextsShownWholeTest = PresetsPaneTest;

// Whether the drop-down's field holds its current text whole.
bool showsWhole(const QComboBox& box)
{
    QStyleOptionComboBox option;
    option.initFrom(&box);
    option.editable = box.isEditable();
    option.currentText = box.currentText();
    const QRect field = box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &box);
    return field.width() >= box.fontMetrics().horizontalAdvance(box.currentText());
}

// Whether the row shows the preset's name whole, or says that it does not:
// "…" at its end and the whole name in the row's tooltip.
bool showsWholeOrSaysSo(const PresetCell& cell)
{
    const CommitableTextField& field = *cell.nameField();
    const QString name = cell.preset()->name();
    if (field.text() == name)
        return field.contentsRect().width() - 4 >= field.fontMetrics().horizontalAdvance(name);
    const auto* tooltip = cell.findChild<TooltipOverlay*>(QString(), Qt::FindDirectChildrenOnly);
    return field.text().endsWith(QChar(0x2026)) && tooltip && tooltip->text() == name;
}

} // namespace

// Texts of the settings window, in English and in German, in the window's
// own size: each shows whole, or says where it is cut.
TEST_F(TextsShownWholeTest, TheSettingsWindowShowsItsTextsWhole)
{
    const std::optional<Language> audioLanguage = TalvoKitSettings::kit().defaultAudioLanguage();
    TalvoKitSettings::kit().setDefaultAudioLanguage(std::nullopt);
    registry().addPreset(PresetClass::of<PDFFilterPreset>(), QStringLiteral("PDF-Filter anwenden"));
    const struct {
        const char* name;
        const char* language;
        QString pane;
        std::function<bool(QWidget& window)> truthful;
    } cases[] = {
        {"NoLanguageSelected", "en", SubtitlesSettingsPane::paneIdentifier,
         [](QWidget& window) {
             for (const LanguagePicker* picker : window.findChildren<LanguagePicker*>()) {
                 if (!picker->isOptional())
                     continue;
                 EXPECT_EQ(picker->currentText(), QStringLiteral("No Language Selected"));
                 return showsWhole(*picker);
             }
             ADD_FAILURE() << "no picker of an optional language";
             return false;
         }},
        // The PDF filter preset as a German first run names it; every row.
        {"GermanPresetNames", "de", PresetsSettingsPane::paneIdentifier,
         [](QWidget& window) {
             auto* list = window.findChild<PresetList*>();
             if (!list)
                 return false;
             bool truthful = true;
             bool german = false;
             for (int row = 0; row < list->listWidget()->count(); ++row) {
                 auto* cell = qobject_cast<PresetCell*>(list->listWidget()->itemWidget(list->listWidget()->item(row)));
                 if (!cell || !cell->preset())
                     continue;
                 german = german || cell->preset()->name() == QStringLiteral("PDF-Filter anwenden");
                 EXPECT_TRUE(showsWholeOrSaysSo(*cell)) << cell->nameField()->text().toStdString();
                 truthful = truthful && showsWholeOrSaysSo(*cell);
             }
             EXPECT_TRUE(german);
             return truthful;
         }},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        const HV::Testing::ScopedInterfaceLanguage language(QString::fromUtf8(entry.language));
        std::optional<QString> selection = entry.pane;
        SettingsWindow window({std::make_shared<SubtitlesSettingsPane>(), std::make_shared<PresetsSettingsPane>()},
                              SettingsView::Selection::variable(&selection));
        // A desktop's font may set a text wider than the tests' own does
        // for its number of letters.
        QFont wide = window.font();
        wide.setLetterSpacing(QFont::AbsoluteSpacing, 3);
        window.setFont(wide);
        ASSERT_TRUE(HV::Testing::showActivated(&window));
        QCoreApplication::processEvents();
        EXPECT_TRUE(entry.truthful(window));
        HV::Testing::saveScreenshot(&window, QStringLiteral("TextsShownWhole-%1").arg(QString::fromUtf8(entry.name)));
    }
    TalvoKitSettings::kit().setDefaultAudioLanguage(audioLanguage);
}
