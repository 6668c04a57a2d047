#pragma once

#include "TalvoKit/Media/MediaFile.h"
#include "TalvoKit/Media/MediaText.h"
#include "TalvoKit/Queue/ConversionGroup.h"

#include "HVCoreUI/tests/support/Interaction.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QPaintEvent>
#include <QRegion>
#include <QScrollArea>
#include <QWidget>

// Gathers, in the viewport's coordinates, what is painted of the widgets
// within a scroll area's content while it lives.
class ContentPaints final : public QObject
{
public:
    explicit ContentPaints(QScrollArea& area) : m_area(area) { QCoreApplication::instance()->installEventFilter(this); }
    ~ContentPaints() override { QCoreApplication::instance()->removeEventFilter(this); }

    const QRegion& painted() const { return m_painted; }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        QWidget* content = m_area.widget();
        if (event->type() == QEvent::Paint && widget && content
            && (widget == content || content->isAncestorOf(widget))) {
            const QPoint offset = widget->mapTo(m_area.viewport(), QPoint());
            m_painted += static_cast<QPaintEvent*>(event)->region().translated(offset);
        }
        return false;
    }

private:
    QScrollArea& m_area;
    QRegion m_painted;
};

// Waits until a turn of the event loop paints nothing of the window: what
// showing, building or scrolling it asked for is on screen.
inline bool waitUntilQuiet(QWidget& window)
{
    class Paints final : public QObject
    {
    public:
        explicit Paints(QWidget& window) : m_window(window) { QCoreApplication::instance()->installEventFilter(this); }
        ~Paints() override { QCoreApplication::instance()->removeEventFilter(this); }
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (event->type() == QEvent::Paint && widget && widget->window() == &m_window)
                painted = true;
            return false;
        }
        bool painted = false;

    private:
        QWidget& m_window;
    };
    return HV::Testing::waitUntil([&] {
        const Paints paints(window);
        QCoreApplication::processEvents();
        return !paints.painted;
    });
}

// Waits until every file of the group knows its size, which each row asks
// for in the background when it is built and shows once it comes.
inline bool waitUntilSizesAreKnown(const ConversionGroup& group)
{
    return HV::Testing::waitUntil([&] {
        for (const std::shared_ptr<MediaFile>& file : group.files()) {
            const QString size = MediaText::fileSizeText(QFileInfo(file->url().toLocalFile()).size());
            if (!file->humanReadableDescriptionElements().contains(size))
                return false;
        }
        return true;
    });
}
