#pragma once

#include "HVCore/Platform/XMLNode.h"

#include <QMap>

// An element node. A new element is the root of a tree of its own until it
// is added as a child of another element; that tree then holds it.
class XMLElement final : public XMLNode
{
public:
    // A new element with the name, no attributes and no children.
    explicit XMLElement(const QString& name);

    // The attribute node of that name (a qualified name matches a prefixed
    // attribute), or absent.
    std::optional<XMLNode> attributeForName(const QString& name) const;
    QList<XMLNode> attributes() const;

    // Replaces all attributes of the element by the given ones.
    void setAttributes(const QMap<QString, QString>& attributes);
    // Adds an attribute and returns its node. An element keeps at most one
    // attribute of a name: when it already has one, that one stays as it is
    // and is returned.
    XMLNode addAttribute(const QString& name, const QString& value);

    // Appends the element as the last child. An element that is the root of
    // its own tree moves into this tree; any other element is copied.
    void addChild(const XMLElement& child);

    // The child elements of that name, in order.
    QList<XMLElement> elementsForName(const QString& name) const;

private:
    XMLElement(std::shared_ptr<HVXMLInternal::Tree> tree, _xmlNode* node) : XMLNode(std::move(tree), node) {}

    friend class XMLNode;
};
