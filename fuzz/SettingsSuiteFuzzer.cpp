// The settings store's reading of a suite file: the property-list format
// that QSettings reads each suite with, over a file of the input.

#include "fuzz/FuzzSupport.h"

#include "HVCore/Settings/PropertyList.h"

#include <QFile>
#include <QSettings>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::prepare();
    // A new name for every input: QSettings keeps what it read of a file.
    static quint64 counter = 0;
    const QString name = QStringLiteral("suite-%1.plist").arg(++counter);
    const QString path = FuzzSupport::scratchFile(name, FuzzSupport::bytes(data, size));
    {
        QSettings settings(path, HV::PropertyList::settingsFormat());
        for (const QString& key : settings.allKeys())
            settings.value(key);
        settings.status();
    }
    HV::PropertyList::dictionaryFromFile(path);
    QFile::remove(path);
    return 0;
}
