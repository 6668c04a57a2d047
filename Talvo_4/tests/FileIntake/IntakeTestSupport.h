/*
 * Gives intake tests a fixture that catches what the intake would pass on to the rest of the
 * program. Hooks replace the batch handler, the error registration and the URL opener, and append
 * what they receive to lists that a test can inspect. SetUp() notes the settings and the groups
 * already in the queue; TearDown() answers open questions, empties the groups that were added and
 * writes the settings back. All of this works on shared objects of the process, so a derived
 * fixture with its own SetUp() or TearDown() must call these too.
 */
#pragma once

#include "Talvo_4/FileIntake/AutomationURLConfirmationProcessor.h"
#include "Talvo_4/FileIntake/FileProcessor.h"
#include "Talvo_4/FileIntake/IPCameraFileProcessor.h"

#include "TalvoKit/Conversion/AllDoneResponseProcessor.h"
#include "TalvoKit/Platform/Workspace.h"
#include "TalvoKit/Queue/Batch.h"
#include "TalvoKit/Queue/ConversionGroup.h"
#include "TalvoKit/Queue/ConversionQueue.h"
#include "TalvoKit/Values/RemoveAction.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include "HVCore/Application/AlertError.h"
#include "HVCore/Settings/SettingsManager.h"
#include "HVCore/tests/ScopedHook.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <exception>
#include <memory>

// What the file intake's tests share: hooks that record the batches, the
// registered errors and the opened URLs; the settings the tests change, put
// back afterwards; and a queue emptied of every group a test added.
namespace IntakeTesting {

// Reports success without opening anything. The list is a plain pointer and must outlive the task;
// the URL is a copy.
inline QCoro::Task<bool> recordOpened(QList<QUrl>* opened, QUrl url)
{
    opened->append(url);
    co_return true;
}

inline QString errorDescription(const std::exception_ptr& error)
{
    return AlertError(error).errorDescription();
}

// Returns the first group of that name, or null when there is none.
inline std::shared_ptr<ConversionGroup> findGroup(const QString& name)
{
    for (const std::shared_ptr<ConversionGroup>& group : ConversionQueue::shared().groups()) {
        if (group->name() == name)
            return group;
    }
    return nullptr;
}

// Without bytes the file is created empty, and an existing one is cut to the new content. It is
// closed when the function returns, so callers find it fully written.
inline QUrl touch(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes = {})
{
    QFile file(folder.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    return QUrl::fromLocalFile(file.fileName());
}

class IntakeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        const TalvoKitSettings kit = TalvoKitSettings::kit();
        m_automaticStart = kit.automaticallyStartConversionsFromExternalSources();
        m_removeAction = kit.removeOriginalFilesAction();
        m_allowsWithoutAsking = SettingsManager::shared().value(AutomationURLConfirmationProcessor::allowsWithoutAskingKey());
        for (const std::shared_ptr<ConversionGroup>& group : ConversionQueue::shared().groups())
            m_groupsBefore.append(group.get());
    }

    void TearDown() override
    {
        // Questions a failed test left open are answered, so that the next
        // test starts with none.
        AutomationURLConfirmationProcessor& confirmation = AutomationURLConfirmationProcessor::shared();
        // Each question is answered with false, so cleaning up grants no automation request.
        while (const auto& current = confirmation.currentRequest())
            confirmation.continueWith(current->id(), false);
        IPCameraFileProcessor& repairs = IPCameraFileProcessor::shared();
        while (const auto& current = repairs.currentRequest())
            repairs.continueWith(current->id());
        QCoreApplication::processEvents();
        // A list of its own with shared ownership: the groups stay alive and the loop stays valid
        // even if emptying one changes the queue.
        const QList<std::shared_ptr<ConversionGroup>> groups = ConversionQueue::shared().groups();
        for (const std::shared_ptr<ConversionGroup>& group : groups) {
            if (!m_groupsBefore.contains(group.get()))
                group->removeAllFiles();
        }
        AllDoneResponseProcessor& allDone = AllDoneResponseProcessor::shared();
        // The short wait lets a request that is raised late, through the event loop, show up, so
        // that it is answered here and not met by the next test.
        QTest::qWait(50);
        while (allDone.currentRequest())
            allDone.continueWith(allDone.currentRequest()->id());

        TalvoKitSettings kit = TalvoKitSettings::kit();
        kit.setAutomaticallyStartConversionsFromExternalSources(m_automaticStart);
        kit.setRemoveOriginalFilesAction(m_removeAction);
        SettingsManager::shared().setValue(AutomationURLConfirmationProcessor::allowsWithoutAskingKey(),
                                           m_allowsWithoutAsking);
    }

    static void setAutomaticStart(bool on)
    {
        TalvoKitSettings::kit().setAutomaticallyStartConversionsFromExternalSources(on);
    }
    static void setAllowsWithoutAsking(bool on)
    {
        SettingsManager::shared().setValue(AutomationURLConfirmationProcessor::allowsWithoutAskingKey(), on);
    }

    QTemporaryDir m_folder;
    QList<Batch> m_batches;
    QList<std::exception_ptr> m_errors;
    QList<QUrl> m_opened;
    // The hooks write into the lists above, so they must stay declared after them: members are
    // destroyed in reverse order, and the hooks go first.
    ScopedHook<FileProcessor::BatchHandler> m_batchHandler{&FileProcessor::setBatchHandler,
                                                           [this](Batch batch) { m_batches.append(std::move(batch)); }};
    ScopedHook<FileProcessor::ErrorRegistration> m_errorRegistration{
        &FileProcessor::setErrorRegistration, [this](std::exception_ptr error) { m_errors.append(std::move(error)); }};
    ScopedHook<Workspace::Opener> m_opener{&Workspace::setOpener,
                                           [this](QUrl url) { return recordOpened(&m_opened, url); }};

private:
    bool m_automaticStart = true;
    RemoveAction m_removeAction = RemoveAction::moveToTrash();
    bool m_allowsWithoutAsking = false;
    // Used only to compare addresses; the pointers do not keep the groups alive and are never
    // followed.
    QList<const ConversionGroup*> m_groupsBefore;
};

} // namespace IntakeTesting
