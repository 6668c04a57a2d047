#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <optional>

struct _xmlNode;

namespace HVXMLInternal {
struct Tree;
}

class XMLElement;

// One node of an XML tree held by libxml2. A node is a handle: copies refer
// to the same node, and every handle keeps the whole tree it belongs to alive
// (the tree is freed when the last handle of it goes). Handles are not for
// use from several threads at once.
class XMLNode
{
public:
    enum class Kind { invalid, document, element, attribute, text, comment, processingInstruction, other };

    // An invalid handle that refers to no node.
    XMLNode() = default;
    virtual ~XMLNode() = default;

    Kind kind() const;
    bool isValid() const { return m_node != nullptr; }

    // The qualified name ("x:xmpmeta", "viewBox"); empty for a document and
    // for text.
    QString name() const;

    // The text of the node: for a document or an element the text of all its
    // descendants, for an attribute its value, for text its content. Absent
    // when the node has no text value at all.
    std::optional<QString> stringValue() const;
    // An element's children become one text node of the value; an attribute,
    // a text or a comment takes the value as its content. The text is stored
    // as it stands and escaped when the tree is written out.
    void setStringValue(const QString& value);

    // The nodes an XPath 1.0 expression selects, evaluated with this node as
    // the context node, in document order. Prefixed names resolve against the
    // namespaces the document declares; unprefixed element names resolve
    // against the default namespace of the document's root element when it
    // has one. Absent when the expression does not parse or does not give
    // nodes. Namespace nodes are left out.
    std::optional<QList<XMLNode>> nodesForXPath(const QString& xpath) const;

    QList<XMLNode> children() const;

    // The node written out as XML text.
    QString xmlString() const;

    // The same node seen as an element, when it is one.
    std::optional<XMLElement> asElement() const;

    // Two handles are equal when they refer to the same node.
    bool operator==(const XMLNode& other) const { return m_node == other.m_node; }

protected:
    XMLNode(std::shared_ptr<HVXMLInternal::Tree> tree, _xmlNode* node);

    std::shared_ptr<HVXMLInternal::Tree> m_tree;
    _xmlNode* m_node = nullptr;

    friend class XMLElement;
    friend class XMLDocument;
};
