#pragma once

#include "QueueViewTestSupport.h"

#include "TalvoKit/tests/MediaFixtures.h"

#include "HVCore/Application/WebService.h"
#include "HVCore/Network/UpdateChecker.h"
#include "HVCore/tests/TestHTTPServer.h"

#include <QFile>

// What the tests of a row's tools share: one file of each kind, recognised
// from fixtures made at test time, and conversions driven to their end.
namespace RowToolsTesting {

using namespace QueueViewTesting;

class RowToolsTest : public QueueViewTest
{
protected:
    std::shared_ptr<MediaFile> picture() { return copy(MediaFixtures::path(QStringLiteral("picture.png"))); }
    std::shared_ptr<MediaFile> audio() { return copy(MediaFixtures::path(QStringLiteral("mono.m4a"))); }
    std::shared_ptr<MediaFile> video() { return copy(MediaFixtures::path(QStringLiteral("h264.mp4"))); }
    std::shared_ptr<MediaFile> pdf() { return copy(MediaFixtures::path(QStringLiteral("document.pdf"))); }

    std::shared_ptr<MediaFile> text()
    {
        const QString path = m_folder.filePath(QStringLiteral("notes.txt"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Plain words of a note.\nA second line.\n");
        file.close();
        return recognise(path);
    }

    // A clip with two video streams (and no audio).
    std::shared_ptr<MediaFile> twoStreamVideo()
    {
        const QString path = m_folder.filePath(QStringLiteral("two-streams.mkv"));
        EXPECT_TRUE(TalvoTestSupport::runFFmpeg(
            {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("testsrc=d=1:s=320x240"),
             QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("testsrc2=d=1:s=160x120"),
             QStringLiteral("-map"), QStringLiteral("0"), QStringLiteral("-map"), QStringLiteral("1"),
             QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
             path}));
        return recognise(path);
    }

    // A separate input of the fixture, its original kept.
    std::shared_ptr<MediaFile> copy(const QString& path)
    {
        const std::shared_ptr<MediaFile> file = recognise(path);
        EXPECT_NE(file, nullptr) << path.toStdString();
        if (!file)
            return nullptr;
        return copies(*file, 1).first();
    }

    // Starts the file's conversion and waits for its end.
    std::shared_ptr<Conversion> convert(ConversionGroup& group, const std::shared_ptr<MediaFile>& file)
    {
        EXPECT_TRUE(finishes(group.startConversion(file, true)));
        EXPECT_TRUE(HV::Testing::waitUntil([&] { return file->conversion() != nullptr; }, 30000));
        const std::shared_ptr<Conversion> conversion = file->conversion();
        if (!conversion)
            return nullptr;
        EXPECT_TRUE(HV::Testing::waitUntil([&] { return conversion->state() == Conversion::State::finished; }, 120000));
        return conversion;
    }

    // A clip whose source is no video any longer when FFmpeg reads it.
    std::shared_ptr<MediaFile> brokenClip(const QString& name)
    {
        const std::shared_ptr<MediaFile> file = clip(name, 1);
        QFile source(file->url().toLocalFile());
        EXPECT_TRUE(source.open(QIODevice::WriteOnly | QIODevice::Truncate));
        source.write(QByteArray(4096, 'x'));
        return file;
    }
};

// The web service at a test server for a scope, answering usage events.
class ScopedWebService final
{
public:
    explicit ScopedWebService(TestHTTPServer& server)
    {
        server.setResponse("/analytics/event/", TestHTTPServer::answer(200, {}));
        SettingsManager::shared().storeObject(server.url(QString()).toString(), WebService::baseURLSettingKey());
    }
    ~ScopedWebService() { SettingsManager::shared().storeObject(QVariant(), WebService::baseURLSettingKey()); }
};

// The usage events the server received, by name.
inline QStringList usageEvents(const TestHTTPServer& server)
{
    QStringList events;
    for (const TestHTTPServer::Request& request : server.requests()) {
        if (request.path == "/analytics/event/")
            events << QUrl::fromPercentEncoding(request.body.mid(request.body.indexOf('=') + 1));
    }
    return events;
}

} // namespace RowToolsTesting
