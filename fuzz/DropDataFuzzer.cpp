// The data of a drop, as the drop targets read it into URLs: the URL list
// of the drop ("text/uri-list"), the lines of its text and the entries
// that are no URL.

#include "fuzz/FuzzSupport.h"

#include "Talvo_4/FileIntake/ItemsProviderProcessor.h"

#include <QMimeData>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::prepare();
    QMimeData drop;
    drop.setData(QStringLiteral("text/uri-list"), FuzzSupport::bytes(data, size));
    ItemsProviderProcessor(drop).process();
    return 0;
}
