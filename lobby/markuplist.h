// A list whose items are written in a small markup: FONT (face, size, color), SHAD (a black
// shadow one pixel right and down), BR, IMG (src) and A (href). Items are laid out on one
// line each or wrapped to the width; a click on a link reports its target. Markup it does not
// know is skipped, text is shown as text, and a picture shows only when the list was given
// one of that name: nothing in an item reaches the file system.
#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <QHash>
#include <QPixmap>
#include <QStaticText>
#include <QString>
#include <vector>

enum class RunKind { text, lineBreak, picture };

// A stretch of an item in one format: text, a line break, or a picture by name.
struct MarkupRun {
    RunKind kind = RunKind::text;
    QString text;          // the text, or the picture's file name without its folder
    QColor color;
    int pixelSize = 0;
    bool shadow = false;
    QString link;          // the target of the A it lies in; empty outside links
};

std::vector<MarkupRun> parseMarkup(const QString& markup);

class MarkupList : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class ItemLayout { singleLine, wrapped };

    explicit MarkupList(ItemLayout itemLayout, QWidget* parent = nullptr);

    // Past the limit the oldest items are dropped.
    void setItemLimit(int limit);
    void addItem(const QString& markup);
    void setItem(int index, const QString& markup);
    void removeItem(int index);
    void clear();
    int count() const { return static_cast<int>(items.size()); }
    const QString& item(int index) const { return items[static_cast<size_t>(index)].markup; }
    // Scrolls the list so the item is seen.
    void selectItem(int index);
    // The only pictures IMG may show, by file name.
    void setPicture(const QString& name, const QPixmap& picture);

    // The item's top and height in the viewport, and the link under a viewport point.
    QRect itemRect(int index);
    QString linkAt(const QPoint& point);

signals:
    void anchorClicked(const QString& target);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    struct Piece {
        int x = 0;
        int width = 0;
        int run = 0;         // index into the item's runs
        QString text;        // for text pieces: the part of the run on this line
        QStaticText shaped;  // the same, shaped once rather than at every drawing
    };
    // How a run's text is drawn: its font, and where its glyphs start below a line's top.
    struct RunLook {
        QFont font;
        int textTop = 0;
    };
    struct Line {
        std::vector<Piece> pieces;
    };
    struct Item {
        QString markup;
        std::vector<MarkupRun> runs;
        std::vector<RunLook> looks;  // one per run, made with the layout
        std::vector<Line> lines;
        int width = 0;       // of the longest line
        int layoutWidth = -1;
    };

    void layOut(Item& item, int width);
    void ensureLaidOut();
    void updateScrollBars();
    // Draws the view again when the item at index or what follows it is in sight.
    void updateFrom(int index);
    // Draws the view again from a viewport height down.
    void updateBelow(int top);
    int lineWidth() const;
    QFont runFont(const MarkupRun& run) const;
    const QPixmap* pictureFor(const MarkupRun& run) const;

    ItemLayout itemLayout;
    int itemLimit = 0;
    std::vector<Item> items;
    QHash<QString, QPixmap> pictures;
    QFont baseFont;
};
