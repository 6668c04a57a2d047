/*
 * Sets one simple property in an XMP packet by parsing it into an XML tree, editing the tree and
 * writing it out again. The edit prefers an element that already carries the name and otherwise
 * adds one to the first description. The caller's bytes are never changed, so a refusal at any
 * step, even after attributes were removed from the tree, leaves the packet as it was.
 */
#include "TalvoTools/ImageConversion/XMPPacket.h"

#include "HVCore/Platform/XMLDocument.h"

#include <QStringList>

namespace {

const QString rdfNamespace = QStringLiteral("http://www.w3.org/1999/02/22-rdf-syntax-ns#");

const QString minimalPacket = QStringLiteral(
    "<?xpacket begin=\"\uFEFF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
    "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">"
    "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
    "<rdf:Description rdf:about=\"\"/>"
    "</rdf:RDF></x:xmpmeta>"
    "<?xpacket end=\"w\"?>");

// The rdf:RDF element: the root itself or the root's child.
std::optional<XMLElement> rdfElement(const XMLElement& root)
{
    if (root.name() == QLatin1String("rdf:RDF"))
        return root;
    const QList<XMLElement> found = root.elementsForName(QStringLiteral("rdf:RDF"));
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

// The document's top-level nodes written out without an XML declaration,
// as a packet stands in a file.
QByteArray packetText(const XMLDocument& document)
{
    QStringList parts;
    for (const XMLNode& node : document.children())
        parts.append(node.xmlString());
    return parts.join(QLatin1Char('\n')).toUtf8();
}

} // namespace

std::optional<QByteArray> XMPPacket::settingProperty(const QByteArray& packet, const QString& prefix,
                                                     const QString& namespaceURI, const QString& localName,
                                                     const QString& value)
{
    if (prefix.isEmpty() || localName.isEmpty())
        return std::nullopt;
    // Zero bytes are not allowed in XML, so the padding has to go before parsing. A packet made of
    // nothing but padding ends up empty and is replaced by the minimal one.
    QByteArray bytes = packet;
    // Embedded packets may end in NUL padding.
    while (bytes.endsWith('\0'))
        bytes.chop(1);
    const QString text = bytes.trimmed().isEmpty() ? minimalPacket : QString::fromUtf8(bytes);
    const std::optional<XMLDocument> document = XMLDocument::parse(text, XMLDocument::Option::preserveWhitespace);
    if (!document)
        return std::nullopt;
    const std::optional<XMLElement> root = document->rootElement();
    if (!root)
        return std::nullopt;
    std::optional<XMLElement> rdf = rdfElement(*root);
    // Elements are looked up by their written prefix, so this makes sure that "rdf" really stands
    // for the RDF namespace here.
    if (!rdf || rdf->namespaceForPrefix(QStringLiteral("rdf")) != rdfNamespace)
        return std::nullopt;
    QList<XMLElement> descriptions = rdf->elementsForName(QStringLiteral("rdf:Description"));
    if (descriptions.isEmpty()) {
        XMLElement description = rdf->addChildElement(QStringLiteral("rdf:Description"));
        description.addAttribute(QStringLiteral("rdf:about"), QString());
        descriptions.append(description);
    }

    const QString qualifiedName = prefix + QLatin1Char(':') + localName;
    std::optional<XMLElement> existing;
    // The loop does not stop at the first match, because the attribute form has to go from every
    // description; one left behind would state a second value for the property.
    for (XMLElement& description : descriptions) {
        description.removeAttribute(qualifiedName);
        if (const QList<XMLElement> elements = description.elementsForName(qualifiedName);
            !existing && !elements.isEmpty())
            existing = elements.first();
    }
    if (existing) {
        // The same written name under another namespace is a different property, so its value must
        // not be overwritten.
        if (existing->namespaceForPrefix(prefix) != namespaceURI)
            return std::nullopt;
        existing->setStringValue(value);
        return packetText(*document);
    }

    XMLElement& target = descriptions.first();
    // A prefix already bound elsewhere is refused, since rebinding it on this element would change
    // the meaning of other names using it there.
    const std::optional<QString> declared = target.namespaceForPrefix(prefix);
    if (!declared)
        target.declareNamespace(prefix, namespaceURI);
    else if (*declared != namespaceURI)
        return std::nullopt;
    target.addChildElement(qualifiedName).setStringValue(value);
    return packetText(*document);
}
