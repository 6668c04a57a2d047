// XML from outside (SVG pictures, XMP side files) through the core
// library's libxml2 layer, strict and repairing, with the tree walked,
// written out and asked the XPaths its readers ask.

#include "fuzz/FuzzSupport.h"

#include "HVCore/Foundation/XMLAdditions.h"
#include "HVCore/Platform/XMLDocument.h"

namespace {

void walk(const XMLNode& node, int depth)
{
    node.name();
    node.stringValue();
    if (const std::optional<XMLElement> element = node.asElement())
        for (const XMLNode& attribute : element->attributes())
            attribute.stringValue();
    if (depth < 64)
        for (const XMLNode& child : node.children())
            walk(child, depth + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::prepare();
    if (size == 0)
        return 0;
    const XMLDocument::Option option = data[0] & 1 ? XMLDocument::Option::tidyXML : XMLDocument::Option::standard;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const std::optional<XMLDocument> document = XMLDocument::parse(text, option);
    if (!document)
        return 0;
    walk(*document, 0);
    document->xmlString();
    HV::XMLNode::stringValueOfFirstNode(*document, QStringLiteral("*[local-name()='svg']/@viewBox"));
    HV::XMLNode::stringValueOfFirstNode(*document, QStringLiteral("//*[local-name()='Description']/@*"));
    HV::XMLNode::integerValueOfFirstNode(*document, QStringLiteral("//@width"));
    return 0;
}
