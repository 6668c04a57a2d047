#pragma once

#include "HVCore/Platform/XMLDocument.h"

#include <QStringList>
#include <QVariantMap>

#include <optional>

// Reading XML trees without a failure path: an XPath that does not evaluate,
// a missing node or a missing attribute gives an absent text or 0, and text
// that does not parse gives no document. XPaths are evaluated relative to the
// node they are asked of.
namespace HV::XMLNode {

std::optional<::XMLNode> firstNode(const ::XMLNode& node, const QString& xpath);
std::optional<::XMLNode> lastNode(const ::XMLNode& node, const QString& xpath);

// The string value of the first (last) selected node, which may be absent or
// empty.
std::optional<QString> stringValueOfFirstNode(const ::XMLNode& node, const QString& xpath);
std::optional<QString> stringValueOfLastNode(const ::XMLNode& node, const QString& xpath);
// The first non-empty string value among the first selected nodes of the
// XPaths, tried in order.
std::optional<QString> stringValueOfFirstNode(const ::XMLNode& node, const QStringList& xpaths);

// The text above read as an integer ("42px" gives 42, "abc" 0); 0 when absent.
qint64 integerValueOfFirstNode(const ::XMLNode& node, const QString& xpath);
qint64 integerValueOfFirstNode(const ::XMLNode& node, const QStringList& xpaths);
// The node's own string value read as an integer; 0 when it has none.
qint64 integerValue(const ::XMLNode& node);

// The attribute of an element node; absent (0) for every other kind of node.
std::optional<QString> stringValueOfAttribute(const ::XMLNode& node, const QString& name);
qint64 integerValueOfAttribute(const ::XMLNode& node, const QString& name);

} // namespace HV::XMLNode

namespace HV::XMLElement {

// A new element with exactly these attributes and no children.
::XMLElement make(const QString& name, const QMap<QString, QString>& attributes);

// Adds an attribute node to the element and returns it.
::XMLNode addAttribute(::XMLElement& element, const QString& name, const QString& value);

} // namespace HV::XMLElement

namespace HV::XMLDocument {

// The parsed document, or absent when the text does not parse.
std::optional<::XMLDocument> fromString(const QString& text,
                                        ::XMLDocument::Option options = ::XMLDocument::Option::standard);

} // namespace HV::XMLDocument

namespace HV::Dictionary {

// An element named `name` with one child per entry, named after the key:
// texts as they are; numbers as integers, or with four decimals ("%0.4f")
// when they have a fraction or are not finite; dates in the pattern
// `dateFormat` (ICU date pattern letters, "en_US_POSIX" locale, Gregorian
// calendar, the time zone in force); a nested dictionary as one child element and a list of
// dictionaries as one child per dictionary, both with dates in
// "YYYY-MM-dd HH:mm:ss". Empty dictionaries and lists give no child. A value
// of any other kind is a programming error and stops the process.
::XMLElement xmlElement(const QVariantMap& dictionary, const QString& name, const QString& dateFormat);

} // namespace HV::Dictionary
