/*
 * Merges the properties of an XMP sidecar into the XMP packet of a picture's metadata. The sidecar
 * is sought beside the picture by its base name, parsed and walked down to its RDF description;
 * the children that pass the checks are then set one by one in m_metadata.xmp, which carries the
 * result from one to the next. Failures become output lines: one in reading the file or finding
 * its description ends the merge, one in a child skips that child alone.
 */
#include "TalvoTools/ImageConversion/RAWMetadataProcessor.h"

#include "TalvoTools/HelperOutput.h"
#include "TalvoTools/ImageConversion/XMPPacket.h"

#include "HVCore/Foundation/RegularFileReading.h"
#include "HVCore/Foundation/XMLAdditions.h"
#include "HVCore/Platform/XMLDocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace {

void print(const QString& line)
{
    HelperOutput::writeLine(line);
}

// The element's namespace declarations as the diagnostic line lists them.
QString declarationList(const XMLElement& element)
{
    QStringList declarations;
    for (const XMLElement::NamespaceDeclaration& declaration : element.namespaceDeclarations()) {
        // The default namespace has an empty prefix and is listed as xmlns="uri"; a prefix such as
        // xmp is listed as xmlns:xmp="uri".
        const QString name = declaration.prefix.isEmpty() ? QStringLiteral("xmlns")
                                                          : QStringLiteral("xmlns:") + declaration.prefix;
        declarations.append(name + QStringLiteral("=\"") + declaration.uri + QLatin1Char('"'));
    }
    return QLatin1Char('[') + declarations.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace

bool RAWMetadataProcessor::processExternalMetadata()
{
    // The lower-case extension wins when both files exist. A miss already writes its own line in
    // fileExists, so that line can come before a sidecar found under the upper-case extension.
    std::optional<QUrl> sidecar = sidecarURL(QStringLiteral("xmp"));
    if (!sidecar)
        sidecar = sidecarURL(QStringLiteral("XMP"));
    if (!sidecar) {
        print(QStringLiteral("Didn't find any external metadata file."));
        return false;
    }
    print(QStringLiteral("Found XMP file at ") + sidecar->toString());
    mergeXMP(*sidecar);
    // True says that a sidecar exists, even when mergeXMP gave up on it or added nothing.
    return true;
}

std::optional<QUrl> RAWMetadataProcessor::sidecarURL(const QString& extension) const
{
    const QFileInfo original(m_url.toLocalFile());
    const QString name = original.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // The last extension alone is cut: "a.b.nef" leads to "a.b.xmp". A name with no dot, or with
    // its last dot in front, is kept whole, so ".nef" leads to ".nef.xmp".
    const QString baseName = dot > 0 ? name.left(dot) : name;
    const QUrl candidate = QUrl::fromLocalFile(original.dir().filePath(baseName + QLatin1Char('.') + extension));
    if (!fileExists(candidate))
        return std::nullopt;
    return candidate;
}

void RAWMetadataProcessor::mergeXMP(const QUrl& location)
{
    // A sidecar that is no regular file (a FIFO would keep the helper
    // waiting) or larger than any sidecar is passed over unread.
    QByteArray data;
    try {
        data = HV::RegularFileReading::readAll(location.toLocalFile(), maximumSidecarSize, QStringLiteral("a sidecar"));
    } catch (const HV::RegularFileReading::Error& error) {
        print(QStringLiteral("Failed to read XMP file: ") + error.errorDescription());
        return;
    }
    const std::optional<XMLDocument> document =
        XMLDocument::parse(QString::fromUtf8(data), XMLDocument::Option::tidyXML);
    if (!document) {
        print(QStringLiteral("Failed to read XMP file: The file “") + location.fileName()
              + QStringLiteral("” holds no XML that can be read."));
        return;
    }
    const std::optional<XMLElement> meta = [&]() -> std::optional<XMLElement> {
        const std::optional<::XMLNode> node = HV::XMLNode::firstNode(*document, QStringLiteral("x:xmpmeta"));
        return node ? node->asElement() : std::nullopt;
    }();
    if (!meta) {
        print(QStringLiteral("No XMP meta node in ") + document->xmlString());
        return;
    }
    const std::optional<XMLElement> description = element(QStringLiteral("rdf:RDF/rdf:Description").split(u'/'), *meta);
    if (!description) {
        print(QStringLiteral("No RDF description in ") + meta->xmlString());
        return;
    }

    for (const ::XMLNode& child : description->children()) {
        const QString name = child.name();
        const std::optional<QString> value = child.stringValue();
        if (name.isEmpty() || !value) {
            print(QStringLiteral("No string value in node ") + child.xmlString());
            continue;
        }
        const QStringList parts = name.split(u':');
        // "tiff:Make" gives two parts; "Make" gives one and "a:b:c" three, and both are skipped.
        if (parts.size() != 2) {
            print(QStringLiteral("Invalid metadata tag name ") + name + QStringLiteral(" in ") + child.xmlString());
            continue;
        }
        const QString& prefix = parts.at(0);
        const QString& localName = parts.at(1);
        const std::optional<QString> uri = namespaceURI(prefix, *description);
        if (!uri) {
            print(QStringLiteral("No XML namespace for ") + prefix + QStringLiteral(": ") + description->xmlString()
                  + QStringLiteral(" - ") + declarationList(*description));
            continue;
        }
        // Two parts can still include an empty one: "tiff:" has no local name and ":Make" no
        // prefix.
        if (prefix.isEmpty() || localName.isEmpty()) {
            print(QStringLiteral("Can't create tag ") + localName + QStringLiteral(" -> ") + *value);
            continue;
        }
        const std::optional<QByteArray> packet =
            XMPPacket::settingProperty(m_metadata.xmp, prefix, *uri, localName, *value);
        // A property that cannot be set leaves the packet as it was, with what earlier children
        // added.
        if (packet)
            m_metadata.xmp = *packet;
        print(QStringLiteral("Adding metadata ") + localName + QStringLiteral(" -> ") + *value
              + QStringLiteral(" - success: ") + (packet ? QStringLiteral("true") : QStringLiteral("false")));
    }
}

std::optional<QString> RAWMetadataProcessor::namespaceURI(const QString& prefix, const XMLElement& element)
{
    return element.namespaceForPrefix(prefix);
}

// Follows the path down from the root's children, one level for each component; the root's own
// name is not compared. Names must match as written, prefix included. The first match at each
// level is final: when it lacks the next component, the result is none, without a try of its later
// siblings.
std::optional<XMLElement> RAWMetadataProcessor::element(const QStringList& path, const XMLElement& root)
{
    std::optional<::XMLNode> current = root;
    for (const QString& component : path) {
        std::optional<::XMLNode> match;
        for (const ::XMLNode& child : current->children()) {
            if (!child.name().isEmpty() && child.name() == component) {
                match = child;
                break;
            }
        }
        if (!match)
            return std::nullopt;
        current = match;
    }
    return current->asElement();
}

// Whether stat reaches something at the path, of whatever kind: a directory or a FIFO counts too,
// and is left for the reading in mergeXMP to refuse.
bool RAWMetadataProcessor::fileExists(const QUrl& location)
{
    const QByteArray path = QFile::encodeName(location.toLocalFile());
    struct stat status;
    if (!location.isLocalFile() || ::stat(path.constData(), &status) != 0) {
        // errno is read before any other system call can change it, and only for a local file,
        // since for other URLs stat was not called.
        const QString reason = location.isLocalFile() ? QString::fromLocal8Bit(std::strerror(errno))
                                                      : QStringLiteral("not a file URL");
        print(QStringLiteral("File doesn't exist: The file “") + location.fileName()
              + QStringLiteral("” couldn’t be opened: ") + reason + QStringLiteral(" (") + location.toString()
              + QLatin1Char(')'));
        return false;
    }
    return true;
}
