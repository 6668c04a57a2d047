#pragma once

#include "HVCore/Application/ApplicationState.h"

#include <QString>
#include <QVariantMap>

#include <memory>

// A store that can list its values: the application's settings, dumped into
// the log when the shared store is made and shown in the state report.
class ReflectablePreferences
{
public:
    virtual ~ReflectablePreferences() = default;

    // Every setting by name.
    virtual QVariantMap dictionaryRepresentation() const = 0;

    // The dump: a header line, "| name - value" for each setting sorted by
    // name, and a closing line of 57 "=".
    QString logString() const;
    // Logs the dump as one entry; it is not built while logging is off.
    void log() const;
    // The "Preferences" item of the application-state report.
    ApplicationStateItem preferencesStateItem() const;

    // The dump of the shared settings store, logged about 0.25 seconds after
    // the store is made. The application installs it before the start-up.
    static void installForSharedStore(std::shared_ptr<ReflectablePreferences> reflection);
    static std::shared_ptr<ReflectablePreferences> installedForSharedStore();

    // The default description of a stored value: text unchanged, numbers in
    // decimal, dates in ISO 8601, lists and dictionaries element by element.
    static QString describe(const QVariant& value);
};
