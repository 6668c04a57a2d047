/*
 * Copies the URLs out of the drop's data on construction, so the data need not live until
 * process(), which filters them into a new list and keeps order and duplicates.
 */
#include "Talvo_4/FileIntake/ItemsProviderProcessor.h"

#include "HVCore/Logging/HVLog.h"

#include <QMimeData>

ItemsProviderProcessor::ItemsProviderProcessor(const QMimeData& data) : m_providers(data.urls()) {}

QList<QUrl> ItemsProviderProcessor::process() const
{
    QList<QUrl> urls;
    urls.reserve(m_providers.size());
    for (const QUrl& url : m_providers) {
        if (!url.isValid() || url.isEmpty()) {
            HVLog(QStringLiteral("Error loading URL: ") + (url.isEmpty() ? QStringLiteral("an empty entry") : url.errorString()));
            continue;
        }
        urls.append(url);
    }
    return urls;
}
