#pragma once

#include <QObject>

// The observable side of every processor that puts questions to the user.
// The queue itself is typed and lives in ProcessorWithUIResponse; this base
// only carries the signal, because a class template cannot declare signals.
class UIResponseProcessor : public QObject
{
    Q_OBJECT

public:
    explicit UIResponseProcessor(QObject* parent = nullptr);
    ~UIResponseProcessor() override;

Q_SIGNALS:
    // Emitted on the main thread after the current request or the list of
    // waiting requests changed (a request arrived, was answered or was
    // withdrawn by its cancelled asker).
    void requestsChanged();
};
