#pragma once

#include <QString>

#include <optional>

// How the PDF actions receive a password. It never travels as a
// command-line word, which every local user could read: its word is "-" and
// the password follows on standard input; an empty word means none.
namespace PasswordInput {

// The password of a word: empty for "", standard input's text for "-"
// (UTF-8, read to its end, one final line break removed; empty means none);
// none, with nothing read, for any other word.
std::optional<QString> password(const QString& word);

// The text a password arrives as, without its one final line break ("\n"
// or "\r\n").
QString passwordFromInput(const QByteArray& input);

} // namespace PasswordInput
