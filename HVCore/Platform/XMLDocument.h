#pragma once

#include "HVCore/Platform/XMLElement.h"

// A parsed XML document, the root of its tree.
//
// Documents are outside input (SVG pictures, XMP side files): parsing never
// loads a DTD, never expands an external entity and never reaches the
// network.
class XMLDocument final : public XMLNode
{
public:
    enum class Option {
        standard = 0,
        // Keeps text nodes that hold only white space between elements.
        preserveWhitespace = 1,
        // Repairs malformed markup where it can (unclosed or mismatched
        // elements, stray characters); text that yields no root element even
        // so gives no document. Still never reaches the network.
        tidyXML = 2,
    };

    // The document of the XML text, or absent when the text is not
    // well-formed XML.
    static std::optional<XMLDocument> parse(const QString& text, Option options = Option::standard);

    std::optional<XMLElement> rootElement() const;

private:
    XMLDocument(std::shared_ptr<HVXMLInternal::Tree> tree, _xmlNode* node) : XMLNode(std::move(tree), node) {}
};
