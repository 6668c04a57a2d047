// The conversion helper's command line as its actions read it: the words of
// one action (lines of the input after its first byte, which chooses the
// action) and the payloads among them, base64 JSON for pictures, PDF filters
// and size restrictions, a base64 property list for GIF animations. The
// image converter reads a decoded picture payload as a whole. With the
// first byte's high bit set, the harness writes the payload word in base64
// itself, so that the fuzzer reaches the JSON behind it.
//
// The actions that open their inputs while they are made (merging PDFs,
// speaking texts) are left out: their words are paths. Passwords read from
// standard input find it empty. Nothing is run.

#include "fuzz/FuzzSupport.h"

#include "TalvoTools/ActionDispatch.h"
#include "TalvoTools/HelperOutput.h"
#include "TalvoTools/ImageConversion/Converter.h"
#include "TalvoTools/ImageConversion/ImageConversion.h"

#include <QByteArrayList>

#include <array>
#include <fcntl.h>
#include <unistd.h>

namespace {

struct Action final
{
    const char* word;
    // The word that holds a payload; -1: none.
    int payloadIndex;
};

constexpr std::array<Action, 8> actions{{
    {"imageConversion", 2},
    {"pngDataURI", 2},
    {"gifAnimation", 0},
    {"applyPDFFilter", 2},
    {"createPDF", 1},
    {"textEncodingConversion", -1},
    {"imageOCR", -1},
    {"speechToText", -1},
}};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::prepare();
    static const bool quiet = [] {
        HelperOutput::setLineWriter([](const QString&) {});
        const int null = ::open("/dev/null", O_RDONLY);
        if (null >= 0) {
            ::dup2(null, STDIN_FILENO);
            ::close(null);
        }
        return true;
    }();
    (void)quiet;
    if (size == 0)
        return 0;
    const Action& action = actions[data[0] % actions.size()];
    QStringList words;
    for (const QByteArray& word : FuzzSupport::bytes(data + 1, size - 1).split('\n'))
        words.append(QString::fromUtf8(word));
    if ((data[0] & 0x80) && action.payloadIndex >= 0 && action.payloadIndex < words.size())
        words[action.payloadIndex] = QString::fromLatin1(words[action.payloadIndex].toUtf8().toBase64());
    const std::optional<ActionDispatch::Entry> entry =
        ActionDispatch::entry(QString::fromLatin1(action.word), ActionDispatch::table());
    try {
        const std::unique_ptr<RunnableAction> made = entry->make(ActionDispatch::actionArguments(
            QStringList{QStringLiteral("TalvoTools"), entry->word} + words));
        if (const auto* conversion = dynamic_cast<const ImageConversion*>(made.get()))
            Converter(conversion->sourceURL(), conversion->destinationURL(), conversion->payload());
    } catch (const std::exception&) {
        // Words the helper refuses: its error is the answer.
    }
    return 0;
}
