/*
 * parseMarkup turns an item's markup into runs of one format each, keeping a stack of FONT states,
 * a SHAD depth and the target of the open A. MarkupList keeps each item's markup and runs, and
 * lays them out into lines of positioned pieces whose text is shaped once per layout. An item is
 * laid out again only when its layoutWidth differs from the width needed: the viewport's inner
 * width for wrapped lists, 0 for single-line ones. So ensureLaidOut must run before anything reads
 * lines. Every line is 16 pixels, so scroll ranges, itemRect, linkAt and painting all find
 * positions by summing line counts from the first item, starting at minus the scroll value.
 */
#include "lobby/markuplist.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace {

const QColor listBackground(0, 49, 98);
const QColor textColour(Qt::white);
const QColor shadowColour(Qt::black);
const QColor linkColour(Qt::yellow);
// Every line of every item is this tall, whatever its fonts and pictures, so an item's height is
// its line count times 16.
constexpr int lineHeight = 16;
constexpr int leftMargin = 2;
// Fixedsys at size 8 fills a 16-pixel line; other sizes scale from it and stay in a line.
constexpr int basePixelSize = 14;
constexpr int baseFontSize = 8;
// FONT sizes are clamped to between this and lineHeight pixels.
constexpr int smallestPixelSize = 8;
// Hostile markup gets no deeper and no longer than this.
constexpr int maxFontDepth = 64;
// An href is cut to this length, an item stops taking lines at this count, and an entity's name
// between '&' and ';' is at most seven characters.
constexpr int maxLinkLength = 511;
constexpr int maxLinesPerItem = 100;
constexpr int maxEntityLength = 8;

// One level of the FONT stack: what the enclosing FONT tags set, starting white at the base size.
struct FontState {
    QColor color = textColour;
    int pixelSize = basePixelSize;
};

struct Tag {
    QString name;       // upper case, with a leading '/' for a closing tag
    QHash<QString, QString> attributes;  // names in lower case
};

QString decodeEntities(const QString& text);

// Reads the text between '<' and '>': the first blank-separated word is the name, then key,
// key=value, key="value" or key='value' pairs. A key without '=' gets an empty value, a lone '='
// gives an empty key that is dropped, a repeated key keeps its last value, and an unclosed quote
// runs to the end. For example ' font  color = "#ff0000" size=10' gives FONT with color '#ff0000'
// and size '10'.
Tag parseTag(const QString& inside)
{
    Tag tag;
    qsizetype i = 0;
    const qsizetype n = inside.size();
    while (i < n && inside[i].isSpace())
        ++i;
    const qsizetype nameStart = i;
    while (i < n && !inside[i].isSpace())
        ++i;
    // '/font' becomes '/FONT' and 'br/' becomes 'BR/', which is how parseMarkup tells closing and
    // self-closing tags.
    tag.name = inside.mid(nameStart, i - nameStart).toUpper();
    while (i < n) {
        while (i < n && inside[i].isSpace())
            ++i;
        const qsizetype keyStart = i;
        while (i < n && inside[i] != '=' && !inside[i].isSpace())
            ++i;
        const QString key = inside.mid(keyStart, i - keyStart).toLower();
        while (i < n && inside[i].isSpace())
            ++i;
        QString value;
        if (i < n && inside[i] == '=') {
            ++i;
            while (i < n && inside[i].isSpace())
                ++i;
            if (i < n && (inside[i] == '"' || inside[i] == '\'')) {
                const QChar quote = inside[i++];
                const qsizetype valueStart = i;
                while (i < n && inside[i] != quote)
                    ++i;
                value = inside.mid(valueStart, i - valueStart);
                ++i;
            } else {
                const qsizetype valueStart = i;
                while (i < n && !inside[i].isSpace())
                    ++i;
                value = inside.mid(valueStart, i - valueStart);
            }
        }
        if (!key.isEmpty())
            tag.attributes.insert(key, decodeEntities(value));
    }
    return tag;
}

// The position of the '>' that ends a tag opened at start, outside quoted values; -1 when
// the tag never ends (then the '<' is only text).
qsizetype tagEnd(const QString& markup, qsizetype start)
{
    QChar quote;
    for (qsizetype i = start + 1; i < markup.size(); ++i) {
        const QChar c = markup[i];
        // Inside a quoted value only the same quote mark ends it, so '>' and the other quote mark
        // there are text: <a href='x>y'> ends at the last '>'.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i;
        }
    }
    return -1;
}

// The character an entity at start stands for, and its length; a '&' that starts none is
// itself.
QChar entityAt(const QString& text, qsizetype start, qsizetype* length)
{
    static const QHash<QString, QChar> known = {
        {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}, {"nbsp", ' '},
    };
    const qsizetype semicolon = text.indexOf(';', start);
    // The name runs from after '&' to the first ';' and is matched without regard to case: '&AMP;'
    // gives '&' with length 5. With no ';' in reach or an unknown name, only the '&' is taken and
    // what follows is read again as text.
    if (semicolon > start && semicolon - start <= maxEntityLength) {
        const auto found = known.find(text.mid(start + 1, semicolon - start - 1).toLower());
        if (found != known.end()) {
            *length = semicolon - start + 1;
            return found.value();
        }
    }
    *length = 1;
    return '&';
}

// Used for attribute values, which, unlike text between tags, keep tabs and control characters.
QString decodeEntities(const QString& text)
{
    QString decoded;
    for (qsizetype i = 0; i < text.size();) {
        qsizetype length = 1;
        decoded += text[i] == '&' ? entityAt(text, i, &length) : text[i];
        i += length;
    }
    return decoded;
}

// A size that is not a whole number keeps the enclosing size. Numbers scale by 14/8 with integer
// division, then are clamped: size 8 gives 14, 10 gives 17 and then 16, 3 gives 5 and then 8.
int pixelSizeFor(const QString& size, int current)
{
    bool isNumber = false;
    const int value = size.toInt(&isNumber);
    if (!isNumber)
        return current;
    return std::clamp(value * basePixelSize / baseFontSize, smallestPixelSize, lineHeight);
}

// Only the part after the last '/' or '\' names the picture: 'C:\pics\Ingame.bmp' gives
// 'Ingame.bmp'; with no separator lastIndexOf gives -1 and the whole source stays.
QString fileName(const QString& source)
{
    const qsizetype slash = std::max(source.lastIndexOf('/'), source.lastIndexOf('\\'));
    return source.mid(slash + 1);
}

}  // namespace

// Text between tags gathers in text and becomes a run, in the format current at that moment,
// whenever any complete tag is met, even one that is skipped; so a format change never applies to
// text read before it.
std::vector<MarkupRun> parseMarkup(const QString& markup)
{
    std::vector<MarkupRun> runs;
    // The first entry is the base format and is never popped, so a stray '/FONT' cannot empty the
    // stack.
    std::vector<FontState> fonts{FontState{}};
    // FONT tags past maxFontDepth are counted rather than pushed, so their closing tags cancel the
    // count before any real level is popped.
    int fontsBeyondDepth = 0;
    int shadowDepth = 0;
    QString link;
    QString text;

    const auto current = [&] {
        MarkupRun run;
        run.color = fonts.back().color;
        run.pixelSize = fonts.back().pixelSize;
        run.shadow = shadowDepth > 0;
        run.link = link;
        return run;
    };
    const auto flushText = [&] {
        if (text.isEmpty())
            return;
        MarkupRun run = current();
        run.text = text;
        runs.push_back(run);
        text.clear();
    };

    for (qsizetype i = 0; i < markup.size();) {
        const QChar c = markup[i];
        // A '<' with no '>' after it falls through to the text path below and is shown as itself.
        if (c == '<') {
            const qsizetype end = tagEnd(markup, i);
            if (end >= 0) {
                const Tag tag = parseTag(markup.mid(i + 1, end - i - 1));
                i = end + 1;
                flushText();
                if (tag.name == "FONT") {
                    // The base entry counts here, so at most 63 FONT levels stack above it.
                    if (static_cast<int>(fonts.size()) >= maxFontDepth) {
                        ++fontsBeyondDepth;
                        continue;
                    }
                    FontState font = fonts.back();
                    // A colour Qt cannot read, or a missing color attribute, keeps the enclosing
                    // colour; a FONT without size keeps the enclosing size.
                    const QColor color = QColor::fromString(tag.attributes.value("color"));
                    if (color.isValid())
                        font.color = color;
                    font.pixelSize = pixelSizeFor(tag.attributes.value("size"), font.pixelSize);
                    fonts.push_back(font);
                } else if (tag.name == "/FONT") {
                    if (fontsBeyondDepth > 0)
                        --fontsBeyondDepth;
                    else if (fonts.size() > 1)
                        fonts.pop_back();
                } else if (tag.name == "SHAD") {
                    // Shadow is a count rather than a flag, so nested SHAD tags need as many
                    // '/SHAD' to end it; extra closing tags stop at zero.
                    shadowDepth = std::min(shadowDepth + 1, maxFontDepth);
                } else if (tag.name == "/SHAD") {
                    shadowDepth = std::max(shadowDepth - 1, 0);
                } else if (tag.name == "BR" || tag.name == "BR/") {
                    MarkupRun run = current();
                    run.kind = RunKind::lineBreak;
                    runs.push_back(run);
                } else if (tag.name == "IMG") {
                    MarkupRun run = current();
                    run.kind = RunKind::picture;
                    run.text = fileName(tag.attributes.value("src"));
                    runs.push_back(run);
                } else if (tag.name == "A") {
                    // A does not nest: a new A replaces the target and one '/A' ends any link; an
                    // A without href sets an empty target, which also ends it.
                    link = tag.attributes.value("href").left(maxLinkLength);
                } else if (tag.name == "/A") {
                    link.clear();
                }
                continue;
            }
        }
        // Entities decode, a tab becomes a blank, and other characters below 0x20 and DEL are
        // dropped, so a line feed in the text breaks no line; only BR and wrapping do.
        qsizetype length = 1;
        if (c == '&')
            text += entityAt(markup, i, &length);
        else if (c == '\t')
            text += ' ';
        else if (c.unicode() >= 0x20 && c != QChar(0x7f))
            text += c;
        i += length;
    }
    flushText();
    return runs;
}

MarkupList::MarkupList(ItemLayout layout, QWidget* parent)
    : QAbstractScrollArea(parent), itemLayout(layout)
{
    baseFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Lets mouseMoveEvent change the cursor over links while no button is held.
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    // Every drawing fills the whole view, so Qt may move what is already drawn when the list
    // scrolls and ask only for the strip that comes into sight.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // A scroll bar that fills its own background is drawn alone when a list grows, without the
    // window, the tabs and the list's frame behind it.
    verticalScrollBar()->setAutoFillBackground(true);
    horizontalScrollBar()->setAutoFillBackground(true);
    // A wrapped list fits every line to the width, so it needs no horizontal bar.
    setHorizontalScrollBarPolicy(layout == ItemLayout::wrapped ? Qt::ScrollBarAlwaysOff
                                                               : Qt::ScrollBarAsNeeded);
    // One step of the arrows or wheel moves one line.
    verticalScrollBar()->setSingleStep(lineHeight);
    horizontalScrollBar()->setSingleStep(lineHeight);
}

void MarkupList::setItemLimit(int limit)
{
    itemLimit = limit;
}

void MarkupList::addItem(const QString& markup)
{
    int trimmedHeight = 0;
    // At or over the limit, enough of the oldest items go that the count after adding equals the
    // limit: limit 100 with 100 items drops 1, limit 3 with 5 items drops 3. Their height is
    // measured before they are erased, as the top of the first item that stays.
    if (itemLimit > 0 && count() >= itemLimit) {
        const int dropped = count() - itemLimit + 1;
        trimmedHeight = itemRect(dropped).top() - itemRect(0).top();
        items.erase(items.begin(), items.begin() + dropped);
    }
    Item added;
    added.markup = markup;
    added.runs = parseMarkup(markup);
    items.push_back(std::move(added));
    updateScrollBars();
    // What stayed moves up by what was dropped above it.
    if (trimmedHeight > 0)
        viewport()->scroll(0, -trimmedHeight);
    // Draws only from the new item down, and nothing when it lies below the view.
    updateFrom(count() - 1);
}

void MarkupList::setItem(int index, const QString& markup)
{
    if (index < 0 || index >= count())
        return;
    Item& changed = items[static_cast<size_t>(index)];
    changed.markup = markup;
    changed.runs = parseMarkup(markup);
    // -1 matches no width, so the next ensureLaidOut, here through updateScrollBars, lays this
    // item out again.
    changed.layoutWidth = -1;
    updateScrollBars();
    // From the item down, since a change of its line count moves every item below it.
    updateFrom(index);
}

void MarkupList::removeItem(int index)
{
    if (index < 0 || index >= count())
        return;
    // Where it stood is where the items below it move up to.
    const int top = itemRect(index).top();
    items.erase(items.begin() + index);
    updateScrollBars();
    updateBelow(top);
}

// A change out of sight below the view needs no drawing: a long list that grows at its end
// would otherwise be drawn again for every item.
void MarkupList::updateFrom(int index)
{
    updateBelow(itemRect(index).top());
}

void MarkupList::updateBelow(int top)
{
    const int height = viewport()->height();
    // An item starting above the view is drawn from the view's top; a top at or below the bottom
    // edge needs no drawing.
    top = std::max(0, top);
    if (top < height)
        viewport()->update(0, top, viewport()->width(), height - top);
}

void MarkupList::scrollContentsBy(int dx, int dy)
{
    // Moves the drawn pixels only; painting reads both scroll bar values itself, so no offset is
    // stored here.
    viewport()->scroll(dx, dy);
}

void MarkupList::clear()
{
    items.clear();
    updateScrollBars();
    viewport()->update();
}

void MarkupList::setPicture(const QString& name, const QPixmap& picture)
{
    // Names are lowered here and in pictureFor, so IMG src matches them without regard to case.
    // Every item is laid out again because a picture that appears, goes or changes size changes
    // the width of its piece.
    pictures.insert(name.toLower(), picture);
    for (Item& each : items)
        each.layoutWidth = -1;
    updateScrollBars();
    viewport()->update();
}

int MarkupList::lineWidth() const
{
    // At least 1, so a view with no width still lays out: each character then gets a line of its
    // own until the item's 100 lines are used.
    return std::max(viewport()->width() - 2 * leftMargin, 1);
}

QFont MarkupList::runFont(const MarkupRun& run) const
{
    QFont font = baseFont;
    font.setPixelSize(run.pixelSize);
    // Links are underlined; their colour is chosen when painting.
    font.setUnderline(!run.link.isEmpty());
    return font;
}

const QPixmap* MarkupList::pictureFor(const MarkupRun& run) const
{
    const auto found = pictures.constFind(run.text.toLower());
    // A null pixmap counts as no picture.
    return found == pictures.constEnd() || found->isNull() ? nullptr : &found.value();
}

void MarkupList::layOut(Item& laid, int width)
{
    // In a single-line list width is 0 and unused: BR is ignored and every run goes on the one
    // line, so such an item has exactly one line.
    const bool wrapped = itemLayout == ItemLayout::wrapped;
    laid.lines.assign(1, Line{});
    laid.width = 0;
    laid.layoutWidth = width;
    int x = 0;
    bool full = false;
    // Ends the current line; at maxLinesPerItem lines it sets full instead, which stops all
    // further placement, so what does not fit is dropped.
    const auto newLine = [&] {
        laid.width = std::max(laid.width, x);
        x = 0;
        if (static_cast<int>(laid.lines.size()) >= maxLinesPerItem)
            full = true;
        else
            laid.lines.emplace_back();
    };
    const auto place = [&](int run, const QString& text, int pieceWidth) {
        QStaticText shaped(text);
        shaped.setTextFormat(Qt::PlainText);
        shaped.prepare(QTransform(), laid.looks[static_cast<size_t>(run)].font);
        laid.lines.back().pieces.push_back(Piece{x, pieceWidth, run, text, shaped});
        x += pieceWidth;
    };
    laid.looks.clear();
    for (const MarkupRun& run : laid.runs) {
        const QFont font = runFont(run);
        // textTop centres the font's height in the 16-pixel line and drops below zero when the
        // font is two or more pixels taller than the line.
        laid.looks.push_back(RunLook{font, (lineHeight - QFontMetrics(font).height()) / 2});
    }

    for (int r = 0; r < static_cast<int>(laid.runs.size()) && !full; ++r) {
        const MarkupRun& run = laid.runs[static_cast<size_t>(r)];
        if (run.kind == RunKind::lineBreak) {
            if (wrapped)
                newLine();
            continue;
        }
        if (run.kind == RunKind::picture) {
            const QPixmap* picture = pictureFor(run);
            // A picture the list was not given takes no room at all.
            if (!picture)
                continue;
            // Scaled to at most the line height, keeping its proportions: 32 by 32 becomes 16
            // wide, 10 wide by 8 high keeps its 10, and a picture 0 high gets width 0.
            const int pictureWidth = picture->width() * std::min(lineHeight, picture->height())
                / std::max(picture->height(), 1);
            if (wrapped && x > 0 && x + pictureWidth > width)
                newLine();
            place(r, QString(), pictureWidth);
            continue;
        }
        const QFontMetrics metrics(laid.looks[static_cast<size_t>(r)].font);
        if (!wrapped) {
            // Single-line runs are placed whole, however wide; the horizontal scroll bar covers
            // the overflow.
            place(r, run.text, metrics.horizontalAdvance(run.text));
            continue;
        }
        // Words keep the blanks that follow them, so a line breaks after a blank.
        for (qsizetype start = 0; start < run.text.size() && !full;) {
            // 'ab  cd' gives 'ab  ' then 'cd'; blanks at the start of a run form a word of their
            // own, and a word's trailing blanks count in its width when deciding whether it fits.
            qsizetype end = start;
            while (end < run.text.size() && run.text[end] != ' ')
                ++end;
            while (end < run.text.size() && run.text[end] == ' ')
                ++end;
            const QString word = run.text.mid(start, end - start);
            start = end;
            const int wordWidth = metrics.horizontalAdvance(word);
            // A word that does not fit moves to a new line, unless the line is empty, where it is
            // placed or broken.
            if (x > 0 && x + wordWidth > width)
                newLine();
            if (wordWidth <= width) {
                place(r, word, wordWidth);
                continue;
            }
            // Longer than a whole line: broken wherever the line is full.
            QString part;
            int partWidth = 0;
            for (QChar c : word) {
                const int charWidth = metrics.horizontalAdvance(c);
                // Breaks before the character that would overflow, but never leaves a line empty,
                // so even a character wider than the line is placed.
                if (x + partWidth + charWidth > width && x + partWidth > 0) {
                    place(r, part, partWidth);
                    part.clear();
                    partWidth = 0;
                    newLine();
                    if (full)
                        break;
                }
                part += c;
                partWidth += charWidth;
            }
            // The remainder stays on the current line for the next word; nothing more is placed
            // once the item is full.
            if (!full)
                place(r, part, partWidth);
        }
    }
    // The last line was never ended by newLine, so its width is counted here.
    laid.width = std::max(laid.width, x);
    // A break at the very end opens no line of its own.
    if (laid.lines.size() > 1 && laid.lines.back().pieces.empty())
        laid.lines.pop_back();
}

void MarkupList::ensureLaidOut()
{
    // Single-line items always use 0, so resizing never lays them out again; a wrapped list lays
    // out every item when the width changes.
    const int width = itemLayout == ItemLayout::wrapped ? lineWidth() : 0;
    for (Item& each : items)
        if (each.layoutWidth != width)
            layOut(each, width);
}

void MarkupList::updateScrollBars()
{
    // Lays out first so the line counts summed here are current.
    ensureLaidOut();
    int total = 0;
    int widest = 0;
    for (const Item& each : items) {
        total += static_cast<int>(each.lines.size()) * lineHeight;
        widest = std::max(widest, each.width);
    }
    verticalScrollBar()->setPageStep(viewport()->height());
    // The bar's value is the pixel offset of the view's top within the whole list.
    verticalScrollBar()->setRange(0, std::max(0, total - viewport()->height()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setRange(
        0, itemLayout == ItemLayout::wrapped ? 0 : std::max(0, widest - lineWidth()));
}

QRect MarkupList::itemRect(int index)
{
    // Walks from the first item, so the cost grows with the list. The top is in viewport
    // coordinates and may be negative; index count() gives the list's bottom with height 0.
    ensureLaidOut();
    int top = -verticalScrollBar()->value();
    for (int i = 0; i < count() && i < index; ++i)
        top += static_cast<int>(items[static_cast<size_t>(i)].lines.size()) * lineHeight;
    const int height = index >= 0 && index < count()
        ? static_cast<int>(items[static_cast<size_t>(index)].lines.size()) * lineHeight : 0;
    return QRect(0, top, viewport()->width(), height);
}

void MarkupList::selectItem(int index)
{
    if (index < 0 || index >= count())
        return;
    // Brings layout and range up to date first, so the value set below falls within the range.
    updateScrollBars();
    const QRect rect = itemRect(index);
    QScrollBar* bar = verticalScrollBar();
    // Moves as little as needed: an item running below the view is lifted until its last row is
    // the bottom row, one starting above it is lowered to the top. QRect::bottom is top + height -
    // 1, hence the + 1.
    if (rect.bottom() >= viewport()->height())
        bar->setValue(bar->value() + rect.bottom() + 1 - viewport()->height());
    else if (rect.top() < 0)
        bar->setValue(bar->value() + rect.top());
}

QString MarkupList::linkAt(const QPoint& point)
{
    ensureLaidOut();
    int top = -verticalScrollBar()->value();
    // The margin and horizontal scroll turn a viewport x into a position along the item's lines,
    // where piece.x is measured.
    const int x = point.x() - leftMargin + horizontalScrollBar()->value();
    for (const Item& each : items) {
        const int height = static_cast<int>(each.lines.size()) * lineHeight;
        if (point.y() >= top && point.y() < top + height) {
            // The row within the item is the offset over 16, below its line count because the y
            // test above held.
            const Line& line = each.lines[static_cast<size_t>((point.y() - top) / lineHeight)];
            for (const Piece& piece : line.pieces)
                if (x >= piece.x && x < piece.x + piece.width)
                    return each.runs[static_cast<size_t>(piece.run)].link;
            // A point in a gap between pieces, or past a line's end, has no link.
            return QString();
        }
        top += height;
    }
    return QString();
}

void MarkupList::paintEvent(QPaintEvent* event)
{
    ensureLaidOut();
    QPainter painter(viewport());
    const QRect asked = event->rect();
    // Only the asked rectangle is filled, and the background lies beneath every picture and text.
    painter.fillRect(asked, listBackground);
    const int left = leftMargin - horizontalScrollBar()->value();
    int top = -verticalScrollBar()->value();
    for (const Item& each : items) {
        // Items past the asked rectangle's bottom end the walk; lines above it are skipped but
        // still advance top.
        if (top > asked.bottom())
            break;
        for (const Line& line : each.lines) {
            if (top + lineHeight > asked.top() && top <= asked.bottom()) {
                for (const Piece& piece : line.pieces) {
                    const MarkupRun& run = each.runs[static_cast<size_t>(piece.run)];
                    if (run.kind == RunKind::picture) {
                        // Not null: layOut placed this piece only because the picture was found,
                        // and setPicture makes every item be laid out again, which ensureLaidOut
                        // above does before drawing.
                        const QPixmap* picture = pictureFor(run);
                        const int height = std::min(lineHeight, picture->height());
                        painter.drawPixmap(QRect(left + piece.x, top + (lineHeight - height) / 2,
                                                 piece.width, height), *picture);
                        continue;
                    }
                    const RunLook& look = each.looks[static_cast<size_t>(piece.run)];
                    painter.setFont(look.font);
                    const QPoint textTopLeft(left + piece.x, top + look.textTop);
                    // The shadow goes first, one pixel right and down, so the text covers it.
                    if (run.shadow) {
                        painter.setPen(shadowColour);
                        painter.drawStaticText(textTopLeft + QPoint(1, 1), piece.shaped);
                    }
                    // Text in a link is always yellow, whatever FONT colour it has.
                    painter.setPen(run.link.isEmpty() ? run.color : linkColour);
                    painter.drawStaticText(textTopLeft, piece.shaped);
                }
            }
            top += lineHeight;
        }
    }
}

void MarkupList::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A new width lays a wrapped list out again and changes both ranges.
    updateScrollBars();
}

void MarkupList::mousePressEvent(QMouseEvent* event)
{
    // A press on a link starts its click; elsewhere the press is not the list's.
    event->setAccepted(event->button() == Qt::LeftButton
                       && !linkAt(event->position().toPoint()).isEmpty());
}

void MarkupList::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The target is taken where the button comes up.
    const QString target = linkAt(event->position().toPoint());
    if (!target.isEmpty())
        emit anchorClicked(target);
}

void MarkupList::mouseMoveEvent(QMouseEvent* event)
{
    const bool overLink = !linkAt(event->position().toPoint()).isEmpty();
    viewport()->setCursor(overLink ? Qt::PointingHandCursor : Qt::ArrowCursor);
}
