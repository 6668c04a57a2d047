/*
 * Makes file URLs from paths and percent-encoded text from URLs, the list form being built from
 * the single one.
 */
#include "TalvoTools/FileLocations.h"

#include <QDir>
#include <QStringList>

QUrl FileLocations::fromPath(const QString& path)
{
    // absoluteFilePath() does not resolve "..", so "../a.pdf" keeps that segment in the URL.
    return QUrl::fromLocalFile(QDir::current().absoluteFilePath(path));
}

QString FileLocations::text(const QUrl& url)
{
    return QString::fromUtf8(url.toEncoded());
}

QString FileLocations::listText(const QList<QUrl>& urls)
{
    QStringList texts;
    texts.reserve(urls.size());
    for (const QUrl& url : urls)
        texts.append(text(url));
    return QLatin1Char('[') + texts.join(QStringLiteral(", ")) + QLatin1Char(']');
}
