#include "game/shell/setupdialog.h"

#include "game/match/match.h"
#include "game/base/matchdata.h"
#include "game/base/debugoutput.h"
#include "game/base/fatal.h"
#include "game/match/matchloop.h"
#include "game/shell/mainwindow.h"
#include "game/shell/settingsfiles.h"
#include "game/shell/statemachine.h"
#include "game/base/strings.h"
#include "game/weapons/weapontable.h"
#include "platform/dialogs.h"
#include "platform/paths.h"

#include <QButtonGroup>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

SetupChoices setupChoices;
void (*localMatchRunner)() = runGame;

namespace {

const char messageCaption[] = "Skyburns";
const char standardWeaponFile[] = "default.wep";
// Only the first 47 words of the names file are ever used.
const int computerNameChoices = 47;

QString text(int id)
{
    return QString::fromLatin1(loadText(id));
}

// One whitespace-separated word, cut to what a player name can hold so a damaged file can
// never make a name longer than its field.
bool readWord(FILE* file, std::string* word)
{
    word->clear();
    int c = std::fgetc(file);
    while (c != EOF && std::isspace(c))
        c = std::fgetc(file);
    if (c == EOF)
        return false;
    while (c != EOF && !std::isspace(c)) {
        if (word->size() < size_t(playerNameLength))
            word->push_back(static_cast<char>(c));
        c = std::fgetc(file);
    }
    return true;
}


const char* const typeNames[] = {"Human", "Dumb CPU", "Average CPU", "Smart CPU", "Killer CPU"};

// The seats filled so far, then the one the set-up would fill next.
QString seatRowText(int seat)
{
    if (seat >= matchState.playerCount)
        return QStringLiteral("%1. (new player)").arg(seat + 1);
    const PlayerRecord& player = players[seat];
    const char* type = player.type >= playerHuman && player.type <= playerKiller
                           ? typeNames[player.type]
                           : "?";
    return QStringLiteral("%1. %2 (%3)")
        .arg(seat + 1)
        .arg(QString::fromLatin1(player.name), QString::fromLatin1(type));
}

class SetupDialog : public QDialog {
public:
    explicit SetupDialog(QWidget* owner);

    // Escape and the close box cancel, as "&CANCEL" does.
    void reject() override { cancel(); }

private:
    void chooseType(int type);
    void showDefaultName();
    void nextPlayer();
    void startGame();
    void cancel();
    void goToSeat(int seat);
    void loadWeapons();
    std::string enteredName() const;
    // A seat stored earlier that the player came back to change.
    bool changingStoredSeat() const { return matchState.currentPlayer < matchState.playerCount; }
    void keepChanges();

    int seatType = playerHuman;
    QButtonGroup* typeButtons;
    QLineEdit* nameField;
    QLineEdit* weaponFileField;
};

SetupDialog::SetupDialog(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("TestDialog"));
    setModal(true);

    auto* typeBox = new QGroupBox(QStringLiteral("Player Type"));
    auto* typeLayout = new QVBoxLayout(typeBox);
    typeButtons = new QButtonGroup(this);
    const char* typeTexts[] = {"&Human Player", "&Dumb CPU", "Average CPU", "S&mart CPU",
                               "&Killer CPU"};
    for (int type = 0; type < int(std::size(typeTexts)); ++type) {
        auto* button = new QRadioButton(QString::fromLatin1(typeTexts[type]));
        typeButtons->addButton(button, type);
        typeLayout->addWidget(button);
    }
    connect(typeButtons, &QButtonGroup::idClicked, this, [this](int type) { chooseType(type); });

    auto* nextButton = new QPushButton(QStringLiteral("&Next Player"));
    auto* startButton = new QPushButton(QStringLiteral("&Start Game"));
    auto* cancelButton = new QPushButton(QStringLiteral("&CANCEL"));
    auto* buttonLayout = new QVBoxLayout;
    for (QPushButton* button : {nextButton, startButton, cancelButton}) {
        // Return in the name field must not start a match or drop the set-up by accident.
        button->setAutoDefault(false);
        buttonLayout->addWidget(button);
    }
    buttonLayout->addStretch();
    connect(nextButton, &QPushButton::clicked, this, [this] { nextPlayer(); });
    connect(startButton, &QPushButton::clicked, this, [this] { startGame(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });

    nameField = new QLineEdit;
    auto* nameLabel = new QLabel(QStringLiteral("N&ame:"));
    nameLabel->setBuddy(nameField);
    auto* nameLayout = new QHBoxLayout;
    nameLayout->addWidget(nameLabel);
    nameLayout->addWidget(nameField, 1);

    auto* weaponBox = new QGroupBox(QStringLiteral("&Weapons"));
    weaponFileField = new QLineEdit;
    weaponFileField->setReadOnly(true);
    auto* loadButton = new QPushButton(QStringLiteral("&Load Weapons...."));
    loadButton->setAutoDefault(false);
    connect(loadButton, &QPushButton::clicked, this, [this] { loadWeapons(); });
    auto* weaponLayout = new QHBoxLayout(weaponBox);
    weaponLayout->addWidget(weaponFileField, 1);
    weaponLayout->addWidget(loadButton);

    // Every seat so far, to see the match taking shape and to go back to one and change it.
    auto* seatList = new QListWidget;
    seatList->setObjectName(QStringLiteral("seatList"));
    for (int seat = 0; seat <= matchState.playerCount && seat < maxPlayers; ++seat)
        seatList->addItem(seatRowText(seat));
    seatList->setCurrentRow(matchState.currentPlayer);
    seatList->setFixedWidth(seatList->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 18);
    auto* seatLabel = new QLabel(QStringLiteral("S&eats:"));
    seatLabel->setBuddy(seatList);
    auto* seatLayout = new QVBoxLayout;
    seatLayout->addWidget(seatLabel);
    seatLayout->addWidget(seatList, 1);
    // A click, or Return on the row the arrow keys reached.
    for (auto signal : {&QListWidget::itemClicked, &QListWidget::itemActivated})
        connect(seatList, signal, this,
                [this, seatList](QListWidgetItem* item) { goToSeat(seatList->row(item)); });

    auto* layout = new QGridLayout(this);
    layout->addLayout(seatLayout, 0, 0, 3, 1);
    layout->addWidget(typeBox, 0, 1);
    layout->addLayout(buttonLayout, 0, 2);
    layout->addLayout(nameLayout, 1, 1, 1, 2);
    layout->addWidget(weaponBox, 2, 1, 1, 2);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    if (setupChoices.lastType < playerHuman || setupChoices.lastType > playerKiller)
        setupChoices.lastType = playerHuman;
    setWindowTitle(text(textPlayer) + QString::number(matchState.currentPlayer + 1));
    if (changingStoredSeat()) {
        // The seat as it was stored, its weapons included.
        const PlayerRecord& player = players[matchState.currentPlayer];
        seatType = player.type >= playerHuman && player.type <= playerKiller ? player.type
                                                                             : playerHuman;
        typeButtons->button(seatType)->setChecked(true);
        weaponFileField->setText(
            QString::fromLatin1(setupChoices.seatWeaponNames[matchState.currentPlayer]));
        nameField->setText(QString::fromLatin1(player.name));
        return;
    }
    prepareSeat(matchState.currentPlayer);
    seatType = setupChoices.lastType;
    typeButtons->button(setupChoices.lastType)->setChecked(true);
    const std::string& weaponFile = setupChoices.seatWeaponFile;
    weaponFileField->setText(weaponFile.empty()
                                 ? QString::fromLatin1(standardWeaponFile)
                                 : QFileInfo(QFile::decodeName(weaponFile.c_str())).fileName());
    showDefaultName();
}

void SetupDialog::chooseType(int type)
{
    setupChoices.lastType = type;
    seatType = type;
    typeButtons->button(type)->setChecked(true);
    showDefaultName();
}

// A computer seat draws a fresh name every time, so clicking its type again rerolls it.
void SetupDialog::showDefaultName()
{
    nameField->setText(QString::fromLatin1(defaultSeatName(seatType, matchState.currentPlayer)));
}

// Player names are bytes the game's own fonts draw, one per character.
std::string SetupDialog::enteredName() const
{
    return nameField->text().toLatin1().toStdString();
}

void SetupDialog::keepChanges()
{
    fillSeat(matchState.currentPlayer, seatType, enteredName());
    setupChoices.seatWeaponNames[matchState.currentPlayer] =
        weaponFileField->text().toLatin1().toStdString();
}

void SetupDialog::nextPlayer()
{
    if (changingStoredSeat()) {
        done(setupNextSeat);
        keepChanges();
        ++matchState.currentPlayer;
        return;
    }
    // The tenth seat can only be the last one.
    if (matchState.playerCount >= maxPlayers - 1) {
        showMessageBox(loadText(textMaximumTenPlayers), messageCaption, this);
        return;
    }
    done(setupNextSeat);
    setupChoices.seatWeaponNames[matchState.currentPlayer] =
        weaponFileField->text().toLatin1().toStdString();
    storeSeat(seatType, enteredName());
    ++matchState.currentPlayer;
}

void SetupDialog::startGame()
{
    // A seat being changed is one of the stored ones; a new seat would be one more.
    const int seats = changingStoredSeat() ? matchState.playerCount : matchState.playerCount + 1;
    if (seats < 2) {
        showMessageBox(loadText(textAtLeastTwoPlayers), messageCaption, this);
        return;
    }
    done(setupStarted);
    if (changingStoredSeat())
        keepChanges();
    else
        storeSeat(seatType, enteredName());
    playLocalMatch();
}

// A stored seat keeps what the form shows; a new one is not stored until Next or Start.
void SetupDialog::goToSeat(int seat)
{
    if (seat < 0 || seat > matchState.playerCount || seat == matchState.currentPlayer)
        return;
    done(setupOtherSeat);
    if (changingStoredSeat())
        keepChanges();
    matchState.currentPlayer = seat;
}

void SetupDialog::cancel()
{
    done(setupCancelled);
    matchState.currentPlayer = 0;
    matchState.playerCount = 0;
}

void SetupDialog::loadWeapons()
{
    const QString title = text(textOpenWeaponFile);
    const QString filter = text(textWeaponFiles) + QStringLiteral(" (*.wep)");
    // Weapon files live where the lobby keeps them, the folder the game was started in.
    const QString path = QFileDialog::getOpenFileName(this, title, QDir::currentPath(), filter,
                                                      nullptr, QFileDialog::DontUseNativeDialog);
    if (path.isEmpty())
        return;
    std::string error;
    if (!loadWeaponFileFromDisk(matchState.currentPlayer, QFile::encodeName(path).toStdString(), &error)) {
        showMessageBox(error.c_str(), messageCaption, this);
        return;
    }
    weaponFileField->setText(QFileInfo(path).fileName());
}

} // namespace

void runSetupDialogs()
{
    if (matchState.currentPlayer < 0 || matchState.currentPlayer >= maxPlayers) {
        matchState.currentPlayer = 0;
        matchState.playerCount = 0;
    }
    int outcome = setupCancelled;
    do {
        // Held by a guarded pointer: the match run from inside the dialog ends by closing
        // the main window, the dialog's owner.
        QPointer<QDialog> dialog = createSetupDialog();
        outcome = dialog->exec();
        delete dialog;
    } while (outcome == setupNextSeat || outcome == setupOtherSeat);
}

QDialog* createSetupDialog()
{
    return new SetupDialog(mainWindowWidget());
}

void prepareSeat(int seat)
{
    if (seat < 0 || seat >= maxPlayers)
        return;
    if (setupChoices.seatWeaponFile.empty()) {
        loadWeaponFile(seat);
        return;
    }
    // Start-up has read this file once already; it can only fail if it went away since.
    std::string error;
    if (!loadWeaponFileFromDisk(seat, setupChoices.seatWeaponFile, &error))
        fatalError(error.c_str(), "Could Not Open", fatalStatus);
}

void fillSeat(int seat, int type, const std::string& name)
{
    if (seat < 0 || seat >= maxPlayers)
        return;
    PlayerRecord& player = players[seat];
    player.type = type;
    player.totalScore = 0;
    player.money = matchSettings.startingMoney;
    player.inGame = 1;
    std::snprintf(player.name, playerNameLength + 1, "%s", name.c_str());
}

void storeSeat(int type, const std::string& name)
{
    if (matchState.currentPlayer < 0 || matchState.currentPlayer >= maxPlayers || matchState.playerCount >= maxPlayers)
        return;
    fillSeat(matchState.currentPlayer, type, name);
    ++matchState.playerCount;
}

std::string computerPlayerName()
{
    const std::string path = dataFilePath("Names.CFG");
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file)
        fatalFileError("Could Not Open Names.Cfg", messageCaption, unopenedFileFault(path));
    const int choice = gameRandom(computerNameChoices);
    std::vector<std::string> words;
    for (std::string word; static_cast<int>(words.size()) < computerNameChoices && readWord(file, &word);)
        words.push_back(word);
    std::fclose(file);
    if (words.empty())
        return "";
    // The generator gives small seeds the same draw several times running, so a drawn name a
    // seat of this match already has gives way to the next free one: players must tell the
    // seats apart. With too few words for every seat, the drawn one stands.
    const size_t drawn = std::min(static_cast<size_t>(choice), words.size() - 1);
    for (size_t step = 0; step < words.size(); ++step) {
        const std::string& name = words[(drawn + step) % words.size()];
        bool taken = false;
        for (int seat = 0; seat < matchState.playerCount && seat < maxPlayers; ++seat)
            taken = taken || name == players[seat].name;
        if (!taken)
            return name;
    }
    return words[drawn];
}

std::string defaultSeatName(int type, int seat)
{
    if (type == playerHuman)
        return loadText(textPlayerUpperCase) + std::to_string(seat + 1);
    return computerPlayerName();
}

void playLocalMatch()
{
    writeSettingsFiles();
    matchState.currentPlayer = -1;
    hideMainWindowForMatch();
    debugOutput("Normal playAGame\n");
    // The seats as they were filled, for each match played again with the same players.
    const std::vector<PlayerRecord> seats(players, players + matchState.playerCount);
    localMatchRunner();
    while (matchEnding.playAgainChosen) {
        std::copy(seats.begin(), seats.end(), players);
        matchState.playerCount = static_cast<int32_t>(seats.size());
        matchState.currentPlayer = -1;
        localMatchRunner();
    }
    showMainWindowAfterMatch();
    matchState.currentPlayer = 0;
    matchState.playerCount = 0;
}
