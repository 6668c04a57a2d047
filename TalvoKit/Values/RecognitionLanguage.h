#pragma once

#include <QList>
#include <QString>

#include <optional>

// A language that text recognition reads: the identifier the text preset
// stores ("en-US", "zh-Hans") and the code of its Tesseract data ("eng",
// "chi_sim"). The one table is shared by the text preset's language list and
// the conversion helper, which maps the preset's identifiers with it.
class RecognitionLanguage final
{
public:
    RecognitionLanguage(QString identifier, QString recognizerCode)
        : m_identifier(std::move(identifier)), m_recognizerCode(std::move(recognizerCode))
    {
    }

    // Every language of the table, in its order (English first).
    static const QList<RecognitionLanguage>& allLanguages();
    // The language of an identifier, matched exactly; none for any other.
    static std::optional<RecognitionLanguage> fromIdentifier(const QString& identifier);

    const QString& identifier() const { return m_identifier; }
    const QString& recognizerCode() const { return m_recognizerCode; }

    bool operator==(const RecognitionLanguage&) const = default;

private:
    QString m_identifier;
    QString m_recognizerCode;
};
