/*
 * Drives the overlay that asks how dropped files are to be sorted, and checks both its controls
 * and the batch it hands on. makeOverlay builds the overlay over a binding to m_state, so closing
 * it shows up as a changed presentation state. A batch handler hooked for the life of the fixture
 * collects processed batches in m_batches, where the tests read their URLs, target and mode. The
 * conversion queue and the registries are shared by the whole process, so the first test makes
 * sure that the queue and the custom groups are empty before it compares the exact sorting
 * options.
 */
#include "FileIntake/DropZonesTestSupport.h"

#include "Talvo_4/FileIntake/CustomDropOverlayView.h"
#include "Talvo_4/FileIntake/FileProcessor.h"
#include "Talvo_4/Shared/FixedImageWidthComponents.h"
#include "Talvo_4/Shared/PresetPicker.h"

#include "TalvoKit/Queue/Batch.h"
#include "TalvoKit/Recognition/MediaFile+Factory.h"

#include "HVCoreUI/Environment/Environment.h"
#include "HVCoreUI/Pickers/EnumPicker.h"
#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include "HVCore/Application/HVAnalytics.h"
#include "HVCore/tests/ScopedHook.h"

#include <QComboBox>
#include <QMenu>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QUuid>

using namespace DropZonesTesting;

namespace {

// The overlay inside a stand-in for the main window's content, which keeps
// the presentation state the overlay writes.
class CustomDropOverlayViewTest : public DropZonesTest
{
protected:
    // Sets the state before the overlay is built, so the overlay starts from customDrop, and a
    // second call in one test starts afresh in the same way. The returned overlay belongs to
    // m_content; an earlier one is not removed by a further call.
    CustomDropOverlayView* makeOverlay(const QList<QUrl>& urls)
    {
        m_state = PresentationState::customDrop(urls);
        HV::Environment::set(&m_content, mainWindowPresentationStateKey,
                             HV::Binding<PresentationState>([this] { return m_state; },
                                                            [this](const PresentationState& state) { m_state = state; }));
        m_content.resize(560, 640);
        // Created before m_content is shown, so the first overlay becomes visible together with
        // it. A child added to a parent that is already visible stays hidden until it is shown
        // itself. The size is set by hand because m_content is given no layout.
        auto* overlay = new CustomDropOverlayView(urls, &m_content);
        overlay->resize(m_content.size());
        m_content.show();
        return overlay;
    }

    // The content as drawn once its layouts have settled.
    void snapshot(const QString& name)
    {
        // Handling one layout event can post further ones, so a single turn might draw the content
        // half arranged.
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::processEvents();
        HV::Testing::saveScreenshot(&m_content, name);
    }

    // Reads the labels in row order, so comparing the result checks the order of the options as
    // well as their presence.
    static QStringList offered(const EnumPicker* picker)
    {
        QStringList labels;
        for (int row = 0; row < picker->count(); ++row)
            labels.append(picker->text(row));
        return labels;
    }

    // Recognition is a coroutine; waitFor blocks until it has finished, so the group already holds
    // its one file when it enters the queue. The random id keeps groups apart even if they are
    // given the same name.
    std::shared_ptr<ConversionGroup> queueGroup(const QString& name)
    {
        auto group = std::make_shared<ConversionGroup>(name, QUuid::createUuid().toString());
        auto recognising = MediaFileFactory::mediaFile(clip(name + QStringLiteral(".mp4")));
        group->addFiles({std::shared_ptr<MediaFile>(QCoro::waitFor(std::move(recognising)))},
                        ConversionGroup::FileAddingMode::regular);
        ConversionQueue::shared().addGroup(group);
        return group;
    }

    QWidget m_content;
    PresentationState m_state;
    QList<Batch> m_batches;
    // Declared after m_batches and therefore destroyed before it, so the handler's list outlives
    // the hook that appends to it.
    ScopedHook<FileProcessor::BatchHandler> m_batchHandler{&FileProcessor::setBatchHandler,
                                                           [this](Batch batch) { m_batches.append(std::move(batch)); }};
};

TEST_F(CustomDropOverlayViewTest, OpensWithANewGroupWithoutPresetAndOffersWhatExists)
{
    // A group left in the queue or the registry would add options to the picker, and the exact
    // lists compared below would no longer hold.
    ASSERT_TRUE(ConversionQueue::shared().groups().isEmpty());
    ASSERT_TRUE(CustomGroupRegistry::shared().customGroups().isEmpty());
    // Just paths: neither file is written, so what the overlay shows here rests on the URLs alone.
    const QList<QUrl> urls{QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("beach.mov"))),
                           QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("city.mov")))};
    CustomDropOverlayView* overlay = makeOverlay(urls);
    EXPECT_EQ(overlay->sorting(), CustomDropOverlayView::Sorting::Case::newGroup);
    // “beach” and “city” have no beginning in common, so the general name stands. The stitching
    // test shows the other case, where the files' shared name is proposed.
    EXPECT_EQ(overlay->groupNameField()->text(), QStringLiteral("New Group"));
    EXPECT_EQ(overlay->preset(), nullptr);
    // The name is filled in but no preset is chosen yet, and a new group needs both.
    EXPECT_FALSE(overlay->processButton()->isEnabled());
    EXPECT_EQ(offered(overlay->sortingPicker()), (QStringList{QStringLiteral("Automatic"), QStringLiteral("Create New Group")}));
    EXPECT_EQ(overlay->findChildren<QToolButton*>(QStringLiteral("RemoveFileButton")).size(), 2);
    snapshot(QStringLiteral("CustomDropOverlay-NewGroup"));

    // Away and back: the first sorted preset is taken; a blank name counts,
    // an empty one does not.
    overlay->setSorting(CustomDropOverlayView::Sorting::Case::automatic);
    // Automatic sorting needs no choice of preset, so the same files can be processed at once.
    EXPECT_TRUE(overlay->processButton()->isEnabled());
    snapshot(QStringLiteral("CustomDropOverlay-Automatic"));
    overlay->setSorting(CustomDropOverlayView::Sorting::Case::newGroup);
    EXPECT_EQ(overlay->preset(), PresetRegistry::shared().sortedPresets().first());
    EXPECT_TRUE(overlay->processButton()->isEnabled());
    QLineEdit* name = overlay->groupNameField();
    // With the whole text selected, one Backspace empties the field. The space typed next makes a
    // name of one blank character, which is enough to enable the button: the name is not trimmed
    // for this check.
    name->selectAll();
    QTest::keyClick(name, Qt::Key_Backspace);
    EXPECT_FALSE(overlay->processButton()->isEnabled());
    QTest::keyClick(name, Qt::Key_Space);
    EXPECT_TRUE(overlay->processButton()->isEnabled());

    // With a queued group and a custom group, all four are offered.
    const std::shared_ptr<ConversionGroup> queued = queueGroup(QStringLiteral("Queued"));
    Preset* mp3 = PresetRegistry::shared().presetNamed(QStringLiteral("MP3"));
    CustomGroup* custom = addCustomGroup(QStringLiteral("Podcast"), *mp3);
    // The overlay has been open since before the two groups existed, so the picker has to follow
    // the queue and the registry as they change. The new options stand between the two that were
    // there before.
    EXPECT_EQ(offered(overlay->sortingPicker()),
              (QStringList{QStringLiteral("Automatic"), QStringLiteral("Add to Group"),
                           QStringLiteral("Add to Custom Group"), QStringLiteral("Create New Group")}));
    // Nothing is picked in the group picker: with one group queued, that group is the target as
    // soon as the sorting is chosen. The same holds for the custom group below.
    overlay->setSorting(CustomDropOverlayView::Sorting::Case::group);
    EXPECT_EQ(overlay->targetGroup(), queued);
    EXPECT_EQ(overlay->groupPicker()->currentText(), QStringLiteral("Queued"));
    snapshot(QStringLiteral("CustomDropOverlay-AddToGroup"));
    overlay->setSorting(CustomDropOverlayView::Sorting::Case::customGroup);
    EXPECT_EQ(overlay->customGroup(), custom);
    EXPECT_EQ(overlay->customGroupPicker()->currentText(), QStringLiteral("Podcast"));
    snapshot(QStringLiteral("CustomDropOverlay-AddToCustomGroup"));

    // Processing into the custom group hands its own group over.
    QTest::mouseClick(overlay->processButton(), Qt::LeftButton);
    // The batch may reach the handler after the click has returned. The assertion also guards the
    // calls of first() below, which need a list that is not empty.
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return m_batches.size() == 1; }));
    EXPECT_EQ(m_batches.first().urls, urls);
    EXPECT_EQ(m_batches.first().target.group, custom->group());
    // Processing leads to the content, whereas closing without processing leads to noContent, as
    // the removal test shows.
    EXPECT_EQ(m_state, PresentationState::content());
}

TEST_F(CustomDropOverlayViewTest, AStitchingNewGroupTakesTheTypedNamesAndTheUseIsReported)
{
    // Real clips this time, because the first one is recognised and placed in the queue further
    // down. Their names, “holiday-1” and “holiday-2”, give “holiday”: the hyphen before the
    // differing digit is dropped too.
    const QList<QUrl> urls{clip(QStringLiteral("holiday-1.mp4")), clip(QStringLiteral("holiday-2.mp4"))};
    CustomDropOverlayView* overlay = makeOverlay(urls);
    // The files' common name is proposed for the group.
    EXPECT_EQ(overlay->groupNameField()->text(), QStringLiteral("holiday"));
    Preset* mp4 = PresetRegistry::shared().presetNamed(QStringLiteral("MP4"));
    ASSERT_TRUE(mp4);
    // Choosing through the picker's menu.
    Q_EMIT overlay->presetPicker()->presetMenu()->aboutToShow();
    // The menu is not opened on screen. The signal sent above lets it do what it does on opening
    // before its actions are searched; if no action bears the preset's name, choice stays null and
    // the test stops before triggering it.
    QAction* choice = nullptr;
    for (QAction* action : overlay->presetPicker()->presetMenu()->actions()) {
        if (action->text() == mp4->name())
            choice = action;
    }
    ASSERT_TRUE(choice);
    choice->trigger();
    EXPECT_EQ(overlay->preset(), mp4);
    QLineEdit* name = overlay->groupNameField();
    // Selecting the text first makes the typing replace the proposed name instead of adding to it.
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Summer"));
    EXPECT_EQ(overlay->newGroupName(), QStringLiteral("Summer"));

    // Stitching on proposes the common name for the stitched file.
    overlay->stitchToggle()->checkBox()->click();
    EXPECT_TRUE(overlay->isStitching());
    ASSERT_TRUE(overlay->stitchFileNameField());
    // The proposal may arrive a little after the toggle, so the overlay's value is awaited before
    // the field is compared with it.
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return overlay->stitchFileName() == QStringLiteral("holiday"); }));
    EXPECT_EQ(overlay->stitchFileNameField()->text(), QStringLiteral("holiday"));
    QLineEdit* stitched = overlay->stitchFileNameField();
    stitched->selectAll();
    QTest::keyClicks(stitched, QStringLiteral("summer-reel"));
    snapshot(QStringLiteral("CustomDropOverlay-Stitching"));
    // Off and on again keeps the typed name.
    overlay->stitchToggle()->checkBox()->click();
    overlay->stitchToggle()->checkBox()->click();
    // Asked of the overlay and not of the field fetched earlier, so the check holds whether or not
    // toggling builds a new field.
    EXPECT_EQ(overlay->stitchFileName(), QStringLiteral("summer-reel"));

    QTest::mouseClick(overlay->processButton(), Qt::LeftButton);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return m_batches.size() == 1; }));
    // The batch names a new group; the queue makes and sets it up with the
    // first files.
    IntakeTarget target = m_batches.first().target;
    ASSERT_EQ(target.kind, IntakeTarget::Kind::newGroup);
    // The hooked handler merely records the batch, so the test does the queue's part itself: it
    // recognises the first file and places it with the batch's own target and mode. The group that
    // comes back shows whether the typed names, the preset and the stitching travelled along.
    auto recognising = MediaFileFactory::mediaFile(urls.first());
    const IntakeReport placed = ConversionQueue::shared().place(
        {std::shared_ptr<MediaFile>(QCoro::waitFor(std::move(recognising)))}, target, m_batches.first().mode);
    ASSERT_EQ(placed.groups.size(), 1);
    const std::shared_ptr<ConversionGroup> group = placed.groups.first();
    EXPECT_EQ(group->name(), QStringLiteral("Summer"));
    EXPECT_EQ(group->preset(), mp4);
    EXPECT_TRUE(group->customizations().isStitching);
    EXPECT_EQ(group->customizations().stitchedFileName, QStringLiteral("summer-reel"));
    // fromString gives a null id for text that is no UUID, so this checks that the new group's id
    // is a well-formed one.
    EXPECT_FALSE(QUuid::fromString(group->id()).isNull());
    EXPECT_EQ(m_batches.first().urls, urls);
    const QString event = HVAnalytics::appName() + QStringLiteral(".usage.custom.drop");
    // Usage reaches the test server with a delay. The exact comparison that follows also shows
    // that the typing and toggling above had sent no event of their own by then.
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return !usageEvents(m_server).isEmpty(); }, 10000));
    EXPECT_EQ(usageEvents(m_server), QStringList{event});
}

TEST_F(CustomDropOverlayViewTest, RemovingTheLastFileClosesWithoutProcessing)
{
    const QList<QUrl> urls{QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("a.mov"))),
                           QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("b.mov")))};
    CustomDropOverlayView* overlay = makeOverlay(urls);
    QList<QToolButton*> trash = overlay->findChildren<QToolButton*>(QStringLiteral("RemoveFileButton"));
    ASSERT_EQ(trash.size(), 2);
    // The last button belongs to the last file, so “a.mov” is the one left and the overlay stays
    // open.
    QTest::mouseClick(trash.last(), Qt::LeftButton);
    EXPECT_EQ(overlay->urls(), QList<QUrl>{urls.first()});
    EXPECT_EQ(m_state.kind(), PresentationState::Kind::customDrop);
    QCoreApplication::processEvents();
    // The buttons are looked up again because the rows may have changed. One from the removed row
    // can still be a child of the overlay while it awaits deletion, so hidden ones are left out of
    // the count.
    trash = overlay->findChildren<QToolButton*>(QStringLiteral("RemoveFileButton"));
    trash.removeIf([](QToolButton* button) { return !button->isVisible(); });
    ASSERT_EQ(trash.size(), 1);
    QTest::mouseClick(trash.first(), Qt::LeftButton);
    EXPECT_TRUE(overlay->urls().isEmpty());
    EXPECT_EQ(m_state, PresentationState::noContent());
    // A batch could arrive late, so the empty list is checked after a short wait and not straight
    // after the click.
    QTest::qWait(20);
    EXPECT_TRUE(m_batches.isEmpty());

    // Cancel closes the same way, processing nothing.
    CustomDropOverlayView* second = makeOverlay(urls);
    // makeOverlay has put the state back to customDrop, so the noContent checked next comes from
    // Cancel and not from the first overlay.
    ASSERT_TRUE(HV::Testing::pressButton(second, QStringLiteral("Cancel")));
    EXPECT_EQ(m_state, PresentationState::noContent());
    QTest::qWait(20);
    EXPECT_TRUE(m_batches.isEmpty());
}

} // namespace

// The preset picker of a new group offers only the presets that convert
// every dropped file, so the group never swaps the choice for another (a PDF
// with PNG chosen became "Apply PDF Filter"); where none does, it says so
// and the files are not processed.
TEST_F(CustomDropOverlayViewTest, ThePresetPickerOffersOnlyWhatConvertsEveryFile)
{
    Preset* png = PresetRegistry::shared().presetNamed(QStringLiteral("PNG"));
    Preset* mp4 = PresetRegistry::shared().presetNamed(QStringLiteral("MP4"));
    Preset* mp3 = PresetRegistry::shared().presetNamed(QStringLiteral("MP3"));
    ASSERT_TRUE(png && mp4 && mp3);
    // None of these files is written, so their kinds can be told from the URLs alone.
    const QUrl pdf = QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("leaflet.pdf")));
    const QUrl picture = QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("photo.png")));
    const QUrl movie = QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("movie.mp4")));
    const QUrl song = QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("song.wav")));
    // The two preset lists cover just the three presets fetched above and are not complete. “a
    // PDF” expects none of the three, yet other presets do fit it; “a PDF and a picture” is the
    // case where nothing fits, although PNG takes the picture by itself.
    const struct {
        const char* name;
        QList<QUrl> urls;
        QList<Preset*> offered;
        QList<Preset*> refused;
    } cases[] = {
        {"a PDF", {pdf}, {}, {png, mp4, mp3}},
        {"pictures", {picture}, {png}, {mp4, mp3}},
        {"a movie and a song", {movie, song}, {mp3}, {png, mp4}},
        {"a PDF and a picture", {pdf, picture}, {}, {png, mp4, mp3}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        CustomDropOverlayView* overlay = makeOverlay(entry.urls);
        // The content stays on screen from one case to the next.
        overlay->show();
        QList<Preset*> offered;
        for (const PresetPicker::PresetSection& section : overlay->presetPicker()->sections())
            offered.append(section.presets);
        // Checks the picker from two sides: the overlay's own fits() must agree, and the preset
        // must handle the kind of each dropped file. A URL whose kind cannot be told is passed
        // over.
        for (Preset* preset : offered) {
            EXPECT_TRUE(overlay->fits(*preset)) << preset->name().toStdString();
            for (const QUrl& url : entry.urls) {
                if (const std::optional<MediaFile::FileType> kind = expectedBaseType(url)) {
                    EXPECT_TRUE(preset->canHandleMedia(*kind)) << preset->name().toStdString();
                }
            }
        }
        for (Preset* preset : entry.offered)
            EXPECT_TRUE(offered.contains(preset)) << preset->name().toStdString();
        for (Preset* preset : entry.refused)
            EXPECT_FALSE(offered.contains(preset)) << preset->name().toStdString();
        // Away and back: the first preset that fits, or none.
        overlay->setSorting(CustomDropOverlayView::Sorting::Case::automatic);
        overlay->setSorting(CustomDropOverlayView::Sorting::Case::newGroup);
        // Compared as std::string, because comparing the char pointers would compare addresses and
        // not text.
        const bool anyFits = std::string(entry.name) != "a PDF and a picture";
        EXPECT_EQ(offered.isEmpty(), !anyFits);
        EXPECT_EQ(overlay->preset() != nullptr, anyFits);
        EXPECT_EQ(overlay->processButton()->isEnabled(), anyFits);
        // The note is there exactly when no preset fits, which is also when the button is
        // disabled.
        EXPECT_EQ(overlay->presetNote() != nullptr, !anyFits);
        if (!anyFits) {
            snapshot(QStringLiteral("CustomDropOverlay-NoPresetFits"));
        } else if (std::string(entry.name) == "a PDF") {
            EXPECT_TRUE(overlay->preset()->canHandleMedia(MediaFile::FileType::pdf));
            snapshot(QStringLiteral("CustomDropOverlay-PDF"));
        }
        // Left alone, the overlay would stay a child of m_content beneath the next case's overlay
        // until the fixture ends.
        delete overlay;
    }
}
