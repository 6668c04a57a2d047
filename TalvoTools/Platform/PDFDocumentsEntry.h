#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

// The entry of the library of the helper's PDF documents (PDFDocuments/):
// libqpdf opens, joins, rewrites, encrypts and writes them (their pages are
// drawn by the kit's PDFPages). PDFDocument and PDFPageRewriter load it on
// first use (HelperLibrary), so that the other actions start without
// libqpdf.
namespace PDFDocumentsEntry {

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
    // Without an encryption of its own, a document read from an encrypted
    // file is written with the file's encryption; or without.
    bool keepsSourceEncryption = true;
    // Every stream compressed anew and objects packed into object streams.
    bool compactsStreams = false;
};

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

struct ImageChanges final
{
    // Every image becomes one grey band.
    bool convertsToGray = false;
    // Images with more pixels than this resolution (pixels per inch) gives
    // their page are resampled down to it.
    std::optional<int> maximumResolution;
    // Unchanged images too are encoded again (kept only when smaller).
    bool recompresses = false;
    // The JPEG quality (1 to 100) of every image written; an image with a
    // soft mask or colour-key mask is written losslessly (Flate) instead.
    int jpegQuality = 90;
};

// The most bytes the pixels of one picture of a PDF may take decoded (one
// byte a component): a larger picture is not decoded. About a 600 dpi A4
// page in colour; the decoding and its copies stay well under a gigabyte.
inline constexpr qint64 largestDecodedPicture = qint64(128) << 20;

// A picture too large to decode: the page that shows it first (from 1), its
// pixel size and the bytes its pixels would take decoded.
struct OversizedPicture final
{
    int page = 0;
    qint64 width = 0;
    qint64 height = 0;
    qint64 bytes = 0;
};

// A libqpdf document of the library's, with the documents whose pages it
// took; made by `open` or `empty`, given back with `release`.
struct Document;

// No function throws: libqpdf's and the file's failures come back as text.
struct Functions final
{
    // Parsed up to its page tree; null when it is no readable PDF (also
    // when it needs a password), the reason logged and, when asked for,
    // given in `reason` in libqpdf's words.
    Document* (*open)(const QString& path, QString* reason);
    Document* (*empty)();
    void (*release)(Document* document);
    int (*pageCount)(const Document& document);
    std::optional<PageGeometry> (*pageGeometry)(const Document& document, int index);
    // Appends every page of `other` with the form fields of its pages;
    // false, with libqpdf's reason in `error`, when it fails.
    bool (*appendPages)(Document& document, const Document& other, QString* error);
    // Through a temporary file in the destination's folder; false, with
    // libqpdf's or the file's reason in `error`.
    bool (*write)(const Document& document, const QString& destinationPath, const WriteOptions& options,
                  QString* error);
    // Rewrites the image XObjects (PDFPageRewriter::rewriteImages), giving
    // their number in `rewritten`; false, with libqpdf's reason in `error`,
    // when the pages cannot be walked, or with the first picture that would
    // take more than largestDecodedPicture in `oversized` (nothing is
    // rewritten then).
    bool (*rewriteImages)(Document& document, const ImageChanges& changes, int* rewritten,
                          std::optional<OversizedPicture>* oversized, QString* error);
    // Makes the colour operators grey when written
    // (PDFPageRewriter::convertContentToGray); false as above.
    bool (*convertContentToGray)(Document& document, QString* error);
};

inline constexpr const char* symbol = "talvotools_pdf_documents";

} // namespace PDFDocumentsEntry
