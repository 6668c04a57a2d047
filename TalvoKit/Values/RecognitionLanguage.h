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

    // The languages of the table whose Tesseract data is installed, in the
    // table's order.
    static QList<RecognitionLanguage> installedLanguages();
    // Tesseract's data folder: TESSDATA_PREFIX when it is set, else Debian's
    // /usr/share/tesseract-ocr/5/tessdata.
    static QString dataFolder();

    const QString& identifier() const { return m_identifier; }
    // Whether "<recognizerCode>.traineddata" lies in the data folder.
    bool isInstalled() const;
    const QString& recognizerCode() const { return m_recognizerCode; }

    bool operator==(const RecognitionLanguage&) const = default;

private:
    QString m_identifier;
    QString m_recognizerCode;
};
