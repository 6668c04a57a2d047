#pragma once

#include <libxml/tree.h>

#include <QByteArray>
#include <QString>

#include <memory>

// Ownership of a libxml2 tree shared by all node handles of it. Internal to
// the XML layer.
namespace HVXMLInternal {

struct Tree final
{
    explicit Tree(xmlDocPtr document) : document(document) {}
    ~Tree()
    {
        if (document)
            xmlFreeDoc(document);
    }
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;

    // Freed with this tree. After its root moved into another tree the
    // document is empty and `adoptedBy` keeps that other tree alive.
    xmlDocPtr document = nullptr;
    // Set for a tree made for one new element, whose root that element is.
    bool isStandaloneElement = false;
    std::shared_ptr<Tree> adoptedBy;
};

// Prepares libxml2 once per process.
void initializeLibrary();

// libxml2 keeps its text as UTF-8; a null text reads as empty.
inline QString fromXMLText(const xmlChar* text)
{
    return text ? QString::fromUtf8(reinterpret_cast<const char*>(text)) : QString();
}

inline QByteArray toXMLText(const QString& text)
{
    return text.toUtf8();
}

// The bytes as libxml2 takes them; valid while the bytes live.
inline const xmlChar* xmlText(const QByteArray& bytes)
{
    return reinterpret_cast<const xmlChar*>(bytes.constData());
}

} // namespace HVXMLInternal
