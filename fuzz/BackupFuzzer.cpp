// A backup file given to the restore: read, checked and decoded into its
// sections (nothing is restored into the running kit).

#include "fuzz/FuzzSupport.h"

#include "HVCore/Logging/HVError.h"
#include "TalvoKit/Queue/Backup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::prepare();
    const QString path = FuzzSupport::scratchFile(QStringLiteral("Talvo.backup"), FuzzSupport::bytes(data, size));
    try {
        const Backup backup = Backup::fromFile(path);
        backup.propertyListData();
    } catch (const HVError&) {
    }
    return 0;
}
