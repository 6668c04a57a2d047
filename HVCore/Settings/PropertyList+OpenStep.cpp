/*
 * Turns the bytes of a text property list into nested QVariant values in one pass from front to
 * back. openStepValue() makes a fresh reader for each call, and read() asks value() for the root.
 * value() picks the form from one character, and dictionary() and array() call back into it for
 * their members. The methods share the cursor m_position, which only moves forward, and the
 * running count m_values. A failure travels up as an empty optional, so a partly built tree never
 * reaches the caller.
 */
#include "HVCore/Settings/PropertyList+OpenStep.h"

#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace HV::PropertyList {

namespace {

// A recursive-descent reader over the bytes; each failure returns none and
// the whole read stops.
class OpenStepReader final
{
public:
    // The bytes are held by reference and must outlive the reader; the limits are copied.
    OpenStepReader(const QByteArray& data, const ShapeLimits& limits) : m_data(data), m_limits(limits) {}

    // Meant for one call per reader, as neither the position nor the count is reset.
    std::optional<QVariant> read()
    {
        // The root stands inside no container, so it starts at depth 0. Blanks and comments may
        // follow it, but "{} x" is refused because the position stops short of the end.
        std::optional<QVariant> root = value(0);
        if (!root || !skipSpace() || m_position != m_data.size())
            return std::nullopt;
        return root;
    }

private:
    bool atEnd() const { return m_position >= m_data.size(); }
    // Needs atEnd() to be false; callers check that after each move of the position.
    char current() const { return m_data.at(m_position); }

    // Skips blanks and comments; false for a comment left open.
    bool skipSpace()
    {
        while (!atEnd()) {
            const char c = current();
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
                ++m_position;
            } else if (c == '/' && m_position + 1 < m_data.size() && m_data.at(m_position + 1) == '/') {
                // Stops in front of the line end, which the next turn of the outer loop skips as a
                // blank. A comment on the last line may simply run to the end of the data.
                while (!atEnd() && current() != '\n' && current() != '\r')
                    ++m_position;
            } else if (c == '/' && m_position + 1 < m_data.size() && m_data.at(m_position + 1) == '*') {
                const qsizetype end = m_data.indexOf("*/", m_position + 2);
                if (end < 0)
                    return false;
                m_position = end + 2;
            } else {
                // A lone slash is left in place, since it may begin an unquoted word such as a
                // path.
                break;
            }
        }
        return true;
    }

    // Dictionary keys count as well as values: "{ a = b; }" uses up three, one each for the
    // dictionary, the key and the entry. Reaching the limit exactly is still allowed.
    bool countValue() { return ++m_values <= m_limits.maximumValues; }

    // The depth is the number of containers around this value. With a maximumDepth of 1 a flat
    // dictionary passes, and a container inside it is refused before its contents are read.
    std::optional<QVariant> value(int depth)
    {
        if (!skipSpace() || atEnd() || !countValue())
            return std::nullopt;
        switch (current()) {
        case '{':
            return dictionary(depth + 1);
        case '(':
            return array(depth + 1);
        case '<':
            return data();
        case '"':
            return quotedString();
        default:
            return word();
        }
    }

    std::optional<QVariant> dictionary(int depth)
    {
        if (depth > m_limits.maximumDepth)
            return std::nullopt;
        ++m_position; // '{'
        QVariantMap entries;
        while (true) {
            if (!skipSpace() || atEnd())
                return std::nullopt;
            if (current() == '}') {
                ++m_position;
                return entries;
            }
            if (!countValue())
                return std::nullopt;
            // A key does not go through value(), so it can only be a quoted string or a word; data
            // or a container in its place fails.
            std::optional<QVariant> key = current() == '"' ? quotedString() : word();
            if (!key || !skipSpace() || atEnd() || current() != '=')
                return std::nullopt;
            ++m_position;
            std::optional<QVariant> entry = value(depth);
            if (!entry || !skipSpace() || atEnd())
                return std::nullopt;
            // A repeated key replaces the earlier entry, so the last one wins.
            entries.insert(key->toString(), *entry);
            // The semicolon may be left out before the closing brace only: "{ a = b }" is read, "{
            // a = b c = d }" is refused.
            if (current() == ';')
                ++m_position;
            else if (current() != '}')
                return std::nullopt;
        }
    }

    std::optional<QVariant> array(int depth)
    {
        if (depth > m_limits.maximumDepth)
            return std::nullopt;
        ++m_position; // '('
        QVariantList elements;
        if (!skipSpace() || atEnd())
            return std::nullopt;
        // The empty list needs its own test, because value() would fail on the closing
        // parenthesis.
        if (current() == ')') {
            ++m_position;
            return elements;
        }
        while (true) {
            std::optional<QVariant> element = value(depth);
            if (!element || !skipSpace() || atEnd())
                return std::nullopt;
            elements.append(*element);
            if (current() == ')') {
                ++m_position;
                return elements;
            }
            if (current() != ',')
                return std::nullopt;
            ++m_position;
            // A comma may close the list.
            if (!skipSpace() || atEnd())
                return std::nullopt;
            // "( a, )" gives one element, while "( a,, b )" fails when value() finds no word at
            // the second comma.
            if (current() == ')') {
                ++m_position;
                return elements;
            }
        }
    }

    static int hexDigit(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    std::optional<QVariant> data()
    {
        ++m_position; // '<'
        QByteArray bytes;
        // Holds the first digit of a pair until the second arrives, or -1 between pairs. For "0f"
        // it becomes 0, then 0 << 4 | 15 appends the byte 15. Blanks may even split a pair.
        int high = -1;
        while (true) {
            if (!skipSpace() || atEnd())
                return std::nullopt;
            const char c = current();
            ++m_position;
            if (c == '>')
                break;
            const int digit = hexDigit(c);
            if (digit < 0)
                return std::nullopt;
            if (high < 0) {
                high = digit;
            } else {
                bytes.append(char(high << 4 | digit));
                high = -1;
            }
        }
        // A digit left without its partner makes the whole value invalid; "<>" is valid and gives
        // empty data.
        if (high >= 0)
            return std::nullopt;
        return bytes;
    }

    static bool isWordCharacter(char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$'
               || c == '+' || c == '/' || c == ':' || c == '.' || c == '-';
    }

    std::optional<QVariant> word()
    {
        const qsizetype start = m_position;
        // Comments are recognised only between tokens, so a double slash inside a word stays part
        // of it.
        while (!atEnd() && isWordCharacter(current()))
            ++m_position;
        // An empty word means that no form starts here, as with a stray ";" or ")". This is how
        // value() refuses unexpected characters.
        if (m_position == start)
            return std::nullopt;
        return QString::fromLatin1(m_data.constData() + start, m_position - start);
    }

    std::optional<QVariant> quotedString()
    {
        ++m_position; // '"'
        QByteArray bytes;
        QString text;
        // Plain bytes gather until a \U escape or the closing quote, because the bytes of one
        // UTF-8 character must be decoded together.
        const auto flush = [&] {
            text += QString::fromUtf8(bytes);
            bytes.clear();
        };
        while (true) {
            if (atEnd())
                return std::nullopt;
            const char c = current();
            ++m_position;
            if (c == '"')
                break;
            if (c != '\\') {
                bytes.append(c);
                continue;
            }
            if (atEnd())
                return std::nullopt;
            const char escaped = current();
            ++m_position;
            switch (escaped) {
            case 'n': bytes.append('\n'); break;
            case 't': bytes.append('\t'); break;
            case 'r': bytes.append('\r'); break;
            case 'b': bytes.append('\b'); break;
            case 'f': bytes.append('\f'); break;
            case 'a': bytes.append('\a'); break;
            case 'v': bytes.append('\v'); break;
            case 'U':
            case 'u': {
                char16_t unit = 0;
                for (int i = 0; i < 4; ++i) {
                    const int digit = atEnd() ? -1 : hexDigit(current());
                    if (digit < 0)
                        return std::nullopt;
                    unit = char16_t(unit << 4 | digit);
                    ++m_position;
                }
                // The escape is already a UTF-16 unit, so the bytes before it are decoded first to
                // keep the order. Two escapes in a row, such as \UD83D\UDE00, join as a surrogate
                // pair.
                flush();
                text += QChar(unit);
                break;
            }
            default:
                // Up to three octal digits make one byte: \101 runs 1, 8, 65 and gives "A". The
                // byte joins the UTF-8 run, so \303\251 together decode to a single "é".
                if (escaped >= '0' && escaped <= '7') {
                    int code = escaped - '0';
                    for (int i = 0; i < 2 && !atEnd() && current() >= '0' && current() <= '7'; ++i, ++m_position)
                        code = code * 8 + (current() - '0');
                    bytes.append(char(code & 0xff));
                } else {
                    // Any other character stands for itself, which covers the escaped quote and
                    // backslash.
                    bytes.append(escaped);
                }
            }
        }
        flush();
        return text;
    }

    const QByteArray& m_data;
    ShapeLimits m_limits;
    qsizetype m_position = 0;
    qint64 m_values = 0;
};

} // namespace

std::optional<QVariant> openStepValue(const QByteArray& data, const ShapeLimits& limits)
{
    return OpenStepReader(data, limits).read();
}

} // namespace HV::PropertyList
