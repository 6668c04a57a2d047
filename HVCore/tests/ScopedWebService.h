/*
 * Points the shared settings store's web service address at a test server for a scope, or clears
 * it when given none, and splits posted form bodies into fields. Leaving the scope removes the
 * entry.
 */
#pragma once

#include "HVCore/Application/WebService.h"
#include "HVCore/Settings/SettingsManager.h"

#include "HVCore/tests/TestHTTPServer.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QUrl>

// The web service at the server, or none, for the test's scope.
class ScopedWebService final
{
public:
    explicit ScopedWebService(const TestHTTPServer* server)
    {
        SettingsManager::shared().storeObject(server ? QVariant(server->url(QString()).toString()) : QVariant(),
                                              WebService::baseURLSettingKey());
    }
    ~ScopedWebService() { SettingsManager::shared().storeObject(QVariant(), WebService::baseURLSettingKey()); }

    ScopedWebService(const ScopedWebService&) = delete;
    ScopedWebService& operator=(const ScopedWebService&) = delete;
};

// The fields of a form post's body.
inline QMap<QString, QString> formFields(const QByteArray& body)
{
    QMap<QString, QString> fields;
    for (const QByteArray& pair : body.split('&')) {
        const qsizetype equals = pair.indexOf('=');
        QByteArray value = pair.mid(equals + 1);
        // The plus signs must go before the percent decoding: "a%2Bb+c" gives "a+b c", while the
        // other order would turn the decoded plus into a space too.
        value.replace('+', ' ');
        fields.insert(QString::fromUtf8(pair.left(equals)), QUrl::fromPercentEncoding(value));
    }
    return fields;
}
