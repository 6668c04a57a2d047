/*
 * Turns one article item into widgets: the constructor picks a build method by the item's type,
 * and that method fills the view's layout. Body texts pass through markdownText, whose
 * InlineMarkdown parser recurses over index ranges of one string and escapes the characters it
 * does not style; the result lands in a rich-text label that hands link clicks to the shared
 * handler. Headings bypass the parser and stay plain. A picture is resolved and decoded before any
 * layout exists, and a failure leaves the view with a fixed height of 0.
 */
#include "HVCoreUI/HelpBook/ArticleItemView.h"

#include "HVCoreUI/Geometry/TextStyles.h"
#include "HVCoreUI/HelpBook/ArticleCard.h"
#include "HVCoreUI/Images/StandardImages.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Text/StringExtensions.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr int standardPadding = 12;
constexpr int insetPerTab = 16;

// The characters a backslash can escape. Symbols are tested besides punctuation because Unicode
// classes +, =, ~ and the backtick as symbols.
bool isAsciiPunctuation(QChar character)
{
    return character.unicode() < 128 && (character.isPunct() || character.isSymbol());
}

QString escaped(QStringView text)
{
    return text.toString().toHtmlEscaped();
}

// Inline Markdown into rich text. Delimiters that close nowhere stay as
// they are; nothing here starts a block.
class InlineMarkdown final
{
public:
    explicit InlineMarkdown(QStringView text) : m_text(text) {}

    QString html() const { return parse(0, m_text.size()); }

private:
    // Stops at `end`, so a run that crosses the range counts only with its part inside. Callers
    // pass `at` below `end`; the result is then at least 1 and their loops advance.
    qsizetype runLength(qsizetype at, qsizetype end) const
    {
        qsizetype length = 0;
        while (at + length < end && m_text[at + length] == m_text[at])
            ++length;
        return length;
    }

    // This test and the next look at the whole text, not at the range being parsed, so nested text
    // still sees the delimiters around it. Beyond either end counts as blank.
    bool isSpace(qsizetype at) const { return at < 0 || at >= m_text.size() || m_text[at].isSpace(); }
    bool isWordCharacter(qsizetype at) const
    {
        return at >= 0 && at < m_text.size() && m_text[at].isLetterOrNumber();
    }

    // The start of a run of exactly `length` delimiters that can close one
    // opened before `from`, or -1.
    qsizetype closer(QChar delimiter, qsizetype length, qsizetype from, qsizetype end) const
    {
        qsizetype at = from;
        while (at < end) {
            if (m_text[at] == QLatin1Char('\\')) {
                // Steps over the escaped character too, so an escaped delimiter never closes
                // anything.
                at += 2;
                continue;
            }
            if (m_text[at] != delimiter) {
                ++at;
                continue;
            }
            const qsizetype run = runLength(at, end);
            // Only a run of the same length closes: in `*a **b*` the opener at 0 passes over the
            // pair at 3 and closes at 6. An underscore must also not be followed by a letter or
            // digit, so `_a_b_` is one italic a_b.
            const bool closes = run == length && !isSpace(at - 1) && at > from
                                && (delimiter != QLatin1Char('_') || !isWordCharacter(at + run));
            if (closes)
                return at;
            at += run;
        }
        return -1;
    }

    // Walks the range from left to right. A construct that completes is written whole and skipped;
    // otherwise the character or its run goes out escaped, so each pass advances. Emphasis and
    // link labels recurse on the range between their delimiters: `**a _b_**` calls parse(2, 7),
    // which then finds the italic b. Code does not recurse, so its contents stay literal.
    QString parse(qsizetype begin, qsizetype end) const
    {
        QString out;
        qsizetype at = begin;
        while (at < end) {
            const QChar character = m_text[at];
            // Tested first, so an escaped delimiter never reaches the branches below. A backslash
            // before a letter, or at the end of the range, falls through and is drawn itself.
            if (character == QLatin1Char('\\') && at + 1 < end && isAsciiPunctuation(m_text[at + 1])) {
                out += escaped(m_text.sliced(at + 1, 1));
                at += 2;
                continue;
            }
            if (character == QLatin1Char('`')) {
                const qsizetype run = runLength(at, end);
                qsizetype search = at + run;
                qsizetype close = -1;
                while (search < end) {
                    const qsizetype found = m_text.indexOf(QLatin1Char('`'), search);
                    // indexOf searches to the end of the whole text, so a hit beyond this range
                    // must be refused here.
                    if (found < 0 || found >= end)
                        break;
                    const qsizetype closing = runLength(found, end);
                    if (closing == run) {
                        close = found;
                        break;
                    }
                    // A run of another length is part of the code. With a single tick at 0, a pair
                    // at 2 and a single tick at 5, the pair is passed over and the code is the 4
                    // characters from 1 on.
                    search = found + closing;
                }
                if (close >= 0) {
                    // The text is appended after arg() has run, so a %1 inside the code is not
                    // replaced.
                    out += QStringLiteral("<code style=\"font-family:%1\">")
                               .arg(QFontDatabase::systemFont(QFontDatabase::FixedFont).family().toHtmlEscaped())
                           + escaped(m_text.sliced(at + run, close - at - run)) + QStringLiteral("</code>");
                    at = close + run;
                } else {
                    out += escaped(m_text.sliced(at, run));
                    at += run;
                }
                continue;
            }
            if (character == QLatin1Char('[')) {
                // The label ends at the first closing bracket and the target at the first closing
                // parenthesis, so neither can contain its own closing character.
                const qsizetype labelEnd = m_text.indexOf(QLatin1Char(']'), at + 1);
                if (labelEnd > at && labelEnd + 1 < end && m_text[labelEnd + 1] == QLatin1Char('(')) {
                    const qsizetype targetEnd = m_text.indexOf(QLatin1Char(')'), labelEnd + 2);
                    if (targetEnd > labelEnd && targetEnd < end) {
                        const QString target = m_text.sliced(labelEnd + 2, targetEnd - labelEnd - 2).trimmed().toString();
                        // An empty target, or one with a blank inside, makes no link: the bracket
                        // is then drawn as a character and the label is parsed as ordinary text.
                        if (!target.isEmpty() && !target.contains(QLatin1Char(' '))) {
                            out += QStringLiteral("<a href=\"") + target.toHtmlEscaped() + QStringLiteral("\">")
                                   + parse(at + 1, labelEnd) + QStringLiteral("</a>");
                            at = targetEnd + 1;
                            continue;
                        }
                    }
                }
            }
            if (character == QLatin1Char('*') || character == QLatin1Char('_') || character == QLatin1Char('~')) {
                const qsizetype run = runLength(at, end);
                // Nothing opens before a blank, so `2 * 3` keeps its star. An underscore after a
                // letter or digit does not open either, which leaves `snake_case_name` whole.
                const bool opens = !isSpace(at + run)
                                   && (character != QLatin1Char('_') || !isWordCharacter(at - 1));
                const bool strike = character == QLatin1Char('~');
                // Strike-through takes exactly two tildes, emphasis one to three stars or
                // underscores; other lengths are written as they stand.
                if (opens && ((strike && run == 2) || (!strike && run <= 3))) {
                    const qsizetype close = closer(character, run, at + run, end);
                    if (close >= 0) {
                        QString open;
                        QString shut;
                        if (strike) {
                            open = QStringLiteral("<s>");
                            shut = QStringLiteral("</s>");
                        } else if (run == 1) {
                            open = QStringLiteral("<i>");
                            shut = QStringLiteral("</i>");
                        } else if (run == 2) {
                            open = QStringLiteral("<b>");
                            shut = QStringLiteral("</b>");
                        } else {
                            open = QStringLiteral("<b><i>");
                            shut = QStringLiteral("</i></b>");
                        }
                        out += open + parse(at + run, close) + shut;
                        at = close + run;
                        continue;
                    }
                }
                // The run goes out as a whole. Writing only one star of `**a*` would let the
                // second open an italic that the last one closes.
                out += escaped(m_text.sliced(at, run));
                at += run;
                continue;
            }
            // One UTF-16 unit at a time; the halves of a surrogate pair follow each other in the
            // output again.
            out += escaped(m_text.sliced(at, 1));
            ++at;
        }
        return out;
    }

    // A view, not a copy: the string must outlive the parser, as it does within markdownText's
    // single expression.
    QStringView m_text;
};

QLabel* textLabel(const QString& markdown, QWidget* parent, const ArticleItemView::LinkHandler& followLink)
{
    auto* label = new QLabel(ArticleItemView::markdownText(markdown), parent);
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // Makes the label emit linkActivated instead of opening the target itself, so `followLink`
    // decides what happens.
    label->setOpenExternalLinks(false);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // A new policy starts without this flag; layouts would then not ask for the height the wrapped
    // text needs at its width.
    policy.setHeightForWidth(true);
    label->setSizePolicy(policy);
    QObject::connect(label, &QLabel::linkActivated, label,
                     [followLink](const QString& target) { followLink(std::optional<QString>(target)); });
    return label;
}

// A heading's bold plain text in the style.
QLabel* titleLabel(const QString& text, HV::TextStyles::Style style, QWidget* parent)
{
    auto* title = new QLabel(text, parent);
    // QLabel would otherwise detect rich text by itself and could read characters of a heading as
    // markup.
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    QFont font = HV::TextStyles::font(style);
    font.setBold(true);
    title->setFont(font);
    return title;
}

// A picture at its natural size, shrunk (ratio kept) to a narrower width,
// with rounded corners.
class PictureView final : public QWidget
{
public:
    PictureView(QImage image, QWidget* parent) : QWidget(parent), m_image(std::move(image))
    {
        // The size in points: an image of 800 by 600 pixels with a ratio of 2 is 400 by 300.
        m_natural = (QSizeF(m_image.size()) / m_image.devicePixelRatio()).toSize();
        QSizePolicy policy(QSizePolicy::Maximum, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        // Together with the Maximum policy this keeps the picture from being enlarged.
        setMaximumSize(m_natural);
        auto* shadow = new QGraphicsDropShadowEffect(this);
        shadow->setColor(QColor(0, 0, 0, 38));
        shadow->setBlurRadius(6);
        shadow->setOffset(0, 2);
        setGraphicsEffect(shadow);
    }

    QSize sizeHint() const override { return m_natural; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        if (m_natural.width() <= 0)
            return 0;
        // For a natural size of 400 by 300, a width of 200 gives 200 * 300 / 400 = 150, and a
        // width of 900 is cut to 400 and gives 300. The product is taken in 64 bits so that large
        // pictures do not overflow it.
        const int shown = std::min(width, m_natural.width());
        return int(qint64(shown) * m_natural.height() / m_natural.width());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        // The layout may give a box of another ratio, so the picture is fitted and centred: 400 by
        // 300 in a box of 200 by 200 is drawn 200 by 150, starting 25 down.
        const QSizeF drawn = QSizeF(m_natural).scaled(QSizeF(size()), Qt::KeepAspectRatio);
        const QRectF target(QPointF((width() - drawn.width()) / 2, (height() - drawn.height()) / 2), drawn);
        QPainterPath clip;
        clip.addRoundedRect(target, 8, 8);
        painter.setClipPath(clip);
        painter.drawImage(target, m_image);
    }

private:
    QImage m_image;
    QSize m_natural;
};

} // namespace

// Keeps its own copy of the item but not the book, which is read only by buildImage during
// construction.
ArticleItemView::ArticleItemView(const HelpBook& book, const HelpBookArticle::Item& item, LinkHandler followLink,
                                 QWidget* parent)
    : QWidget(parent), m_item(item), m_followLink(std::move(followLink))
{
    setObjectName(QStringLiteral("helpItem_") + HelpBookArticle::rawValue(item.type));
    switch (item.type) {
    case HelpBookArticle::ItemType::header:
        buildHeader();
        break;
    case HelpBookArticle::ItemType::sectionHeader:
        buildSectionHeader();
        break;
    case HelpBookArticle::ItemType::paragraph:
        buildParagraph();
        break;
    case HelpBookArticle::ItemType::image:
        buildImage(book);
        break;
    case HelpBookArticle::ItemType::list:
        buildList();
        break;
    case HelpBookArticle::ItemType::codeblock:
        buildCodeBlock();
        break;
    case HelpBookArticle::ItemType::link:
        // Links are drawn in their groups.
        break;
    }
}

QString ArticleItemView::markdownText(const QString& text)
{
    // pre-wrap keeps the blanks, tabs and line breaks that HTML would fold together, while long
    // lines still wrap. The zero margin leaves the spacing to the layouts.
    return QStringLiteral("<p style=\"white-space:pre-wrap; margin:0\">") + InlineMarkdown(text).html()
           + QStringLiteral("</p>");
}

std::optional<QImage> ArticleItemView::picture(const HelpBook& book, const QString& name)
{
    const std::optional<QUrl> url = book.imageURL(name);
    if (!url)
        return std::nullopt;
    const QFileInfo file(url->toLocalFile());
    // Both paths are resolved before they are compared, so a folder that is itself reached through
    // a link still matches. The slash added in the test below keeps a file in /books/ab from
    // counting as inside /books/a. A path that does not exist resolves to an empty text and is
    // refused.
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    const QString target = file.canonicalFilePath();
    // A link in the folder that points elsewhere draws nothing, like a
    // missing picture.
    if (folder.isEmpty() || target.isEmpty() || !target.startsWith(folder + QLatin1Char('/')) || !QFileInfo(target).isFile())
        return std::nullopt;
    QImageReader reader(target);
    // Applies the orientation stored with the picture, which the reader ignores by default.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

void ArticleItemView::buildHeader()
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 4);
    layout->setSpacing(12);
    auto* icon = new QLabel(this);
    icon->setPixmap(HV::StandardImages::applicationIcon().pixmap(40, 40));
    icon->setFixedSize(40, 40);
    // QIcon may return a smaller pixmap than asked for; scaling fills the fixed square anyway.
    icon->setScaledContents(true);
    layout->addWidget(icon);
    layout->addWidget(titleLabel(m_item.value, HV::TextStyles::Style::title, this), 1);
}

void ArticleItemView::buildSectionHeader()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, standardPadding, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(titleLabel(m_item.value, HV::TextStyles::Style::title2, this));
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    // A plain line is drawn in the foreground role's colour, so this sets it apart from the text
    // colour.
    divider->setForegroundRole(QPalette::Mid);
    layout->addWidget(divider);
}

void ArticleItemView::buildParagraph()
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(textLabel(m_item.value, this, m_followLink), 1);
}

void ArticleItemView::buildImage(const HelpBook& book)
{
    const std::optional<QImage> image = picture(book, m_item.value);
    if (!image) {
        // HelpBookArticleRenderer::refresh tests for a maximum height of 0 to leave the row out of
        // its page; change both together.
        setFixedHeight(0);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        return;
    }
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    auto* view = new PictureView(*image, this);
    view->setObjectName(QStringLiteral("helpPicture"));
    // With 100 against 1 on each side the picture gets about 100/102 of the width until it reaches
    // its natural size; what remains is split evenly and centres it.
    layout->addWidget(view, 100);
    layout->addStretch(1);
}

void ArticleItemView::buildList()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(standardPadding, 0, 0, 0);
    layout->setSpacing(4);
    const HV::CharacterSet tabs = HV::CharacterSet::characters(QStringLiteral("\t"));
    for (const QString& line : HV::String::lines(m_item.value)) {
        // An empty line gives no row, but a line of tabs alone still gets its bullet.
        if (line.isEmpty())
            continue;
        const QString text = HV::String::trimmingLeftCharacters(line, tabs);
        // The number of tabs removed: two give 2 * 16 = 32 points, on top of the list's own 12.
        const qsizetype depth = line.size() - text.size();
        auto* row = new QWidget(this);
        row->setObjectName(QStringLiteral("helpListLine"));
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(int(depth) * insetPerTab, 0, 0, 0);
        auto* bullet = new QLabel(Localized(QStringLiteral("•"), HVBundle::main()), row);
        bullet->setObjectName(QStringLiteral("helpListBullet"));
        rowLayout->addWidget(bullet, 0, Qt::AlignTop);
        // Top alignment on both labels keeps the bullet beside the first line when the text wraps.
        rowLayout->addWidget(textLabel(text, row, m_followLink), 1, Qt::AlignTop);
        layout->addWidget(row);
    }
}

void ArticleItemView::buildCodeBlock()
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* card = new ArticleCard(false, this);
    auto* cardLayout = new QHBoxLayout(card);
    cardLayout->setContentsMargins(12, 12, 12, 12);
    // Code blocks go through the same inline parser as paragraphs, so delimiters in them are
    // styled and backslash escapes are resolved.
    QLabel* code = textLabel(m_item.value, card, m_followLink);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(13);
    code->setFont(font);
    cardLayout->addWidget(code, 1);
    layout->addWidget(card, 1);
}
