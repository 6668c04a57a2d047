#pragma once

#include <QString>
#include <QUrl>
#include <QVariant>

#include <qcoro/qcorotask.h>

#include <concepts>

// Anonymous usage events: short dotted names ("talvo.4.conversion.started"),
// each one form post of the single field "event" to the web service's
// "/analytics/event/". Fire and forget: the user's switch
// ("YRAnalyticsEnabled", on by default except in store builds) is read on
// the main thread, nothing is sent without a configured web service, and the
// answer and any failure are dropped.
class HVAnalytics final
{
public:
    static HVAnalytics& shared();

    // "<process name words, lower case, without all-digit words, joined by
    // '.'>.<major version>", fixed at first use.
    static QString appName();
    static QString appName(const QString& processName, qint64 majorVersion);

    // Returns at once; the event is sent later, or not at all.
    void reportEvent(const QString& name);
    template<typename Event>
        requires requires(const Event& event) {
            { event.rawValue() } -> std::convertible_to<QString>;
        }
    void reportEvent(const Event& event)
    {
        reportEvent(QString(event.rawValue()));
    }

    // The switch: a stored number decides (zero is off); anything else reads
    // as the default, which is off only for the build type "AppStore".
    static bool areAnalyticsEnabled(const QVariant& stored, const QString& buildType);
    // The form body: "event=" and the percent-escaped name.
    static QByteArray requestBody(const QString& name);
    // Posts one event under `baseURL` and waits for the answer, which is
    // dropped. Nothing happens for an unacceptable base URL.
    static QCoro::Task<void> send(QString name, QUrl baseURL);

private:
    HVAnalytics() = default;
};
