/*
 * Checks the settings search from three sides: typed words lead to the expected panes, the titles
 * a pane's body shows are among its declared phrases, and the window offers a suggestion and opens
 * its pane. The phrases are declared apart from the widgets, so the second test is what catches a
 * row that was added or renamed without its phrase. The custom groups pane needs an existing group
 * to show its form, which a scoped object provides through the shared registry.
 */
#include "SettingsStoreRestorer.h"
#include "TalvoTestSupport.h"
#include "Talvo_4/SettingsPanes/BinariesSettingsPane.h"
#include "Talvo_4/SettingsPanes/CustomGroupsSettingsPane.h"
#include "Talvo_4/SettingsPanes/DestinationSettingsPane.h"
#include "Talvo_4/SettingsPanes/DropZonesSettingsPane.h"
#include "Talvo_4/SettingsPanes/GeneralSettingsPane.h"
#include "Talvo_4/SettingsPanes/SubtitlesSettingsPane.h"
#include "Talvo_4/Shell/Scenes.h"

#include "TalvoUIKit/Editors/EditorSection.h"
#include "TalvoUIKit/Editors/FixedImageWidthComponents.h"

#include "TalvoKit/Presets/PresetRegistry.h"
#include "TalvoKit/Queue/CustomGroupRegistry.h"

#include "HVCoreUI/Settings/SettingsWindow.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The titles a pane's body shows for its sections and rows: section
// headers (named boxes and form sections) and the labels of symbol rows.
QStringList shownTitles(const QWidget& body)
{
    // findChildren() goes through all levels and also returns hidden widgets, so rows that are
    // currently switched off need a phrase as well.
    QStringList titles;
    // Blank titles and repeats are dropped here, so the callers below can pass on whatever a
    // widget returns.
    const auto add = [&titles](const QString& title) {
        if (!title.trimmed().isEmpty() && !titles.contains(title))
            titles.append(title);
    };
    // A box without a visible title is known by its accessible name. If it has neither, the blank
    // text is dropped by add().
    for (const QGroupBox* box : body.findChildren<QGroupBox*>())
        add(box->title().isEmpty() ? box->accessibleName() : box->title());
    for (const EditorSection* section : body.findChildren<EditorSection*>())
        add(section->header()->text());
    for (const TalvoUIKit::FixedImageLabel* label : body.findChildren<TalvoUIKit::FixedImageLabel*>())
        add(label->title());
    return titles;
}

// Several phrases of one pane can match the same text. Each pane is named once, in the order of
// its first suggestion, and the comparison with the expected list depends on that order.
QStringList paneNames(const QList<SettingsView::SearchSuggestion>& suggestions)
{
    QStringList names;
    for (const SettingsView::SearchSuggestion& suggestion : suggestions) {
        if (!names.contains(suggestion.pane->name()))
            names.append(suggestion.pane->name());
    }
    return names;
}

// The shared custom-group registry holds one group over the default video
// preset while the test runs, so that the pane shows a group's form.
class ScopedCustomGroup final
{
public:
    // The restorer is a member initialised before the group is added, and it is destroyed after
    // the destructor's body has removed the group. Both changes to the stored list thus fall
    // within its lifetime, which depends on m_restorer being declared first.
    ScopedCustomGroup() : m_restorer({{&SettingsManager::talvoKit(), QStringLiteral("ZQCustomGroups")}})
    {
        // The registry takes ownership of the group, and only a watching pointer is kept here.
        m_group = registry().addGroup(std::make_unique<CustomGroup>(
            QStringLiteral("Search Group"), *PresetRegistry::shared().defaultPreset(MediaFile::FileType::video)));
    }
    ~ScopedCustomGroup()
    {
        // The QPointer becomes null if the group has been deleted in the meantime, so a group that
        // is gone is not removed again.
        if (m_group)
            registry().removeGroup(*m_group);
    }

private:
    static CustomGroupRegistry& registry() { return CustomGroupRegistry::shared(); }

    SettingsStoreRestorer m_restorer;
    QPointer<CustomGroup> m_group;
};

} // namespace

// A word of a row's or a section's title, typed into the window's search
// field, offers the pane that holds it.
TEST(SettingsPanesSearch, AWordOfARowFindsItsPane)
{
    // Only suggestions() is asked here and no pane is opened, so the selection reads as none and
    // ignores writes.
    const SettingsView view(Scenes::settingsPanes(),
                            SettingsView::Selection([] { return std::optional<QString>(); }, [](const std::optional<QString>&) {}));
    // The expected lists are exact: a further pane that matches fails the case just as a missing
    // one does. "dest" shows that the beginning of a word is enough, and "remove original" that
    // one text can lead to two panes, General before Destination.
    const struct {
        const char* text;
        QStringList panes;
    } cases[] = {
        {"sound", {QStringLiteral("General")}},
        {"Thumbnail", {QStringLiteral("General")}},
        {"concurrent", {QStringLiteral("General")}},
        {"dest", {QStringLiteral("Destination")}},
        {"creation date", {QStringLiteral("Destination")}},
        {"remove original", {QStringLiteral("General"), QStringLiteral("Destination")}},
        {"encoding", {QStringLiteral("Subtitles & Audio")}},
        {"audio tracks", {QStringLiteral("Subtitles & Audio")}},
        {"stitch", {QStringLiteral("Custom Groups")}},
        {"video bitrate", {QStringLiteral("Custom Groups")}},
        {"drop zone", {QStringLiteral("Drop Zones")}},
        {"add preset", {QStringLiteral("Presets")}},
        {"FFmpeg", {QStringLiteral("Binaries")}},
        {"exiftool", {QStringLiteral("Binaries")}},
        {"metadata", {QStringLiteral("Destination")}},
        {"language", {QStringLiteral("Subtitles & Audio")}},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(paneNames(view.suggestions(QString::fromUtf8(entry.text))), entry.panes) << entry.text;
}

// Every title a pane's body shows is among the phrases it declares, so
// that no row is left out of the search.
TEST(SettingsPanesSearch, EveryShownTitleIsASearchablePhrase)
{
    // Must exist before the bodies are made below, or the custom groups pane would have no group
    // whose form it could show.
    const ScopedCustomGroup group;
    const std::shared_ptr<const SettingsPane> panes[] = {
        std::make_shared<GeneralSettingsPane>(),      std::make_shared<DestinationSettingsPane>(),
        std::make_shared<SubtitlesSettingsPane>(),    std::make_shared<CustomGroupsSettingsPane>(),
        std::make_shared<DropZonesSettingsPane>(),    std::make_shared<BinariesSettingsPane>(),
    };
    for (const auto& pane : panes) {
        // The body has no parent, so the unique_ptr deletes it at the end of each round.
        const std::unique_ptr<QWidget> body(pane->makeBody());
        body->resize(640, 630);
        body->show();
        // Lets posted events run first, so that rows built or titled late are collected too.
        QApplication::processEvents();
        const QStringList phrases = pane->searchablePhrases();
        EXPECT_FALSE(phrases.isEmpty()) << pane->name().toStdString();
        // The check goes one way only. A pane may declare phrases that its body doesn't show at
        // the moment, but not the reverse.
        const QStringList titles = shownTitles(*body);
        for (const QString& title : titles)
            EXPECT_TRUE(phrases.contains(title)) << pane->name().toStdString() << ": " << title.toStdString();
        // The phrases are texts the user can read, none of them empty.
        for (const QString& phrase : phrases)
            EXPECT_FALSE(phrase.trimmed().isEmpty()) << pane->name().toStdString();
    }
}

// The suggestions under the field in the settings window, and a choice
// showing the pane.
TEST(SettingsPanesSearch, TheWindowOffersAndShowsThePane)
{
    // Both lambdas hold the shared pointer by value, so the stored selection lives as long as
    // either of them, and the test reads the same object through its own copy.
    auto selection = std::make_shared<std::optional<QString>>();
    SettingsWindow window(Scenes::settingsPanes(),
                          SettingsView::Selection([selection] { return *selection; },
                                                  [selection](const std::optional<QString>& value) { *selection = value; }));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    SettingsView* view = window.view();
    view->searchField()->setFocus();
    // Real key events are needed, as a QCompleter on a line edit opens its list for typed text and
    // not for text set by code.
    QTest::keyClicks(view->searchField(), QStringLiteral("sound"));
    QAbstractItemView* popup = view->suggestionCompleter()->popup();
    QTRY_VERIFY(popup->isVisible());
    // One row is asserted before index 0 is read, which also shows that no other pane matches
    // "sound".
    ASSERT_EQ(popup->model()->rowCount(), 1);
    EXPECT_EQ(popup->model()->index(0, 0).data().toString(), QStringLiteral("Play a sound"));
    HV::Testing::saveScreenshot(popup, QStringLiteral("SettingsPanesSearch-sound-suggestions"));
    HV::Testing::saveScreenshot(&window, QStringLiteral("SettingsPanesSearch-sound-window"));

    const QList<SettingsView::SearchSuggestion> found = view->suggestions(QStringLiteral("sound"));
    ASSERT_EQ(found.size(), 1);
    // The choice is made through the view's method and not by a click in the list, so what is
    // tested is its effect.
    view->chooseSuggestion(found.first());
    // The choice has to arrive in two places: in the storage behind the selection, written through
    // the second lambda, and in what the view itself reports.
    EXPECT_EQ(*selection, std::optional<QString>(GeneralSettingsPane::paneIdentifier));
    EXPECT_EQ(view->selectedPaneIdentifier(), GeneralSettingsPane::paneIdentifier);
}
