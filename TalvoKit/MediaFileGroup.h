#pragma once

#include <QObject>

// What a media file asks of the conversion group that holds it. The
// conversion group derives from this; a file refers to its group weakly.
class MediaFileGroup : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~MediaFileGroup() override = default;

    // Recounts the group's state from its files. Safe to call at any time.
    virtual void updateState() = 0;
};
