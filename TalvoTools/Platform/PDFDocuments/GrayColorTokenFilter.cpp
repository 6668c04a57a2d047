/*
 * Rewrites colour operators of a PDF content stream as its tokens pass through. PDF writes
 * operands before their operator, so tokens are held back until a word token arrives, which either
 * replaces them with a grey form or lets them out as they were. The component counts of the
 * current fill and stroke spaces tell how a later "sc" or "SC" is to be read, and "q" and "Q" save
 * and restore them along with the graphics state.
 */
#include "TalvoTools/Platform/PDFDocuments/GrayColorTokenFilter.h"

#include <QByteArray>

#include <algorithm>

namespace {

bool isNumber(QPDFTokenizer::Token const& token)
{
    return token.getType() == QPDFTokenizer::tt_integer || token.getType() == QPDFTokenizer::tt_real;
}

bool isSpace(QPDFTokenizer::Token const& token)
{
    return token.getType() == QPDFTokenizer::tt_space || token.getType() == QPDFTokenizer::tt_comment;
}

double clamped(double value)
{
    return std::clamp(value, 0.0, 1.0);
}

} // namespace

GrayColorTokenFilter::GrayColorTokenFilter(std::map<std::string, int> namedSpaces) : m_namedSpaces(std::move(namedSpaces)) {}

int GrayColorTokenFilter::components(QPDFObjectHandle colorSpace)
{
    if (colorSpace.isName()) {
        const std::string name = colorSpace.getName();
        if (name == "/DeviceRGB" || name == "/CalRGB")
            return 3;
        if (name == "/DeviceCMYK")
            return 4;
        if (name == "/DeviceGray" || name == "/CalGray")
            return 1;
        return 0;
    }
    if (colorSpace.isArray() && colorSpace.getArrayNItems() >= 1 && colorSpace.getArrayItem(0).isName()) {
        const std::string family = colorSpace.getArrayItem(0).getName();
        if (family == "/CalRGB")
            return 3;
        if (family == "/CalGray")
            return 1;
        // The space is written [/ICCBased stream], and the stream's /N holds the count. It is
        // passed on as it stands, so callers test for the counts they can handle.
        if (family == "/ICCBased" && colorSpace.getArrayNItems() >= 2 && colorSpace.getArrayItem(1).isStream()) {
            QPDFObjectHandle count = colorSpace.getArrayItem(1).getDict().getKey("/N");
            return count.isInteger() ? count.getIntValueAsInt() : 0;
        }
    }
    return 0;
}

std::map<std::string, int> GrayColorTokenFilter::colorSpaces(QPDFObjectHandle resources)
{
    std::map<std::string, int> spaces;
    if (!resources.isDictionary())
        return spaces;
    QPDFObjectHandle dictionary = resources.getKey("/ColorSpace");
    if (!dictionary.isDictionary())
        return spaces;
    for (const std::string& key : dictionary.getKeys()) {
        const int count = components(dictionary.getKey(key));
        // Spaces of one component are grey already and those of 0 cannot be converted, so neither
        // enters the map.
        if (count == 3 || count == 4)
            spaces[key] = count;
    }
    return spaces;
}

double GrayColorTokenFilter::grayOfRGB(double red, double green, double blue)
{
    // The weights add up to 1, so white stays 1; pure red, 1 0 0, gives 0.299.
    return clamped(0.299 * clamped(red) + 0.587 * clamped(green) + 0.114 * clamped(blue));
}

double GrayColorTokenFilter::grayOfCMYK(double cyan, double magenta, double yellow, double black)
{
    // Ink darkens, so the weighted inks and the black are taken from 1: 0 0 0 0.25 gives 0.75, and
    // a sum above 1 gives 0.
    return clamped(1.0 - std::min(1.0, 0.3 * clamped(cyan) + 0.59 * clamped(magenta) + 0.11 * clamped(yellow) + clamped(black)));
}

void GrayColorTokenFilter::handleToken(QPDFTokenizer::Token const& token)
{
    if (token.getType() == QPDFTokenizer::tt_word) {
        handleOperator(token);
        return;
    }
    if (token.getType() == QPDFTokenizer::tt_eof) {
        // Operands left without an operator still reach the output; the queue is empty afterwards,
        // so handleEOF() does not write them twice.
        writePending();
        return;
    }
    // White space goes out at once when no operand waits; between operands it is held, so that it
    // disappears with them when they are replaced.
    if (isSpace(token) && m_pending.empty()) {
        writeToken(token);
        return;
    }
    m_pending.push_back(token);
}

void GrayColorTokenFilter::handleEOF()
{
    writePending();
}

void GrayColorTokenFilter::writePending()
{
    for (const QPDFTokenizer::Token& token : m_pending)
        writeToken(token);
    m_pending.clear();
}

void GrayColorTokenFilter::writeGray(double gray, const char* operatorName)
{
    // Fixed notation, because PDF numbers have no exponent; the leading space keeps the number
    // apart from the token before it. Pure red becomes " 0.2990 g".
    const QByteArray text = ' ' + QByteArray::number(gray, 'f', 4) + ' ' + operatorName;
    write(text.constData(), size_t(text.size()));
    m_pending.clear();
}

void GrayColorTokenFilter::handleOperator(QPDFTokenizer::Token const& token)
{
    const std::string name = token.getValue();
    std::vector<double> numbers;
    std::vector<std::string> names;
    bool onlyNumbers = true;
    for (const QPDFTokenizer::Token& operand : m_pending) {
        if (isSpace(operand))
            continue;
        if (isNumber(operand)) {
            numbers.push_back(QByteArray::fromStdString(operand.getValue()).toDouble());
        } else {
            onlyNumbers = false;
            if (operand.getType() == QPDFTokenizer::tt_name)
                names.push_back(operand.getValue());
        }
    }
    // The upper-case operators set the stroke colour. For any other word the fill count is picked,
    // and it changes only if a colour branch below applies.
    const bool stroking = name == "RG" || name == "K" || name == "CS" || name == "SC" || name == "SCN";
    int& current = stroking ? m_state.strokeComponents : m_state.fillComponents;

    if ((name == "rg" || name == "RG") && onlyNumbers && numbers.size() == 3) {
        // "rg" also selects the colour space, which is now DeviceGray, so an "sc" after it has one
        // component and passes unchanged.
        current = 1;
        writeGray(grayOfRGB(numbers[0], numbers[1], numbers[2]), stroking ? "G" : "g");
        return;
    }
    if ((name == "k" || name == "K") && onlyNumbers && numbers.size() == 4) {
        current = 1;
        writeGray(grayOfCMYK(numbers[0], numbers[1], numbers[2], numbers[3]), stroking ? "G" : "g");
        return;
    }
    if ((name == "g" || name == "G") && onlyNumbers) {
        current = 1;
    } else if ((name == "cs" || name == "CS") && numbers.empty() && names.size() == 1) {
        int count = 0;
        if (names[0] == "/DeviceRGB")
            count = 3;
        else if (names[0] == "/DeviceCMYK")
            count = 4;
        else if (const auto found = m_namedSpaces.find(names[0]); found != m_namedSpaces.end())
            count = found->second;
        // Neither 0 nor 1 meets the condition for "sc" below, so colours in unknown or grey spaces
        // pass as they are.
        current = count == 0 ? 0 : 1;
        if (count == 3 || count == 4) {
            // The source's count is kept although the stream now selects DeviceGray, since the
            // "sc" that follows still brings three or four numbers.
            current = count;
            const QByteArray text = QByteArrayLiteral(" /DeviceGray ") + name.c_str();
            write(text.constData(), size_t(text.size()));
            m_pending.clear();
            return;
        }
    } else if ((name == "sc" || name == "scn" || name == "SC" || name == "SCN") && onlyNumbers
               && (current == 3 || current == 4) && numbers.size() == size_t(current)) {
        const double gray = current == 3 ? grayOfRGB(numbers[0], numbers[1], numbers[2])
                                         : grayOfCMYK(numbers[0], numbers[1], numbers[2], numbers[3]);
        writeGray(gray, name == "sc" || name == "scn" ? "sc" : "SC");
        return;
    } else if (name == "q") {
        m_savedStates.push_back(m_state);
    } else if (name == "Q") {
        // A "Q" without a matching "q" keeps the current state and is still written out.
        if (!m_savedStates.empty()) {
            m_state = m_savedStates.back();
            m_savedStates.pop_back();
        }
    }
    writePending();
    writeToken(token);
}
