#pragma once

#include "Spawnery/Spawnery.h"

#include <QByteArray>
#include <QList>

// The line buffers of one run: bytes are cut at "\n", "\r\n" and "\r"
// before they are decoded, so a character split between reads stays whole.
struct Spawnery::RunChannels
{
    struct Channel
    {
        QByteArray pending;
        bool ignore = false;  // drained, not read as lines
        bool collect = false; // its lines are collected
        bool done = false;
    };
    Channel channels[2];
    bool suppressLogging = false;

    // Cuts complete lines off the pending bytes. A "\r" at the very end is
    // kept back until the next bytes tell whether a "\n" follows it.
    static QList<QByteArray> takeLines(Channel& channel, bool atEnd)
    {
        QList<QByteArray> lines;
        QByteArray& bytes = channel.pending;
        qsizetype start = 0;
        for (qsizetype index = 0; index < bytes.size(); ++index) {
            const char byte = bytes.at(index);
            if (byte == '\n') {
                lines.append(bytes.mid(start, index - start));
                start = index + 1;
            } else if (byte == '\r') {
                if (index + 1 == bytes.size() && !atEnd)
                    break;
                lines.append(bytes.mid(start, index - start));
                if (index + 1 < bytes.size() && bytes.at(index + 1) == '\n')
                    ++index;
                start = index + 1;
            }
        }
        bytes.remove(0, start);
        if (atEnd && !bytes.isEmpty()) {
            lines.append(bytes);
            bytes.clear();
        }
        return lines;
    }
};
