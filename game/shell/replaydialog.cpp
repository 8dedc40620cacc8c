// The main window's list of match records. The game it starts for a replay gets a path this
// program built from its own listing of the records folder, never one a record or another
// player could have chosen.
#include "game/shell/replaydialog.h"

#include "game/base/matchdata.h"
#include "game/match/match.h"
#include "platform/dialogs.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

enum : int {
    errorTextLimit = 4096,     // what is kept of the replay's standard error
    listWidth = 560,
    listHeight = 320,
};

// Goes null once the dialog deletes itself on close, because of WA_DeleteOnClose, so the next
// openReplayDialog builds a fresh one with a fresh listing.
QPointer<QDialog> replayDialog;

// Names are bytes from other players' machines: shown as Latin-1, control characters as "?".
QString shownName(const std::string& name)
{
    // Latin-1 turns each byte into exactly one character, so no byte sequence is rejected or
    // merged. The loop then replaces codes 0 to 31 and 127.
    QString text = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
    for (QChar& c : text) {
        if (c.unicode() < 32 || c.unicode() == 127)
            c = QLatin1Char('?');
    }
    return text;
}

// "2026-12-13_181259_..." -> "2026-12-13 18:12:59"
QString dateOf(const QString& fileName)
{
    // Reads fixed offsets: date, then hour, minute and second pairs. QString::left and mid clamp
    // to the string's length, so a shorter name gives a shorter or partly empty date instead of
    // failing.
    return fileName.left(10) + QLatin1Char(' ') + fileName.mid(11, 2) + QLatin1Char(':')
           + fileName.mid(13, 2) + QLatin1Char(':') + fileName.mid(15, 2);
}

ReplayListEntry entryFor(const std::string& fileName)
{
    ReplayListEntry entry;
    entry.fileName = QString::fromStdString(fileName);
    entry.date = dateOf(entry.fileName);
    const RecordSummary summary = summariseRecord(recordsFolderPath() + "/" + fileName);
    QStringList players;
    for (const std::string& player : summary.players)
        players << shownName(player);
    entry.players = players.join(QStringLiteral(", "));
    entry.rounds = QString::number(summary.rounds);
    // For example, rounds 3 with roundsPlayed 2 gives "2 of 3". A roundsPlayed of 0, or one equal
    // to rounds, leaves just "3".
    if (summary.roundsPlayed > 0 && summary.roundsPlayed < summary.rounds)
        entry.rounds = QString::number(summary.roundsPlayed) + QStringLiteral(" of ") + entry.rounds;
    // fillList greys out any entry that is not watchable, so only readable, finished records can
    // be started.
    entry.watchable = summary.readable && summary.finished;
    // The checks run in order, so unreadable outranks cut short, which outranks a winner. A
    // finished record with no winner and no round played leaves the winner column empty.
    if (!summary.readable)
        entry.winner = QStringLiteral("(no match record)");
    else if (!summary.finished)
        entry.winner = QStringLiteral("(cut short)");
    else if (summary.winner >= 0)
        entry.winner = shownName(summary.players[static_cast<size_t>(summary.winner)]);
    else if (summary.roundsPlayed > 0)
        entry.winner = QStringLiteral("a tie");
    return entry;
}

QString replayProgram()
{
    const char* chosen = std::getenv("SKYBURNS_REPLAY_GAME");
    // An environment variable that is set but empty counts as unset. Otherwise this program's own
    // executable is run.
    return chosen && *chosen ? QString::fromLocal8Bit(chosen) : QCoreApplication::applicationFilePath();
}

// The replay's output is its own; only the end of what it says on standard error is kept, for
// the box that tells why it stopped.
void startReplay(QWidget* owner, const QStringList& arguments)
{
    // Parented to owner, not to the dialog, so the process outlives the dialog that closes right
    // after starting it. Standard output is discarded.
    auto* game = new QProcess(owner);
    game->setStandardOutputFile(QProcess::nullDevice());
    // Shared so that the stderr handler and the finished handler both reach the same buffer. It
    // lives as long as either connection does.
    auto errors = std::make_shared<QByteArray>();
    QObject::connect(game, &QProcess::readyReadStandardError, game, [game, errors] {
        errors->append(game->readAllStandardError());
        // For example, 4000 bytes held plus 200 arriving makes 4200. The first 104 are dropped, so
        // the newest 4096 remain.
        if (errors->size() > errorTextLimit)
            errors->remove(0, errors->size() - errorTextLimit);
    });
    QObject::connect(game, &QProcess::finished, game, [game, errors, owner](int code, QProcess::ExitStatus status) {
        // Trimming removes the trailing newline, so the last element is the final line of text.
        // Empty output gives a single empty element, and the message then ends with a plain ".".
        const QList<QByteArray> lines = errors->trimmed().split('\n');
        const QString last = QString::fromLocal8Bit(lines.isEmpty() ? QByteArray() : lines.last());
        game->deleteLater();
        // Only a normal exit with code 0 stays silent; a crash or any nonzero code shows the box.
        if (status == QProcess::NormalExit && code == 0)
            return;
        const QString text = QStringLiteral("The replay stopped") + (last.isEmpty() ? QStringLiteral(".") : QStringLiteral(":\n") + last);
        showMessageBox(text.toLocal8Bit().constData(), "Watch a Replay", owner);
    });
    QObject::connect(game, &QProcess::errorOccurred, game, [game, owner](QProcess::ProcessError error) {
        // When the process fails to start, finished is never emitted, so this handler must delete
        // the process itself. Other errors are left to the finished handler.
        if (error == QProcess::FailedToStart) {
            showMessageBox("The game could not be started for the replay.", "Watch a Replay", owner);
            game->deleteLater();
        }
    });
    game->start(replayProgram(), arguments);
}

void fillList(QTreeWidget* list)
{
    list->clear();
    for (const ReplayListEntry& entry : replayListEntries()) {
        auto* item = new QTreeWidgetItem(list, {entry.date, entry.players, entry.rounds, entry.winner});
        // The file name rides in column 0's user data. watchChosen reads it back and gives it to
        // replayArguments.
        item->setData(0, Qt::UserRole, entry.fileName);
        if (!entry.watchable)
            item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
    }
}

// How many records the folder keeps; the settings file takes the number when the main window
// closes, and the next match's record prunes to it.
QLayout* keptRecordsRow()
{
    auto* kept = new QSpinBox;
    kept->setObjectName(QStringLiteral("keptRecords"));
    // At 0 the spin box shows the special text instead of the number.
    kept->setRange(0, mostKeptRecords);
    kept->setSpecialValueText(QStringLiteral("none: record nothing"));
    kept->setValue(matchSettings.keptRecords);
    // Every change is written straight into matchSettings, so there is nothing to confirm or
    // cancel.
    QObject::connect(kept, &QSpinBox::valueChanged,
                     [](int value) { matchSettings.keptRecords = value; });
    auto* label = new QLabel(QStringLiteral("&Keep the newest records:"));
    label->setBuddy(kept);
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(kept);
    row->addStretch();
    return row;
}

} // namespace

// Each file in the folder listing is summarised once, and the order of the list is the listing's
// order.
std::vector<ReplayListEntry> replayListEntries()
{
    std::vector<ReplayListEntry> entries;
    for (const std::string& fileName : listRecordFiles(recordsFolderPath()))
        entries.push_back(entryFor(fileName));
    return entries;
}

QStringList replayArguments(const QString& fileName)
{
    // The folder is listed again at call time. A name that is not exactly one of its entries, such
    // as one with path parts or a record deleted since, yields no arguments.
    const std::vector<std::string> listed = listRecordFiles(recordsFolderPath());
    if (std::find(listed.begin(), listed.end(), fileName.toStdString()) == listed.end())
        return {};
    return {QStringLiteral("--replay"), QString::fromStdString(recordsFolderPath()) + QLatin1Char('/') + fileName};
}

QDialog* openReplayDialog(QWidget* owner)
{
    // Asking again only brings the open dialog forward; its list is not refreshed.
    if (replayDialog) {
        replayDialog->raise();
        replayDialog->activateWindow();
        return replayDialog;
    }
    auto* dialog = new QDialog(owner);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Watch a Replay"));
    replayDialog = dialog;

    auto* list = new QTreeWidget;
    list->setObjectName(QStringLiteral("records"));
    list->setHeaderLabels({QStringLiteral("Date"), QStringLiteral("Players"), QStringLiteral("Rounds"),
                           QStringLiteral("Winner")});
    list->setRootIsDecorated(false);
    list->setMinimumSize(listWidth, listHeight);
    fillList(list);
    list->header()->resizeSections(QHeaderView::ResizeToContents);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    QPushButton* watch = buttons->addButton(QStringLiteral("&Watch"), QDialogButtonBox::AcceptRole);
    watch->setObjectName(QStringLiteral("watch"));
    watch->setEnabled(false);
    // Watch is enabled only while the current row exists and is enabled. Clearing the list makes
    // the current item null, which disables Watch again.
    QObject::connect(list, &QTreeWidget::currentItemChanged, watch, [watch](QTreeWidgetItem* item) {
        watch->setEnabled(item && (item->flags() & Qt::ItemIsEnabled));
    });
    // Shared by the Watch button and by double-click or Return on a row. It checks the row again
    // so neither path can start a record that cannot be watched.
    const auto watchChosen = [dialog, list, owner] {
        const QTreeWidgetItem* item = list->currentItem();
        if (!item || !(item->flags() & Qt::ItemIsEnabled))
            return;
        const QStringList arguments = replayArguments(item->data(0, Qt::UserRole).toString());
        // The record went away while the list was open.
        if (arguments.isEmpty()) {
            // Refilling removes the record that is gone. Watch ends up disabled until another row
            // is chosen.
            fillList(list);
            return;
        }
        startReplay(owner, arguments);
        // Closing deletes the dialog; the replay keeps running because its process belongs to
        // owner.
        dialog->close();
    };
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, watchChosen);
    QObject::connect(list, &QTreeWidget::itemActivated, dialog, watchChosen);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);

    auto* layout = new QVBoxLayout(dialog);
    // The label is chosen after fillList, so an empty folder shows the "no match" text.
    layout->addWidget(new QLabel(list->topLevelItemCount() == 0
                                     ? QStringLiteral("No match has been recorded yet.")
                                     : QStringLiteral("Every match is recorded; choose one to watch.")));
    layout->addWidget(list);
    layout->addWidget(new QLabel(QStringLiteral(
        "While it plays: Space pauses, 1 2 4 8 and F choose the speed,\n"
        "N and R skip to the next turn and round, Escape leaves.")));
    layout->addLayout(keptRecordsRow());
    layout->addWidget(buttons);
    // Shown without exec, so the main window stays usable while the list is open.
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    return dialog;
}
