/*
 * Drives a FileAttachmentView bound to a SupportReport through picked files, the debug log and
 * screenshots, and reads the outcome from the report's attachment, the view's labels and its error
 * manager. The fixture gives each test a fresh folder and report, while its helpers write input
 * files and turn the current error into text. Archiving and capturing return a handle, so those
 * results are read only once waitUntil has seen isReady. The screenshot tests point the session
 * bus at a private one, where a fake portal answers or none exists.
 */
#include "HVCoreUI/Support/FileAttachmentView.h"
#include "HVCoreUI/Support/SupportReport.h"

#include "HVCoreUI/tests/ScopedSessionBus.h"

#include "HVCore/Logging/HVDebugLog.h"

#include "HVCore/tests/PrivateBus.h"
#include "HVCore/tests/QtPrinters.h"

#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/ScopedDisplayName.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUuid>

#include <gtest/gtest.h>

#include <atomic>

namespace {

// A stand-in screenshot portal: answers every request with the response
// it was given, and a picture it wrote for a success.
class FakeScreenshotPortal final : public QDBusVirtualObject
{
public:
    // The response code is passed on unchanged: in the portal protocol 0 means success and 1 means
    // the user cancelled.
    FakeScreenshotPortal(uint response, QString picture) : m_response(response), m_picture(std::move(picture)) {}

    QString introspect(const QString&) const override
    {
        return QStringLiteral("<interface name=\"org.freedesktop.portal.Screenshot\"><method name=\"Screenshot\">"
                              "<arg type=\"s\" direction=\"in\"/><arg type=\"a{sv}\" direction=\"in\"/>"
                              "<arg type=\"o\" direction=\"out\"/></method></interface>");
    }
    // Returning false makes Qt answer with a D-Bus error, so a call to some other method fails at
    // the caller instead of hanging.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.member() != QLatin1String("Screenshot"))
            return false;
        // Counted before the reply goes out, so a test that has seen the answer also sees the call
        // in calls().
        ++m_calls;
        // The options are the second argument; value(1) gives an invalid variant when it is
        // absent, which casts to an empty map.
        const QVariantMap options = qdbus_cast<QVariantMap>(message.arguments().value(1));
        // Builds the request path by the portal's rule, which lets a caller listen before it
        // calls: sender ":1.42" with the token "abc" gives ".../request/1_42/abc". A different
        // path would leave the caller waiting for a signal it never matches.
        QString sender = message.service().mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/") + sender + QLatin1Char('/')
                             + options.value(QStringLiteral("handle_token")).toString();
        // The reply with the request path goes first and the Response signal follows on the same
        // connection, the order a real portal keeps.
        connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(path))));
        QDBusMessage response =
            QDBusMessage::createSignal(path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        // The uri is sent with a cancelled response too, so a view that ignored the code would
        // attach the picture and fail the test.
        response << m_response
                 << QVariantMap{{QStringLiteral("uri"), QUrl::fromLocalFile(m_picture).toString(QUrl::FullyEncoded)}};
        connection.send(response);
        return true;
    }
    int calls() const { return m_calls; }

private:
    uint m_response;
    QString m_picture;
    // Atomic, so calls() may read it from another thread than the one handling messages.
    std::atomic<int> m_calls = 0;
};

// The debug log at a file of the test's own while it lives.
class ScopedDebugLog final : public HVDebugLogProxy
{
public:
    // Constructing it installs nothing: the test hands it to HVDebugLog::setLogProxy and puts the
    // earlier proxy back itself. The file need not exist yet.
    explicit ScopedDebugLog(QString path) : m_path(std::move(path)) {}
    void clearLog() override {}
    void flushLog() override {}
    bool isLoggingEnabled() const override { return true; }
    void setLoggingEnabled(bool) override {}
    // Returns a plain file path, not a URL with a scheme.
    QString logFileURL() const override { return m_path; }

private:
    QString m_path;
};

// Each view is a local of the test body and holds a pointer to m_report; the fixture's members are
// destroyed after the body, so the report outlives the view.
class FileAttachmentViewTest : public ::testing::Test
{
protected:
    // An existing file of the same name is truncated, which TheDebugLog uses to change the log in
    // place. The QFile closes on return, so the data is written out before the path is used.
    QString write(const QString& name, const QByteArray& data)
    {
        const QString path = m_folder.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(data);
        return path;
    }
    // Gives an empty string when no error is set. An error stays until it is cleared or replaced,
    // so tests clear it before checking the next step.
    static QString errorText(FileAttachmentView& view)
    {
        return view.errorManager().error() ? view.errorManager().error()->errorDescription() : QString();
    }

    QTemporaryDir m_folder;
    SupportReport m_report;
};

// Lists the entry names, one per line and in archive order, so callers can compare the order as
// well. If unzip cannot be started the list is empty and the comparison fails.
QStringList archivedNames(const QString& archive)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), archive});
    unzip.waitForFinished(30000);
    return QString::fromUtf8(unzip.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

// One limit for every file; a second file asks whether to replace the
// first or join it in an archive named afresh.
TEST_F(FileAttachmentViewTest, FilesAreAttachedReplacedOrArchivedTogether)
{
    FileAttachmentView view(&m_report);
    // The limit is exclusive: a file of exactly maximumFileSize is refused, and the one a byte
    // shorter further down is accepted.
    const QString tooLarge = write(QStringLiteral("large.bin"), QByteArray(FileAttachmentView::maximumFileSize, 'x'));
    view.handleImportResult(QUrl::fromLocalFile(tooLarge));
    EXPECT_EQ(errorText(view), QStringLiteral("The selected file is too large."));
    EXPECT_EQ(m_report.attachment(), std::nullopt);
    // Cleared because the same text is expected again below, where a leftover error would pass for
    // a new one.
    view.errorManager().setError(std::nullopt);

    // Random bytes, which an archive cannot shrink.
    QByteArray noise(FileAttachmentView::maximumFileSize - 1, Qt::Uninitialized);
    // The fixed seed gives the same bytes on each run.
    QRandomGenerator generator(7);
    for (char& byte : noise)
        byte = char(generator.bounded(256));
    const QString first = write(QStringLiteral("first notes.txt"), noise);
    view.handleImportResult(QUrl::fromLocalFile(first));
    ASSERT_TRUE(m_report.attachment().has_value());
    EXPECT_EQ(m_report.attachment()->url, QUrl::fromLocalFile(first));
    EXPECT_EQ(view.nameLabel()->text(), QStringLiteral("first notes.txt"));
    EXPECT_EQ(view.pendingFileAlert(), nullptr);

    const QString second = write(QStringLiteral("second.log"), "second");
    // With an attachment present the import only holds the file as pending and opens the alert;
    // the report changes when the user has chosen.
    view.handleImportResult(QUrl::fromLocalFile(second));
    ASSERT_NE(view.pendingFileAlert(), nullptr);
    EXPECT_EQ(view.pendingFileAlert()->text(), QStringLiteral("A file is already attached."));
    EXPECT_TRUE(HV::Testing::pressButton(view.pendingFileAlert(), QStringLiteral("Cancel")));
    EXPECT_EQ(m_report.attachment()->url, QUrl::fromLocalFile(first));

    // Both together are over the limit: the first stays.
    view.handleImportResult(QUrl::fromLocalFile(write(QStringLiteral("more.bin"), QByteArray(200000, 'b'))));
    ASSERT_NE(view.pendingFileAlert(), nullptr);
    // The first file is one byte under the limit and does not compress, so the zip's own headers
    // are enough to go over it, however little the 200000 equal bytes take up.
    auto adding = view.addToAttachment();
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return adding.isReady(); }, 30000));
    EXPECT_EQ(errorText(view), QStringLiteral("The selected file is too large."));
    EXPECT_EQ(m_report.attachment()->url, QUrl::fromLocalFile(first));
    view.errorManager().setError(std::nullopt);

    view.handleImportResult(QUrl::fromLocalFile(second));
    // Works on the file the import just before left pending, so the two calls belong together in
    // this order.
    view.replaceAttachment();
    EXPECT_EQ(m_report.attachment()->url, QUrl::fromLocalFile(second));

    view.handleImportResult(QUrl::fromLocalFile(write(QStringLiteral("third.txt"), "third")));
    auto archiving = view.addToAttachment();
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return archiving.isReady(); }, 30000));
    EXPECT_EQ(errorText(view), QString());
    const QFileInfo archive(m_report.attachment()->url.toLocalFile());
    EXPECT_EQ(archive.suffix(), QStringLiteral("zip"));
    // QUuid::fromString gives a null id for text that is no UUID, so this checks that the archive
    // has a generated name and not that of either file.
    EXPECT_FALSE(QUuid::fromString(archive.completeBaseName()).isNull()) << archive.fileName().toStdString();
    EXPECT_EQ(archivedNames(archive.filePath()), (QStringList{QStringLiteral("second.log"), QStringLiteral("third.txt")}));

    // A file added to an archive goes into a copy of it.
    view.handleImportResult(QUrl::fromLocalFile(write(QStringLiteral("fourth.txt"), "fourth")));
    auto extending = view.addToAttachment();
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return extending.isReady(); }, 30000));
    const QString extended = m_report.attachment()->url.toLocalFile();
    EXPECT_NE(extended, archive.filePath());
    // The new file is appended to the earlier entries; the old archive is not nested as an entry
    // of its own.
    EXPECT_EQ(archivedNames(extended),
              (QStringList{QStringLiteral("second.log"), QStringLiteral("third.txt"), QStringLiteral("fourth.txt")}));
    HV::Testing::saveScreenshot(&view, QStringLiteral("FileAttachmentView-archive"));

    // An "archive" zip cannot read: the failure shows, the attachment stays.
    const QString broken = write(QStringLiteral("broken.ZIP"), "not an archive at all");
    view.handleImportResult(QUrl::fromLocalFile(broken));
    view.replaceAttachment();
    view.handleImportResult(QUrl::fromLocalFile(write(QStringLiteral("fifth.txt"), "fifth")));
    auto failing = view.addToAttachment();
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return failing.isReady(); }, 30000));
    EXPECT_TRUE(errorText(view).startsWith(QStringLiteral("The files could not be put in one archive"))) << errorText(view).toStdString();
    EXPECT_EQ(m_report.attachment()->url, QUrl::fromLocalFile(broken));
}

// The debug log attaches while it holds something and is under the limit.
TEST_F(FileAttachmentViewTest, TheDebugLog)
{
    const std::shared_ptr<HVDebugLogProxy> previous = HVDebugLog::logProxy();
    const QString log = m_folder.filePath(QStringLiteral("session.log"));
    HVDebugLog::setLogProxy(std::make_shared<ScopedDebugLog>(log));
    FileAttachmentView view(&m_report);
    // Nothing has been written to the log path yet, so this is the case of a missing file.
    view.attachDebugLog();
    EXPECT_EQ(errorText(view), QStringLiteral("There is no debug information at this moment."));
    write(QStringLiteral("session.log"), QByteArray(FileAttachmentView::maximumFileSize, 'l'));
    view.attachDebugLog();
    EXPECT_EQ(errorText(view),
              QStringLiteral("The debug log is too large. Please clear the debug log prior to recording a new log."));
    write(QStringLiteral("session.log"), "a line\n");
    view.attachDebugLog();
    // Put back before the assertion, which returns from the test when it fails and would leave the
    // process with this test's proxy.
    HVDebugLog::setLogProxy(previous);
    ASSERT_TRUE(m_report.attachment().has_value());
    EXPECT_EQ(m_report.attachment()->data, QByteArray("a line\n"));
}

// The portal's picture becomes the attachment under the product's display
// name, shown as a thumbnail; a cancelled capture changes and shows nothing.
TEST_F(FileAttachmentViewTest, ScreenshotsFromThePortal)
{
    const HV::Testing::ScopedDisplayName product(QStringLiteral("Talvo"));
    PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "no private bus";
    const ScopedSessionBus sessionBus(bus.address());
    // The small, unusual size tells the portal's picture apart from a grab of the screen in the
    // checks below.
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString portalPicture = m_folder.filePath(QStringLiteral("portal.png"));
    ASSERT_TRUE(picture.save(portalPicture));
    FileAttachmentView view(&m_report);
    {
        // The inner scope ends the first portal before the second takes the same bus name and
        // path. Within it the service is destroyed before the portal it points to.
        FakeScreenshotPortal portal(1, portalPicture);
        const PrivateBusService service(bus.address(), QStringLiteral("org.freedesktop.portal.Desktop"),
                                        QStringLiteral("/org/freedesktop/portal/desktop"), &portal);
        ASSERT_TRUE(service.isRegistered());
        auto cancelled = view.takeScreenshot();
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return cancelled.isReady(); }, 10000));
        // One call shows that the capture ended through the portal's answer and not because the
        // portal was never reached.
        EXPECT_EQ(portal.calls(), 1);
        EXPECT_EQ(m_report.attachment(), std::nullopt);
        EXPECT_EQ(errorText(view), QString());
    }
    FakeScreenshotPortal portal(0, portalPicture);
    const PrivateBusService service(bus.address(), QStringLiteral("org.freedesktop.portal.Desktop"),
                                    QStringLiteral("/org/freedesktop/portal/desktop"), &portal);
    ASSERT_TRUE(service.isRegistered());
    auto taking = view.takeScreenshot();
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return taking.isReady(); }, 10000));
    ASSERT_TRUE(m_report.attachment().has_value()) << errorText(view).toStdString();
    const QString name = QFileInfo(m_report.attachment()->url.toLocalFile()).fileName();
    EXPECT_TRUE(name.startsWith(QStringLiteral("Talvo Screenshot - "))) << name.toStdString();
    EXPECT_TRUE(name.endsWith(QStringLiteral(".png")));
    EXPECT_EQ(QImage::fromData(m_report.attachment()->data).size(), QSize(40, 30));
    // The view is never shown, so isVisible would be false for its children in any case; isHidden
    // tells what the view itself decided.
    EXPECT_FALSE(view.thumbnailLabel()->isHidden());
    // Measured in device-independent pixels, so the expected size holds on a scaled display as
    // well.
    EXPECT_EQ(view.thumbnailLabel()->pixmap().deviceIndependentSize().toSize(), QSize(40, 30));
    EXPECT_FALSE(view.removeButton()->isHidden());
}

// Without a portal the whole screen is taken, and shown as a thumbnail.
TEST(FileAttachmentViewOnDisplay, AScreenshotWithoutThePortal)
{
    // No portal is registered on this bus, and the desktop's own portal is not on it, so the view
    // has to fall back to its own grab.
    PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "no private bus";
    const ScopedSessionBus sessionBus(bus.address());
    SupportReport report;
    FileAttachmentView view(&report);
    auto taking = view.takeScreenshot();
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return taking.isReady(); }, 10000));
    ASSERT_TRUE(report.attachment().has_value()) << (view.errorManager().error() ? view.errorManager().error()->errorDescription().toStdString() : "");
    const QImage shot = QImage::fromData(report.attachment()->data, "PNG");
    EXPECT_FALSE(shot.isNull());
    EXPECT_GT(shot.width(), 100);
    // The grab is seen before it goes, and can be taken off again.
    EXPECT_FALSE(view.thumbnailLabel()->isHidden());
    EXPECT_FALSE(view.removeButton()->isHidden());
    view.removeButton()->click();
    EXPECT_EQ(report.attachment(), std::nullopt);
    EXPECT_TRUE(view.thumbnailLabel()->isHidden());
}
