/*
 * Turns the helper's command line into one action, awaits it as a coroutine and reports the result
 * as printed lines and an exit status. run() looks the second element up in the table, passes the
 * filtered remaining arguments to the entry's factory and awaits the action it makes. A throw from
 * making or from running ends in the same failure branch. Once a word was found, both ways out
 * flush the output first and then run the clean-up list.
 */
#include "TalvoTools/ActionDispatch.h"

#include "TalvoTools/CleanupHandlers.h"
#include "TalvoTools/FailureCause.h"
#include "TalvoTools/GIF/GIFConversion.h"
#include "TalvoTools/HelperOutput.h"
#include "TalvoTools/ImageConversion/ImageConversion.h"
#include "TalvoTools/ImageConversion/PNGDataURIAction.h"
#include "TalvoTools/OCR/OCRAction.h"
#include "TalvoTools/PDF/PDFCreation.h"
#include "TalvoTools/PDF/PDFFilterApplier.h"
#include "TalvoTools/PDF/PDFMerge.h"
#include "TalvoTools/PrintedForms.h"
#include "TalvoTools/TextAndSpeech/SpeechToTextAction.h"
#include "TalvoTools/TextAndSpeech/TextEncodingConversion.h"
#include "TalvoTools/TextAndSpeech/TextToSpeech.h"

#include "TalvoKit/Arguments/Helper/TalvoToolsConversion.h"

#include <QFileInfo>

#include <exception>

namespace {

template <typename Action>
ActionDispatch::Factory factory()
{
    return [](const QStringList& arguments) -> std::unique_ptr<RunnableAction> {
        return std::make_unique<Action>(arguments);
    };
}

} // namespace

const std::vector<ActionDispatch::Entry>& ActionDispatch::table()
{
    using Action = TalvoToolsConversion::Action;
    // Built at the first call and kept until the process exits, so the returned reference stays
    // valid.
    static const std::vector<Entry> entries{
        {TalvoToolsConversion::rawValue(Action::applyPDFFilter), factory<PDFFilterApplier>()},
        {TalvoToolsConversion::rawValue(Action::createPDF), factory<PDFCreation>()},
        {TalvoToolsConversion::rawValue(Action::mergePDF), factory<PDFMerge>()},
        {TalvoToolsConversion::rawValue(Action::imageConversion), factory<ImageConversion>()},
        {TalvoToolsConversion::rawValue(Action::textEncodingConversion), factory<TextEncodingConversion>()},
        {TalvoToolsConversion::rawValue(Action::textToSpeech), factory<TextToSpeech>()},
        {TalvoToolsConversion::rawValue(Action::gifAnimation), factory<GIFConversion>()},
        {TalvoToolsConversion::rawValue(Action::imageOCR), factory<OCRAction>()},
        {TalvoToolsConversion::rawValue(Action::pngDataURI), factory<PNGDataURIAction>()},
        {TalvoToolsConversion::rawValue(Action::speechToText), factory<SpeechToTextAction>()},
    };
    return entries;
}

std::optional<ActionDispatch::Entry> ActionDispatch::entry(const QString& word, const std::vector<Entry>& table)
{
    // The first match wins, and the result is a copy that does not depend on the table's lifetime.
    for (const Entry& candidate : table) {
        if (candidate.word == word)
            return candidate;
    }
    return std::nullopt;
}

QStringList ActionDispatch::actionArguments(const QStringList& commandLine)
{
    // {"TalvoTools", "createPDF", "--debug", "a"} gives {"a"}; with fewer than three elements
    // mid(2) gives an empty list.
    QStringList arguments = commandLine.mid(2);
    arguments.removeAll(QStringLiteral("--debug"));
    return arguments;
}

bool ActionDispatch::drawsWithQtGui(const QStringList& commandLine)
{
    using Action = TalvoToolsConversion::Action;
    // value() gives an empty string where the element is missing, so a short command line needs no
    // length check.
    const QString word = commandLine.value(1);
    if (word == TalvoToolsConversion::rawValue(Action::createPDF))
        return true;
    if (word != TalvoToolsConversion::rawValue(Action::imageConversion)
        && word != TalvoToolsConversion::rawValue(Action::pngDataURI))
        return false;
    // The image converter chooses its reader by the source's extension.
    const QString extension = QFileInfo(actionArguments(commandLine).value(0)).suffix().toLower();
    // The suffix is what follows the last dot: "Scan.v2.PDF" gives "pdf" and matches. Without a
    // source argument it is empty, which answers false.
    return extension == QLatin1String("svg") || extension == QLatin1String("pdf");
}

// Both parameters are taken by value because the coroutine's frame must own them across the
// suspension at co_await.
QCoro::Task<int> ActionDispatch::run(QStringList commandLine, std::vector<Entry> table)
{
    // Started without a word, the helper has nothing to run.
    const QString word = commandLine.value(1);
    const std::optional<Entry> found = entry(word, table);
    if (!found) {
        HelperOutput::writeLine(QStringLiteral("Unknown action: ") + word);
        HelperOutput::flush();
        co_return 1;
    }
    const QStringList arguments = actionArguments(commandLine);
    HelperOutput::writeLine(QStringLiteral("Going to run ") + word + QStringLiteral(" with: ")
                            + PrintedForms::actionArguments(word, arguments));

    // Holds what either step threw, so that it is reported in one place after both try blocks.
    std::exception_ptr failure;
    // Declared outside the try blocks: the action outlives its own run and still exists while the
    // clean-up handlers are called.
    std::unique_ptr<RunnableAction> action;
    try {
        // Thrown inside the try, so an entry without a factory is reported like a constructor that
        // throws.
        if (!found->make)
            throw UnavailableActionError();
        action = found->make(arguments);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        try {
            auto running = action->run();
            co_await running;
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (failure) {
        // The cause in words, where the failure or a line before it names one.
        if (const std::optional<QString> cause = FailureCause::message(failure))
            TalvoToolsConversion::printCustomError(*cause);
        HelperOutput::writeLine(QStringLiteral("Failed to run ") + word + QStringLiteral(": ")
                                + PrintedForms::error(failure));
        // Flushed before the handlers run, so the failure lines are out however long the clean-up
        // takes.
        HelperOutput::flush();
        CleanupHandlers::runCleanupHandlers();
        co_return 1;
    }
    HelperOutput::writeLine(QStringLiteral("Progress: 0%"));
    HelperOutput::flush();
    CleanupHandlers::runCleanupHandlers();
    co_return 0;
}
