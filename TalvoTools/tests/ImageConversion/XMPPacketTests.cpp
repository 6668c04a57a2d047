#include "TalvoTools/ImageConversion/XMPPacket.h"

#include "HVCore/Platform/XMLDocument.h"

#include <gtest/gtest.h>

namespace {

const QString xmpNamespace = QStringLiteral("http://ns.adobe.com/xap/1.0/");

QByteArray packet(const QString& descriptions)
{
    return (QStringLiteral("<?xpacket begin=\"\uFEFF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
                           "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                           "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">")
            + descriptions + QStringLiteral("</rdf:RDF></x:xmpmeta>\n<?xpacket end=\"w\"?>"))
        .toUtf8();
}

// What the packet says of xmp:Rating: each value found as an element or an
// attribute of any rdf:Description, in document order, with the namespace
// the element's prefix resolves to.
QStringList ratings(const QByteArray& text)
{
    QStringList found;
    const std::optional<XMLDocument> document = XMLDocument::parse(QString::fromUtf8(text));
    if (!document)
        return {QStringLiteral("unreadable")};
    const XMLElement rdf = document->rootElement()->elementsForName(QStringLiteral("rdf:RDF")).at(0);
    for (const XMLElement& description : rdf.elementsForName(QStringLiteral("rdf:Description"))) {
        if (const std::optional<XMLNode> attribute = description.attributeForName(QStringLiteral("xmp:Rating")))
            found.append(QStringLiteral("attribute ") + attribute->stringValue().value_or(QString()));
        for (const XMLElement& element : description.elementsForName(QStringLiteral("xmp:Rating")))
            found.append(element.stringValue().value_or(QString()) + QLatin1Char(' ')
                         + element.namespaceForPrefix(QStringLiteral("xmp")).value_or(QStringLiteral("unbound")));
    }
    return found;
}

} // namespace

// Setting xmp:Rating to 5: a new element where there is none, the one
// element replaced where there is one (in whichever description), an
// attribute of that name replaced by the element; an empty packet becomes a
// minimal one. A prefix bound to another namespace, or a text that is no
// XMP, leaves the packet as it is.
TEST(XMPPacketTests, APropertyIsSetOnceUnderItsQualifiedName)
{
    const QString declared = QStringLiteral(" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"");
    const QString five = QStringLiteral("5 ") + xmpNamespace;
    const struct
    {
        const char* name;
        QByteArray packet;
        std::optional<QStringList> ratings;
    } cases[] = {
        {"empty", {}, QStringList{five}},
        {"no description", packet({}), QStringList{five}},
        {"other properties",
         packet(QStringLiteral("<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
                               "<dc:format>image/heic</dc:format></rdf:Description>")),
         QStringList{five}},
        {"element in the second description",
         packet(QStringLiteral("<rdf:Description rdf:about=\"\"/><rdf:Description rdf:about=\"\"") + declared
                + QStringLiteral("><xmp:Rating><rdf:Seq><rdf:li>1</rdf:li></rdf:Seq></xmp:Rating></rdf:Description>")),
         QStringList{five}},
        {"attribute", packet(QStringLiteral("<rdf:Description rdf:about=\"\"") + declared
                             + QStringLiteral(" xmp:Rating=\"2\"/>")),
         QStringList{five}},
        {"prefix bound elsewhere",
         packet(QStringLiteral("<rdf:Description rdf:about=\"\" xmlns:xmp=\"urn:other\"/>")), std::nullopt},
        {"not XMP", QByteArray("<html><body/></html>"), std::nullopt},
        {"not XML", QByteArray("\x01 binary"), std::nullopt},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        const std::optional<QByteArray> result =
            XMPPacket::settingProperty(entry.packet, QStringLiteral("xmp"), xmpNamespace, QStringLiteral("Rating"),
                                       QStringLiteral("5"));
        ASSERT_EQ(result.has_value(), entry.ratings.has_value());
        if (!result)
            continue;
        EXPECT_EQ(ratings(*result), *entry.ratings) << result->toStdString();
        EXPECT_TRUE(result->startsWith("<?xpacket begin=")) << result->toStdString();
        EXPECT_TRUE(result->endsWith("<?xpacket end=\"w\"?>")) << result->toStdString();
    }
}

// The value is text: markup characters in it are escaped, never parsed.
TEST(XMPPacketTests, ValuesAreStoredAsText)
{
    const std::optional<QByteArray> result = XMPPacket::settingProperty(
        {}, QStringLiteral("dc"), QStringLiteral("http://purl.org/dc/elements/1.1/"), QStringLiteral("source"),
        QStringLiteral("<b>&amp;</b>"));
    ASSERT_TRUE(result);
    const std::optional<XMLDocument> document = XMLDocument::parse(QString::fromUtf8(*result));
    ASSERT_TRUE(document);
    const XMLElement description = document->rootElement()->elementsForName(QStringLiteral("rdf:RDF")).at(0)
                                       .elementsForName(QStringLiteral("rdf:Description")).at(0);
    const QList<XMLElement> sources = description.elementsForName(QStringLiteral("dc:source"));
    ASSERT_EQ(sources.size(), 1);
    EXPECT_EQ(sources.at(0).stringValue(), QStringLiteral("<b>&amp;</b>"));
    EXPECT_TRUE(sources.at(0).children().size() == 1);
}
