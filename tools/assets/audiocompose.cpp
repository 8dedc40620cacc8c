// The song composer: a song is written the way a musician sketches one (chord names per bar,
// a melody in scale degrees, rhythm strings for bass, harmony and drums) and this file lays it
// out as ProTracker patterns, a bar being 16 rows of sixteenth notes.
#include "tools/assets/audio.h"

#include <array>
#include <map>
#include <sstream>
#include <stdexcept>

namespace {

// Each voice owns one channel for the whole song; write() also puts the tempo command on the drum
// channel's first row of every pattern.
constexpr int drumChannel = 0;
constexpr int bassChannel = 1;
constexpr int leadChannel = 2;
constexpr int harmonyChannel = 3;
constexpr int rowsPerBar = 16;
// 64 / 16 = 4 bars fill one pattern, so every section must have a multiple of 4 bars for its
// patterns to come out full.
constexpr int barsPerPattern = modRows / rowsPerBar;
// play() uses this note for every instrument up to instrumentCrash and ignores the note it is
// given.
constexpr int drumNote = 24;  // C-3, where the drums were recorded

constexpr int effectArpeggio = 0x0;
constexpr int effectVibrato = 0x4;
constexpr int effectVolume = 0xc;
constexpr int effectTempo = 0xf;

// After parseChord, root is 0..11 and intervals[1] and [2] are the third and fifth used by the
// bass and harmony; later intervals may pass 12 (add9 has 14).
struct Chord {
    int root = 0;                // pitch class
    std::vector<int> intervals;  // from the root, root included
};

// A separate type so composeSong can tell composer errors apart and prefix them with the song and
// section.
struct SongError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// getline yields no part for an empty text and none after a trailing separator, so an empty fill
// string gives an empty vector; parts keep their spaces ("Am | F" gives "Am " and " F").
std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream stream(text);
    while (std::getline(stream, part, separator))
        parts.push_back(part);
    return parts;
}

std::vector<std::string> words(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream stream(text);
    std::string word;
    while (stream >> word)
        result.push_back(word);
    return result;
}

// A letter, an optional '#' or 'b', then a quality from the table; for example "Bbm7" gives root
// 11 - 1 = 10 and intervals {0, 3, 7, 10}, and "Cb" wraps from -1 to 11.
Chord parseChord(const std::string& name)
{
    static const std::map<char, int> letters = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
    static const std::map<std::string, std::vector<int>> qualities = {
        {"", {0, 4, 7}},          {"m", {0, 3, 7}},         {"7", {0, 4, 7, 10}},  {"m7", {0, 3, 7, 10}},
        {"maj7", {0, 4, 7, 11}},  {"sus4", {0, 5, 7}},      {"sus2", {0, 2, 7}},   {"dim", {0, 3, 6}},
        {"add9", {0, 4, 7, 14}},  {"m9", {0, 3, 7, 14}},
    };
    if (name.empty() || !letters.count(name[0]))
        throw SongError("bad chord \"" + name + "\"");
    Chord chord;
    chord.root = letters.at(name[0]);
    size_t at = 1;
    if (at < name.size() && (name[at] == '#' || name[at] == 'b')) {
        chord.root += name[at] == '#' ? 1 : -1;
        ++at;
    }
    chord.root = (chord.root + 12) % 12;
    const auto quality = qualities.find(name.substr(at));
    if (quality == qualities.end())
        throw SongError("bad chord \"" + name + "\"");
    chord.intervals = quality->second;
    return chord;
}

// The note that lies in [low, low + 12) with the given pitch class.
int placeInOctave(int pitchClass, int low)
{
    // For pitch class 9 and low 31: (9 - 31) % 12 is -10, +12 gives 2, so the result is 33, whose
    // pitch class is 9; the double modulo keeps negative differences in range.
    return low + ((pitchClass - low) % 12 + 12) % 12;
}

class SectionWriter {
public:
    // Parses every bar's chords up front and sizes the rows, 16 per bar, with all cells empty; a
    // bar with no chord name throws.
    SectionWriter(const Song& song, const SongSection& section)
        : song(song), section(section)
    {
        for (const std::string& bar : split(section.chords, '|')) {
            std::vector<Chord> chords;
            for (const std::string& name : words(bar))
                chords.push_back(parseChord(name));
            if (chords.empty())
                throw SongError("a bar without a chord");
            barChords.push_back(chords);
        }
        // For example 6 bars throws, while 8 bars give 128 rows and so two patterns.
        if (barChords.size() % barsPerPattern != 0)
            throw SongError("the bar count must be a multiple of 4");
        rows.resize(barChords.size() * rowsPerBar);
    }

    // Each writer fills only its own channel, so their order does not matter; the tempo command is
    // set last and replaces any effect the drums put on row 0.
    std::vector<ModPattern> write()
    {
        writeDrums();
        writeBass();
        writeHarmony();
        writeMelody();
        std::vector<ModPattern> patterns(rows.size() / modRows);
        for (size_t row = 0; row < rows.size(); ++row)
            for (int channel = 0; channel < modChannels; ++channel)
                patterns[row / modRows].cells[row % modRows][channel] = rows[row][channel];
        for (ModPattern& pattern : patterns) {
            ModCell& first = pattern.cells[0][drumChannel];
            first.effect = effectTempo;
            first.parameter = song.tempo;
        }
        return patterns;
    }

private:
    using Row = std::array<ModCell, modChannels>;

    // A bar's chords share its 16 steps evenly: with two chords steps 0-7 get the first and 8-15
    // the second; with three, step 10 gives 10 * 3 / 16 = 1, the second chord.
    const Chord& chordAt(size_t row) const
    {
        const std::vector<Chord>& chords = barChords[row / rowsPerBar];
        return chords[(row % rowsPerBar) * chords.size() / rowsPerBar];
    }

    // The rhythm string of a bar: bars split by '|' and repeated over the section.
    static char step(const std::vector<std::string>& bars, size_t row)
    {
        // Rhythm bars repeat cyclically, so a one-bar pattern covers the whole section.
        const std::string& bar = bars[(row / rowsPerBar) % bars.size()];
        if (bar.size() != rowsPerBar)
            throw SongError("a rhythm bar needs 16 steps: \"" + bar + "\"");
        return bar[row % rowsPerBar];
    }

    void play(size_t row, int channel, int instrument, int midiNote, int effect = 0, int parameter = 0)
    {
        // Pitched notes count up from the instrument's lowest note: bass starts at 24, so MIDI 33
        // becomes note 9; anything outside 0..35 throws.
        const int note = instrument <= instrumentCrash ? drumNote : midiNote - instrumentLowestNote(instrument);
        if (note < 0 || note > 35)
            throw SongError("note " + std::to_string(midiNote) + " is outside the instrument's three octaves");
        rows[row][channel] = ModCell{instrument, note, effect, parameter};
    }

    void setEffect(size_t row, int channel, int effect, int parameter)
    {
        rows[row][channel].effect = effect;
        rows[row][channel].parameter = parameter;
    }

    void writeDrums()
    {
        const std::vector<std::string> bars = split(section.drums, '|');
        const std::vector<std::string> fill = split(section.fill, '|');
        for (size_t row = 0; row < rows.size(); ++row) {
            // When a fill is given it replaces the section's last bar; step() is called with a row
            // below 16, so only the fill's first '|'-separated bar is ever used.
            const bool lastBar = row / rowsPerBar == barChords.size() - 1;
            char letter = lastBar && !fill.empty() ? step(fill, row % rowsPerBar) : step(bars, row);
            // The crash sample carries a kick inside it, so nothing is lost by replacing the
            // opening kick.
            if (row == 0 && letter == 'k')
                letter = 'c';  // every section opens on a crash
            switch (letter) {
            case 'k': play(row, drumChannel, instrumentKick, 0); break;
            case 's': play(row, drumChannel, instrumentSnare, 0); break;
            // 'g' is a snare at volume 18 and 'H' a hat at 48, set by the volume command (0..64)
            // on the same cell.
            case 'g': play(row, drumChannel, instrumentSnare, 0, effectVolume, 18); break;
            case 'h': play(row, drumChannel, instrumentHat, 0); break;
            case 'H': play(row, drumChannel, instrumentHat, 0, effectVolume, 48); break;
            case 'o': play(row, drumChannel, instrumentOpenHat, 0); break;
            case 'c': play(row, drumChannel, instrumentCrash, 0); break;
            case '.': break;
            default: throw SongError(std::string("unknown drum '") + letter + "'");
            }
        }
    }

    void writeBass()
    {
        const std::vector<std::string> bars = split(section.bass, '|');
        for (size_t row = 0; row < rows.size(); ++row) {
            const Chord& chord = chordAt(row);
            // Bass roots lie in [31, 43); for example C gives 36 and E gives 40, keeping root plus
            // an octave inside the bass's three octaves.
            const int root = placeInOctave(chord.root, 31);
            int interval = -1;
            switch (const char letter = step(bars, row)) {
            case 'r': interval = 0; break;
            case 'o': interval = 12; break;
            case 'f': interval = 7; break;
            case 't': interval = chord.intervals[1]; break;
            // 's' uses the chord's seventh when it has one below 12, else 10; add9's 14 is skipped
            // in favour of 10.
            case 's': interval = chord.intervals.size() > 3 && chord.intervals[3] < 12 ? chord.intervals[3] : 10; break;
            case 'a': {
                // A chromatic step into the next chord's root.
                const size_t next = std::min(row + rowsPerBar - row % rowsPerBar, rows.size() - 1);
                play(row, bassChannel, instrumentBass, placeInOctave(chordAt(next).root, 31) - 1 + (chordAt(next).root == chord.root ? 2 : 0));
                break;
            }
            // Volume 0 without a new note silences the note still sounding.
            case 'x': setEffect(row, bassChannel, effectVolume, 0); break;
            case '.': break;
            default: throw SongError(std::string("unknown bass step '") + letter + "'");
            }
            if (interval >= 0)
                play(row, bassChannel, instrumentBass, root + interval);
        }
    }

    void writeHarmony()
    {
        const std::vector<std::string> bars = split(section.harmony, '|');
        const int instrument = section.harmonyInstrument;
        bool arpeggio = false;
        const Chord* sounding = nullptr;
        for (size_t row = 0; row < rows.size(); ++row) {
            const Chord& chord = chordAt(row);
            // Harmony roots lie in [48, 60), the lowest octave of the pitched instruments other
            // than bass.
            const int root = placeInOctave(chord.root, 48);
            const char letter = step(bars, row);
            auto arpeggiate = [&] {
                const int third = chord.intervals[1];
                const int fifth = chord.intervals[2];
                // The arpeggio parameter packs the third and fifth as two nibbles: A minor {0, 3,
                // 7} gives 0x37; the table's thirds and fifths all fit in four bits.
                play(row, harmonyChannel, instrument, root, effectArpeggio, third << 4 | fifth);
                // The pointer into barChords stays valid because barChords is not changed after
                // the constructor, so comparing addresses tells a chord change.
                sounding = &chord;
            };
            if (letter == 'p') {
                arpeggio = true;
                arpeggiate();
            } else if (letter >= '0' && letter <= '7') {
                arpeggio = false;
                // Digits wrap over the chord tones by octave: with three tones, '4' is index 1
                // (the third) an octave up; intervals are taken mod 12, so a ninth sounds as a
                // second.
                const size_t index = static_cast<size_t>(letter - '0');
                const size_t tones = chord.intervals.size();
                const int octave = static_cast<int>(index / tones);
                play(row, harmonyChannel, instrument, root + chord.intervals[index % tones] % 12 + 12 * octave);
            } else if (letter == 'x') {
                arpeggio = false;
                setEffect(row, harmonyChannel, effectVolume, 0);
            } else if (letter == '.') {
                // The arpeggio command only acts on its own row, so held '.' steps repeat it, and
                // a new chord under a held arpeggio retriggers on the new root.
                if (arpeggio && sounding != &chord)
                    arpeggiate();
                else if (arpeggio)
                    setEffect(row, harmonyChannel, effectArpeggio, chord.intervals[1] << 4 | chord.intervals[2]);
            } else {
                throw SongError(std::string("unknown harmony step '") + letter + "'");
            }
        }
    }

    void writeMelody()
    {
        static const int majorScale[7] = {0, 2, 4, 5, 7, 9, 11};
        static const int minorScale[7] = {0, 2, 3, 5, 7, 8, 10};
        const int* scale = song.minor ? minorScale : majorScale;
        const int instrument = section.leadInstrument;
        std::string melody;
        // Spaces around '|' make bar lines separate tokens even when written against a note.
        for (const char* c = section.melody; *c; ++c)
            melody += *c == '|' ? std::string(" | ") : std::string(1, *c);
        size_t row = 0;
        for (const std::string& token : words(melody)) {
            if (token == "|") {
                if (row % rowsPerBar != 0)
                    throw SongError("a bar line at step " + std::to_string(row % rowsPerBar) + " of a bar");
                continue;
            }
            // Token form: optional '#' or 'b', a degree 1-7 or 'r', any number of ' (up) or ,
            // (down) octave marks, then ':' and a length in rows, 2 by default.
            size_t at = 0;
            int accidental = 0;
            if (token[at] == '#' || token[at] == 'b')
                accidental = token[at++] == '#' ? 1 : -1;
            const char degree = at < token.size() ? token[at++] : '?';
            int octave = section.melodyOctave;
            while (at < token.size() && (token[at] == '\'' || token[at] == ','))
                octave += token[at++] == '\'' ? 1 : -1;
            int length = 2;
            if (at < token.size() && token[at] == ':')
                length = std::stoi(token.substr(at + 1));
            else if (at != token.size())
                throw SongError("bad melody note \"" + token + "\"");
            // A melody must fit the section; one that ends early leaves the remaining rows empty
            // on the lead channel.
            if (length < 1 || row + length > rows.size())
                throw SongError("the melody runs past the section at \"" + token + "\"");
            if (degree == 'r') {
                setEffect(row, leadChannel, effectVolume, 0);
            } else if (degree >= '1' && degree <= '7') {
                // For example "b3':4" in a minor key on note 57 with octave 0 gives 57 + 3 - 1 +
                // 12 = 71 for 4 rows.
                play(row, leadChannel, instrument, song.keyNote + scale[degree - '1'] + accidental + 12 * octave);
                // Long notes sing: vibrato once the note has settled.
                if (instrument != instrumentBell)
                    for (int held = 3; held < length; ++held)
                        setEffect(row + held, leadChannel, effectVibrato, 0x43);
            } else {
                throw SongError("bad melody note \"" + token + "\"");
            }
            row += static_cast<size_t>(length);
        }
    }

    const Song& song;
    const SongSection& section;
    std::vector<std::vector<Chord>> barChords;
    std::vector<Row> rows;
};

} // namespace

// Every module carries the full instrument list, so a sample number equals its ModInstrument
// value.
ModModule composeSong(const Song& song, const std::vector<ModSample>& instruments)
{
    ModModule module;
    module.title = song.title;
    module.samples = instruments;
    std::map<std::string, std::vector<int>> sectionPatterns;
    for (const SongSection& section : song.sections) {
        try {
            // Sections sharing a name append to the same list, so that name then plays all their
            // patterns in turn.
            std::vector<int>& numbers = sectionPatterns[section.name];
            // Each section is written once; sections repeated in the order reuse the same pattern
            // numbers.
            for (const ModPattern& pattern : SectionWriter(song, section).write()) {
                numbers.push_back(static_cast<int>(module.patterns.size()));
                module.patterns.push_back(pattern);
            }
        } catch (const SongError& error) {
            // Only SongError gets the file and section prefix; other exceptions pass through
            // unchanged.
            throw std::runtime_error(std::string(song.fileName) + ", section " + section.name + ": " + error.what());
        }
    }
    for (const std::string& name : words(song.order)) {
        const auto found = sectionPatterns.find(name);
        if (found == sectionPatterns.end())
            throw std::runtime_error(std::string(song.fileName) + ": the order names no section \"" + name + "\"");
        // The order expands each section name into its pattern numbers in sequence.
        module.order.insert(module.order.end(), found->second.begin(), found->second.end());
    }
    return module;
}
