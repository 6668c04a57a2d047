#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class ConversionGroup;

// The items that reached the kit at once: with a name they go to a new group
// of that name, else to the target group when there is one, else to the
// built-in group of each file's kind.
struct Batch final
{
    Batch(QList<QUrl> urls, std::optional<QString> name = std::nullopt,
          std::shared_ptr<ConversionGroup> targetGroup = nullptr)
        : name(std::move(name)), targetGroup(std::move(targetGroup)), urls(std::move(urls))
    {
    }

    std::optional<QString> name;
    std::shared_ptr<ConversionGroup> targetGroup;
    QList<QUrl> urls;
};
