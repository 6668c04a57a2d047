// A backup file given to the restore: read, checked and decoded into its
// sections, its presets made and its drop zones decoded as the restore
// makes them before it replaces anything (nothing is restored into the
// running kit).

#include "fuzz/FuzzSupport.h"

#include "HVCore/Logging/HVError.h"
#include "TalvoKit/Presets/Preset.h"
#include "TalvoKit/Presets/PresetRegistry.h"
#include "TalvoKit/Queue/Backup.h"
#include "TalvoKit/Queue/DropZonesRegistry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::prepare();
    const QString path = FuzzSupport::scratchFile(QStringLiteral("Talvo.backup"), FuzzSupport::bytes(data, size));
    try {
        const Backup backup = Backup::fromFile(path);
        backup.propertyListData();
        for (const QVariant& dictionary : backup.presets())
            PresetRegistry::createPreset(dictionary.toMap());
        DropZonesRegistry::decodedData(backup.dropZones());
    } catch (const HVError&) {
    }
    return 0;
}
