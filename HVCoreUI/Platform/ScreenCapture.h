#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <QCoroTask>

#include <optional>

// A screenshot the user picks: the desktop portal's interactive Screenshot
// (org.freedesktop.portal.Screenshot on the session bus), or, where no
// portal answers, a grab of the whole primary screen. Main thread.
class ScreenCapture final : public QObject
{
    Q_OBJECT

public:
    enum class Outcome { captured, cancelled, failed };

    // Writes the PNG to `path`; cancelled when the user dismissed the
    // portal's dialog, failed when nothing could be captured or written.
    static QCoro::Task<Outcome> capture(QString path);
    // The fallback alone: the primary screen into `path`.
    static bool grabScreen(const QString& path);

private:
    ScreenCapture() = default;

private Q_SLOTS:
    void handleResponse(uint response, const QVariantMap& results);

Q_SIGNALS:
    void answered();

private:
    std::optional<uint> m_response;
    QVariantMap m_results;
};
