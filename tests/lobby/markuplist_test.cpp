// The markup lists: what the markup says, how items are laid out, and that hostile markup
// shows as text or nothing.
#include "lobbytest.h"

#include "lobby/markuplist.h"

#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>


TEST(MarkupParse, FontsShadowsLinksAndPictures)
{
    const auto runs = parseMarkup(
        "a<FONT face=\"FixedSys\" size=\"8\" color=\"#00FF00\"><SHAD>b</FONT></SHAD>c<BR>"
        "<A href=\"h:1\">d</A><img SRC='C:\\dir\\ingame.bmp'>&lt;e&amp;&gt;&bogus;");
    // The seven runs are "a", the green shadowed "b", "c", the break, the link text "d", the
    // picture, and the text of the entities that follow it.
    ASSERT_EQ(runs.size(), 7u);
    EXPECT_EQ(runs[0].text, "a");
    EXPECT_FALSE(runs[0].shadow);
    EXPECT_EQ(runs[1].color, QColor(0, 255, 0));
    EXPECT_TRUE(runs[1].shadow);
    EXPECT_EQ(runs[2].text, "c");
    EXPECT_EQ(runs[2].color, QColor(Qt::white)) << "closing FONT before SHAD still restores";
    EXPECT_EQ(runs[3].kind, RunKind::lineBreak);
    EXPECT_EQ(runs[4].link, "h:1");
    EXPECT_EQ(runs[5].kind, RunKind::picture);
    // The picture run keeps only the file name from the end of the backslash path.
    EXPECT_EQ(runs[5].text, "ingame.bmp");
    // Known entities are decoded and the unknown "&bogus;" stays literal. Both end up in one run
    // because nothing separates them.
    EXPECT_EQ(runs[6].text, "<e&>&bogus;");
    EXPECT_TRUE(runs[6].link.isEmpty());
}

TEST(MarkupParse, HostileMarkupIsTextOrNothing)
{
    // Each pair is a piece of markup and the text it must show. Unknown tags and stray closing
    // tags vanish, while a lone or unclosed "<" stays as text. Bad attribute values are dropped.
    // Control characters are removed and a tab becomes a blank. A numeric reference and an entity
    // without ";" stay literal.
    const std::pair<QString, QString> cases[] = {
        {"<SCRIPT>alert(1)</SCRIPT>", "alert(1)"},
        {"a<b", "a<b"},
        {"<A href=\"never closed>x", "<A href=\"never closed>x"},
        {"<FONT color=\"javascript:x\" size=\"99999999999\">y</FONT>", "y"},
        {"</FONT></FONT></SHAD></A>z", "z"},
        {"<>< >x", "x"},
        {QString("t\x01\x1f\tu"), "t u"},
        {"&#65;&amp", "&#65;&amp"},
        {"<A href='>'>q</A>", "q"},
    };
    for (const auto& [markup, text] : cases)
        EXPECT_EQ(shownText(markup), text) << markup.toStdString();

    QString deep;
    // Twenty thousand unclosed openings nested inside one another. Parsing must still finish with
    // "end" as the last run, at a size no larger than 16 pixels.
    for (int i = 0; i < 20000; ++i)
        deep += "<FONT size=\"12\" color=\"#123456\"><SHAD><A href=\"x\">";
    deep += "end";
    const auto runs = parseMarkup(deep);
    ASSERT_FALSE(runs.empty());
    EXPECT_EQ(runs.back().text, "end");
    EXPECT_LE(runs.back().pixelSize, 16) << "stays within one line";
}

TEST(MarkupListWidget, WrappedItemsBreakAtWordsAndBreaks)
{
    MarkupList list(MarkupList::ItemLayout::wrapped);
    list.resize(200, 300);
    list.show();
    list.addItem("one");
    list.addItem("<br>Game<br>");
    list.addItem(QString("word ").repeated(40));
    list.addItem(QString(1000, 'w'));
    list.addItem(QString("<BR>").repeated(5000));
    // In the wrapped layout one line is 16 pixels high.
    EXPECT_EQ(list.itemRect(0).height(), 16);
    // The leading break opens the second line, "Game" fills it, and the trailing break adds none,
    // giving 2 × 16 = 32.
    EXPECT_EQ(list.itemRect(1).height(), 32) << "a break at the end opens no line";
    EXPECT_GT(list.itemRect(2).height(), 16 * 5);
    EXPECT_GT(list.itemRect(3).height(), 16 * 5) << "a word longer than a line is broken";
    // Five thousand breaks still give at most 100 lines.
    EXPECT_LE(list.itemRect(4).height(), 16 * 100) << "lines of one item are bounded";
    // Items are stacked with no gap: each one starts on the row after the previous one ends.
    EXPECT_EQ(list.itemRect(1).top(), list.itemRect(0).bottom() + 1);

    // Selecting the last item must scroll it far enough that its rectangle overlaps the viewport.
    list.selectItem(list.count() - 1);
    EXPECT_GE(list.itemRect(list.count() - 1).bottom(), 0);
    EXPECT_LE(list.itemRect(list.count() - 1).top(), list.viewport()->height());
}

TEST(MarkupListWidget, ClicksReportTheLinkAndTheLimitDropsTheOldest)
{
    MarkupList list(MarkupList::ItemLayout::singleLine);
    list.resize(400, 200);
    list.show();
    // With a limit of 3, adding five items drops items 0 and 1, so the list holds items 2, 3 and
    // 4.
    list.setItemLimit(3);
    for (int i = 0; i < 5; ++i)
        list.addItem("item " + QString::number(i) + " <A href=\"host:" + QString::number(i)
                     + "\">Connect</A>");
    ASSERT_EQ(list.count(), 3);
    EXPECT_TRUE(list.item(0).startsWith("item 2"));

    QSignalSpy clicked(&list, &MarkupList::anchorClicked);
    // After the trim, row 1 holds "item 3", so its link target is "host:3".
    const QPoint onLink = linkPoint(list, 1, "host:3");
    ASSERT_NE(onLink, QPoint(-1, -1));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, onLink);
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked[0][0].toString(), "host:3");
    // x = 3 lands on the leading word "item", which has no link.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(3, list.itemRect(1).center().y()));
    EXPECT_EQ(clicked.size(), 1) << "plain text is no link";
}

TEST(MarkupListWidget, PaintsOnDarkBlueAndShowsOnlyGivenPictures)
{
    MarkupList list(MarkupList::ItemLayout::singleLine);
    list.resize(300, 100);
    QPixmap red(16, 16);
    red.fill(Qt::red);
    list.setPicture("ingame.bmp", red);
    list.addItem("<IMG src=\"file://x\\ingame.bmp\"> a");
    list.addItem("<IMG src=\"/etc/passwd\"><IMG src=\"file:///dev/zero\">b");
    const QImage shot = list.grab().toImage();
    // Item rectangles are in viewport coordinates. Adding the viewport offset gives coordinates in
    // the widget image that grab returns.
    const int y1 = list.itemRect(0).center().y() + list.viewport()->y();
    const int y2 = list.itemRect(1).center().y() + list.viewport()->y();
    const int x = list.viewport()->x() + 6;
    EXPECT_EQ(shot.pixelColor(x, y1), QColor(Qt::red));
    // Unregistered picture sources draw nothing, so far along the second row the pixel keeps the
    // background colour (0, 49, 98).
    EXPECT_EQ(shot.pixelColor(list.viewport()->x() + 250, y2), QColor(0, 49, 98));
    EXPECT_EQ(list.linkAt(QPoint(6, list.itemRect(1).center().y())), QString());
}

// Growing, trimming and scrolling draw only what changed; what the screen then holds must be
// what a fresh drawing of the list shows.
TEST(MarkupListWidget, WhatTheScreenShowsAfterChangesIsTheListDrawnAfresh)
{
    MarkupList list(MarkupList::ItemLayout::singleLine);
    list.resize(240, 120);
    list.setItemLimit(12);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    // settle lets queued paint events run before anything is grabbed.
    const auto settle = [&] {
        QCoreApplication::processEvents();
        QTest::qWait(5);
    };
    const auto sameAsFresh = [&](const char* after) {
        settle();
        // grabWindow reads what the window system shows, and grab draws the widget afresh. Only
        // the viewport area is compared, with both images converted to RGB32 so that differing
        // image formats cannot cause a mismatch.
        const QImage onScreen = list.screen()->grabWindow(list.winId()).toImage();
        const QImage fresh = list.grab().toImage();
        const QRect view = list.viewport()->geometry();
        EXPECT_TRUE(onScreen.copy(view).convertToFormat(QImage::Format_RGB32)
                    == fresh.copy(view).convertToFormat(QImage::Format_RGB32))
            << "the screen differs from the list after " << after;
    };
    for (int i = 0; i < 30; ++i) {
        list.addItem("<FONT color=\"#FFFF00\">line " + QString::number(i) + "</FONT>");
        list.selectItem(list.count() - 1);
        // Settling on every seventh item lets some additions be painted one at a time while others
        // pile up, so both partial-repaint paths run.
        if (i % 7 == 0)
            settle();
    }
    sameAsFresh("growing past the limit");
    list.removeItem(list.count() - 2);
    sameAsFresh("a removal");
    list.setItem(list.count() - 3, "changed");
    sameAsFresh("a change");
    list.verticalScrollBar()->setValue(list.verticalScrollBar()->value() - 20);
    sameAsFresh("a scroll");
}
