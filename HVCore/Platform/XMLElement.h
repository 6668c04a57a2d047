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

    // Removes the attribute of that name (a qualified name matches a
    // prefixed attribute); false when the element has none.
    bool removeAttribute(const QString& name);

    // Appends a new, empty child element of the qualified name and returns
    // it. A prefix declared on this element or an ancestor binds the child
    // to that namespace; an undeclared prefix stays part of the plain name.
    XMLElement addChildElement(const QString& qualifiedName);

    // One namespace declaration (xmlns:prefix="uri"); the default namespace
    // has an empty prefix.
    struct NamespaceDeclaration
    {
        QString prefix;
        QString uri;
        bool operator==(const NamespaceDeclaration&) const = default;
    };

    // The URI declared for the prefix on this element or its nearest
    // ancestor that declares it; an empty prefix asks for the default
    // namespace. Absent when no element in scope declares it.
    std::optional<QString> namespaceForPrefix(const QString& prefix) const;
    // The declarations made on this element itself, in document order.
    QList<NamespaceDeclaration> namespaceDeclarations() const;
    // Declares the prefix on this element; false, and nothing changed, when
    // the element already declares that prefix.
    bool declareNamespace(const QString& prefix, const QString& uri);

private:
    XMLElement(std::shared_ptr<HVXMLInternal::Tree> tree, _xmlNode* node) : XMLNode(std::move(tree), node) {}

    friend class XMLNode;
};
