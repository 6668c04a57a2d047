/*
 * Checks how XML elements resolve namespace prefixes, list their own declarations and keep
 * qualified names through editing, writing and parsing again. Both tests parse the same packet and
 * step down to its innermost rdf:Description. The second edits that element and then writes out
 * the whole document, so it also relies on an element being a handle into the document's tree and
 * not a detached copy.
 */
#include "HVCore/Platform/XMLDocument.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// The declarations sit on three levels: x on the root, rdf and the default namespace on the middle
// element, xmp and dc on the inner one. The literals join without white space between the tags, so
// no blank text nodes arise.
const QString packetText = QStringLiteral(
    "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">"
    "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" xmlns=\"urn:talvo:default\">"
    "<rdf:Description xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
    "xmp:Label=\"Red\"><dc:format>image/heic</dc:format></rdf:Description>"
    "</rdf:RDF></x:xmpmeta>");

// Both steps take the first match without a check, so the document must have this nesting.
XMLElement description(const XMLDocument& document)
{
    return document.rootElement()->elementsForName(QStringLiteral("rdf:RDF")).at(0)
        .elementsForName(QStringLiteral("rdf:Description")).at(0);
}

} // namespace

// The lookup walks from the element up to the root; an undeclared prefix
// gives nothing, an empty prefix the default namespace.
TEST(XMLElementNamespaceTests, PrefixesResolveOnTheElementAndItsAncestors)
{
    const std::optional<XMLDocument> document = XMLDocument::parse(packetText);
    ASSERT_TRUE(document);
    const XMLElement element = description(*document);
    const struct
    {
        const char* prefix;
        // No value means that the prefix is undeclared, which is not the same as an empty address.
        std::optional<QString> uri;
    } cases[] = {
        {"xmp", QStringLiteral("http://ns.adobe.com/xap/1.0/")},
        {"rdf", QStringLiteral("http://www.w3.org/1999/02/22-rdf-syntax-ns#")},
        {"x", QStringLiteral("adobe:ns:meta/")},
        {"exif", std::nullopt},
        {"", QStringLiteral("urn:talvo:default")},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.prefix);
        EXPECT_EQ(element.namespaceForPrefix(QString::fromLatin1(entry.prefix)), entry.uri);
    }
    // The default namespace is declared one level below the root. The lookup goes only upwards, so
    // the root does not see it.
    EXPECT_EQ(document->rootElement()->namespaceForPrefix(QString()), std::nullopt);
    using Declaration = XMLElement::NamespaceDeclaration;
    // Lists only what the element itself declares, in document order; x, rdf and the default
    // namespace are inherited and stay out.
    EXPECT_EQ(element.namespaceDeclarations(),
              (QList<Declaration>{{QStringLiteral("xmp"), QStringLiteral("http://ns.adobe.com/xap/1.0/")},
                                  {QStringLiteral("dc"), QStringLiteral("http://purl.org/dc/elements/1.1/")}}));
    const XMLElement rdf = document->rootElement()->elementsForName(QStringLiteral("rdf:RDF")).at(0);
    // The default namespace appears as a declaration with an empty prefix.
    EXPECT_EQ(rdf.namespaceDeclarations(),
              (QList<Declaration>{{QStringLiteral("rdf"), QStringLiteral("http://www.w3.org/1999/02/22-rdf-syntax-ns#")},
                                  {QString(), QStringLiteral("urn:talvo:default")}}));
}

// A declared prefix binds a new child to its namespace, so the written text
// reads back with the same qualified name; a prefix declared twice on one
// element is refused; attributes go by their qualified name.
TEST(XMLElementNamespaceTests, EditedElementsKeepTheirNamespaces)
{
    std::optional<XMLDocument> document = XMLDocument::parse(packetText);
    ASSERT_TRUE(document);
    XMLElement element = description(*document);
    EXPECT_TRUE(element.declareNamespace(QStringLiteral("tiff"), QStringLiteral("http://ns.adobe.com/tiff/1.0/")));
    EXPECT_FALSE(element.declareNamespace(QStringLiteral("xmp"), QStringLiteral("urn:other")));
    // The refused call must leave the first binding as it was.
    EXPECT_EQ(element.namespaceForPrefix(QStringLiteral("xmp")), QStringLiteral("http://ns.adobe.com/xap/1.0/"));

    // Comes after the declaration of tiff, since the child takes its namespace from a prefix
    // already known on the parent.
    XMLElement child = element.addChildElement(QStringLiteral("tiff:Make"));
    // The "&" has to be escaped when written and restored when read, which the comparison after
    // parsing again checks.
    child.setStringValue(QStringLiteral("Talvo & Co"));
    EXPECT_EQ(child.name(), QStringLiteral("tiff:Make"));
    // The local name alone does not match; the attribute is still there for the next line to
    // remove.
    EXPECT_FALSE(element.removeAttribute(QStringLiteral("Label")));
    EXPECT_TRUE(element.removeAttribute(QStringLiteral("xmp:Label")));
    EXPECT_FALSE(element.attributeForName(QStringLiteral("xmp:Label")));

    const std::optional<XMLDocument> reread = XMLDocument::parse(document->xmlString());
    ASSERT_TRUE(reread);
    const XMLElement rereadDescription = description(*reread);
    const QList<XMLElement> makes = rereadDescription.elementsForName(QStringLiteral("tiff:Make"));
    ASSERT_EQ(makes.size(), 1);
    EXPECT_EQ(makes.at(0).stringValue(), QStringLiteral("Talvo & Co"));
    EXPECT_EQ(makes.at(0).namespaceForPrefix(QStringLiteral("tiff")), QStringLiteral("http://ns.adobe.com/tiff/1.0/"));
    // The label was the only attribute. The namespace declarations still on the element do not
    // count as attributes.
    EXPECT_TRUE(rereadDescription.attributes().isEmpty());
}
