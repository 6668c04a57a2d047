#include "HVCore/Settings/PropertyList.h"

#include <QHash>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace HV::PropertyList {
namespace {

// The XML form: elements are counted as the parser meets them. Comments,
// character data, processing instructions and declarations hold no
// elements; an unterminated one ends the scan (the parser refuses it).
bool xmlIsWithin(const QByteArray& data, const ShapeLimits& limits)
{
    int depth = 0;
    qint64 values = 0;
    qsizetype position = 0;
    // Markup that holds no elements, tried in this order.
    static const struct
    {
        const char* opening;
        const char* closing;
    } skipped[] = {{"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}, {"<!", ">"}};
    while ((position = data.indexOf('<', position)) >= 0) {
        const QByteArrayView rest = QByteArrayView(data).sliced(position);
        const auto markup = std::find_if(std::begin(skipped), std::end(skipped),
                                         [&](const auto& kind) { return rest.startsWith(kind.opening); });
        if (markup != std::end(skipped)) {
            const qsizetype end = data.indexOf(markup->closing, position + qsizetype(qstrlen(markup->opening)));
            position = end < 0 ? data.size() : end + qsizetype(qstrlen(markup->closing));
            continue;
        }
        const qsizetype tagEnd = data.indexOf('>', position);
        if (tagEnd < 0)
            break;
        const bool closing = rest.size() > 1 && rest[1] == '/';
        qsizetype nameEnd = position + (closing ? 2 : 1);
        const qsizetype nameStart = nameEnd;
        while (nameEnd < tagEnd && data[nameEnd] != '/' && !QChar::isSpace(uchar(data[nameEnd])))
            ++nameEnd;
        const QByteArrayView name = QByteArrayView(data).sliced(nameStart, nameEnd - nameStart);
        const bool container = name == "array" || name == "dict";
        const bool selfClosing = data[tagEnd - 1] == '/';
        if (closing) {
            if (container && depth > 0)
                --depth;
        } else {
            if (++values > limits.maximumValues)
                return false;
            if (container && !selfClosing && ++depth > limits.maximumDepth)
                return false;
        }
        position = tagEnd + 1;
    }
    return true;
}

// The binary form ("bplist00"): a table of object offsets and a trailer
// that names the root (and dictionary keys that libplist can hand out). Each array, set and dictionary lists its members by
// object number; the walk follows them once each, remembering for every
// object how deep it nests and how many values it expands to.
class BinaryShape final
{
public:
    BinaryShape(const QByteArray& data, const ShapeLimits& limits) : m_data(data), m_limits(limits) {}

    bool isWithin()
    {
        constexpr qsizetype headerSize = 8;
        constexpr qsizetype trailerSize = 32;
        if (m_data.size() < headerSize + trailerSize)
            return false;
        const qsizetype trailer = m_data.size() - trailerSize;
        m_offsetSize = uchar(m_data[trailer + 6]);
        m_referenceSize = uchar(m_data[trailer + 7]);
        const std::optional<quint64> objects = number(trailer + 8, 8);
        const std::optional<quint64> root = number(trailer + 16, 8);
        const std::optional<quint64> table = number(trailer + 24, 8);
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_referenceSize < 1 || m_referenceSize > 8 || !objects || !root
            || !table)
            return false;
        if (*objects == 0 || *root >= *objects || *table < quint64(headerSize) || *table >= quint64(trailer))
            return false;
        if (*objects > (quint64(trailer) - *table) / m_offsetSize)
            return false;
        m_objectCount = qsizetype(*objects);
        m_tableOffset = qsizetype(*table);
        return visit(qsizetype(*root), 0);
    }

private:
    struct State
    {
        enum Progress : quint8 { unvisited, visiting, done };
        Progress progress = unvisited;
        int height = 0;      // containers from this object down, itself included
        qint64 values = 0;   // values it expands to, itself included
    };

    std::optional<quint64> number(qsizetype position, int size) const
    {
        if (position < 0 || size < 1 || size > 8 || position > m_data.size() - size)
            return std::nullopt;
        quint64 value = 0;
        for (int index = 0; index < size; ++index)
            value = (value << 8) | uchar(m_data[position + index]);
        return value;
    }

    // Follows one object found `depth` containers below the root.
    bool visit(qsizetype object, int depth)
    {
        const State state = m_states.value(object);
        if (state.progress == State::visiting)
            return false; // a loop
        if (state.progress == State::done)
            return depth + state.height <= m_limits.maximumDepth && add(state.values);
        const std::optional<quint64> offset = number(m_tableOffset + object * m_offsetSize, m_offsetSize);
        if (!offset || *offset < 8 || *offset >= quint64(m_tableOffset))
            return false;
        qsizetype position = qsizetype(*offset);
        const uchar marker = uchar(m_data[position]);
        const int kind = marker >> 4;
        const bool isContainer = kind == 0xA || kind == 0xC || kind == 0xD;
        if (!isContainer) {
            m_states[object] = {State::done, 0, 1};
            return add(1);
        }
        if (depth + 1 > m_limits.maximumDepth)
            return false;
        quint64 count = marker & 0x0F;
        ++position;
        if (count == 0x0F) {
            if (position >= m_tableOffset || (uchar(m_data[position]) >> 4) != 0x1)
                return false;
            const int size = 1 << (uchar(m_data[position]) & 0x0F);
            const std::optional<quint64> length = size <= 8 ? number(position + 1, size) : std::nullopt;
            if (!length)
                return false;
            count = *length;
            position += 1 + size;
        }
        const quint64 references = kind == 0xD ? count * 2 : count;
        if (count > quint64(std::numeric_limits<qsizetype>::max()) / 2 || position > m_tableOffset
            || references > quint64(m_tableOffset - position) / m_referenceSize)
            return false;
        if (kind == 0xD) {
            for (quint64 index = 0; index < count; ++index) {
                const std::optional<quint64> key = number(position + qsizetype(index) * m_referenceSize, m_referenceSize);
                if (!key || *key >= quint64(m_objectCount) || !isReadableKey(qsizetype(*key)))
                    return false;
            }
        }
        m_states[object] = {State::visiting, 0, 0};
        const qint64 valuesBefore = m_values;
        int height = 0;
        for (quint64 index = 0; index < references; ++index) {
            const std::optional<quint64> member = number(position + qsizetype(index) * m_referenceSize, m_referenceSize);
            if (!member || *member >= quint64(m_objectCount) || !visit(qsizetype(*member), depth + 1))
                return false;
            height = std::max(height, m_states.value(qsizetype(*member)).height);
        }
        const qint64 values = m_values - valuesBefore + 1;
        m_states[object] = {State::done, height + 1, values};
        return add(1);
    }

    // libplist asserts (and so ends the process) when it hands out a
    // dictionary key whose UTF-16 text holds U+0000: such a key is refused.
    // Other keys pass; the parser judges them.
    bool isReadableKey(qsizetype object) const
    {
        const std::optional<quint64> offset = number(m_tableOffset + object * m_offsetSize, m_offsetSize);
        if (!offset || *offset < 8 || *offset >= quint64(m_tableOffset))
            return false;
        qsizetype position = qsizetype(*offset);
        const uchar marker = uchar(m_data[position]);
        if ((marker >> 4) != 0x6)
            return true;
        quint64 length = marker & 0x0F;
        ++position;
        if (length == 0x0F) {
            if (position >= m_tableOffset || (uchar(m_data[position]) >> 4) != 0x1)
                return false;
            const int size = 1 << (uchar(m_data[position]) & 0x0F);
            const std::optional<quint64> extended = size <= 8 ? number(position + 1, size) : std::nullopt;
            if (!extended)
                return false;
            length = *extended;
            position += 1 + size;
        }
        if (length > quint64(m_tableOffset - position) / 2)
            return false;
        for (quint64 index = 0; index < length; ++index) {
            if (m_data[position + qsizetype(index) * 2] == 0 && m_data[position + qsizetype(index) * 2 + 1] == 0)
                return false;
        }
        return true;
    }

    // Counts values the parser will make; false beyond the limit.
    bool add(qint64 values)
    {
        m_values += values;
        return m_values <= m_limits.maximumValues;
    }

    const QByteArray& m_data;
    const ShapeLimits& m_limits;
    int m_offsetSize = 0;
    int m_referenceSize = 0;
    qsizetype m_objectCount = 0;
    qsizetype m_tableOffset = 0;
    // Only the objects reached; their number stays within the value limit.
    QHash<qsizetype, State> m_states;
    qint64 m_values = 0;
};

} // namespace

bool isWithin(const QByteArray& data, const ShapeLimits& limits)
{
    if (data.startsWith("bplist00"))
        return BinaryShape(data, limits).isWithin();
    return xmlIsWithin(data, limits);
}

} // namespace HV::PropertyList
