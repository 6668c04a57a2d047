#include "TalvoTools/Platform/PDFPageRewriter.h"

#include "TalvoTools/Platform/PDFDocument.h"

int PDFPageRewriter::rewriteImages(PDFDocument& document, const ImageChanges& changes)
{
    int rewritten = 0;
    QString error;
    if (!pdfDocumentsLibrary()->rewriteImages(document.document(), changes, &rewritten, &error))
        throw PDFDocumentError(error);
    return rewritten;
}

void PDFPageRewriter::convertContentToGray(PDFDocument& document)
{
    QString error;
    if (!pdfDocumentsLibrary()->convertContentToGray(document.document(), &error))
        throw PDFDocumentError(error);
}
