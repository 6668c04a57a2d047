/*
 * Does the file work of the attachment row: reading and writing whole files, packing two
 * attachments into one zip archive with the external zip program, and turning a screen capture
 * into an attachment. The packing is a static coroutine that touches no widget and hands its
 * errors to the caller. The screenshot coroutine belongs to a row, so it checks that the row still
 * exists after its wait and reports errors in the row itself.
 */
#include "HVCoreUI/Support/FileAttachmentView.h"

#include "HVCoreUI/Bundle+HVCoreUI.h"
#include "HVCoreUI/Platform/ScreenCapture.h"

#include "HVCore/Foundation/FileManagerAdditions.h"
#include "HVCore/Foundation/TreeRemoval.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/System/TemporaryDirectoryManager.h"

#include "Spawnery/Spawnery.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QUuid>

namespace {

QString localized(const QString& key, const QVariantList& arguments = {})
{
    return Localized(key, arguments, HV::Bundle::coreUI());
}

// Replaces whatever the file held. The flush is part of the test because write() may only have
// filled a buffer, and a full disk can show first when that is written out.
void writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size() || !file.flush())
        throw HVError(localized(QStringLiteral("The file %@ could not be written."), {QFileInfo(path).fileName()}));
}

// The bare name of the URL's file, or a stand-in for a URL without one.
QString fileName(const QUrl& url)
{
    // The path is empty for a URL without one and has no last part when it ends in a slash.
    const QString name = QFileInfo(url.path()).fileName();
    return name.isEmpty() ? QStringLiteral("attachment") : name;
}

} // namespace

QByteArray FileAttachmentView::readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw HVError(localized(QStringLiteral("The file %@ could not be read."), {QFileInfo(path).fileName()}));
    QByteArray data = file.readAll();
    // readAll() returns what it got even when reading broke off, so the error state tells a
    // cut-off file from a complete one. An empty file is no error and gives empty data.
    if (file.error() != QFileDevice::NoError)
        throw HVError(localized(QStringLiteral("The file %@ could not be read."), {QFileInfo(path).fileName()}));
    return data;
}

QCoro::Task<SupportReport::Attachment> FileAttachmentView::zipAttachment(SupportReport::Attachment current,
                                                                         PendingFile adding)
{
    // A fresh folder for each call: the copies can keep their real names, which become the names
    // in the archive, without meeting those of another call.
    const QString staging = QDir(TemporaryDirectoryManager::temporaryDirectoryPath())
                                .filePath(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    const QString archive = TemporaryDirectoryManager::temporaryFileURL(QStringLiteral("zip")).toLocalFile();
    // The error is held instead of leaving the function at once, so that one clean-up below serves
    // success and failure.
    std::exception_ptr failure;
    std::optional<SupportReport::Attachment> result;
    try {
        if (!QDir().mkpath(staging))
            throw HVError(localized(QStringLiteral("The file %@ could not be written."), {QFileInfo(staging).fileName()}));
        const QString addedCopy = QDir(staging).filePath(fileName(adding.url));
        writeFile(addedCopy, adding.data);
        // With -j zip stores bare file names, so the staging folder's path does not end up in the
        // archive.
        QStringList arguments{QStringLiteral("-j"), archive};
        // Decided by the name's suffix in any letter case. With a.zip attached and b.txt added,
        // the archive starts as a copy of a.zip and zip gets b.txt alone; with a.txt attached, it
        // gets a.txt and then b.txt.
        if (QFileInfo(current.url.path()).suffix().toLower() == QLatin1String("zip")) {
            // zip adds the file to a copy of the archive.
            writeFile(archive, current.data);
        } else {
            const QString currentCopy = QDir(staging).filePath(fileName(current.url));
            // Both copies share one folder, so equal names would mean one file. This must come
            // before the write below, which would overwrite the added file's copy.
            if (currentCopy == addedCopy)
                throw HVError(localized(QStringLiteral("Both files are named %@, so they cannot be put in one archive."),
                                        {fileName(adding.url)}));
            writeFile(currentCopy, current.data);
            arguments << currentCopy;
        }
        arguments << addedCopy;
        Spawnery zip(QStringLiteral("zip"), Spawnery::BinaryLocation::systemPath, QCoreApplication::applicationDirPath(),
                     arguments, Spawnery::OutputSet::all, std::nullopt);
        auto running = zip.run(Spawnery::OutputFormattingOptions{});
        const Spawnery::TaskResult ran = co_await running;
        if (ran.terminationStatus != 0) {
            // The archive path may hold the copy written above or a partial result, neither of
            // which is to be kept.
            QFile::remove(archive);
            throw HVError(localized(QStringLiteral("The files could not be put in one archive (zip ended with status %@)."),
                                    {ran.terminationStatus}));
        }
        // The size is not checked here; addToAttachment() does that with the data returned.
        result = SupportReport::Attachment{QUrl::fromLocalFile(archive), readFile(archive)};
    } catch (...) {
        failure = std::current_exception();
    }
    // The copies go in every case; the archive stays as the attachment.
    HV::TreeRemoval::removeTree(staging);
    // Rethrown only now, after the staging folder has been removed.
    if (failure)
        std::rethrow_exception(failure);
    // Without a failure the try block ran to its end, so the result is set.
    co_return *result;
}

QCoro::Task<> FileAttachmentView::takeScreenshot()
{
    // The time, down to the second, goes into the name, which the row then shows as the
    // attachment's name.
    const QString name = QGuiApplication::applicationDisplayName() + QStringLiteral(" Screenshot - ")
                         + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HH-mm-ss"))
                         + QStringLiteral(".png");
    const QString path = QDir(HV::FileManager::Directories::temporaryDirectory().toLocalFile()).filePath(name);
    // The row can be destroyed while the capture is under way. The pointer turns null then, and it
    // is tested before any member is used.
    const QPointer<FileAttachmentView> self(this);
    auto capturing = ScreenCapture::capture(path);
    const ScreenCapture::Outcome outcome = co_await capturing;
    if (!self || outcome == ScreenCapture::Outcome::cancelled)
        co_return;
    try {
        if (outcome == ScreenCapture::Outcome::failed)
            throw HVError(localized(QStringLiteral("The screenshot could not be taken.")));
        const QByteArray data = readFile(path);
        // The limit itself is refused: 4,999,999 bytes pass, 5,000,000 do not. The attachment in
        // place stays when this throws.
        if (data.size() >= maximumFileSize)
            throw FileImportingError(FileImportingError::Case::fileTooLarge);
        setAttachment(SupportReport::Attachment{QUrl::fromLocalFile(path), data});
    } catch (...) {
        m_errorManager.registerError(std::current_exception());
    }
}
