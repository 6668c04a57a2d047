/*
 * Reads, changes, searches and writes out nodes of a libxml2 tree. Most methods first ask kind(),
 * which also covers an invalid handle, because the fields that may be read depend on the node
 * type. New handles get the same m_tree, which keeps their nodes' document alive. The largest part
 * serves nodesForXPath: it registers the document's prefixes, rewrites unprefixed element names
 * when the root has a default namespace, and then evaluates the result.
 */
#include "HVCore/Platform/XMLNode.h"

#include "HVCore/Platform/XMLElement.h"
#include "HVCore/Platform/XMLTree.h"

#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <QSet>

#include <mutex>

using HVXMLInternal::fromXMLText;
using HVXMLInternal::toXMLText;
using HVXMLInternal::xmlText;

namespace {

// Set as the error handler of an XPath context, so a malformed expression is reported only by the
// absent result and not printed by libxml2.
void ignoreStructuredError(void*, xmlErrorPtr) {}

// The namespaces declared anywhere in the tree, for prefixed names in XPath
// expressions (the first declaration of a prefix wins).
void registerDeclaredNamespaces(xmlXPathContextPtr context, xmlNodePtr node, QSet<QByteArray>& registered)
{
    for (; node; node = node->next) {
        // nsDef exists only on element nodes; text, comments and other siblings must be passed
        // over before it is read.
        if (node->type != XML_ELEMENT_NODE)
            continue;
        for (xmlNsPtr declaration = node->nsDef; declaration; declaration = declaration->next) {
            // A default declaration has no prefix to register; nodesForXPath deals with the root's
            // one separately.
            if (!declaration->prefix || !declaration->href)
                continue;
            const QByteArray prefix(reinterpret_cast<const char*>(declaration->prefix));
            // Registering a prefix again would replace its URI, so the set is what makes the first
            // declaration win.
            if (registered.contains(prefix))
                continue;
            registered.insert(prefix);
            xmlXPathRegisterNs(context, declaration->prefix, declaration->href);
        }
        // Descending before going on to the next sibling visits elements in document order, which
        // decides which declaration counts as the first.
        registerDeclaredNamespaces(context, node->children, registered);
    }
}

bool isNameStart(QChar character)
{
    // Every code unit above 0x7F is accepted, so a letter stored as a surrogate pair is not split
    // in the middle of a name.
    return character.isLetter() || character == u'_' || character.unicode() > 0x7F;
}

bool isNameCharacter(QChar character)
{
    // The hyphen belongs to names, as XPath has it: "a-b" is a single name, while "a - b" is a
    // subtraction.
    return isNameStart(character) || character.isDigit() || character == u'-' || character == u'.';
}

// Gives every unprefixed element name test of an XPath 1.0 expression the
// prefix, following the language's rules for telling name tests from
// operator names, function names, node types and axis names. Names on the
// attribute and namespace axes stay as they are.
QString qualifyUnprefixedNameTests(const QString& xpath, const QString& prefix)
{
    enum class Previous { nothing, operatorToken, at, axisSeparator, openParenthesis, openBracket, comma, other };
    // Previous::other means that an operand or an axis name has just ended. After it a name or "*"
    // can only be an operator; in every other state a new name test may start.
    const auto allowsNameTest = [](Previous previous) {
        return previous != Previous::other;
    };

    QString result;
    result.reserve(xpath.size() + 16);
    Previous previous = Previous::nothing;
    // The axis name is kept apart from previous, because the "::" that follows overwrites previous
    // before the name test is reached.
    QString lastAxis;
    const qsizetype size = xpath.size();
    qsizetype index = 0;

    const auto nextNonSpace = [&](qsizetype from) {
        while (from < size && xpath[from].isSpace())
            ++from;
        return from;
    };

    while (index < size) {
        const QChar character = xpath[index];
        if (character.isSpace()) {
            result.append(character);
            ++index;
            continue;
        }
        // Literals are copied whole, so words inside quotes are never prefixed. Without a closing
        // quote the rest of the text is copied and the evaluator decides about it.
        if (character == u'"' || character == u'\'') {
            const qsizetype closing = xpath.indexOf(character, index + 1);
            const qsizetype end = closing < 0 ? size : closing + 1;
            result.append(QStringView(xpath).mid(index, end - index));
            index = end;
            previous = Previous::other;
            continue;
        }
        if (character == u':' && index + 1 < size && xpath[index + 1] == u':') {
            result.append(QStringLiteral("::"));
            index += 2;
            previous = Previous::axisSeparator;
            continue;
        }
        if (character == u'(' || character == u'[' || character == u',') {
            result.append(character);
            ++index;
            previous = character == u'(' ? Previous::openParenthesis
                       : character == u'[' ? Previous::openBracket
                                            : Previous::comma;
            continue;
        }
        if (character == u'@') {
            result.append(character);
            ++index;
            previous = Previous::at;
            continue;
        }
        if (character == u'/' || character == u'|' || character == u'+' || character == u'-'
            || character == u'=' || character == u'<' || character == u'>' || character == u'!') {
            result.append(character);
            ++index;
            // Takes the second character of "//", "<=", ">=" and "!=" together with the first.
            if (index < size && ((character == u'/' && xpath[index] == u'/') || xpath[index] == u'=')
                && character != u'=' && character != u'|' && character != u'+' && character != u'-') {
                result.append(xpath[index]);
                ++index;
            }
            previous = Previous::operatorToken;
            continue;
        }
        if (character == u'*') {
            result.append(character);
            ++index;
            previous = allowsNameTest(previous) ? Previous::other : Previous::operatorToken;
            continue;
        }
        if (character == u'$') {
            qsizetype end = index + 1;
            // The colon is taken along so that a variable such as "$x:y" is copied whole and y is
            // not treated as an element name.
            while (end < size && (isNameCharacter(xpath[end]) || xpath[end] == u':'))
                ++end;
            result.append(QStringView(xpath).mid(index, end - index));
            index = end;
            previous = Previous::other;
            continue;
        }
        // This must come before the test for other characters, so that ".5" is read as a number
        // while "." and ".." fall through as steps.
        if (character.isDigit() || (character == u'.' && index + 1 < size && xpath[index + 1].isDigit())) {
            qsizetype end = index;
            while (end < size && (xpath[end].isDigit() || xpath[end] == u'.'))
                ++end;
            result.append(QStringView(xpath).mid(index, end - index));
            index = end;
            previous = Previous::other;
            continue;
        }
        if (!isNameStart(character)) {
            // ".", "..", ")", "]" and anything the expression parser will reject.
            result.append(character);
            ++index;
            previous = Previous::other;
            continue;
        }

        qsizetype end = index;
        while (end < size && isNameCharacter(xpath[end]))
            ++end;
        const QStringView name = QStringView(xpath).mid(index, end - index);
        // A single colon marks a prefix; a double one belongs to an axis and is left for the test
        // further down.
        if (end + 1 < size && xpath[end] == u':' && xpath[end + 1] != u':') {
            // A prefixed name or "prefix:*": already qualified.
            qsizetype localEnd = end + 1;
            if (xpath[localEnd] == u'*')
                ++localEnd;
            else
                while (localEnd < size && isNameCharacter(xpath[localEnd]))
                    ++localEnd;
            result.append(QStringView(xpath).mid(index, localEnd - index));
            index = localEnd;
            previous = Previous::other;
            continue;
        }
        index = end;
        // XPath has no reserved words, so position decides. In "div div div" the first and third
        // are element names and the second is the operator, which gives "p:div div p:div" for the
        // prefix p.
        if (!allowsNameTest(previous)) {
            result.append(name); // "and", "or", "mod", "div"
            previous = Previous::operatorToken;
            continue;
        }
        // White space may stand before the parenthesis, so "text ()" is recognized as a node type
        // too.
        const qsizetype following = nextNonSpace(end);
        if (following < size && xpath[following] == u'(') {
            result.append(name); // a function name or a node type
            previous = Previous::other;
            continue;
        }
        // For "child::rect" this copies "child" and remembers it; the next rounds copy "::" and
        // then prefix "rect".
        if (following + 1 < size && xpath[following] == u':' && xpath[following + 1] == u':') {
            result.append(name);
            lastAxis = name.toString();
            previous = Previous::other;
            continue;
        }
        // Unprefixed attributes are in no namespace even below a default one, so a prefix would
        // stop them from matching. With the prefix p, "//rect[@id='a']" becomes
        // "//p:rect[@id='a']", and "attribute::id" stays unchanged.
        const bool onAttributeAxis = previous == Previous::at
                                     || (previous == Previous::axisSeparator
                                         && (lastAxis == u"attribute" || lastAxis == u"namespace"));
        if (!onAttributeAxis)
            result.append(prefix + u':');
        result.append(name);
        previous = Previous::other;
    }
    return result;
}

} // namespace

namespace HVXMLInternal {

void initializeLibrary()
{
    static std::once_flag once;
    // A second thread arriving during the first call waits until the initialization is complete.
    std::call_once(once, [] { xmlInitParser(); });
}

} // namespace HVXMLInternal

XMLNode::XMLNode(std::shared_ptr<HVXMLInternal::Tree> tree, _xmlNode* node) : m_tree(std::move(tree)), m_node(node) {}

XMLNode::Kind XMLNode::kind() const
{
    // An invalid handle gets a kind of its own, so callers that switch on kind() need no separate
    // null check.
    if (!m_node)
        return Kind::invalid;
    switch (m_node->type) {
    case XML_DOCUMENT_NODE:
    case XML_HTML_DOCUMENT_NODE:
        return Kind::document;
    case XML_ELEMENT_NODE:
        return Kind::element;
    case XML_ATTRIBUTE_NODE:
        return Kind::attribute;
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
        return Kind::text;
    case XML_COMMENT_NODE:
        return Kind::comment;
    case XML_PI_NODE:
        return Kind::processingInstruction;
    default:
        return Kind::other;
    }
}

QString XMLNode::name() const
{
    const Kind nodeKind = kind();
    // The kind is tested before name and ns are read: libxml2 gives text nodes an internal name,
    // and a document node is laid out differently after its common fields.
    if (nodeKind != Kind::element && nodeKind != Kind::attribute && nodeKind != Kind::processingInstruction)
        return QString();
    const QString localName = fromXMLText(m_node->name);
    if (m_node->ns && m_node->ns->prefix && nodeKind != Kind::processingInstruction)
        return fromXMLText(m_node->ns->prefix) + u':' + localName;
    return localName;
}

std::optional<QString> XMLNode::stringValue() const
{
    if (!m_node)
        return std::nullopt;
    // xmlNodeGetContent returns newly allocated text that the caller must release, hence the
    // conversion to QString before xmlFree.
    xmlChar* content = xmlNodeGetContent(m_node);
    if (!content)
        return std::nullopt;
    const QString value = fromXMLText(content);
    xmlFree(content);
    return value;
}

void XMLNode::setStringValue(const QString& value)
{
    const QByteArray text = toXMLText(value);
    switch (kind()) {
    case Kind::element:
        // xmlNodeSetContent would read entity references in an element's new content, turning
        // "&lt;" into "<". So the element is only emptied with it, and the value is then added as
        // raw text, with its length in UTF-8 bytes.
        xmlNodeSetContent(m_node, nullptr);
        xmlNodeAddContentLen(m_node, xmlText(text), int(text.size()));
        break;
    case Kind::attribute: {
        auto* attribute = reinterpret_cast<xmlAttrPtr>(m_node);
        // The value is set through the owning element. xmlSetNsProp finds the attribute by name
        // and namespace and replaces its content in place, so this handle still refers to the same
        // node.
        if (attribute->parent)
            xmlSetNsProp(attribute->parent, attribute->ns, attribute->name, xmlText(text));
        break;
    }
    case Kind::text:
    case Kind::comment:
    case Kind::processingInstruction:
        // Content of these kinds is stored as it stands.
        xmlNodeSetContent(m_node, xmlText(text));
        break;
    default:
        break;
    }
}

std::optional<QList<XMLNode>> XMLNode::nodesForXPath(const QString& xpath) const
{
    if (!m_node || !m_node->doc)
        return std::nullopt;
    xmlDocPtr document = m_node->doc;
    // The unique pointer frees the context on each return path; the result below is held in the
    // same way.
    const std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)> context(xmlXPathNewContext(document),
                                                                                  &xmlXPathFreeContext);
    if (!context)
        return std::nullopt;
    // Relative expressions start from this node, while those beginning with "/" start from the
    // document.
    context->node = m_node;
    context->error = &ignoreStructuredError;

    QSet<QByteArray> registered;
    registerDeclaredNamespaces(context.get(), document->children, registered);

    QString expression = xpath;
    const xmlNodePtr root = xmlDocGetRootElement(document);
    // In XPath 1.0 an unprefixed name means "no namespace", so "//rect" would miss elements under
    // a default namespace. The root's default URI is therefore registered under a made-up prefix
    // and the expression becomes "//hvDefaultNamespace:rect". Default declarations on deeper
    // elements are not considered.
    for (xmlNsPtr declaration = root ? root->nsDef : nullptr; declaration; declaration = declaration->next) {
        if (declaration->prefix || !declaration->href || !*declaration->href)
            continue;
        QString prefix = QStringLiteral("hvDefaultNamespace");
        // If the document itself declares the made-up prefix, underscores are added until it is
        // free, so that the document's own meaning of the prefix is not replaced.
        while (registered.contains(prefix.toUtf8()))
            prefix += u'_';
        xmlXPathRegisterNs(context.get(), xmlText(prefix.toUtf8()), declaration->href);
        expression = qualifyUnprefixedNameTests(xpath, prefix);
        break;
    }

    const QByteArray expressionText = toXMLText(expression);
    const std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)> result(
        xmlXPathEvalExpression(xmlText(expressionText), context.get()), &xmlXPathFreeObject);
    // An expression that gives a number, a text or a truth value, such as "count(//a)", is absent
    // here; a node set without matches gives an empty list instead.
    if (!result || result->type != XPATH_NODESET)
        return std::nullopt;

    QList<XMLNode> nodes;
    if (const xmlNodeSetPtr set = result->nodesetval) {
        nodes.reserve(set->nodeNr);
        for (int index = 0; index < set->nodeNr; ++index) {
            xmlNodePtr node = set->nodeTab[index];
            // Namespace entries are really xmlNs records that go away with the result, not nodes
            // of the tree, so no handle may point to them.
            if (node && node->type != XML_NAMESPACE_DECL)
                nodes.append(XMLNode(m_tree, node));
        }
    }
    return nodes;
}

QList<XMLNode> XMLNode::children() const
{
    QList<XMLNode> nodes;
    const Kind nodeKind = kind();
    // An attribute also has children in libxml2, the text nodes of its value; they are not exposed
    // here.
    if (nodeKind != Kind::document && nodeKind != Kind::element)
        return nodes;
    for (xmlNodePtr child = m_node->children; child; child = child->next)
        nodes.append(XMLNode(m_tree, child));
    return nodes;
}

QString XMLNode::xmlString() const
{
    if (!m_node)
        return QString();
    if (kind() == Kind::document) {
        xmlChar* text = nullptr;
        int length = 0;
        // A document is written with its XML declaration and the UTF-8 encoding. libxml2 allocates
        // the text, which is copied and then freed.
        xmlDocDumpMemoryEnc(reinterpret_cast<xmlDocPtr>(m_node), &text, &length, "UTF-8");
        const QString result = QString::fromUtf8(reinterpret_cast<const char*>(text), length);
        xmlFree(text);
        return result;
    }
    const std::unique_ptr<xmlBuffer, decltype(&xmlBufferFree)> buffer(xmlBufferCreate(), &xmlBufferFree);
    if (!buffer)
        return QString();
    // The two zeros are the starting indentation level and the format switch, so no white space is
    // added to the output.
    xmlNodeDump(buffer.get(), m_node->doc, m_node, 0, 0);
    return fromXMLText(xmlBufferContent(buffer.get()));
}

std::optional<XMLElement> XMLNode::asElement() const
{
    if (kind() != Kind::element)
        return std::nullopt;
    return XMLElement(m_tree, m_node);
}
