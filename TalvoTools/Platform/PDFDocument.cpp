#include "TalvoTools/Platform/PDFDocument.h"

#include "HVCore/Logging/HVLog.h"

#include <QSaveFile>

#include <qpdf/Pl_Function.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

std::shared_ptr<QPDF> quietDocument()
{
    auto qpdf = std::make_shared<QPDF>();
    qpdf->setSuppressWarnings(true);
    return qpdf;
}

} // namespace

std::optional<PDFDocument> PDFDocument::open(const QString& path)
{
    std::shared_ptr<QPDF> qpdf = quietDocument();
    try {
        // No password: a document that needs one to open counts as unreadable.
        qpdf->processFile(path.toLocal8Bit().constData());
        // The page tree is read now, so that a damaged file fails here.
        QPDFPageDocumentHelper(*qpdf).getAllPages();
    } catch (const std::exception& error) {
        HVLog([&] { return QStringLiteral("Cannot read the PDF ") + path + QStringLiteral(": ") + QString::fromUtf8(error.what()); });
        return std::nullopt;
    }
    return PDFDocument(std::move(qpdf));
}

PDFDocument PDFDocument::empty()
{
    std::shared_ptr<QPDF> qpdf = quietDocument();
    qpdf->emptyPDF();
    return PDFDocument(std::move(qpdf));
}

int PDFDocument::pageCount() const
{
    return int(QPDFPageDocumentHelper(*m_qpdf).getAllPages().size());
}

std::optional<PDFDocument::PageGeometry> PDFDocument::pageGeometry(int index) const
{
    try {
        const std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(*m_qpdf).getAllPages();
        if (index < 0 || size_t(index) >= pages.size())
            return std::nullopt;
        QPDFPageObjectHelper page = pages.at(size_t(index));
        PageGeometry geometry;
        QPDFObjectHandle box = page.getMediaBox();
        if (box.isRectangle()) {
            const QPDFObjectHandle::Rectangle rectangle = box.getArrayAsRectangle();
            geometry.x = std::min(rectangle.llx, rectangle.urx);
            geometry.y = std::min(rectangle.lly, rectangle.ury);
            geometry.width = std::abs(rectangle.urx - rectangle.llx);
            geometry.height = std::abs(rectangle.ury - rectangle.lly);
        }
        if (QPDFObjectHandle rotation = page.getAttribute("/Rotate", false); rotation.isInteger())
            geometry.rotation = int(rotation.getIntValue() % 360);
        return geometry;
    } catch (const std::exception& error) {
        HVLog([&] { return QStringLiteral("Cannot read page %1: %2").arg(index).arg(QString::fromUtf8(error.what())); });
        return std::nullopt;
    }
}

void PDFDocument::appendPages(const PDFDocument& other)
{
    try {
        QPDFPageDocumentHelper target(*m_qpdf);
        QPDFAcroFormDocumentHelper sourceForm(*other.m_qpdf);
        QPDFAcroFormDocumentHelper targetForm(*m_qpdf);
        for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*other.m_qpdf).getAllPages()) {
            target.addPage(page, false);
            // A copied page shares its widgets with the source but no field
            // names them: the fields are copied into this document's form.
            if (sourceForm.hasAcroForm()) {
                QPDFObjectHandle added = target.getAllPages().back().getObjectHandle();
                targetForm.fixCopiedAnnotations(added, page.getObjectHandle(), sourceForm);
            }
        }
    } catch (const std::exception& error) {
        throw PDFDocumentError(QString::fromUtf8(error.what()));
    }
    m_sources.push_back(other.m_qpdf);
    m_sources.insert(m_sources.end(), other.m_sources.begin(), other.m_sources.end());
}

void PDFDocument::write(const QString& destinationPath, const WriteOptions& options) const
{
    QSaveFile file(destinationPath);
    if (!file.open(QIODevice::WriteOnly))
        throw PDFDocumentError(file.errorString());
    try {
        Pl_Function output("destination", nullptr, [&file](unsigned char const* bytes, size_t length) {
            if (file.write(reinterpret_cast<const char*>(bytes), qint64(length)) != qint64(length))
                throw PDFDocumentError(file.errorString());
        });
        QPDFWriter writer(*m_qpdf);
        writer.setOutputPipeline(&output);
        if (!options.encryption && !options.keepsSourceEncryption)
            writer.setPreserveEncryption(false);
        if (options.encryption) {
            const Encryption& encryption = *options.encryption;
            const bool allowed = !encryption.restrictsUse;
            writer.setR6EncryptionParameters(encryption.userPassword.constData(), encryption.ownerPassword.constData(),
                                             true, allowed, allowed, allowed, allowed, allowed, qpdf_r3p_full, true);
        }
        if (options.compactsStreams) {
            writer.setCompressStreams(true);
            writer.setRecompressFlate(true);
            writer.setObjectStreamMode(qpdf_o_generate);
        }
        writer.write();
    } catch (const PDFDocumentError&) {
        throw;
    } catch (const std::exception& error) {
        throw PDFDocumentError(QString::fromUtf8(error.what()));
    }
    if (!file.commit())
        throw PDFDocumentError(file.errorString());
}
