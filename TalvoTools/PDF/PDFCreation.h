#pragma once

#include "TalvoTools/RunnableAction.h"

#include "TalvoKit/Values/Scaling.h"

#include "HVCore/Logging/HVError.h"

#include <QImage>
#include <QList>
#include <QSizeF>
#include <QStringList>
#include <QUrl>

#include <optional>

// The action "createPDF": one PDF of still pictures, a page each, in the
// order given, each page the size of its picture's pixels at the dpi in
// points (after the size restriction), optionally with a password that is
// needed to open the document.
//
// Its words: the dpi (a decimal integer of at least 1), "nil" or a scaling's
// base64 JSON payload, the password word ("" for none, "-" for the password
// on standard input), the pictures, the destination.
class PDFCreation final : public RunnableAction
{
public:
    class CreationError final : public HVError
    {
    public:
        enum class Kind {
            invalidArguments, // the words, without the password word
            outputError,      // no page could be made, or the document could not be written
        };

        static CreationError invalidArguments(QStringList arguments);
        // `cause`: what the user is told, when it is more than that the
        // document could not be written.
        static CreationError outputError(QString cause = {})
        {
            CreationError error(Kind::outputError, {});
            error.m_cause = std::move(cause);
            return error;
        }

        Kind kind() const { return m_kind; }
        const QStringList& arguments() const { return m_arguments; }
        QString errorDescription() const override;
        // The failure in words, naming the file, for the user.
        std::optional<QString> failureReason() const override;

    private:
        CreationError(Kind kind, QStringList arguments) : m_kind(kind), m_arguments(std::move(arguments)) {}

        Kind m_kind;
        QStringList m_arguments;
        QString m_cause;
    };

    // One page: the picture drawn over the whole page of the size, in points.
    struct Page final
    {
        QImage image;
        QSizeF size;
    };

    // Reads the words in order (dpi, scaling, password, destination,
    // pictures), writing "No size restriction" or "Size restriction - " and
    // the scaling; fails with invalidArguments where a word is missing or
    // wrong, with the scaling reader's CodingError for a payload it cannot
    // read. Reads standard input for the password word "-". Opens no file.
    explicit PDFCreation(const QStringList& arguments);

    // Writes the pages, then the document (through a temporary file); throws
    // CreationError::outputError, after "CE: None of the pictures could be
    // read." when no page was made, after "Could not save PDF." when the
    // document could not be written.
    QCoro::Task<> run() override;

    // The page size of a picture of the point size under the scaling.
    static Resolution targetSize(const QSizeF& pointSize, const Scaling& scaling);
    // "percentual(50)", "resolution(800×600, scaleDownToFit)".
    static QString scalingDescription(const Scaling& scaling);

    const QUrl& destinationURL() const { return m_destinationURL; }
    qint64 dpi() const { return m_dpi; }
    const std::optional<Scaling>& scaling() const { return m_scaling; }
    const QList<QUrl>& sourceURLs() const { return m_sourceURLs; }
    bool hasPassword() const { return !m_password.isEmpty(); }

private:
    // The page of the picture's page (a multi-page TIFF has several).
    std::optional<Page> page(const QUrl& source, int pictureIndex) const;
    QList<Page> pages() const;

    QUrl m_destinationURL;
    qint64 m_dpi = 0;
    QString m_password;
    std::optional<Scaling> m_scaling;
    QList<QUrl> m_sourceURLs;
};
