// The XMP sidecar beside a camera RAW file, as the helper merges it into
// the XMP packet of the output: the sidecar's first rdf:Description, its
// properties and their namespaces, each set into the packet.

#include "fuzz/FuzzSupport.h"

#include "TalvoTools/HelperOutput.h"
#include "TalvoTools/ImageConversion/ImageMetadata.h"
#include "TalvoTools/ImageConversion/RAWMetadataProcessor.h"

#include <QUrl>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::prepare();
    static const bool quiet = [] {
        HelperOutput::setLineWriter([](const QString&) {});
        return true;
    }();
    (void)quiet;
    const QString sidecar = FuzzSupport::scratchFile(QStringLiteral("Picture.xmp"), FuzzSupport::bytes(data, size));
    // The packet the picture itself carries; the sidecar's properties go in.
    ImageMetadata metadata;
    metadata.xmp = QByteArrayLiteral(
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
        "<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmp:Rating=\"1\"/>"
        "</rdf:RDF></x:xmpmeta>");
    RAWMetadataProcessor processor(metadata, QUrl::fromLocalFile(QStringLiteral("/tmp/Picture.nef")));
    processor.mergeXMP(QUrl::fromLocalFile(sidecar));
    return 0;
}
