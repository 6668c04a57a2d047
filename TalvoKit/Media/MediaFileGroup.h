#pragma once

#include "TalvoKit/Values/GroupCustomizations.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class MediaFile;

// What a media file and its conversion ask of the conversion group that
// holds the file. The conversion group derives from this; a file refers to
// its group weakly.
class MediaFileGroup : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~MediaFileGroup() override = default;

    // Recounts the group's state from its files. Safe to call at any time.
    virtual void updateState() = 0;
    // The group's name, for log lines; the object name unless the group
    // names itself.
    virtual QString groupName() const { return objectName(); }
    // The group's files in order; a conversion looks among them for other
    // inputs that share a source file before it removes that file.
    virtual QList<std::shared_ptr<MediaFile>> groupFiles() const { return {}; }
    // What the group changes on top of its preset; the metadata copy after a
    // conversion reads it. The defaults unless the group overrides it.
    virtual GroupCustomizations groupCustomizations() const { return GroupCustomizations(); }
};
