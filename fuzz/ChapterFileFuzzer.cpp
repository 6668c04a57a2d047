// Chapter files of the file intake: cue sheets, edit decision lists and the
// downloader's JSON metadata. The first byte chooses the format.

#include "fuzz/FuzzSupport.h"

#include "Talvo_4/FileIntake/CueParser.h"
#include "Talvo_4/FileIntake/EDLParser.h"
#include "Talvo_4/FileIntake/GullwingMetadataJSONParser.h"

#include "HVCore/Logging/HVError.h"

#include <QUrl>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::prepare();
    if (size == 0)
        return 0;
    const QByteArray bytes = FuzzSupport::bytes(data + 1, size - 1);
    const QString text = QString::fromUtf8(bytes);
    try {
        switch (data[0] % 3) {
        case 0:
            CueParser(text, QUrl::fromLocalFile(QStringLiteral("/tmp/chapters/Album.cue"))).parseFiles();
            break;
        case 1:
            EDLParser(text, QUrl::fromLocalFile(QStringLiteral("/tmp/chapters/Film.edl"))).parseFiles();
            break;
        default: {
            const QString path = FuzzSupport::scratchFile(QStringLiteral("Download.json"), bytes);
            GullwingMetadataJSONParser::fromURL(QUrl::fromLocalFile(path)).parseFiles();
            break;
        }
        }
    } catch (const HVError&) {
    }
    return 0;
}
