/*
 * Checks the XML helpers from text to tree and back: parsing, XPath lookups, building elements,
 * and turning a QVariantMap into nested elements. The first two tests write a constant to a
 * temporary folder and load it through documentFromFile; the others parse or build in memory.
 * String lookups give an optional, while integer lookups give a plain number, so a missing node
 * shows as absent in one and as 0 in the other. The XMLSecurity tests parse documents that name
 * external entities or DTDs, and accept either a refusal or a document without the outside
 * content.
 */
#include "HVCore/Foundation/XMLAdditions.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QUrl>

#include <future>

namespace {

// The width has a unit and the height has none, so integer scanning and plain string reading can
// be told apart. The two rects differ in both sizes, so a lookup that picks the wrong one gives a
// different number. The default namespace matters too: the tests expect unprefixed paths such as
// svg/@viewBox to match in spite of it.
const QString svgText = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
    "width=\"120px\" height=\"80\" viewBox=\"0 0 120 80\">\n"
    "  <title>Logo</title>\n"
    "  <g id=\"layer\"><rect width=\"10\" height=\"20\"/><rect width=\"30\" height=\"40\"/></g>\n"
    "  <desc></desc>\n"
    "</svg>\n");

// The rdf and dc prefixes are declared below the root element, so a query that starts at x:xmpmeta
// uses prefixes its own start node does not declare. Processing instructions stand on both sides
// of the root.
const QString xmpText = QStringLiteral(
    "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
    "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\" x:xmptk=\"Talvo\">\n"
    " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
    "  <rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
    "   <dc:format>video/mp4</dc:format>\n"
    "  </rdf:Description>\n"
    " </rdf:RDF>\n"
    "</x:xmpmeta>\n"
    "<?xpacket end=\"w\"?>\n");

// A file that cannot be opened and text that cannot be parsed both give nullopt. The bytes are
// decoded as UTF-8 whatever encoding the XML declaration names.
std::optional<XMLDocument> documentFromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return HV::XMLDocument::fromString(QString::fromUtf8(file.readAll()));
}

// The size comparison turns a short write, or the -1 of a failed one, into false. The local QFile
// closes on return, which flushes its buffer, so a caller can open the same path for reading
// straight away.
bool writeFile(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}

} // namespace

TEST(XMLAdditions, ReadsTheViewBoxOfAnSVGFile)
{
    // The folder is deleted when this object goes out of scope, so it has to outlive the reading
    // of the file.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("picture.svg"));
    ASSERT_TRUE(writeFile(path, svgText.toUtf8()));
    const auto document = documentFromFile(path);
    ASSERT_TRUE(document);

    EXPECT_EQ(HV::XMLNode::stringValueOfFirstNode(*document, QStringLiteral("svg/@viewBox")), QStringLiteral("0 0 120 80"));
    const auto svg = HV::XMLNode::firstNode(*document, QStringLiteral("svg"));
    ASSERT_TRUE(svg);
    EXPECT_EQ(svg->name(), QStringLiteral("svg"));
    // Scanning stops at the first character that is not part of the number: "120px" gives 120.
    EXPECT_EQ(HV::XMLNode::integerValueOfAttribute(*svg, QStringLiteral("width")), 120);
    EXPECT_EQ(HV::XMLNode::stringValueOfAttribute(*svg, QStringLiteral("height")), QStringLiteral("80"));
    EXPECT_FALSE(HV::XMLNode::stringValueOfAttribute(*svg, QStringLiteral("missing")));
    // The same missing attribute that is absent as a string reads as 0 here, so an integer result
    // cannot tell "missing" from a real zero.
    EXPECT_EQ(HV::XMLNode::integerValueOfAttribute(*svg, QStringLiteral("missing")), 0);

    // Relative paths, predicates, axes and functions keep working.
    EXPECT_EQ(HV::XMLNode::stringValueOfFirstNode(*svg, QStringLiteral("g/rect/@height")), QStringLiteral("20"));
    // The path matches two heights, 20 and 40 in document order; the first-node lookup takes 20
    // and this one 40.
    EXPECT_EQ(HV::XMLNode::stringValueOfLastNode(*svg, QStringLiteral("g/rect/@height")), QStringLiteral("40"));
    // Only the second rect has width 30, and its height 40 also passes the numeric comparison.
    EXPECT_EQ(HV::XMLNode::integerValueOfFirstNode(*document, QStringLiteral("//rect[@width = 30 and @height > 1]/@height")), 40);
    // With the descendant axis, last() counts over all matching descendants, so it picks the
    // second rect, whose width is 30.
    EXPECT_EQ(HV::XMLNode::integerValueOfFirstNode(*document, QStringLiteral("descendant::rect[last()]/attribute::width")), 30);
    EXPECT_EQ(HV::XMLNode::stringValueOfFirstNode(*document, QStringLiteral("/svg/title/text()")), QStringLiteral("Logo"));
    EXPECT_EQ(HV::XMLNode::stringValueOfFirstNode(*document, QStringLiteral("//*[local-name() = 'title']")), QStringLiteral("Logo"));
    EXPECT_EQ(HV::XMLNode::firstNode(*document, QStringLiteral("svg/g/*"))->name(), QStringLiteral("rect"));
    // XPath positions start at 1, so rect[2] is the second rect.
    EXPECT_EQ(HV::XMLNode::integerValueOfFirstNode(*document, QStringLiteral("svg/g/rect[2]/@width")), 30);
}

TEST(XMLAdditions, FindsThePrefixedNodeOfAnXMPFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("clip.xmp"));
    ASSERT_TRUE(writeFile(path, xmpText.toUtf8()));
    const auto document = documentFromFile(path);
    ASSERT_TRUE(document);

    // The start node is the document, so the lookup has to get past the leading processing
    // instruction to reach the element.
    const auto meta = HV::XMLNode::firstNode(*document, QStringLiteral("x:xmpmeta"));
    ASSERT_TRUE(meta);
    EXPECT_EQ(meta->kind(), XMLNode::Kind::element);
    EXPECT_EQ(meta->name(), QStringLiteral("x:xmpmeta"));
    EXPECT_EQ(HV::XMLNode::stringValueOfAttribute(*meta, QStringLiteral("x:xmptk")), QStringLiteral("Talvo"));
    // Prefixes declared deeper in the document resolve as well.
    EXPECT_EQ(HV::XMLNode::stringValueOfFirstNode(*meta, QStringLiteral("rdf:RDF/rdf:Description/dc:format")),
              QStringLiteral("video/mp4"));
    // A bare local name does not match an element with a prefix, in contrast to the SVG test,
    // where unprefixed names match elements of a default namespace.
    EXPECT_FALSE(HV::XMLNode::firstNode(*document, QStringLiteral("xmpmeta")));
}

TEST(XMLAdditions, ReadsFallBackAndScanIntegers)
{
    const auto document = HV::XMLDocument::fromString(QStringLiteral(
        "<root><empty></empty><size>42px</size><word>abc</word><named>Clip</named><n>-7</n></root>"));
    ASSERT_TRUE(document);
    // The lookups take any node. The start here is the document and not its root element, which is
    // why each path below begins with "root/".
    const XMLNode& root = *document;

    // An element that exists but has no text gives a present, empty string; an absent optional
    // would not compare equal to QString().
    EXPECT_EQ(HV::XMLNode::stringValueOfFirstNode(root, QStringLiteral("root/empty")), QString());
    // The list form tries the paths in order and passes over empty results, so root/empty is
    // skipped and root/named supplies "Clip".
    EXPECT_EQ(HV::XMLNode::stringValueOfFirstNode(root, QStringList{"root/empty", "root/named"}), QStringLiteral("Clip"));
    // A path with a syntax error does not end the search; it is skipped like one that finds
    // nothing.
    EXPECT_EQ(HV::XMLNode::stringValueOfFirstNode(root, QStringList{"root/[", "root/missing", "root/named"}),
              QStringLiteral("Clip"));
    EXPECT_FALSE(HV::XMLNode::stringValueOfFirstNode(root, QStringList{}));
    // When the only result is empty, the list form gives absent, while the single-path form above
    // gives the empty string for the same element.
    EXPECT_FALSE(HV::XMLNode::stringValueOfFirstNode(root, QStringList{"root/empty"}));

    // Text without a leading number, an empty element, a missing node and an invalid path all come
    // out as 0; only "42px" and "-7" hold something to scan.
    const struct
    {
        const char* xpath;
        qint64 expected;
    } integers[] = {{"root/size", 42}, {"root/word", 0}, {"root/n", -7}, {"root/empty", 0}, {"root/missing", 0}, {"root/[", 0}};
    for (const auto& testCase : integers)
        EXPECT_EQ(HV::XMLNode::integerValueOfFirstNode(root, QString::fromLatin1(testCase.xpath)), testCase.expected)
            << testCase.xpath;

    // An XPath with a syntax error, or one that gives no nodes, gives absent.
    EXPECT_FALSE(HV::XMLNode::firstNode(root, QStringLiteral("root/[")));
    // This expression is valid, but its result is a number and not a set of nodes.
    EXPECT_FALSE(HV::XMLNode::firstNode(root, QStringLiteral("count(//n)")));
    EXPECT_FALSE(HV::XMLNode::lastNode(root, QStringLiteral("undeclared:name")));
    EXPECT_EQ(HV::XMLNode::integerValue(*HV::XMLNode::firstNode(root, QStringLiteral("root/size"))), 42);

    // Attributes of a node that is not an element are absent, also when the
    // node is held as a plain node.
    const auto text = HV::XMLNode::firstNode(root, QStringLiteral("root/named/text()"));
    // The checks below dereference the optional, so the test has to stop here if the text node was
    // not found.
    ASSERT_TRUE(text);
    EXPECT_EQ(text->kind(), XMLNode::Kind::text);
    EXPECT_FALSE(HV::XMLNode::stringValueOfAttribute(*text, QStringLiteral("name")));
    EXPECT_EQ(HV::XMLNode::integerValueOfAttribute(*text, QStringLiteral("name")), 0);
}

TEST(XMLAdditions, MalformedOrEmptyTextGivesNoDocument)
{
    // The cases cover empty input, an unclosed element, mismatched tags, plain text and an
    // unquoted attribute value. In the last one fromLatin1 maps each byte to one character, so the
    // parser gets two letters and a lone "<", not a byte order mark.
    const char* texts[] = {"", "<a>", "<a></b>", "not xml", "<a x=1/>", "\xff\xfe<"};
    for (const char* text : texts)
        EXPECT_FALSE(HV::XMLDocument::fromString(QString::fromLatin1(text))) << text;
    // One well-formed document shows that the refusals above do not come from a parser that
    // refuses everything.
    EXPECT_TRUE(HV::XMLDocument::fromString(QStringLiteral("<a/>")));
}

TEST(XMLAdditions, MakesElementsWithAttributes)
{
    // Attribute values are passed as plain text. Escaping happens only when the element is written
    // out, so the value reads back unchanged.
    XMLElement element = HV::XMLElement::make(QStringLiteral("clip"), {{"id", "7"}, {"title", "A & B <c>"}});
    EXPECT_EQ(HV::XMLNode::stringValueOfAttribute(element, QStringLiteral("title")), QStringLiteral("A & B <c>"));
    EXPECT_EQ(HV::XMLNode::integerValueOfAttribute(element, QStringLiteral("id")), 7);
    EXPECT_TRUE(element.children().isEmpty());
    // The element is changed in place and the new attribute is also returned as a node: the two
    // from make plus this one give the three counted below.
    const XMLNode added = HV::XMLElement::addAttribute(element, QStringLiteral("kind"), QStringLiteral("video"));
    EXPECT_EQ(added.kind(), XMLNode::Kind::attribute);
    EXPECT_EQ(added.stringValue(), QStringLiteral("video"));
    EXPECT_EQ(element.attributes().size(), 3);
    // Attributes are written in the order they were added, and an element without children closes
    // itself.
    EXPECT_EQ(element.xmlString(), QStringLiteral("<clip id=\"7\" title=\"A &amp; B &lt;c&gt;\" kind=\"video\"/>"));
}

TEST(XMLAdditions, ConvertsADictionaryIntoAnElementTree)
{
    // Four entries give three children, because an empty list adds no element at all.
    const QVariantMap dictionary{
        {"title", QStringLiteral("Clip")}, {"count", 3}, {"ratio", 1.5}, {"tags", QVariantList{}}};
    const XMLElement item = HV::Dictionary::xmlElement(dictionary, QStringLiteral("item"), QStringLiteral("yyyy"));
    EXPECT_EQ(item.name(), QStringLiteral("item"));
    EXPECT_EQ(item.children().size(), 3);
    EXPECT_EQ(HV::XMLNode::stringValueOfFirstNode(item, QStringLiteral("title")), QStringLiteral("Clip"));
    EXPECT_EQ(HV::XMLNode::stringValueOfFirstNode(item, QStringLiteral("count")), QStringLiteral("3"));
    EXPECT_EQ(HV::XMLNode::stringValueOfFirstNode(item, QStringLiteral("ratio")), QStringLiteral("1.5000"));
    EXPECT_TRUE(item.elementsForName(QStringLiteral("tags")).isEmpty());
    EXPECT_TRUE(item.attributes().isEmpty());

    // Booleans become 1 and 0. A double with a fraction gets four decimals, so 2.5 gives "2.5000",
    // while the whole number 7.0 gives "7". The shifted value is 2 to the power 40, which does not
    // fit in 32 bits.
    const struct
    {
        QVariant value;
        QString text;
    } leaves[] = {
        {true, "1"}, {false, "0"}, {2.5, "2.5000"}, {7.0, "7"}, {-3, "-3"}, {qint64(1) << 40, "1099511627776"},
        {std::numeric_limits<double>::infinity(), "inf"}, {QStringLiteral("<&>"), "<&>"},
    };
    for (const auto& leaf : leaves) {
        const XMLElement element = HV::Dictionary::xmlElement({{"v", leaf.value}}, QStringLiteral("e"), QString());
        EXPECT_EQ(HV::XMLNode::stringValueOfFirstNode(element, QStringLiteral("v")), leaf.text) << leaf.text.toStdString();
    }
    // The lookup in the loop gave this same string back unescaped; the escapes show only in the
    // written XML.
    const XMLElement escaped = HV::Dictionary::xmlElement({{"v", QStringLiteral("<&>")}}, QStringLiteral("e"), QString());
    EXPECT_EQ(escaped.xmlString(), QStringLiteral("<e><v>&lt;&amp;&gt;</v></e>"));
    // The outermost element exists even for an empty dictionary, unlike an empty dictionary held
    // as a value.
    EXPECT_EQ(HV::Dictionary::xmlElement({}, QStringLiteral("bare"), QString()).xmlString(), QStringLiteral("<bare/>"));
}

TEST(XMLAdditions, NestedDictionariesListsAndDatePatterns)
{
    // The expected texts hold a time of day, so the zone is fixed to UTC. qputenv changes only the
    // environment; tzset makes the C library read it again.
    qputenv("TZ", "UTC");
    tzset();
    // 30 December 2024 already belongs to the first week of 2025.
    const QDateTime date(QDate(2024, 12, 30), QTime(8, 5, 9), Qt::UTC);
    const QVariantMap dictionary{
        {"when", date},
        {"nested", QVariantMap{{"when", date}, {"empty", QVariantMap{}}}},
        {"entries", QVariantList{QVariantMap{{"name", QStringLiteral("one")}}, QVariantMap{}}},
        {"nothing", QVariantMap{}},
    };
    const XMLElement element = HV::Dictionary::xmlElement(dictionary, QStringLiteral("report"), QStringLiteral("yyyy/MM/dd"));
    EXPECT_EQ(HV::XMLNode::stringValueOfFirstNode(element, QStringLiteral("when")), QStringLiteral("2024/12/30"));
    // The given pattern reaches only the top level: the nested date comes with its time, in a
    // different layout. Its year is the week-based one, in which Monday 30 December 2024 counts as
    // 2025.
    EXPECT_EQ(HV::XMLNode::stringValueOfFirstNode(element, QStringLiteral("nested/when")), QStringLiteral("2025-12-30 08:05:09"));
    EXPECT_TRUE(element.elementsForName(QStringLiteral("nested")).first().elementsForName(QStringLiteral("empty")).isEmpty());
    EXPECT_TRUE(element.elementsForName(QStringLiteral("nothing")).isEmpty());
    // A list adds no wrapper: each entry becomes its own element named after the key. An empty
    // dictionary keeps its place as an empty element here, whereas under a plain key it
    // disappears.
    const auto entries = element.elementsForName(QStringLiteral("entries"));
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(HV::XMLNode::stringValueOfFirstNode(entries[0], QStringLiteral("name")), QStringLiteral("one"));
    EXPECT_TRUE(entries[1].children().isEmpty());

    // Month names do not follow the process locale.
    const XMLElement named = HV::Dictionary::xmlElement({{"when", date}}, QStringLiteral("e"), QStringLiteral("d MMMM yyyy"));
    EXPECT_EQ(HV::XMLNode::stringValueOfFirstNode(named, QStringLiteral("when")), QStringLiteral("30 December 2024"));
    // The second tzset is needed as well, or the C library would go on using the zone it read
    // earlier.
    qunsetenv("TZ");
    tzset();
}

TEST(XMLAdditionsDeathTest, UnsupportedValuesStopTheProcess)
{
    // In this style the child process runs the test binary afresh instead of continuing from a
    // bare fork, which is more reliable when other threads may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* message = "Dictionary contains a value of unsupported type.";
    EXPECT_DEATH(HV::Dictionary::xmlElement({{"url", QUrl(QStringLiteral("file:///tmp"))}}, QStringLiteral("e"), QString()), message);
    // Lists are accepted when their entries are dictionaries, as in the test above, but not when
    // they hold plain numbers.
    EXPECT_DEATH(HV::Dictionary::xmlElement({{"list", QVariantList{1, 2}}}, QStringLiteral("e"), QString()), message);
    EXPECT_DEATH(HV::Dictionary::xmlElement({{"absent", QVariant()}}, QStringLiteral("e"), QString()), message);
    EXPECT_DEATH(HV::Dictionary::xmlElement({{"bytes", QByteArray("x")}}, QStringLiteral("e"), QString()), message);
}

TEST(XMLSecurity, ExternalEntityNamingALocalFileIsNotExpanded)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString secretPath = folder.filePath(QStringLiteral("secret.txt"));
    ASSERT_TRUE(writeFile(secretPath, "TOP-SECRET-CONTENT"));
    const QString fileURL = QUrl::fromLocalFile(secretPath).toString();
    // The file is named in three ways: a general entity with a file URL, one with a bare path, and
    // a parameter entity used inside the DTD. arg replaces only %1; the other percent signs are
    // not followed by a digit and stay as they are.
    const QString texts[] = {
        QStringLiteral("<!DOCTYPE svg [<!ENTITY secret SYSTEM \"%1\">]><svg viewBox=\"0 0 1 1\"><title>&secret;</title></svg>").arg(fileURL),
        QStringLiteral("<!DOCTYPE svg [<!ENTITY secret SYSTEM \"%1\">]><svg viewBox=\"0 0 1 1\"><title>&secret;</title></svg>").arg(secretPath),
        QStringLiteral("<!DOCTYPE svg [<!ENTITY % remote SYSTEM \"%1\"> %remote;]><svg viewBox=\"0 0 1 1\"/>").arg(fileURL),
    };
    for (const QString& text : texts) {
        const auto document = HV::XMLDocument::fromString(text);
        if (!document)
            continue; // refusing the document is safe as well
        // The marker is looked for in the written XML, in the text of the whole document and in
        // the title that refers to the entity.
        EXPECT_FALSE(document->xmlString().contains(QStringLiteral("TOP-SECRET")));
        EXPECT_FALSE(document->stringValue().value_or(QString()).contains(QStringLiteral("TOP-SECRET")));
        EXPECT_FALSE(HV::XMLNode::stringValueOfFirstNode(*document, QStringLiteral("svg/title"))
                         .value_or(QString())
                         .contains(QStringLiteral("TOP-SECRET")));
        // A document that is accepted must still be usable, so its ordinary attribute has to read
        // correctly.
        EXPECT_EQ(HV::XMLNode::stringValueOfFirstNode(*document, QStringLiteral("svg/@viewBox")), QStringLiteral("0 0 1 1"));
    }
}

TEST(XMLSecurity, DTDOnALoopbackURLIsNotFetched)
{
    QTcpServer server;
    // No port is given, so the system picks a free one, and the texts below are built from it.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort());
    // These cover an external DTD subset, a parameter entity used inside the DTD, and a general
    // entity used in the body.
    const QString texts[] = {
        QStringLiteral("<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"%1/svg11.dtd\"><svg viewBox=\"0 0 2 2\"/>").arg(base),
        QStringLiteral("<!DOCTYPE svg [<!ENTITY % remote SYSTEM \"%1/p.dtd\"> %remote;]><svg viewBox=\"0 0 2 2\"/>").arg(base),
        QStringLiteral("<!DOCTYPE svg [<!ENTITY e SYSTEM \"%1/e.xml\">]><svg viewBox=\"0 0 2 2\">&e;</svg>").arg(base),
    };
    for (const QString& text : texts) {
        // Parsed on another thread, so that a fetch could not hang the test.
        auto parsed = std::async(std::launch::async, [text] {
            const auto document = HV::XMLDocument::fromString(text);
            return document ? HV::XMLNode::stringValueOfFirstNode(*document, QStringLiteral("svg/@viewBox")) : std::nullopt;
        });
        // The wait has a limit and the check does not end the test, so the steps below still run
        // and can release a parser that is stuck on a connection.
        EXPECT_EQ(parsed.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        EXPECT_FALSE(server.waitForNewConnection(200)) << text.toStdString();
        // Closing a connection that did arrive ends the parser's wait for a reply; otherwise get()
        // could block.
        if (server.hasPendingConnections())
            server.nextPendingConnection()->close();
        const auto viewBox = parsed.get();
        // No value means that the document was refused, which is accepted too.
        if (viewBox) {
            EXPECT_EQ(*viewBox, QStringLiteral("0 0 2 2"));
        }
    }
}
