/*
 * Drops files on drop zone cards and checks which conversion groups receive them, what the card's
 * alert says about the rest, and how the card is drawn while idle, hovered and busy. Most tests go
 * through dropAndWait, which returns once the card's processing count is back at zero, so groups
 * and errors can be read right after it. Groups live in the shared conversion queue, so its size
 * is compared with a value taken before the drop. Errors are cleared between drops, which ties
 * each check to the latest drop.
 */
#include "FileIntake/DropZonesTestSupport.h"

#include "Talvo_4/FileIntake/DropZoneCardView.h"

#include "HVCoreUI/Errors/ErrorAlert.h"
#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include "HVCore/Application/AlertError.h"
#include "HVCore/Application/CompoundError.h"
#include "HVCore/Application/HVAnalytics.h"

#include <QApplication>
#include <QDragLeaveEvent>
#include <QFile>
#include <QMessageBox>

using namespace DropZonesTesting;

namespace {

class DropZoneCardViewTest : public DropZonesTest
{
protected:
    // Drops the URLs on a shown card and waits until it is idle again.
    void dropAndWait(DropZoneCardView& card, const QList<QUrl>& urls)
    {
        // The wait relies on the count having risen by the time dropOn returns; otherwise the zero
        // from before the drop would end it at once. The busy test below checks that a drop raises
        // the count immediately. The long limit leaves time for recognising the files.
        EXPECT_TRUE(HV::Testing::dropOn(&card, fileDrag(urls), card.rect().center()));
        EXPECT_TRUE(HV::Testing::waitUntil([&] { return card.processingCount() == 0; }, 60000));
    }

    // Joins the description and the reason, so a test can search both at once. Without an error
    // the text is empty: a contains() check then fails cleanly, and the text can still be streamed
    // into a failure message.
    static QString alertText(DropZoneCardView& card)
    {
        const std::optional<AlertError>& error = card.errorManager().error();
        if (!error)
            return {};
        return error->errorDescription() + QLatin1Char('\n') + error->failureReason().value_or(QString());
    }
};

TEST_F(DropZoneCardViewTest, TwoClipsOnAZoneOfThreePresetsFeedThreeGroupsOnceQueued)
{
    const QList<Preset*> presets = presetsFor(MediaFile::FileType::video, 3);
    ASSERT_EQ(presets.size(), 3);
    const QList<QUrl> clips{clip(QStringLiteral("one.mp4")), clip(QStringLiteral("two.mp4"))};
    DropZoneCardView card(presetsZone(QStringLiteral("Three Ways"), presets));
    card.resize(200, 96);
    card.show();

    const qsizetype queuedBefore = ConversionQueue::shared().groups().size();
    dropAndWait(card, clips);
    EXPECT_FALSE(card.errorManager().error()) << alertText(card).toStdString();
    QList<ConversionGroup*> groups;
    // Collects addresses, so a MediaFile shared between groups would count once. Three groups with
    // two clips each give 6 entries if each group has its own objects, but 2 if they shared them.
    QSet<const MediaFile*> files;
    for (Preset* preset : presets) {
        const std::shared_ptr<ConversionGroup> group = queuedGroup(QStringLiteral("From Drop Zone - ") + preset->name());
        ASSERT_TRUE(group) << preset->name().toStdString();
        // The id is a fixed prefix and the preset's id; the zone's name is not part of it. It
        // therefore comes out the same for the next drop, which can find the group again.
        EXPECT_EQ(group->id(), QStringLiteral("com.halvard.drop.zone.") + preset->id());
        EXPECT_EQ(group->preset(), preset);
        // The group stands for one preset of the zone, so the user may not switch it to another.
        EXPECT_FALSE(group->isPresetUserSelectionAllowed());
        ASSERT_EQ(group->files().size(), 2);
        for (const std::shared_ptr<MediaFile>& file : group->files())
            files.insert(file.get());
        groups.append(group.get());
    }
    // Six media files: each clip once in each group, as files of their own.
    EXPECT_EQ(files.size(), 6);
    EXPECT_EQ(ConversionQueue::shared().groups().size(), queuedBefore + 3);

    // A second drop feeds the same groups; none is queued twice.
    dropAndWait(card, {clips.first()});
    EXPECT_EQ(ConversionQueue::shared().groups().size(), queuedBefore + 3);
    // Two clips and then one more make three. The clip dropped again is one the groups already
    // hold, so a repeated file is added and not filtered out.
    for (ConversionGroup* group : groups)
        EXPECT_EQ(group->files().size(), 3);
    const QString event = HVAnalytics::appName() + QStringLiteral(".usage.drop.zone.drop");
    // One event is sent for a drop, however many files and presets it involves: two clips on three
    // presets and then a single clip make two events.
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return usageEvents(m_server).size() >= 2; }, 10000));
    EXPECT_EQ(usageEvents(m_server), (QStringList{event, event}));
}

TEST_F(DropZoneCardViewTest, WhatCannotBeSortedIsNamedInOneAlertAndTheRestIsSorted)
{
    Preset* mp3 = PresetRegistry::shared().presetNamed(QStringLiteral("MP3"));
    ASSERT_TRUE(mp3);
    // The whole test rests on MP3 refusing pictures, so it stops here if that should change.
    ASSERT_FALSE(mp3->canHandleMedia(MediaFile::FileType::picture));
    const QUrl png = picture(QStringLiteral("still.png"));
    const QUrl sound = tone(QStringLiteral("tone.wav"));
    // The extension promises a video, but the content is 4096 bytes of “x”, so the file can be
    // opened and yet not recognised. It is closed before the drop so that the bytes are on disk.
    QFile broken(m_folder.filePath(QStringLiteral("broken.mp4")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write(QByteArray(4096, 'x'));
    broken.close();

    DropZoneCardView card(presetsZone(QStringLiteral("Songs"), {mp3}));
    card.resize(200, 96);
    card.show();
    // The picture is skipped and named; the group keeps the zone's preset.
    dropAndWait(card, {png, sound});
    const std::shared_ptr<ConversionGroup> group = queuedGroup(QStringLiteral("From Drop Zone - MP3"));
    ASSERT_TRUE(group);
    EXPECT_EQ(group->preset(), mp3);
    // Only the sound has arrived; the picture did not change the group's preset to one that would
    // take it.
    ASSERT_EQ(group->files().size(), 1);
    EXPECT_EQ(group->files().first()->url(), sound);
    EXPECT_TRUE(alertText(card).contains(QStringLiteral("“still.png” cannot be converted with the preset “MP3”.")))
        << alertText(card).toStdString();
    // The message box may appear later than the error is set, so it is awaited before its text is
    // read.
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return card.alert()->alert() != nullptr; }));
    EXPECT_TRUE(card.alert()->alert()->text().contains(QStringLiteral("still.png")));
    settledScreenshot(card.alert()->alert(), QStringLiteral("DropZoneCard-SkippedFileAlert"));
    // Without this, the checks after the next drop could pass on the old message.
    card.errorManager().setError(std::nullopt);

    // An unreadable file: one alert, while the other file is sorted.
    dropAndWait(card, {QUrl::fromLocalFile(broken.fileName()), sound});
    // The same sound goes into the same group a second time, from one file to two, although its
    // companion in the drop failed.
    EXPECT_EQ(group->files().size(), 2);
    ASSERT_TRUE(card.errorManager().error());
    EXPECT_TRUE(alertText(card).contains(QStringLiteral("broken.mp4"))) << alertText(card).toStdString();
    card.errorManager().setError(std::nullopt);

    // Two failures of one drop share the one alert.
    dropAndWait(card, {QUrl::fromLocalFile(broken.fileName()), png});
    ASSERT_TRUE(card.errorManager().error());
    EXPECT_TRUE(alertText(card).contains(QStringLiteral("broken.mp4")));
    EXPECT_TRUE(alertText(card).contains(QStringLiteral("still.png")));
    // Neither file of the third drop could be sorted, so the count stays at two.
    EXPECT_EQ(group->files().size(), 2);
    card.errorManager().setError(std::nullopt);
}

TEST_F(DropZoneCardViewTest, ACustomGroupsZoneFeedsEachCustomGroupsOwnGroup)
{
    Preset* mp3 = PresetRegistry::shared().presetNamed(QStringLiteral("MP3"));
    Preset* mp4 = PresetRegistry::shared().presetNamed(QStringLiteral("MP4"));
    ASSERT_TRUE(mp3 && mp4);
    CustomGroup* podcast = addCustomGroup(QStringLiteral("Podcast"), *mp3);
    CustomGroup* web = addCustomGroup(QStringLiteral("Web Video"), *mp4);
    DropZonesRegistry::DropZone zone = DropZonesRegistry::DropZone::make(QStringLiteral("Both"));
    // The type decides which members the zone feeds, so it is set along with the custom groups
    // themselves.
    zone.type = DropZonesRegistry::DropZoneType::customGroups;
    zone.setCustomGroups({podcast, web});
    DropZoneCardView card(zone);
    card.resize(200, 96);
    card.show();
    dropAndWait(card, {clip(QStringLiteral("clip.mp4"))});
    EXPECT_FALSE(card.errorManager().error()) << alertText(card).toStdString();
    for (CustomGroup* custom : {podcast, web}) {
        const std::shared_ptr<ConversionGroup> group = custom->group();
        // The files go to the group that the custom group owns, not to a “From Drop Zone” group,
        // and that group is found in the queue after the drop. The one clip arrives in both.
        EXPECT_TRUE(ConversionQueue::shared().containsGroup(*group)) << custom->name().toStdString();
        ASSERT_EQ(group->files().size(), 1);
        EXPECT_EQ(group->preset(), custom->preset());
    }
}

TEST_F(DropZoneCardViewTest, AZoneWhoseMembersAreGoneSaysSoAndItemsWithoutAFileAreCountedDown)
{
    DropZonesRegistry::DropZone zone = DropZonesRegistry::DropZone::make(QStringLiteral("Orphan"));
    // The zone stores ids, not presets, so it can name one that the registry does not know. The
    // drop must still count down to zero, or dropAndWait would report it.
    zone.presetIDs = {QStringLiteral("no-such-preset")};
    DropZoneCardView card(zone);
    card.resize(200, 96);
    card.show();
    const qsizetype queuedBefore = ConversionQueue::shared().groups().size();
    dropAndWait(card, {clip(QStringLiteral("clip.mp4"))});
    EXPECT_TRUE(alertText(card).contains(QStringLiteral("The drop zone “Orphan” has nothing to convert with.")))
        << alertText(card).toStdString();
    // No empty group is left behind when there is nothing to convert with.
    EXPECT_EQ(ConversionQueue::shared().groups().size(), queuedBefore);
    card.errorManager().setError(std::nullopt);

    // A web link is no file: it is counted down and the card is idle again.
    Preset* mp3 = PresetRegistry::shared().presetNamed(QStringLiteral("MP3"));
    card.setDropZone(presetsZone(QStringLiteral("Songs"), {mp3}));
    // Calls drop() directly, without a drag that the card might turn down. The link ends in
    // “.mp3”, so the extension alone does not make it a file, and passing it over is not reported
    // as an error.
    card.drop({QUrl(QStringLiteral("https://example.com/song.mp3"))});
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return card.processingCount() == 0; }));
    EXPECT_FALSE(card.errorManager().error());
    // A drop of nothing changes nothing.
    card.drop({});
    EXPECT_EQ(card.processingCount(), 0);
}

TEST_F(DropZoneCardViewTest, HoveredAndBusyCardsAsDrawn)
{
    Preset* mp3 = PresetRegistry::shared().presetNamed(QStringLiteral("MP3"));
    DropZonesRegistry::DropZone zone = presetsZone(QStringLiteral("Podcast Audio"), {mp3});
    // A colour of low opacity is drawn opaque.
    zone.color = DropZonesRegistry::ResolvedColor{0.9f, 0.2f, 0.2f, 0.2f};
    // The card is drawn over a filled parent, so that idle and hovered pixels can be compared at
    // the same point.
    QWidget backdrop;
    backdrop.resize(240, 120);
    backdrop.setAutoFillBackground(true);
    auto* card = new DropZoneCardView(zone, &backdrop);
    card->setGeometry(20, 12, 200, 96);
    backdrop.show();
    EXPECT_EQ(card->zoneColor(), QColor::fromRgbF(0.9f, 0.2f, 0.2f, 1.0f));

    QWidget* description = card->findChild<QWidget*>(QStringLiteral("DropZoneDescription"));
    ASSERT_TRUE(description);
    EXPECT_FALSE(description->isVisible());
    const QImage idle = settledScreenshot(&backdrop, QStringLiteral("DropZoneCard-Idle"));
    {
        // The hover lasts as long as this object: the drag leaves when the block ends, and the
        // checks after the block depend on that.
        const DragHover hover(card, {clip(QStringLiteral("clip.mp4"))});
        EXPECT_TRUE(hover.accepted);
        EXPECT_TRUE(card->isDropInside());
        EXPECT_TRUE(description->isVisible());
        const QImage hovered = settledScreenshot(&backdrop, QStringLiteral("DropZoneCard-Hovered"));
        // The tint adds the zone's colour.
        const QPoint inside(40, 30);
        // The point (40, 30) on the backdrop is (20, 18) within the card, which starts at (20,
        // 12). The zone's colour has 0.9 red against 0.2 green, so the tint must lift red above
        // green there.
        EXPECT_GT(hovered.pixelColor(inside).red(), hovered.pixelColor(inside).green());
        EXPECT_NE(idle.pixelColor(inside), hovered.pixelColor(inside));
    }
    EXPECT_FALSE(card->isDropInside());
    EXPECT_FALSE(description->isVisible());

    // Busy: the spinner stands where the name was.
    card->drop({QUrl::fromLocalFile(TalvoTestSupport::makeVideo(m_folder.filePath(QStringLiteral("slow.mp4")), 1))});
    // No events are processed between the drop and this line, so drop() itself has to raise the
    // count.
    EXPECT_GT(card->processingCount(), 0);
    QWidget* name = card->findChild<QWidget*>(QStringLiteral("DropZoneName"));
    EXPECT_FALSE(name->isVisible());
    settledScreenshot(&backdrop, QStringLiteral("DropZoneCard-Busy"));
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return card->processingCount() == 0; }, 60000));
    EXPECT_TRUE(name->isVisible());
}

} // namespace
