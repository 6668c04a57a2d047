/*
 * Carries out the document operations with libqpdf and hands them out as a table of functions
 * behind one entry with C linkage. A document wraps a QPDF object together with the documents
 * whose pages were appended to it, which have to live until the result is written. Exceptions
 * raised while reading, joining or writing are caught here and become null, zero, none or false,
 * with their text logged or handed to the caller.
 */
#include "TalvoTools/Platform/PDFDocuments/PDFDocumentsLibrary.h"

#include "HVCore/Foundation/AtomicFileWriter.h"
#include "HVCore/Logging/HVLog.h"

#include <qpdf/Pl_Function.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

using PDFDocumentsEntry::Document;
using PDFDocumentsEntry::Functions;

namespace {

std::shared_ptr<QPDF> quietDocument()
{
    auto qpdf = std::make_shared<QPDF>();
    // libqpdf otherwise prints its warnings about damaged files itself.
    qpdf->setSuppressWarnings(true);
    return qpdf;
}


Document* open(const QString& path, QString* reason)
{
    std::shared_ptr<QPDF> qpdf = quietDocument();
    try {
        // No password: a document that needs one to open counts as unreadable.
        qpdf->processFile(path.toLocal8Bit().constData());
        // The page tree is read now, so that a damaged file fails here.
        QPDFPageDocumentHelper(*qpdf).getAllPages();
    } catch (const std::exception& error) {
        HVLog([&] { return QStringLiteral("Cannot read the PDF ") + path + QStringLiteral(": ") + QString::fromUtf8(error.what()); });
        if (reason)
            *reason = QString::fromUtf8(error.what());
        return nullptr;
    }
    return new Document{std::move(qpdf), {}};
}

Document* empty()
{
    std::shared_ptr<QPDF> qpdf = quietDocument();
    qpdf->emptyPDF();
    return new Document{std::move(qpdf), {}};
}

void release(Document* document)
{
    // Frees the wrapper; its QPDF object lives on while another document still lists it among its
    // sources.
    delete document;
}

int pageCount(const Document& document)
{
    try {
        return int(QPDFPageDocumentHelper(*document.qpdf).getAllPages().size());
    } catch (const std::exception& error) {
        HVLog([&] { return QStringLiteral("Cannot count the pages: ") + QString::fromUtf8(error.what()); });
        // Zero stands for a failed count as well as for a document without pages.
        return 0;
    }
}

std::optional<PDFDocumentsEntry::PageGeometry> pageGeometry(const Document& document, int index)
{
    try {
        const std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(*document.qpdf).getAllPages();
        // The negative test comes first, as -1 cast to size_t would be a huge number.
        if (index < 0 || size_t(index) >= pages.size())
            return std::nullopt;
        QPDFPageObjectHelper page = pages.at(size_t(index));
        PDFDocumentsEntry::PageGeometry geometry;
        QPDFObjectHandle box = page.getMediaBox();
        // A box that is no rectangle leaves the geometry's position and size at their defaults.
        if (box.isRectangle()) {
            const QPDFObjectHandle::Rectangle rectangle = box.getArrayAsRectangle();
            // A rectangle may name any two opposite corners: [612 792 0 0] gives x 0, y 0, width
            // 612 and height 792, just as [0 0 612 792] does.
            geometry.x = std::min(rectangle.llx, rectangle.urx);
            geometry.y = std::min(rectangle.lly, rectangle.ury);
            geometry.width = std::abs(rectangle.urx - rectangle.llx);
            geometry.height = std::abs(rectangle.ury - rectangle.lly);
        }
        // The rotation may be inherited from a parent in the page tree, which getAttribute()
        // follows. The remainder keeps its sign: 450 becomes 90, while -90 stays -90.
        if (QPDFObjectHandle rotation = page.getAttribute("/Rotate", false); rotation.isInteger())
            geometry.rotation = int(rotation.getIntValue() % 360);
        return geometry;
    } catch (const std::exception& error) {
        HVLog([&] { return QStringLiteral("Cannot read page %1: %2").arg(index).arg(QString::fromUtf8(error.what())); });
        return std::nullopt;
    }
}

bool appendPages(Document& document, const Document& other, QString* error)
{
    try {
        QPDFPageDocumentHelper target(*document.qpdf);
        QPDFAcroFormDocumentHelper sourceForm(*other.qpdf);
        QPDFAcroFormDocumentHelper targetForm(*document.qpdf);
        for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*other.qpdf).getAllPages()) {
            // With false the page goes to the end, so the copy that libqpdf makes in this document
            // is the last page, which back() finds below.
            target.addPage(page, false);
            // A copied page shares its widgets with the source but no field
            // names them: the fields are copied into this document's form.
            if (sourceForm.hasAcroForm()) {
                QPDFObjectHandle added = target.getAllPages().back().getObjectHandle();
                targetForm.fixCopiedAnnotations(added, page.getObjectHandle(), sourceForm);
            }
        }
    } catch (const std::exception& failure) {
        *error = QString::fromUtf8(failure.what());
        return false;
    }
    // The other document's own sources come along: when B holds pages of C and is appended to A, A
    // has to keep C alive as well as B.
    document.sources.push_back(other.qpdf);
    document.sources.insert(document.sources.end(), other.sources.begin(), other.sources.end());
    return true;
}

bool write(const Document& document, const QString& destinationPath, const PDFDocumentsEntry::WriteOptions& options,
           QString* error)
{
    // Written with the system's calls, under a temporary name of its own:
    // Qt's save file says "Unknown error" of a full volume and makes its
    // temporary name longer than the destination's.
    HV::FileSaving::AtomicFileWriter file(destinationPath);
    if (const std::optional<QString> cause = file.open()) {
        *error = *cause;
        return false;
    }
    try {
        Pl_Function output("destination", nullptr, [&file](unsigned char const* bytes, size_t length) {
            // Wraps libqpdf's buffer without copying it, so the piece has to be written before
            // this call returns.
            const QByteArray piece = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes), qsizetype(length));
            // A pipeline can report failure only by throwing; the handler below turns the text
            // back into `error`.
            if (const std::optional<QString> cause = file.write(piece))
                throw std::runtime_error(cause->toStdString());
        });
        // The writer keeps a pointer to the pipeline, so it is declared after it and destroyed
        // before it.
        QPDFWriter writer(*document.qpdf);
        writer.setOutputPipeline(&output);
        // libqpdf carries a source's encryption over by default, so a plain result has to be asked
        // for.
        if (!options.encryption && !options.keepsSourceEncryption)
            writer.setPreserveEncryption(false);
        if (options.encryption) {
            const PDFDocumentsEntry::Encryption& encryption = *options.encryption;
            const bool allowed = !encryption.restrictsUse;
            // Access for accessibility tools and full printing are granted either way; extracting,
            // assembling, annotating, filling in forms and other changes follow `allowed`. The
            // last argument encrypts the metadata too.
            writer.setR6EncryptionParameters(encryption.userPassword.constData(), encryption.ownerPassword.constData(),
                                             true, allowed, allowed, allowed, allowed, allowed, qpdf_r3p_full, true);
        }
        if (options.compactsStreams) {
            writer.setCompressStreams(true);
            // Without this, streams that are already Flate-compressed would be copied as they are;
            // the object streams then pack small objects together.
            writer.setRecompressFlate(true);
            writer.setObjectStreamMode(qpdf_o_generate);
        }
        writer.write();
    } catch (const std::exception& failure) {
        *error = QString::fromUtf8(failure.what());
        return false;
    }
    // The commit comes after write() has returned, when libqpdf has delivered its last bytes; any
    // failure before it leaves the function first.
    if (const std::optional<QString> cause = file.commit()) {
        *error = *cause;
        return false;
    }
    return true;
}

} // namespace

extern "C" __attribute__((visibility("default"))) const Functions* talvotools_pdf_documents()
{
    // The entries are matched to the table's members by position, so their order has to follow the
    // declaration of Functions. The table is static because callers keep the pointer.
    static const Functions functions{open,
                                     empty,
                                     release,
                                     pageCount,
                                     pageGeometry,
                                     appendPages,
                                     write,
                                     PDFDocumentsLibrary::rewriteImages,
                                     PDFDocumentsLibrary::convertContentToGray};
    return &functions;
}
