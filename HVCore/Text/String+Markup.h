#pragma once

#include <QMap>
#include <QString>

// Text conversions for markup and web data: HTML character references, the
// escapes of JSON string text, URL query strings and percent-encoding. All
// are pure functions of the text and may be called from any thread.
namespace HV::String {

// Replaces "&", the double quote, the apostrophe, ">" and "<" by their
// references ("&amp;" first, so inserted references are not escaped again).
QString htmlEscapedString(const QString& text);

// Replaces named references, numeric references ("&#65;", "&#x42;") and
// accented letters ("&eacute;": the letter followed by its combining mark) in
// one left-to-right pass: each reference is replaced once, so "&amp;lt;"
// gives "&lt;". Unknown names and numbers that name no Unicode scalar value
// stay as written.
QString htmlUnescapedString(const QString& text);

// Decodes the JSON escapes for carriage return, line feed, tab and "\u" code
// units; every other escape, and any enclosing quotes, stay as they are.
QString jsonDecodedString(const QString& text);

// Reads "name=value" pairs separated by "&": the value runs from the first
// "=" to the next "&", a later pair replaces an earlier one of the same name,
// and a part without "=" is dropped. Names and values are percent-decoded
// when both decode ("+" stays a plus sign); otherwise both are kept raw.
QMap<QString, QString> urlQueryDictionary(const QString& text);

// Percent-encodes every character that may not stand in a URL path or query,
// and also "/", ":", "&" and "+".
QString encodingIllegalURLCharacters(const QString& text);

} // namespace HV::String
