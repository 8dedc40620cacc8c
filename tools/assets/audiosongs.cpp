// The five pieces. Melodies are scale degrees of the song's key (1 to 7, ' an octave up, ',' an
// octave down, # and b for accidentals) with their length in sixteenths after the colon (an
// eighth when none is given); r is a rest and | a bar line. Rhythm strings give 16 steps a bar:
//   drums:   k kick, s snare, g ghost snare, h hat, H loud hat, o open hat, c crash
//   bass:    r root, o octave, f fifth, t third, s seventh, a approach to the next bar, x stop
//   harmony: 0-7 chord tones upward, p the whole chord as a tracker arpeggio, x stop
// and '.' lets the sound ring on.
#include "tools/assets/audio.h"

namespace {

constexpr const char* silentBar = "................";

// Title: A minor, a heroic theme over a pad, a bell bridge.
Song titleTheme()
{
    const char* verse = "1:4 5:4 1':6 7:2 | 6:6 5:2 3:8 | 5:4 4:2 3:2 2:4 3:4 | 2:12 r:4 |"
                        "1:4 5:4 1':6 2':2 | 1':6 7:2 6:8 | 5:4 6:2 7:2 1':4 2':4 | #7:12 r:4";
    const char* chorus = "6:4 1':4 6:4 5:4 | 7:6 6:2 5:8 | 5:4 7:4 5:4 4:4 | 3:12 r:4 |"
                         "4:4 6:4 1':6 7:2 | 2':6 1':2 7:8 | 1':4 7:2 6:2 5:4 3:4 | #7,:4 2:4 4:4 #7:4";
    const char* bridge = "4:8 3:8 | 5:8 4:8 | 6:8 5:8 | 7:12 r:4 | 4:4 6:4 1':8 | 7:4 5:4 3:8 | 6:4 1':4 3':8 | #7:16";
    const char* verseChords = "Am | F | C | G | Am | F | G | E";
    const char* drums = "k.h.s.h.k.k.s.h.";
    return {"SKYBURNC.MOD", "Skyburns title", 112, 69, true,
        {
            {"intro", "Am | F | C | G", "", "r.......r.......", "p...............", silentBar, "k...s...k.s.s.ss",
             instrumentLead, 0, instrumentPad},
            {"verse", verseChords, verse, "r.r.r.r.r.r.o.f.", "p...............", drums, "k.h.s.hks.s.s.ss",
             instrumentLead, 0, instrumentPad},
            {"chorus", "F | G | Em | Am | Dm | G | C | E7", chorus, "r.....r.o.....f.", "0.1.2.3.4.3.2.1.",
             "k.h.s.h.k.hks.h.", "k.h.s.hks.s.s.ss", instrumentLead, 0, instrumentPluck},
            {"verse2", verseChords, verse, "r.r.r.r.r.r.o.f.", "0.1.2.1.3.2.1.2.", "k.h.s.h.k.k.s.hh",
             "k.s.s.s.ssssssss", instrumentSquareLead, 0, instrumentPluck},
            {"bridge", "Dm | Em | F | G | Dm | Em | F | E", bridge, "r...............", "p...............",
             "k.......s.......", "k.......s...s.s.", instrumentBell, 0, instrumentStrings},
        },
        "intro verse chorus verse2 bridge chorus verse"};
}

// Round theme one: E minor, driving eighths and a punchy riff.
Song roundThemeA()
{
    const char* riff = "5:2 r:1 5:1 7:2 1':2 7:2 5:2 3:4 | 3:2 r:1 3:1 5:2 6:2 5:2 3:2 1:4 |"
                       "3:2 r:1 3:1 5:2 7:2 1':4 7:4 | 7:6 6:2 5:4 4:4 |"
                       "5:2 r:1 5:1 7:2 1':2 7:2 5:2 3:4 | 3:2 r:1 3:1 5:2 6:2 5:2 3:2 1:4 |"
                       "3:2 r:1 3:1 5:2 7:2 2':4 1':4 | 7:12 r:4";
    const char* lift = "3':4 2':4 1':4 7:4 | 2':6 1':2 7:8 | 7:4 1':4 2':4 5:4 | 5:12 r:4 |"
                       "4:4 6:4 1':4 3':4 | 2':6 1':2 6:8 | 3':4 2':4 1':4 2':4 | #7:8 2':4 4':4";
    const char* bridge = "1':8 7:4 6:4 | 5:12 r:4 | 6:4 1':4 3':8 | 2':12 r:4 |"
                         "1':8 2':4 3':4 | 5':8 3':8 | 3':6 2':2 1':8 | #7:16";
    return {"SKYBURNA.MOD", "Skyburns round I", 132, 64, true,
        {
            {"intro", "Em | C | G | D", "", "r.r.r.r.r.r.r.r.", "p...............", "k.h.k.h.k.h.k.h.",
             "k.s.k.s.s.s.ssss", instrumentLead, 0, instrumentPad},
            {"riff", "Em | C | G | D | Em | C | G | D", riff, "r.r.o.r.r.r.o.f.", "p.....p.....p...",
             "k.h.s.h.k.hks.h.", "k.h.s.hks.s.ssss", instrumentLead, 0, instrumentPad},
            {"lift", "C | D | Bm | Em | Am | D | G | B7", lift, "r.rr.rr.r.rr.ra.", "0.1.2.4.2.1.2.4.",
             "k.hhs.hhk.hhs.hh", "k.hhs.hhk.s.ssss", instrumentLead, 0, instrumentPluck},
            {"bridge", "Am | Em | Am | B7 | Am | Em | C | B7", bridge, "r.......f.......", "p...............",
             "k.......s.......", "k.......s.s.ssss", instrumentSquareLead, 0, instrumentStrings},
        },
        "intro riff lift riff bridge lift riff"};
}

// Round theme two: D dorian, funky offbeat stabs and a bell interlude.
Song roundThemeD()
{
    const char* groove = "1':2 r:2 7:2 1':2 r:2 5:2 4:2 3:2 | 4:6 #6:2 5:4 4:4 |"
                         "1':2 r:2 7:2 1':2 r:2 3':2 2':2 1':2 | 2':12 r:4 |"
                         "3':4 2':2 1':2 6:8 | 7:4 5:2 7:2 2':8 | 1':6 7:2 5:4 3:4 | #7,:4 2:4 3:4 5:4";
    const char* turn = "4:4 6:4 1':4 2':4 | 3':8 2':4 1':4 | 1':4 3:4 5:4 7:4 | 6:12 r:4 |"
                       "4:2 6:2 1':2 2':2 4':4 2':4 | #7:4 2':4 5':8 | 3':4 2':4 1':8 | 5:4 #7:4 2':4 3':4";
    const char* interlude = "3':8 2':8 | 1':8 7:8 | 6:8 5:8 | #7:16 | 3':4 4':4 5':8 | 3':4 2':4 1':8 |"
                            "6:4 7:4 1':4 2':4 | #7:16";
    const char* grooveChords = "Dm7 | G7 | Dm7 | G7 | Bbmaj7 | C | Dm7 | A7";
    const char* stabs = "....p.x.....p.x.";
    const char* funkBass = "r.xr.ro.r.x.f.o.";
    return {"SKYBURND.MOD", "Skyburns round II", 120, 62, true,
        {
            {"intro", "Dm7 | G7 | Dm7 | G7", "", funkBass, stabs, "k.h.s.hkh.kHs.hh", "k.h.s.hks.g.sgss",
             instrumentLead, 0, instrumentPad},
            {"groove", grooveChords, groove, funkBass, stabs, "k.h.s.hkh.kHs.hh", "k.h.s.hks.g.sgss",
             instrumentLead, 0, instrumentPad},
            {"groove2", grooveChords, groove, funkBass, "0.2.3.2.4.2.3.2.", "k.hgs.hkh.kHs.hg", "k.s.s.sks.s.ssss",
             instrumentSquareLead, 0, instrumentPluck},
            {"turn", "Gm | C | Fmaj7 | Bbmaj7 | Gm | A7 | Dm | A7", turn, "r..r..r.o..r..f.", stabs,
             "k.h.s.hkh.kHs.hh", "k.h.s.hks.g.sgss", instrumentLead, 0, instrumentPad},
            {"interlude", "Bbmaj7 | Am7 | Gm7 | A7 | Bbmaj7 | Am7 | Gm7 | A7", interlude, "r.......r.....f.",
             "p...............", "k.......s.......", "k.......s...sgss", instrumentBell, 0, instrumentStrings},
        },
        "intro groove turn groove2 interlude turn groove"};
}

// Round theme three: C minor, tense and fast, a Phrygian bite in the riff.
Song roundThemeE()
{
    const char* attack = "1':2 1':2 r:2 1':2 b2':2 1':2 7:4 | 6:2 6:2 r:2 6:2 7:2 6:2 5:4 |"
                         "7:2 7:2 r:2 7:2 1':2 2':2 3':4 | 2':8 #7:8 |"
                         "1':2 1':2 r:2 1':2 b2':2 1':2 7:4 | 6:2 6:2 r:2 1':2 3':2 1':2 6:4 |"
                         "4:4 6:4 1':4 4':4 | #7:4 2':4 5':8";
    const char* rise = "4':8 3':4 1':4 | 5:8 1':4 3':4 | 1':6 7:2 6:8 | 5:12 r:4 |"
                       "4':4 5':4 6':4 5':4 | 3':8 1':8 | b2':4 1':4 6:4 4:4 | #7:8 2':4 4':4";
    const char* dread = "3':16 | 2':16 | 1':8 5:8 | 1':16 | 3':8 4':8 | 5':8 4':8 | 2':8 #7:8 | 5:16";
    const char* attackChords = "Cm | Ab | Bb | G | Cm | Ab | Fm | G";
    const char* drive = "r.rrr.rrr.rro.ro";
    return {"SKYBURNE.MOD", "Skyburns round III", 140, 60, true,
        {
            {"intro", "Cm | Ab | Bb | G", "", drive, "0.2.4.2.0.2.4.2.", "k.hhk.hhk.hhk.hh", "kks.ssk.s.ssssss",
             instrumentLead, 0, instrumentPluck},
            {"attack", attackChords, attack, drive, "p.......p.......", "k.hhs.hhk.kks.hh", "kks.ssk.s.ssssss",
             instrumentLead, 0, instrumentPad},
            {"rise", "Fm | Cm | Ab | Eb | Fm | Cm | Db | G", rise, "r.r.o.r.r.r.o.r.", "0.2.4.2.0.2.4.2.",
             "k.hhs.hhk.hhs.ho", "k.hhs.hhs.s.ssss", instrumentLead, 0, instrumentPluck},
            {"dread", "Ab | Bb | Cm | Cm | Ab | Bb | G | G", dread, "r.......r.......", "p...............",
             "k.......s.......", "k.......s.s.ssss", instrumentSquareLead, 0, instrumentStrings},
        },
        "intro attack rise attack dread rise attack"};
}

// Results: F major, slow and warm, bells over plucked strings.
Song resultsTheme()
{
    const char* song = "3:6 2:2 1:8 | 3:4 5:4 1':8 | 6:6 5:2 4:8 | 5:12 r:4 |"
                       "3:6 2:2 1:8 | 3:4 5:4 3':8 | 2':4 1':4 7:4 2':4 | 1':12 r:4";
    const char* answer = "6:8 5:8 | 4:8 3:4 2:4 | 1:8 3:8 | 5:16 | 6:8 1':8 | 4':8 3':4 2':4 | 2':8 1':4 7:4 | 5:16";
    const char* gentle = "0.2.3.4.5.4.3.2.";
    const char* softDrums = "k...h...s...h...";
    return {"SKYBURNB.MOD", "Skyburns results", 88, 65, false,
        {
            {"intro", "F | Am | Bb | C", "", "r...............", gentle, silentBar, "", instrumentBell, 0,
             instrumentPluck},
            {"song", "F | Am | Bb | C | F | Am | Bb C | F", song, "r.......f.......", gentle, softDrums,
             "k...h...s...s.s.", instrumentBell, 0, instrumentPluck},
            {"answer", "Dm | Bb | F | C | Dm | Bb | Gm | C", answer, "r.......r...f...", gentle, softDrums,
             "k...h...s...s.s.", instrumentStrings, 0, instrumentPluck},
            {"outro", "Bb | C | F | F", "4:16 | 5:16 | 1:16 | r:16", "r...............", gentle, softDrums, "",
             instrumentStrings, 0, instrumentPluck},
        },
        "intro song answer song outro"};
}

} // namespace

std::vector<Song> allSongs()
{
    return {titleTheme(), roundThemeA(), roundThemeD(), roundThemeE(), resultsTheme()};
}
