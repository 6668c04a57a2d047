/*
 * Edits and queries one element through libxml2, with m_node pointing into a document that m_tree
 * keeps alive. Handles returned here are built with this element's m_tree, so they share that
 * ownership. Attribute lookup goes through attributeForName, which addAttribute and
 * removeAttribute build on, and names are compared in their qualified form. Moving an element
 * between trees is the delicate case, because each Tree frees its own document.
 */
#include "HVCore/Platform/XMLElement.h"

#include "HVCore/Platform/XMLTree.h"

using HVXMLInternal::fromXMLText;
using HVXMLInternal::toXMLText;
using HVXMLInternal::xmlText;

namespace {

QString qualifiedName(xmlNodePtr node)
{
    const QString localName = fromXMLText(node->name);
    if (node->ns && node->ns->prefix)
        return fromXMLText(node->ns->prefix) + u':' + localName;
    return localName;
}

} // namespace

XMLElement::XMLElement(const QString& name)
{
    HVXMLInternal::initializeLibrary();
    // The tree takes the new document at once, so the document is freed with the last handle.
    // isStandaloneElement marks the element as one that addChild may move instead of copy.
    xmlDocPtr document = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
    auto tree = std::make_shared<HVXMLInternal::Tree>(document);
    tree->isStandaloneElement = true;
    const QByteArray elementName = toXMLText(name);
    xmlNodePtr node = xmlNewDocNode(document, nullptr, xmlText(elementName), nullptr);
    xmlDocSetRootElement(document, node);
    m_tree = std::move(tree);
    m_node = node;
}

std::optional<XMLNode> XMLElement::attributeForName(const QString& name) const
{
    for (xmlAttrPtr attribute = m_node->properties; attribute; attribute = attribute->next) {
        // xmlAttr has the same leading fields as xmlNode up to and including ns, so qualifiedName
        // may read name and ns through the cast. Fields after ns, such as content or properties,
        // must not be read this way.
        const auto* node = reinterpret_cast<xmlNodePtr>(attribute);
        if (qualifiedName(const_cast<xmlNodePtr>(node)) == name)
            return XMLNode(m_tree, reinterpret_cast<xmlNodePtr>(attribute));
    }
    return std::nullopt;
}

QList<XMLNode> XMLElement::attributes() const
{
    QList<XMLNode> nodes;
    for (xmlAttrPtr attribute = m_node->properties; attribute; attribute = attribute->next)
        nodes.append(XMLNode(m_tree, reinterpret_cast<xmlNodePtr>(attribute)));
    return nodes;
}

void XMLElement::setAttributes(const QMap<QString, QString>& attributes)
{
    // xmlRemoveProp unlinks and frees the attribute, so the list head is read afresh each round
    // instead of following a next pointer.
    while (m_node->properties)
        xmlRemoveProp(m_node->properties);
    for (auto attribute = attributes.cbegin(); attribute != attributes.cend(); ++attribute) {
        const QByteArray name = toXMLText(attribute.key());
        const QByteArray value = toXMLText(attribute.value());
        // xmlSetProp splits a name such as "x:a" and binds it to the namespace when the prefix is
        // in scope, so declare namespaces before setting prefixed attributes.
        xmlSetProp(m_node, xmlText(name), xmlText(value));
    }
}

XMLNode XMLElement::addAttribute(const QString& name, const QString& value)
{
    if (auto existing = attributeForName(name))
        return *existing;
    const QByteArray attributeName = toXMLText(name);
    const QByteArray attributeValue = toXMLText(value);
    // xmlNewProp does not look for a prefix: "x:a" is kept whole as the plain name, without a
    // namespace. attributeForName still finds it, since qualifiedName gives the same text for both
    // forms.
    xmlAttrPtr attribute = xmlNewProp(m_node, xmlText(attributeName), xmlText(attributeValue));
    return XMLNode(m_tree, reinterpret_cast<xmlNodePtr>(attribute));
}

void XMLElement::addChild(const XMLElement& child)
{
    const auto& childTree = child.m_tree;
    // A move is allowed only while the child is still the root of its own, not yet adopted tree.
    // Once adopted, its handle still holds the old tree, so adding it a second time fails this
    // test and makes a copy. The tree comparison keeps an element from being moved into itself.
    const bool isOwnTreesRoot = childTree != m_tree && childTree->isStandaloneElement && !childTree->adoptedBy
                                && xmlDocGetRootElement(childTree->document) == child.m_node;
    if (isOwnTreesRoot) {
        // Unlinking must come before the insertion: otherwise the old document would still point
        // to the node and free it a second time.
        xmlUnlinkNode(child.m_node);
        xmlAddChild(m_node, child.m_node);
        // The child's old tree is empty now; its handles keep this one alive.
        childTree->adoptedBy = m_tree;
        return;
    }
    // The value 1 asks for a deep copy with attributes, namespaces and descendants. The child
    // handle goes on referring to the original, not to the copy.
    xmlNodePtr copy = xmlDocCopyNode(child.m_node, m_node->doc, 1);
    if (copy)
        xmlAddChild(m_node, copy);
}

QList<XMLElement> XMLElement::elementsForName(const QString& name) const
{
    QList<XMLElement> elements;
    for (xmlNodePtr node = m_node->children; node; node = node->next) {
        if (node->type == XML_ELEMENT_NODE && qualifiedName(node) == name)
            elements.append(XMLElement(m_tree, node));
    }
    return elements;
}

bool XMLElement::removeAttribute(const QString& name)
{
    const std::optional<XMLNode> attribute = attributeForName(name);
    if (!attribute)
        return false;
    return xmlRemoveProp(reinterpret_cast<xmlAttrPtr>(attribute->m_node)) == 0;
}

XMLElement XMLElement::addChildElement(const QString& qualifiedName)
{
    const qsizetype colon = qualifiedName.indexOf(u':');
    xmlNsPtr nameSpace = nullptr;
    QString localName = qualifiedName;
    // With "dc:title" and dc in scope, the child gets the local name "title" and that namespace;
    // without a declaration it keeps the whole "dc:title" as its name. A colon at position 0
    // leaves no prefix to look up.
    if (colon > 0) {
        const QByteArray prefix = toXMLText(qualifiedName.left(colon));
        nameSpace = xmlSearchNs(m_node->doc, m_node, xmlText(prefix));
        if (nameSpace)
            localName = qualifiedName.mid(colon + 1);
    }
    const QByteArray name = toXMLText(localName);
    xmlNodePtr child = xmlNewDocNode(m_node->doc, nameSpace, xmlText(name), nullptr);
    xmlAddChild(m_node, child);
    return XMLElement(m_tree, child);
}

std::optional<QString> XMLElement::namespaceForPrefix(const QString& prefix) const
{
    const QByteArray prefixText = toXMLText(prefix);
    // libxml2 stands for the default namespace with a null prefix, so an empty prefix has to be
    // passed as null, not as an empty text.
    const xmlNsPtr nameSpace = xmlSearchNs(m_node->doc, m_node, prefix.isEmpty() ? nullptr : xmlText(prefixText));
    // xmlns="" undeclares the default namespace.
    if (!nameSpace || !nameSpace->href || (prefix.isEmpty() && !*nameSpace->href))
        return std::nullopt;
    return fromXMLText(nameSpace->href);
}

QList<XMLElement::NamespaceDeclaration> XMLElement::namespaceDeclarations() const
{
    QList<NamespaceDeclaration> declarations;
    for (xmlNsPtr declaration = m_node->nsDef; declaration; declaration = declaration->next)
        declarations.append({fromXMLText(declaration->prefix), fromXMLText(declaration->href)});
    return declarations;
}

bool XMLElement::declareNamespace(const QString& prefix, const QString& uri)
{
    const QByteArray prefixText = toXMLText(prefix);
    const QByteArray uriText = toXMLText(uri);
    // xmlNewNs gives null when this element already has a declaration for the prefix. Elements
    // created earlier are not bound afterwards, so call this before addChildElement with that
    // prefix.
    return xmlNewNs(m_node, xmlText(uriText), prefix.isEmpty() ? nullptr : xmlText(prefixText)) != nullptr;
}
