#pragma once

#include "HVCore/HelpBook/HelpBook.h"

#include <QJsonObject>
#include <QString>

#include <cstddef>
#include <optional>

// What a help window shows: a book and the identifier of the article to
// select first (absent: the book's first article). Equal anchors are one
// window. A plain value.
struct HelpBookAnchor final
{
    HelpBookAnchor(HelpBook helpBook, std::optional<QString> articleIdentifier)
        : articleIdentifier(std::move(articleIdentifier)), helpBook(std::move(helpBook))
    {
    }

    std::optional<QString> articleIdentifier;
    HelpBook helpBook;

    // "articleIdentifier" (only when present), then "helpBook", the book's
    // own form. Reading ignores other keys; a missing or null identifier is
    // absent. Throws HelpBookError when the record does not fit.
    QJsonObject toJson() const;
    static HelpBookAnchor fromJson(const QJsonObject& object);

    friend bool operator==(const HelpBookAnchor& left, const HelpBookAnchor& right);
};

size_t qHash(const HelpBookAnchor& anchor, size_t seed = 0);
