#pragma once

#include <QList>
#include <QUrl>

class QMimeData;

// Turns the data of one drop into the URLs it carries, for the drop targets
// that hand them on to FileProcessor::processURLs(). A drop on Linux
// delivers its data at once, so nothing is waited for: the URLs come in
// drop order. An entry that is no valid URL is logged and left out; the
// others go on.
//
// Made for one drop and used once. Main thread.
class ItemsProviderProcessor final
{
public:
    explicit ItemsProviderProcessor(const QMimeData& data);

    QList<QUrl> process() const;

private:
    QList<QUrl> m_providers;
};
