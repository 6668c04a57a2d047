#pragma once

#include "TalvoTools/Platform/PDFDocumentsEntry.h"

#include "HVCore/Logging/HVError.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

// The helper's PDF documents, over libqpdf: opening, joining pages,
// encrypting and writing. libqpdf is called in a library of the helper's own
// (PDFDocuments/), loaded when the first document is opened; when it cannot
// be loaded, no document opens. libqpdf's own exceptions stay inside: what
// fails is a PDFDocumentError. A copy is the same document. Main thread.
class PDFDocument final
{
public:
    using Encryption = PDFDocumentsEntry::Encryption;
    using WriteOptions = PDFDocumentsEntry::WriteOptions;
    using PageGeometry = PDFDocumentsEntry::PageGeometry;

    // The document of a file, parsed up to its page tree; none when it is no
    // readable PDF (also when it needs a password), with libqpdf's reason in
    // `reason` when one is asked for.
    static std::optional<PDFDocument> open(const QString& path, QString* reason = nullptr);
    // Why a PDF could not be read, in the user's words, from libqpdf's
    // reason: "the PDF's page tree refers to itself", "it is protected by a
    // password", else "it is damaged or no PDF at all".
    static QString unreadableCause(const QString& reason);
    // A document without pages. Throws PDFDocumentError when the library
    // cannot be loaded.
    static PDFDocument empty();

    int pageCount() const;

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

    // The library's document, for the filters that rewrite it.
    PDFDocumentsEntry::Document& document() const { return *m_document; }

private:
    explicit PDFDocument(std::shared_ptr<PDFDocumentsEntry::Document> document) : m_document(std::move(document)) {}

    std::shared_ptr<PDFDocumentsEntry::Document> m_document;
};

// Why a document could not be written (libqpdf's or the file's reason).
class PDFDocumentError : public HVError
{
public:
    using HVError::HVError;
};

// The library's table, loaded on the first call; null when it cannot be
// loaded (after a line that names it).
const PDFDocumentsEntry::Functions* pdfDocumentsLibrary();
