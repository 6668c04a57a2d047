#pragma once

#include <QString>
#include <QStringList>

#include <exception>

// The texts the helper writes for values, in one place for every action:
// argument lists, errors and the arguments of an action word.
namespace PrintedForms {

// A quoted text literal: in double quotation marks, with backslash escapes
// for quotation marks, backslashes and control characters ("\n", "\t", "\r",
// "\0", others as "\u{1B}").
QString quoted(const QString& text);
// A user's text as logs show it: quoted() of its first 40 characters, and
// when it is longer "…" inside the quotes and its length after them
// ("\"Dear…\" (5120 characters)"), so that no document appears whole.
QString preview(const QString& text);
// ["a", "b"]: every text quoted, ", " between, in brackets; [] when empty.
QString list(const QStringList& texts);
// An error case with its payload: name(payload).
QString errorCase(const QString& name, const QString& payload);
// The error's own description (HVError), the standard text of any other
// exception, "unknown error" for anything else.
QString error(std::exception_ptr error);

// A floating-point number in the shortest form that reads back as the same
// value, with ".0" on a whole number: "0.47", "1.0", "1e-05".
QString number(double value);
// A size pair: "(1.0, 1.0)".
QString size(double width, double height);

// The arguments of an action as printed: list(arguments), with the password
// word of "createPDF" (its third argument) and "mergePDF" (its first) shown
// as "***", whatever it holds.
QString actionArguments(const QString& actionWord, QStringList arguments);

} // namespace PrintedForms
