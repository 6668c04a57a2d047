#pragma once

#include <QString>
#include <QVariantList>

#include <optional>

// printf-style substitution for texts that come from files (string tables,
// translators' overrides), checked against the arguments instead of trusted.
//
// Accepted specifiers: "%%"; "%@" (any value, as text); the integers "%d",
// "%i", "%u" with the length "l", "ll" or "q"; the reals "%f" and "%.Nf";
// each optionally positional ("%2$@", "%1$li"). Numbers are written in the
// "C" locale. A text with any other specifier, one that names an argument
// that was not passed, or one whose argument is of the wrong kind (a text
// for "%li") gives nothing; arguments the text does not use are ignored.
class PrintfFormatter final
{
public:
    PrintfFormatter() = delete;

    static std::optional<QString> format(const QString& format, const QVariantList& arguments);
};
