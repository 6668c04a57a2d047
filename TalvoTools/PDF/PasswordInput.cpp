/*
 * Turns the password word of a PDF action into the password itself, touching standard input only
 * when the word asks for it.
 */
#include "TalvoTools/PDF/PasswordInput.h"

#include "TalvoKit/Arguments/Helper/TalvoToolsConversion.h"

#include <QFile>

#include <cstdio>

std::optional<QString> PasswordInput::password(const QString& word)
{
    if (word.isEmpty())
        return QString();
    if (word != TalvoToolsConversion::secretOnStandardInput())
        return std::nullopt;
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return QString();
    return passwordFromInput(input.readAll());
}

QString PasswordInput::passwordFromInput(const QByteArray& input)
{
    QByteArray bytes = input;
    // The longer ending is tested first; otherwise "abc\r\n" would lose the "\n" and keep the
    // "\r".
    if (bytes.endsWith("\r\n"))
        bytes.chop(2);
    else if (bytes.endsWith('\n'))
        bytes.chop(1);
    return QString::fromUtf8(bytes);
}
