/*
 * Turns XML text into a libxml2 tree: parse() encodes the text as UTF-8, derives the parser flags
 * from the option and gives nullopt when no document results, and rootElement() hands out an
 * element that shares the same tree.
 */
#include "HVCore/Platform/XMLDocument.h"

#include "HVCore/Platform/XMLTree.h"

#include <libxml/parser.h>

#include <limits>

std::optional<XMLDocument> XMLDocument::parse(const QString& text, Option options)
{
    HVXMLInternal::initializeLibrary();
    const QByteArray bytes = text.toUtf8();
    if (bytes.size() > std::numeric_limits<int>::max())
        return std::nullopt;
    // Never XML_PARSE_NOENT, XML_PARSE_DTDLOAD, XML_PARSE_DTDATTR or
    // XML_PARSE_DTDVALID: no DTD is loaded and no external entity expanded.
    int parseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    if (options != Option::preserveWhitespace)
        parseOptions |= XML_PARSE_NOBLANKS;
    if (options == Option::tidyXML)
        parseOptions |= XML_PARSE_RECOVER;
    xmlDocPtr document = xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, "UTF-8", parseOptions);
    if (!document)
        return std::nullopt;
    // Recovery can return a document with no root element; that counts as a failed parse.
    if (options == Option::tidyXML && !xmlDocGetRootElement(document)) {
        xmlFreeDoc(document);
        return std::nullopt;
    }
    auto tree = std::make_shared<HVXMLInternal::Tree>(document);
    // libxml2 lets a document stand as a node, and rootElement() casts it back.
    return XMLDocument(std::move(tree), reinterpret_cast<xmlNodePtr>(document));
}

std::optional<XMLElement> XMLDocument::rootElement() const
{
    xmlNodePtr root = xmlDocGetRootElement(reinterpret_cast<xmlDocPtr>(m_node));
    if (!root)
        return std::nullopt;
    return XMLNode(m_tree, root).asElement();
}
