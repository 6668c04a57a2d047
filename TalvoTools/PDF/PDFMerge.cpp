/*
 * Merges PDFs in the order given into one document, optionally encrypted. The constructor already
 * opens every input and keeps the documents, so the run works on a complete list and only has to
 * append and write. Unreadable inputs are gathered instead of stopping at the first, then sorted
 * and freed of duplicates for a single error. The run takes the first document as the base, adds
 * the pages of the rest and reports a failure at any point as a write error.
 */
#include "TalvoTools/PDF/PDFMerge.h"

#include "TalvoTools/FailureCause.h"
#include "TalvoTools/FileLocations.h"
#include "TalvoTools/HelperOutput.h"
#include "TalvoTools/PDF/PasswordInput.h"
#include "TalvoTools/PrintedForms.h"

#include <QHash>

#include <algorithm>

PDFMerge::MergeError PDFMerge::MergeError::invalidArguments(QStringList arguments)
{
    return MergeError(Kind::invalidArguments, std::move(arguments), {});
}

// The two lists are parallel: the cause at an index belongs to the URL at the same index.
PDFMerge::MergeError PDFMerge::MergeError::failedPDFReads(QList<QUrl> urls, QStringList causes)
{
    MergeError error(Kind::failedPDFReads, {}, std::move(urls));
    error.m_causes = std::move(causes);
    return error;
}

QString PDFMerge::MergeError::errorDescription() const
{
    switch (m_kind) {
    case Kind::invalidArguments:
        return PrintedForms::errorCase(QStringLiteral("invalidArguments"), PrintedForms::list(m_arguments));
    case Kind::failedPDFReads:
        return PrintedForms::errorCase(QStringLiteral("failedPDFReads"), FileLocations::listText(m_urls));
    case Kind::writeError:
        return QStringLiteral("writeError");
    }
    return QString();
}

std::optional<QString> PDFMerge::MergeError::failureReason() const
{
    switch (m_kind) {
    case Kind::invalidArguments:
        return std::nullopt;
    case Kind::failedPDFReads: {
        QStringList sentences;
        for (qsizetype index = 0; index < m_urls.size(); ++index) {
            // A URL without a matching cause gets the general wording, so a shorter list of causes
            // is allowed.
            const QString cause = index < m_causes.size() ? m_causes.at(index)
                                                          : QStringLiteral("it is damaged or no PDF at all");
            sentences.append(QStringLiteral("The PDF document “") + m_urls.at(index).fileName()
                             + QStringLiteral("” couldn’t be read: ") + cause + QLatin1Char('.'));
        }
        return sentences.join(QLatin1Char(' '));
    }
    case Kind::writeError:
        // For this kind the first cause is a whole sentence and is returned as it stands, unlike
        // the fragments joined above.
        if (!m_causes.isEmpty() && !m_causes.constFirst().isEmpty())
            return m_causes.constFirst();
        return QStringLiteral("The merged PDF document couldn’t be written.");
    }
    return std::nullopt;
}

PDFMerge::PDFMerge(const QStringList& arguments)
{
    // Leaves out the password word, so neither the printed line nor the error contains it. Taken
    // before the count check, which is fine because mid(1) of an empty list is empty.
    const QStringList withoutPassword = arguments.mid(1);
    // Three words are the least: password, one input, destination. A merge of a single document is
    // therefore accepted.
    if (arguments.size() < 3) {
        HelperOutput::writeLine(QStringLiteral("Invalid argument count ") + PrintedForms::list(withoutPassword));
        throw MergeError::invalidArguments(withoutPassword);
    }
    const std::optional<QString> password = PasswordInput::password(arguments.first());
    if (!password)
        throw MergeError::invalidArguments(withoutPassword);
    m_password = *password;
    m_destinationURL = FileLocations::fromPath(arguments.last());

    QList<QUrl> unreadable;
    // Keyed by URL because sorting and removing duplicates changes the positions; the causes are
    // looked up again in the sorted order below.
    QHash<QUrl, QString> causes;
    // Drops the first and last words: for "", "a.pdf", "b.pdf", "out.pdf" this is mid(1, 2), the
    // two inputs.
    const QStringList inputs = arguments.mid(1, arguments.size() - 2);
    for (const QString& input : inputs) {
        const QUrl url = FileLocations::fromPath(input);
        QString reason;
        if (std::optional<PDFDocument> document = PDFDocument::open(url.toLocalFile(), &reason)) {
            m_pdfs.push_back(std::move(*document));
        } else {
            unreadable.append(url);
            causes.insert(url, PDFDocument::unreadableCause(reason));
        }
    }
    if (!unreadable.isEmpty()) {
        // The counts include repeats. With three inputs, one readable and one bad path given
        // twice, the line says "1 != 3." while the error names the bad file once.
        HelperOutput::writeLine(QStringLiteral("Some PDFs could not be read: ") + QString::number(m_pdfs.size())
                                + QStringLiteral(" != ") + QString::number(inputs.size()) + QLatin1Char('.'));
        const QList<QUrl> sorted = sortedUnreadable(unreadable);
        QStringList sortedCauses;
        for (const QUrl& url : sorted)
            sortedCauses.append(causes.value(url));
        // Throwing from the constructor means no object exists, so run() cannot meet a partial
        // list.
        throw MergeError::failedPDFReads(sorted, sortedCauses);
    }
}

QList<QUrl> PDFMerge::sortedUnreadable(const QList<QUrl>& urls)
{
    QList<std::pair<QString, QUrl>> keyed;
    for (const QUrl& url : urls) {
        // The decomposed form makes "é" as one character equal to "e" with a combining accent. It
        // serves only for comparing: the first URL with a key is returned unchanged, so it is
        // still found among the causes.
        const QString key = FileLocations::text(url).normalized(QString::NormalizationForm_D);
        const bool seen = std::any_of(keyed.cbegin(), keyed.cend(), [&](const auto& entry) { return entry.first == key; });
        if (!seen)
            keyed.append({key, url});
    }
    // QString compares by UTF-16 code units; for code points above the
    // basic plane the order of UTF-32 is the one wanted.
    std::sort(keyed.begin(), keyed.end(), [](const auto& left, const auto& right) {
        // U+1F600 starts with the unit D83D in UTF-16 and would sort before U+FF5E; as whole code
        // points it sorts after it.
        return left.first.toUcs4() < right.first.toUcs4();
    });
    QList<QUrl> sorted;
    for (const auto& entry : keyed)
        sorted.append(entry.second);
    return sorted;
}

QCoro::Task<> PDFMerge::run()
{
    PDFDocument::WriteOptions options;
    // Set whether or not a password was given, so protection of the output depends on the password
    // word and not on the inputs.
    options.keepsSourceEncryption = false;
    if (!m_password.isEmpty()) {
        const QByteArray password = m_password.toUtf8();
        // The same UTF-8 bytes are given twice, so the one password fills both places.
        options.encryption = PDFDocument::Encryption{password, password, false};
    }
    try {
        // The first document is the base: its form, outline and the rest of
        // its catalogue stay; the pages of the others follow with their
        // form fields.
        PDFDocument result = m_pdfs.empty() ? PDFDocument::empty() : m_pdfs.front();
        // Starts at 1 because the base already holds the first document's pages; with one input
        // the loop does not run.
        for (size_t index = 1; index < m_pdfs.size(); ++index)
            result.appendPages(m_pdfs.at(index));
        result.write(m_destinationURL.toLocalFile(), options);
    } catch (const std::exception& failure) {
        // Covers appending as well as writing. The detailed reason is printed first, then handed
        // to FailureCause with the destination path to form the sentence for the user.
        const auto* described = dynamic_cast<const HVError*>(&failure);
        const QString reason = described ? described->errorDescription() : QString::fromUtf8(failure.what());
        HelperOutput::writeLine(QStringLiteral("The merged PDF could not be written: ") + reason);
        HelperOutput::writeLine(QStringLiteral("Result PDF could not be written to ") + FileLocations::text(m_destinationURL)
                                + QLatin1Char('.'));
        throw MergeError::writeError(FailureCause::writeFailure(QStringLiteral("The merged PDF document “")
                                                                    + m_destinationURL.fileName()
                                                                    + QStringLiteral("” couldn’t be written"),
                                                                m_destinationURL.toLocalFile(), reason));
    }
    co_return;
}
