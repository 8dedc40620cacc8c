// What the files of the match folder share: the control panel and the turn's input state, the
// list box with the weapon and defense lists, the results screen, the message files, quotes and
// death lines, and the on-screen chat lines.
#pragma once

#include <cstdint>
#include <string>

#include "game/base/matchdata.h"
#include "game/base/objectlist.h"
#include "game/base/strings.h"
#include "game/gfx/text.h"
#include "game/match/match.h"
#include "game/weapons/weapons.h"

struct Shape;

// ---- The control panel (owned by the panel files) ----

enum : int32_t {
    listBoxX = 94,          // the list box inside the strip
    listBoxY = 47,
    listBoxWidth = 207,
    listBoxHeight = 115,
    panelScrollerX = 94,    // the status scroller inside the strip
    panelScrollerY = 17,
    panelScrollerWidth = 207,
    panelScrollerHeight = 10,
    panelBackground = 70,   // the colour of the list box, scroller and money field
    viewCentreX = 320,      // where the lists and dials park the mouse
    viewCentreY = 240,
};

// The strip "spanel.shp" (the list box and money field are drawn into it) and the information
// panel "infopan.shp": loaded at round set-up, freed at clean-up; null in between.
extern Shape* panelStrip;
extern Shape* infoPanel;

// Where the turns of a round stand between the turn entry's steps.
struct TurnEntry {
    // Set when a turn goes straight to resolution without a shot of its own (after a death).
    int32_t autoResolve = 0;
    // 1 from round set-up until the defense round has run.
    int32_t firstTurnOfRound = 0;
    // The turns of the round so far, the one being played included; 0 at round set-up.
    int32_t roundTurns = 0;
};
extern TurnEntry turnEntry;

// Sudden death: from this turn of a round every ship loses health at every turn, more each
// turn; a round still undecided after its last turn ends with the survivors as they stand.
inline constexpr int32_t suddenDeathTurn = 90;
inline constexpr int32_t lastRoundTurn = 120;
// Counts a turn that passes to a player, warns of sudden death and, once it has begun, adds the
// turn's loss of health to every ship's pending damage.
void beginRoundTurn();
// True once the round's last turn has been played (its shot and the deaths of its damage).
bool roundOutOfTurns();

enum ListMode : int32_t {
    listDefenses = 0,
    listWeapons = 1,
    listPower = 2,
    listAngle = 3,
};

// How a panel button is hit.
enum ButtonHit : int32_t {
    hitRectangle = 0,
    hitCircle = 1,
    hitHandle = 2,   // the angle handle on the current ship
    hitOutside = 3,  // anywhere the strip is not
};

// One hot spot of the panel, a node of panelButtons. Positions are relative to the strip.
struct PanelButton {
    PanelButton* next;
    PanelButton* prev;
    Shape* hotPicture;      // shown while the mouse is over it; null for none (not owned)
    Shape* pressedPicture;  // shown while the button is held; null for none (not owned)
    int32_t hotX, hotY;
    int32_t pressedX, pressedY;
    char label[32];         // shown next to the mouse
    char command[8];        // issued on a click
    int32_t x, y, width, height;
    int32_t resultCode;     // the panelState a click selects
    int32_t hitKind;        // ButtonHit
};

extern constinit ObjectList<PanelButton> panelButtons;
// The list-box button: its command and label follow the list in use.
extern PanelButton* listBoxButton;
void setListBoxButton(const char* command, int textId);

// The panel's status line, 207 x 10 at (94, 17) of the strip, background colour 70: the
// game's message scroller.
extern Scroller& panelScroller;
// Copies text (cut to fit) and starts the scroller over with it.
void setPanelStatus(const char* text);
// Moves the status line one pixel and draws it into the strip (and the view while shown).
void stepPanelScroller();

// One frame of the panel around a frame tick: turn pointer and angle marker, the countdown
// and, when takeCommand is 1, one queued command; statusText may be null.
void panelFrame(int takeCommand, const char* statusText);
// Slide the strip into or out of the view (nothing when it already is / is not shown).
void showPanel();
void hidePanel();
// Draws the whole strip at the panel position when it is shown.
void drawPanelStrip();
// A 71 x 12 box at (16, 16) of the strip in colour 70 with "$" and the current player's money.
void paintMoneyField();
// Every ship's label (name, health, defense strength). Leaves the ships cursor on the current
// player's ship.
void redrawShipLabels();
// The label last made for the ship of that seat ("" for none).
const char* shipLabel(int32_t owner);

// A picture the panel build loads once per run (not owned by callers).
extern Shape* angleHubPicture;     // "ANGHIDE.SHP", the angle dial's hub

// ---- replaysteer.cpp: a replay's viewer pauses and resumes (space), chooses 1x, 2x, 4x, 8x
// or as fast as the machine goes ("1" "2" "4" "8" "F"), skips to the next turn ("N") or round
// ("R"), or leaves at once (Escape). Only how many frames run per shown frame changes, and
// which are drawn; every frame of the match runs.

// A key pressed while a replay plays; false for a key that steers nothing.
bool steerReplay(int32_t key);
// Whether the viewer holds the replay at its frame.
bool replayHeld();
// Whether the frame that is ending is drawn.
bool replayFrameShown();
// Whether frames of the replay go undrawn now (a skip, or the fastest speed), so that waits
// which only show something need not be shown or waited for.
bool replayHidesFrames();
// No frame is shown: a replay that skips or runs at its fastest, or a match being caught up.
bool framesHidden();
// At the end of each frame: its share of real time at the chosen speed.
void paceReplayFrame();
// The match loop's word that a turn or a round begins, which ends a skip to it.
void replayTurnBegins();
void replayRoundBegins();
// The final standings wait for the viewer's click, not for frames: a skip ends there and the
// speed goes back to 1x.
void replayReachesItsEnd();
// The replay's state and the steering keys, at the view's top or above the panel at its bottom.
void drawReplayBar(bool atBottom);
void resetReplaySteering();

// ---- The view, the frame tick, the panel states, turns and rounds ----

// A current ship this far down the playfield has the panel and the texts at the view's top.
constexpr float lowShipY = 768.0f;

// Explore: the view's target follows the mouse over the whole playfield, one scroll step.
void viewFollowsMouse();
// The angle and power as every text shows them: degrees counterclockwise from the right (the
// ship's own angle turns clockwise, y pointing down), and per cent of the full 359.
int32_t shownAngle(int32_t angle);
int32_t shownPower(int32_t power);
// The least power that shows percent (0..100).
int32_t powerShowing(int32_t percent);
// The point distance pixels from the ship's centre in direction angle (degrees, 0..359).
void pointFromShip(const ShipNode* ship, int32_t angle, int32_t distance, int32_t* x, int32_t* y);
// Scrolls the view to the ship's muzzle, a frame tick per step, with the planet check.
void scrollToShip(const ShipNode* ship);

// What the frame tick draws over the view for the panel: the hot or pressed picture of a
// button and the mouse pointer with its label (while the idle panel runs), and the turn
// pointer and the angle marker (asked for by each panel frame, forgotten once drawn).
struct PanelOverlay {
    const PanelButton* hotButton;  // null: none
    int32_t pressed;               // 0/1: draw the pressed picture instead of the hot one
    int32_t cursorShown;           // 0/1: the pointer at the mouse with the hot button's label
    int32_t labelSway;             // index into cosTable for the label's swing
    int32_t markerAngle;           // the angle the marker shows
    int32_t markerShown;           // 0/1: the angle marker this frame
    int32_t turnPointer;           // 0/1: the arrows beside the current ship this frame
};
// Once per run, from prepareMatchForRun.
void buildControlPanel();
// Strip position for the current view (the panel follows the view while it slides).
void placePanel();
// The button the mouse at view position (x, y) is over, or null.
PanelButton* buttonAt(int32_t x, int32_t y);
// Where a button is aimed at, in view coordinates (its centre; the handle's centre).
void buttonCentre(const PanelButton* button, int32_t* x, int32_t* y);
// Where the hot button's name goes beside the pointer (playfield pixels, before its sway):
// off the strip on the field's side for the strip's own buttons.
void hoverLabelPlace(const PanelButton* hot, int32_t* x, int32_t* y);
// Lines of text over the field beside the shown strip, on the field's side, for one frame.
void drawLinesOffStrip(const char* const* lines, int32_t count);
// Draws the strip and what the panel overlay asks for into overlayLayer.
void drawPanelOverlay();
// The panel's mouse pointer at the mouse, into overlayLayer for one frame.
void drawMousePointer();
void resetPanel();

// A text shown beside a ship by every drawn frame until cleared (null: none).
void setShipText(const ShipNode* ship, const char* text);
void drawShipText();
// Draws every ship's label (cached by redrawShipLabels) into overlayLayer, each placed whole
// inside the playfield and clear of the labels placed before it.
void drawShipLabels();
// Where drawShipLabels put a ship's label last (playfield pixels, the shadow included).
struct LabelBox {
    int32_t left, top, width, height;
    bool shown;
};
void placeShipLabels();
const LabelBox* shipLabelBox(int32_t owner);
void resetShipLabels();

void resetFrameTick();
// Runs frame ticks with the status text until a character is typed; returns it (0 when the
// match ended while waiting). Input processing is off meanwhile.
int32_t waitForCharacter(const char* statusText);
// What input the match is waiting for from a person right now, for the input script.
enum InputWait : int32_t {
    waitNothing = 0,
    waitIdle,
    waitWeapons,
    waitDefenses,
    waitAngle,
    waitPower,
    waitExplore,
    waitQuestion,
    waitEnd,        // the end of the match: play again or leave
};
InputWait currentInputWait();
// Feeds the input script's lines that are due this frame into the input queue.
void feedInputScript();
void resetInputScript();
// Whether an input script plays the humans' seats, and whether it waits for the end of the
// match ("wait end" or "if end"), so that it answers the choice there.
bool inputScriptLoaded();
bool inputScriptAnswersEnd();
// The same for the random person of startRandomInput.
bool randomInputRunning();
void feedRandomInput();
void resetRandomInput();
// F1: the help page over the field until a click or a key; each drawn frame draws it meanwhile.
void showHelpPage();
void drawHelpPage();
void resetHelpPage();

// The panel state machine of one turn: runs until roundState leaves roundTurn.
void runTurnPanel();
void resetPanelStates();
// The weapon or defense list by listMode, open to the input script while it runs.
void runList(int defenseRound);
// A hot-seat match names the person whose panel opens next and waits for his click when the
// panel passes from one person to another; his pointer starts at the view's centre.
void handOverTo(int32_t seat);
// Where the idle panel puts the mouse when it opens next.
void placeIdleMouse(int32_t x, int32_t y);
// Turn entry: damage, deaths, passing the turn, the defense round, computer turns.
void enterTurn();
void resetTurnEntry();
// A ship whose health fell below 1: death line, one of the five death effects, the bonus for
// the ships that outlive it; the ship is deleted.
void destroyShip(ShipNode* ship);
void setUpRound();
// The autoplay of the local human seat (autoplay.cpp): its defense in the defense round and its
// whole turn, each through the panel's commands and frames.
bool autoplaying();
void chooseAutoplayDefense();
void playAutoplayTurn();
// The end of the match (matchend.cpp). The winner's line: the seat with the most points, or
// the seats that share them.
int32_t topPoints();
std::string matchWinnerText();
// Whether somebody answers at the end of the match: a person at this machine's window, unless
// a replay, --autoplay, --input or --input-random plays the run; or an input script that waits
// for the end itself ("wait end").
bool personAnswersMatchEnd();
// After a match played to its end, when somebody answers: the winner, and in a local match the
// choice; true when the person chose to play again. A network match's screen only leaves.
bool showMatchEnd(bool networkMatch);

// ---- The list box, the results, the message files and quotes, the chat lines ----

// A row of the defense menu, a node of defenseMenu (6 rows, built once with the panel).
struct DefenseRow {
    DefenseRow* next;
    DefenseRow* prev;
    int32_t y;              // row position in pixels, 14 apart
    int32_t type;           // DefenseKind; defenseKeep for Cancel
    int32_t price;
    char name[32];
    char description[256];
};

extern constinit ObjectList<DefenseRow> defenseMenu;

// Builds the defense menu (the panel build calls it once per run).
void buildDefenseMenu();
// Draws the list box into the strip by listMode; with copyToView 1 also copies it onto the
// playfield at the panel position. Returns the highlighted row in defense mode, else null.
// While the panel is shown the frame tick draws the whole strip over the view every frame
// (saved in overlayLayer, match.h), so a copy onto the playfield must go into overlayLayer
// too, or be left out: nothing of the panel may stay in the playfield, which is terrain.
DefenseRow* drawListBox(int copyToView);
// The top of the defense round's "PLEASE SELECT A DEFENSE" (playfield pixels), centred on the
// current ship: over it, or under its label near the view's top.
int32_t defensePromptTop();
// The power bar's and the angle dial's heading for the current ship ("^2Angle: ^8150"); empty
// in the list modes.
const char* listBoxTitle();
// The two loops of panelState panelList; both return when panelState has changed.
void runWeaponList();
void runDefenseList(int defenseRound);

// The results screen of round end: adds 1 to roundsPlayed, pays interest, shows the round's
// points and the standings until a click, a key or its time.
void showResults();

// Reads "phrases.cfg" and "death.cfg" (once per run) and empties the pending quote.
void loadMessageFiles();
void addPhrase(const char* text);
void addDeathLine(const char* text);
void setQuote(const char* text);
// The text shown next to a destroyed ship of the given seat; never null.
const char* deathMessage(int32_t player);
// After the death message has been shown.
void resetDeathLine();

// On-screen chat and status lines (at most 6, each for its lifetime in milliseconds).
struct ChatLine {
    ChatLine* next;
    ChatLine* prev;
    char text[chatLineSize];
    uint32_t created;   // elapsedMs
    uint32_t lifetime;
};

extern constinit ObjectList<ChatLine> chatLines;
void expireChatLines();
// The line shown over the view while seat is away, with the time the relay still holds his
// seat by this machine's clock; false when the seat is not away.
bool awayNotice(int32_t seat, char* text, size_t size);

// The lists scroll by pixels, one row every listRowHeight: the weapon list from the first to
// the fiftieth weapon, the defense menu from Repel down to Cancel. The menu first opens just
// above Cancel, which is highlighted there.
enum : int32_t {
    listRowHeight = 14,
    lastWeaponScroll = 686,
    lastDefenseScroll = 70,
    defenseScrollStart = 68,
};

// The control panel of a turn and what a person gives it.
struct PanelInput {
    // Playfield position of the strip while shown.
    int32_t x = 0;
    int32_t y = 0;
    int32_t shown = 0;                // 0/1
    // What the list box shows: listDefenses, listWeapons, listPower, listAngle.
    int32_t listMode = listWeapons;
    int32_t turnSkipped = 0;          // 0/1: the turn timer ran out, button clicks are ignored
    int32_t inputEnabled = 1;         // 0/1: off only while the quit question is open
    char chatInput[256] = {};         // the chat line being typed
    PanelOverlay overlay = {};
    // Panel frames of the current local human's turn; the turn pointer shows for the first 200.
    int32_t turnPointerFrames = 0;
    // The input loop that is running (set once it is ready for input, waitNothing between
    // loops); 1 while the quit question is open.
    InputWait openInputLoop = waitNothing;
    int32_t questionOpen = 0;
    // The key that went down in the last frame tick (platform/events.h codes), 0 for none.
    int32_t keyPressed = 0;
    // The local human who had the panel last (-1: none yet).
    int32_t lastPanelSeat = -1;
    // Per seat: the weapon list position (0..686) and the defense menu position (0..70).
    int32_t weaponScroll[maxPlayers] = {};
    int32_t defenseScroll[maxPlayers] = {defenseScrollStart, defenseScrollStart, defenseScrollStart,
                                         defenseScrollStart, defenseScrollStart, defenseScrollStart,
                                         defenseScrollStart, defenseScrollStart, defenseScrollStart,
                                         defenseScrollStart};
    // The weapon row the list box highlighted when it last drew the weapon list. The list itself
    // tracks it; only a bought weapon (through its WPD command) becomes selectedWeapon.
    int32_t highlightedWeapon = 0;
};
extern PanelInput panelInput;

// The buying rules of the two lists, for a click on a row. buyWeapon charges the weapon's price,
// pays back what was paid earlier in the turn (earlierChoice is selectedWeapon as the list
// opened) and issues its WPD; false, with nothing changed, when the player cannot afford it.
bool buyWeapon(int32_t weapon, int32_t earlierChoice);
// Issues "DEF" with the row's kind; Cancel puts the menu back to entryScroll. False when the
// player's money is not above the price (Cancel is always taken).
bool chooseDefense(const DefenseRow* row, int32_t entryScroll);

// Issues the WPD command that carries weapon `weapon` of the current player.
void sendWeaponData(int32_t weapon);

// Phrases and death lines, each at most 63 characters; the files give theirs in reverse order.
struct MessageLine {
    MessageLine* next;
    MessageLine* prev;
    char text[64];
};

extern constinit ObjectList<MessageLine> phrases;
extern constinit ObjectList<MessageLine> deathLines;

// The part of the results screen that decides what it shows: roundsPlayed grows, the entries are
// laid out in the order shown (header, then the players by round points), the standings line is
// built and interest is paid. showResults begins with it.
void tallyResults();
// One frame's drawing of the results screen, for one frame (the overlay layer): the entries at
// fly-in position s (0 to 200, their final place) in colour, and the standings line moved on by
// a pixel along the bottom of the view.
void drawResultsScreen(int32_t s, uint8_t colour);
// The lines the results screen shows, one per line, colour codes removed and trailing blanks
// trimmed: the header, a line per seat, then the standings title and a line per rank.
void writeResultLines(FILE* to);

// Start-up values of each file's globals, for tests (the message lists are emptied).
void resetListBox();
void resetQuotes();
void resetCommands();
// During a replay: applies the recorded commands and charges made at or before lastFrame.
void playRecordedEntries(uint32_t lastFrame);
