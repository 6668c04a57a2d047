/*
 * Paints a pane's tile and lets its description be compared and hashed. createView hands a copy of
 * the value to a private widget, which paints from that copy, so a later change to the original
 * does not reach a tile already made. Equality and hash must rest on the same two fields and
 * change together.
 */
#include "HVCoreUI/Settings/SettingsPaneIconConfiguration.h"

#include "HVCoreUI/Images/Color+Adjustment.h"
#include "HVCoreUI/Symbols/SymbolImage.h"

#include "HVCore/HelpBook/HelpBookString.h"

#include <QHashFunctions>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace {

constexpr int tileSize = 32;
constexpr int symbolSize = 24;

class SettingsPaneIconTile final : public QWidget
{
public:
    SettingsPaneIconTile(SettingsPaneIconConfiguration configuration, QWidget* parent)
        : QWidget(parent), m_configuration(std::move(configuration))
    {
        setFixedSize(tileSize, tileSize);
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(0, 0, 0, tileSize);
        gradient.setColorAt(0, m_configuration.topColor());
        gradient.setColorAt(1, m_configuration.color);
        QPainterPath square;
        square.addRoundedRect(QRectF(0, 0, tileSize, tileSize), 8, 8);
        painter.fillPath(square, gradient);
        const qreal ratio = devicePixelRatioF();
        QImage symbol = HV::symbolImage(m_configuration.systemImage, QColor(Qt::white), symbolSize, ratio);
        // Without a symbol the coloured square stays bare.
        if (symbol.isNull())
            return;
        // Fits the symbol into 24 × 24 with its proportions kept, then centres it: an image of 48
        // × 24 pixels is drawn 24 × 12, at x 4 and y 10.
        const QSizeF drawn = QSizeF(symbol.size()).scaled(QSizeF(symbolSize, symbolSize), Qt::KeepAspectRatio);
        const QRectF target(QPointF((tileSize - drawn.width()) / 2, (tileSize - drawn.height()) / 2), drawn);
        painter.drawImage(target, symbol);
    }

private:
    SettingsPaneIconConfiguration m_configuration;
};

} // namespace

QWidget* SettingsPaneIconConfiguration::createView(QWidget* parent) const
{
    return new SettingsPaneIconTile(*this, parent);
}

QColor SettingsPaneIconConfiguration::topColor() const
{
    return HV::Color::adjusted(color, 0.1);
}

bool operator==(const SettingsPaneIconConfiguration& left, const SettingsPaneIconConfiguration& right)
{
    return HelpBookString::equal(left.systemImage, right.systemImage) && left.color == right.color;
}

size_t qHash(const SettingsPaneIconConfiguration& configuration, size_t seed)
{
    size_t hash = HelpBookString::hash(configuration.systemImage, seed);
    // The colour is narrowed to eight bits a channel, so colours that differ only in finer steps
    // share a hash and are left to operator== to tell apart.
    return HelpBookString::combine(hash, ::qHash(configuration.color.rgba64().toArgb32(), 0));
}
