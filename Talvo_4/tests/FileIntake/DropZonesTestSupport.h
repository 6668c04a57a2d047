/*
 * Sends synthetic file drags to widgets and isolates drop tests from process-wide registries and
 * settings. SetUp() records the stored zones, the queue's groups and the automatic-start setting
 * before it changes them, and TearDown() uses those records to put the shared objects back. In
 * between, a test makes media in the fixture's temporary folder, builds zones and custom groups
 * from registry presets, and looks up what arrived in the queue. The state belongs to the whole
 * process, so a subclass that overrides SetUp() or TearDown() has to call the base version too.
 */
#pragma once

#include "QueueViews/RowToolsTestSupport.h"
#include "TalvoTestSupport.h"

#include "TalvoKit/Media/MediaFile.h"
#include "TalvoKit/Presets/Preset.h"
#include "TalvoKit/Presets/PresetRegistry.h"
#include "TalvoKit/Queue/ConversionGroup.h"
#include "TalvoKit/Queue/ConversionQueue.h"
#include "TalvoKit/Queue/CustomGroup.h"
#include "TalvoKit/Queue/CustomGroupRegistry.h"
#include "TalvoKit/Queue/DropZonesRegistry.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include "HVCoreUI/tests/support/Screenshots.h"

#include "HVCore/tests/TestHTTPServer.h"
#include "HVCore/Application/WebService.h"
#include "HVCore/Settings/SettingsManager.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

// What the drop-zone and custom-drop tests share: the zones, custom groups
// and queued groups a test made go again after it, files from outside do
// not start converting, and usage events reach a test server.
namespace DropZonesTesting {

// The object has no parent, so the caller owns it until it hands it to something that takes
// ownership, such as QDrag::setMimeData().
inline QMimeData* fileDrag(const QList<QUrl>& urls)
{
    auto* data = new QMimeData();
    data->setUrls(urls);
    return data;
}

// The widget as drawn once its layouts have settled.
inline QImage settledScreenshot(QWidget* widget, const QString& name)
{
    // Handling one round of events can post further ones, such as a layout request after a resize,
    // so one pass may leave the geometry stale.
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
    // Under a display, what the window system shows is read back: the
    // window is drawn anew and flushed first.
    widget->window()->repaint();
    QCoreApplication::processEvents();
    return HV::Testing::saveScreenshot(widget, name);
}

// A drag of files held over a widget (entered and moved) until it goes.
class DragHover final
{
public:
    // Enter goes before move, as in a real drag, and both are sent synchronously, so the target's
    // handlers have run when the constructor returns. The events only point at m_data, which
    // therefore has to be filled first.
    DragHover(QWidget* target, const QList<QUrl>& urls) : m_target(target)
    {
        m_data.setUrls(urls);
        const QPoint position = target->rect().center();
        QDragEnterEvent enter(position, Qt::CopyAction, &m_data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDragMoveEvent move(position, Qt::CopyAction, &m_data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        // The answer kept is the one to the move, not the one to the enter.
        accepted = move.isAccepted();
    }
    // The target is held as a plain pointer, so the widget has to outlive this object.
    ~DragHover()
    {
        QDragLeaveEvent leave;
        QApplication::sendEvent(m_target, &leave);
    }
    // A copy would send a second leave event for the same drag.
    DragHover(const DragHover&) = delete;
    DragHover& operator=(const DragHover&) = delete;

    bool accepted = false;

private:
    QWidget* m_target;
    QMimeData m_data;
};

using RowToolsTesting::usageEvents;

// The registry's presets that convert the kind, by name.
inline QList<Preset*> presetsFor(MediaFile::FileType type, int count)
{
    // The list is shorter than count, or empty, when the registry has too few presets for the
    // type; callers that index into it must allow for that.
    QList<Preset*> presets;
    for (Preset* preset : PresetRegistry::shared().sortedPresets()) {
        if (preset->canHandleMedia(type) && presets.size() < count)
            presets.append(preset);
    }
    return presets;
}

class DropZonesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        DropZonesRegistry& zones = DropZonesRegistry::shared();
        // Taken before the registry is emptied. Entries that could not be read are kept beside the
        // readable zones, so restoring hands both back.
        m_zonesBefore = {zones.dropZones(), zones.unreadableZones()};
        zones.setDropZones({});
        // These groups are remembered by address only; TearDown() compares the pointers and never
        // dereferences them.
        for (const std::shared_ptr<ConversionGroup>& group : ConversionQueue::shared().groups())
            m_groupsBefore.append(group.get());
        TalvoKitSettings kit = TalvoKitSettings::kit();
        m_automaticStart = kit.automaticallyStartConversionsFromExternalSources();
        kit.setAutomaticallyStartConversionsFromExternalSources(false);
        m_server.setResponse("/analytics/event/", TestHTTPServer::answer(200, {}));
        SettingsManager::shared().storeObject(m_server.url(QString()).toString(), WebService::baseURLSettingKey());
    }

    void TearDown() override
    {
        // Work the test left in the event queue runs first, so a group it still adds is seen by
        // the loop below.
        QCoreApplication::processEvents();
        // The loop walks a copy of the list, because emptying groups may change the queue's own
        // list meanwhile.
        for (const std::shared_ptr<ConversionGroup>& group : QList(ConversionQueue::shared().groups())) {
            if (!m_groupsBefore.contains(group.get()))
                group->removeAllFiles();
        }
        // A group destroyed during the test has turned its QPointer null and is passed over.
        for (CustomGroup* group : std::as_const(m_customGroups)) {
            if (group)
                CustomGroupRegistry::shared().removeGroup(*group);
        }
        DropZonesRegistry::shared().setDropZones(m_zonesBefore);
        TalvoKitSettings::kit().setAutomaticallyStartConversionsFromExternalSources(m_automaticStart);
        SettingsManager::shared().storeObject(QVariant(), WebService::baseURLSettingKey());
        // Whatever the restoring posted runs while the folder and the server still exist.
        QCoreApplication::processEvents();
    }

    QUrl clip(const QString& name, int seconds = 1)
    {
        return QUrl::fromLocalFile(TalvoTestSupport::makeVideo(m_folder.filePath(name), seconds));
    }
    QUrl picture(const QString& name)
    {
        return QUrl::fromLocalFile(TalvoTestSupport::makePicture(m_folder.filePath(name)));
    }
    QUrl tone(const QString& name)
    {
        return QUrl::fromLocalFile(TalvoTestSupport::makeAudio(m_folder.filePath(name), 1));
    }

    // The zone is only built here; it reaches the registry when the caller adds or sets it.
    DropZonesRegistry::DropZone presetsZone(const QString& name, const QList<Preset*>& presets)
    {
        DropZonesRegistry::DropZone zone = DropZonesRegistry::DropZone::make(name);
        zone.setPresets(presets);
        return zone;
    }

    // Ownership moves to the registry with the unique_ptr; the pointer returned and the one
    // remembered for TearDown() do not own the group.
    CustomGroup* addCustomGroup(const QString& name, Preset& preset)
    {
        CustomGroup* group = CustomGroupRegistry::shared().addGroup(std::make_unique<CustomGroup>(name, preset));
        m_customGroups.append(group);
        return group;
    }

    // Gives the first group of that name, so later duplicates go unseen, and null when none
    // matches.
    std::shared_ptr<ConversionGroup> queuedGroup(const QString& name) const
    {
        for (const std::shared_ptr<ConversionGroup>& group : ConversionQueue::shared().groups()) {
            if (group->name() == name)
                return group;
        }
        return nullptr;
    }

    // Deleted with its contents when the fixture is destroyed, which is after TearDown() has
    // emptied the test's groups.
    QTemporaryDir m_folder;
    TestHTTPServer m_server;
    DropZonesRegistry::DecodedZones m_zonesBefore;
    QList<ConversionGroup*> m_groupsBefore;
    QList<QPointer<CustomGroup>> m_customGroups;
    bool m_automaticStart = false;
};

} // namespace DropZonesTesting
