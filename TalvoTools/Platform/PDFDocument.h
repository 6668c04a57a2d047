#pragma once

#include "HVCore/Logging/HVError.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QPDF;

// The helper's PDF documents, over libqpdf: opening, joining pages,
// encrypting and writing. libqpdf's own exceptions stay inside; what fails
// is a PDFDocumentError. Main thread.
class PDFDocument final
{
public:
    // The passwords of a written document (AES-256). An empty user password
    // opens the document without asking; the owner password lifts the
    // restrictions.
    struct Encryption final
    {
        QByteArray userPassword;
        QByteArray ownerPassword;
        // Printing and reading aloud stay allowed; changing, assembling,
        // annotating, filling forms and copying out need the owner password.
        bool restrictsUse = false;
    };

    struct WriteOptions final
    {
        std::optional<Encryption> encryption;
        // Without an encryption of its own, a document read from an
        // encrypted file is written with the file's encryption; or without.
        bool keepsSourceEncryption = true;
        // Every stream compressed anew and objects packed into object streams.
        bool compactsStreams = false;
    };

    // The document of a file, parsed up to its page tree; none when it is no
    // readable PDF (also when it needs a password).
    static std::optional<PDFDocument> open(const QString& path);
    // A document without pages.
    static PDFDocument empty();

    int pageCount() const;

    // A page's media box in points and its rotation in degrees as stored
    // (inherited values included; 0 when none is stored).
    struct PageGeometry final
    {
        double x = 0;
        double y = 0;
        double width = 0;
        double height = 0;
        int rotation = 0;
    };
    // None when there is no page at the index.
    std::optional<PageGeometry> pageGeometry(int index) const;
    // Appends every page of the other document, in its order, with the form
    // fields of its pages; the other document's data stays with this one.
    // Throws PDFDocumentError.
    void appendPages(const PDFDocument& other);

    // Writes into a temporary file in the destination's folder, then moves
    // it into place: a failed write leaves the destination as it was.
    // Throws PDFDocumentError.
    void write(const QString& destinationPath, const WriteOptions& options) const;

    // The libqpdf document, for the filters that rewrite it.
    QPDF& qpdf() const { return *m_qpdf; }

private:
    explicit PDFDocument(std::shared_ptr<QPDF> qpdf) : m_qpdf(std::move(qpdf)) {}

    std::shared_ptr<QPDF> m_qpdf;
    // Documents whose pages were appended: their streams are read on writing.
    std::vector<std::shared_ptr<QPDF>> m_sources;
};

// Why a document could not be written (libqpdf's or the file's reason).
class PDFDocumentError final : public HVError
{
public:
    using HVError::HVError;
};
